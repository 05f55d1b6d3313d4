// Delete and Duplicate: locked objects stay with one warning, the only
// member of a group stays, connection points go by row, duplicates form a
// row by the paste offset and keep glue only within the duplicated set.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "command_view_window.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

using EditCommands = CommandsFixture;

TEST_F(EditCommands, DeleteLeavesLockedObjectsAndWarnsOnce) {
  CMVShape& free1 = Box(100, 100, 200, 200);
  CMVShape& locked1 = Box(300, 100, 400, 200);
  CMVShape& locked2 = Box(500, 100, 600, 200);
  CMVShape& free2 = Box(700, 100, 800, 200);
  ASSERT_TRUE(locked1.SetLockDelete(nullptr, true));
  ASSERT_TRUE(locked2.SetLockDelete(nullptr, true));
  Select({&free1, &locked1, &locked2, &free2});
  ASSERT_TRUE(Run(mv::cmd::kDelete));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&locked1, &locked2}));
  EXPECT_EQ(m_messages.size(), 1u) << "one warning for the whole command";
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()).size(), 4u);
}

// Delete takes selected guides with the shapes in one undo step; Cut leaves
// them. A second window that had the guide selected lets go of it.
TEST_F(EditCommands, DeleteTakesGuidesAndCutLeavesThem) {
  for (const UINT command : {mv::cmd::kDelete, mv::cmd::kCut}) {
    SCOPED_TRACE(command);
    CMVShape& box = Box(100, 100, 200, 200);
    auto made = CMVGuide::CreateGuide(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), 0, 400, 0);
    CMVServiceObj& guide = Model().AddServiceObject(std::move(made), Page(), -1);
    CWnd otherHost;
    CMavelView* other = commandtests::OpenCommandView(*m_doc, otherHost, kClientWidth, kClientHeight);
    ASSERT_NE(other, nullptr);
    other->AddEntry(&guide);
    other->m_hitCurrent.guide = &guide;
    Select({&box, &guide});
    const std::int32_t undoSteps = Model().GetUndoManager().GetPosition();

    ASSERT_TRUE(Run(command));
    EXPECT_TRUE(Members(Page()).empty());
    if (command == mv::cmd::kDelete) {
      EXPECT_EQ(Page().GetServiceCount(), 0);
      EXPECT_TRUE(other->GetSelection().empty()) << "the other window let go of the guide";
      EXPECT_EQ(other->m_hitCurrent.guide, nullptr);
    } else {
      EXPECT_EQ(Page().GetServiceAt(0), &guide) << "guides survive Cut";
      EXPECT_EQ(other->GetSelection().size(), 1u);
    }
    EXPECT_EQ(Model().GetUndoManager().GetPosition(), undoSteps + 1) << "one undo step";

    ASSERT_TRUE(Run(mv::cmd::kUndo));
    EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box}));
    EXPECT_EQ(Page().GetServiceAt(0), &guide);
    EXPECT_EQ(Model().FindServiceObjectById(static_cast<std::int32_t>(guide.GetObjectIdValue())), &guide);

    otherHost.DestroyWindow();
    (void)m_view->DeselectAll();
    ASSERT_TRUE(Model().DeleteServiceObject(guide, Page(), nullptr));
    ASSERT_TRUE(Model().RemoveObjectFrom(box, Page(), nullptr));
  }
}

TEST_F(EditCommands, TheOnlyObjectOfAGroupStays) {
  CMVShape& inner = Box(100, 100, 200, 200);
  CMVGroup* group = Model().GroupObjects({&inner}, nullptr);
  ASSERT_NE(group, nullptr);
  Select({&inner});
  ASSERT_TRUE(Run(mv::cmd::kDelete));
  EXPECT_EQ(Members(*group), (std::vector<CMVPaint*>{&inner}));
  EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(EditCommands, DeleteIsDisabledWithoutASelection) {
  EXPECT_FALSE(Update(mv::cmd::kDelete).enabled);
  EXPECT_FALSE(Update(mv::cmd::kDuplicate).enabled);
  Select({&Box(100, 100, 200, 200)});
  EXPECT_TRUE(Update(mv::cmd::kDelete).enabled);
  EXPECT_TRUE(Update(mv::cmd::kDuplicate).enabled);
}

TEST_F(EditCommands, ConnectionPointToolDeletesThePickedRowsOnly) {
  CMVShape& box = Box(100, 100, 300, 300);
  for (int i = 0; i < 6; ++i) ASSERT_GE(box.AddConnectionPointAt(nullptr, MVDPoint{110.0 + 30 * i, 150}, -1), 0);
  ASSERT_EQ(box.GetConnectionPointCount(), 6);
  const auto pointAt = [&box](int row) {
    MVDPoint p;
    EXPECT_TRUE(box.GetConnectionPoint(row, p));
    return p;
  };
  const MVDPoint keep[] = {pointAt(0), pointAt(1), pointAt(3), pointAt(4)};
  m_view->SetToolMode(kToolConnectionPoint);
  Select({&box});
  // Picked in the order 5, 2: rows shift as points go, so order matters.
  m_view->Selection().front().subItems = {SubItemRecord{16, 5}, SubItemRecord{16, 2}};
  ASSERT_TRUE(Run(mv::cmd::kDelete));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box})) << "the shape itself stays";
  ASSERT_EQ(box.GetConnectionPointCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(pointAt(i).x, keep[i].x, 1e-9) << i;
  }
  EXPECT_TRUE(m_view->GetSelection().front().subItems.empty());
}

