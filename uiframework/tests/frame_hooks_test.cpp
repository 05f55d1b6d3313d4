// The frame hooks: popups shown and closed in the order they come and go,
// a refused popup closing itself, the frame's picture for a menu item
// without one, its tooltip text and records for toolbar buttons, its logo
// in a popup's logo strip, the MDI client's background, and the focus of
// the bar whose menu is open.
#include "uiframework/mvs_frame_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr COLORREF kFramePicture = RGB(255, 0, 255);
constexpr COLORREF kClientColor = RGB(0, 128, 128);
constexpr COLORREF kLogoColor = RGB(40, 60, 140);

class HookFrame : public CMVSMDIFrameWnd {
 public:
  BOOL OnPopupShown(CMVSPopupMenu* popup) override {
    log.push_back({"shown", popup});
    return refuse ? FALSE : CMVSMDIFrameWnd::OnPopupShown(popup);
  }
  void OnPopupClosed(CMVSPopupMenu* popup) override {
    log.push_back({"closed", popup});
    CMVSMDIFrameWnd::OnPopupClosed(popup);
  }
  BOOL OnPaintMenuImage(CDC* dc, CMVSToolbarMenuButton* button, const CRect& imageRect) override {
    if (!drawPictures) return FALSE;
    pictured.push_back(button->command);
    HBRUSH brush = CreateSolidBrush(kFramePicture);
    FillRect(dc->GetSafeHdc(), &imageRect, brush);
    DeleteObject(brush);
    return TRUE;
  }
  int OnFillToolTipInfo(CMVSToolbarButton* button, TOOLINFOW* info) override {
    if (button->command != mvtest::kCmdCut) return CMVSMDIFrameWnd::OnFillToolTipInfo(button, info);
    info->lpszText = AfxAllocToolTipText(u"Cut it out");
    return 1;
  }
  void OnPaintMenuLogo(CDC* dc, CMVSPopupMenu* popup, const CRect& logoRect) override {
    logos.push_back(logoRect);
    if (!drawLogo) return CMVSMDIFrameWnd::OnPaintMenuLogo(dc, popup, logoRect);
    // A dark strip with a light bar at its foot, drawn past the strip on
    // purpose: the popup clips the frame to it.
    HDC hdc = dc->GetSafeHdc();
    HBRUSH brush = CreateSolidBrush(kLogoColor);
    const RECT beyond{logoRect.left - 10, logoRect.top - 10, logoRect.right + 10, logoRect.bottom + 10};
    FillRect(hdc, &beyond, brush);
    DeleteObject(brush);
    const RECT foot{logoRect.left + 4, logoRect.bottom - 12, logoRect.right - 4, logoRect.bottom - 4};
    FillRect(hdc, &foot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  BOOL OnGetButtonToolTip(CMVSToolbarButton* button, CString& text) override {
    if (button->command != mvtest::kCmdSave) return FALSE;
    text = u"Keep your work";
    return TRUE;
  }
  BOOL OnPaintClientBackground(CDC* dc) override {
    ++clientPaints;
    RECT all{0, 0, 4000, 4000};
    HBRUSH brush = CreateSolidBrush(kClientColor);
    FillRect(dc->GetSafeHdc(), &all, brush);
    DeleteObject(brush);
    return TRUE;
  }

  struct Entry {
    std::string what;
    CMVSPopupMenu* popup;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> log;
  std::vector<UINT> pictured;
  std::vector<CRect> logos;
  bool refuse = false;
  bool drawPictures = false;
  bool drawLogo = true;
  int clientPaints = 0;

 protected:
  int OnCreate(CREATESTRUCT* cs) {
    if (CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HookFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class FrameHooks : public ::testing::Test {
 protected:
  SIZE m_screenBefore{};
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    m_screenBefore = mv::GetScreenSize();
    mv::SetScreenSize(800, 600);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = FALSE;
    frame = new HookFrame;
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 700, 500);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    mv::PumpMessages();
  }
  void TearDown() override {
    mv::PumpMessages();
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    app.m_pMainWnd = nullptr;
    MVSMenuOptions::menuShadows = TRUE;
    mv::SetScreenSize(m_screenBefore.cx, m_screenBefore.cy);
    mvtest::ResetAll();
  }
  CMVSPopupMenu* OpenFile(int x = 100, int y = 100, int logoWidth = 0) {
    auto popup = std::make_unique<CMVSPopupMenu>();
    popup->logoWidth = logoWidth;
    if (!popup->Create(frame, x, y, mvtest::MakeFileMenu())) return nullptr;
    mv::PumpMessages();
    return popup.release();  // deletes itself with its window
  }
  static bool ScreenHas(const CRect& area, COLORREF colour) {
    HDC screen = ::GetDC(nullptr);
    bool found = false;
    for (int y = area.top; y < area.bottom && !found; ++y)
      for (int x = area.left; x < area.right && !found; ++x) found = (GetPixel(screen, x, y) & 0xFFFFFF) == colour;
    ::ReleaseDC(nullptr, screen);
    return found;
  }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  CWinApp app{u"Test"};
  HookFrame* frame = nullptr;
};

TEST_F(FrameHooks, PopupsAreShownAndClosedInTheirOrder) {
  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  const int more = file->GetMenuBar()->CommandToIndex(static_cast<UINT>(-1));
  file->GetMenuBar()->SetHotIndex(more);
  file->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  auto* moreButton = dynamic_cast<CMVSToolbarMenuButton*>(file->GetMenuBar()->GetButton(more));
  ASSERT_NE(moreButton, nullptr);
  CMVSPopupMenu* sub = moreButton->popup;
  ASSERT_NE(sub, nullptr);
  mv::PumpMessages();
  EXPECT_EQ(CurrentPopup, sub);

  sub->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);  // only the submenu closes
  mv::PumpMessages();
  EXPECT_EQ(CurrentPopup, file);
  file->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  mv::PumpMessages();
  EXPECT_EQ(CurrentPopup, nullptr);

  // The parent, already on screen, is taken back without asking again.
  const std::vector<HookFrame::Entry> expected = {
      {"shown", file}, {"shown", sub}, {"closed", sub}, {"shown", nullptr}, {"closed", file}};
  EXPECT_EQ(frame->log, expected);
}

TEST_F(FrameHooks, RefusedPopupClosesItself) {
  frame->refuse = true;
  auto popup = std::make_unique<CMVSPopupMenu>();
  ASSERT_TRUE(popup->Create(frame, 100, 100, mvtest::MakeFileMenu())) << "the window was made; it closes afterwards";
  CMVSPopupMenu* raw = popup.release();
  const HWND window = raw->GetSafeHwnd();
  mv::PumpMessages();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(CurrentPopup, nullptr);
  ASSERT_GE(frame->log.size(), 2u);
  EXPECT_EQ(frame->log.front(), (HookFrame::Entry{"shown", raw}));
  EXPECT_EQ(frame->log.back(), (HookFrame::Entry{"closed", raw}));
}

TEST_F(FrameHooks, FrameDrawsPicturesOfItemsWithoutOne) {
  frame->drawPictures = true;
  CMVSPopupMenu* file = OpenFile();
  ASSERT_NE(file, nullptr);
  file->Invalidate();
  mv::PumpMessages();
  EXPECT_NE(std::find(frame->pictured.begin(), frame->pictured.end(), mvtest::kCmdOpen), frame->pictured.end());
  CRect window;
  file->GetWindowRect(&window);
  EXPECT_TRUE(ScreenHas(window, kFramePicture));
  file->SendMessage(WM_CLOSE);
  mv::PumpMessages();

  // Without the frame's picture nothing of that colour shows.
  frame->drawPictures = false;
  file = OpenFile();
  ASSERT_NE(file, nullptr);
  file->GetWindowRect(&window);
  EXPECT_FALSE(ScreenHas(window, kFramePicture));
  file->SendMessage(WM_CLOSE);
}

// A popup with a logo strip is wider by the strip, which runs down its
// whole inner height left of the items; the frame paints it, clipped to
// it. A popup without one never asks.
TEST_F(FrameHooks, FramePaintsThePopupsLogoStrip) {
  CMVSPopupMenu* plain = OpenFile(100, 100);
  ASSERT_NE(plain, nullptr);
  const int plainWidth = plain->width;
  plain->SendMessage(WM_CLOSE);
  mv::PumpMessages();
  EXPECT_TRUE(frame->logos.empty());

  CMVSPopupMenu* file = OpenFile(100, 100, 22);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->width, plainWidth + 22);
  CRect client;
  file->GetClientRect(&client);
  EXPECT_EQ(file->logoRect, CRect(2, 2, 24, client.bottom - 2));
  ASSERT_FALSE(frame->logos.empty());
  EXPECT_EQ(frame->logos.back(), file->logoRect);
  CRect items;
  file->GetMenuBar()->GetWindowRect(&items);
  file->ScreenToClient(&items);
  EXPECT_EQ(items.left, file->logoRect.right) << "the items start right of the strip";
  CPoint inLogo = file->logoRect.CenterPoint();
  file->ClientToScreen(&inLogo);
  EXPECT_EQ(file->HitTest(inLogo), CMVSPopupMenu::kHitLogo);
  mvtest::ExpectScreenAsBefore("popup_logo.png");
  // Nothing of the frame's paint leaks past the strip.
  CRect window;
  file->GetWindowRect(&window);
  EXPECT_FALSE(ScreenHas(CRect(window.left - 12, window.top, window.left, window.bottom), kLogoColor));
  EXPECT_FALSE(ScreenHas(CRect(window.left + 24, window.top, window.right, window.bottom), kLogoColor));
  file->SendMessage(WM_CLOSE);
  mv::PumpMessages();

  // The base hook paints nothing: the strip keeps the menu's face.
  frame->drawLogo = false;
  file = OpenFile(100, 100, 22);
  ASSERT_NE(file, nullptr);
  file->GetWindowRect(&window);
  EXPECT_FALSE(ScreenHas(window, kLogoColor));
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, window.left + 12, window.top + 20) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE));
  ::ReleaseDC(nullptr, screen);
  file->SendMessage(WM_CLOSE);
}

