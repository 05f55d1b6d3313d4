// The link scanner of the legacy crawler: anchors and base tags of an HTML
// page read line by line, with comments and tags that span lines carried
// from one line to the next.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mv::wizards {

class PageLinkScanner {
 public:
  // What a tag found: an anchor's address or a base address.
  using LinkFound = std::function<void(const std::string& link)>;

  PageLinkScanner(LinkFound onAnchor, LinkFound onBase)
      : m_onAnchor(std::move(onAnchor)), m_onBase(std::move(onBase)) {}

  void ScanLine(std::string_view line);

  // A tag left open is dropped once it grows past this.
  static constexpr std::size_t kMaxTagLength = 64 * 1024;

 private:
  enum class State { kText, kComment, kTag };
  enum class TagKind { kAnchor, kBase, kOther };

  void EndTag();

  LinkFound m_onAnchor, m_onBase;
  State m_state = State::kText;
  TagKind m_kind = TagKind::kOther;
  std::string m_tag;
};

// The href value of a tag's text (between its angle brackets); empty when
// it has none.
std::string HrefOfTag(std::string_view tag);

}  // namespace mv::wizards
