// Cable lengths along chains of network items, for the scripts that draw
// network diagrams: each item names the next one down its cable, and every
// chain is measured from its first item.
#pragma once

#include <string>
#include <string_view>

namespace mv::wizards {

// Units of the results.
inline constexpr int kCableFeet = 0;            // feet, rounded up to tenths
inline constexpr int kCableFeetAndInches = 1;   // whole feet and whole inches, the inches rounded up
inline constexpr int kCableMetres = 2;          // metres, rounded up to tenths

// The five lists hold items each followed by ";", taken one from each list
// in step: item numbers, a second number (unused), the next item (-1 none),
// the previous item (-1: not known yet) and the length in 0.1 mm. The parse
// ends at the first list without a further item or at an item that is no
// number. The result is "<first item>;<length>;" per chain, the length with
// six decimals in `unit`; empty when no chain is found.
std::u16string CalculateCableLengths(std::u16string_view items, std::u16string_view seconds,
                                     std::u16string_view nextItems, std::u16string_view previousItems,
                                     std::u16string_view lengths, int unit);

}  // namespace mv::wizards
