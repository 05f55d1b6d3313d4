// Helpers for tests: a 32-bit DIB-section canvas, PNG output through Cairo
// and image comparison against the reference images in tests/data.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace mv::gdi_test {

// A memory context with a top-down 32-bit section, filled white.
class Canvas {
 public:
  Canvas(int w, int h) : m_w(w), m_h(h) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bmp = mv::CreateTopDownDib32(w, h, &m_bits);
    m_old = SelectObject(m_dc, m_bmp);
    PatBlt(m_dc, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return m_dc; }
  HBITMAP bitmap() const { return m_bmp; }
  int width() const { return m_w; }
  int height() const { return m_h; }
  std::uint32_t* Row(int y) const { return static_cast<std::uint32_t*>(m_bits) + std::ptrdiff_t(y) * m_w; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  std::string Pixels() const {
    std::string s(static_cast<const char*>(m_bits), size_t(m_w) * size_t(m_h) * 4);
    // The unused byte is not part of the picture.
    for (size_t i = 3; i < s.size(); i += 4) s[i] = 0;
    return s;
  }

  // zoom > 1 writes an enlarged copy for looking at single pixels.
  void WritePng(const std::string& path, int zoom = 1) const {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_w * zoom, m_h * zoom);
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < m_h * zoom; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(d + y * stride);
      for (int x = 0; x < m_w * zoom; ++x) row[x] = Row(y / zoom)[x / zoom] | 0xFF000000u;
    }
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
  }

 private:
  int m_w, m_h;
  HDC m_dc = nullptr;
  HBITMAP m_bmp = nullptr;
  HGDIOBJ m_old = nullptr;
  void* m_bits = nullptr;
};

// Number of pixels whose largest channel difference exceeds `tolerance`;
// -1 when the reference cannot be read or differs in size.
inline long CountDifferent(const Canvas& c, const std::string& pngPath, int tolerance) {
  cairo_surface_t* ref = cairo_image_surface_create_from_png(pngPath.c_str());
  if (cairo_surface_status(ref) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(ref) != c.width() ||
      cairo_image_surface_get_height(ref) != c.height()) {
    cairo_surface_destroy(ref);
    return -1;
  }
  cairo_surface_flush(ref);
  const unsigned char* d = cairo_image_surface_get_data(ref);
  const int stride = cairo_image_surface_get_stride(ref);
  long bad = 0;
  for (int y = 0; y < c.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(d + y * stride);
    for (int x = 0; x < c.width(); ++x) {
      const std::uint32_t a = row[x], b = c.Row(y)[x];
      int worst = 0;
      for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
      if (worst > tolerance) ++bad;
    }
  }
  cairo_surface_destroy(ref);
  return bad;
}

// Compares with tests/data/<name>.png; with MV_UPDATE_REFERENCES=1 in the
// environment the reference is written instead. The rendering is always
// saved beside the test binary for inspection.
inline void ExpectMatchesReference(const Canvas& c, const std::string& name, int tolerance, double maxBadFraction) {
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name + ".png";
  c.WritePng(out);
  if (const char* z = std::getenv("MV_SCENE_ZOOM"); z && std::atoi(z) > 1) {
    c.WritePng(std::string(MV_TEST_BINARY_DIR) + "/" + name + "_zoom.png", std::atoi(z));
  }
  const std::string ref = std::string(MV_TEST_DATA_DIR) + "/" + name + ".png";
  if (const char* u = std::getenv("MV_UPDATE_REFERENCES"); u && std::string(u) == "1") {
    c.WritePng(ref);
    return;
  }
  const long bad = CountDifferent(c, ref, tolerance);
  ASSERT_GE(bad, 0) << "reference " << ref << " missing or of another size";
  EXPECT_LE(double(bad), maxBadFraction * c.width() * c.height()) << name << ": " << bad << " pixels differ; see " << out;
}

}  // namespace mv::gdi_test
