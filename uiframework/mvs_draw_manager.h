// Painting effects that plain GDI calls do not give: banded and smooth
// gradients, a soft drop shadow and the brightening or darkening of a
// rectangle, computed on the pixels of a 32-bit section; and the colour
// arithmetic from which the flat look derives its palette.
#pragma once

#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"

class MVSDrawManager {
 public:
  // Bound to one device context for one painting call; nothing is kept.
  explicit MVSDrawManager(HDC dc) : m_dc(dc) {}

  // 64 bands from `start` to one sixty-fourth short of `finish`; horizontal
  // stripes stacked from the bottom up when `horizontal`, else vertical ones
  // from the left. Only bands meeting `clip` (default: the rect) are filled.
  void FillBandedGradient(const RECT& rect, COLORREF start, COLORREF finish, BOOL horizontal,
                          const RECT* clip = nullptr);
  // One smooth fill from the top-left to the bottom-right of `line` (the
  // rectangle when null).
  void FillSmoothGradient(const RECT& rect, COLORREF start, COLORREF finish, const RECT* line = nullptr);
  // Scales every pixel's channels by percent / 100; percent -1 moves them
  // half-way to the button highlight colour. Pixels of `transparent` (-1:
  // none) are kept. False when no section could be made.
  BOOL ShadeRect(const RECT& rect, int percent, COLORREF transparent = static_cast<COLORREF>(-1));
  // A soft shadow `depth` pixels below and right of the rectangle, darkest
  // (darkPercent) next to it. With both strip bitmaps given and already
  // made, the strips saved by the previous call are drawn back instead.
  BOOL CastShadow(const RECT& rect, int depth, int lightPercent, int darkPercent, HBITMAP* bottomStrip = nullptr,
                  HBITMAP* rightStrip = nullptr, COLORREF tint = static_cast<COLORREF>(-1));

  // Colour arithmetic (colours are RGB with red in the low byte).
  static COLORREF ScalePercent(COLORREF color, int percent);
  static int ScaleChannel(int channel, double factor);
  static COLORREF ScaleColorRgb(COLORREF color, double red, double green, double blue);
  // HueToChannel and ColorFromHls are the colour conversions' (mvs_color_conversions.h).
  // One shadow pixel (blue in the low byte) at `percent`, tinted by a quarter
  // of `tint` unless it is -1.
  static DWORD ShadePixel(DWORD pixel, int percent, COLORREF tint);

 private:
  HDC m_dc;  // not owned
};
