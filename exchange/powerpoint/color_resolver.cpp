#include "exchange/powerpoint/color_resolver.h"

#include <algorithm>

namespace {

std::uint16_t ReferencedProperty(std::uint32_t index) {
  switch (index) {
    case 0xF0: case 0xF1: case 0xF4: case 0xF7: case 0xFF: return 0x0181;  // fillColor
    case 0xF2: return 0x01C0;                                              // lineColor
    case 0xF3: return 0x0201;                                              // shadowColor
    case 0xF5: return 0x0183;                                              // fillBackColor
    case 0xF6: return 0x01C2;                                              // lineBackColor
    default: return 0;
  }
}

int Modify(int c, int p, int function) {
  switch (function) {
    case 1: return (c * p) >> 8;
    case 2: return (c * p + 255 * (255 - p)) >> 8;
    case 3: return std::min(c + p, 255);
    case 4: return std::max(c - p, 0);
    case 5: return std::max(p - c, 0);
    case 6: return c < p ? 0 : 255;
    default: return c;
  }
}

}  // namespace

std::uint32_t PptColorResolver::Resolve(std::uint32_t v, int depth) const {
  if ((v & 0xFE000000) == 0xFE000000) v &= 0xFFFFFF;
  const std::uint32_t f = v >> 24;
  if ((f & 0x1F) == 0) return v & 0xFFFFFF;
  if (f & 0x08) {
    const std::uint32_t index = v & 0xFF;
    return index < 8 ? m_current[index] : m_current[0];
  }
  if ((f & 0x1F) != 0x10) return f < 8 ? m_current[f] : m_current[0];

  // A colour of this shape, modified.
  std::uint32_t base = 0;
  if (const std::uint16_t property = ReferencedProperty(v & 0xFF); property != 0) {
    std::uint32_t referenced = 0;
    if (m_shapeColors) (void)m_shapeColors->GetShapeColor(property, referenced);
    // A reference to a reference stops after a few steps: a shape's colours
    // may name each other.
    if ((referenced & 0x10000000) == 0 && depth < 4) base = Resolve(referenced, depth + 1);
    else base = v & 0xFFFFFF;
  }
  const int p = static_cast<int>((v >> 16) & 0xFF), function = static_cast<int>((v >> 8) & 0xF);
  int c[3] = {static_cast<int>(base & 0xFF), static_cast<int>((base >> 8) & 0xFF), static_cast<int>((base >> 16) & 0xFF)};
  for (int& x : c) {
    x = Modify(x, p, function);
    if (v & 0x4000) x ^= 0x80;
    if (v & 0x2000) x = 255 - x;
  }
  return static_cast<std::uint32_t>(c[0] | (c[1] << 8) | (c[2] << 16));
}
