// Running shape actions from the actions menu and by double clicks.
#include <gtest/gtest.h>

#include "view_commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_rows.h"
#include "view/commands/shape_actions.h"

namespace commandtests {
namespace {

class ShapeActions : public CommandsFixture {
 protected:
  CShapeActions& Actions() { return *m_view->FindExtension<CShapeActions>(); }
  CMVShape& WithActions(int count) {
    CMVShape& box = Box(0, 0, 400, 200);
    for (int i = 0; i < count; ++i) EXPECT_EQ(box.AddAction(nullptr, i), i);
    return box;
  }
};

TEST_F(ShapeActions, DoubleClicksRunTheRowsInTurnOrTheChosenOne) {
  CMVShape& box = WithActions(3);
  for (int expected : {0, 1, 2, 0, 1}) EXPECT_EQ(Actions().RunDoubleClickAction(box), expected);

  ASSERT_TRUE(box.SetActionDblClick(nullptr, 2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Actions().RunDoubleClickAction(box), 1) << "always the second row";

  box.ActionDblClickCell().SetByte(5);  // past the last row: none chosen
  EXPECT_EQ(Actions().RunDoubleClickAction(box), 2) << "the turn goes on where it stood";
  EXPECT_EQ(Actions().RunDoubleClickAction(box), 0);

  CMVShape& plain = WithActions(0);
  EXPECT_EQ(Actions().RunDoubleClickAction(plain), -1);
}

TEST_F(ShapeActions, AnActionRecalculatesWhatReadsItAsOneUndoStep) {
  CMVShape& box = WithActions(2);
  // The second row's action sets the shape's width.
  ASSERT_TRUE(box.SetCellFormula(nullptr, &box.GetActionAt(1)->action, 102, u"_SETF(\"Width\";\"777\")", true, false));
  Select({&box});
  ASSERT_TRUE(Run(mv::kCmdFirstShapeAction + 1));
  EXPECT_DOUBLE_EQ(box.GetWidth(), 777);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_DOUBLE_EQ(box.GetWidth(), 400);
}

}  // namespace
}  // namespace commandtests
