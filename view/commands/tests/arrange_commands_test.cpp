// Arrangement: flips about the selection centre, quarter turns about each
// pin, the four stacking orders per container, group and ungroup, moving
// to the page centre; each one undo step.
#include <gtest/gtest.h>

#include <cmath>

#include "commands_fixture.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "view/commands/arrange_commands.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

using ArrangeCommands = CommandsFixture;

TEST_F(ArrangeCommands, FlipHorizontalSwapsSidesAboutTheSelectionCentreAndUndoes) {
  CMVShape& left = Box(100, 100, 300, 200);
  CMVShape& right = Box(700, 100, 800, 300);
  const MVDPoint a = left.GetPinWorld(), b = right.GetPinWorld();
  const double centre = (a.x + b.x) / 2;
  Select({&left, &right});
  ASSERT_TRUE(Run(mv::cmd::kFlipHorizontal));
  EXPECT_NEAR(left.GetPinWorld().x, 2 * centre - a.x, 1e-6);
  EXPECT_NEAR(right.GetPinWorld().x, 2 * centre - b.x, 1e-6);
  EXPECT_NEAR(left.GetPinWorld().y, a.y, 1e-6);
  EXPECT_TRUE(left.GetFlipX());
  EXPECT_TRUE(right.GetFlipX());
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_NEAR(left.GetPinWorld().x, a.x, 1e-6);
  EXPECT_FALSE(left.GetFlipX());
  EXPECT_FALSE(right.GetFlipX());
}

TEST_F(ArrangeCommands, RotateRightTurnsEachAboutItsOwnPin) {
  CMVShape* shapes[] = {&Box(100, 100, 300, 200), &Box(400, 100, 500, 400), &Box(900, 900, 1000, 950)};
  MVDPoint pins[3];
  for (int i = 0; i < 3; ++i) pins[i] = shapes[i]->GetPinWorld();
  Select({shapes[0], shapes[1], shapes[2]});
  ASSERT_TRUE(Run(mv::cmd::kRotateRight));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(shapes[i]->GetAngle(), CArrangeCommands::kQuarterTurn, 1e-9);
    EXPECT_NEAR(shapes[i]->GetPinWorld().x, pins[i].x, 1e-6);
    EXPECT_NEAR(shapes[i]->GetPinWorld().y, pins[i].y, 1e-6);
  }
  ASSERT_TRUE(Run(mv::cmd::kRotateLeft));
  EXPECT_NEAR(shapes[0]->GetAngle(), 0, 1e-9);
}

TEST_F(ArrangeCommands, FineRotationsNeedTheRotateTool) {
  Select({&Box(100, 100, 300, 200)});
  EXPECT_FALSE(Update(mv::cmd::kRotatePlusOne).enabled);
  m_view->SetToolMode(kToolRotate);
  EXPECT_TRUE(Update(mv::cmd::kRotatePlusOne).enabled);
  EXPECT_TRUE(Update(mv::cmd::kFlipVertical).enabled);
  (void)m_view->DeselectAll();
  EXPECT_FALSE(Update(mv::cmd::kFlipVertical).enabled);
}

TEST_F(ArrangeCommands, StackingOrdersMoveTheSelectedPastTheUnselected) {
  struct Case {
    const char* name;
    UINT command;
    std::vector<int> selected;  // indexes of A, B, C, D
    std::vector<int> want;      // back to front afterwards
  };
  const Case kCases[] = {
      {"send backward", mv::cmd::kSendBackward, {1, 2}, {1, 2, 0, 3}},
      {"bring forward", mv::cmd::kBringForward, {0, 1}, {2, 0, 1, 3}},
      {"send to back", mv::cmd::kSendToBack, {3, 1}, {1, 3, 0, 2}},
      {"bring to front", mv::cmd::kBringToFront, {0, 2}, {1, 3, 0, 2}},
      {"already at the back", mv::cmd::kSendBackward, {0}, {0, 1, 2, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (CMVPaint* p : Members(Page())) ASSERT_TRUE(Model().RemoveObjectFrom(*p, Page(), nullptr));
    std::vector<CMVPaint*> shapes;
    for (int i = 0; i < 4; ++i) shapes.push_back(&Box(100 + 50 * i, 100, 300 + 50 * i, 200));
    (void)m_view->DeselectAll();
    for (int i : c.selected) m_view->AddEntry(shapes[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(Run(c.command));
    std::vector<CMVPaint*> want;
    for (int i : c.want) want.push_back(shapes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Members(Page()), want);
    (void)m_view->DeselectAll();
    ASSERT_TRUE(Run(mv::cmd::kUndo));
    EXPECT_EQ(Members(Page()), shapes) << "one undo step restores the order";
  }
}

TEST_F(ArrangeCommands, StackingKeepsEachGroupsOrderToItself) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(300, 100, 400, 200);
  CMVShape& c = Box(100, 500, 200, 600);
  CMVShape& d = Box(300, 500, 400, 600);
  CMVGroup* top = Model().GroupObjects({&a, &b}, nullptr);
  CMVGroup* bottom = Model().GroupObjects({&c, &d}, nullptr);
  ASSERT_TRUE(top && bottom);
  Select({&b, &d});
  ASSERT_TRUE(Run(mv::cmd::kSendToBack));
  EXPECT_EQ(Members(*top), (std::vector<CMVPaint*>{&b, &a}));
  EXPECT_EQ(Members(*bottom), (std::vector<CMVPaint*>{&d, &c}));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{top, bottom})) << "the groups themselves stay";
}

TEST_F(ArrangeCommands, GroupThenUngroupAndUndoBoth) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(300, 100, 400, 200);
  Select({&a});
  ASSERT_TRUE(Run(mv::cmd::kGroup));
  ASSERT_EQ(Members(Page()).size(), 2u);
  CMVGroup* single = Members(Page()).back()->AsGroup();
  ASSERT_NE(single, nullptr) << "one object is grouped too";
  EXPECT_EQ(Members(*single), (std::vector<CMVPaint*>{&a}));
  EXPECT_EQ(m_view->GetFirstSelected(), single);
  EXPECT_TRUE(Update(mv::cmd::kUngroup).enabled);

  ASSERT_TRUE(Run(mv::cmd::kUngroup));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&b, &a}));
  EXPECT_TRUE(m_view->GetSelection().empty()) << "the dissolved group is no longer selected";
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_EQ(Members(Page()).size(), 2u);
  EXPECT_NE(Members(Page()).back()->AsGroup(), nullptr);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&a, &b}));
  Select({&a, &b});
  EXPECT_FALSE(Update(mv::cmd::kUngroup).enabled);
}

