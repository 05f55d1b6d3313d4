#include "uiframework/mvs_draw_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/gdi/dib32.h"
#include "platform/gdiplus/gdiplus_classes.h"
#include "platform/user/user.h"
#include "uiframework/mvs_ui_data.h"

namespace {

constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

// Pixels of the sections hold blue in the low byte; colours hold red there.
DWORD PixelFromColor(COLORREF color) {
  return (DWORD{GetRValue(color)} << 16) | (DWORD{GetGValue(color)} << 8) | GetBValue(color);
}

// A memory copy of an area of the screen as a 32-bit section: one copy in,
// the per-pixel work on `pixels`, one copy out.
class DrawSection {
 public:
  DrawSection(HDC dc, int x, int y, int width, int height) : m_dc(dc), m_x(x), m_y(y), m_width(width), m_height(height) {
    m_memory = CreateCompatibleDC(dc);
    if (!m_memory) return;
    std::uint8_t* bits = nullptr;
    m_bitmap = mv::CreateTopDownDib32(width, height, &bits);
    if (!m_bitmap) return;
    m_old = SelectObject(m_memory, m_bitmap);
    BitBlt(m_memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    GdiFlush();
    m_pixels = reinterpret_cast<DWORD*>(bits);
  }
  ~DrawSection() {
    if (m_old) SelectObject(m_memory, m_old);
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_memory) DeleteDC(m_memory);
  }
  DrawSection(const DrawSection&) = delete;
  DrawSection& operator=(const DrawSection&) = delete;

