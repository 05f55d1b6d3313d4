// The framework's docking: its dock bars on the four sides of a frame base,
// toolbars dragged to each side, floated and docked back with the mouse,
// sizing bars sharing a row and resized by their edges and corners, and the
// whole layout saved on close, the framework torn down and built again and
// the layout restored identically.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_dock_context.h"
#include "platform/afx/afx_dock_state.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_dialog_bar.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_mini_dock_frame.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "uiframework/mvs_tool_dock_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_workspace.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kToolbarA = 0xE810, kToolbarB = 0xE811, kPanelA = 0xE830, kPanelB = 0xE831;
// Commands of a dialog bar's buttons: the frame handles the first only.
constexpr UINT kBarApply = 0x8101, kBarReset = 0x8102, kBarText = 0x8103;

// The program's pattern: the frame makes its bars while it is created, and
// loading it restores their stored layout.
class DockingFrame : public CMVSMDIFrameWnd {
 public:
  CMVSToolBar toolbarA, toolbarB;
  CMVSSizingControlBar panelA, panelB;
  std::vector<std::pair<WPARAM, LPARAM>> popupRequests;
  int applied = 0;
  bool applyAllowed = true;
  // A later version of the program that no longer has the second panel.
  static inline bool withoutPanelB = false;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == mv::GetToolbarMessages().popupMenu) {
      popupRequests.emplace_back(wParam, lParam);
      return 0;
    }
    return CMVSMDIFrameWnd::WindowProc(message, wParam, lParam);
  }

 protected:
  int OnCreate(CREATESTRUCT* cs) {
    if (CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    for (auto [bar, id] : {std::pair{&toolbarA, kToolbarA}, std::pair{&toolbarB, kToolbarB}}) {
      if (!bar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, id)) return -1;
      bar->LoadToolBar(mvtest::kToolbarId);
      bar->SetWindowText(id == kToolbarA ? u"Standard" : u"Format");
      bar->EnableDocking(CBRS_ALIGN_ANY);
    }
    DockControlBar(&toolbarA, AFX_IDW_DOCKBAR_TOP);
    DockBarBeside(&toolbarB, &toolbarA);
    for (auto [bar, id] : {std::pair{&panelA, kPanelA}, std::pair{&panelB, kPanelB}}) {
      if (id == kPanelB && withoutPanelB) continue;
      if (!bar->Create(id == kPanelA ? u"Pages" : u"Layers", this, CSize(180, 120), TRUE, id,
                       WS_CHILD | WS_VISIBLE | CBRS_BOTTOM))
        return -1;
      bar->EnableDocking(CBRS_ALIGN_ANY);
      DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
    }
    return 0;
  }
  void OnApply() { ++applied; }
  void OnUpdateApply(CCmdUI* ui) { ui->Enable(applyAllowed); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DockingFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kBarApply, OnApply)
  ON_UPDATE_COMMAND_UI(kBarApply, OnUpdateApply)
END_MESSAGE_MAP()

// Where a bar is: its side (or 0xE81F floating), its window rectangle in
// screen coordinates and whether it shows.
struct BarPlace {
  UINT side;
  CRect rect;
  bool visible;
  bool operator==(const BarPlace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BarPlace& p) {
  return out << std::hex << p.side << std::dec << " (" << p.rect.left << "," << p.rect.top << ")-(" << p.rect.right
             << "," << p.rect.bottom << ")" << (p.visible ? " shown" : " hidden");
}

BarPlace PlaceOf(const CControlBar& bar) {
  BarPlace place{bar.m_pDockBar ? static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()) : 0u, CRect(),
                 bar.IsWindowVisible() != FALSE};
  bar.GetWindowRect(&place.rect);
  return place;
}

