// Colour names and colour lists. ColorList holds the colours a custom
// property of the colour-list kind offers, parsed from the property's
// format text ("#FF0000;#00FF00;"); FormatColorName gives the display name
// of a document colour, as toolbar colour buttons show it in their tips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/mv_color.h"

struct ColorListEntry {
  MV_COLOR color;
  std::u16string name;  // "#RRGGBB"
};

class ColorList {
 public:
  // Entries are "#" and at most six hexadecimal digits (padded on the right
  // with 0), separated by ";"; an empty entry is black; blanks are ignored.
  // A single colour needs a separator after it. Any bad entry empties the
  // list: false and count 0.
  bool Parse(std::u16string_view text, int& count);
  // False for an index outside the list.
  bool GetEntry(int index, ColorListEntry& entry) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  bool IsValid() const { return m_valid; }

 private:
  std::vector<ColorListEntry> m_entries;
  bool m_valid = false;
};

namespace mv {
// The display name of a colour code against a palette: "Index={007}",
// "CMYK={...}", "RGB={255,000,000}" (an RGB colour found in the palette is
// named by its index), "Transparent" or "Unknown Color Scheme".
std::u16string ColorNameWithPalette(std::uint32_t code, const MVPalette& palette);
}  // namespace mv

// The name against the active document's palette; false, writing nothing,
// without an active document.
bool FormatColorName(std::uint32_t code, std::u16string& name);
