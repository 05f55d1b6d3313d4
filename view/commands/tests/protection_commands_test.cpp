// Locks, line-end routes, connecting the selection, swapping ends and the
// routing switches of smart connectors.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/geometry/mv_shape.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

using ProtectionCommands = CommandsFixture;

TEST_F(ProtectionCommands, LocksFollowTheFirstObjectAndLeaveOthersInTheNewState) {
  CMVShape& first = Box(100, 100, 200, 200);
  CMVShape& second = Box(300, 100, 400, 200);
  ASSERT_TRUE(first.SetLockWidth(nullptr, true));
  Select({&first, &second});
  EXPECT_EQ(Update(mv::cmd::kLockWidth).checked, 1);
  ASSERT_TRUE(Run(mv::cmd::kLockWidth));
  EXPECT_FALSE(first.Protection().lockWidth.GetBool());
  EXPECT_FALSE(second.Protection().lockWidth.GetBool());
  ASSERT_TRUE(Run(mv::cmd::kLockWidth));
  EXPECT_TRUE(first.Protection().lockWidth.GetBool());
  EXPECT_TRUE(second.Protection().lockWidth.GetBool());
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_FALSE(first.Protection().lockWidth.GetBool());
  EXPECT_FALSE(second.Protection().lockWidth.GetBool());
}

TEST_F(ProtectionCommands, EachLockCommandSetsItsOwnCell) {
  struct Case {
    UINT command;
    bool (*locked)(CMVShape&);
  };
  const Case kCases[] = {
      {mv::cmd::kLockHeight, [](CMVShape& s) { return s.Protection().lockHeight.GetBool(); }},
      {mv::cmd::kLockMoveX, [](CMVShape& s) { return s.Protection().lockMoveX.GetBool(); }},
      {mv::cmd::kLockMoveY, [](CMVShape& s) { return s.Protection().lockMoveY.GetBool(); }},
      {mv::cmd::kLockAspect, [](CMVShape& s) { return s.Protection().lockAspect.GetBool(); }},
      {mv::cmd::kLockBegin, [](CMVShape& s) { return s.Protection().lockBegin.GetBool(); }},
      {mv::cmd::kLockEnd, [](CMVShape& s) { return s.Protection().lockEnd.GetBool(); }},
      {mv::cmd::kLockRotation, [](CMVShape& s) { return s.Protection().lockRotate.GetBool(); }},
      {mv::cmd::kLockDelete, [](CMVShape& s) { return !s.CanDelete(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    CMVShape& box = Box(100, 100, 200, 200);
    Select({&box});
    EXPECT_EQ(Update(c.command).checked, 0);
    ASSERT_TRUE(Run(c.command));
    EXPECT_TRUE(c.locked(box));
    EXPECT_EQ(Update(c.command).checked, 1);
  }
}

TEST_F(ProtectionCommands, FormatLocksLockEveryCellOfTheGroupAndKeepTheValues) {
  CMVShape& box = Box(100, 100, 200, 200);
  CMVShape& other = Box(300, 100, 400, 200);
  const MV_COLOR fill = box.FillGroup().fillColor.GetValue();
  const std::int32_t weight = box.LineGroup().lineWeight.GetLong();
  Select({&box, &other});
  EXPECT_EQ(Update(mv::cmd::kLockFill).checked, 0);
  ASSERT_TRUE(Run(mv::cmd::kLockFill));
  for (CMVShape* s : {&box, &other}) {
    EXPECT_TRUE(s->FillGroup().pattern.IsLocked());
    EXPECT_TRUE(s->FillGroup().fillColor.IsLocked());
    EXPECT_TRUE(s->FillGroup().fillAlpha.IsLocked());
    EXPECT_FALSE(s->LineGroup().lineColor.IsLocked()) << "the line group is another lock";
  }
  EXPECT_EQ(box.FillGroup().fillColor.GetValue().GetCode(), fill.GetCode()) << "locking keeps the value";
  EXPECT_EQ(Update(mv::cmd::kLockFill).checked, 1);

  ASSERT_TRUE(Run(mv::cmd::kLockLine));
  EXPECT_TRUE(box.LineGroup().lineWeight.IsLocked());
  EXPECT_EQ(box.LineGroup().lineWeight.GetLong(), weight);
  ASSERT_TRUE(Run(mv::cmd::kLockLine));
  EXPECT_FALSE(box.LineGroup().lineWeight.IsLocked());
  EXPECT_EQ(box.LineGroup().lineWeight.GetLong(), weight);

  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_FALSE(box.FillGroup().pattern.IsLocked());

  box.EditFill().SetTexture(1);
  Select({&box});
  EXPECT_FALSE(Update(mv::cmd::kLockFill).enabled) << "a texture fill cannot be locked";
  EXPECT_TRUE(Update(mv::cmd::kLockLine).enabled);
}

TEST_F(ProtectionCommands, PrintThisObjectIsTickedWhileTheObjectPrints) {
  CMVShape& box = Box(100, 100, 200, 200);
  Select({&box});
  EXPECT_EQ(Update(mv::cmd::kPrintObject).checked, 1);
  ASSERT_TRUE(Run(mv::cmd::kPrintObject));
  EXPECT_TRUE(box.Misc().nonPrinting.GetBool());
  EXPECT_EQ(Update(mv::cmd::kPrintObject).checked, 0);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_FALSE(box.Misc().nonPrinting.GetBool());
  (void)m_view->DeselectAll();
  EXPECT_FALSE(Update(mv::cmd::kPrintObject).enabled);
}

TEST_F(ProtectionCommands, ConnectJoinsTheFirstToEveryLaterShape) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(400, 100, 500, 200);
  CMVShape& c = Box(100, 400, 200, 500);
  Select({&a, &b, &c});
  EXPECT_TRUE(Update(mv::cmd::kConnectSmart).enabled);
  ASSERT_TRUE(Run(mv::cmd::kConnectSmart));
  const std::vector<CMVPaint*> all = Members(Page());
  ASSERT_EQ(all.size(), 5u);
  for (int i : {3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(all[static_cast<std::size_t>(i)]->IsKindOf(CMVSmartConnector::kTypeCode));
    CMVConnectCells* glue = all[static_cast<std::size_t>(i)]->GetConnectCellsIfAny();
    ASSERT_NE(glue, nullptr);
    EXPECT_EQ(glue->objBegin.GetLong(), static_cast<std::int32_t>(a.GetObjectIdValue()));
  }
  EXPECT_EQ(all[3]->GetConnectCellsIfAny()->objEnd.GetLong(), static_cast<std::int32_t>(b.GetObjectIdValue()));
  EXPECT_EQ(all[4]->GetConnectCellsIfAny()->objEnd.GetLong(), static_cast<std::int32_t>(c.GetObjectIdValue()));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()).size(), 3u);

  // Connectors alone give nothing to join.
  Select({all[3], all[4]});
  EXPECT_FALSE(Update(mv::cmd::kConnectDirect).enabled);
}

TEST_F(ProtectionCommands, NeverRerouteWithMixedStatesGivesBothTheOppositeOfTheFirst) {
  CMVShape& a = Box(100, 100, 200, 200);
  CMVShape& b = Box(400, 100, 500, 200);
  CMVShape& c = Box(100, 400, 200, 500);
  auto make = [&](CMVShape& to) -> CMVSmartConnector& {
    auto made = CMVSmartConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &a, &to);
    return static_cast<CMVSmartConnector&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
  };
  CMVSmartConnector& first = make(b);
  CMVSmartConnector& second = make(c);
  second.SetNoAutoRoute(nullptr, true);
  Select({&first, &second});
  EXPECT_EQ(Update(mv::cmd::kNeverReroute).checked, 0);
  ASSERT_TRUE(Run(mv::cmd::kNeverReroute));
  EXPECT_TRUE(first.IsNoAutoRoute());
  EXPECT_TRUE(second.IsNoAutoRoute());
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_FALSE(first.IsNoAutoRoute());
  EXPECT_TRUE(second.IsNoAutoRoute());
}

