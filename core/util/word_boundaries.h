// Word jumps over a UTF-16 string: a word is a run of letters and digits,
// everything else separates words. The text editor's Ctrl+Left/Right and
// double click, and the drawing exchange's text wrapping, share these.
#pragma once

#include <cstdint>

// The index just after the word at or after `position`: forward over
// separators, then over the word. -1 for a negative position or an empty
// string; `length` when the position is at or past the end.
std::int32_t FindNextWordEnd(const char16_t* text, std::int32_t length, std::int32_t position);
// The index just before the word that ends at or before `position`: back
// from position - 1 over separators (index 0 is not examined for one), then
// over the word, so the word starts at the answer + 1. -1 when the word
// starts at index 0, no letter or digit lies before the position, the
// position is negative or past the end, or the string is empty.
std::int32_t FindPrevWordBoundary(const char16_t* text, std::int32_t length, std::int32_t position);
