#include "wizards/web/tag_map.h"

namespace mv::wizards::web {

std::string UpperAsciiNarrow(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

void TAGMAP::Add(const std::string& tag, const std::string& attribute, TagHandler handler) {
  m_tags[UpperAsciiNarrow(tag)].push_back({UpperAsciiNarrow(attribute), handler});
}

const std::vector<TAGMAP::Entry>* TAGMAP::Find(const std::string& tag) const {
  const auto found = m_tags.find(UpperAsciiNarrow(tag));
  return found == m_tags.end() ? nullptr : &found->second;
}

}  // namespace mv::wizards::web
