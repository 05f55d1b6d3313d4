// Flat tabs on the headless window system: pages switch by clicks on their
// tabs and by Ctrl+page keys, the active tab is drawn joined to its page,
// the tab strip scrolls with its arrows, and the view scroll bar's splitter
// stays within its bounds.
#include "uiframework/mvs_tabbed_pane.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// The pane as the screen shows it, compared with the reference picture `name`.
void ExpectMatchesReference(const CWnd& pane, const std::string& name) {
  CRect shot;
  pane.GetWindowRect(&shot);
  mvtest::ExpectScreenMatches(shot, name);
}

class TabHostFrame : public CFrameWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == MVSTabbedPane::ActiveTabChangedMessage()) changes.push_back(static_cast<int>(wParam));
    if (message == MVSTabbedPane::HScrollMessage()) scrolls.push_back(LOWORD(wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> changes;
  std::vector<int> scrolls;
};

// A page that scrolls itself sideways by 5 for each arrow step.
class ScrollingPage : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HSCROLL && LOWORD(wParam) == SB_LINERIGHT) {
      SetScrollPos(m_hWnd, SB_HORZ, GetScrollPos(m_hWnd, SB_HORZ) + 5, TRUE);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class FlatTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 240, nullptr,
                               nullptr));
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mvtest::ResetAll();
  }
  void Make(int kind, int width, int height, int pages) {
    ASSERT_TRUE(pane.CreatePane(kind, CRect(10, 10, 10 + width, 10 + height), &frame, 100));
    for (int i = 0; i < pages; ++i) AddPage(i);
    mv::PumpMessages();
  }
  CWnd* AddPage(int i, int index = -1) {
    auto page = std::make_unique<CWnd>();
    EXPECT_TRUE(page->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pane, 200 + i));
    const std::u16string label = u"Sheet " + std::u16string(1, static_cast<char16_t>(u'1' + i));
    pane.InsertPage(page.get(), label.c_str(), index);
    pages.push_back(std::move(page));
    return pages.back().get();
  }
  void ClickTab(int index) {
    CRect rect = pane.GetItem(index).rect;
    // Left of the middle: neighbouring tabs overlap on their slanted sides.
    CPoint point(rect.left + pane.GetTabHeight() / 2 + 4, rect.top + 4);
    pane.ClientToScreen(&point);
    mv::input::Click(point.x, point.y);
    mv::PumpMessages();
  }
  void ClickArrow(bool right) {
    CRect arrows;
    ::GetWindowRect(pane.GetTabScrollBar(), &arrows);
    const int x = right ? arrows.right - 3 : arrows.left + 3;
    mv::input::Click(x, arrows.CenterPoint().y);
    mv::PumpMessages();
  }
  bool Visible(int i) const { return ::IsWindowVisible(pages[static_cast<std::size_t>(i)]->GetSafeHwnd()); }

  TabHostFrame frame;
  MVSTabbedPane pane;
  std::vector<std::unique_ptr<CWnd>> pages;
};

