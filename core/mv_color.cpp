#include "core/mv_color.h"

#include <algorithm>
#include <cstdlib>

#include "core/number_text.h"

namespace {

std::uint32_t PackCmyk(int c, int m, int y, int k) {
  return static_cast<std::uint32_t>(c) | static_cast<std::uint32_t>(m) << 7 |
         static_cast<std::uint32_t>(y) << 14 | static_cast<std::uint32_t>(k) << 21;
}

int Mod101(int v) { return (v & 0xFF) % 101; }

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// A palette entry's code resolved for the component getters: the entry for an
// index colour, the code itself otherwise.
std::uint32_t EntryCode(std::uint32_t code, const MV_COLOR_STORAGE* palette) {
  if ((code & kColorKindMask) != 0) return code;
  if (palette == nullptr) return kColorRgb | (code & 0xFF) * 0x010101u;
  return palette[PaletteSlot(code)].GetCode();
}

std::uint32_t RgbComponents(std::uint32_t code, const MV_COLOR_STORAGE* palette) {
  code = EntryCode(code, palette);
  if (code & kColorTexture) return 0;
  if (code & kColorCmyk) return CmykToRgb(code & kColorValueMask);
  if (code & kColorRgb) return code & 0x00FFFFFFu;
  return 0;  // an entry that is itself an index colour
}

std::uint32_t CmykComponents(std::uint32_t code, const MV_COLOR_STORAGE* palette) {
  code = EntryCode(code, palette);
  if (code & kColorTexture) return 0;
  if (code & kColorRgb) return RgbToCmyk(code & 0x00FFFFFFu);
  if (code & kColorCmyk) return code & kColorValueMask;
  return 0;
}

// Reads "%d" as sscanf does: white space, optional sign, at least one digit.
bool ScanInt(std::u16string_view s, std::size_t& i, std::int64_t& out) {
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  std::size_t j = i;
  if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
  if (j >= s.size() || s[j] < u'0' || s[j] > u'9') return false;
  out = mv::LeadingInteger(s.substr(i));
  while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') ++j;
  i = j;
  return true;
}

// Matches "PREFIX%d;%d;...": the literal prefix, then `count` numbers
// separated by ';'. Anything after the last number is not looked at.
bool ScanForm(std::u16string_view s, std::u16string_view prefix, int count, std::int64_t* values) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  std::size_t i = prefix.size();
  for (int n = 0; n < count; ++n) {
    if (n > 0) {
      if (i >= s.size() || s[i] != u';') return false;
      ++i;
    }
    if (!ScanInt(s, i, values[n])) return false;
  }
  return true;
}

}  // namespace

std::uint32_t ColorCodeFromInteger(std::int64_t n) {
  if (n >= 256) return kColorRgb | (static_cast<std::uint32_t>(n) & 0x00FFFFFFu);
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return static_cast<std::uint32_t>(magnitude & 0xFF) | (n < 0 ? kColorNone : 0);
}

void MV_COLOR::SetFromIndex(std::int16_t n) {
  const int magnitude = n < 0 ? -static_cast<int>(n) : n;
  m_code = static_cast<std::uint32_t>(magnitude & 0xFF) | (n < 0 ? kColorNone : 0);
}

void MV_COLOR::SetRGB(std::int16_t r, std::int16_t g, std::int16_t b) {
  m_code = kColorRgb | static_cast<std::uint32_t>(Clamp(b, 0, 255)) << 16 |
           static_cast<std::uint32_t>(Clamp(g, 0, 255)) << 8 | static_cast<std::uint32_t>(Clamp(r, 0, 255));
}

void MV_COLOR::SetCMYK(int c, int m, int y, int k) {
  m_code = kColorCmyk | PackCmyk(Mod101(c), Mod101(m), Mod101(y), Mod101(k));
}

void MV_COLOR::SetCMYKClamped(std::int16_t c, std::int16_t m, std::int16_t y, std::int16_t k) {
  SetCMYK(Clamp(c, 0, 100), Clamp(m, 0, 100), Clamp(y, 0, 100), Clamp(k, 0, 100));
}