TEST_F(EditCommands, PickedVerticesGoAndAllOfTheOnlySectionTakeTheShape) {
  CMVShape& box = Box(100, 100, 300, 300);
  ASSERT_EQ(box.GetSectionCount(), 1);
  const int rows = box.GetSection(0)->GetSegmentCount();
  ASSERT_EQ(rows, 5) << "a start row and four sides";
  Select({&box});
  m_view->Selection().front().subItems = {SubItemRecord{64, 0, 3}, SubItemRecord{64, 0, 1},
                                          SubItemRecord{2048, 0, 1}};
  ASSERT_TRUE(Run(mv::cmd::kDelete));
  ASSERT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box}));
  EXPECT_EQ(box.GetSection(0)->GetSegmentCount(), rows - 2) << "two vertices, the doubled record counted once";
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(box.GetSection(0)->GetSegmentCount(), rows);

  Select({&box});
  m_view->Selection().front().subItems = {SubItemRecord{64, 0, 1}, SubItemRecord{64, 0, 2}, SubItemRecord{64, 0, 3},
                                          SubItemRecord{64, 0, 4}};
  ASSERT_TRUE(Run(mv::cmd::kDelete));
  EXPECT_TRUE(Members(Page()).empty()) << "every vertex of the only section: the shape goes";
}

TEST_F(EditCommands, RepeatedDuplicatesFormARowAndUndoRemovesThem) {
  CMVShape& box = Box(100, 100, 200, 200);
  const MVDPoint pin = box.GetPinWorld();
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kDuplicate));
  ASSERT_EQ(Members(Page()).size(), 2u);
  CMVPaint* first = Members(Page()).back();
  EXPECT_EQ(m_view->GetFirstSelected(), first) << "the copy is selected";
  EXPECT_NEAR(first->GetPinWorld().x, pin.x + 33, 1e-6);
  EXPECT_NEAR(first->GetPinWorld().y, pin.y + 33, 1e-6);
  EXPECT_NE(first->GetObjectIdValue(), box.GetObjectIdValue());
  ASSERT_TRUE(Run(mv::cmd::kDuplicate));
  CMVPaint* second = Members(Page()).back();
  EXPECT_NEAR(second->GetPinWorld().x, pin.x + 66, 1e-6);
  EXPECT_NEAR(second->GetPinWorld().y, pin.y + 66, 1e-6);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box}));
}

TEST_F(EditCommands, DuplicateKeepsStackingAndGlueWithinTheSet) {
  CMVShape& back = Box(100, 100, 200, 200);
  CMVShape& middle = Box(400, 100, 500, 200);
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &back, &middle);
  CMVPaint& link = Model().AddObject(std::move(made), Page(), -1, nullptr);
  Model().RecalculateAll();
  ASSERT_NE(link.GetConnectCellsIfAny(), nullptr);
  ASSERT_NE(link.GetConnectCellsIfAny()->objBegin.GetLong(), -1);
  CMVShape& front = Box(700, 100, 800, 200);

  // Selected front, back, link, middle: copied back to front all the same.
  Select({&front, &back, &link, &middle});
  ASSERT_TRUE(Run(mv::cmd::kDuplicate));
  const std::vector<CMVPaint*> all = Members(Page());
  ASSERT_EQ(all.size(), 8u);
  const std::vector<CMVPaint*> copies(all.begin() + 4, all.end());
  ASSERT_EQ(copies[2]->GetTypeCode(), link.GetTypeCode()) << "copies keep their sources' relative stacking";
  CMVConnectCells* glue = copies[2]->GetConnectCellsIfAny();
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(glue->objBegin.GetLong(), static_cast<std::int32_t>(copies[0]->GetObjectIdValue()));
  EXPECT_EQ(glue->objEnd.GetLong(), static_cast<std::int32_t>(copies[1]->GetObjectIdValue()));

  // The connector alone: its copy's ends come out free.
  Select({&link});
  ASSERT_TRUE(Run(mv::cmd::kDuplicate));
  CMVConnectCells* alone = Members(Page()).back()->GetConnectCellsIfAny();
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->objBegin.GetLong(), -1);
  EXPECT_EQ(alone->objEnd.GetLong(), -1);
}

}  // namespace
}  // namespace cmdtests
