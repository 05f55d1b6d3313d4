// Docking: dock bars and their rows, floating frames, placeholders, drags
// with the mouse, and the dock state in the registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_dock_context.h"
#include "platform/afx/afx_dock_state.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"

namespace {

constexpr UINT kBarA = 0xE810, kBarB = 0xE811;
constexpr int kLength = 160, kThickness = 24;

// A bar of fixed size: long along its side, thin across it.
class FixedBar : public CControlBar {
 public:
  BOOL Create(CWnd* parent, UINT id, DWORD align = CBRS_ALIGN_TOP) {
    return CreateBar(parent, WS_CHILD | WS_VISIBLE | align, id, id == kBarA ? u"Bar A" : u"Bar B");
  }
  CSize CalcFixedLayout(BOOL, BOOL horizontal) override {
    return horizontal ? CSize(kLength, kThickness) : CSize(kThickness, kLength);
  }
  CSize CalcDynamicLayout(int, DWORD mode) override { return CalcFixedLayout(FALSE, (mode & LM_HORZ) != 0); }
};

class Docking : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    app.SetRegistryKey(u"Mavelin");
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 640, 480, nullptr,
                               nullptr));
    view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(barA.Create(&frame, kBarA));
    barA.EnableDocking(CBRS_ALIGN_ANY);
  }
  // A second bar, for the tests that use one: a bar that is not docked
  // lays itself out at its side like any other.
  void MakeB() {
    ASSERT_TRUE(barB.Create(&frame, kBarB));
    barB.EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    frame.DestroyWindow();
    mv::ResetWindowSystem();
  }

  CDockBar* Side(UINT id) { return DYNAMIC_DOWNCAST(CDockBar, frame.GetControlBar(id)); }
  // A window's rectangle in the frame's client coordinates.
  CRect InFrame(const CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect;
  }
  CRect ViewRect() { return InFrame(view); }
  // A dock bar's entries: bar ids, 0 for row ends, id | 0x10000 for placeholders.
  std::vector<UINT> Entries(CDockBar* dockBar) {
    CControlBarInfo info;
    dockBar->GetBarInfo(&info);
    return info.m_arrBarID;
  }

  mv::RegistryStore store;
  mv::ScopedRegistry useStore{store};
  CWinApp app{u"Docking Test"};
  CFrameWnd frame;
  CWnd view;
  FixedBar barA, barB;
};

TEST_F(Docking, FrameMakesFourSidesAndLaysBarsOutAroundTheView) {
  for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
    ASSERT_NE(Side(id), nullptr) << id;
  MakeB();
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_LEFT);
  frame.RecalcLayout();

  CRect client;
  frame.GetClientRect(&client);
  // Top: one row of 24 less the double border the first bar hides under,
  // plus the side's own border line facing the view.
  const CRect top = InFrame(*Side(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(top, CRect(0, 0, client.right, 22));
  const CRect left = InFrame(*Side(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(left, CRect(0, 22, 22, client.bottom));
  EXPECT_EQ(ViewRect(), CRect(22, 22, client.right, client.bottom));
  // The bars start off the edge by the double border.
  EXPECT_EQ(InFrame(barA), CRect(-2, -2, -2 + kLength, -2 + kThickness));
  EXPECT_EQ(barB.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
  EXPECT_FALSE(barA.IsFloating());
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, 0}));
}

TEST_F(Docking, BarsInOneRowOverlapByTheBorderAndANewRowStartsBelow) {
  MakeB();
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  // Dropped beside A: same row.
  CRect rect;
  barA.GetWindowRect(&rect);
  rect.OffsetRect(kLength + 20, 0);
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_TOP, &rect);
  frame.RecalcLayout();
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, kBarB, 0}));
  EXPECT_EQ(InFrame(barB).top, -2);
  EXPECT_EQ(InFrame(*Side(AFX_IDW_DOCKBAR_TOP)).Height(), 22);

  // Dropped under the row: a row of its own.
  barA.GetWindowRect(&rect);
  rect.OffsetRect(0, kThickness + 10);
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_TOP, &rect);
  frame.RecalcLayout();
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, 0, kBarB, 0}));
  EXPECT_EQ(InFrame(barB), CRect(-2, 20, -2 + kLength, 20 + kThickness));
  EXPECT_EQ(InFrame(*Side(AFX_IDW_DOCKBAR_TOP)).Height(), 44);
  EXPECT_EQ(ViewRect().top, 44);
}

