// The drawing view finds the shapes a repaint needs through an index of
// where they paint. Whatever the document changes and tells its views of,
// a repaint through the index shows what a view that measured every shape
// afresh shows; and a look-up never leaves out a shape that reaches the
// area pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/gdi/gdi.h"
#include "view/core/page_shape_index.h"
#include "view/core/paint_culling.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

class ShapeIndexPaint : public ViewFixture {
 protected:
  // A repaint after the change, made the way the program makes changes:
  // in a bracket that tells the views and ends with their refresh.
  void Change(const std::function<void(CMVUndoManager*)>& change) {
    Model().BeginChange(true);
    change(Model().GetRecordingUndo());
    (void)Model().EndChange(true);
  }
  COLORREF SceneAt(MVDPoint p) {
    const POINT d = Device(p);
    return m_view->SceneBuffer().Pixel(d.x, d.y);
  }
  // The pixel at `p` after a repaint of only a few pixels around it, over
  // a scene wiped to magenta: what the index finds there, nothing else.
  COLORREF RepaintedAround(MVDPoint p) {
    const ViewBuffer& scene = m_view->SceneBuffer();
    const RECT all{0, 0, scene.size.cx, scene.size.cy};
    ::FillSolidRect(scene.dc, &all, RGB(255, 0, 255));
    const POINT d = Device(p);
    m_view->GetTool().InvalidateDeviceRect(RECT{d.x - 3, d.y - 3, d.x + 3, d.y + 3}, true);
    m_view->FlushInvalidRegions();
    return scene.Pixel(d.x, d.y);
  }
  // A whole repaint through the index against one that measures every
  // shape again.
  int DifferencesFromFreshRepaint() {
    m_view->RedrawAll();
    const std::vector<std::uint8_t> painted = SceneSnapshot();
    m_view->RedrawWhole();
    return CountDifferingOutside(painted, SceneSnapshot(), m_view->SceneBuffer().size.cx, RECT{0, 0, 0, 0});
  }
};

TEST_F(ShapeIndexPaint, RepaintsFollowEveryKindOfChange) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& red = Box(200, 200, 600, 600, RGB(230, 40, 40), u"red");
  CMVShape& green = Box(400, 400, 800, 800, RGB(40, 230, 40));
  // Enough shapes around them that the index is a grid of many cells.
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) Box(1000 + i * 60, 1000 + j * 80, 1040 + i * 60, 1050 + j * 80, RGB(200, 200, 250));
  m_view->RedrawAll();
  ASSERT_EQ(SceneAt({500, 500}), RGB(40, 230, 40)) << "green lies over red";

  struct Step {
    const char* name;
    std::function<void()> change;
    MVDPoint probe;
    COLORREF want;
  };
  const Step steps[] = {
      {"moved far along the page",
       [&] { Change([&](CMVUndoManager* undo) { red.MoveBy(MVDPoint{1500, 0}, undo); }); }, {1900, 300},
       RGB(230, 40, 40)},
      {"the move undone", [&] {
         ASSERT_TRUE(Model().Undo());
         (void)Model().RefreshViews();
       },
       {300, 300}, RGB(230, 40, 40)},
      {"brought to the front", [&] {
         Change([&](CMVUndoManager* undo) {
           std::vector<CMVPaint*> objects{&red};
           Page().BringToFront(undo, objects);
         });
       },
       {500, 500}, RGB(230, 40, 40)},
      {"added", [&] { Change([&](CMVUndoManager*) { Box(1700, 300, 1900, 500, RGB(240, 200, 20)); }); }, {1800, 400},
       RGB(240, 200, 20)},
      {"removed", [&] { Change([&](CMVUndoManager* undo) { ASSERT_TRUE(Model().RemoveObjectFrom(red, Page(), undo)); }); },
       {300, 300}, mv::ViewColors{}.pageFore},
      {"moved among the small boxes",
       [&] { Change([&](CMVUndoManager* undo) { green.MoveBy(MVDPoint{700, 700}, undo); }); }, {1230, 1225},
       RGB(40, 230, 40)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(RepaintedAround(step.probe), step.want);
    EXPECT_EQ(DifferencesFromFreshRepaint(), 0);
  }
}

// A repaint of only the new place of a moved shape: it shows there, though
// the index last measured it at the old.
TEST_F(ShapeIndexPaint, SmallRepaintsSeeAShapeThatMovedIntoThem) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& box = Box(200, 200, 400, 400, RGB(230, 40, 40));
  Box(1200, 1200, 1400, 1400, RGB(40, 40, 230));
  m_view->RedrawAll();
  // The view hears of the shape before and after the move, as the arrow
  // keys tell it, and repaints its old place, then its new one.
  m_view->RefreshObject(&box);
  m_view->FlushInvalidRegions();
  box.MoveBy(MVDPoint{600, 0}, nullptr);
  m_view->RefreshObject(&box);
  m_view->FlushInvalidRegions();
  EXPECT_EQ(SceneAt({900, 300}), RGB(230, 40, 40));
  EXPECT_EQ(SceneAt({1300, 1300}), RGB(40, 40, 230));
}

// Every member the exact test accepts is among those the index finds, in
// stacking order, and the index finds far fewer than all.
TEST_F(ShapeIndexPaint, LookUpsHoldEveryShapeThatReachesTheAreaInStackingOrder) {
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) Box(100 + i * 65, 100 + j * 95, 150 + i * 65, 170 + j * 95, RGB(200, 220, 250));
  // A wide shape over them all and one far off the page.
  Box(50, 1400, 2050, 1450, RGB(40, 40, 40));
  Box(-5000, -5000, -4900, -4900, RGB(40, 40, 40));
  m_view->RedrawAll();
  CMVTool& tool = m_view->GetTool();
  mv::PageShapeIndex index;
  const RECT areas[] = {{100, 100, 104, 104}, {200, 150, 260, 300}, {0, 0, 5, kClientHeight}, {0, 0, kClientWidth, kClientHeight}};
  for (const RECT& area : areas) {
    SCOPED_TRACE(area.left * 10000 + area.top);
    tool.m_invalid.RemoveAll();
    tool.InvalidateDeviceRect(area, true);
    const auto& found = index.FindPending(Page(), tool);
    int last = -1, accepted = 0;
    for (const auto* entry : found) {
      const int at = Page().IndexOf(entry->paint);
      EXPECT_GT(at, last) << "bottom to top";
      last = at;
    }
    for (CMVPaint* member : Page().GetMembers()) {
      if (!mv::MayPaintIntoPending(*member, tool)) continue;
      ++accepted;
      EXPECT_NE(std::find_if(found.begin(), found.end(), [&](const auto* e) { return e->paint == member; }), found.end());
    }
    EXPECT_GE(static_cast<int>(found.size()), accepted);
    if (area.right - area.left < 100) {
      EXPECT_LT(found.size(), Page().GetMembers().size() / 4);
    }
  }
  tool.m_invalid.RemoveAll();
}

}  // namespace
}  // namespace viewtests
