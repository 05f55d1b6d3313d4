#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/document/mv_page.h"
#include "panels/scroller_bar.h"
#include "panels/tests/page_window_fixture.h"
#include "panels/zoom_pane.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "view/tools/scroll_view.h"

namespace mv::paneltests {
namespace {

TEST(ZoomPaneGeometry, ShorterSideAbout140PixelsNoSideOver250) {
  struct Case {
    int a, b, scale, width, height;
  };
  for (const Case& c : {Case{2800, 2100, 15, 186, 140}, Case{7000, 1400, 28, 250, 50}, Case{1400, 7000, 28, 50, 250},
                        Case{140, 140, 1, 140, 140}, Case{60, 90, 1, 60, 90}}) {
    const ZoomPaneGeometry g = ComputeZoomPaneGeometry(c.a, c.b);
    EXPECT_EQ(g.scale, c.scale) << c.a << " x " << c.b;
    EXPECT_EQ(g.size.cx, c.width) << c.a << " x " << c.b;
    EXPECT_EQ(g.size.cy, c.height) << c.a << " x " << c.b;
  }
}

class ScrollerBars : public PageWindowFixture {
 protected:
  CScrollerBar* Bar(bool horizontal) { return dynamic_cast<CScrollerBar*>(Frame().GetScroller(horizontal)); }
  CViewScroller& Scroller() { return *View().FindExtension<CViewScroller>(); }
  SCROLLINFO Info(bool horizontal) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(::GetScrollInfo(Frame().GetScrollBarCtrl(horizontal), SB_CTL, &info));
    return info;
  }
  static POINT Centre(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(ScrollerBars, TakeTheRightAndBottomEdgesInPlaceOfTheViewsBars) {
  CScrollerBar* right = Bar(false);
  CScrollerBar* bottom = Bar(true);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(bottom, nullptr);
  EXPECT_TRUE(right->IsVertical());
  EXPECT_FALSE(bottom->IsVertical());
  EXPECT_EQ(::GetDlgCtrlID(right->GetSafeHwnd()), 101);
  EXPECT_EQ(::GetDlgCtrlID(bottom->GetSafeHwnd()), 100);
  EXPECT_EQ(Frame().GetScrollBarCtrl(false), right->GetScrollBar());
  EXPECT_EQ(Frame().GetScrollBarCtrl(true), bottom->GetScrollBar());

  RECT client{};
  Frame().GetClientRect(&client);
  const RECT r = InFrame(right->GetSafeHwnd()), b = InFrame(bottom->GetSafeHwnd()), v = InFrame(View().GetSafeHwnd());
  // The right one, made first, runs the whole height.
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.top, client.top);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(b.bottom, client.bottom);
  EXPECT_EQ(b.right, r.left);
  EXPECT_EQ(b.bottom - b.top, ::GetSystemMetrics(SM_CYHSCROLL) + 4);
  EXPECT_EQ(v.right, r.left);
  EXPECT_EQ(v.bottom, b.top);
  EXPECT_EQ(View().GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);

  // The vertical scroll bar over the zoom-pane button, the horizontal one
  // along the bar with two pixels above and below.
  const RECT button = InFrame(right->GetZoomPaneButton());
  const RECT vbar = InFrame(right->GetScrollBar());
  EXPECT_EQ(button.right - button.left, r.right - r.left);
  EXPECT_EQ(button.bottom - button.top, r.right - r.left);
  EXPECT_EQ(button.top, vbar.bottom + 2);
  EXPECT_EQ(vbar.bottom - vbar.top, (r.bottom - r.top) - ::GetSystemMetrics(SM_CXVSCROLL) - 4);
  const RECT hbar = InFrame(bottom->GetScrollBar());
  EXPECT_EQ(hbar.top, b.top + 2);
  EXPECT_EQ(hbar.bottom, b.bottom - 2);
}

TEST_F(ScrollerBars, TheViewScrollsThroughTheControls) {
  const SCROLLINFO before = Info(false);
  EXPECT_EQ(before.nPos, Scroller().Vertical().position);
  EXPECT_EQ(before.nMax, Scroller().Vertical().maximum);
  // A line down, as the control's arrow would send it to its bar.
  HWND control = Frame().GetScrollBarCtrl(false);
  ::SendMessageW(::GetParent(control), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(control));
  Settle();
  EXPECT_EQ(Scroller().Vertical().position, before.nPos + Scroller().GetLineSteps().cy);
  EXPECT_EQ(Info(false).nPos, Scroller().Vertical().position);
  // Another window's scroll bar means nothing to the view.
  const int at = Scroller().Horizontal().position;
  HWND stranger = ::CreateWindowExW(0, WC_SCROLLBAR, nullptr, WS_CHILD, 0, 0, 10, 10, Frame().GetSafeHwnd(), nullptr,
                                    nullptr, nullptr);
  ::SendMessageW(Frame().GetSafeHwnd(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(stranger));
  EXPECT_EQ(Scroller().Horizontal().position, at);
}

// Pressing the button opens the pane under the pointer; moves with the
// button held pan the view; letting go closes the pane.
TEST_F(ScrollerBars, TheZoomPanePansTheViewWhileTheButtonIsHeld) {
  // Zoomed in, the page reaches well past the view both ways.
  ASSERT_TRUE(View().SetZoom(4.0));
  Settle();
  HWND button = Bar(false)->GetZoomPaneButton();
  RECT buttonRect{};
  ::GetWindowRect(button, &buttonRect);
  const POINT press = Centre(button);
  ASSERT_EQ(::WindowFromPoint(press), button);
  input::MoveTo(press.x, press.y);
  input::Press();
  mv::PumpMessages();
  CZoomPanePanel* pane = CZoomPanePanel::Current();
  ASSERT_NE(pane, nullptr);
  const SCROLLINFO h = Info(true), v = Info(false);
  const ZoomPaneGeometry geometry = ComputeZoomPaneGeometry(h.nMax - h.nMin, v.nMax - v.nMin);
  EXPECT_EQ(pane->GetScale(), geometry.scale);
  RECT paneRect{};
  pane->GetWindowRect(&paneRect);
  EXPECT_EQ(paneRect.right, buttonRect.right);
  EXPECT_EQ(paneRect.bottom, buttonRect.bottom);
  EXPECT_EQ(paneRect.right - paneRect.left, geometry.size.cx);
  EXPECT_EQ(paneRect.bottom - paneRect.top, geometry.size.cy);
  EXPECT_NE(pane->GetExStyle() & WS_EX_LAYERED, 0u);
  EXPECT_NE(pane->GetThumbnail(), nullptr);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, buttonRect.right - geometry.size.cx / 2);
  EXPECT_EQ(cursor.y, buttonRect.bottom - geometry.size.cy / 2);
  EXPECT_FALSE(View().m_recordingHistory);

  // Five pixels right and three down scroll by the scale's multiple.
  const int x0 = Scroller().Horizontal().position, y0 = Scroller().Vertical().position;
  input::MoveTo(cursor.x + 5, cursor.y + 3);
  mv::PumpMessages();
  EXPECT_EQ(Scroller().Horizontal().position, x0 + 5 * pane->GetScale());
  EXPECT_EQ(Scroller().Vertical().position, y0 + 3 * pane->GetScale());
  POINT held{};
  ::GetCursorPos(&held);
  EXPECT_EQ(held.x, cursor.x);
  EXPECT_EQ(held.y, cursor.y);

  // A move far to the right stops at the scroll limit as the bar has it
  // (the view then lets its range grow by what it shows past the page).
  for (int i = 0; i < 2; ++i) {
    const SCROLLINFO end = Info(true);
    const int limit = end.nMax - static_cast<int>(end.nPage) + 1;
    input::MoveTo(cursor.x + 10000, cursor.y);
    mv::PumpMessages();
    EXPECT_EQ(Scroller().Horizontal().position, limit);
  }

  input::Release();
  mv::PumpMessages();
  EXPECT_EQ(CZoomPanePanel::Current(), nullptr);
  EXPECT_TRUE(View().m_recordingHistory);
}


class PageSelector : public ScrollerBars {
 protected:
  CScrollerBar& Bottom() { return *Bar(true); }
  CPageCombo& Combo() { return Bottom().GetPageCombo(); }
  int SpinPosition() { return static_cast<int>(::SendMessageW(Bottom().GetPageSpin(), UDM_GETPOS32, 0, 0)); }
  int SpinMaximum() {
    int low = -1, high = -1;
    ::SendMessageW(Bottom().GetPageSpin(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                   reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    return high;
  }
  // The entries as (page id, text), and the pages the same way.
  std::vector<std::pair<std::int32_t, std::u16string>> Entries() {
    std::vector<std::pair<std::int32_t, std::u16string>> entries;
    for (int i = 0; i < Combo().GetCount(); ++i) entries.emplace_back(Combo().GetPageIdAt(i), Combo().GetEntryText(i));
    return entries;
  }
  std::vector<std::pair<std::int32_t, std::u16string>> Pages() {
    std::vector<std::pair<std::int32_t, std::u16string>> pages;
    for (int i = 0; i < Model().GetPageCount(); ++i)
      pages.emplace_back(Model().GetPageAt(i)->GetId(), Model().GetPageAt(i)->GetName());
    return pages;
  }
  // The index of the page the window shows.
  int ShownIndex() {
    for (int i = 0; i < Model().GetPageCount(); ++i)
      if (Model().GetPageAt(i)->GetId() == View().GetShownPageId()) return i;
    return -1;
  }
  void AddPage(const std::u16string& name) {
    m_doc->InsertPage(nullptr, -1, false, true);
    ASSERT_TRUE(m_doc->RenamePage(Model().GetPageCount() - 1, name, false));
  }
  // A child window's rectangle in its bar's client coordinates.
  static RECT InBar(CScrollerBar& bar, HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::ScreenToClient(bar.GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(bar.GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    return r;
  }
  // The selector shows the window's page, in the box and the spin control.
  void ExpectShowing(int index) {
    EXPECT_EQ(ShownIndex(), index);
    EXPECT_EQ(Combo().GetCurSel(), index);
    EXPECT_EQ(SpinPosition(), index);
  }
};

TEST_F(PageSelector, SitsBeforeTheScrollBarOfAPageWindowOnly) {
  ASSERT_TRUE(Bottom().HasPageSelector());
  EXPECT_FALSE(Bar(false)->HasPageSelector());
  HWND spin = Bottom().GetPageSpin();
  EXPECT_EQ(::GetDlgCtrlID(spin), 103);
  EXPECT_EQ(::GetDlgCtrlID(Combo().GetSafeHwnd()), 1);
  EXPECT_NE(::GetWindowLongPtrW(spin, GWL_STYLE) & UDS_HORZ, 0);

  // In the bar's client coordinates: the spin control and the box from 18
  // across 200 pixels, two pixels in from top and bottom, then the scroll bar.
  RECT client{};
  Bottom().GetClientRect(&client);
  const RECT s = InBar(Bottom(), spin), c = InBar(Bottom(), Combo().GetSafeHwnd()),
             b = InBar(Bottom(), Bottom().GetScrollBar());
  EXPECT_EQ(s.left, 18);
  EXPECT_EQ(s.right, 54);
  EXPECT_EQ(s.top, 2);
  EXPECT_EQ(s.bottom, client.bottom - 2);
  EXPECT_EQ(c.left, 54);
  EXPECT_EQ(c.right, 218);
  EXPECT_EQ(c.top, 2);
  EXPECT_EQ(b.left, 218);
  EXPECT_EQ(b.right, client.right);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.bottom, client.bottom - 2);

  // A group's window scrolls over the whole width, without a selector.
  CEditGroupFrame* group = OpenEditGroupWindow();
  ASSERT_NE(group, nullptr);
  auto* groupBottom = dynamic_cast<CScrollerBar*>(group->GetScroller(true));
  ASSERT_NE(groupBottom, nullptr);
  EXPECT_FALSE(groupBottom->HasPageSelector());
  EXPECT_EQ(groupBottom->GetPageSpin(), nullptr);
  EXPECT_EQ(::GetDlgItem(groupBottom->GetSafeHwnd(), 103), nullptr);
  RECT groupClient{};
  groupBottom->GetClientRect(&groupClient);
  const RECT groupBar = InBar(*groupBottom, groupBottom->GetScrollBar());
  EXPECT_EQ(groupBar.left, 0);
  EXPECT_EQ(groupBar.right, groupClient.right);
}

TEST_F(PageSelector, ListsThePagesInOrderThroughEveryPageChange) {
  // Filled by the view's first update; one page leaves nothing to choose.
  EXPECT_EQ(Entries(), Pages());
  EXPECT_EQ(Combo().GetDocument(), m_doc);
  EXPECT_FALSE(Combo().IsWindowEnabled());
  EXPECT_FALSE(::IsWindowEnabled(Bottom().GetPageSpin()));
  ExpectShowing(0);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps{
      {"insert", [&] { AddPage(u"Alpha"); }},
      {"insert", [&] { AddPage(u"Beta"); }},
      {"insert", [&] { AddPage(u"Gamma"); }},
      {"rename", [&] { ASSERT_TRUE(m_doc->RenamePage(1, u"Renamed", false)); }},
      {"move to the front", [&] { ASSERT_TRUE(m_doc->MovePage(3, 0, false)); }},
      {"move to the end", [&] { ASSERT_TRUE(m_doc->MovePage(0, 3, false)); }},
      {"delete inside", [&] { ASSERT_TRUE(m_doc->DeletePage(2, false)); }},
  };
  for (const Step& step : steps) {
    step.change();
    Settle();
    EXPECT_EQ(Entries(), Pages()) << step.what;
    EXPECT_EQ(SpinMaximum(), Model().GetPageCount() - 1) << step.what;
    EXPECT_TRUE(Combo().IsWindowEnabled()) << step.what;
    EXPECT_EQ(Combo().GetCurSel(), ShownIndex()) << step.what;
  }

  // Deleting the page the window shows moves the window and the selector
  // to its neighbour; down to one page the selector is off again.
  ASSERT_GE(ShownIndex(), 0);
  ASSERT_TRUE(m_doc->DeletePage(ShownIndex(), false));
  Settle();
  EXPECT_EQ(Entries(), Pages());
  EXPECT_EQ(Combo().GetCurSel(), ShownIndex());
  EXPECT_EQ(SpinPosition(), ShownIndex());
  while (Model().GetPageCount() > 1) ASSERT_TRUE(m_doc->DeletePage(0, false));
  Settle();
  EXPECT_EQ(Entries(), Pages());
  EXPECT_FALSE(Combo().IsWindowEnabled());
  EXPECT_EQ(SpinMaximum(), 0);
}

TEST_F(PageSelector, ChoosingAnEntryShowsItsPage) {
  AddPage(u"Alpha");
  AddPage(u"Beta");
  Settle();
  ExpectShowing(0);

  // Closed, an arrow key opens the list without switching; Enter takes
  // the highlighted entry.
  ::SetFocus(Combo().GetSafeHwnd());
  input::Key(VK_DOWN);
  mv::PumpMessages();
  EXPECT_NE(Combo().SendMessage(CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(ShownIndex(), 0);
  input::Key(VK_DOWN);
  input::Key(VK_DOWN);
  input::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Combo().SendMessage(CB_GETDROPPEDSTATE), 0);
  ExpectShowing(2);
  EXPECT_EQ(m_doc->GetCurrentPageId(), Model().GetPageAt(2)->GetId());

  // Escape closes the list and changes nothing.
  input::Key(VK_DOWN);
  input::Key(VK_UP);
  input::Key(VK_ESCAPE);
  Settle();
  EXPECT_EQ(Combo().SendMessage(CB_GETDROPPEDSTATE), 0);
  ExpectShowing(2);

  // A click on the field drops the list; a click on an entry, 12 pixels
  // high, chooses it.
  const POINT field = Centre(Combo().GetSafeHwnd());
  input::Click(field.x, field.y);
  mv::PumpMessages();
  ASSERT_NE(Combo().SendMessage(CB_GETDROPPEDSTATE), 0);
  // The list drops below the field, inside a one-pixel border.
  RECT box{};
  ::GetWindowRect(Combo().GetSafeHwnd(), &box);
  input::Click(field.x, box.bottom + 1 + CPageCombo::kItemHeight + CPageCombo::kItemHeight / 2);
  Settle();
  ExpectShowing(1);
}

TEST_F(PageSelector, SpinArrowsStepThroughThePagesAndStopAtTheEnds) {
  AddPage(u"Alpha");
  AddPage(u"Beta");
  Settle();
  RECT spin{};
  ::GetWindowRect(Bottom().GetPageSpin(), &spin);
  const int y = (spin.top + spin.bottom) / 2;
  const int back = spin.left + 4, forward = spin.right - 4;
  struct Press {
    int x;
    int shown;
  };
  for (const Press& press : {Press{back, 0}, Press{forward, 1}, Press{forward, 2}, Press{forward, 2},
                             Press{back, 1}, Press{back, 0}, Press{back, 0}}) {
    input::Click(press.x, y);
    Settle();
    ExpectShowing(press.shown);
  }
}

// Two windows on one document: each selector follows its own window's page,
// not the document's current one.
TEST_F(PageSelector, EachWindowSelectsThePageItShows) {
  AddPage(u"Alpha");
  m_frame->OnWindowNew();
  Settle();
  CMavelView* second = nullptr;
  for (CView* view : m_doc->Views())
    if (view != &View()) second = dynamic_cast<CMavelView*>(view);
  ASSERT_NE(second, nullptr);
  auto* secondFrame = dynamic_cast<CPageFrame*>(second->GetParentFrame());
  ASSERT_NE(secondFrame, nullptr);
  auto* secondBar = dynamic_cast<CScrollerBar*>(secondFrame->GetScroller(true));
  ASSERT_TRUE(secondBar != nullptr && secondBar->HasPageSelector());
  EXPECT_EQ(secondBar->GetPageCombo().GetCount(), 2);

  secondBar->SelectPage(1);
  Settle();
  EXPECT_EQ(second->GetShownPageId(), Model().GetPageAt(1)->GetId());
  EXPECT_EQ(secondBar->GetPageCombo().GetCurSel(), 1);
  ExpectShowing(0);
}

TEST_F(PageSelector, RightClickOffersThePageCommandsToTheMainWindow) {
  AddPage(u"Alpha");
  Settle();
  std::vector<UINT> ids;
  POINT at{-1, -1};
  HWND owner = nullptr;
  CPageCombo::SetMenuTracker([&](HMENU menu, POINT screen, HWND by) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    at = screen;
    owner = by;
  });
  const POINT field = Centre(Combo().GetSafeHwnd());
  input::MoveTo(field.x, field.y);
  input::Press(1);
  input::Release(1);
  mv::PumpMessages();
  EXPECT_EQ(ids, (std::vector<UINT>{35240, 35241, 35243, 35244, 35245}));
  EXPECT_EQ(at.x, field.x);
  EXPECT_EQ(at.y, field.y);
  EXPECT_EQ(owner, m_frame->GetSafeHwnd());
}

// On a real display, saved as a screenshot for a look: the selector of a
// four-page drawing on its second page, its list dropped.
class PageSelectorOnDisplay : public PageSelector {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    PageSelector::TearDown();
    if (!IsSkipped()) mv::StopDisplay();
  }
};

TEST_F(PageSelectorOnDisplay, ListDroppedOverTheBottomScroller) {
  ASSERT_TRUE(m_doc->RenamePage(0, u"Ground floor", false));
  AddPage(u"First floor");
  AddPage(u"Roof plan");
  AddPage(u"Background");
  Bottom().SelectPage(1);
  Settle();
  ExpectShowing(1);
  Combo().SendMessage(CB_SHOWDROPDOWN, TRUE);
  for (int i = 0; i < 20; ++i) {
    mv::PumpMessages();
    ::usleep(25000);
  }
  EXPECT_NE(Combo().SendMessage(CB_GETDROPPEDSTATE), 0);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/page_selector.png";
  ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the page selector in %s\n", shot.c_str());
}

}  // namespace
}  // namespace mv::paneltests
