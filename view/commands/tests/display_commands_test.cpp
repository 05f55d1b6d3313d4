// Display, snap and page commands: document settings every view follows,
// no undo steps for the switches, and paging within the document's range.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "dialogs/dialog_resources.h"
#include "platform/afx/afx_resource.h"
#include "platform/user/headless.h"
#include "model/document/mv_page.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

using DisplayCommands = CommandsFixture;

TEST_F(DisplayCommands, AViewShowsWhatItsDocumentSays) {
  EXPECT_EQ(m_view->DisplayOptions().viewOptionFlags, m_doc->GetDisplayFlags());
  EXPECT_EQ(m_view->DisplayOptions().snapFlags, Model().GetSnapFlags());
}

TEST_F(DisplayCommands, DisplaySwitchesToggleTheDocumentAndLeaveItUnmodified) {
  struct Case {
    UINT command;
    std::uint32_t bit;
  };
  const Case kCases[] = {
      {mv::cmd::kShowGrid, mv::kViewGrid},
      {mv::cmd::kShowGuides, mv::kViewGuides},
      {mv::cmd::kShowPageBreaks, mv::kViewPageBreaks},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    const std::uint32_t before = m_doc->GetDisplayFlags();
    ASSERT_TRUE(Run(c.command));
    EXPECT_EQ(m_doc->GetDisplayFlags(), before ^ c.bit);
    EXPECT_EQ(m_view->DisplayOptions().viewOptionFlags & c.bit, (before ^ c.bit) & c.bit) << "the view follows";
    EXPECT_EQ(Update(c.command).checked, (before & c.bit) ? 0 : 1);
    ASSERT_TRUE(Run(c.command));
    EXPECT_EQ(m_doc->GetDisplayFlags(), before);
  }
  EXPECT_FALSE(Model().IsModified());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(DisplayCommands, SnapSwitchesChangeTheDocumentWithoutAnUndoStep) {
  const bool snapBefore = (Model().GetSnapFlags() & CMVDocument::kSnapOn) != 0;
  ASSERT_TRUE(Run(mv::cmd::kSnapOnOff));
  EXPECT_EQ((Model().GetSnapFlags() & CMVDocument::kSnapOn) != 0, !snapBefore);
  EXPECT_EQ(Update(mv::cmd::kSnapOnOff).checked, snapBefore ? 0 : 1);
  EXPECT_EQ(m_view->DisplayOptions().snapFlags, Model().GetSnapFlags()) << "the view snaps as the document says";
  ASSERT_TRUE(Run(mv::cmd::kGlueToGuidesOnOff));
  EXPECT_NE(Model().GetSnapFlags() & CMVDocument::kGlueToGuides, 0u);
  EXPECT_EQ(Update(mv::cmd::kGlueToGuidesOnOff).checked, 1);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

// The grid and ruler and the snap and glue dialogs open from their commands,
// and the views follow what they write.
class DocumentSettingDialogs : public CommandsFixture {
 protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    if (IsSkipped()) return;
    mv::ClearResources();
    ASSERT_TRUE(mv::RegisterDialogResources().ok());
  }
  void TearDown() override {
    CommandsFixture::TearDown();
    mv::ClearResources();
  }
};

TEST_F(DocumentSettingDialogs, SnapAndGlueWritesTheSwitchesTheViewsSnapBy) {
  Model().SetSnapFlags(CMVDocument::kSnapOn);
  mv::input::KeyDown(VK_MENU);
  mv::input::Key('G');  // snap to grid
  mv::input::KeyUp(VK_MENU);
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::cmd::kSnapAndGlue));
  EXPECT_EQ(Model().GetSnapFlags(), CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  EXPECT_EQ(m_view->DisplayOptions().snapFlags, Model().GetSnapFlags());
  EXPECT_TRUE(Model().GetUndoManager().CanUndo());
}

