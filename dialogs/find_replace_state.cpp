#include "dialogs/find_replace_state.h"

#include <cwctype>

namespace mv {
namespace {

char16_t FoldForSearch(char16_t c) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))); }

bool IsSearchWordChar(char16_t c) { return c == u'_' || std::iswalnum(static_cast<wint_t>(c)) != 0; }

}  // namespace

std::size_t FindInText(std::u16string_view text, std::u16string_view find, std::size_t from, bool matchCase,
                       bool wholeWord) {
  if (find.empty() || find.size() > text.size()) return std::u16string_view::npos;
  for (std::size_t at = from; at + find.size() <= text.size(); ++at) {
    bool equal = true;
    for (std::size_t i = 0; i < find.size() && equal; ++i)
      equal = matchCase ? text[at + i] == find[i] : FoldForSearch(text[at + i]) == FoldForSearch(find[i]);
    if (!equal) continue;
    if (wholeWord) {
      const bool startsWord = at == 0 || !IsSearchWordChar(text[at - 1]);
      const std::size_t end = at + find.size();
      const bool endsWord = end == text.size() || !IsSearchWordChar(text[end]);
      if (!startsWord || !endsWord) continue;
    }
    return at;
  }
  return std::u16string_view::npos;
}

}  // namespace mv

std::int32_t FindReplaceState::FindIn(std::u16string_view text, std::int32_t start) const {
  if (start < 0) start = 0;
  const std::size_t at = mv::FindInText(text, findText, static_cast<std::size_t>(start), matchCase, wholeWord);
  return at == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(at);
}