TEST_F(FrameHooks, FrameGivesToolbarTipsAndPaintsTheClientBackground) {
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(frame));
  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  frame->DockControlBar(&bar);
  frame->RecalcLayout();
  mv::PumpMessages();
  const auto tipOf = [&](UINT command) {
    const int index = bar.CommandToIndex(command);
    CRect r;
    bar.GetItemRect(index, &r);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    if (bar.OnToolHitTest(r.CenterPoint(), &info) < 0) return std::u16string(u"(none)");
    std::u16string text = info.lpszText;
    std::free(info.lpszText);
    return text;
  };
  EXPECT_EQ(tipOf(mvtest::kCmdSave), u"Keep your work");
  EXPECT_EQ(tipOf(mvtest::kCmdOpen), u"Open") << "the frame declines: the command's own tip";
  // The frame fills the whole record of a button whose command has no tip.
  EXPECT_EQ(tipOf(mvtest::kCmdCut), u"Cut it out");
  EXPECT_EQ(tipOf(mvtest::kCmdCopy), u"(none)");

  ASSERT_NE(frame->m_hWndMDIClient, nullptr);
  ::InvalidateRect(frame->m_hWndMDIClient, nullptr, TRUE);
  mv::PumpMessages();
  EXPECT_GT(frame->clientPaints, 0);
  CRect client;
  ::GetWindowRect(frame->m_hWndMDIClient, &client);
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, client.left + 5, client.bottom - 5) & 0xFFFFFF, kClientColor);
  ::ReleaseDC(nullptr, screen);
  bar.DestroyWindow();
}