TEST_F(ProtectionCommands, RouteAroundWithNothingSelectedInvertsTheDefault) {
  const bool before = Model().GetRouteAroundDefault();
  EXPECT_EQ(Update(mv::cmd::kRouteAroundObjects).checked, before ? 1 : 0);
  ASSERT_TRUE(Run(mv::cmd::kRouteAroundObjects));
  EXPECT_EQ(Model().GetRouteAroundDefault(), !before);
  EXPECT_EQ(Update(mv::cmd::kRouteAroundObjects).checked, before ? 0 : 1);
}

TEST_F(ProtectionCommands, RoutesAndSwapEndsOfALine) {
  CMVShape& line = Line(MVDPoint{100, 100}, MVDPoint{500, 300});
  Select({&line});
  EXPECT_TRUE(Update(mv::cmd::kSwapEnds).enabled);
  ASSERT_TRUE(Run(mv::cmd::kBeginRouteFirst + 3));  // down
  EXPECT_EQ(line.GetConnectCells().typeBegin.GetByte(), 4);
  EXPECT_EQ(Update(mv::cmd::kBeginRouteFirst + 3).checked, 1);
  EXPECT_EQ(Update(mv::cmd::kEndRouteFirst + 3).checked, 0);
  const MVDPoint begin = line.GetBeginPoint(), end = line.GetEndPoint();
  ASSERT_TRUE(Run(mv::cmd::kSwapEnds));
  EXPECT_NEAR(line.GetBeginPoint().x, end.x, 1e-6);
  EXPECT_NEAR(line.GetEndPoint().x, begin.x, 1e-6);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_NEAR(line.GetBeginPoint().x, begin.x, 1e-6);
}

}  // namespace
}  // namespace cmdtests
