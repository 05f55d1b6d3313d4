// Small shared predicates and queries: view-mode and flag tests, the default
// 8-bit code page of a locale, and the program's product version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/scalar_types.h"

// True for the view mouse modes in which connection points are shown and used.
bool IsConnectableMode(int mode);
inline bool IsBit0Set(UINT flags) { return (flags & 1u) != 0; }
inline bool IsBit1Set(UINT flags) { return (flags & 2u) != 0; }
inline bool IsBit2Set(UINT flags) { return (flags & 4u) != 0; }

// The default ANSI code page of a locale; false for a locale nobody knows.
bool GetLocaleAnsiCodePage(LCID locale, UINT& codePage);
// The first known locale, in ascending identifier order, whose default ANSI
// code page is `codePage`; false when none has it.
bool FindLocaleForCodePage(UINT codePage, LCID& locale);

// The program's product version text ("8.0.1"), trimmed. When `number` is
// given it receives the version as a number (ProductVersionNumber; 0 when the
// text holds none).
std::u16string GetProductVersion(double* number = nullptr);

namespace mv {

// A version text trimmed of white space at both ends, and its number into
// `number` when given.
std::u16string TrimmedProductVersion(std::u16string_view text, double* number);

// "8.0.1.3" -> 8.013: every "." after the first is dropped and the rest read
// as a decimal number in the C locale; nothing when no number starts the text.
std::optional<double> ProductVersionNumber(std::u16string_view version);

}  // namespace mv
