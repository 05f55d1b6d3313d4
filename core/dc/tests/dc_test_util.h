// A 32-bit bitmap device for drawing tests and a context that logs the
// device primitives the base operations emit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dc/port_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace dctest {

class BitmapDevice {
 public:
  BitmapDevice(int w, int h, COLORREF fill = RGB(255, 255, 255)) : m_w(w), m_h(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
    const RECT r{0, 0, w, h};
    ::FillSolidRect(m_dc, &r, fill);
  }
  ~BitmapDevice() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  BitmapDevice(const BitmapDevice&) = delete;
  BitmapDevice& operator=(const BitmapDevice&) = delete;

  HDC dc() const { return m_dc; }
  HBITMAP bitmap() const { return m_bitmap; }
  // Straight from the pixel memory: GetPixel would honour the clip.
  COLORREF Pixel(int x, int y) const {
    mv::DibPixels px;
    if (!mv::GetDibSectionPixels(m_bitmap, &px) || x < 0 || y < 0 || x >= px.width || y >= px.height)
      return CLR_INVALID;
    const std::uint8_t* p = px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride + x * 4;
    return RGB(p[2], p[1], p[0]);
  }

 private:
  int m_w, m_h;
  HBITMAP m_bitmap;
  HDC m_dc;
  HGDIOBJ m_old;
};

// Writes a 32-bit bitmap as PNG (for looking at a failed comparison).
inline bool WritePng(HBITMAP bitmap, const std::string& path) {
  mv::DibPixels px;
  if (!mv::GetDibSectionPixels(bitmap, &px)) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, px.width, px.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < px.height; ++y)
    std::copy_n(px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride, px.width * 4, data + y * stride);
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

struct Event {
  char kind;  // 'M' move, 'L' line, 'P' polygon, 'E' ellipse
  int x, y;
  COLORREF brushSecond;  // second colour of the selected brush at the call
};

class LoggingDC : public CMVScreenDC {
 public:
  using CMVScreenDC::CMVScreenDC;
  void MoveTo(int x, int y) override {
    log.push_back({'M', x, y, Second()});
    CMVScreenDC::MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    log.push_back({'L', x, y, Second()});
    CMVScreenDC::LineTo(x, y);
  }
  void Polygon(const POINT* p, int n) override {
    log.push_back({'P', n > 0 ? p[0].x : 0, n > 0 ? p[0].y : 0, Second()});
    CMVScreenDC::Polygon(p, n);
  }
  void Ellipse(int l, int t, int r, int b) override {
    log.push_back({'E', l, t, Second()});
    CMVScreenDC::Ellipse(l, t, r, b);
  }
  using CMVScreenDC::Ellipse;
  using CMVScreenDC::LineTo;
  using CMVScreenDC::MoveTo;
  std::vector<Event> log;

 private:
  COLORREF Second() const { return GetBrush() ? GetBrush()->GetSecondRGB(Palette()) : 0; }
};

}  // namespace dctest
