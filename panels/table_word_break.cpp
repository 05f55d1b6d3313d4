#include "panels/table_word_break.h"

#include <algorithm>
#include <string_view>

namespace mv {

bool IsTableEditDelimiter(char16_t c) {
  constexpr std::u16string_view kDelimiters = u" \"()*+-./;<=>\\";
  return kDelimiters.find(c) != std::u16string_view::npos;
}

int TableEditWordBreak(LPWSTR text, int current, int length, int code) {
  if (!text || length < 0) return 0;
  const int pos = std::clamp(current, 0, length);
  switch (code) {
    case WB_LEFT:
      for (int i = pos - 1; i >= 0; --i)
        if (IsTableEditDelimiter(text[i])) return i + 1;
      return 0;
    case WB_RIGHT:
      if (pos > 0 && IsTableEditDelimiter(text[pos - 1])) return pos;
      for (int i = pos; i < length; ++i)
        if (IsTableEditDelimiter(text[i])) return i;
      return length;
    case WB_ISDELIMITER:
      return current >= 0 && current < length && IsTableEditDelimiter(text[current]) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace mv