TEST_F(Docking, ARowWithNoRoomLeftWrapsItsNextBar) {
  MakeB();
  FixedBar barC;
  ASSERT_TRUE(barC.Create(&frame, 0xE813));
  barC.EnableDocking(CBRS_ALIGN_ANY);
  frame.SetWindowPos(nullptr, 0, 0, 260, 300, SWP_NOMOVE | SWP_NOZORDER);
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  CRect rect;
  barA.GetWindowRect(&rect);
  for (FixedBar* bar : {&barB, &barC}) {
    rect.OffsetRect(40, 0);  // each dropped in A's row, a little further right
    frame.DockControlBar(bar, AFX_IDW_DOCKBAR_TOP, &rect);
  }
  ASSERT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, kBarB, 0xE813, 0}));
  frame.RecalcLayout();
  // B is pulled back in to end at the side's end; C finds no room and starts a row.
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, kBarB, 0, 0xE813, 0}));
  CRect client;
  frame.GetClientRect(&client);
  EXPECT_EQ(InFrame(barB).left, kLength - 4) << "right after A, overlapping by the border";
  EXPECT_EQ(InFrame(barC).TopLeft(), CPoint(-2, 20));
  EXPECT_EQ(ViewRect().top, 44);
  frame.DestroyWindow();  // before C goes
}

TEST_F(Docking, BarDockedFromAFloatingFrameKeepsItsPlaceAlongTheRow) {
  MakeB();
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_LEFT);
  frame.FloatControlBar(&barB, CPoint(400, 300), CBRS_ALIGN_LEFT);
  frame.RecalcLayout();
  CRect rect;
  barA.GetWindowRect(&rect);
  rect.OffsetRect(0, 200);  // lower down in A's column
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_LEFT, &rect);
  frame.RecalcLayout();
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_LEFT)), (std::vector<UINT>{0, kBarA, kBarB, 0}));
  CRect b;
  barB.GetWindowRect(&b);
  EXPECT_EQ(b.TopLeft(), rect.TopLeft()) << "where it was dropped";
  EXPECT_EQ(b.Size(), CSize(kThickness, kLength));
}

TEST_F(Docking, FloatingKeepsAPlaceholderAndToggleDocksBackThere) {
  MakeB();
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  ASSERT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, 0, kBarB, 0}));

  frame.FloatControlBar(&barA, CPoint(400, 300));
  frame.RecalcLayout();
  ASSERT_TRUE(barA.IsFloating());
  EXPECT_TRUE(barA.GetBarStyle() & CBRS_FLOATING);
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA | 0x10000, 0, kBarB, 0}));
  // The floating frame sits where asked, sized to the bar and captioned with its title.
  CFrameWnd* floating = barA.GetDockingFrame();
  ASSERT_NE(floating, &frame);
  ASSERT_TRUE(floating->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
  CRect frameRect, client;
  floating->GetWindowRect(&frameRect);
  floating->GetClientRect(&client);
  EXPECT_EQ(frameRect.TopLeft(), CPoint(400, 300));
  EXPECT_EQ(client.Size(), CSize(kLength - 4, kThickness - 4)) << "the bar's borders overlap the frame's";
  EXPECT_EQ(floating->GetWindowText(), CString(u"Bar A"));
  EXPECT_TRUE(floating->IsWindowVisible());
  // The placeholder holds no space: only B's row is left.
  EXPECT_EQ(InFrame(*Side(AFX_IDW_DOCKBAR_TOP)).Height(), 22);

  const HWND floatingWindow = floating->m_hWnd;
  barA.m_pDockContext->ToggleDocking();
  frame.RecalcLayout();
  EXPECT_FALSE(barA.IsFloating());
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, 0, kBarB, 0}));
  EXPECT_FALSE(::IsWindow(floatingWindow)) << "the empty floating frame goes with its object";
  EXPECT_EQ(InFrame(barA).top, -2);

  // Docked again, the toggle floats it at its last floating place.
  barA.m_pDockContext->m_ptMRUFloatPos = CPoint(420, 310);
  barA.m_pDockContext->ToggleDocking();
  ASSERT_TRUE(barA.IsFloating());
  barA.GetDockingFrame()->GetWindowRect(&frameRect);
  EXPECT_EQ(frameRect.TopLeft(), CPoint(420, 310));
}

TEST_F(Docking, HiddenBarsTakeNoSpaceAndDelayedShowWaitsForTheLayout) {
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  ASSERT_EQ(ViewRect().top, 22);

  frame.ShowControlBar(&barA, FALSE, TRUE);
  EXPECT_TRUE(barA.IsWindowVisible()) << "delayed: nothing changes before the layout";
  EXPECT_FALSE(barA.IsVisible());
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);  // the idle pass runs the delayed layout
  EXPECT_FALSE(barA.IsWindowVisible());
  EXPECT_EQ(ViewRect().top, 0);

  frame.ShowControlBar(&barA, TRUE, FALSE);
  EXPECT_TRUE(barA.IsWindowVisible());
  EXPECT_EQ(ViewRect().top, 22);
}

