// A shape's control handle dragged with the mouse in the running program:
// the control point and the geometry that reads it follow the pointer, the
// anchor catches up at the release, and one undo step puts it all back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "app/tests/x_display_input.h"
#include "model/document/mv_page.h"
#include "platform/user/headless.h"
#include "tools/testing/shared_samples.h"

namespace {

class ControlHandleWindow : public mv::apptest::ProgramWindow {
 protected:
  static constexpr COLORREF kFill = RGB(250, 220, 150);

  // A box whose top-right corner follows its one control point, as shapes
  // with a Controls section are made: the point starts at that corner.
  std::string WriteDrawing() {
    return SaveDrawing("control.mvd", [](CMVDocument& doc, CMVPage& page) {
      CMVShape& box = apptest::Box(doc, page, 600, 600, 1400, 1200, kFill);
      EXPECT_EQ(box.AddControlPointAt(nullptr, MVDPoint{1400, 1200}, -1), 0);
      // The rectangle's rows: the move to the first corner, then the sides.
      bool bound = false;
      for (int vertex = 0; vertex < 5 && !bound; ++vertex) {
        CMVProperty* x = box.GetCell(14, vertex, 0);
        CMVProperty* y = box.GetCell(15, vertex, 0);
        if (x == nullptr || y == nullptr) continue;
        const MVDPoint at = box.LocalToWorld(MVDPoint{x->GetDouble(), y->GetDouble()});
        if (std::abs(at.x - 1400) > 1e-6 || std::abs(at.y - 1200) > 1e-6) continue;
        bound = box.SetCellFormula(nullptr, x, 14, u"Controls.X1", true, false) &&
                box.SetCellFormula(nullptr, y, 15, u"Controls.Y1", true, false);
      }
      EXPECT_TRUE(bound) << "a vertex reads the control point";
    });
  }

  CMVPaint* TheBox() {
    const std::vector<CMVPaint*> members = m_doc->GetModel().GetPageAt(0)->GetMembers();
    return members.size() == 1 ? members[0] : nullptr;
  }
  static MVDPoint Anchor(CMVPaint& box) {
    const CMVControlPoint& row = *box.GetControlPointAt(0);
    return box.LocalToWorld(MVDPoint{row.xDyn.GetDouble(), row.yDyn.GetDouble()});
  }
  static MVDPoint Vertex(CMVPaint& box, int vertex) {
    return box.LocalToWorld(MVDPoint{box.GetCell(14, vertex, 0)->GetDouble(), box.GetCell(15, vertex, 0)->GetDouble()});
  }
  // The program on the drawing, in its maximised window: the box, or null.
  CMVPaint* StartOnTheBox() {
    StartProgram({WriteDrawing()});
    if (HasFatalFailure()) return nullptr;
    TakeDrawingWindow();
    return HasFatalFailure() ? nullptr : TheBox();
  }
  // The row of the geometry that reads the control point, or -1.
  static int BoundVertex(CMVPaint& box) {
    for (int vertex = 0; vertex < 5; ++vertex)
      if (box.GetCellFormulaText(*box.GetCell(14, vertex, 0)) == u"Controls.X1") return vertex;
    return -1;
  }
};

TEST_F(ControlHandleWindow, ADraggedControlHandleMovesItsPointGeometryAndAnchorInOneUndoStep) {
  CMVPaint* box = StartOnTheBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetControlPointCount(), 1);
  const int bound = BoundVertex(*box);
  ASSERT_GE(bound, 0) << "the vertex still reads the control point";
  MVDPoint start;
  ASSERT_TRUE(box->GetControlPointPosition(0, start));
  const double pixel = std::abs(m_view->GetTool().DeviceToDocX(1));

  // Select the box with a click inside it, then drag its handle.
  Click(ScreenAt(1000, 900));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  const POINT from = ScreenAt(start.x, start.y);
  const POINT to{from.x - 60, from.y + 40};
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  RunLoop();
  for (int step = 1; step <= 4; ++step) {
    mv::input::MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    RunLoop();
  }
  EXPECT_NEAR(Anchor(*box).x, start.x, 2 * pixel) << "while dragged the anchor stays";
  mv::input::Release();
  RunLoop();

  MVDPoint moved;
  ASSERT_TRUE(box->GetControlPointPosition(0, moved));
  EXPECT_NEAR(moved.x - start.x, -60 * pixel, 3 * pixel) << "the point follows the pointer";
  EXPECT_NEAR(std::abs(moved.y - start.y), 40 * pixel, 3 * pixel);
  EXPECT_NEAR(Vertex(*box, bound).x, moved.x, 1e-6) << "the geometry reads the point";
  EXPECT_NEAR(Vertex(*box, bound).y, moved.y, 1e-6);
  EXPECT_NEAR(Anchor(*box).x, moved.x, 1e-6) << "the anchor follows its point after the release";
  EXPECT_NEAR(Anchor(*box).y, moved.y, 1e-6);
  EXPECT_EQ(box->GetDragKind(), -1);

  Press({VK_CONTROL, 'Z'});
  MVDPoint back;
  ASSERT_TRUE(box->GetControlPointPosition(0, back));
  EXPECT_NEAR(back.x, start.x, 1e-6) << "one undo step";
  EXPECT_NEAR(back.y, start.y, 1e-6);
  EXPECT_NEAR(Vertex(*box, bound).x, start.x, 1e-6);
  EXPECT_NEAR(Anchor(*box).x, start.x, 1e-6);
}

