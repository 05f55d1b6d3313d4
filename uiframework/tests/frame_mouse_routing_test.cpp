// The frame's mouse routing while a popup is open: clicks outside the chain
// close it and go on, clicks on the button that opened it or in a popup's
// shadow close it and are eaten, clicks in a parent popup reach it, moves
// outside the chain are eaten, customize mode routes nothing, and Alt+click
// on a toolbar's embedded control goes to the toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr UINT kCmdFindText = 1010;

// A window that notes the mouse messages it receives.
class MouseLog : public CWnd {
 public:
  std::vector<UINT> seen;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) seen.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A toolbar that notes the presses it is sent and does nothing with them.
class PressLogBar : public CMVSToolBar {
 public:
  std::vector<CPoint> presses;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN) {
      presses.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    }
    return CMVSToolBar::WindowProc(message, wParam, lParam);
  }
};

class FrameMouseRouting : public ::testing::Test {
 protected:
  SIZE m_screenBefore{};
  void SetUp() override {
    mvtest::ResetAll();
    InitCommonControls();
    mvtest::RegisterTestResources();
    m_screenBefore = mv::GetScreenSize();
    mv::SetScreenSize(800, 600);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = FALSE;
    frame = new CMVSMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 700, 500);
    frame->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(bar.Create(frame));
    ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
    auto button = std::make_unique<CMVSToolbarMenuButton>(static_cast<UINT>(-1), mvtest::MakeFileMenu(), -1, u"File");
    title = button.get();
    bar.InsertButton(std::move(button));
    frame->DockControlBar(&bar);
    frame->RecalcLayout();
    // A window of the client area, well away from the menus.
    ASSERT_NE(frame->m_hWndMDIClient, nullptr);
    ASSERT_TRUE(view.CreateEx(0, nullptr, u"View", WS_CHILD | WS_VISIBLE, 380, 250, 150, 100,
                              frame->m_hWndMDIClient, nullptr));
    mv::PumpMessages();
  }
  void TearDown() override {
    CMVSToolBar::customizeMode = FALSE;
    if (CurrentPopup && CurrentPopup->GetSafeHwnd()) CurrentPopup->SendMessage(WM_CLOSE);
    mv::PumpMessages();
    view.DestroyWindow();
    bar.DestroyWindow();
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    app.m_pMainWnd = nullptr;
    MVSMenuOptions::menuShadows = TRUE;
    mv::SetScreenSize(m_screenBefore.cx, m_screenBefore.cy);
    mvtest::ResetAll();
  }
  CMVSPopupMenu* OpenFile() {
    if (!title->ShowPopup(&bar)) return nullptr;
    mv::PumpMessages();
    return title->popup;
  }
  // Opens More from File; answers the submenu.
  CMVSPopupMenu* OpenMore(CMVSPopupMenu* file) {
    const int more = file->GetMenuBar()->CommandToIndex(static_cast<UINT>(-1));
    file->GetMenuBar()->SetHotIndex(more);
    file->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    mv::PumpMessages();
    auto* item = dynamic_cast<CMVSToolbarMenuButton*>(file->GetMenuBar()->GetButton(more));
    return item ? item->popup : nullptr;
  }
  // Screen centre of a popup's item.
  static CPoint ItemCentre(CMVSPopupMenu* popup, UINT command) {
    CMVSPopupMenuBar* items = popup->GetMenuBar();
    CRect r;
    items->GetItemRect(items->CommandToIndex(command), &r);
    CPoint point = r.CenterPoint();
    items->ClientToScreen(&point);
    return point;
  }
  static CPoint Centre(const CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r.CenterPoint();
  }
  // The frame's pre-translation of a mouse message at a screen point, as
  // the message loop hands it over for `target`.
  BOOL Route(UINT message, CWnd& target, CPoint screen) {
    CPoint client = screen;
    target.ScreenToClient(&client);
    MSG msg{target.m_hWnd, message, 0, MAKELPARAM(client.x, client.y), 0, screen};
    return frame->PreTranslateMessage(&msg);
  }
  // Runs the message loop with the application's pre-translation.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (app.PreTranslateMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  static bool Live(CMVSPopupMenu* popup, HWND window) { return popup && ::IsWindow(window); }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  CWinApp app{u"Test"};
  CMVSMDIFrameWnd* frame = nullptr;
  CMVSToolBar bar;
  CMVSToolbarMenuButton* title = nullptr;
  MouseLog view;
};