TEST_F(Docking, ClosingAFloatingFrameHidesItsBarAndShowingBringsItBack) {
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.FloatControlBar(&barA, CPoint(300, 300));
  CFrameWnd* floating = barA.GetDockingFrame();
  floating->SendMessage(WM_CLOSE);
  EXPECT_FALSE(barA.IsVisible());
  EXPECT_FALSE(floating->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(floating->m_hWnd)) << "hidden, not destroyed: the bar lives in it";

  frame.ShowControlBar(&barA, TRUE, FALSE);
  EXPECT_TRUE(barA.IsWindowVisible());
  EXPECT_TRUE(floating->IsWindowVisible());
}

TEST_F(Docking, DraggingWithTheMouseFloatsAndDocksAtAnotherSide) {
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  CRect rect;
  barA.GetWindowRect(&rect);
  const CPoint grip(rect.left + 10, rect.top + 10);

  // Down into the middle of the frame: nothing docks there, so it floats.
  mv::input::MoveTo(grip.x, grip.y);
  mv::input::Press();
  mv::input::MoveTo(grip.x + 150, grip.y + 150);
  mv::input::Release();
  mv::PumpMessages();
  ASSERT_TRUE(barA.IsFloating());
  CFrameWnd* floating = barA.GetDockingFrame();
  CRect floatRect;
  floating->GetWindowRect(&floatRect);
  // The floating frame lands where the outline was: moved with the mouse.
  EXPECT_EQ(floatRect.TopLeft(), barA.m_pDockContext->m_ptMRUFloatPos);
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA | 0x10000, 0}));

  // The floating frame's caption dragged onto the left edge: docks there, upright.
  CRect leftSide;
  Side(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&leftSide);
  const CPoint caption(floatRect.left + 20, floatRect.top + 5);
  ASSERT_EQ(::SendMessageW(floating->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
  mv::input::MoveTo(caption.x, caption.y);
  mv::input::Press();
  mv::input::MoveTo(leftSide.left + 2, leftSide.top + 120);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_FALSE(barA.IsFloating());
  EXPECT_EQ(barA.m_pDockBar, Side(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(barA.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
  EXPECT_EQ(barA.m_pDockContext->m_uMRUDockID, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(ViewRect().left, 22);
  EXPECT_EQ(::GetCapture(), nullptr);
}

bool OutlineShown() {
  const HWND edge = FindWindowW(u"AfxDragOutline", nullptr);
  return edge && IsWindowVisible(edge);
}

TEST_F(Docking, OutlineIsThinOverADockBarAndHatchedWhereTheBarWouldFloat) {
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  CRect rect;
  barA.GetWindowRect(&rect);
  CDockContext& drag = *barA.m_pDockContext;
  drag.m_bDragging = TRUE;
  drag.InitLoop();
  drag.m_rectDragHorz = rect;
  drag.m_rectDragVert = CRect(rect.TopLeft(), CSize(kThickness, kLength));
  drag.m_rectFrameDragHorz = CRect(rect.left - 4, rect.top - 20, rect.right + 4, rect.bottom + 4);
  drag.m_rectFrameDragVert = CRect(rect.left - 4, rect.top - 20, rect.left + kThickness + 4, rect.top + kLength + 4);
  drag.m_ptLast = rect.TopLeft();

  drag.Move(rect.TopLeft() + CSize(5, 0));  // still over the top side
  EXPECT_EQ(drag.m_dwOverDockStyle, CBRS_ALIGN_TOP);
  EXPECT_FALSE(drag.m_bDitherLast);
  EXPECT_EQ(drag.m_rectLast, drag.m_rectDragHorz);
  EXPECT_TRUE(OutlineShown());
  mv::PumpMessages();  // painted over everything on the screen
  EXPECT_EQ(mv::ScreenPixel(drag.m_rectLast.left + 1, drag.m_rectLast.top + 1), RGB(0, 0, 0));
  EXPECT_NE(mv::ScreenPixel(drag.m_rectLast.left + 5, drag.m_rectLast.top + 5), RGB(0, 0, 0)) << "only the edges";

  drag.Move(rect.TopLeft() + CSize(5, 200));  // over the view: it would float
  EXPECT_EQ(drag.m_dwOverDockStyle, 0u);
  EXPECT_TRUE(drag.m_bDitherLast);
  EXPECT_EQ(drag.m_rectLast, drag.m_rectFrameDragHorz);
  EXPECT_GT(drag.m_sizeLast.cx, 2) << "a floating outline is thicker";

  drag.OnKey(VK_SHIFT, TRUE);  // the other orientation
  EXPECT_EQ(drag.m_rectLast, drag.m_rectFrameDragVert);
  drag.OnKey(VK_SHIFT, FALSE);
  drag.Move(rect.TopLeft() + CSize(5, 0));
  drag.OnKey(VK_CONTROL, TRUE);  // forced to float, even over the side
  EXPECT_EQ(drag.m_dwOverDockStyle, 0u);

  drag.CancelLoop();
  EXPECT_FALSE(OutlineShown());
  EXPECT_FALSE(barA.IsFloating()) << "cancelling moves nothing";
}

TEST_F(Docking, EscapeCancelsADragAndControlForcesFloating) {
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  CRect rect;
  barA.GetWindowRect(&rect);
  mv::input::MoveTo(rect.left + 10, rect.top + 10);
  mv::input::Press();
  mv::input::MoveTo(rect.left + 200, rect.top + 200);
  mv::input::Key(VK_ESCAPE);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_FALSE(barA.IsFloating());
  EXPECT_EQ(barA.m_pDockBar, Side(AFX_IDW_DOCKBAR_TOP));
  EXPECT_FALSE(OutlineShown());

  // A small move that stays over the top side would dock it again; with
  // Control held it floats.
  mv::input::MoveTo(rect.left + 10, rect.top + 10);
  mv::input::Press();
  mv::input::KeyDown(VK_CONTROL);
  mv::input::MoveTo(rect.left + 30, rect.top + 12);
  mv::input::Release();
  mv::input::KeyUp(VK_CONTROL);
  mv::PumpMessages();
  EXPECT_TRUE(barA.IsFloating());
}

// A bar that sizes itself to the length asked, and records the modes it was asked in.
class DynamicBar : public CControlBar {
 public:
  BOOL Create(CWnd* parent) {
    return CreateBar(parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 0xE812, u"Dynamic");
  }
  CSize CalcDynamicLayout(int length, DWORD mode) override {
    m_modes.push_back(mode);
    if (mode & LM_COMMIT) {
      m_nMRUWidth = length;
      return CSize(length, kHeight);
    }
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return (mode & LM_HORZDOCK) ? CSize(kLength, kHeight) : CSize(kHeight, kLength);
    if (mode & LM_LENGTHY) return CSize(m_nMRUWidth, std::max(length, kHeight));
    if (mode & LM_MRUWIDTH) return CSize(m_nMRUWidth, kHeight);
    return CSize(std::max(length, 40), kHeight);
  }
  bool Asked(DWORD mode) const { return std::find(m_modes.begin(), m_modes.end(), mode) != m_modes.end(); }
  static constexpr int kHeight = 30;
  std::vector<DWORD> m_modes;
};

TEST_F(Docking, DynamicBarIsAskedInTheModeOfEachPlaceAndResizesWhileFloating) {
  DynamicBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  bar.m_nMRUWidth = 120;
  frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  EXPECT_TRUE(bar.Asked(LM_HORZ | LM_HORZDOCK));

  bar.m_modes.clear();
  frame.FloatControlBar(&bar, CPoint(300, 300));
  EXPECT_TRUE(bar.Asked(LM_HORZ | LM_MRUWIDTH)) << "floating: its most recent floating width";
  CFrameWnd* floating = bar.GetDockingFrame();
  CRect before;
  floating->GetWindowRect(&before);

  // The right edge of the floating frame dragged 50 pixels out.
  const CPoint edge(before.right - 2, (before.top + before.bottom) / 2);
  ASSERT_EQ(::SendMessageW(floating->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTRIGHT);
  bar.m_modes.clear();
  mv::input::MoveTo(edge.x, edge.y);
  mv::input::Press();
  mv::input::MoveTo(edge.x + 50, edge.y);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_TRUE(bar.Asked(LM_HORZ)) << "asked for the width being dragged";
  EXPECT_TRUE(bar.Asked(LM_HORZ | LM_COMMIT)) << "and told the width taken";
  EXPECT_EQ(bar.m_nMRUWidth, 170);
  ASSERT_TRUE(bar.IsFloating());
  CRect after;
  bar.GetDockingFrame()->GetWindowRect(&after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft()) << "the left edge stays";
  EXPECT_EQ(after.Width(), before.Width() + 50);

  // A drag onto the left side asks for the upright docked size.
  bar.m_modes.clear();
  frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  frame.RecalcLayout();
  EXPECT_TRUE(bar.Asked(LM_VERTDOCK));
  EXPECT_EQ(ViewRect().left, DynamicBar::kHeight - 2);
}

TEST_F(Docking, LayoutIsSavedToTheRegistryAndRestored) {
  MakeB();
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  frame.FloatControlBar(&barB, CPoint(500, 400), CBRS_ALIGN_LEFT);
  frame.RecalcLayout();
  ASSERT_TRUE(barB.IsFloating());
  CRect floatClient;
  barB.m_pDockBar->GetWindowRect(&floatClient);
  frame.SaveBarState(u"Bars");

  // What was stored, read back without the frame.
  EXPECT_GT(app.GetProfileInt(u"Bars-Summary", u"Bars", 0), 0u);
  bool floatingEntry = false;
  for (int i = 0; i < static_cast<int>(app.GetProfileInt(u"Bars-Summary", u"Bars", 0)); ++i) {
    const CString section = CString(u"Bars-Bar") + CString(mv::Utf8ToUtf16(std::to_string(i)));
    if (app.GetProfileInt(section, u"Floating", 0)) {
      floatingEntry = true;
      EXPECT_EQ(static_cast<int>(app.GetProfileInt(section, u"XPos", 0)), floatClient.left);
      EXPECT_EQ(app.GetProfileInt(section, u"Horz", 1), 0u) << "floated upright";
      EXPECT_EQ(app.GetProfileInt(section, u"Bar#1", 0), kBarB);
    }
  }
  EXPECT_TRUE(floatingEntry);

  // Everything moves elsewhere, then the stored layout comes back.
  frame.DockControlBar(&barB, AFX_IDW_DOCKBAR_BOTTOM);
  frame.FloatControlBar(&barA, CPoint(100, 100));
  frame.ShowControlBar(&barA, FALSE, FALSE);
  frame.RecalcLayout();
  ASSERT_FALSE(barB.IsFloating());

  frame.LoadBarState(u"Bars");
  frame.RecalcLayout();
  EXPECT_FALSE(barA.IsFloating());
  EXPECT_TRUE(barA.IsWindowVisible());
  EXPECT_EQ(barA.m_pDockBar, Side(AFX_IDW_DOCKBAR_TOP));
  ASSERT_TRUE(barB.IsFloating());
  EXPECT_EQ(barB.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
  CRect restored;
  barB.m_pDockBar->GetWindowRect(&restored);
  EXPECT_EQ(restored.TopLeft(), floatClient.TopLeft());
  EXPECT_TRUE(barB.GetDockingFrame()->IsWindowVisible());
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_BOTTOM)), (std::vector<UINT>{0}));
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, kBarA, 0, kBarB | 0x10000, 0}));
  // Only one floating frame is left: the one made from the stored state.
  int floatingDockBars = 0;
  for (CControlBar* bar : frame.m_listControlBars)
    if (bar->IsDockBar() && static_cast<CDockBar*>(bar)->m_bFloating) ++floatingDockBars;
  EXPECT_EQ(floatingDockBars, 1);
}

TEST_F(Docking, DamagedOrMissingStateLeavesTheLayoutAlone) {
  frame.DockControlBar(&barA, AFX_IDW_DOCKBAR_TOP);
  frame.RecalcLayout();
  frame.LoadBarState(u"Nothing");  // never saved
  EXPECT_EQ(barA.m_pDockBar, Side(AFX_IDW_DOCKBAR_TOP));

  // A stored layout naming a bar this frame does not have keeps its place
  // as a placeholder and moves nothing else.
  app.WriteProfileInt(u"Odd-Summary", u"Bars", 2);
  app.WriteProfileInt(u"Odd-Bar0", u"BarID", static_cast<int>(AFX_IDW_DOCKBAR_TOP));
  app.WriteProfileInt(u"Odd-Bar0", u"Bars", 4);
  app.WriteProfileInt(u"Odd-Bar0", u"Bar#1", 0xE899);
  app.WriteProfileInt(u"Odd-Bar0", u"Bar#2", static_cast<int>(kBarA));
  app.WriteProfileInt(u"Odd-Bar1", u"BarID", -5);  // damaged: skipped
  frame.LoadBarState(u"Odd");
  frame.RecalcLayout();
  EXPECT_EQ(barA.m_pDockBar, Side(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(Entries(Side(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, 0xE899 | 0x10000, kBarA, 0}));
}

}  // namespace