TEST_F(FrameHooks, BarWhoseMenuOpensTakesTheFocus) {
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(frame));
  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  auto button = std::make_unique<CMVSToolbarMenuButton>(static_cast<UINT>(-1), mvtest::MakeFileMenu(), -1, u"File");
  CMVSToolbarMenuButton* menu = button.get();
  bar.InsertButton(std::move(button));
  frame->DockControlBar(&bar);
  frame->RecalcLayout();
  mv::PumpMessages();
  frame->SetFocus();
  ASSERT_NE(::GetFocus(), bar.m_hWnd);
  ASSERT_TRUE(menu->ShowPopup(&bar));
  mv::PumpMessages();
  EXPECT_EQ(::GetFocus(), bar.m_hWnd);
  if (menu->popup) menu->popup->SendMessage(WM_CLOSE);
  mv::PumpMessages();

  // A context menu moves no focus.
  frame->SetFocus();
  const HWND before = ::GetFocus();
  ASSERT_NE(before, bar.m_hWnd);
  CMVSPopupMenu* context = OpenFile(300, 200);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(::GetFocus(), before);
  context->SendMessage(WM_CLOSE);
  mv::PumpMessages();
  bar.DestroyWindow();
}

// A bar that notes every change of its hot button.
class HotNotingBar : public CMVSToolBar {
 public:
  void OnHotChanged(int index) override {
    hot.push_back(index);
    CMVSToolBar::OnHotChanged(index);
  }
  std::vector<int> hot;
};