// A message arrow of another program's sequence diagram carries its label
// on a control handle: the handle, pressed where it shows, is dragged.
TEST_F(ControlHandleWindow, AnImportedArrowsControlHandleIsDraggedWhereItShows) {
  const std::filesystem::path sample = mv::test::SharedSamples("vdx") / "seq_test.vdx";
  MV_REQUIRE_SAMPLE(sample);
  std::filesystem::copy_file(sample, m_dir / "seq_test.vdx");
  StartProgram({(m_dir / "seq_test.vdx").string()});
  if (HasFatalFailure()) return;
  TakeDrawingWindow();
  if (HasFatalFailure()) return;
  int tried = 0;
  for (CMVPaint* link : m_doc->GetModel().GetPageAt(0)->GetMembers()) {
    if (!link->IsOneDimensional() || link->GetControlPointCount() != 1) continue;
    SCOPED_TRACE(link->GetId());
    ++tried;
    MVDPoint start;
    ASSERT_TRUE(link->GetControlPointPosition(0, start));
    const double pixel = std::abs(m_view->GetTool().DeviceToDocX(1));
    Press({VK_ESCAPE});
    (void)m_view->DeselectAll();
    (void)m_view->AddEntry(link);
    RunLoop();
    const POINT from = ScreenAt(start.x, start.y);
    mv::input::MoveTo(from.x, from.y);
    RunLoop();
    EXPECT_EQ(m_view->m_hitCurrent.handle.flags, CMVPaint::kPartControl) << "the handle is under the pointer";
    Drag(from, POINT{from.x + 40, from.y});
    MVDPoint moved;
    ASSERT_TRUE(link->GetControlPointPosition(0, moved));
    EXPECT_NEAR(std::hypot(moved.x - start.x, moved.y - start.y), 40 * pixel, 4 * pixel) << "the handle follows";
    // Its anchor is the handle's own point, as the master has it.
    EXPECT_NEAR(Anchor(*link).x, moved.x, 1e-6) << "the anchor follows";
    EXPECT_NEAR(Anchor(*link).y, moved.y, 1e-6);
    Press({VK_CONTROL, 'Z'});
    MVDPoint back;
    ASSERT_TRUE(link->GetControlPointPosition(0, back));
    EXPECT_NEAR(back.x, start.x, 1e-6) << "one undo step";
    EXPECT_NEAR(back.y, start.y, 1e-6);
  }
  EXPECT_GT(tried, 0) << "arrows with a control handle";
}

// The same handle dragged on the X display with the display's own pointer
// events: the point and the corner that reads it move, and the window
// shows the box's new outline.
class ControlHandleOnDisplay : public mv::apptest::OnXDisplay<ControlHandleWindow> {
 protected:
  void Settle() {
    m_x.Settle([this] { RunLoop(); });
  }
};

TEST_F(ControlHandleOnDisplay, ADraggedControlHandleReshapesTheBoxOnTheScreen) {
  CMVPaint* box = StartOnTheBox();
  ASSERT_NE(box, nullptr);
  const int bound = BoundVertex(*box);
  ASSERT_GE(bound, 0);
  MVDPoint start;
  ASSERT_TRUE(box->GetControlPointPosition(0, start));
  const double pixel = std::abs(m_view->GetTool().DeviceToDocX(1));
  const POINT from = ScreenAt(start.x, start.y);
  // Beside the corner, outside the box: the corner dragged to the right
  // takes this place into the box.
  const POINT beside{from.x + 30, from.y + (ScreenAt(start.x, 900).y > from.y ? 6 : -6)};
  for (int round = 0; round < 40 && m_x.Screen()(from.x - 10, beside.y) != kFill; ++round) Settle();
  ASSERT_EQ(m_x.Screen()(from.x - 10, beside.y), kFill) << "the box shows";
  ASSERT_NE(m_x.Screen()(beside.x, beside.y), kFill);

  // A click inside selects the box and shows its handle; then the drag.
  const POINT inside = ScreenAt(1000, 900);
  m_x.MoveTo(inside);
  m_x.Button(true);
  m_x.Button(false);
  Settle();
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  m_x.MoveTo(from);
  Settle();
  m_x.Button(true);
  Settle();
  for (int step = 1; step <= 4; ++step) {
    m_x.MoveTo(POINT{from.x + 20 * step, from.y});
    Settle();
  }
  m_x.Button(false);
  Settle();

  MVDPoint moved;
  ASSERT_TRUE(box->GetControlPointPosition(0, moved));
  EXPECT_NEAR(moved.x - start.x, 80 * pixel, 3 * pixel) << "the point follows the pointer";
  EXPECT_NEAR(moved.y, start.y, 3 * pixel);
  EXPECT_NEAR(Vertex(*box, bound).x, moved.x, 1e-6) << "the corner reads the point";
  EXPECT_NEAR(Anchor(*box).x, moved.x, 1e-6) << "the anchor follows its point after the release";
  EXPECT_EQ(m_x.Screen()(beside.x, beside.y), kFill) << "the window shows the reshaped box";
}

}  // namespace
