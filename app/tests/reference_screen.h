// The headless screen against a reference picture of the test data, so
// that a change of layout or of the values shown is seen. With
// MV_WRITE_REFERENCE_IMAGES set in the environment the picture is written
// into the test data instead (after a deliberate change).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/user/headless.h"

namespace mv::apptest {

// The largest difference of a colour channel between two pictures; 256
// when their sizes differ.
inline int LargestChannelDifference(cairo_surface_t* a, cairo_surface_t* b) {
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

inline void ExpectScreenAsBefore(const std::string& name) {
  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    ASSERT_TRUE(mv::SaveScreenPng(reference).ok());
  }
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name;
  ASSERT_TRUE(mv::SaveScreenPng(out).ok());
  cairo_surface_t* shown = cairo_image_surface_create_from_png(out.c_str());
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
  if (cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS && cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    EXPECT_LE(LargestChannelDifference(shown, want), 2) << "compare " << out << " with " << reference;
  }
  cairo_surface_destroy(shown);
  cairo_surface_destroy(want);
}

}  // namespace mv::apptest
