#include "core/util/screen_metrics.h"

#include <gtest/gtest.h>

#include "platform/user/headless.h"

namespace {

// The headless screen's size, put back after each test.
class ScreenMetrics : public testing::Test {
 protected:
  void SetUp() override { m_saved = mv::GetScreenSize(); }
  void TearDown() override { mv::SetScreenSize(m_saved.cx, m_saved.cy); }

 private:
  SIZE m_saved{};
};

TEST_F(ScreenMetrics, PreviewSizeHasAFloor) {
  struct Case {
    int width, height, wantWidth, wantHeight;
  };
  const Case kCases[] = {
      {800, 400, 800, 480},
      {600, 700, 640, 700},
      {1920, 1080, 1920, 1080},
      {320, 200, 640, 480},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    mv::SetScreenSize(c.width, c.height);
    MVScreenSize();
    EXPECT_EQ(mv::GetPreviewScreenSize().width, c.wantWidth);
    EXPECT_EQ(mv::GetPreviewScreenSize().height, c.wantHeight);
  }
}

TEST_F(ScreenMetrics, ScaleBetweenResolutions) {
  // 96 dpi logical; a screen that measures 100 px over 25 mm physically.
  const mv::ScreenResolution r{96 / 254.0, 96 / 254.0, 100 * 0.1 / 25, 100 * 0.1 / 25};
  int x = 1000, y = -1000;
  mv::ScaleForResolution(x, y, r, true);
  EXPECT_EQ(x, 1058);  // 1000 * 0.4 / 0.377953 = 1058.33
  EXPECT_EQ(y, -1058) << "negative sizes round away from zero";
  mv::ScaleForResolution(x, y, r, false);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, -1000);

  const mv::ScreenResolution unknown{};
  x = 7;
  y = 9;
  mv::ScaleForResolution(x, y, unknown, true);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
}

TEST_F(ScreenMetrics, ScaleForPhysicalDpiNeedsItsFlag) {
  // 100 x 100 pixels at 96 dpi are 26 mm wide once rounded: physical
  // pixels come out larger than logical ones.
  mv::SetScreenSize(100, 100);
  const mv::ScreenResolution r = mv::GetScreenResolution();
  EXPECT_NEAR(r.logicalX, 96 / 254.0, 1e-12);
  EXPECT_NEAR(r.physicalX, 100 * 0.1 / 26, 1e-12);

  int x = 500, y = 300;
  ScaleForPhysicalDpi(x, y, 0x7FF, true);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 300);
  ScaleForPhysicalDpi(x, y, kScalePhysicalDpiFlag, true);
  EXPECT_EQ(x, 509);  // 500 * 0.384615 / 0.377953 = 508.8
  EXPECT_EQ(y, 305);
}

}  // namespace
