// Bullets of symbol fonts as the characters they stand for. A symbol font
// (character set 2) puts its pictures at letter codes: drawn in any other
// font, or where the symbol font is not installed, the bullet 'l' of a
// dingbat font shows as the letter l instead of a black circle.
#pragma once

#include <string_view>

namespace mv::ppt {

// The character that `code` of the symbol font `face` shows, for the fonts
// presentations use for bullets; a code of the private-use form 0xF0nn is
// read as nn. A code without a known picture becomes a round bullet (U+2022).
char16_t SymbolBulletCharacter(std::u16string_view face, char16_t code);

}  // namespace mv::ppt
