// The numbered application texts that code of every subsystem asks for by
// number: 1 to 171 are built-in names (folders, files, zoom steps, the
// sections and cells of the shape property table), 174 to 975 come from the
// interface language's table that the application supplies.
#pragma once

#include <cstddef>

namespace mv {

inline constexpr std::size_t kLanguageTextCount = 803;  // texts 173 to 975
// A language table: position p holds text p + 173.
using LanguageTextTable = const char16_t* const*;

// The English table, the one this build ships.
LanguageTextTable EnglishTextTable();

}  // namespace mv

// Never null and never to be freed; unknown numbers give the empty text.
// The language table is fetched from the application once, at the first
// lookup outside 1 to 171, and kept for the rest of the run.
const char16_t* GetAppString(int number);
