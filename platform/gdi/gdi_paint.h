// How a paint colours one pixel (internal): solid colours, hatches and
// pattern brushes aligned to the brush origin, as pixel values of a target.
#pragma once

#include "platform/gdi/gdi_internal.h"

namespace mv::gdi {

// The six hatch styles as 8x8 one-bit tiles, most significant bit leftmost.
inline constexpr std::uint8_t kHatchBits[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

inline bool HatchBit(int hatch, int x, int y) { return (kHatchBits[hatch][y] >> (7 - x)) & 1; }

inline int Wrap(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// Resolves a paint into per-pixel source values for one target.
class PaintSampler {
 public:
  PaintSampler(const Target& t, const Paint& p) : m_p(p) {
    m_color = t.FromColor(p.color);
    m_bk = t.FromColor(p.bkColor);
    m_text = t.FromColor(p.textColor);
    if (p.type == Paint::Type::kPattern && p.pattern && !p.pattern->mono) {
      m_patternPixels.reserve(p.pattern->argb.size());
      for (std::uint32_t v : p.pattern->argb) {
        m_patternPixels.push_back(t.FromColor(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF)));
      }
    }
  }
  const Paint& paint() const { return m_p; }
  std::uint32_t Color() const { return m_color; }

  // Source value at (x, y); false when the pixel is left alone: hatch gaps
  // in transparent mode (unless `opaque`), or no paint at all.
  bool At(int x, int y, std::uint32_t* out, bool opaque = false) const {
    switch (m_p.type) {
      case Paint::Type::kSolid: *out = m_color; return true;
      case Paint::Type::kHatch:
        if (HatchBit(m_p.hatch, Wrap(x - m_p.origin.x, 8), Wrap(y - m_p.origin.y, 8))) {
          *out = m_color;
          return true;
        }
        if (!m_p.opaqueBk && !opaque) return false;
        *out = m_bk;
        return true;
      case Paint::Type::kPattern: {
        const Pattern& pat = *m_p.pattern;
        const size_t i = size_t(Wrap(y - m_p.origin.y, pat.height)) * size_t(pat.width) +
                         size_t(Wrap(x - m_p.origin.x, pat.width));
        *out = pat.mono ? (pat.bits[i] ? m_bk : m_text) : m_patternPixels[i];
        return true;
      }
      case Paint::Type::kNone: return false;
    }
    return false;
  }

 private:
  const Paint& m_p;
  std::uint32_t m_color = 0, m_bk = 0, m_text = 0;
  std::vector<std::uint32_t> m_patternPixels;
};

}  // namespace mv::gdi
