#include "panels/tests/form_picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/user/headless.h"

namespace mv::paneltests {
namespace {

// The largest difference of one colour channel; 256 for other sizes.
int MaxChannelDifference(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    const unsigned char* p = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    const unsigned char* q = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int x = 0; x < 4 * w; ++x)
      if (x % 4 != 3) worst = std::max(worst, std::abs(int(p[x]) - int(q[x])));
  }
  return worst;
}

}  // namespace

void ExpectWindowLooksAsBefore(HWND window, const std::string& name) {
  mv::PumpMessages();
  ::UpdateWindow(window);
  RECT r{};
  ::GetWindowRect(window, &r);
  cairo_surface_t* screen = mv::ComposeScreen();
  cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.right - r.left, r.bottom - r.top);
  cairo_t* cr = cairo_create(shown);
  cairo_set_source_surface(cr, screen, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(screen);

  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    EXPECT_EQ(cairo_surface_write_to_png(shown, reference.c_str()), CAIRO_STATUS_SUCCESS);
  }
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name;
  EXPECT_EQ(cairo_surface_write_to_png(shown, out.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
  if (cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    EXPECT_LE(MaxChannelDifference(shown, want), 2) << "compare " << out << " with " << reference;
  }
  cairo_surface_destroy(want);
  cairo_surface_destroy(shown);
}

}  // namespace mv::paneltests
