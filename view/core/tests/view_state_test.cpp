// The view's pointer tracking, geometry helpers and window state.
#include <gtest/gtest.h>

#include <cmath>

#include "view_fixture.h"

namespace viewtests {
namespace {

class ViewState : public ViewFixture {};

// Moves every point onto the nearest multiple of 100.
class HundredSnapper : public IViewSnapper {
 public:
  int SnapPoint(CMavelView&, MVDPoint& point) override {
    point = MVDPoint{std::round(point.x / 100) * 100, std::round(point.y / 100) * 100};
    return 1;
  }
};

TEST_F(ViewState, PointerTrackSnapsOnlyWhileSnappingIsOn) {
  HundredSnapper snapper;
  m_view->SetSnapper(&snapper);
  Model().SetSnapFlags(0);
  m_view->BeginPointerTrack(10, 20, 130, 240);
  EXPECT_EQ(m_view->m_pressPoint[1].x, 130);
  EXPECT_EQ(m_view->m_hitStart.point.y, 240);
  m_view->MovePointerTrack(170, 260);
  EXPECT_EQ(m_view->m_currentPoint[1].x, 170) << "snapping is off";
  EXPECT_EQ(m_view->m_hitPrevious.point.x, 130);
  Model().SetSnapFlags(CMVDocument::kSnapOn);
  m_view->MovePointerTrack(170, 260);
  EXPECT_EQ(m_view->m_currentPoint[1].x, 200);
  EXPECT_EQ(m_view->m_currentPoint[1].y, 300);
  EXPECT_EQ(m_view->m_currentPoint[0].x, 170) << "the first point stays where the pointer is";
  m_view->SetSnapper(nullptr);
}

TEST_F(ViewState, MinimumExtentKeepsOneScaleUnitOnTheSideOfThePoint) {
  struct Case {
    const char* name;
    MVDPoint point;
    MVDPoint want;
  };
  const Case cases[] = {
      {"far enough", {150, 50}, {150, 50}},
      {"too close right and below", {100.5, 100.2}, {101, 101}},
      {"too close left and above", {99.5, 99.9}, {99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MVDPoint p = c.point;
    m_view->EnsureMinimumExtent(MVDPoint{100, 100}, p);
    EXPECT_DOUBLE_EQ(p.x, c.want.x);
    EXPECT_DOUBLE_EQ(p.y, c.want.y);
  }
  EXPECT_NEAR(m_view->GetLineWidthSpinStep(), 30.0, 1e-9) << "millimetres: 10 x 3";
}

TEST_F(ViewState, WindowStateRestoresZoomScrollAndToolWithoutSideEffects) {
  ViewWindowState state;
  ASSERT_TRUE(m_view->SetZoom(0.5));
  m_view->SetPageDeviceOrigin(33, 44);
  m_view->SetToolMode(kToolEllipse);
  m_view->CaptureWindowState(state);
  ASSERT_TRUE(m_view->SetZoom(2.0));
  m_view->SetToolMode(kToolSelect);
  static int topics = 0;
  topics = 0;
  CMavelView::SetHelpTopicSink([](int) { ++topics; });
  m_view->ApplyWindowState(state);
  CMavelView::SetHelpTopicSink(nullptr);
  EXPECT_EQ(m_view->GetZoom(), 0.5);
  EXPECT_EQ(m_view->GetTool().m_deviceOrigin.x, 33);
  EXPECT_EQ(m_view->GetToolMode(), kToolEllipse);
  EXPECT_EQ(topics, 0) << "no help topic for a restored tool";
  EXPECT_FALSE(m_view->SetZoom(30.0)) << "beyond 2500 %";
  EXPECT_EQ(m_view->GetViewZoom(), 0.5);
}

TEST_F(ViewState, ContentsBoundsNeedShapes) {
  RECT bounds{1, 2, 3, 4};
  EXPECT_FALSE(m_view->GetContentsDeviceBounds(bounds));
  EXPECT_EQ(bounds.left, 1) << "left untouched";
  (void)Box(200, 300, 600, 700, RGB(10, 10, 10));
  ASSERT_TRUE(m_view->GetContentsDeviceBounds(bounds));
  const POINT tl = Device({200, 300});
  const POINT br = Device({600, 700});
  // The shape's extent: its frame and what it draws beyond it.
  EXPECT_LE(bounds.left, tl.x);
  EXPECT_LE(bounds.top, tl.y);
  EXPECT_GE(bounds.right, br.x);
  EXPECT_GE(bounds.bottom, br.y);
  EXPECT_LT(bounds.right - bounds.left, br.x - tl.x + 20);
}

}  // namespace
}  // namespace viewtests