TEST_F(FlatTabs, ClicksSwitchPagesAndTheActiveTabIsDrawnJoinedToItsPage) {
  Make(MVSTabbedPane::kFlat, 360, 160, 3);
  ASSERT_EQ(pane.GetActivePage(), 0) << "the first page becomes active";
  EXPECT_TRUE(Visible(0));
  EXPECT_FALSE(Visible(1));
  EXPECT_FALSE(Visible(2));
  // Pages fill the area above the strip; the tabs lie along the bottom.
  CRect page;
  pages[0]->GetWindowRect(&page);
  pane.ScreenToClient(&page);
  EXPECT_EQ(page.top, pane.GetPageArea().top);
  EXPECT_EQ(pane.GetPageArea().bottom, pane.GetTabArea().top);
  EXPECT_EQ(pane.GetTabArea().bottom, 160 - (MVSTabbedPane::kBorder - 1));

  ClickTab(2);
  EXPECT_EQ(pane.GetActivePage(), 2);
  EXPECT_TRUE(Visible(2));
  EXPECT_FALSE(Visible(0));
  EXPECT_EQ(frame.changes, std::vector<int>{2});
  ClickTab(2);
  EXPECT_EQ(frame.changes, std::vector<int>{2}) << "the active tab's click changes nothing";

  // The active tab has the window colour, the others the face colour.
  const auto inside = [&](int index) {
    CPoint point(pane.GetItem(index).rect.left + pane.GetTabHeight() / 2, pane.GetItem(index).rect.top + 3);
    pane.ClientToScreen(&point);
    return mv::ScreenPixel(point.x, point.y);
  };
  EXPECT_EQ(inside(2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(inside(0), GetSysColor(COLOR_BTNFACE));

  ExpectMatchesReference(pane, "flat_tabs");
}

TEST_F(FlatTabs, InsertingAtTheActiveIndexReplacesTheVisiblePage) {
  Make(MVSTabbedPane::kFlat, 360, 160, 2);
  ASSERT_EQ(pane.GetActivePage(), 0);
  AddPage(2, 0);
  EXPECT_EQ(pane.GetActivePage(), 0);
  EXPECT_TRUE(Visible(2));
  EXPECT_FALSE(Visible(0));
  AddPage(3, 2);
  EXPECT_EQ(pane.GetActivePage(), 0);
  EXPECT_FALSE(Visible(3)) << "a page inserted elsewhere stays hidden";
  EXPECT_EQ(pane.GetItem(1).label, CString(u"Sheet 1"));
  EXPECT_FALSE(pane.ActivatePage(4));
  EXPECT_FALSE(pane.ActivatePage(-1));
}

TEST_F(FlatTabs, CtrlPageKeysWrapAround) {
  Make(MVSTabbedPane::kFlat, 360, 160, 3);
  mv::input::KeyDown(VK_CONTROL);
  mv::PumpMessages();
  const auto press = [&](UINT key) {
    MSG msg{pane.m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    pane.PreTranslateMessage(&msg);
  };
  press(VK_PRIOR);
  EXPECT_EQ(pane.GetActivePage(), 2) << "from the first to the last";
  press(VK_NEXT);
  EXPECT_EQ(pane.GetActivePage(), 0) << "from the last to the first";
  mv::input::KeyUp(VK_CONTROL);
  mv::PumpMessages();
  press(VK_NEXT);
  EXPECT_EQ(pane.GetActivePage(), 0) << "without Ctrl nothing";
  EXPECT_EQ(frame.changes, (std::vector<int>{2, 0}));
}

TEST_F(FlatTabs, ArrowsScrollTheStripWithinItsRange) {
  Make(MVSTabbedPane::kFlat, 160, 120, 6);
  const int max = pane.GetMaxScrollOffset();
  ASSERT_GT(max, MVSTabbedPane::kArrowStep) << "six tabs do not fit";
  ClickArrow(false);
  EXPECT_EQ(pane.GetScrollOffset(), 0);
  ClickArrow(true);
  EXPECT_EQ(pane.GetScrollOffset(), MVSTabbedPane::kArrowStep);
  EXPECT_EQ(pane.GetItem(0).rect.left, pane.GetTabArea().left - MVSTabbedPane::kArrowStep);
  for (int i = 0; i < 20; ++i) ClickArrow(true);
  EXPECT_EQ(pane.GetScrollOffset(), max);
  // Activating a tab out of view brings it in.
  ASSERT_LT(pane.GetItem(1).rect.left, pane.GetTabArea().left);
  pane.ActivatePage(1);
  EXPECT_EQ(pane.GetItem(1).rect.left, pane.GetTabArea().left);
  pane.ActivatePage(5);
  EXPECT_LE(pane.GetItem(5).rect.right, pane.GetTabArea().right);
}

TEST_F(FlatTabs, SmallPanesLoseTheArrowsThenTheTabs) {
  struct Case {
    const char* name;
    int width, height;
    bool arrows, tabs;
  };
  const int arrows = 2 * GetSystemMetrics(SM_CXHSCROLL);
  const Case kCases[] = {
      {"roomy", 300, 100, true, true},
      {"narrower than the arrows", arrows + 2 * MVSTabbedPane::kBorder, 100, false, true},
      {"lower than the strip", 300, 10, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(MVSTabbedPane::kFlat, c.width, c.height, 1);
    CRect bar;
    ::GetWindowRect(pane.GetTabScrollBar(), &bar);
    EXPECT_EQ(bar.Width() > 0, c.arrows);
    EXPECT_EQ(pane.GetTabArea().Width() > 0, c.tabs);
    pane.DestroyWindow();
    pages.clear();
  }
}

TEST_F(FlatTabs, LabelsAreCutFromTheEndWithAnEllipsis) {
  CClientDC dc(&frame);
  SIZE m{}, dots{};
  GetTextExtentPoint32W(dc.GetSafeHdc(), u"M", 1, &m);
  GetTextExtentPoint32W(dc.GetSafeHdc(), u"M...", 4, &dots);
  struct Case {
    const char16_t* text;
    int width;
    const char16_t* want;
  };
  const Case kCases[] = {
      {u"", 100, u""},
      {u"MMMM", static_cast<int>(m.cx) - 1, u""},
      {u"MMMM", 1000, u"MMMM"},
      {u"MMMM", static_cast<int>(dots.cx), u"M..."},
  };
  for (const Case& c : kCases) {
    CString text = c.text;
    FitTextToWidth(&dc, text, c.width);
    EXPECT_EQ(text, CString(c.want)) << c.width;
  }
}

TEST_F(FlatTabs, TheSplitterKeepsTheViewScrollBarWithinBounds) {
  Make(MVSTabbedPane::kFlatWithViewScrollBar, 400, 120, 2);
  const int arrows = 2 * GetSystemMetrics(SM_CXHSCROLL);
  ASSERT_FALSE(pane.GetSplitterRect().IsRectEmpty());
  const int right = pane.GetSplitterRect().right + pane.GetViewScrollBarWidth();
  const int leftLimit = pane.GetItem(0).rect.left;  // the tab area's left end, unscrolled
  const auto drag = [&](int toX) {
    CPoint from = pane.GetSplitterRect().CenterPoint();
    CPoint to(toX, from.y);
    pane.ClientToScreen(&from);
    pane.ClientToScreen(&to);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    mv::input::MoveTo(to.x, to.y);
    mv::input::Release();
    mv::PumpMessages();
  };
  drag(right - 5);
  EXPECT_EQ(pane.GetViewScrollBarWidth(), arrows) << "never narrower than its two arrows";
  drag(-50);
  EXPECT_EQ(pane.GetViewScrollBarWidth(), right - leftLimit - MVSTabbedPane::kSplitterWidth);
  EXPECT_EQ(pane.GetTabArea().right, pane.GetSplitterRect().left);
  drag(right - 100);
  EXPECT_EQ(pane.GetViewScrollBarWidth(), 100);
}

TEST_F(FlatTabs, TheViewScrollBarStandsInForThePagesOwn) {
  Make(MVSTabbedPane::kFlatWithViewScrollBar, 400, 120, 1);
  auto page = std::make_unique<ScrollingPage>();
  ASSERT_TRUE(page->Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL, CRect(0, 0, 10, 10), &pane, 300));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 10, 0, 0};
  SetScrollInfo(page->GetSafeHwnd(), SB_HORZ, &info, TRUE);
  pane.AppendPage(page.get(), u"Wide");
  ASSERT_TRUE(pane.ActivatePage(1));
  EXPECT_TRUE(::IsWindowEnabled(pane.GetViewScrollBar()));
  EXPECT_FALSE(GetWindowLongPtrW(page->GetSafeHwnd(), GWL_STYLE) & WS_HSCROLL) << "the page's own bar goes";

  // An arrow of the view scroll bar scrolls the page; the bar and the
  // pane's parent follow.
  pane.SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(pane.GetViewScrollBar()));
  EXPECT_EQ(GetScrollPos(page->GetSafeHwnd(), SB_HORZ), 5);
  EXPECT_EQ(GetScrollPos(pane.GetViewScrollBar(), SB_CTL), 5);
  EXPECT_EQ(frame.scrolls, std::vector<int>{SB_LINERIGHT});

  // A page that shows its whole width leaves the bar disabled.
  SCROLLINFO whole{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 101, 0, 0};
  SetScrollInfo(pages[0]->GetSafeHwnd(), SB_HORZ, &whole, FALSE);
  ASSERT_TRUE(pane.ActivatePage(0));
  EXPECT_FALSE(::IsWindowEnabled(pane.GetViewScrollBar()));
  EXPECT_FALSE(MVSTabbedPane().SyncViewScrollBar(nullptr)) << "no view scroll bar, nothing to show";
  frame.DestroyWindow();
}

// Raised tabs: above or below the pages, with an image each; labels too
// wide together are shortened and shown whole in a tooltip.
class RaisedTabs : public FlatTabs {
 protected:
  void MakeRaised(BOOL onTop, int width, std::initializer_list<const char16_t*> labels) {
    ASSERT_TRUE(pane.CreatePane(MVSTabbedPane::kRaised, CRect(10, 10, 10 + width, 170), &frame, 100, onTop));
    // A red square of 16 pixels for every tab.
    images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    CClientDC screen(nullptr);
    HDC dc = CreateCompatibleDC(screen.GetSafeHdc());
    HBITMAP red = CreateCompatibleBitmap(screen.GetSafeHdc(), 16, 16);
    HGDIOBJ old = SelectObject(dc, red);
    RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(images, red, nullptr);
    DeleteObject(red);
    pane.SetImageList(images);
    int i = 0;
    for (const char16_t* label : labels) {
      auto page = std::make_unique<CWnd>();
      EXPECT_TRUE(page->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pane, 200 + i++));
      pane.AppendPage(page.get(), label, 0);
      pages.push_back(std::move(page));
    }
    mv::PumpMessages();
  }
  void TearDown() override {
    FlatTabs::TearDown();
    if (images) ImageList_Destroy(images);
  }
  COLORREF PixelAt(CPoint point) {
    pane.ClientToScreen(&point);
    return mv::ScreenPixel(point.x, point.y);
  }
  HIMAGELIST images = nullptr;
};

