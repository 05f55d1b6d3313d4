// Colour values: MV_COLOR (one 32-bit code holding a palette index, an RGB or
// CMYK colour, a texture flag and an independent no-colour switch), the colour
// with transparency MV_COLOR_WA, palette entries and the 256-entry palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/usage_indicator.h"

// Windows COLORREF layout: 0x00BBGGRR.
using COLORREF = std::uint32_t;

class MV_COLOR_STORAGE;

// Code bits of MV_COLOR.
inline constexpr std::uint32_t kColorNone = 0x80000000u;     // switched off
inline constexpr std::uint32_t kColorTexture = 0x40000000u;  // stands for a texture fill
inline constexpr std::uint32_t kColorCmyk = 0x20000000u;     // C 0-6, M 7-13, Y 14-20, K 21-27
inline constexpr std::uint32_t kColorRgb = 0x10000000u;      // R 0-7, G 8-15, B 16-23
inline constexpr std::uint32_t kColorKindMask = 0x70000000u;
inline constexpr std::uint32_t kColorValueMask = 0x0FFFFFFFu;
inline constexpr COLORREF kNoDeviceColor = 0xFFFFFFFFu;
inline constexpr int kPaletteSize = 256;

class MV_COLOR {
 public:
  MV_COLOR() = default;
  explicit MV_COLOR(std::uint32_t code) : m_code(code) {}
  MV_COLOR(const MV_COLOR&) = default;
  MV_COLOR& operator=(const MV_COLOR&) = default;
  virtual ~MV_COLOR() = default;

  virtual std::uint8_t GetTransparency() const { return 0; }
  virtual void SetTransparency(std::uint8_t) {}

  std::uint32_t GetCode() const { return m_code; }
  void SetCode(std::uint32_t code) { m_code = code; }

  bool IsIndex() const { return (m_code & kColorKindMask) == 0; }
  bool IsRGB() const { return (m_code & kColorRgb) != 0; }
  bool IsCMYK() const { return (m_code & kColorCmyk) != 0; }
  bool IsTexture() const { return (m_code & kColorTexture) != 0; }
  bool IsNone() const { return (m_code & kColorNone) != 0; }
  void SetNone(bool none) { m_code = none ? (m_code | kColorNone) : (m_code & ~kColorNone); }

  std::uint16_t GetIndex() const { return static_cast<std::uint16_t>(m_code); }
  std::uint8_t GetRed() const { return static_cast<std::uint8_t>(m_code); }
  std::uint8_t GetGreen() const { return static_cast<std::uint8_t>(m_code >> 8); }
  std::uint8_t GetBlue() const { return static_cast<std::uint8_t>(m_code >> 16); }
  std::uint8_t GetCyan() const { return m_code & 0x7F; }
  std::uint8_t GetMagenta() const { return (m_code >> 7) & 0x7F; }
  std::uint8_t GetYellow() const { return (m_code >> 14) & 0x7F; }
  std::uint8_t GetBlack() const { return (m_code >> 21) & 0x7F; }

  void SetFromIndex(std::int16_t n);
  void SetRGB(std::int16_t r, std::int16_t g, std::int16_t b);
  void SetCMYK(int c, int m, int y, int k);
  void SetCMYKClamped(std::int16_t c, std::int16_t m, std::int16_t y, std::int16_t k);
  void SetRed(std::uint8_t v);
  void SetGreen(std::uint8_t v);
  void SetBlue(std::uint8_t v);
  void SetCyan(std::uint8_t v);
  void SetMagenta(std::uint8_t v);
  void SetYellow(std::uint8_t v);
  void SetBlack(std::uint8_t v);

  // COLORREF of a CMYK colour (meaningful for that kind only).
  COLORREF GetRgbOfCmyk() const;
  // COLORREF of the colour; kNoDeviceColor for no colour and textures.
  // `palette` (256 entries) may be null: index colours then resolve to grey.
  COLORREF GetRGB(const MV_COLOR_STORAGE* palette = nullptr) const;
  // The colour as a number for value conversion: the index for index colours
  // (without the no-colour bit), else the palette-free COLORREF (-1 none).
  std::int32_t GetNumber() const;

  std::uint8_t GetRed(const MV_COLOR_STORAGE* palette) const;
  std::uint8_t GetGreen(const MV_COLOR_STORAGE* palette) const;
  std::uint8_t GetBlue(const MV_COLOR_STORAGE* palette) const;
  std::uint8_t GetCyan(const MV_COLOR_STORAGE* palette) const;
  std::uint8_t GetMagenta(const MV_COLOR_STORAGE* palette) const;
  std::uint8_t GetYellow(const MV_COLOR_STORAGE* palette) const;
  std::uint8_t GetBlack(const MV_COLOR_STORAGE* palette) const;

  void Add(const MV_COLOR& other);
  void Subtract(const MV_COLOR& other);

  std::u16string FormatText() const;
  void ParseText(std::u16string_view text);

 private:
  std::uint32_t m_code = 0;
};

// Colour with a transparency percentage (0 opaque) and a flag byte that is
// carried and copied unchanged.
class MV_COLOR_WA : public MV_COLOR {
 public:
  MV_COLOR_WA() = default;
  explicit MV_COLOR_WA(std::uint32_t code, std::uint8_t transparency = 0, std::uint8_t flags = 0)
      : MV_COLOR(code), m_transparency(transparency), m_flags(flags) {}

  std::uint8_t GetTransparency() const override { return m_transparency; }
  void SetTransparency(std::uint8_t t) override { m_transparency = t; }
  std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t f) { m_flags = f; }

 private:
  std::uint8_t m_transparency = 0;
  std::uint8_t m_flags = 0;
};

// One palette entry: a colour code and a usage flag.
class MV_COLOR_STORAGE : public MV_COLOR, public CMVUsageIndicator {};

using MVPalette = std::array<MV_COLOR_STORAGE, kPaletteSize>;

// The palette slot an index colour addresses. Codes from files or scripts can
// carry indices above 255 in bits 0-27; every palette access keeps only the
// low byte so that no lookup can leave the 256 entries.
inline int PaletteSlot(std::uint32_t code) { return static_cast<int>(code & 0xFF); }

COLORREF CmykToRgb(std::uint32_t cmyk);
std::uint32_t RgbToCmyk(COLORREF rgb);

void LoadDefaultPalette(MVPalette& palette);
int FindPaletteIndex(const MVPalette& palette, COLORREF rgb);
int NearestPaletteIndex(const MVPalette& palette, COLORREF rgb);
int PaletteIndexOf(const MVPalette& palette, const MV_COLOR& color);
void ResetPaletteUsage(MVPalette& palette);
// Copies the 256 colour codes (not the usage flags); a null source does nothing.
void CopyPalette(MVPalette& target, const MVPalette* source);

// The integer rule of value conversion: n >= 256 gives RGB with the low 24
// bits of n, otherwise palette index |n| & 0xFF, switched off when negative.
std::uint32_t ColorCodeFromInteger(std::int64_t n);