// Each button's press outside the chain closes it and still reaches the
// window under the mouse; the focus leaves the toolbar for the frame.
TEST_F(FrameMouseRouting, ClickOutsideTheChainClosesItAndGoesOn) {
  const struct {
    int button;
    UINT press;
  } cases[] = {{0, WM_LBUTTONDOWN}, {1, WM_RBUTTONDOWN}, {2, WM_MBUTTONDOWN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    CMVSPopupMenu* file = OpenFile();
    ASSERT_NE(file, nullptr);
    CMVSPopupMenu* more = OpenMore(file);
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(CurrentPopup, more);
    ASSERT_EQ(::GetFocus(), bar.m_hWnd);
    view.seen.clear();
    const CPoint target = Centre(view);
    mv::input::Click(target.x, target.y, c.button);
    Pump();
    EXPECT_EQ(CurrentPopup, nullptr);
    EXPECT_FALSE(title->IsPopupOpen()) << "the whole chain closed";
    EXPECT_NE(std::find(view.seen.begin(), view.seen.end(), c.press), view.seen.end());
    EXPECT_NE(::GetFocus(), bar.m_hWnd);
  }
}

// The title that opened the menu closes it and does not open it again;
// the item that opened a submenu keeps the submenu open.
TEST_F(FrameMouseRouting, ClickOnTheOpeningButtonClosesWithoutReopening) {
  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  CMVSPopupMenu* more = OpenMore(file);
  ASSERT_NE(more, nullptr);
  const HWND moreWindow = more->m_hWnd;
  CMVSPopupMenuBar* fileItems = file->GetMenuBar();
  EXPECT_TRUE(Route(WM_LBUTTONDOWN, *fileItems, ItemCentre(file, static_cast<UINT>(-1))));
  mv::PumpMessages();
  EXPECT_TRUE(::IsWindow(moreWindow));
  EXPECT_EQ(CurrentPopup, more);

  more->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  mv::PumpMessages();
  ASSERT_EQ(CurrentPopup, file);
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(static_cast<UINT>(-1)), &r);
  bar.ClientToScreen(&r);
  mv::input::Click(r.CenterPoint().x, r.CenterPoint().y);
  Pump();
  EXPECT_FALSE(title->IsPopupOpen());
  EXPECT_EQ(CurrentPopup, nullptr);
}

// A click in a popup's shadow closes that popup and goes no further.
TEST_F(FrameMouseRouting, ClickInAPopupsShadowClosesItAndIsEaten) {
  MVSMenuOptions::menuShadows = TRUE;
  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  ASSERT_GT(file->shadowDepth, 0);
  const HWND window = file->m_hWnd;
  CRect r;
  file->GetWindowRect(&r);
  const CPoint shadow(r.right - file->shadowDepth / 2 - 1, r.CenterPoint().y);
  ASSERT_EQ(file->HitTest(shadow), CMVSPopupMenu::kHitRightShadow);
  EXPECT_TRUE(Route(WM_LBUTTONDOWN, *file, shadow));
  mv::PumpMessages();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(CurrentPopup, nullptr);
  EXPECT_NE(::GetFocus(), bar.m_hWnd) << "the focus went back to the frame";
}

// With a submenu open, a click on another item of the parent popup
// reaches the parent; a click inside the submenu is the submenu's own.
TEST_F(FrameMouseRouting, ClickInTheParentPopupReachesIt) {
  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  CMVSPopupMenu* more = OpenMore(file);
  ASSERT_NE(more, nullptr);
  const HWND fileWindow = file->m_hWnd, moreWindow = more->m_hWnd;
  EXPECT_FALSE(Route(WM_LBUTTONDOWN, *more->GetMenuBar(), ItemCentre(more, mvtest::kCmdCut)));
  EXPECT_FALSE(Route(WM_LBUTTONDOWN, *file->GetMenuBar(), ItemCentre(file, mvtest::kCmdSave)));
  mv::PumpMessages();
  EXPECT_TRUE(::IsWindow(fileWindow)) << "nothing closed the parent";
  EXPECT_TRUE(::IsWindow(moreWindow));
}

