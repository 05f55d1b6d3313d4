#include "core/util/word_boundaries.h"

#include <unicode/uchar.h>

namespace {

// Letters and digits of every script, not only ASCII: words of accented and
// East-Asian text must be jumped over whole.
bool IsWordChar(char16_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }

}  // namespace

std::int32_t FindNextWordEnd(const char16_t* text, std::int32_t length, std::int32_t position) {
  if (position < 0 || text == nullptr || length <= 0) return -1;
  if (position >= length) return length;
  std::int32_t i = position;
  while (i < length && !IsWordChar(text[i])) ++i;
  while (i < length && IsWordChar(text[i])) ++i;
  return i;
}

std::int32_t FindPrevWordBoundary(const char16_t* text, std::int32_t length, std::int32_t position) {
  if (position < 0 || text == nullptr || length <= 0 || position > length) return -1;
  std::int32_t i = position - 1;
  while (i > 0 && !IsWordChar(text[i])) --i;
  if (i < 0 || !IsWordChar(text[i])) return -1;
  while (i >= 0 && IsWordChar(text[i])) --i;
  return i;
}
