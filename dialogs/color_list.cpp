#include "dialogs/color_list.h"

#include <cstdio>

#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"

namespace {

constexpr std::u16string_view kDigits = u"ABCDEF1234567890";

int HexValue(char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; }

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

}  // namespace

bool ColorList::Parse(std::u16string_view source, int& count) {
  m_entries.clear();
  m_valid = false;
  count = 0;
  if (source.empty()) return false;
  std::u16string text;
  for (char16_t c : source) {
    if (c == u' ' || c == u'\t') continue;
    text += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  }
  const std::size_t hash = text.find(u'#');
  const std::size_t separator = text.find(u';');
  bool valid = true;
  if (hash == std::u16string::npos) valid = !text.empty() && text.front() == u';';
  else if (separator == std::u16string::npos) valid = false;
  if (!valid) return false;

  const auto fail = [&] {
    m_entries.clear();
    count = 0;
    return false;
  };
  std::size_t pos = std::min(hash, separator);
  while (pos < text.size()) {
    std::u16string digits(6, u'0');
    if (text[pos] == u';') {
      ++pos;  // an empty entry: black
    } else if (text[pos] == u'#') {
      const std::size_t end = std::min(text.find(u';', pos), text.size());
      const std::size_t length = end - pos - 1;
      if (length > 6) return fail();
      for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = text[pos + 1 + i];
        if (kDigits.find(c) == std::u16string_view::npos) return fail();
        digits[i] = c;
      }
      pos = end < text.size() ? end + 1 : end;
    } else {
      return fail();
    }
    const auto pair = [&](int at) { return HexValue(digits[at]) * 16 + HexValue(digits[at + 1]); };
    const std::uint32_t code = kColorRgb | static_cast<std::uint32_t>(pair(0)) |
                               (static_cast<std::uint32_t>(pair(2)) << 8) | (static_cast<std::uint32_t>(pair(4)) << 16);
    m_entries.push_back({MV_COLOR(code), u"#" + digits});
    ++count;
  }
  m_valid = true;
  return true;
}

bool ColorList::GetEntry(int index, ColorListEntry& entry) const {
  if (index < 0 || index >= GetCount()) return false;
  entry = m_entries[static_cast<std::size_t>(index)];
  return true;
}

namespace mv {

std::u16string ColorNameWithPalette(std::uint32_t code, const MVPalette& palette) {
  char buffer[64];
  const MV_COLOR color(code);
  if ((code & 0x70000000u) == 0) {
    std::snprintf(buffer, sizeof buffer, "Index={%03u}", code & 0x0FFFFFFFu);
  } else if (code & kColorCmyk) {
    std::snprintf(buffer, sizeof buffer, "CMYK={%03d,%03d,%03d,%03d}", color.GetCyan(), color.GetMagenta(),
                  color.GetYellow(), color.GetBlack());
  } else if (code & kColorRgb) {
    const COLORREF rgb = RGB(color.GetRed(), color.GetGreen(), color.GetBlue());
    const int index = FindPaletteIndex(palette, rgb);
    if (index >= 0) std::snprintf(buffer, sizeof buffer, "Index={%03d}", index);
    else std::snprintf(buffer, sizeof buffer, "RGB={%03d,%03d,%03d}", color.GetRed(), color.GetGreen(), color.GetBlue());
  } else {
    return (code & kColorNone) ? u"Transparent" : u"Unknown Color Scheme";
  }
  return Ascii(buffer);
}

}  // namespace mv

bool FormatColorName(std::uint32_t code, std::u16string& name) {
  mv::DialogServices* services = mv::GetDialogServices();
  CMVDocument* document = services ? services->ActiveDocument() : nullptr;
  if (!document) return false;
  name = mv::ColorNameWithPalette(code, document->GetIndexDecoder().Palette());
  return true;
}
