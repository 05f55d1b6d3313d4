// Which elements and attributes of a fetched page hold links or captions.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wizards/web/url_filters.h"

namespace mv::wizards::web {

enum class TagHandler {
  kLink,     // the attribute's value is a link
  kText,     // the element's next text becomes the page's caption
  kRefresh,  // a META refresh: the link follows "=" in the attribute
};

// From upper-cased tag names to their attributes (upper-cased) and handlers.
class TAGMAP {
 public:
  struct Entry {
    std::string attribute;
    TagHandler handler;
  };
  void Add(const std::string& tag, const std::string& attribute, TagHandler handler);
  // Null when the tag is not mapped; the name's case does not matter.
  const std::vector<Entry>* Find(const std::string& tag) const;

 private:
  std::map<std::string, std::vector<Entry>> m_tags;
};

// The crawl's tag map and the extractor of its captions (null: the joined
// address is the caption).
struct TagMapAndExtractor {
  TAGMAP map;
  std::unique_ptr<NameExtractor> extractor;
};

std::string UpperAsciiNarrow(std::string text);

}  // namespace mv::wizards::web
