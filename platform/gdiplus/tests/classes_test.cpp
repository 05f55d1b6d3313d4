// The object wrappers: ownership, sticky statuses, drawing through them.
#include "platform/gdiplus/gdiplus_classes.h"

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

TEST(Classes, LastStatusIsKeptUntilRead) {
  Pen pen(Color(255, 0, 0, 0), 2);
  EXPECT_EQ(pen.SetWidth(-1), InvalidParameter);
  EXPECT_EQ(pen.SetWidth(3), Ok);
  EXPECT_EQ(pen.GetLastStatus(), InvalidParameter) << "a later success does not clear it";
  EXPECT_EQ(pen.GetLastStatus(), Ok) << "reading clears it";
  FontFamily missing(u"No Such Face 12345");
  EXPECT_FALSE(missing.IsAvailable());
  EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
}

TEST(Classes, DrawThroughWrappers) {
  Bitmap bitmap(32, 32);
  {
    Graphics g(&bitmap);
    ASSERT_EQ(g.GetLastStatus(), Ok);
    g.Clear(Color(255, 255, 255));
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    GraphicsPath path;
    path.AddRectangle(RectF{4, 4, 8, 8});
    SolidBrush brush(Color(255, 0, 128, 0));
    EXPECT_EQ(g.FillPath(&brush, &path), Ok);
    const GraphicsState state = g.Save();
    g.TranslateTransform(16, 0);
    EXPECT_EQ(g.FillPath(&brush, &path), Ok);
    g.Restore(state);
    Region region(&path);
    EXPECT_FALSE(region.IsEmpty(&g));
    HRGN h = region.GetHRGN(&g);
    EXPECT_NE(h, nullptr);
    HDC dc = g.GetHDC();
    ASSERT_NE(dc, nullptr);
    g.ReleaseHDC(dc);
    EXPECT_EQ(g.GetLastStatus(), Ok);
    (void)h;  // freed with the region handle calls of the device-context layer
  }
  Color c;
  ASSERT_EQ(bitmap.GetPixel(6, 6, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0xFF008000u);
  ASSERT_EQ(bitmap.GetPixel(22, 6, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0xFF008000u);
  ASSERT_EQ(bitmap.GetPixel(14, 6, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(99, 0, &c), InvalidParameter);
  EXPECT_EQ(bitmap.GetLastStatus(), InvalidParameter);
}

}  // namespace
