// The generator behind the legacy site builder: reads a site map file of
// the legacy crawler and rebuilds the mapped site as a tree of local
// folders and HTML pages under an output folder. Pages that have links get
// an HTML page of those links; pictures, multimedia and downloads get empty
// placeholder files. Every file it makes stays inside the output folder.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wizards/legacy/work_progress.h"

namespace mv::wizards {

struct CStrPair {
  std::u16string parent, child;  // positions as the file gives them
};
using CStrPairList = std::vector<CStrPair>;

// Where an address's page goes, relative to the output folder.
struct LocalPlace {
  std::u16string site, directory, file;
};
LocalPlace LocalPlaceOf(std::u16string_view address);
// The link from the page of `from` to the page of `to`.
std::u16string RelativeLink(const LocalPlace& from, const LocalPlace& to, const std::u16string& indexName);

bool IsPageType(std::u16string_view name);
bool IsLocalType(std::u16string_view name);

class CBuilder {
 public:
  // Messages for the user (text, caption), in order; the dialog shows them
  // on the interface thread.
  using Report = std::function<void(const std::u16string& text, const std::u16string& caption)>;

  explicit CBuilder(Report report) : m_report(std::move(report)) {}

  // 0 when the file was read, 1 when the user stopped, -1 when it could not
  // be opened or is no site map (the user has been told).
  int Read(const std::u16string& path, ReadProgress* progress);
  // 0 when the build ran to its end, 1 when the user stopped it.
  int Build(const std::u16string& outputFolder, const std::u16string& indexName, BuildProgress* progress);

  int ItemCount() const { return m_items; }
  const CStrPairList& Links() const { return m_links; }

 private:
  struct Entry {
    std::u16string type, address;
  };
  // The page of `address` in the output folder (a UTF-8 path); nothing when
  // the address would lead outside it.
  std::optional<std::string> LocalPage(const std::string& folder, const std::u16string& address,
                                       const std::u16string& indexName) const;

  Report m_report;
  std::map<std::u16string, Entry> m_entries;
  CStrPairList m_links;
  int m_items = 0;
};

}  // namespace mv::wizards
