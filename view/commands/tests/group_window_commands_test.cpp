// Edit group: only a group opens a window of its own; any other shape is
// refused with a message and nothing changes.
#include "view/commands/group_window_commands.h"

#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"

namespace cmdtests {
namespace {

using GroupWindowCommands = CommandsFixture;

TEST_F(GroupWindowCommands, OnlyAGroupIsEditedInAWindowOfItsOwn) {
  CMVShape& a = Box(100, 100, 300, 200);
  CMVShape& b = Box(400, 100, 600, 200);
  CMVShape& c = Box(100, 400, 300, 500);
  CMVGroup* group = Model().GroupObjects({&a, &b}, nullptr);
  ASSERT_NE(group, nullptr);

  ASSERT_TRUE(Run(mv::cmd::kEditGroup));
  EXPECT_TRUE(m_messages.empty()) << "nothing selected, nothing said";

  // The first selected shape decides.
  Select({&c, group});
  ASSERT_TRUE(Run(mv::cmd::kEditGroup));
  EXPECT_EQ(m_messages.size(), 1u) << "this object is not a group";
  EXPECT_EQ(Members(Page()).size(), 2u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());

  // A group is handed to the document's edit-group windows (this test
  // program has no edit-group window template: none opens, nothing is said).
  Select({group, &c});
  auto* commands = m_view->FindExtension<CGroupWindowCommands>();
  ASSERT_NE(commands, nullptr);
  EXPECT_EQ(commands->EditGroup(nullptr), nullptr);
  EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(GroupWindowCommands, ShowTableNeedsASelectedShape) {
  CMVShape& a = Box(100, 100, 300, 200);
  EXPECT_EQ(Update(mv::cmd::kShowTable).enabled, 0);
  Select({&a});
  EXPECT_EQ(Update(mv::cmd::kShowTable).enabled, 1);
  // The shape is handed to the document's table windows (this test program
  // has no table template: none opens, nothing is said).
  auto* commands = m_view->FindExtension<CGroupWindowCommands>();
  ASSERT_NE(commands, nullptr);
  EXPECT_EQ(commands->ShowTable(nullptr), nullptr);
  EXPECT_TRUE(Run(mv::cmd::kShowTable));
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace cmdtests