TEST_F(RaisedTabs, TabsOnTopStandOverThePagesWithTheirImagesAndSwitchThemByClicks) {
  MakeRaised(TRUE, 360, {u"General", u"View", u"Print"});
  EXPECT_EQ(pane.GetTabHeight(), std::max(16 + 8, MVSUiData::Instance().textHeight + 2));
  EXPECT_EQ(pane.GetTabArea().top, 0);
  EXPECT_EQ(pane.GetPageArea().top, pane.GetTabArea().bottom + 2 * MVSTabbedPane::kBorder - 1);
  EXPECT_EQ(pane.GetItem(0).rect.top, 2) << "the tabs drop by two onto the pages";
  EXPECT_EQ(pane.GetToolTip() != nullptr, true);
  const CRect first = pane.GetItem(0).rect;
  EXPECT_EQ(first.Width(), pane.GetItem(0).fullWidth);
  EXPECT_EQ(PixelAt(CPoint(first.left + 4 + 8, first.CenterPoint().y)), RGB(255, 0, 0)) << "the tab's image";

  // The second tab clicked: it becomes active, its page shows.
  const CRect second = pane.GetItem(1).rect;
  CPoint at(second.left + 20, second.top + 6);
  pane.ClientToScreen(&at);
  mv::input::Click(at.x, at.y);
  mv::PumpMessages();
  EXPECT_EQ(pane.GetActivePage(), 1);
  EXPECT_TRUE(Visible(1));
  EXPECT_FALSE(Visible(0));
  EXPECT_EQ(frame.changes, std::vector<int>{1});
  // The active tab is joined to the pages: no frame line under it; an
  // inactive one stands two pixels lower and the frame runs beneath it.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int edge = pane.GetTabArea().bottom;
  EXPECT_EQ(PixelAt(CPoint(second.CenterPoint().x + 10, edge)), face);
  EXPECT_NE(PixelAt(CPoint(first.CenterPoint().x + 10, edge)), face);
  EXPECT_EQ(PixelAt(CPoint(first.CenterPoint().x + 10, first.top + 1)), face) << "above an inactive tab";
  ExpectMatchesReference(pane, "raised_tabs");
}

