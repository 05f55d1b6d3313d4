#include "exchange/export/font_collection.h"

#include <algorithm>

std::int32_t FontKey(std::u16string_view face, std::uint8_t style) {
  std::uint32_t k = 0;
  for (std::size_t i = 0; i + 1 < face.size(); i += 2)
    k ^= static_cast<std::uint32_t>(face[i]) * 65536u + face[i + 1];
  return static_cast<std::int32_t>(k + style);
}

namespace mv {
namespace {

// Code page 1252 at 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

template <typename Desc>
std::size_t FindOrAdd(std::vector<Desc>& fonts, std::u16string_view face, std::uint8_t style) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i].style == style && fonts[i].faceName == face) return i;
  Desc desc;
  desc.fontNumber = FontKey(face, style);
  desc.fontName = ToAnsi(face);
  desc.faceName = std::u16string(face);
  desc.style = style;
  fonts.push_back(std::move(desc));
  return fonts.size() - 1;
}

}  // namespace

std::string ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t unit : text) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      out += static_cast<char>(unit);
      continue;
    }
    const char16_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), unit);
    out += hit != std::end(kCp1252High) && unit != 0 ? static_cast<char>(0x80 + (hit - kCp1252High)) : '?';
  }
  return out;
}

std::size_t FindOrAddFont(std::vector<CPDFFontDesc>& fonts, std::u16string_view face, std::uint8_t style) {
  return FindOrAdd(fonts, face, style);
}

std::size_t FindOrAddFont(std::vector<CEpsFontDesc>& fonts, std::u16string_view face, std::uint8_t style) {
  return FindOrAdd(fonts, face, style);
}

void AddFontChars(std::vector<char16_t>& chars, std::u16string_view text) {
  for (const char16_t unit : text)
    if (std::find(chars.begin(), chars.end(), unit) == chars.end()) chars.push_back(unit);
}

void SortFontChars(std::vector<CPDFFontDesc>& fonts) {
  for (CPDFFontDesc& font : fonts) std::sort(font.usedChars.begin(), font.usedChars.end());
}

}  // namespace mv
