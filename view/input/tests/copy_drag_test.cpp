// Ctrl-drags copy: the dragged shapes stay where they were and copies land
// where the pointer let go, whether Ctrl was down at the press or pressed
// during the move; one undo takes the copies away, and the next duplicate
// repeats the drag's offset. The copies' scripts run at the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "view/input/mouse_dispatch.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/mouse_operation.h"

namespace mv::mousetests {
namespace {

using CopyDrags = MouseFixture;

TEST_F(CopyDrags, CtrlLeavesTheSourceAndMovesACopy) {
  struct Case {
    const char* name;
    bool ctrlAtPress;  // else pressed after the first step
    int connectionMode;
    int added;  // copy, and connector
  };
  const Case cases[] = {
      {"Ctrl at the press", true, 0, 1},
      {"Ctrl during the move", false, 0, 1},
      {"Ctrl at the press, connection mode on", true, 1, 2},
      {"Ctrl during the move, connection mode on", false, 1, 2},
  };
  double top = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVShape& box = Box(400, top, 800, top + 300);
    top += 700;
    const int count = ShapeCount();
    const MVDRect before = Frame(box);
    m_view->m_connectionMode = c.connectionMode;
    const MVDPoint from = Centre(box), to{from.x + 600, from.y + 300};
    if (c.ctrlAtPress) KeyDown(VK_CONTROL);
    Press(from);
    MoveTo(MVDPoint{from.x + 200, from.y + 100});
    if (!c.ctrlAtPress) KeyDown(VK_CONTROL);
    MoveTo(MVDPoint{from.x + 400, from.y + 200});
    MoveTo(to);
    Release(to);
    KeyUp(VK_CONTROL);

    ASSERT_EQ(ShapeCount(), count + c.added);
    EXPECT_NEAR(Frame(box).left, before.left, 1e-6) << "the source stayed";
    EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
    ASSERT_EQ(m_view->GetSelection().size(), 1u);
    auto* copy = m_view->GetSelection().front().shape->AsPlaceObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &box) << "the copy is selected";
    EXPECT_NEAR(Frame(*copy).left - before.left, 600, PixelSlack());
    EXPECT_NEAR(Frame(*copy).top - before.top, 300, PixelSlack());
    EXPECT_NEAR(Frame(*copy).right - Frame(*copy).left, before.right - before.left, 1e-6);
    EXPECT_NEAR(m_view->m_pasteOffset.x, Frame(*copy).left - before.left, 1e-6)
        << "the next duplicate repeats the drag's offset";
    EXPECT_NEAR(m_view->m_pasteOffset.y, Frame(*copy).top - before.top, 1e-6);
    EXPECT_EQ(m_view->GetMouseOperation(), mouse_op::kIdle);

    (void)m_view->DeselectAll();
    ASSERT_TRUE(Model().Undo());
    EXPECT_EQ(ShapeCount(), count) << "one undo takes the copy (and its connector) away";
    EXPECT_NEAR(Frame(box).left, before.left, 1e-6);
    EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
  }
}

// The program's script runner stands in here: it records whom it ran for
// and widens each shape with the gesture's undo group, as a script would.
class CopyScripts : public MouseFixture {
 protected:
  void SetUp() override {
    MouseFixture::SetUp();
    SetShapeScriptRunner([this](CMVPaint& paint) {
      ran.push_back(&paint);
      (void)paint.ResizeWidth(Model().GetRecordingUndo(), 1000);
      if (!removeAnotherCopy) return;
      removeAnotherCopy = false;
      for (const SelectionEntry& entry : m_view->GetSelection()) {
        if (CMVPaint* other = entry.shape->AsPaint(); other != &paint) {
          (void)Model().RemoveObjectFrom(*other, Page(), Model().GetRecordingUndo());
          break;
        }
      }
    });
  }
  void TearDown() override {
    SetShapeScriptRunner({});
    MouseFixture::TearDown();
  }
  std::vector<CMVPaint*> ran;
  bool removeAnotherCopy = false;  // the next run takes another selected copy away
};

TEST_F(CopyScripts, CtrlDragCopiesRunTheirScriptsInTheGesturesUndoStep) {
  CMVShape& a = Box(400, 200, 800, 500);
  CMVShape& b = Box(1000, 200, 1400, 500);
  // A plain move runs nothing.
  Drag(Centre(a), MVDPoint{Centre(a).x, Centre(a).y + 100}, 3);
  EXPECT_TRUE(ran.empty());

  const int count = ShapeCount();
  for (const bool ctrlAtPress : {true, false}) {
    SCOPED_TRACE(ctrlAtPress ? "Ctrl at the press" : "Ctrl at the release");
    ran.clear();
    (void)m_view->DeselectAll();
    m_view->ResetPasteState();  // no duplicate series from the last round
    (void)m_view->SelectObject(&a);
    (void)m_view->SelectObject(&b);
    const MVDPoint from = Centre(a), to{from.x + 200, from.y + 900};
    if (ctrlAtPress) KeyDown(VK_CONTROL);
    Press(from);
    MoveTo(MVDPoint{from.x + 100, from.y + 450});
    if (!ctrlAtPress) KeyDown(VK_CONTROL);
    MoveTo(to);
    Release(to);
    KeyUp(VK_CONTROL);
    ASSERT_EQ(ShapeCount(), count + 2);
    ASSERT_EQ(ran.size(), 2u) << "each copy once, and not the sources";
    for (CMVPaint* copy : ran) {
      EXPECT_NE(copy, &a);
      EXPECT_NE(copy, &b);
      EXPECT_NEAR(Frame(*copy).right - Frame(*copy).left, 1000, 1e-6);
    }
    EXPECT_NEAR(Frame(a).right - Frame(a).left, 400, 1e-6);
    (void)m_view->DeselectAll();
    ASSERT_TRUE(Model().Undo());
    EXPECT_EQ(ShapeCount(), count) << "one undo takes the copies and what their scripts did";
    EXPECT_NEAR(Frame(a).left, 400, 1e-6);
  }

  // A script that takes another copy away: that copy runs nothing.
  ran.clear();
  m_view->ResetPasteState();
  (void)m_view->SelectObject(&a);
  (void)m_view->SelectObject(&b);
  removeAnotherCopy = true;
  KeyDown(VK_CONTROL);
  Drag(Centre(a), MVDPoint{Centre(a).x + 200, Centre(a).y + 900}, 4);
  KeyUp(VK_CONTROL);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(ShapeCount(), count + 1);
  ASSERT_EQ(m_view->GetSelection().size(), 1u) << "the view let the removed copy go";

  // The copy of the series moved on runs its script again where it lands.
  CMVPaint* copy = m_view->GetSelection().front().shape->AsPaint();
  ran.clear();
  Drag(Centre(*copy), MVDPoint{Centre(*copy).x + 300, Centre(*copy).y}, 3);
  EXPECT_EQ(ran, std::vector<CMVPaint*>{copy});
}

TEST_F(CopyScripts, AStampedCopyRunsItsScript) {
  CMVShape& box = Box(400, 400, 800, 700);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolStamp);
  Click(MVDPoint{1500, 1500});
  m_view->SetToolMode(kToolSelect);
  ASSERT_EQ(ShapeCount(), 2);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran.front(), TopShape());
  EXPECT_NE(ran.front(), &box);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "the stamp and its script are one undo step";
}

}  // namespace
}  // namespace mv::mousetests