namespace {

std::uint32_t AsRgbCode(std::uint32_t code) {
  if (code & kColorCmyk) return kColorRgb | CmykToRgb(code & kColorValueMask);
  if (code & kColorRgb) return code & ~kColorNone;
  return kColorRgb;
}

std::uint32_t AsCmykCode(std::uint32_t code) {
  if (code & kColorRgb) return kColorCmyk | RgbToCmyk(code & 0x00FFFFFFu);
  if (code & kColorCmyk) return code & ~kColorNone;
  return kColorCmyk;
}

std::uint32_t ReplaceByte(std::uint32_t code, int shift, std::uint8_t v) {
  return (code & ~(0xFFu << shift)) | static_cast<std::uint32_t>(v) << shift;
}

}  // namespace

void MV_COLOR::SetRed(std::uint8_t v) { m_code = ReplaceByte(AsRgbCode(m_code), 0, v); }
void MV_COLOR::SetGreen(std::uint8_t v) { m_code = ReplaceByte(AsRgbCode(m_code), 8, v); }
void MV_COLOR::SetBlue(std::uint8_t v) { m_code = ReplaceByte(AsRgbCode(m_code), 16, v); }

void MV_COLOR::SetCyan(std::uint8_t v) {
  m_code = AsCmykCode(m_code);
  SetCMYK(v, GetMagenta(), GetYellow(), GetBlack());
}
void MV_COLOR::SetMagenta(std::uint8_t v) {
  m_code = AsCmykCode(m_code);
  SetCMYK(GetCyan(), v, GetYellow(), GetBlack());
}
void MV_COLOR::SetYellow(std::uint8_t v) {
  m_code = AsCmykCode(m_code);
  SetCMYK(GetCyan(), GetMagenta(), v, GetBlack());
}
void MV_COLOR::SetBlack(std::uint8_t v) {
  m_code = AsCmykCode(m_code);
  SetCMYK(GetCyan(), GetMagenta(), GetYellow(), v);
}

COLORREF MV_COLOR::GetRgbOfCmyk() const { return CmykToRgb(m_code & kColorValueMask); }

COLORREF MV_COLOR::GetRGB(const MV_COLOR_STORAGE* palette) const {
  if (m_code & (kColorNone | kColorTexture)) return kNoDeviceColor;
  if (m_code & kColorRgb) return m_code & kColorValueMask;
  if (m_code & kColorCmyk) return GetRgbOfCmyk();
  if (palette != nullptr) return palette[PaletteSlot(m_code)].GetRGB(nullptr);
  return (m_code & 0xFF) * 0x010101u;
}

std::int32_t MV_COLOR::GetNumber() const {
  if (IsIndex()) return static_cast<std::int32_t>(m_code & kColorValueMask);
  return static_cast<std::int32_t>(GetRGB(nullptr));
}

std::uint8_t MV_COLOR::GetRed(const MV_COLOR_STORAGE* p) const { return RgbComponents(m_code, p) & 0xFF; }
std::uint8_t MV_COLOR::GetGreen(const MV_COLOR_STORAGE* p) const { return (RgbComponents(m_code, p) >> 8) & 0xFF; }
std::uint8_t MV_COLOR::GetBlue(const MV_COLOR_STORAGE* p) const { return (RgbComponents(m_code, p) >> 16) & 0xFF; }
std::uint8_t MV_COLOR::GetCyan(const MV_COLOR_STORAGE* p) const { return CmykComponents(m_code, p) & 0x7F; }
std::uint8_t MV_COLOR::GetMagenta(const MV_COLOR_STORAGE* p) const { return (CmykComponents(m_code, p) >> 7) & 0x7F; }
std::uint8_t MV_COLOR::GetYellow(const MV_COLOR_STORAGE* p) const { return (CmykComponents(m_code, p) >> 14) & 0x7F; }
std::uint8_t MV_COLOR::GetBlack(const MV_COLOR_STORAGE* p) const { return (CmykComponents(m_code, p) >> 21) & 0x7F; }

namespace {

// Stores channel triples as CMYK when `asCmyk`, else as RGB.
std::uint32_t StoreChannels(int r, int g, int b, bool asCmyk) {
  const COLORREF rgb = static_cast<COLORREF>(b) << 16 | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(r);
  return asCmyk ? kColorCmyk | RgbToCmyk(rgb) : kColorRgb | rgb;
}

}  // namespace

