// A 32-bit bitmap device for drawing tests and a context that logs the
// device primitives the base operations emit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dc/port_dc.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace dctest {

class BitmapDevice {
 public:
  BitmapDevice(int w, int h, COLORREF fill = RGB(255, 255, 255)) : m_w(w), m_h(h) {
    m_bitmap = mv::CreateTopDownDib32(w, h);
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

// Compares the device with a reference image of tests/data: every channel
// within 8, at most 0.5 % of the pixels differing. The rendering is written
// to the build folder to be looked at.
inline void CompareWithReference(HBITMAP bitmap, int w, int h, const std::string& name) {
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name + ".png";
  ASSERT_TRUE(dctest::WritePng(bitmap, out));
  const std::string ref = std::string(MV_TEST_DATA_DIR) + "/" + name + ".png";
  cairo_surface_t* expected = cairo_image_surface_create_from_png(ref.c_str());
  cairo_surface_t* actual = cairo_image_surface_create_from_png(out.c_str());
  if (cairo_surface_status(expected) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(expected);
    cairo_surface_destroy(actual);
    FAIL() << "no reference " << ref << "; the rendering is in " << out;
  }
  ASSERT_EQ(cairo_image_surface_get_width(expected), w);
  ASSERT_EQ(cairo_image_surface_get_height(expected), h);
  const unsigned char* e = cairo_image_surface_get_data(expected);
  const unsigned char* a = cairo_image_surface_get_data(actual);
  const int es = cairo_image_surface_get_stride(expected), as = cairo_image_surface_get_stride(actual);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[y * as + x * 4 + c]) - int(e[y * es + x * 4 + c])) > 8) {
          ++differing;
          break;
        }
  EXPECT_LE(differing, w * h / 200) << name << ": " << differing << " pixels differ; see " << out;
  cairo_surface_destroy(expected);
  cairo_surface_destroy(actual);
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