  bool Ok() const { return m_pixels != nullptr; }
  DWORD& At(int x, int y) { return m_pixels[y * m_width + x]; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void CopyBack() { BitBlt(m_dc, m_x, m_y, m_width, m_height, m_memory, 0, 0, SRCCOPY); }

 private:
  HDC m_dc;
  int m_x, m_y, m_width, m_height;
  HDC m_memory = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  DWORD* m_pixels = nullptr;
};

// Saves the screen area (x, y, width x height) into a fresh bitmap of the
// given size, replacing the caller's previous one.
void SaveStrip(HDC dc, HBITMAP* strip, int bitmapWidth, int bitmapHeight, int x, int y, int width, int height) {
  if (*strip) DeleteObject(*strip);
  *strip = CreateCompatibleBitmap(dc, bitmapWidth, bitmapHeight);
  if (!*strip) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, *strip);
  BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void DrawStrip(HDC dc, HBITMAP strip, int x, int y, int width, int height) {
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, strip);
  BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

void MVSDrawManager::FillBandedGradient(const RECT& rect, COLORREF start, COLORREF finish, BOOL horizontal,
                                        const RECT* clip) {
  if (start == finish) {
    HBRUSH brush = CreateSolidBrush(start);
    FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
    return;
  }
  const RECT limit = clip ? *clip : rect;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  for (int i = 0; i < 64; ++i) {
    const auto channel = [i](int a, int b) { return (a * (64 - i) + b * i) >> 6; };
    RECT band = rect;
    if (horizontal) {
      band.top = rect.bottom - (((i + 1) * height) >> 6);
      band.bottom = rect.bottom - ((i * height) >> 6);
    } else {
      band.left = rect.left + ((i * width) >> 6);
      band.right = rect.left + (((i + 1) * width) >> 6);
    }
    if (band.right <= band.left || band.bottom <= band.top) continue;
    RECT meet{};
    if (!IntersectRect(&meet, &band, &limit)) continue;
    HBRUSH brush = CreateSolidBrush(RGB(channel(GetRValue(start), GetRValue(finish)),
                                        channel(GetGValue(start), GetGValue(finish)),
                                        channel(GetBValue(start), GetBValue(finish))));
    FillRect(m_dc, &band, brush);
    DeleteObject(brush);
  }
}

void MVSDrawManager::FillSmoothGradient(const RECT& rect, COLORREF start, COLORREF finish, const RECT* line) {
  const RECT& ends = line ? *line : rect;
  Gdiplus::Graphics graphics(m_dc);
  graphics.SetPageUnit(Gdiplus::UnitPixel);
  Gdiplus::LinearGradientBrush brush(
      Gdiplus::PointF{static_cast<Gdiplus::REAL>(ends.left), static_cast<Gdiplus::REAL>(ends.top)},
      Gdiplus::PointF{static_cast<Gdiplus::REAL>(ends.right), static_cast<Gdiplus::REAL>(ends.bottom)},
      Gdiplus::Color(255, GetRValue(start), GetGValue(start), GetBValue(start)),
      Gdiplus::Color(255, GetRValue(finish), GetGValue(finish), GetBValue(finish)));
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  graphics.FillRectangle(&brush, static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                         static_cast<Gdiplus::REAL>(rect.right - rect.left),
                         static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
}

BOOL MVSDrawManager::ShadeRect(const RECT& rect, int percent, COLORREF transparent) {
  if (percent == 100 || rect.right <= rect.left || rect.bottom <= rect.top) return TRUE;
  const MVSUiData& ui = MVSUiData::Instance();
  if (ui.bitsPerPixel <= 8) {
    ui.FillCheckedRect(m_dc, rect);
    return TRUE;
  }
  DrawSection section(m_dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!section.Ok()) return FALSE;
  // The spare byte of a copied pixel is not ours to compare.
  const DWORD skip = transparent == kNoColor ? DWORD(-1) : PixelFromColor(transparent);
  // One table per channel (blue, green, red), so each pixel costs three look-ups.
  const double factor = percent / 100.0;
  const DWORD highlight = PixelFromColor(ui.buttonHighlightColor);
  std::array<std::array<std::uint8_t, 256>, 3> table;
  for (int c = 0; c < 3; ++c) {
    const int toward = (highlight >> (8 * c)) & 0xFF;
    for (int channel = 0; channel < 256; ++channel) {
      const int result = percent == -1 ? std::min(255, channel + (toward - channel) / 2) : ScaleChannel(channel, factor);
      table[c][channel] = static_cast<std::uint8_t>(result);
    }
  }
  for (int y = 0; y < section.Height(); ++y) {
    for (int x = 0; x < section.Width(); ++x) {
      DWORD& pixel = section.At(x, y);
      if ((pixel & 0xFFFFFF) == skip) continue;
      pixel = (pixel & 0xFF000000) | DWORD{table[0][pixel & 0xFF]} | (DWORD{table[1][(pixel >> 8) & 0xFF]} << 8) |
              (DWORD{table[2][(pixel >> 16) & 0xFF]} << 16);
    }
  }
  section.CopyBack();
  return TRUE;
}

BOOL MVSDrawManager::CastShadow(const RECT& rect, int depth, int lightPercent, int darkPercent, HBITMAP* bottomStrip,
                                HBITMAP* rightStrip, COLORREF tint) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (depth <= 0 || w <= 0 || h <= 0) return TRUE;
  if (bottomStrip && rightStrip && *bottomStrip && *rightStrip) {
    DrawStrip(m_dc, *rightStrip, rect.right, rect.top, depth, h + depth);
    DrawStrip(m_dc, *bottomStrip, rect.left, rect.bottom, w + depth, depth);
    return TRUE;
  }
  // A rectangle smaller than twice the depth would put the fading corners
  // outside the area: the shadow grows thinner instead.
  const int d = std::min(depth, std::min(w, h) / 2);
  if (d <= 0) return TRUE;
  {
    DrawSection section(m_dc, rect.left, rect.top, w + d, h + d);
    if (!section.Ok()) return FALSE;
    const int step = (darkPercent - lightPercent) / d;
    for (int j = 0; j < d; ++j) {
      const int band = darkPercent - step * j;
      const int corner = darkPercent - step * (d - j);
      for (int y = h; y < h + d - j; ++y) section.At(d + j, y) = ShadePixel(section.At(d + j, y), corner, tint);
      for (int x = 2 * d - j; x < w + j; ++x) section.At(x, h + j) = ShadePixel(section.At(x, h + j), band, tint);
      for (int y = 2 * d - j; y <= h + j; ++y) section.At(w + j, y) = ShadePixel(section.At(w + j, y), band, tint);
      for (int x = w; x < w + d - j; ++x) section.At(x, d + j) = ShadePixel(section.At(x, d + j), corner, tint);
    }
    section.CopyBack();
  }
  if (rightStrip) SaveStrip(m_dc, rightStrip, d + 1, h + d, rect.right, rect.top, d, h + d);
  if (bottomStrip) SaveStrip(m_dc, bottomStrip, w + d, d + 1, rect.left, rect.bottom, w + d, d);
  return TRUE;
}

COLORREF MVSDrawManager::ScalePercent(COLORREF color, int percent) {
  const auto scale = [percent](int channel) { return std::min(255, channel * percent / 100); };
  return RGB(scale(GetRValue(color)), scale(GetGValue(color)), scale(GetBValue(color)));
}

int MVSDrawManager::ScaleChannel(int channel, double factor) {
  // Black has nothing to scale, so a brightening factor lifts it from zero.
  const int result = (channel == 0 && factor > 1) ? static_cast<int>((factor - 1) * 255 + 0.5)
                                                  : static_cast<int>(channel * factor + 0.5);
  return std::min(255, result);
}

COLORREF MVSDrawManager::ScaleColorRgb(COLORREF color, double red, double green, double blue) {
  return RGB(ScaleChannel(GetRValue(color), red), ScaleChannel(GetGValue(color), green),
             ScaleChannel(GetBValue(color), blue));
}

DWORD MVSDrawManager::ShadePixel(DWORD pixel, int percent, COLORREF tint) {
  const DWORD tintPixel = tint == kNoColor ? 0 : PixelFromColor(tint);
  DWORD result = pixel & 0xFF000000;
  for (int shift = 0; shift <= 16; shift += 8) {
    int channel = std::min(255, static_cast<int>((pixel >> shift) & 0xFF) * percent / 100);
    if (tint != kNoColor) channel = std::min(255, (3 * channel + static_cast<int>((tintPixel >> shift) & 0xFF)) / 4);
    result |= DWORD(channel) << shift;
  }
  return result;
}
