// Drawing with the tools through the view's window messages: each stroke
// makes its object with the dragged geometry, a click makes nothing, and
// one undo takes the stroke back.
#include <gtest/gtest.h>

#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "view/input/hit_test_cursor.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/mouse_operation.h"

namespace mv::mousetests {
namespace {

using DrawingTools = MouseFixture;

constexpr MVDPoint kFrom{600, 700};
constexpr MVDPoint kTo{1400, 1300};

// What a stroke from kFrom to kTo must have made.
enum class Expect {
  kFrame,     // a 2-D frame spanning the two points
  kSpan,      // an object whose bounds hold both points (arcs and curves bulge)
  kEnds,      // a line object from the first point to the second
};

TEST_F(DrawingTools, EachStrokeMakesItsObjectAndOneUndoRemovesIt) {
  struct Case {
    const char* name;
    int tool;
    Expect expect;
  };
  const Case cases[] = {
      {"rectangle", kToolRectangle, Expect::kFrame},
      {"ellipse", kToolEllipse, Expect::kFrame},
      {"text block", kToolText, Expect::kFrame},
      {"line", kToolLine, Expect::kSpan},
      {"circular arc", kToolCircularArc, Expect::kSpan},
      {"elliptic arc", kToolEllipticArc, Expect::kSpan},
      {"curve", kToolCurve, Expect::kSpan},
      {"direct connector", kToolDirectConnector, Expect::kEnds},
      {"smart connector", kToolSmartConnector, Expect::kEnds},
  };
  const double slack = PixelSlack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->SetToolMode(c.tool);
    Drag(kFrom, kTo, 6);
    ASSERT_EQ(ShapeCount(), 1);
    CMVPaint* made = TopShape();
    EXPECT_EQ(m_view->GetMouseOperation(), mv::mouse_op::kIdle);
    ASSERT_EQ(m_view->GetSelection().size(), 1u) << "the new object is the selection";
    EXPECT_EQ(m_view->GetSelection().front().shape, made);
    EXPECT_EQ(made->GetDragKind(), -1) << "the drag ended at the release";
    const MVDRect frame = Frame(*made);
    switch (c.expect) {
      case Expect::kFrame:
        EXPECT_NEAR(frame.left, kFrom.x, slack);
        EXPECT_NEAR(frame.top, kFrom.y, slack);
        EXPECT_NEAR(frame.right, kTo.x, slack);
        EXPECT_NEAR(frame.bottom, kTo.y, slack);
        break;
      case Expect::kSpan:
        EXPECT_LE(frame.left, kFrom.x + slack);
        EXPECT_LE(frame.top, kFrom.y + slack);
        EXPECT_GE(frame.right, kTo.x - slack);
        EXPECT_GE(frame.bottom, kTo.y - slack);
        EXPECT_LT(frame.right - frame.left, 4 * (kTo.x - kFrom.x)) << "no runaway geometry";
        break;
      case Expect::kEnds:
        ASSERT_TRUE(made->IsOneDimensional());
        EXPECT_NEAR(made->GetBeginPoint().x, kFrom.x, slack);
        EXPECT_NEAR(made->GetBeginPoint().y, kFrom.y, slack);
        EXPECT_NEAR(made->GetEndPoint().x, kTo.x, slack);
        EXPECT_NEAR(made->GetEndPoint().y, kTo.y, slack);
        break;
    }
    if (c.tool == kToolText) {
      EXPECT_EQ(made->GetLinePattern(), 0);
      EXPECT_EQ(made->GetFillPattern(), 0);
    }
    if (c.tool == kToolSmartConnector) {
      EXPECT_TRUE(made->IsKindOf(CMVSmartConnector::kTypeCode));
    }
    if (c.tool == kToolDirectConnector) {
      EXPECT_TRUE(made->IsKindOf(CMVConnector::kTypeCode));
    }
    (void)m_view->DeselectAll();
    ASSERT_TRUE(Model().Undo());
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one gesture, one undo step";
  }
}

TEST_F(DrawingTools, AClickMakesNothingAndAShortFirstMoveKeepsTheMinimumExtent) {
  m_view->SetToolMode(kToolRectangle);
  Click(kFrom);
  EXPECT_EQ(ShapeCount(), 0);
  EXPECT_EQ(m_view->GetMouseOperation(), mv::mouse_op::kIdle);

  // Up and to the left of the press: the frame lies on that side.
  Drag(kFrom, MVDPoint{kFrom.x - 300, kFrom.y - 200}, 2);
  ASSERT_EQ(ShapeCount(), 1);
  const MVDRect frame = Frame(*TopShape());
  EXPECT_NEAR(frame.right, kFrom.x, PixelSlack());
  EXPECT_NEAR(frame.left, kFrom.x - 300, PixelSlack());
  EXPECT_NEAR(frame.bottom, kFrom.y, PixelSlack());
}

TEST_F(DrawingTools, ShiftMakesTheFrameSquareAndTheLineHorizontal) {
  KeyDown(VK_SHIFT);
  m_view->SetToolMode(kToolEllipse);
  Drag(kFrom, MVDPoint{kFrom.x + 800, kFrom.y + 300}, 3);
  ASSERT_EQ(ShapeCount(), 1);
  const MVDRect circle = Frame(*TopShape());
  EXPECT_NEAR(circle.right - circle.left, 800, PixelSlack());
  EXPECT_NEAR(circle.bottom - circle.top, 800, PixelSlack()) << "a circle of the larger component";

  m_view->SetToolMode(kToolLine);
  // 20 degrees from the anchor: horizontal.
  Drag(MVDPoint{600, 2000}, MVDPoint{600 + 900, 2000 + 900 * 0.364}, 3);
  ASSERT_EQ(ShapeCount(), 2);
  const MVDRect line = Frame(*TopShape());
  EXPECT_NEAR(line.bottom - line.top, 0, 1.0);
  EXPECT_NEAR(line.right - line.left, 900, PixelSlack());
}

TEST_F(DrawingTools, ANewShapeIsConnectedToTheSelectedOneInConnectionMode) {
  CMVShape& first = Box(200, 200, 500, 500);
  m_view->m_connectionMode = 1;
  (void)m_view->SelectObject(&first);
  m_view->SetToolMode(kToolRectangle);
  Drag(kFrom, kTo, 3);
  ASSERT_EQ(ShapeCount(), 3) << "the box, a connector and the new rectangle";
  int connectors = 0;
  for (CMVPaint* paint : Page().GetMembers()) connectors += paint->IsKindOf(CMVConnector::kTypeCode) ? 1 : 0;
  EXPECT_EQ(connectors, 1);
  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "the connector goes with the stroke";
}

// A connector pressed on a connection point starts there with its begin
// glued to it, and its end glues where it is released: drawn with the
// connector tools, or stamped from a selected line-like shape.
TEST_F(DrawingTools, AConnectorFromAConnectionPointDrawsAndGluesBothEnds) {
  struct Case {
    const char* name;
    int tool;
    int sourceTool;  // the tool that first draws the stamp's source, else 0
  };
  const Case cases[] = {
      {"direct connector", kToolDirectConnector, 0},
      {"smart connector", kToolSmartConnector, 0},
      {"stamp of a selected connector", kToolStamp, kToolDirectConnector},
      {"stamp of a selected line", kToolStamp, kToolLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CMVPaint* paint : Page().GetMembers()) ASSERT_TRUE(Model().RemoveObjectFrom(*paint, Page(), nullptr));
    (void)m_view->DeselectAll();
    CMVShape& source = Box(400, 600, 800, 1000);
    CMVShape& target = Box(1600, 600, 2000, 1000);
    const MVDPoint from{800, 800};
    const MVDPoint to{1600, 800};
    ASSERT_GE(source.AddConnectionPointAt(nullptr, from, -1), 0);
    ASSERT_GE(target.AddConnectionPointAt(nullptr, to, -1), 0);
    int before = ShapeCount();
    if (c.sourceTool != 0) {
      m_view->SetToolMode(c.sourceTool);
      Drag(MVDPoint{400, 2000}, MVDPoint{900, 2300}, 3);
      ASSERT_EQ(ShapeCount(), ++before);
      ASSERT_EQ(m_view->GetSelection().size(), 1u) << "the drawn source is selected";
    }
    m_view->SetToolMode(c.tool);
    Hover(from);
    Drag(from, MVDPoint{to.x + 5, to.y + 5}, 6);
    ASSERT_EQ(ShapeCount(), before + 1) << "the gesture made one object";
    CMVPaint* made = TopShape();
    ASSERT_TRUE(made->IsOneDimensional());
    EXPECT_NEAR(made->GetBeginPoint().x, from.x, 1e-6) << "begins on the connection point";
    EXPECT_NEAR(made->GetBeginPoint().y, from.y, 1e-6);
    EXPECT_NEAR(made->GetEndPoint().x, to.x, 1e-6) << "ends on the other connection point";
    EXPECT_NEAR(made->GetEndPoint().y, to.y, 1e-6);
    const CMVConnectCells* cells = made->GetConnectCellsIfAny();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->objBegin.GetLong(), static_cast<std::int32_t>(source.GetObjectIdValue()));
    EXPECT_EQ(cells->objEnd.GetLong(), static_cast<std::int32_t>(target.GetObjectIdValue()));
    // Glued: both ends follow their shapes.
    Model().BeginChange(false);
    source.MoveBy(MVDPoint{0, 200}, nullptr);
    target.MoveBy(MVDPoint{0, -100}, nullptr);
    (void)Model().EndChange(false);
    EXPECT_NEAR(made->GetBeginPoint().y, from.y + 200, 1e-6);
    EXPECT_NEAR(made->GetEndPoint().y, to.y - 100, 1e-6);
    // One undo takes the new connector back.
    (void)m_view->DeselectAll();
    ASSERT_TRUE(Model().Undo());
    EXPECT_EQ(ShapeCount(), before);
  }
}

}  // namespace
}  // namespace mv::mousetests
