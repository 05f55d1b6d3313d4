// Selection walking, Select connected, and the Undo and Redo items.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "core/mv_command.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

using SelectionCommands = CommandsFixture;

TEST_F(SelectionCommands, TabWrapsAndSkipsHiddenAndLockedLayers) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& hidden = Box(300, 100, 400, 200);
  CMVShape& locked = Box(500, 100, 600, 200);
  CMVShape& d = Box(700, 100, 800, 200);
  const std::int32_t hiddenLayer = Model().AddLayer(nullptr);
  const std::int32_t lockedLayer = Model().AddLayer(nullptr);
  ASSERT_TRUE(hidden.SetLayer(nullptr, hiddenLayer));
  ASSERT_TRUE(locked.SetLayer(nullptr, lockedLayer));
  ASSERT_TRUE(Model().SetLayerVisible(nullptr, hiddenLayer, false));
  ASSERT_TRUE(Model().SetLayerLocked(nullptr, lockedLayer, true));

  Select({&a});
  ASSERT_TRUE(Run(mv::cmd::kSelectNext));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetFirstSelected(), &d) << "hidden and locked shapes are skipped";
  ASSERT_TRUE(Run(mv::cmd::kSelectNext));
  EXPECT_EQ(m_view->GetFirstSelected(), &a) << "after the last comes the first";
  ASSERT_TRUE(Run(mv::cmd::kSelectPrevious));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetFirstSelected(), &d);

  // With every other shape skipped the selection stays.
  ASSERT_TRUE(Model().SetLayerVisible(nullptr, hiddenLayer, true));
  ASSERT_TRUE(a.SetLayer(nullptr, lockedLayer));
  ASSERT_TRUE(hidden.SetLayer(nullptr, lockedLayer));
  Select({&d});
  ASSERT_TRUE(Run(mv::cmd::kSelectNext));
  EXPECT_EQ(m_view->GetFirstSelected(), &d);
}

TEST_F(SelectionCommands, TabInsideAGroupWalksItsMembers) {
  CMVShape& outside = Box(100, 500, 200, 600);
  CMVShape& m1 = Box(100, 100, 200, 200);
  CMVShape& m2 = Box(300, 100, 400, 200);
  CMVGroup* group = Model().GroupObjects({&m1, &m2}, nullptr);
  ASSERT_NE(group, nullptr);
  Select({&m2});
  ASSERT_TRUE(Run(mv::cmd::kSelectNext));
  EXPECT_EQ(m_view->GetFirstSelected(), &m1);
  ASSERT_TRUE(Run(mv::cmd::kSelectNext));
  EXPECT_EQ(m_view->GetFirstSelected(), &m2);
  EXPECT_NE(m_view->GetFirstSelected(), &outside);
}

TEST_F(SelectionCommands, SelectConnectedFollowsConnectors) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(400, 100, 500, 200);
  CMVShape& lone = Box(700, 100, 800, 200);
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &a, &b);
  Model().AddObject(std::move(made), Page(), -1, nullptr);
  Model().RecalculateAll();
  Select({&a});
  ASSERT_TRUE(Run(mv::cmd::kSelectConnected));
  EXPECT_TRUE(m_view->IsObjectSelected(&a));
  EXPECT_TRUE(m_view->IsObjectSelected(&b));
  EXPECT_FALSE(m_view->IsObjectSelected(&lone));
}

TEST_F(SelectionCommands, UndoAndRedoItemsFollowTheHistory) {
  ItemState undo = Update(mv::cmd::kUndo);
  EXPECT_FALSE(undo.enabled);
  EXPECT_EQ(undo.text, mv::GetApplicationText(181));
  EXPECT_FALSE(Update(mv::cmd::kRedo).enabled);

  CMVShape& box = Box(100, 100, 200, 200);
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kLockWidth));
  undo = Update(mv::cmd::kUndo);
  EXPECT_TRUE(undo.enabled);
  EXPECT_NE(undo.text, mv::GetApplicationText(181));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_FALSE(box.Protection().lockWidth.GetBool());
  EXPECT_TRUE(Update(mv::cmd::kRedo).enabled);
  ASSERT_TRUE(Run(mv::cmd::kRedo));
  EXPECT_TRUE(box.Protection().lockWidth.GetBool());
}

TEST_F(SelectionCommands, SelectAllNeedsObjects) {
  EXPECT_FALSE(Update(mv::cmd::kSelectAll).enabled);
  Box(100, 100, 200, 200);
  Box(300, 100, 400, 200);
  EXPECT_TRUE(Update(mv::cmd::kSelectAll).enabled);
  ASSERT_TRUE(Run(mv::cmd::kSelectAll));
  EXPECT_EQ(m_view->GetSelection().size(), 2u);
}

}  // namespace
}  // namespace cmdtests
