// Clipboard contents as bytes. OpenClipboard/EmptyClipboard/CloseClipboard
// (user.h) frame the calls as usual; the data of each format is a byte block
// in the layout that format has (CF_UNICODETEXT: UTF-16 with a terminating
// zero; CF_TEXT: code page 1252 with a zero; registered formats: their own).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/user/user.h"

namespace mv {

// The clipboard must be open (by the caller, or be rendering a delayed
// format for its owner). Replaces earlier data of the same format.
bool SetClipboardBytes(UINT format, std::vector<std::uint8_t> bytes);
// Announces a format whose data the owner renders on request
// (WM_RENDERFORMAT, during which the owner calls SetClipboardBytes).
bool SetClipboardDelayed(UINT format);
// The clipboard must be open. Text formats are converted into one another
// when only one of them was set.
std::optional<std::vector<std::uint8_t>> GetClipboardBytes(UINT format);

}  // namespace mv
