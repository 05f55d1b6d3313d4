// The text tables behind GetAppString, shared by the lookup and the table
// file.
#pragma once

#include "app/app_texts.h"

namespace mv {
inline constexpr std::size_t kBuiltinTextCount = 172;  // 0 (empty) to 171
extern const char16_t* const kBuiltinTexts[kBuiltinTextCount];
extern const char16_t* const kEnglishTexts[kLanguageTextCount];
}  // namespace mv