class FrameworkDocking : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    StartWindowSystem();
    if (IsSkipped()) return;
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("docking_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
    app.SetRegistryKey(u"Halvard");
    app.m_pszProfileName = u"Test";
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return IDNO;
    });
  }
  virtual void StartWindowSystem() { mv::SetScreenSize(1024, 768); }
  void TearDown() override {
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    frame = nullptr;
    app.m_pMainWnd = nullptr;
    workspace.reset();
    mv::SetMessageBoxAnswerer(nullptr);
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
    DockingFrame::withoutPanelB = false;
  }

  // The framework as the program builds it: a workspace, then the frame.
  void Build() {
    workspace = std::make_unique<CMVSWorkspace>();
    workspace->SetStateSection(u"Settings");
    frame = new DockingFrame;
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 900, 640);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    mv::PumpMessages();
  }
  // Closing saves the state (the close itself is refused by nothing here,
  // so the frame is gone afterwards).
  void CloseAndTearDown() {
    frame->SendMessage(WM_CLOSE);
    mv::PumpMessages();
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    frame = nullptr;
    app.m_pMainWnd = nullptr;
    workspace.reset();
  }

  CDockBar* Side(UINT id) const { return DYNAMIC_DOWNCAST(CDockBar, frame->GetControlBar(id)); }
  CRect ScreenRect(const CWnd& wnd) const {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
  }
  // Drags with the left button from one screen point to another.
  void Drag(CPoint from, CPoint to) {
    m_clock.Advance(1000);  // never the second click of a double click
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    mv::input::MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
    mv::input::MoveTo(to.x, to.y);
    mv::input::Release();
    mv::PumpMessages();
  }
  // A point of a docked toolbar where no button is: its gripper.
  static CPoint GripOf(const CControlBar& bar) {
    CRect rect;
    bar.GetWindowRect(&rect);
    return (bar.m_dwStyle & CBRS_ORIENT_HORZ) ? CPoint(rect.left + 3, rect.CenterPoint().y)
                                                : CPoint(rect.CenterPoint().x, rect.top + 3);
  }

  CWinApp app{u"Test"};
  std::unique_ptr<CMVSWorkspace> workspace;
  DockingFrame* frame = nullptr;
  std::vector<std::u16string> boxes;
  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

// The frame lays out its sides at every size message: a layout that moves no
// bar leaves them painted, a button whose state changed meanwhile is still
// repainted, and a layout that moves a bar repaints the side.
TEST_F(FrameworkDocking, ASideRepaintsOnlyWhatItsLayoutOrAButtonChanged) {
  Build();
  CWnd& top = *Side(AFX_IDW_DOCKBAR_TOP);
  const auto relayout = [&] {
    CRect client;
    frame->GetClientRect(&client);
    frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  };
  const auto invalid = [](const CWnd& w) {
    CRect r;
    return ::GetUpdateRect(w.GetSafeHwnd(), &r, FALSE) ? r : CRect();
  };
  for (const CWnd* w : {static_cast<CWnd*>(&top), static_cast<CWnd*>(&frame->toolbarA),
                        static_cast<CWnd*>(&frame->toolbarB)})
    ASSERT_TRUE(invalid(*w).IsRectEmpty());

  relayout();
  EXPECT_TRUE(invalid(top).IsRectEmpty());
  EXPECT_TRUE(invalid(frame->toolbarA).IsRectEmpty());
  EXPECT_TRUE(invalid(frame->toolbarB).IsRectEmpty());

  frame->toolbarA.SetButtonStyle(0, frame->toolbarA.GetButton(0)->style ^ TBBS_CHECKED);
  relayout();
  CRect button;
  frame->toolbarA.GetItemRect(0, &button);
  const CRect changed = invalid(frame->toolbarA);
  EXPECT_FALSE(changed.IsRectEmpty());
  CRect client;
  frame->toolbarA.GetClientRect(&client);
  EXPECT_TRUE(changed.PtInRect(button.CenterPoint()));
  EXPECT_LT(changed.Width(), client.Width() / 2) << "only the changed button";
  EXPECT_TRUE(invalid(frame->toolbarB).IsRectEmpty());
  mv::PumpMessages();
  EXPECT_TRUE(invalid(frame->toolbarA).IsRectEmpty());

  // Too narrow for one row: the second bar moves below the first.
  const CRect a = ScreenRect(frame->toolbarA);
  frame->MoveWindow(0, 0, a.Width() - 20, 640);
  EXPECT_FALSE(invalid(top).IsRectEmpty());
  EXPECT_FALSE(invalid(frame->toolbarB).IsRectEmpty());
}

