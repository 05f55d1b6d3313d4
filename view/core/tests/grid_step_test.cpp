// The grid step rule and snapping to grid lines.
#include <gtest/gtest.h>

#include "view/core/grid_step.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

TEST(GridStep, AdaptsToZoomAndUnit) {
  struct Case {
    const char* name;
    double zoom;
    int unit;
    double want;
  };
  const Case cases[] = {
      {"millimetres at 100 %: 1 mm", 1.0, 8, 10},
      {"millimetres at 200 %: 0.5 mm", 2.0, 8, 10},
      {"millimetres at 400 %: 0.2 mm", 4.0, 8, 8},
      {"millimetres at 800 %: 0.1 mm", 8.0, 8, 8},
      {"millimetres between 0.76 and 1.53", 1.2, 8, 12},
      {"inches at 100 %", 1.0, 4, 12.7},
      {"inches at 50 %", 0.5, 4, 12.7},
      {"inches at 200 %", 2.0, 4, 12.7},
      {"inches at 10 %", 0.1, 4, 12.7},
      {"centimetres otherwise ten", 1.0, 7, 10},
      {"miles use 37.04", 1.0, 10, 37.04},
      {"pixels at 96 dpi", 1.0, 11, 254.0 / 96 * 10 * 0.5},
      {"unknown unit", 1.0, 42, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(mv::ComputeGridStep(c.zoom, c.unit, 96), c.want, 1e-9);
  }
}

TEST(GridStep, SnapsToTheNearestLineWithinTolerance) {
  struct Case {
    const char* name;
    double value;
    bool snaps;
    double want;
  };
  const Case cases[] = {
      {"line above", 128, true, 130},
      {"line below", 133, true, 130},
      {"between lines", 150, false, 0},
      {"below the lower bound", 20, false, 0},
      {"above the upper bound", 1200, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double out = -1;
    EXPECT_EQ(mv::SnapToGridLine(30, 100, c.value, 5, out, 1000), c.snaps);
    EXPECT_EQ(out, c.snaps ? c.want : -1) << "written only on success";
  }
  double out = -1;
  EXPECT_FALSE(mv::SnapToGridLine(30, 100, 130, 0, out, 1000)) << "no tolerance, no snap";
  double x = 128, y = 150;
  bool sx = false, sy = false;
  EXPECT_TRUE(mv::SnapToGridLines({30, 100, 5, 1000}, {30, 100, 5, 1000}, x, y, sx, sy));
  EXPECT_TRUE(sx);
  EXPECT_FALSE(sy);
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 150);
}

class ViewGridStep : public ViewFixture {};

TEST_F(ViewGridStep, FollowsTheGridModes) {
  ASSERT_TRUE(m_view->SetZoom(1.0));
  struct Case {
    const char* name;
    int mode;
    double want;
  };
  const Case cases[] = {
      {"minor every two steps", 0, 20},
      {"minor every step", 1, 10},
      {"major only", 2, 100},
      {"fixed spacing", 3, 50},
  };
  m_view->DisplayOptions().gridSpacing = MVDPoint{50, 70};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->DisplayOptions().gridModeX = c.mode;
    EXPECT_NEAR(m_view->GetGridStepX(), c.want, 1e-9);
  }
  m_view->DisplayOptions().gridModeY = 3;
  ASSERT_TRUE(m_view->SetZoom(4.0));
  EXPECT_EQ(m_view->GetGridStepY(), 70) << "a fixed spacing ignores the zoom";
}

}  // namespace
}  // namespace viewtests
