// A rectangle drawn in the running program and then handled as a new user
// does: Esc with it selected clears the selection, a double click on its
// outline changes nothing but opens its text, and its text stays centred in
// it when it is enlarged by a handle or given another Width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/tests/program_window.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/user/headless.h"
#include "view/core/mavel_view.h"
#include "view/input/text_editor_view.h"

namespace {

class DrawnShapeWindow : public mv::apptest::ProgramWindow {
 protected:
  // A new drawing holding one rectangle drawn with the rectangle tool, left
  // selected with the pointer tool active.
  void Start() {
    StartProgram({"-Embedding"});
    if (HasFatalFailure()) return;
    ASSERT_NE(m_app->NewBlankDocument(), nullptr);  // at the blank drawing's zoom, not a template's whole page
    RunLoop();
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    m_shape = DrawRectangle({1000, 800}, {2600, 1600});
    ASSERT_NE(m_shape, nullptr);
  }

  MVDPoint Handle(int index) { return m_shape->LocalToWorld(m_shape->GetHandlePoint(index)); }

  // The text block's centre on the page against the shape's.
  void ExpectTextCentred(const char* when) {
    CMVText* text = m_shape->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr) << when;
    EXPECT_NEAR(text->GetPinX(), m_shape->GetWidth() / 2, 1) << when;
    EXPECT_NEAR(text->GetPinY(), m_shape->GetHeight() / 2, 1) << when;
    EXPECT_NEAR(text->GetWidth(), m_shape->GetWidth(), 1) << when;
    EXPECT_NEAR(text->GetHeight(), m_shape->GetHeight(), 1) << when;
  }

  CMVPaint* m_shape = nullptr;
};

TEST_F(DrawnShapeWindow, EscClearsTheSelectionBeforeItSwitchesTools) {
  Start();
  if (HasFatalFailure()) return;
  Press({VK_ESCAPE});
  EXPECT_TRUE(m_view->GetSelection().empty()) << "Esc clears the selection";
  EXPECT_EQ(m_view->GetToolMode(), kToolSelect) << "and keeps the pointer tool";
  Press({VK_ESCAPE});
  EXPECT_EQ(m_view->GetToolMode(), kToolRectangle) << "with nothing selected Esc goes back to the last tool";
}

TEST_F(DrawnShapeWindow, ADoubleClickOnTheOutlineMovesNothing) {
  Start();
  if (HasFatalFailure()) return;
  CMVUndoManager& undo = m_doc->GetModel().GetUndoManager();
  const std::int32_t steps = undo.GetPosition();
  const double pinX = m_shape->GetPinX(), pinY = m_shape->GetPinY();
  const MVDPoint edge = Handle(7);  // the middle of the left side
  DoubleClick(ScreenAt(edge.x, edge.y));
  EXPECT_EQ(m_shape->GetPinX(), pinX);
  EXPECT_EQ(m_shape->GetPinY(), pinY);
  EXPECT_EQ(undo.GetPosition(), steps) << "no undo step for a double click";
}

TEST_F(DrawnShapeWindow, TheTextFollowsTheShapeWhenItGrows) {
  Start();
  if (HasFatalFailure()) return;
  Type(u"Hi");
  ASSERT_NE(m_shape->GetTextBlockIfAny(), nullptr);
  Press({VK_ESCAPE});
  Click(ScreenAt(1800, 1200));
  ASSERT_EQ(m_view->GetFirstSelected(), m_shape);
  ExpectTextCentred("as typed");
  // The corner handle dragged outward: twice as large.
  const MVDPoint corner = Handle(4);
  const MVDPoint opposite = Handle(0);
  const MVDPoint to{corner.x + (corner.x - opposite.x), corner.y + (corner.y - opposite.y)};
  Drag(ScreenAt(corner.x, corner.y), ScreenAt(to.x, to.y));
  ASSERT_GT(m_shape->GetWidth(), 2500) << "the handle enlarged the shape";
  ExpectTextCentred("after the handle");
  // A Width written as the shape table writes it.
  CMVDocument& model = m_doc->GetModel();
  model.BeginChange(true);
  ASSERT_TRUE(m_shape->SetWidth(model.GetRecordingUndo(), 1000));
  (void)model.EndChange(true);
  RunLoop();
  ExpectTextCentred("after the Width");
}

// Text typed into a rectangle just drawn in a blank drawing is written in
// the middle of the shape, centred, not in its top-left corner: read from
// the screen, the typed letters' pixels lie about the shape's centre.
TEST_F(DrawnShapeWindow, TypedTextStartsInTheMiddleOfTheShape) {
  Start();
  if (HasFatalFailure()) return;
  Type(u"HIHIHI");
  Press({VK_ESCAPE});
  ASSERT_NE(m_shape->GetTextBlockIfAny(), nullptr);
  const POINT a = ScreenAt(1000, 800), b = ScreenAt(2600, 1600);
  // Marked pixels inside the white frame, clear of the outline and the
  // handles: at this zoom the letters may be drawn as a grey bar.
  constexpr int kInset = 8;
  const mv::ScreenSnapshot screen;
  int count = 0;
  LONG left = b.x, right = a.x, top = b.y, bottom = a.y;
  for (LONG y = a.y + kInset; y < b.y - kInset; ++y) {
    for (LONG x = a.x + kInset; x < b.x - kInset; ++x) {
      const COLORREF c = screen.Pixel(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 220) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GT(count, 4) << "the letters show";
  EXPECT_NEAR((left + right) / 2.0, (a.x + b.x) / 2.0, 4) << "centred across the shape";
  EXPECT_NEAR((top + bottom) / 2.0, (a.y + b.y) / 2.0, 4) << "in the middle from top to bottom";
  EXPECT_LT(right - left, (b.x - a.x) / 2) << "only the letters are marked";
}

}  // namespace