void MV_COLOR::Add(const MV_COLOR& other) {
  if (other.IsNone()) return;
  if (IsIndex() && other.IsIndex()) {
    m_code = (m_code + other.m_code) & 0xFF;
    return;
  }
  if (IsIndex() || other.IsIndex()) return;
  if (IsNone()) {
    m_code = other.m_code;
    return;
  }
  const COLORREF a = GetRGB(nullptr), b = other.GetRGB(nullptr);
  auto ch = [&](int shift) { return std::min(255, static_cast<int>((a >> shift) & 0xFF) + static_cast<int>((b >> shift) & 0xFF)); };
  m_code = StoreChannels(ch(0), ch(8), ch(16), IsCMYK());
}

void MV_COLOR::Subtract(const MV_COLOR& other) {
  if (other.IsNone()) return;
  if (IsIndex() && other.IsIndex()) {
    m_code = (m_code - other.m_code) & 0xFF;
    return;
  }
  if (IsIndex() || other.IsIndex()) return;
  // A switched-off colour resolves to black here; a texture has no channels.
  auto resolve = [](std::uint32_t code) -> COLORREF {
    const COLORREF rgb = MV_COLOR(code & ~kColorNone).GetRGB(nullptr);
    return (code & kColorNone) || rgb == kNoDeviceColor ? 0 : rgb;
  };
  const COLORREF a = resolve(m_code), b = resolve(other.m_code);
  auto ch = [&](int shift) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    return y < x ? x - y : 0;
  };
  m_code = StoreChannels(ch(0), ch(8), ch(16), IsCMYK());
}

std::u16string MV_COLOR::FormatText() const {
  if (IsTexture()) return u"Texture";
  if (IsCMYK()) {
    return u"_CMYK(" + mv::FormatInt(GetCyan()) + u";" + mv::FormatInt(GetMagenta()) + u";" +
           mv::FormatInt(GetYellow()) + u";" + mv::FormatInt(GetBlack()) + u")";
  }
  if (IsRGB()) {
    return u"_RGB(" + mv::FormatInt(GetRed()) + u";" + mv::FormatInt(GetGreen()) + u";" +
           mv::FormatInt(GetBlue()) + u")";
  }
  return (IsNone() ? u"-" : u"") + mv::FormatInt(m_code & kColorValueMask);
}

void MV_COLOR::ParseText(std::u16string_view input) {
  std::size_t start = 0;
  while (start < input.size() && (input[start] == u' ' || (input[start] >= u'\t' && input[start] <= u'\r'))) ++start;
  std::u16string text(input.substr(start));

  std::size_t i = 0;
  std::int64_t n = 0;
  if (ScanInt(text, i, n)) {
    // "%d" keeps 32 bits.
    n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    m_code = n > 255 ? kColorRgb | (static_cast<std::uint32_t>(n) & 0x00FFFFFFu) : ColorCodeFromInteger(n);
    if (text[0] == u'-') m_code |= kColorNone;
    return;
  }

  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  while (!text.empty() && (text.back() == u' ' || (text.back() >= u'\t' && text.back() <= u'\r'))) text.pop_back();

  std::int64_t v[4];
  for (std::u16string_view form : {std::u16string_view(u"_RGB("), std::u16string_view(u"RGB(")}) {
    if (ScanForm(text, form, 3, v)) {
      m_code = kColorRgb | static_cast<std::uint32_t>(v[2] & 0xFF) << 16 |
               static_cast<std::uint32_t>(v[1] & 0xFF) << 8 | static_cast<std::uint32_t>(v[0] & 0xFF);
      return;
    }
  }
  for (std::u16string_view form : {std::u16string_view(u"_CMYK("), std::u16string_view(u"CMYK(")}) {
    if (ScanForm(text, form, 4, v)) {
      SetCMYK(static_cast<int>(v[0] & 0xFF), static_cast<int>(v[1] & 0xFF), static_cast<int>(v[2] & 0xFF),
              static_cast<int>(v[3] & 0xFF));
      return;
    }
  }
  m_code |= kColorNone;
}

COLORREF CmykToRgb(std::uint32_t cmyk) {
  auto scaled = [&](int shift) { return static_cast<int>(static_cast<double>((cmyk >> shift) & 0x7F) * 2.55); };
  const int c = scaled(0), m = scaled(7), y = scaled(14), k = scaled(21);
  auto channel = [&](int v) { return v + k >= 255 ? 0 : 255 - v - k; };
  return static_cast<COLORREF>(channel(y)) << 16 | static_cast<COLORREF>(channel(m)) << 8 |
         static_cast<COLORREF>(channel(c));
}

