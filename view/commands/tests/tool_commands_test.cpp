// Tool and connection-mode commands: the mode each chooses, the ticks of
// their items, the stamp-once flag and the connection points they show.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

using ToolCommands = CommandsFixture;

TEST_F(ToolCommands, EachToolCommandChoosesItsModeAndTicksOnlyItsItem) {
  struct Case {
    UINT command;
    int mode;
  };
  const Case kCases[] = {
      {mv::cmd::kToolRotate, kToolRotate},           {mv::cmd::kToolText, kToolText},
      {mv::cmd::kToolTextBox, kToolTextBox},         {mv::cmd::kToolCircularArc, kToolCircularArc},
      {mv::cmd::kToolLine, kToolLine},               {mv::cmd::kToolEllipticArc, kToolEllipticArc},
      {mv::cmd::kToolRectangle, kToolRectangle},     {mv::cmd::kToolCurve, kToolCurve},
      {mv::cmd::kToolEllipse, kToolEllipse},         {mv::cmd::kToolZoomBox, kToolZoomBox},
      {mv::cmd::kToolSmartConnector, kToolSmartConnector}, {mv::cmd::kToolScrollHand, kToolScrollHand},
      {mv::cmd::kToolDirectConnector, kToolDirectConnector}, {mv::cmd::kToolEyedropper, kToolEyedropper},
      {mv::cmd::kToolInsertVertex, kToolVertex},     {mv::cmd::kToolSelect, kToolSelect},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(Run(c.command));
    EXPECT_EQ(m_view->GetToolMode(), c.mode);
    EXPECT_EQ(Update(c.command).checked, 1);
    EXPECT_EQ(Update(c.command == mv::cmd::kToolSelect ? mv::cmd::kToolLine : mv::cmd::kToolSelect).checked, 0);
  }
  // The connect commands sit among the tool numbers but choose no tool.
  ASSERT_TRUE(Run(mv::cmd::kToolLine));
  (void)Run(mv::cmd::kConnectSmart);
  EXPECT_EQ(m_view->GetToolMode(), kToolLine);
}

TEST_F(ToolCommands, ChoosingTheCurrentToolKeepsThePreviousMode) {
  ASSERT_TRUE(Run(mv::cmd::kToolLine));
  ASSERT_TRUE(Run(mv::cmd::kToolSelect));
  ASSERT_TRUE(Run(mv::cmd::kToolSelect));
  m_view->RestorePreviousToolMode();
  EXPECT_EQ(m_view->GetToolMode(), kToolLine) << "the second Select must not overwrite the previous mode";
}

TEST_F(ToolCommands, StampOnceThenStampLeavesTheStampForGood) {
  ASSERT_TRUE(Run(mv::cmd::kToolStampOnce));
  EXPECT_EQ(m_view->GetToolMode(), kToolStamp);
  EXPECT_TRUE(m_view->m_stampOnce);
  EXPECT_EQ(Update(mv::cmd::kToolStamp).checked, 1);
  EXPECT_EQ(Update(mv::cmd::kToolStampOnce).checked, 1);
  ASSERT_TRUE(Run(mv::cmd::kToolStamp));
  EXPECT_EQ(m_view->GetToolMode(), kToolStamp);
  EXPECT_FALSE(m_view->m_stampOnce);
}

TEST_F(ToolCommands, ConnectionModesSwitchEachOtherAndOff) {
  ASSERT_TRUE(Run(mv::cmd::kSmartConnectionMode));
  EXPECT_EQ(m_view->m_connectionMode, 2);
  ASSERT_TRUE(Run(mv::cmd::kDirectConnectionMode));
  EXPECT_EQ(m_view->m_connectionMode, 1);
  EXPECT_EQ(Update(mv::cmd::kDirectConnectionMode).checked, 1);
  EXPECT_EQ(Update(mv::cmd::kSmartConnectionMode).checked, 0);
  ASSERT_TRUE(Run(mv::cmd::kDirectConnectionMode));
  EXPECT_EQ(m_view->m_connectionMode, 0);
  EXPECT_TRUE(Update(mv::cmd::kSmartConnectionMode).enabled);
}

TEST_F(ToolCommands, ConnectionPointToolShowsThePointsAndLeavesThemShown) {
  m_doc->SetDisplayFlags(m_doc->GetDisplayFlags() & ~CMavelDoc::kShowConnectionPoints);
  ASSERT_TRUE(Run(mv::cmd::kToolConnectionPoint));
  EXPECT_EQ(m_view->GetToolMode(), kToolConnectionPoint);
  EXPECT_NE(m_doc->GetDisplayFlags() & CMavelDoc::kShowConnectionPoints, 0u);
  EXPECT_NE(m_view->DisplayOptions().viewOptionFlags & mv::kViewConnectionPoints, 0u);
  ASSERT_TRUE(Run(mv::cmd::kToolSelect));
  EXPECT_NE(m_doc->GetDisplayFlags() & CMavelDoc::kShowConnectionPoints, 0u);
}

TEST_F(ToolCommands, InsertVertexNeedsADrawnShapeButStaysTickedInItsMode) {
  ASSERT_TRUE(Run(mv::cmd::kToolInsertVertex));
  ItemState state = Update(mv::cmd::kToolInsertVertex);
  EXPECT_FALSE(state.enabled);
  EXPECT_EQ(state.checked, 1);
  Select({&Box(100, 100, 300, 200)});
  EXPECT_TRUE(Update(mv::cmd::kToolInsertVertex).enabled);
}

}  // namespace
}  // namespace cmdtests
