#include "exchange/powerpoint/symbol_bullets.h"

#include <cctype>
#include <span>
#include <string>

namespace mv::ppt {
namespace {

struct SymbolPicture {
  char16_t code;
  char16_t character;
};

// The bullets the presentation program offers, per font family.
constexpr SymbolPicture kWingdings[] = {
    {0x46, u'\u261E'}, {0x4A, u'\u263A'}, {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'},
    {0x6F, u'\u25A1'}, {0x70, u'\u25FB'}, {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u2B27'},
    {0x74, u'\u29EB'}, {0x75, u'\u25C6'}, {0x76, u'\u2756'}, {0x77, u'\u2B25'}, {0x9F, u'\u2022'},
    {0xA7, u'\u25AA'}, {0xA8, u'\u25FB'}, {0xD8, u'\u27A2'}, {0xE0, u'\u2794'}, {0xE8, u'\u2794'},
    {0xFB, u'\u2718'}, {0xFC, u'\u2714'}, {0xFE, u'\u2611'},
};
constexpr SymbolPicture kDingbats[] = {
    {0x33, u'\u2713'}, {0x34, u'\u2714'}, {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'},
    {0x6F, u'\u274F'}, {0x70, u'\u2750'}, {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u25B2'},
    {0x74, u'\u25BC'}, {0x75, u'\u25C6'}, {0x76, u'\u2756'}, {0x77, u'\u25D7'}, {0xA8, u'\u2663'},
    {0xA9, u'\u2666'}, {0xAA, u'\u2665'}, {0xAB, u'\u2660'}, {0xD8, u'\u2798'}, {0xE0, u'\u27A0'},
};
constexpr SymbolPicture kSymbol[] = {
    {0x2D, u'\u2212'}, {0xA7, u'\u2663'}, {0xA8, u'\u2666'}, {0xA9, u'\u2665'}, {0xAA, u'\u2660'},
    {0xAE, u'\u2192'}, {0xB7, u'\u2022'}, {0xDE, u'\u21D2'}, {0xE0, u'\u25CA'},
};

std::string Lowered(std::u16string_view face) {
  std::string out;
  for (char16_t c : face) out.push_back(c < 0x80 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '?');
  return out;
}

std::span<const SymbolPicture> TableOf(std::u16string_view face) {
  const std::string name = Lowered(face);
  if (name.starts_with("wingdings")) return kWingdings;
  if (name.starts_with("monotype sorts") || name.starts_with("zapf dingbats") || name.starts_with("zapfdingbats"))
    return kDingbats;
  if (name == "symbol") return kSymbol;
  return {};
}

}  // namespace

char16_t SymbolBulletCharacter(std::u16string_view face, char16_t code) {
  if (code >= 0xF000 && code <= 0xF0FF) code = static_cast<char16_t>(code - 0xF000);
  for (const SymbolPicture& picture : TableOf(face))
    if (picture.code == code) return picture.character;
  return u'\u2022';
}

}  // namespace mv::ppt
