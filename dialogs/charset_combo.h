// Character-set combo boxes: one entry per character set, named after its
// script where the name table knows it, else shown as its number; each
// entry's item data carries the character set in its low byte.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user_types.h"

class MVInstalledFontList;

namespace mv {

using CharsetNameTable = std::array<std::u16string, 256>;

// The fonts installed on the system (TrueType and device fonts) and the
// script name the system reports for each of their character sets,
// enumerated on first use.
struct SystemFonts {
  std::shared_ptr<const MVInstalledFontList> fonts;
  CharsetNameTable scriptNames;  // empty where no installed font has the set
};
const SystemFonts& GetSystemFonts();

// The program's table of script names by character set.
inline const CharsetNameTable& AppCharsetNames() { return GetSystemFonts().scriptNames; }

// Empties the box and adds one entry per character set of `charsets`
// (none: the box stays empty), named from `names` when it is given and
// has a name, else by the number. Always true.
bool FillCharsetCombo(HWND combo, const std::vector<std::uint8_t>* charsets, const CharsetNameTable* names);
// The first entry of that character set; -1 when none.
int FindCharsetItem(HWND combo, int charset);
// Selects the entry of that character set (none found or -1: no selection);
// its index.
int SelectCharsetItem(HWND combo, int charset);
// False with no selection; else the selected character set into `charset`
// when given.
bool GetSelectedCharset(HWND combo, std::uint8_t* charset);

}  // namespace mv
