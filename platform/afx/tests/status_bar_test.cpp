// The status bar: its place in the frame's layout, panes, the prompt from
// WM_SETMESSAGESTRING and menus, simple mode and idle updates of indicators.
#include "platform/afx/afx_status_bar.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/user/headless.h"

// The test resources (their id header would clash with the library's command ids).
MV_DECLARE_RESOURCES(afx_test);

namespace {

constexpr UINT kIndicatorMode = 0xE8F0;  // no string resource: an empty pane

class IndicatorFrame : public CFrameWnd {
 public:
  void OnUpdateMode(CCmdUI* ui) {
    ui->SetText(u"EDIT");
    ui->Enable(m_modeOn);
  }
  BOOL m_modeOn = TRUE;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IndicatorFrame, CFrameWnd)
  ON_UPDATE_COMMAND_UI(kIndicatorMode, OnUpdateMode)
END_MESSAGE_MAP()

class StatusBar : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::ClearResources();
    ASSERT_TRUE(mv::RegisterResources(MvResources_afx_test()).ok());
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr,
                               nullptr));
    view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(status.Create(&frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_FILE_OPEN, kIndicatorMode};
    EXPECT_FALSE(status.SetIndicators(indicators, 3)) << "one indicator has no string";
    frame.RecalcLayout();
  }
  void TearDown() override {
    frame.DestroyWindow();
    mv::ClearResources();
    mv::ResetWindowSystem();
  }
  CRect InFrame(const CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect;
  }

  IndicatorFrame frame;
  CWnd view;
  CStatusBar status;
};

TEST_F(StatusBar, TakesTheBottomStripAndStretchesItsFirstPane) {
  CRect client;
  frame.GetClientRect(&client);
  const CRect bar = InFrame(status);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_EQ(bar.Width(), client.Width());
  EXPECT_EQ(bar.Height(), 21) << "a pane line and the bar's top border";
  EXPECT_EQ(InFrame(view), CRect(0, 0, client.right, bar.top));
  EXPECT_EQ(frame.GetMessageBar(), &status);

  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.CommandToIndex(ID_FILE_OPEN), 1);
  EXPECT_EQ(status.CommandToIndex(0xBEEF), -1);
  EXPECT_EQ(status.GetPaneText(1), CString(u"Open an existing document\nOpen")) << "the pane's string, whole";
  CRect first, second, third;
  status.GetItemRect(0, &first);
  status.GetItemRect(1, &second);
  status.GetItemRect(2, &third);
  EXPECT_EQ(third.right, client.right) << "panes fill the bar";
  EXPECT_EQ(third.Width(), 4) << "an empty pane is only its edges";
  EXPECT_GT(second.Width(), 100);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.right + 2, second.left);
  EXPECT_TRUE(status.GetPaneStyle(0) & SBPS_STRETCH);
}

TEST_F(StatusBar, ShowsThePromptOfACommandAndTheIdleMessage) {
  EXPECT_EQ(status.GetPaneText(0), CString());
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);  // the first idle pass shows the idle prompt
  EXPECT_EQ(status.GetPaneText(0), CString(u"Ready"));
  frame.SetMessageText(ID_FILE_OPEN);
  EXPECT_EQ(status.GetPaneText(0), CString(u"Open an existing document")) << "up to the newline";
  EXPECT_EQ(frame.m_nIDLastMessage, ID_FILE_OPEN);
  frame.SetMessageText(AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(status.GetPaneText(0), CString(u"Ready"));
  frame.SetMessageText(u"Saving...");
  EXPECT_EQ(status.GetPaneText(0), CString(u"Saving..."));
  EXPECT_EQ(status.GetWindowText(), CString(u"Saving..."));
}

TEST_F(StatusBar, MenusUseSimpleModeAndLeaveThePanesAlone) {
  frame.SetMessageText(AFX_IDS_IDLEMESSAGE);
  HMENU menu = CreatePopupMenu();
  frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FILE_OPEN, MF_STRING), reinterpret_cast<LPARAM>(menu));
  EXPECT_TRUE(status.IsSimple());
  EXPECT_EQ(status.GetSimpleText(), CString(u"Open an existing document"));
  EXPECT_EQ(status.GetPaneText(0), CString(u"Ready")) << "the panes keep their text underneath";
  // A separator or submenu shows nothing.
  frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(status.GetSimpleText(), CString());
  // The menu closed.
  frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(status.IsSimple());
  EXPECT_EQ(status.GetPaneText(0), CString(u"Ready"));
  DestroyMenu(menu);
}

TEST_F(StatusBar, IdlePassUpdatesIndicatorsThroughTheirHandlers) {
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_EQ(status.GetPaneText(2), CString(u"EDIT"));
  EXPECT_FALSE(status.GetPaneStyle(2) & SBPS_DISABLED);
  // No handler: the indicator is left as it is, not disabled.
  EXPECT_FALSE(status.GetPaneStyle(1) & SBPS_DISABLED);

  frame.m_modeOn = FALSE;
  frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(status.GetPaneStyle(2) & SBPS_DISABLED);
}

TEST_F(StatusBar, HiddenStatusBarGivesItsStripBack) {
  frame.ShowControlBar(&status, FALSE, FALSE);
  CRect client;
  frame.GetClientRect(&client);
  EXPECT_EQ(InFrame(view).bottom, client.bottom);
  frame.ShowControlBar(&status, TRUE, FALSE);
  EXPECT_EQ(InFrame(view).bottom, client.bottom - 21);
}

}  // namespace
