#include "wizards/legacy/page_links.h"

#include "wizards/legacy/url_parts.h"

namespace mv::wizards {

std::string HrefOfTag(std::string_view tag) {
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i + 5 < tag.size(); ++i) {
    if (IsBlank(tag[i]) && EqualsNoCase(tag.substr(i + 1, 4), "href") && (IsBlank(tag[i + 5]) || tag[i + 5] == '=')) {
      start = i + 5;
      break;
    }
  }
  if (start == std::string_view::npos) return {};
  std::string_view value = tag.substr(start);
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && value.front() == '=') value.remove_prefix(1);
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
    const std::size_t close = value.find(value.front(), 1);
    value = value.substr(0, close == value.npos ? value.size() : close + 1);
  } else {
    std::size_t blank = 0;
    while (blank < value.size() && !IsBlank(value[blank])) ++blank;
    value = value.substr(0, blank);
  }
  while (!value.empty() && (IsBlank(value.front()) || value.front() == '"' || value.front() == '\''))
    value.remove_prefix(1);
  while (!value.empty() && (IsBlank(value.back()) || value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
  return std::string(value);
}

void PageLinkScanner::EndTag() {
  if (m_kind != TagKind::kOther) {
    const std::string value = HrefOfTag(m_tag);
    if (!value.empty()) (m_kind == TagKind::kAnchor ? m_onAnchor : m_onBase)(value);
  }
  m_tag.clear();
  m_state = State::kText;
}

void PageLinkScanner::ScanLine(std::string_view line) {
  line = TrimBlanks(line);
  if (m_state == State::kTag) m_tag += ' ';  // a line end inside a tag
  std::size_t i = 0;
  while (i <= line.size()) {
    if (m_state == State::kComment) {
      const std::size_t end = line.find("-->", i);
      if (end == line.npos) return;
      i = end + 3;
      m_state = State::kText;
    } else if (m_state == State::kTag) {
      const std::size_t end = line.find('>', i);
      if (end == line.npos) {
        m_tag.append(line.substr(i));
        if (m_tag.size() > kMaxTagLength) {
          m_tag.clear();
          m_state = State::kText;
        }
        return;
      }
      m_tag.append(line.substr(i, end - i));
      EndTag();
      i = end + 1;
    } else {
      const std::size_t open = line.find('<', i);
      if (open == line.npos) return;
      if (line.substr(open, 4) == "<!--") {
        m_state = State::kComment;
        i = open + 4;
        continue;
      }
      const std::string_view from = line.substr(open);
      if (from.substr(0, 3) == "<a " || from.substr(0, 3) == "<A " || from == "<a" || from == "<A") {
        m_kind = TagKind::kAnchor;
      } else if (StartsWithNoCase(from, "<base ") || EqualsNoCase(from, "<base")) {
        m_kind = TagKind::kBase;
      } else {
        m_kind = TagKind::kOther;
      }
      m_state = State::kTag;
      m_tag.clear();
      i = open + 1;
    }
  }
}

}  // namespace mv::wizards