TEST_F(ArrangeCommands, CombineThenSplitAndLockedShapesRefuseBoth) {
  CMVShape& a = Box(100, 100, 300, 200);
  CMVShape& b = Box(500, 400, 600, 600);
  const MVDRect before = a.GetBoundsIn(nullptr);
  Select({&a, &b});
  EXPECT_TRUE(Update(mv::cmd::kCombine).enabled);
  ASSERT_TRUE(Run(mv::cmd::kCombine));
  ASSERT_EQ(Members(Page()).size(), 1u);
  CMVShape* combined = Members(Page()).front()->AsShape();
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->GetSectionCount(), 2);
  EXPECT_EQ(m_view->GetFirstSelected(), combined);
  const MVDRect all = combined->GetBoundsIn(nullptr);
  EXPECT_NEAR(all.left, before.left, 1e-6) << "nothing moved on the page";
  EXPECT_NEAR(all.top, before.top, 1e-6);

  ASSERT_TRUE(Run(mv::cmd::kSplit));
  const std::vector<CMVPaint*> parts = Members(Page());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(m_view->GetSelection().size(), 2u);
  EXPECT_NEAR(parts[0]->GetBoundsIn(nullptr).left, before.left, 1e-6);

  // A one-section shape is not split; a locked one refuses the whole command.
  Select({parts[0]});
  ASSERT_TRUE(Run(mv::cmd::kSplit));
  EXPECT_EQ(Members(Page()), parts);
  ASSERT_TRUE(parts[1]->AsShape()->SetLockDelete(nullptr, true));
  Select({parts[0], parts[1]});
  ASSERT_TRUE(Run(mv::cmd::kCombine));
  EXPECT_EQ(Members(Page()), parts);
  EXPECT_EQ(m_messages.size(), 1u);

  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&a, &b})) << "two undo steps put the sources back";
}

TEST_F(ArrangeCommands, MoveToPageCentreVerticallyKeepsX) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(300, 300, 400, 400);
  const MVDPoint pa = a.GetPinWorld(), pb = b.GetPinWorld();
  Select({&a, &b});
  ASSERT_TRUE(Run(mv::cmd::kMoveToPageCentreVertically));
  EXPECT_NEAR(a.GetPinWorld().x, pa.x, 1e-6);
  EXPECT_NEAR(b.GetPinWorld().x, pb.x, 1e-6);
  EXPECT_NEAR((a.GetPinWorld().y + b.GetPinWorld().y) / 2, m_view->GetPageHeight() / 2, 1e-6);
  ASSERT_TRUE(Run(mv::cmd::kMoveToPageCentre));
  EXPECT_NEAR((a.GetPinWorld().x + b.GetPinWorld().x) / 2, m_view->GetPageWidth() / 2, 1e-6);
}

TEST_F(ArrangeCommands, SimpleMoveFollowsTheFirstObjectWithoutUndo) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(300, 300, 400, 400);
  b.SetSimpleMove(true);
  Select({&a, &b});
  EXPECT_EQ(Update(mv::cmd::kSimpleMove).checked, 0);
  ASSERT_TRUE(Run(mv::cmd::kSimpleMove));
  EXPECT_TRUE(a.IsSimpleMove());
  EXPECT_TRUE(b.IsSimpleMove());
  EXPECT_EQ(Update(mv::cmd::kSimpleMove).checked, 1);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

}  // namespace
}  // namespace cmdtests