// While a popup is open only the chain and the bar holding it see moves.
TEST_F(FrameMouseRouting, MovesOutsideTheChainAreEaten) {
  CRect titleRect;
  bar.GetItemRect(bar.CommandToIndex(static_cast<UINT>(-1)), &titleRect);
  bar.ClientToScreen(&titleRect);
  EXPECT_FALSE(Route(WM_MOUSEMOVE, view, Centre(view))) << "no popup open";

  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  CMVSPopupMenu* more = OpenMore(file);
  ASSERT_NE(more, nullptr);
  const struct {
    const char* where;
    CWnd* window;
    CPoint point;
    BOOL eaten;
  } cases[] = {
      {"client window", &view, Centre(view), TRUE},
      {"root toolbar", &bar, titleRect.CenterPoint(), FALSE},
      {"parent popup", file->GetMenuBar(), ItemCentre(file, mvtest::kCmdOpen), FALSE},
      {"the open popup", more->GetMenuBar(), ItemCentre(more, mvtest::kCmdCopy), FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(Route(WM_MOUSEMOVE, *c.window, c.point), c.eaten) << c.where;

  view.seen.clear();
  mv::input::MoveTo(Centre(view).x, Centre(view).y);
  Pump();
  EXPECT_EQ(std::count(view.seen.begin(), view.seen.end(), WM_MOUSEMOVE), 0);

  // A window dragging with the capture still follows the mouse.
  ::SetCapture(view.m_hWnd);
  EXPECT_FALSE(Route(WM_MOUSEMOVE, view, Centre(view)));
  ::ReleaseCapture();
}

// In customize mode the frame routes no click and no move.
TEST_F(FrameMouseRouting, CustomizeModeRoutesNothing) {
  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  const HWND window = file->m_hWnd;
  CMVSToolBar::customizeMode = TRUE;
  EXPECT_FALSE(Route(WM_MOUSEMOVE, view, Centre(view)));
  EXPECT_FALSE(Route(WM_LBUTTONDOWN, view, Centre(view)));
  mv::PumpMessages();
  EXPECT_TRUE(Live(file, window)) << "an outside click leaves the popup open";
  CMVSToolBar::customizeMode = FALSE;
}

// With Alt held a press on an embedded edit box goes to its toolbar, at
// the point in the toolbar's coordinates; without Alt the control has it.
TEST_F(FrameMouseRouting, AltClickOnAnEmbeddedControlGoesToTheToolbar) {
  PressLogBar tools;
  ASSERT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 5));
  ASSERT_GE(tools.InsertButtonCopy(CMVSToolbarEditBoxButton(kCmdFindText, -1, ES_AUTOHSCROLL, 90)), 0);
  frame->DockControlBar(&tools);
  frame->RecalcLayout();
  mv::PumpMessages();
  CMVSToolbarButton* find = tools.GetButton(tools.CommandToIndex(kCmdFindText));
  ASSERT_NE(find, nullptr);
  CWnd* edit = CWnd::FromHandle(find->GetControlWindow());
  ASSERT_NE(edit->GetSafeHwnd(), nullptr);
  CPoint inEdit = Centre(*edit);

  EXPECT_FALSE(Route(WM_LBUTTONDOWN, *edit, inEdit));
  EXPECT_TRUE(tools.presses.empty());

  mv::input::KeyDown(VK_MENU);
  EXPECT_TRUE(Route(WM_LBUTTONDOWN, *edit, inEdit));
  EXPECT_FALSE(Route(WM_RBUTTONDOWN, *edit, inEdit)) << "only the left button";
  mv::input::KeyUp(VK_MENU);
  mv::PumpMessages();
  ASSERT_EQ(tools.presses.size(), 1u);
  CPoint expected = inEdit;
  tools.ScreenToClient(&expected);
  EXPECT_EQ(tools.presses.front(), expected);
  tools.DestroyWindow();
}

}  // namespace