// Under the help cursor the frame holds the mouse, yet the toolbar under the
// pointer lights its button; a click on it asks for its command's help, and
// the bars stop following the pointer when help mode ends either way.
TEST(FrameContextHelp, ToolbarsFollowThePointerUnderTheHelpCursor) {
  mvtest::ResetAll();
  mvtest::RegisterTestResources();
  std::vector<DWORD_PTR> shown;
  mv::SetHelpEngine([&](HWND, const CString&, UINT, DWORD_PTR data) {
    shown.push_back(data);
    return true;
  });
  {
    CMVSFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    HotNotingBar bar;
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
    frame.RecalcLayout();
    mv::PumpMessages();
    CRect rect;
    bar.GetItemRect(1, &rect);
    CPoint save = rect.CenterPoint();
    bar.ClientToScreen(&save);

    // Queued: the help loop reads them with the capture on the frame.
    mv::input::MoveTo(save.x, save.y);
    mv::input::Click(save.x, save.y);
    frame.SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    mv::PumpMessages();
    EXPECT_NE(std::find(bar.hot.begin(), bar.hot.end(), 1), bar.hot.end()) << "Save lit under the help cursor";
    EXPECT_EQ(shown, std::vector<DWORD_PTR>{HID_BASE_COMMAND + mvtest::kCmdSave});
    EXPECT_FALSE(CMVSToolBar::HasMouseHook());
    EXPECT_EQ(bar.GetHotIndex(), -1);
    EXPECT_FALSE(frame.contextHelpActive);

    bar.hot.clear();
    mv::input::MoveTo(save.x + 1, save.y);
    mv::input::Key(VK_ESCAPE);
    frame.SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    mv::PumpMessages();
    EXPECT_FALSE(bar.hot.empty()) << "lit again in the second help mode";
    EXPECT_FALSE(CMVSToolBar::HasMouseHook()) << "Escape ends it too";
    EXPECT_EQ(bar.GetHotIndex(), -1);
    EXPECT_EQ(shown.size(), 1u);
    frame.DestroyWindow();
  }
  mv::SetHelpEngine(nullptr);
  mvtest::ResetAll();
}

}  // namespace