TEST_F(DocumentSettingDialogs, GridAndRulerApplyShowsTheNewGridInTheViews) {
  Model().SetMeasurementUnit(8);  // millimetres
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);  // the horizontal spacing kind
  mv::input::Key(VK_END);  // fixed: the stored 10 mm
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);  // its fixed spacing
  mv::input::Text(u"5");
  mv::input::Key(VK_RETURN);  // Apply
  mv::input::Key(VK_ESCAPE);
  ASSERT_TRUE(Run(mv::cmd::kGridAndRuler));
  EXPECT_EQ(Model().GetGridSettings().kindX, 3);
  EXPECT_DOUBLE_EQ(Model().GetGridSettings().fixedSpacing.x, 50);
  EXPECT_EQ(m_view->DisplayOptions().gridModeX, 3);
  EXPECT_DOUBLE_EQ(m_view->DisplayOptions().gridSpacing.x, 50);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(DisplayCommands, PagingStaysWithinTheDocument) {
  // One page: nothing to page to.
  EXPECT_FALSE(Update(mv::cmd::kPreviousPage).enabled);
  EXPECT_FALSE(Update(mv::cmd::kNextPage).enabled);
  ASSERT_TRUE(Run(mv::cmd::kLastPage));
  EXPECT_EQ(m_view->GetActivePage(), Model().GetPageAt(0));

  m_doc->InsertPage(nullptr, -1, false, false);
  m_doc->InsertPage(nullptr, -1, false, false);
  ASSERT_EQ(Model().GetPageCount(), 3);
  ASSERT_TRUE(Run(mv::cmd::kNextPage));
  EXPECT_EQ(m_view->GetActivePage(), Model().GetPageAt(1));
  EXPECT_TRUE(Update(mv::cmd::kPreviousPage).enabled);
  ASSERT_TRUE(Run(mv::cmd::kLastPage));
  EXPECT_EQ(m_view->GetActivePage(), Model().GetPageAt(2));
  EXPECT_FALSE(Update(mv::cmd::kNextPage).enabled);
  ASSERT_TRUE(Run(mv::cmd::kNextPage));
  EXPECT_EQ(m_view->GetActivePage(), Model().GetPageAt(2)) << "past the last page nothing happens";
  ASSERT_TRUE(Run(mv::cmd::kFirstPage));
  EXPECT_EQ(m_view->GetActivePage(), Model().GetPageAt(0));
  EXPECT_FALSE(Update(mv::cmd::kPreviousPage).enabled);
}

TEST_F(DisplayCommands, BackgroundPageOnlyWhenItExists) {
  EXPECT_FALSE(Update(mv::cmd::kBackgroundPage).enabled) << "no background page";
  Page().SetBackgroundPageId(9999);
  EXPECT_FALSE(Update(mv::cmd::kBackgroundPage).enabled) << "a background page that does not exist";
  CMVPage& background = m_doc->InsertPage(nullptr, -1, false, false);
  Page().SetBackgroundPageId(background.GetId());
  EXPECT_TRUE(Update(mv::cmd::kBackgroundPage).enabled);
  ASSERT_TRUE(Run(mv::cmd::kBackgroundPage));
  EXPECT_EQ(m_view->GetActivePage(), &background);
}

TEST_F(DisplayCommands, MeasurementUnitIsTickedAndOutOfRangeUnitsIgnored) {
  ASSERT_TRUE(Run(mv::cmd::kMeasureUnitFirst + 3));
  EXPECT_EQ(Model().GetMeasurementUnit(), 3);
  EXPECT_EQ(Update(mv::cmd::kMeasureUnitFirst + 3).checked, 1);
  EXPECT_EQ(Update(mv::cmd::kMeasureUnitFirst + 4).checked, 0);
  ASSERT_TRUE(Run(mv::cmd::kMeasureUnitFirst + 20));
  EXPECT_EQ(Model().GetMeasurementUnit(), 3);
}

}  // namespace
}  // namespace cmdtests
