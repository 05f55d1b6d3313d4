// Word breaks of the shape table's formula box: words end at the operators
// and separators of the formula language, so Ctrl+arrow moves and
// double-clicks step over one operand at a time. Comma and colon do not
// break: they belong inside function arguments and cell references.
#pragma once

#include "platform/controls/controls.h"

namespace mv {

// Space, double quote, ( ) * + - . / ; < = > and backslash.
bool IsTableEditDelimiter(char16_t c);

// An edit word-break procedure (EM_SETWORDBREAKPROC) over `length`
// characters of `text`:
// - WB_LEFT: just after the nearest delimiter before `current`, else 0;
// - WB_RIGHT: `current` when the character before it is a delimiter, else
//   the position of the next delimiter from `current` on, else `length`;
// - WB_ISDELIMITER: whether the character at `current` is a delimiter
//   (false outside the text).
// `current` is taken within [0, length]; other codes and a null text answer 0.
int TableEditWordBreak(LPWSTR text, int current, int length, int code);

}  // namespace mv
