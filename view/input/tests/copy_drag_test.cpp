// Ctrl-drags copy: the dragged shapes stay where they were and copies land
// where the pointer let go, whether Ctrl was down at the press or pressed
// during the move; one undo takes the copies away, and the next duplicate
// repeats the drag's offset.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mv::mousetests