std::uint32_t RgbToCmyk(COLORREF rgb) {
  int c = 255 - static_cast<int>(rgb & 0xFF);
  int m = 255 - static_cast<int>((rgb >> 8) & 0xFF);
  int y = 255 - static_cast<int>((rgb >> 16) & 0xFF);
  const int k = std::min({c, m, y});
  if (k > 0) {
    c -= k;
    m -= k;
    y -= k;
  }
  auto pct = [](int v) { return Mod101(static_cast<int>(v * 0.3921568627450981)); };
  return PackCmyk(pct(c), pct(m), pct(y), pct(k));
}

void LoadDefaultPalette(MVPalette& palette) {
  static constexpr std::uint8_t kFirst[16][3] = {
      {0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0x00},
      {0x00, 0xFF, 0xFF}, {0x00, 0x7F, 0xFF}, {0xFF, 0x00, 0xFF}, {0xBF, 0xBF, 0xBF},
      {0x7F, 0x7F, 0x7F}, {0xFF, 0xBF, 0x00}, {0xFF, 0x7F, 0x00}, {0x7F, 0x7F, 0x00},
      {0x00, 0x7F, 0x7F}, {0x00, 0x00, 0xBF}, {0x7F, 0x00, 0x7F}, {0xFF, 0xFF, 0xFF}};
  static constexpr std::uint8_t kLevels[8] = {0xFF, 0xD0, 0xB0, 0x8F, 0x6F, 0x40, 0x1F, 0x00};
  static constexpr std::uint8_t kRed[7] = {0xFF, 0xD0, 0xA0, 0x7F, 0x50, 0x20, 0x00};
  static constexpr std::uint8_t kGreys[16] = {0x00, 0x0F, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F,
                                              0x7F, 0x8F, 0xA0, 0xAF, 0xBF, 0xCF, 0xDF, 0xEF};
  auto rgb = [](int r, int g, int b) {
    return kColorRgb | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(r);
  };
  int i = 0;
  for (const auto& e : kFirst) palette[i++].SetCode(rgb(e[0], e[1], e[2]));
  auto block = [&](int red, int blueA, int blueB) {
    for (int g = 0; g < 8; ++g) palette[i++].SetCode(rgb(red, kLevels[g], blueA));
    for (int g = 7; g >= 0; --g) palette[i++].SetCode(rgb(red, kLevels[g], blueB));
  };
  for (int p = 0; p < 7; ++p) block(kRed[p], 0xA0, 0xFF);
  for (int p = 6; p >= 0; --p) block(kRed[p], 0x00, 0x50);
  for (std::uint8_t g : kGreys) palette[i++].SetCode(rgb(g, g, g));
}

int FindPaletteIndex(const MVPalette& palette, COLORREF rgb) {
  for (int i = 0; i < kPaletteSize; ++i) {
    if (palette[i].GetRGB(nullptr) == rgb) return i;
  }
  return -1;
}

int NearestPaletteIndex(const MVPalette& palette, COLORREF rgb) {
  int best = 0;
  std::int64_t bestDistance = 0x0FFFFFFF;
  for (int i = 0; i < kPaletteSize; ++i) {
    const COLORREF e = palette[i].GetRGB(nullptr);
    auto d = [&](int shift) {
      const std::int64_t x = static_cast<std::int64_t>((e >> shift) & 0xFF) - static_cast<std::int64_t>((rgb >> shift) & 0xFF);
      return x * x;
    };
    const std::int64_t distance = d(0) + d(8) + d(16);
    if (distance == 0) return i;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

int PaletteIndexOf(const MVPalette& palette, const MV_COLOR& color) {
  if (color.IsIndex()) return PaletteSlot(color.GetCode());
  return NearestPaletteIndex(palette, color.GetRGB(nullptr));
}

void ResetPaletteUsage(MVPalette& palette) {
  for (auto& e : palette) e.SetUsage(0);
}

void CopyPalette(MVPalette& target, const MVPalette* source) {
  if (source == nullptr) return;
  for (int i = 0; i < kPaletteSize; ++i) target[i].SetCode((*source)[i].GetCode());
}
