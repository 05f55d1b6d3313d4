// Drags and live edits repaint only the changed areas, over the buffered
// page, at a drawing level that adapts to how long a repaint takes.
#include <gtest/gtest.h>

#include "model/geometry/mv_shape.h"
#include "platform/gdi/gdi.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

class IncrementalRepaint : public ViewFixture {};

TEST_F(IncrementalRepaint, MovedShapeIsRepaintedInsideThePendingAreaOnly) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& moved = Box(200, 200, 600, 500, RGB(230, 40, 40));
  (void)Box(1200, 1600, 1800, 2200, RGB(30, 170, 60));
  m_view->RedrawAll();
  const std::vector<std::uint8_t> sceneBefore = SceneSnapshot();
  const std::vector<std::uint8_t> windowBefore = WindowSnapshot();

  CMavelView::SetDragDrawingLevel(3);  // changed shapes drawn in full
  moved.InvalidateArea(m_view->GetTool());
  moved.MoveBy(MVDPoint{400, 400}, nullptr);
  moved.InvalidateArea(m_view->GetTool());
  RECT pending = m_view->GetTool().GetInvalidDeviceBounds();
  m_view->RepaintChanged({&moved});

  const ViewBuffer& composition = m_view->CompositionBuffer();
  const POINT now = Device({900, 800});
  EXPECT_EQ(composition.Pixel(now.x, now.y), RGB(230, 40, 40)) << "drawn at its new place";
  const POINT old = Device({300, 300});
  EXPECT_NE(composition.Pixel(old.x, old.y), RGB(230, 40, 40)) << "gone from the old one";
  HDC window = ::GetDC(m_view->GetSafeHwnd());
  EXPECT_EQ(::GetPixel(window, now.x, now.y), RGB(230, 40, 40)) << "the window shows the composition";
  ::ReleaseDC(m_view->GetSafeHwnd(), window);

  // Outside the pending area neither the window nor the scene changed.
  ::InflateRect(&pending, 1, 1);
  EXPECT_EQ(CountDifferingOutside(windowBefore, WindowSnapshot(), kClientWidth, pending), 0);
  EXPECT_EQ(CountDifferingOutside(sceneBefore, SceneSnapshot(), kClientWidth, pending), 0);
  EXPECT_GT(CountDifferingOutside(windowBefore, WindowSnapshot(), kClientWidth, RECT{0, 0, 0, 0}), 0);
  EXPECT_TRUE(m_view->GetTool().m_invalid.IsEmpty());
  EXPECT_FALSE(m_view->GetTool().m_previousInvalid.IsEmpty()) << "the last-flushed region holds what was repainted";
}

TEST_F(IncrementalRepaint, EmptyPendingRegionDrawsNothing) {
  m_view->RedrawAll();
  const ViewBuffer& composition = m_view->CompositionBuffer();
  const RECT all{0, 0, composition.size.cx, composition.size.cy};
  ::FillSolidRect(composition.dc, &all, RGB(255, 0, 255));
  m_view->RepaintChanged({});
  EXPECT_EQ(composition.Pixel(5, 5), RGB(255, 0, 255));
}

TEST_F(IncrementalRepaint, DrawingLevelAdaptsToRepaintTimes) {
  struct Step {
    const char* name;
    std::uint64_t elapsed;
    int level;
  };
  // Reset: dotted frames; fast repaints raise to outlines, then live
  // drawing; a slow one lowers a level and, after an upgrade, stops
  // further upgrades for the gesture.
  const Step steps[] = {
      {"fast: outlines", 5, 4},
      {"exactly 19 ms is fast: live", 19, 3},
      {"20 ms is slow: outlines", 20, 4},
      {"no upgrade after a slow repaint that followed upgrades", 1, 4},
      {"slow again: frames", 30, 5},
  };
  m_view->ResetDragDrawingLevel();
  EXPECT_EQ(CMavelView::GetDragDrawingLevel(), 5);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    m_view->StepDragDrawingLevel(s.elapsed);
    EXPECT_EQ(CMavelView::GetDragDrawingLevel(), s.level);
  }
  m_view->ResetDragDrawingLevel();
  m_view->StepDragDrawingLevel(0);
  EXPECT_EQ(CMavelView::GetDragDrawingLevel(), 4) << "a reset allows upgrades again";
  EXPECT_TRUE(m_view->IsSceneRenderPending()) << "a level change renders the scene again";
}

}  // namespace
}  // namespace viewtests
