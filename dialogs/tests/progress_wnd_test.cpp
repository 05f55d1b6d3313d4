// The progress window: its bar, its message line, showing and hiding, and
// the progress interface's phases driven through it.
#include "dialogs/progress_wnd.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_resource.h"
#include "platform/user/headless.h"

namespace {

using ProgressWindow = mvtest::DialogTest;

TEST_F(ProgressWindow, StartsHiddenAtZeroOfAThousand) {
  CProgressWnd progress;
  ASSERT_NE(progress.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(progress.IsWindowVisible());
  EXPECT_EQ(progress.GetPos(), 0);
  EXPECT_EQ(progress.GetUpperLimit(), 1000);
  progress.SetPos(static_cast<std::int32_t>(progress.GetUpperLimit() * 0.05));
  EXPECT_EQ(progress.GetPos(), 50);
}

TEST_F(ProgressWindow, StepsRangesAndMessage) {
  CProgressWnd progress;
  for (int i = 0; i < 10; ++i) progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 10);
  progress.SetRange(0, 100);
  EXPECT_EQ(progress.GetUpperLimit(), 100);
  progress.SetMessage(u"Opening drawing...");
  EXPECT_EQ(progress.GetDlgItem(kProgressMessageId)->GetWindowText(), CString(u"Opening drawing..."));
}

TEST_F(ProgressWindow, ShowAndHideAnswerTheFormerVisibility) {
  CProgressWnd progress;
  EXPECT_FALSE(progress.ShowProgress());
  EXPECT_TRUE(progress.ShowProgress());
  EXPECT_TRUE(progress.IsWindowVisible());
  EXPECT_TRUE(progress.HideProgress());
  EXPECT_FALSE(progress.HideProgress());
}

TEST_F(ProgressWindow, PhasesOfTheProgressInterfaceMoveTheBar) {
  CProgressWnd progress;
  CMVProgressInterface& sink = progress;
  sink.SetPos(50);
  sink.SetShare(0.5);
  sink.BeginRange(4);  // 500 units over 4 items
  sink.StepRange();
  EXPECT_EQ(progress.GetPos(), 175);
  sink.EndRange();
  EXPECT_EQ(progress.GetPos(), 550);
}

TEST_F(ProgressWindow, F1OpensNothingAndAMissingTemplateLeavesEveryOperationInert) {
  {
    CProgressWnd progress;
    progress.ShowProgress();
    progress.SendMessage(WM_HELP, 0, 0);
  }
  EXPECT_TRUE(m_help.empty());

  mv::ClearResources();
  CProgressWnd orphan;
  EXPECT_EQ(orphan.GetSafeHwnd(), nullptr);
  orphan.StepIt();
  orphan.SetMessage(u"ignored");
  EXPECT_EQ(orphan.GetPos(), 0);
  EXPECT_EQ(orphan.GetUpperLimit(), 0);
  EXPECT_EQ(orphan.SetRange(0, 10), 0);
  EXPECT_FALSE(orphan.ShowProgress());
}

}  // namespace