TEST_F(FrameworkDocking, FrameworkDockBarsLayTheirBarsEdgeToEdgeAndCutThemAtTheSide) {
  Build();
  for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
    EXPECT_NE(dynamic_cast<CMVSToolDockBar*>(Side(id)), nullptr) << std::hex << id;
  // Beside each other in one row, touching without overlapping.
  const CRect a = ScreenRect(frame->toolbarA), b = ScreenRect(frame->toolbarB);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(b.left, a.right);
  const CRect top = ScreenRect(*Side(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(a.left, top.left) << "the first bar starts at the side's edge";

  // A frame too narrow for the row: the second bar is cut at the side's end
  // rather than running past it.
  frame->MoveWindow(0, 0, a.Width() + 60, 640);
  frame->RecalcLayout();
  CRect side = ScreenRect(*Side(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(ScreenRect(frame->toolbarB).left, ScreenRect(frame->toolbarA).right);
  EXPECT_EQ(ScreenRect(frame->toolbarB).right, side.right);

  // Narrower than the first bar: that one is cut, and the second starts a row below.
  frame->MoveWindow(0, 0, a.Width() - 20, 640);
  frame->RecalcLayout();
  side = ScreenRect(*Side(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(ScreenRect(frame->toolbarA).right, side.right);
  EXPECT_EQ(ScreenRect(frame->toolbarB).left, side.left);
  EXPECT_EQ(ScreenRect(frame->toolbarB).top, ScreenRect(frame->toolbarA).bottom);
}

TEST_F(FrameworkDocking, MenuBarTakesARowOfItsOwnAndKeysGoToItsOpenMenu) {
  Build();
  HMENU main = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 201, u"&New");
  AppendMenuW(main, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  ::SetMenu(frame->m_hWnd, main);
  CMVSMenuBar menuBar;
  ASSERT_TRUE(menuBar.Create(frame));
  menuBar.EnableDocking(CBRS_ALIGN_ANY);
  // Docked after the first toolbar, in its row: it moves to a row of its
  // own across the whole side, and the toolbar after it starts another.
  frame->DockBarBeside(&menuBar, &frame->toolbarA);
  frame->RecalcLayout();
  const CRect top = ScreenRect(*Side(AFX_IDW_DOCKBAR_TOP));
  const CRect a = ScreenRect(frame->toolbarA), menu = ScreenRect(menuBar), b = ScreenRect(frame->toolbarB);
  EXPECT_EQ(menu.left, top.left);
  EXPECT_EQ(menu.right, top.right);
  EXPECT_EQ(menu.top, a.bottom);
  EXPECT_EQ(b.top, menu.bottom);
  EXPECT_EQ(b.left, top.left);

  // With its menu open, a key pressed anywhere in the frame goes to the
  // menu, which never has the focus: Escape closes it, and the key goes no further.
  auto* title = dynamic_cast<CMVSToolbarMenuButton*>(menuBar.GetButton(0));
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(title->HandleClick(&menuBar, FALSE));
  ASSERT_TRUE(title->IsPopupOpen());
  MSG key{frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(frame->PreTranslateMessage(&key));
  mv::PumpMessages();
  EXPECT_FALSE(title->IsPopupOpen());
  EXPECT_FALSE(frame->PreTranslateMessage(&key)) << "no menu open: the key goes on";
  menuBar.DestroyWindow();
}

TEST_F(FrameworkDocking, DraggingAToolbarDocksItAtEachSideFloatsItAndDocksItBack) {
  Build();
  CMVSToolBar& bar = frame->toolbarA;
  struct Target {
    UINT side;
    DWORD align;
  };
  for (const Target& target : {Target{AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT}, Target{AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                               Target{AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}, Target{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP}}) {
    SCOPED_TRACE(testing::Message() << std::hex << target.side);
    const CRect side = ScreenRect(*Side(target.side));
    CPoint to = side.CenterPoint();
    if (target.side == AFX_IDW_DOCKBAR_LEFT) to = CPoint(side.left + 2, side.top + 120);
    if (target.side == AFX_IDW_DOCKBAR_RIGHT) to = CPoint(side.right - 2, side.top + 120);
    if (target.side == AFX_IDW_DOCKBAR_BOTTOM) to = CPoint(side.left + 200, side.top + 2);
    if (target.side == AFX_IDW_DOCKBAR_TOP) to = CPoint(side.left + 300, side.top + 2);
    Drag(GripOf(bar), to);
    frame->RecalcLayout();
    ASSERT_FALSE(bar.IsFloating());
    EXPECT_EQ(static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()), target.side);
    EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY, target.align);
    CRect meet;
    EXPECT_TRUE(meet.IntersectRect(ScreenRect(*bar.m_pDockBar), ScreenRect(bar))) << "laid out in its side";
  }

  // Into the middle of the frame: it floats in the framework's floating frame.
  const CRect client = ScreenRect(*frame);
  Drag(GripOf(bar), CPoint(client.left + 400, client.top + 300));
  ASSERT_TRUE(bar.IsFloating());
  auto* floating = dynamic_cast<CMVSMiniDockFrameWnd*>(bar.GetDockingFrame());
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(floating->GetStyle() & MFS_4THICKFRAME) << "corners size the frame too";

  // Its caption dragged back onto the top side docks it there.
  const CRect floatRect = ScreenRect(*floating);
  const CPoint caption(floatRect.left + 20, floatRect.top + 5);
  ASSERT_EQ(::SendMessageW(floating->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
  const CRect top = ScreenRect(*Side(AFX_IDW_DOCKBAR_TOP));
  Drag(caption, CPoint(top.left + 400, top.top + 3));
  frame->RecalcLayout();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(FrameworkDocking, SizingBarsShareTheirRowAndAnEdgeDragMovesTheBoundary) {
  Build();
  CMVSSizingControlBar& a = frame->panelA;
  CMVSSizingControlBar& b = frame->panelB;
  // Alone in its row, a bar cannot expand.
  frame->RecalcLayout();
  ASSERT_TRUE(a.singleInRow);
  const CSize alone = a.sizeHorz;
  a.ToggleExpand();
  EXPECT_FALSE(a.expanded);
  EXPECT_EQ(a.sizeHorz, alone);

  // Side by side, the two share the whole length of the bottom side.
  frame->DockBarBeside(&b, &a);
  frame->RecalcLayout();
  frame->RecalcLayout();
  const CRect side = ScreenRect(*Side(AFX_IDW_DOCKBAR_BOTTOM));
  CRect ra = ScreenRect(a), rb = ScreenRect(b);
  ASSERT_EQ(ra.top, rb.top);
  EXPECT_EQ(rb.left, ra.right);
  EXPECT_EQ(ra.left, side.left);
  EXPECT_EQ(rb.right, side.right);
  EXPECT_FALSE(a.singleInRow);

  // Dragging the boundary 40 pixels right: a grows, b shrinks as much.
  CRect edge;
  ASSERT_TRUE(a.GetSizingEdgeRect(CMVSSizingControlBar::kEdgeRight, edge));
  ASSERT_FALSE(b.CanDragEdge(CMVSSizingControlBar::kEdgeRight)) << "the row's last bar has no trailing edge";
  const CPoint grip = edge.CenterPoint();
  ASSERT_EQ(::SendMessageW(a.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTRIGHT);
  Drag(grip, CPoint(grip.x + 40, grip.y));
  EXPECT_FALSE(CMVSSizingControlBar::SizingBarTracking);
  frame->RecalcLayout();
  EXPECT_EQ(ScreenRect(a).Width(), ra.Width() + 40);
  EXPECT_EQ(ScreenRect(b).Width(), rb.Width() - 40);
  EXPECT_EQ(ScreenRect(b).right, side.right);

  // Far past the neighbour: it keeps its minimum length.
  ASSERT_TRUE(a.GetSizingEdgeRect(CMVSSizingControlBar::kEdgeRight, edge));
  Drag(edge.CenterPoint(), CPoint(edge.CenterPoint().x + 2000, edge.CenterPoint().y));
  frame->RecalcLayout();
  EXPECT_EQ(b.sizeHorz.cx, b.sizeMin.cx);
  EXPECT_TRUE(a.expanded) << "dragged to its whole possible length";

  // Expanding and contracting by the caption button's operation; its tip
  // says which it will do.
  const auto tipAt = [](const CMVSSizingControlBar& bar, int index, CString* text) {
    CRect window, rect = bar.buttons[index].Rect();
    bar.GetWindowRect(&window);
    CPoint point(window.left + rect.CenterPoint().x, window.top + rect.CenterPoint().y);
    bar.ScreenToClient(&point);
    TOOLINFOW info{};
    const INT_PTR tool = bar.OnToolHitTest(point, &info);
    if (info.lpszText) *text = CString(info.lpszText);
    std::free(info.lpszText);
    return tool;
  };
  CString hideTip, expandedTip, contractedTip;
  EXPECT_EQ(tipAt(a, 0, &hideTip), 1);
  EXPECT_EQ(tipAt(a, 1, &expandedTip), 2);
  a.ToggleExpand();
  frame->RecalcLayout();
  EXPECT_FALSE(a.expanded);
  EXPECT_EQ(tipAt(a, 1, &contractedTip), 2);
  EXPECT_NE(contractedTip, expandedTip);
  EXPECT_FALSE(hideTip.IsEmpty());
  const int contracted = ScreenRect(b).Width();
  EXPECT_GT(contracted, b.sizeMin.cx);
  a.ToggleExpand();
  frame->RecalcLayout();
  EXPECT_TRUE(a.expanded);
  EXPECT_EQ(ScreenRect(b).Width(), b.sizeMin.cx);
  a.ToggleExpand();
  frame->RecalcLayout();
  EXPECT_EQ(ScreenRect(b).Width(), contracted);

  // A click on b's hide button hides it; a has the row to itself again.
  CRect hide = b.buttons[0].Rect();
  hide.OffsetRect(ScreenRect(b).left, ScreenRect(b).top);
  ASSERT_EQ(::SendMessageW(b.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(hide.CenterPoint().x, hide.CenterPoint().y)),
            CMVSSizingControlBar::kHitHide);
  m_clock.Advance(1000);
  mv::input::Click(hide.CenterPoint().x, hide.CenterPoint().y);
  mv::PumpMessages();
  EXPECT_FALSE(b.IsWindowVisible());
  frame->RecalcLayout();
  frame->RecalcLayout();
  EXPECT_TRUE(a.singleInRow);
  EXPECT_EQ(ScreenRect(a).right, side.right);
}

TEST_F(FrameworkDocking, FloatingSizingBarResizesFromItsCornerAndEscapeLeavesItAlone) {
  Build();
  CMVSSizingControlBar& panel = frame->panelA;
  frame->FloatControlBar(&panel, CPoint(300, 200));
  frame->RecalcLayout();
  auto* floating = dynamic_cast<CMVSMiniDockFrameWnd*>(panel.GetDockingFrame());
  ASSERT_NE(floating, nullptr);
  ASSERT_EQ(floating->GetHeldBar(), &panel);
  const CRect before = ScreenRect(*floating);
  const CPoint corner(before.left + 1, before.bottom - 2);
  ASSERT_EQ(::SendMessageW(floating->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMLEFT);

  // Escape in the middle of the resize: nothing changes, now or at the
  // next layout.
  const CSize floatSize = panel.sizeFloat;
  mv::input::MoveTo(corner.x, corner.y);
  mv::input::Press();
  mv::input::MoveTo(corner.x - 50, corner.y + 30);
  mv::input::Key(VK_ESCAPE);
  mv::input::Release();
  mv::PumpMessages();
  floating->RecalcLayout();
  EXPECT_EQ(ScreenRect(*floating), before);
  EXPECT_EQ(panel.sizeFloat, floatSize);
  EXPECT_EQ(::GetCapture(), nullptr);

  // The lower-left corner dragged out: wider and taller, the top-right corner stays.
  Drag(corner, CPoint(corner.x - 50, corner.y + 30));
  floating = dynamic_cast<CMVSMiniDockFrameWnd*>(panel.GetDockingFrame());
  ASSERT_NE(floating, nullptr);
  const CRect after = ScreenRect(*floating);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.Width(), before.Width() + 50);
  EXPECT_EQ(after.Height(), before.Height() + 30);
  EXPECT_EQ(panel.sizeFloat, ScreenRect(panel).Size());
}

TEST_F(FrameworkDocking, AutomaticRollUpFollowsTheStoredModeAndTheMouse) {
  Build();
  CMVSSizingControlBar& panel = frame->panelA;
  frame->FloatControlBar(&panel, CPoint(300, 200));
  auto* floating = dynamic_cast<CMVSMiniDockFrameWnd*>(panel.GetDockingFrame());
  ASSERT_NE(floating, nullptr);
  const int unrolledHeight = ScreenRect(*floating).Height();
  // Mode 2 comes from the stored state: automatic, rolled up at first.
  CString section;
  section.Format(u"Settings\\SizingBars-SCBar-%d", panel.GetDlgCtrlID());
  app.WriteProfileInt(section, u"RolledFloatDynamicState", 2);
  panel.LoadState(u"Settings\\SizingBars");
  floating->RecalcLayout();
  const int rolledHeight = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) - 1;
  EXPECT_EQ(floating->rollMode, 2);
  EXPECT_FALSE(floating->rollButtonRect.IsRectEmpty());
  EXPECT_EQ(ScreenRect(*floating).Height(), rolledHeight);

  // The mouse over its border unrolls it; away from it, it rolls up again
  // at the seventh 250 ms tick.
  frame->SetFocus();
  floating->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
  EXPECT_EQ(ScreenRect(*floating).Height(), unrolledHeight);
  mv::input::MoveTo(5, 700);
  const WPARAM timer = static_cast<WPARAM>(panel.GetDlgCtrlID());
  for (int tick = 1; tick <= 6; ++tick) floating->SendMessage(WM_TIMER, timer, 0);
  EXPECT_EQ(ScreenRect(*floating).Height(), unrolledHeight);
  floating->SendMessage(WM_TIMER, timer, 0);
  EXPECT_EQ(ScreenRect(*floating).Height(), rolledHeight);

  // The button pins it open (mode 3): ticks away from it change nothing.
  floating->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
  CRect window = ScreenRect(*floating);
  const CPoint button = floating->rollButtonRect.CenterPoint();
  floating->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(window.left + button.x, window.top + button.y));
  EXPECT_EQ(panel.rollMode, 3);
  for (int tick = 0; tick < 10; ++tick) floating->SendMessage(WM_TIMER, timer, 0);
  EXPECT_EQ(ScreenRect(*floating).Height(), unrolledHeight);
}

TEST_F(FrameworkDocking, LayoutSavedOnCloseComesBackIdenticallyInANewFramework) {
  Build();
  // The user's layout: a toolbar on the left, one floating upright, a
  // panel made taller by its top edge, the other panel floating and sized.
  frame->DockControlBar(&frame->toolbarA, AFX_IDW_DOCKBAR_LEFT);
  frame->FloatControlBar(&frame->toolbarB, CPoint(420, 260), CBRS_ALIGN_LEFT);
  frame->FloatControlBar(&frame->panelB, CPoint(150, 300));
  frame->panelB.sizeFloat = CSize(240, 170);
  frame->RecalcLayout();
  CRect edge;
  ASSERT_TRUE(frame->panelA.GetSizingEdgeRect(CMVSSizingControlBar::kEdgeTop, edge));
  Drag(edge.CenterPoint(), CPoint(edge.CenterPoint().x, edge.CenterPoint().y - 30));
  frame->RecalcLayout();
  ASSERT_EQ(frame->panelA.sizeHorz.cy, 150);
  if (CFrameWnd* f = frame->panelB.GetDockingFrame(); f != frame) f->RecalcLayout();

  const auto snapshot = [this] {
    std::map<UINT, BarPlace> places;
    for (CControlBar* bar : {static_cast<CControlBar*>(&frame->toolbarA), static_cast<CControlBar*>(&frame->toolbarB),
                             static_cast<CControlBar*>(&frame->panelA), static_cast<CControlBar*>(&frame->panelB)})
      places[static_cast<UINT>(bar->GetDlgCtrlID())] = PlaceOf(*bar);
    return places;
  };
  const auto saved = snapshot();
  const CSize floatSize = frame->panelB.sizeFloat;
  ASSERT_EQ(saved.at(kToolbarB).side, AFX_IDW_DOCKBAR_FLOAT);
  CloseAndTearDown();

  Build();  // loading the frame restores the stored layout
  frame->RecalcLayout();
  EXPECT_EQ(snapshot(), saved);
  EXPECT_EQ(frame->panelA.sizeHorz.cy, 150);
  EXPECT_EQ(frame->panelB.sizeFloat, floatSize);
  EXPECT_EQ(frame->toolbarB.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT) << "floated upright";
  EXPECT_NE(dynamic_cast<CMVSMiniDockFrameWnd*>(frame->toolbarB.GetDockingFrame()), nullptr);

  // Loading again leaves one floating frame per floating bar, not the old ones too.
  workspace->LoadUiState(nullptr, frame);
  frame->RecalcLayout();
  int floatingSides = 0;
  for (CControlBar* bar : frame->m_listControlBars)
    if (bar->IsDockBar() && static_cast<CDockBar*>(bar)->m_bFloating) ++floatingSides;
  EXPECT_EQ(floatingSides, 2);
  EXPECT_EQ(snapshot(), saved);
}

TEST_F(FrameworkDocking, StoredLayoutNamingAMissingBarIsNotApplied) {
  Build();
  frame->DockControlBar(&frame->toolbarA, AFX_IDW_DOCKBAR_RIGHT);
  frame->RecalcLayout();
  CloseAndTearDown();

  DockingFrame::withoutPanelB = true;
  Build();
  EXPECT_EQ(static_cast<UINT>(frame->toolbarA.m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_TOP)
      << "the layout names a panel this frame does not have";
  // Applied without the check, the missing bar's entries are skipped.
  CDockState state;
  ASSERT_TRUE(state.LoadState(u"Settings\\ControlBars"));
  EXPECT_FALSE(frame->impl.CheckDockState(state));
  frame->impl.SetDockState(state);
  frame->RecalcLayout();
  EXPECT_EQ(static_cast<UINT>(frame->toolbarA.m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_RIGHT);
}

TEST_F(FrameworkDocking, DialogBarKeepsItsDialogSizeOrLaysOutAsASizingBar) {
  Build();
  auto* bar = static_cast<CMVSDialogBar*>(RUNTIME_CLASS(CMVSDialogBar)->CreateObject());
  ASSERT_NE(bar, nullptr);
  std::unique_ptr<CMVSDialogBar> owner(bar);
  ASSERT_TRUE(bar->Create(u"Dialog", frame, CSize(150, 90), TRUE, 0xE840, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
  bar->sizeDefault = CSize(150, 90);
  CRect inside;
  bar->CalcInsideRect(inside, TRUE);
  const CSize insets(inside.left - inside.right, inside.top - inside.bottom);
  // Fixed: the dialog's size plus the insets, whatever length is asked.
  EXPECT_EQ(bar->CalcDynamicLayout(40, LM_HORZ), CSize(150 + insets.cx, 90 + insets.cy));
  EXPECT_EQ(bar->CalcDynamicLayout(400, LM_HORZ | LM_LENGTHY), CSize(150 + insets.cx, 90 + insets.cy));
  EXPECT_EQ(bar->CalcFixedLayout(TRUE, TRUE), CSize(32767 + insets.cx, 90 + insets.cy));
  bar->CalcInsideRect(inside = CRect(), FALSE);
  EXPECT_EQ(bar->CalcFixedLayout(TRUE, FALSE),
            CSize(150 + inside.left - inside.right, 32767 + inside.top - inside.bottom));

  // As a sizing bar it shares the bottom row with a panel, edge to edge.
  bar->useSizingLayout = TRUE;
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockBarBeside(bar, &frame->panelA);
  frame->RecalcLayout();
  frame->RecalcLayout();
  const CRect side = ScreenRect(*Side(AFX_IDW_DOCKBAR_BOTTOM));
  EXPECT_EQ(ScreenRect(*bar).left, ScreenRect(frame->panelA).right);
  EXPECT_EQ(ScreenRect(*bar).right, side.right);
  bar->DestroyWindow();
}

// A find bar's template: two buttons and an edit box, 100 x 40 units.
DLGTEMPLATEW FindBarTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 100;
  t.cy = 40;
  t.title = u"Find";
  const DWORD shown = WS_VISIBLE | WS_TABSTOP;
  t.items = {{shown | BS_PUSHBUTTON, 0, 4, 4, 40, 14, kBarApply, u"BUTTON", u"Apply"},
             {shown | BS_PUSHBUTTON, 0, 50, 4, 40, 14, kBarReset, u"BUTTON", u"Reset"},
             {shown | WS_BORDER, 0, 4, 22, 90, 12, kBarText, u"EDIT", u""}};
  return t;
}

TEST_F(FrameworkDocking, DialogBarFromATemplateKeepsItsSizeAndActsAsTheFramesCommands) {
  Build();
  auto bar = std::make_unique<CMVSDialogBar>();
  const DLGTEMPLATEW dialog = FindBarTemplate();
  const LPCTSTR name = u"FindBar";
  ASSERT_TRUE(bar->CreateFromTemplate(frame, dialog, name, 0xE840, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  EXPECT_EQ(bar->sizeDefault, CSize(150, 65)) << "100 x 40 dialog units";
  EXPECT_EQ(bar->templateName, name);
  EXPECT_EQ(bar->GetWindowText(), CString(u"Find"));
  EXPECT_EQ(bar->SendMessage(WM_INITDIALOG), TRUE) << "no embedded controls to make, nothing fails";

  // The controls are the bar's own children, placed in its client area.
  CWnd* apply = bar->GetDlgItem(kBarApply);
  CWnd* reset = bar->GetDlgItem(kBarReset);
  ASSERT_TRUE(apply && reset && bar->GetDlgItem(kBarText));
  EXPECT_EQ(::GetParent(apply->m_hWnd), bar->m_hWnd);
  CRect applyRect;
  apply->GetWindowRect(&applyRect);
  bar->ScreenToClient(&applyRect);
  EXPECT_EQ(applyRect, CRect(6, 7, 66, 29));

  // Docked at the top it is the dialog's size plus the bar's insets, not
  // stretched over the row.
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  mv::PumpMessages();
  CRect inside;
  bar->CalcInsideRect(inside, TRUE);
  const CSize fixed(150 + inside.left - inside.right, 65 + inside.top - inside.bottom);
  EXPECT_EQ(ScreenRect(*bar).Size(), fixed);
  // The frame's handlers decide the buttons' state: without one a button
  // is disabled, an edit box never is.
  bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(apply->IsWindowEnabled());
  EXPECT_FALSE(reset->IsWindowEnabled());
  EXPECT_TRUE(bar->GetDlgItem(kBarText)->IsWindowEnabled());
  frame->applyAllowed = false;
  bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_FALSE(apply->IsWindowEnabled());
  frame->applyAllowed = true;
  bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);

  // A click on the button runs the frame's command, docked and floating.
  auto click = [&] {
    CRect r;
    apply->GetWindowRect(&r);
    m_clock.Advance(1000);
    mv::input::MoveTo(r.CenterPoint().x, r.CenterPoint().y);
    mv::input::Press();
    mv::input::Release();
    mv::PumpMessages();
  };
  click();
  EXPECT_EQ(frame->applied, 1);
  frame->FloatControlBar(bar.get(), CPoint(300, 300));
  frame->RecalcLayout();
  mv::PumpMessages();
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_EQ(ScreenRect(*bar).Size(), fixed) << "floating, the bar keeps its size";
  click();
  EXPECT_EQ(frame->applied, 2);
  bar->DestroyWindow();

  // A control that cannot be made leaves no bar behind.
  DLGTEMPLATEW broken = dialog;
  broken.items[1].windowClass = u"NoSuchControlClass";
  CMVSDialogBar failed;
  EXPECT_FALSE(failed.CreateFromTemplate(frame, broken, name, 0xE841));
  EXPECT_EQ(failed.GetSafeHwnd(), nullptr);
}

TEST_F(FrameworkDocking, FrameAnswersTheToolbarRequests) {
  Build();
  const mv::ToolbarMessages& names = mv::GetToolbarMessages();
  // No user toolbar id range in this system: creating one is refused with a message.
  EXPECT_EQ(frame->SendMessage(names.create, 0, reinterpret_cast<LPARAM>(u"Mine")), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(frame->SendMessage(names.deleteBar, 0, reinterpret_cast<LPARAM>(&frame->toolbarA)), FALSE);
  EXPECT_TRUE(frame->toolbarA.GetSafeHwnd());

  // With a range the toolbar is made, floating, and can be deleted again.
  frame->impl.userToolbarFirstId = 0xE850;
  frame->impl.userToolbarLastId = 0xE850;
  auto* made = reinterpret_cast<CMVSToolBar*>(frame->SendMessage(names.create, 0, reinterpret_cast<LPARAM>(u"Mine")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDlgCtrlID(), 0xE850);
  EXPECT_TRUE(made->IsFloating());
  EXPECT_EQ(frame->impl.FindFreeUserToolbarId(), 0u) << "the range is full";
  EXPECT_EQ(frame->SendMessage(names.deleteBar, 0, reinterpret_cast<LPARAM>(made)), TRUE);
  EXPECT_TRUE(frame->impl.userToolbars.empty());

  // A right click released over an empty part of a dock bar asks for the
  // bars' context menu; in customize mode it does not.
  CDockBar* top = Side(AFX_IDW_DOCKBAR_TOP);
  const CRect topRect = ScreenRect(*top);
  MSG msg{top->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(topRect.Width() - 5, 5), 0, {}};
  frame->PreTranslateMessage(&msg);
  ASSERT_EQ(frame->popupRequests.size(), 1u);
  EXPECT_EQ(frame->popupRequests[0].first, reinterpret_cast<WPARAM>(frame->m_hWnd));
  EXPECT_EQ(GET_X_LPARAM(frame->popupRequests[0].second), topRect.right - 5);
  CMVSToolBar::customizeMode = TRUE;
  frame->PreTranslateMessage(&msg);
  CMVSToolBar::customizeMode = FALSE;
  EXPECT_EQ(frame->popupRequests.size(), 1u);
}

// On an X display (tools/display_shot.sh): the frame with
// its toolbars docked in one row, the two panels sharing the bottom row and
// one toolbar floating, saved as a screenshot for a look.
class DockingOnDisplay : public FrameworkDocking {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    FrameworkDocking::TearDown();
    mv::StopDisplay();
  }
};

TEST_F(DockingOnDisplay, DockedAndFloatingBars) {
  Build();
  frame->SetWindowText(u"Docking");
  frame->MoveWindow(20, 20, 900, 640);
  frame->DockBarBeside(&frame->panelB, &frame->panelA);
  frame->FloatControlBar(&frame->toolbarB, CPoint(420, 260));
  frame->RecalcLayout();
  frame->RecalcLayout();
  mvtest::SettleOnDisplay();
  ASSERT_TRUE(frame->toolbarB.IsFloating());
  ASSERT_EQ(frame->panelA.GetRowBars().size(), 2u);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/docking.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the docked and floating bars in %s\n", shot.c_str());
}

}  // namespace
