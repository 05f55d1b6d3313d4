// The hit test under the pointer and the cursor it shows: the cursor of
// each kind of hit per tool, the sizing cursors of turned and flipped
// shapes, the I-beam of turned text.
#include <gtest/gtest.h>

#include <cmath>

#include "view/input/hit_test_cursor.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/mouse_operation.h"
#include "model/text/text_object.h"

namespace mv::mousetests {
namespace {

namespace cur = mv::cursors;

using HitTestCursors = MouseFixture;

TEST_F(HitTestCursors, EachKindOfHitShowsItsCursor) {
  CMVShape& box = Box(400, 400, 800, 700);
  (void)Box(1200, 400, 1600, 700);    // another shape
  (void)Box(1200, 1200, 1600, 1500);  // a glue target
  CMVShape& labelled = Box(200, 1800, 1000, 2200);  // a text
  auto label = CMVText::CreateForPaint(labelled);
  label->SetTextString(u"Label", 5);
  label->NormaliseFormatCounts(nullptr);
  label->GetCharacter(0)->SetSize(36);
  CMVText& labelText = *label;
  labelled.SetTextBlock(std::move(label));
  labelText.UpdateLayout();
  const MVDRect& lines = labelText.GetTextBounds();
  const MVDPoint onText =
      labelText.LocalToWorld(MVDPoint{(lines.left + lines.right) / 2, (lines.top + lines.bottom) / 2}, &m_view->GetTool());
  (void)m_view->SelectObject(&box);
  const MVDPoint inside{600, 550};
  const MVDPoint nothing{1000, 2400};
  struct Case {
    const char* name;
    int tool;
    MVDPoint at;
    int cursor;
    int hitKind;
  };
  const Case cases[] = {
      {"select: nothing", kToolSelect, nothing, cur::kArrow, 0},
      {"select: inside the selected shape", kToolSelect, inside, cur::kMove, 1},
      {"select: another shape", kToolSelect, MVDPoint{1400, 550}, cur::kMove, 2},
      {"select: top-left sizing handle", kToolSelect, box.LocalToWorld(box.GetHandlePoint(0)), cur::kSizeFalling, 4},
      {"select: top-right sizing handle", kToolSelect, box.LocalToWorld(box.GetHandlePoint(2)), cur::kSizeRising, 4},
      {"select: side handle", kToolSelect, box.LocalToWorld(box.GetHandlePoint(3)), cur::kSizeHorizontal, 4},
      {"select: top handle", kToolSelect, box.LocalToWorld(box.GetHandlePoint(1)), cur::kSizeVertical, 4},
      {"rectangle tool over nothing", kToolRectangle, nothing, cur::kRectangleTool, 0},
      {"ellipse tool over nothing", kToolEllipse, nothing, cur::kEllipseTool, 0},
      {"line tool over nothing", kToolLine, nothing, cur::kLineTool, 0},
      {"line tool over the selected shape", kToolLine, inside, cur::kMove, 1},
      {"arc tool", kToolEllipticArc, nothing, cur::kArcTool, 0},
      {"curve tool", kToolCurve, nothing, cur::kCurveTool, 0},
      {"text tool", kToolText, nothing, cur::kTextTool, 0},
      {"text tool over a text", kToolText, onText, mv::hit_test::IBeamCursorForAngle(0), 2},
      {"zoom tool", kToolZoomBox, inside, cur::kZoomIn, 0},
      {"direct connector over nothing", kToolDirectConnector, nothing, cur::kDirectConnectorTool, 0},
      {"direct connector over a glue target", kToolDirectConnector, MVDPoint{1400, 1350},
       cur::kDirectConnectorGlue, 4},
      {"smart connector over a glue target", kToolSmartConnector, MVDPoint{1400, 1350}, cur::kSmartConnectorGlue, 4},
      {"smart connector over nothing", kToolSmartConnector, nothing, cur::kSmartConnectorTool, 0},
      {"scroll hand", kToolScrollHand, inside, cur::kOpenHand, 0},
      {"eyedropper", kToolEyedropper, inside, cur::kEyedropper, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->SetToolMode(c.tool);
    (void)m_view->SelectObject(&box);
    Hover(c.at);
    EXPECT_EQ(m_view->m_currentCursor, c.cursor);
    EXPECT_EQ(m_view->m_hitCurrent.hitKind, c.hitKind);
    if (c.hitKind == 4 && c.tool == kToolSelect) {
      EXPECT_EQ(m_view->m_hitCurrent.object, &box);
      EXPECT_EQ(m_view->m_hitCurrent.handle.flags, 1);
    }
  }

  // Holding the space bar shows the hand, closed while the button is held.
  m_view->SetToolMode(kToolSelect);
  KeyDown(VK_SPACE);
  Hover(nothing);
  EXPECT_EQ(m_view->m_currentCursor, cur::kOpenHand);
  const POINT origin = m_view->GetTool().m_deviceOrigin;
  const POINT from = Device(nothing);
  ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  EXPECT_EQ(m_view->GetMouseOperation(), mv::mouse_op::kPan);
  ::SendMessage(m_view->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 30, from.y + 20));
  EXPECT_EQ(m_view->m_currentCursor, cur::kClosedHand);
  ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(from.x + 30, from.y + 20));
  KeyUp(VK_SPACE);
  EXPECT_EQ(m_view->GetTool().m_deviceOrigin.x, origin.x + 30) << "the page follows the hand";
  EXPECT_EQ(m_view->GetTool().m_deviceOrigin.y, origin.y + 20);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(HitTestCursors, MovingShowsThePlusWithCtrl) {
  CMVShape& box = Box(400, 400, 800, 700);
  Hover(MVDPoint{600, 550});
  ASSERT_EQ(m_view->m_currentCursor, cur::kMove);
  Press(MVDPoint{600, 550});
  MoveTo(MVDPoint{700, 600});
  EXPECT_EQ(m_view->m_currentCursor, cur::kMove);
  KeyDown(VK_CONTROL);
  MoveTo(MVDPoint{750, 650});
  EXPECT_EQ(m_view->m_currentCursor, cur::kMoveCopy);
  KeyUp(VK_CONTROL);
  Release(MVDPoint{750, 650});
  EXPECT_TRUE(m_view->IsObjectSelected(&box));
}

TEST_F(HitTestCursors, SizingCursorsFollowTheTurnAndTheFlipsOfTheFrame) {
  using mv::hit_test::SizingHandleCursor;
  struct Case {
    const char* name;
    int handle;
    double angle;
    bool flipX;
    bool flipY;
    int cursor;
  };
  const Case cases[] = {
      {"top-left corner", 0, 0, false, false, cur::kSizeFalling},
      {"top side", 1, 0, false, false, cur::kSizeVertical},
      {"top-right corner", 2, 0, false, false, cur::kSizeRising},
      {"right side", 3, 0, false, false, cur::kSizeHorizontal},
      {"top-left corner, flipped horizontally", 0, 0, true, false, cur::kSizeRising},
      {"right side, flipped horizontally", 3, 0, true, false, cur::kSizeHorizontal},
      {"top-left corner, flipped both ways", 0, 0, true, true, cur::kSizeFalling},
      {"right side turned 45 degrees", 3, kPi / 4, false, false, cur::kSizeFalling},
      {"top side turned 45 degrees", 1, kPi / 4, false, false, cur::kSizeRising},
      {"top-left corner of a square turned 45 degrees", 0, kPi / 4, false, false, cur::kSizeVertical},
      {"right side turned a quarter", 3, kPi / 2, false, false, cur::kSizeVertical},
      {"no handle", 8, 0, false, false, cur::kArrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SizingHandleCursor(c.handle, 100, 100, c.angle, c.flipX, c.flipY), c.cursor);
  }
  EXPECT_EQ(SizingHandleCursor(nullptr, 0), cur::kArrow);
}

TEST_F(HitTestCursors, TheIBeamTurnsWithTheText) {
  using mv::hit_test::IBeamCursorForAngle;
  EXPECT_EQ(IBeamCursorForAngle(0), cur::kIBeamFirst + 7) << "horizontal text: the upright I-beam";
  EXPECT_EQ(IBeamCursorForAngle(kPi / 2), cur::kIBeamFirst + 3) << "vertical text: the lying I-beam";
  EXPECT_EQ(IBeamCursorForAngle(kPi), cur::kIBeamFirst + 7) << "upside down is upright again";
  EXPECT_EQ(IBeamCursorForAngle(-kPi / 2), cur::kIBeamFirst + 3);
  for (double a = -7; a < 7; a += 0.1) {
    const int cursor = IBeamCursorForAngle(a);
    EXPECT_GE(cursor, cur::kIBeamFirst);
    EXPECT_LE(cursor, cur::kIBeamFirst + 7);
  }
}

}  // namespace
}  // namespace mv::mousetests