TEST_F(RaisedTabs, TabsTooWideTogetherShareTheStripAndTipTheirWholeLabels) {
  MakeRaised(FALSE, 220, {u"A", u"A label much too long to fit its share", u"Another long label here"});
  EXPECT_EQ(pane.GetTabArea().bottom, 160);
  EXPECT_LT(pane.GetPageArea().bottom, pane.GetTabArea().top);
  const MVSTabbedPaneItem& small = pane.GetItem(0);
  const MVSTabbedPaneItem& wide = pane.GetItem(1);
  EXPECT_EQ(small.displayText, CString(u"A")) << "a narrow tab keeps its label";
  EXPECT_TRUE(small.tipRect.IsRectEmpty());
  ASSERT_GT(wide.displayText.GetLength(), 3);
  EXPECT_EQ(wide.displayText.Right(3), CString(u"..."));
  EXPECT_EQ(wide.tipRect, wide.rect);
  EXPECT_LE(pane.GetItem(2).rect.right, pane.GetTabArea().right + 2) << "the tabs share the strip";
  // The tooltip holds the shortened tab's whole label over the tab.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = pane.GetSafeHwnd();
  tool.uId = 2;
  char16_t text[80] = {};
  tool.lpszText = text;
  ASSERT_TRUE(::SendMessageW(pane.GetToolTip(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(CRect(tool.rect), wide.rect);
  ::SendMessageW(pane.GetToolTip(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::u16string(text), u"A label much too long to fit its share");
  ExpectMatchesReference(pane, "raised_tabs_below");
}

}  // namespace
