// The full-screen slide show: page order, keys, wheel and clicks, the strip
// arrows, the end of the show, the panel's fade and the caption.
#include <string>

#include "docwindows/slide_show.h"
#include "drawing_fixture.h"
#include "model/document/mv_page.h"
#include "platform/base/clock.h"
#include "platform/user/headless.h"

namespace doctests {
namespace {

class SlideShow : public DrawingFixture {
 protected:
  void TearDown() override {
    if (CMVFullScrWnd* show = CMVFullScrWnd::Running()) show->DestroyWindow();
    DrawingFixture::TearDown();
  }

  // A document of pages A, B, C and D.
  CMavelDoc* FourPages() {
    CMavelDoc* doc = NewDocument();
    if (!doc) return nullptr;
    doc->RenamePage(0, u"A", false);
    for (const char16_t* name : {u"B", u"C", u"D"}) doc->GetModel().AddPage(name);
    return doc;
  }
  CMVFullScrWnd* StartOn(CMavelDoc* doc) {
    doc->OnCmdMsg(CMVFullScrWnd::kCommand, 0, nullptr, nullptr);
    mv::PumpMessages();
    return CMVFullScrWnd::Running();
  }
  static void Send(CMVFullScrWnd* show, UINT message, WPARAM wParam, LPARAM lParam = 0) {
    show->SendMessage(message, wParam, lParam);
    mv::PumpMessages();
  }
  static LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }
  static bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(SlideShow, KeysStepThroughThePagesAndPastTheLastEndTheShow) {
  CMavelDoc* doc = FourPages();
  ASSERT_NE(doc, nullptr);
  CMVFullScrWnd* show = StartOn(doc);
  ASSERT_NE(show, nullptr);
  EXPECT_TRUE(CMVFullScrWnd::IsSlideShowRunning());
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);
  RECT window{};
  ::GetWindowRect(show->GetSafeHwnd(), &window);
  EXPECT_EQ(window.right - window.left, 1024);  // the whole screen
  EXPECT_EQ(window.bottom - window.top, 768);

  struct Step {
    const char* name;
    UINT key;
    int want;
  };
  const Step kSteps[] = {
      {"Right", VK_RIGHT, 1},     {"Space", VK_SPACE, 2},       {"Left", VK_LEFT, 1},
      {"End", VK_END, 3},         {"Up", VK_UP, 2},             {"Page Up", VK_PRIOR, 1},
      {"Home", VK_HOME, 0},       {"Down", VK_DOWN, 1},         {"Page Down", VK_NEXT, 2},
      {"Backspace", VK_BACK, 1},  {"Enter", VK_RETURN, 2},      {"a key it ignores", 'A', 2},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    Send(show, WM_KEYDOWN, step.key);
    EXPECT_EQ(show->GetCurrentPageIndex(), step.want);
    EXPECT_EQ(show->GetStripIndex(), step.want);
  }
  const HWND showWindow = show->GetSafeHwnd();
  Send(show, WM_KEYDOWN, VK_END);
  Send(show, WM_KEYDOWN, VK_RIGHT);  // the window, and the object with it, are gone
  EXPECT_EQ(CMVFullScrWnd::Running(), nullptr);
  EXPECT_FALSE(CMVFullScrWnd::IsSlideShowRunning());
  EXPECT_FALSE(::IsWindow(showWindow));
}

TEST_F(SlideShow, EscEndsAndPreviousOnTheFirstPageRendersNothingNew) {
  CMavelDoc* doc = FourPages();
  ASSERT_NE(doc, nullptr);
  CMVFullScrWnd* show = StartOn(doc);
  ASSERT_NE(show, nullptr);
  const HBITMAP first = show->GetPageBitmap();
  ASSERT_NE(first, nullptr);
  Send(show, WM_KEYDOWN, VK_LEFT);
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);
  EXPECT_EQ(show->GetPageBitmap(), first);
  Send(show, WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
  EXPECT_EQ(show->GetCurrentPageIndex(), 1);
  EXPECT_NE(show->GetPageBitmap(), first);
  Send(show, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);
  Send(show, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(CMVFullScrWnd::Running(), nullptr);
}

TEST_F(SlideShow, ThumbnailsJumpArrowsMoveTheStripAndOtherClicksStepOn) {
  CMavelDoc* doc = FourPages();
  ASSERT_NE(doc, nullptr);
  CMVFullScrWnd* show = StartOn(doc);
  ASSERT_NE(show, nullptr);
  // On the first page there is no previous thumbnail; the strip shows A and B.
  EXPECT_TRUE(Empty(show->GetThumbnailRect(-1)));
  EXPECT_FALSE(Empty(show->GetThumbnailRect(0)));
  EXPECT_FALSE(Empty(show->GetThumbnailRect(1)));
  EXPECT_EQ(show->GetCachedThumbnailCount(), 2u);
  const RECT panel = show->GetPanelRect();
  EXPECT_EQ(panel.bottom, 768 - 10);
  EXPECT_EQ(panel.right - panel.left, 451);  // the panel's own size without its picture

  // The strip arrows work while the panel is hidden; at the start they stay put.
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetPreviousArrowRect())));
  EXPECT_EQ(show->GetStripIndex(), 0);
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetNextArrowRect())));
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetNextArrowRect())));
  EXPECT_EQ(show->GetStripIndex(), 2);
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);  // the page stays
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetNextArrowRect())));
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetNextArrowRect())));
  EXPECT_EQ(show->GetStripIndex(), 3);  // held at the last page
  EXPECT_TRUE(Empty(show->GetThumbnailRect(1)));
  EXPECT_EQ(show->GetCachedThumbnailCount(), 4u);

  // The previous thumbnail of a strip around D is C.
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetThumbnailRect(-1))));
  EXPECT_EQ(show->GetCurrentPageIndex(), 2);
  EXPECT_EQ(show->GetStripIndex(), 2);
  EXPECT_EQ(show->GetCachedThumbnailCount(), 4u);  // rendered once per page
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(show->GetThumbnailRect(1))));
  EXPECT_EQ(show->GetCurrentPageIndex(), 3);
  // Anywhere else: the next page, which past the last ends the show.
  Send(show, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(CMVFullScrWnd::Running(), nullptr);
}

TEST_F(SlideShow, ThePanelFadesInAfterFastMovesAndOutWhenTheMouseRests) {
  mv::FakeClock clock;
  mv::ScopedClock scoped(clock);
  CMavelDoc* doc = FourPages();
  ASSERT_NE(doc, nullptr);
  CMVFullScrWnd* show = StartOn(doc);
  ASSERT_NE(show, nullptr);
  auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) show->FadeTick();
  };
  // Moves in the first second are ignored.
  clock.Advance(900);
  show->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  ticks(1);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kHidden);
  EXPECT_EQ(show->GetOpacity(), 0.0);

  clock.Advance(200);
  show->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  ticks(1);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kFadingIn);
  EXPECT_NEAR(show->GetOpacity(), 0.1, 1e-9);
  ticks(9);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kShown);
  EXPECT_EQ(show->GetOpacity(), 1.0);

  // Resting 1.5 s outside the panel fades it out.
  clock.Advance(1400);
  ticks(1);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kShown);
  clock.Advance(200);
  ticks(1);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kFadingOut);
  ticks(9);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kHidden);
  EXPECT_EQ(show->GetOpacity(), 0.0);

  // A slow move (5 pixels in a second) shows nothing.
  show->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(105, 100));
  ticks(1);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kHidden);
  // A fast one brings it back; the window's own timer drives the fade.
  clock.Advance(20);
  show->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(160, 140));
  clock.Advance(CMVFullScrWnd::kFadeTimerMs);
  mv::PumpMessages();
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kFadingIn);

  // Resting over the panel keeps it shown.
  const POINT inPanel = Centre(show->GetPanelRect());
  clock.Advance(20);
  show->SendMessage(WM_MOUSEMOVE, 0, At(inPanel));
  ticks(10);
  ASSERT_EQ(show->GetFadeState(), CMVFullScrWnd::kShown);
  clock.Advance(5000);
  ticks(1);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kShown);
}

TEST_F(SlideShow, ThePageIsPaintedCentredOnBlack) {
  CMavelDoc* doc = FourPages();
  ASSERT_NE(doc, nullptr);
  CMVFullScrWnd* show = StartOn(doc);
  ASSERT_NE(show, nullptr);
  show->UpdateWindow();
  mv::PumpMessages();
  EXPECT_EQ(mv::ScreenPixel(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(mv::ScreenPixel(1021, 400), RGB(0, 0, 0));
  EXPECT_EQ(mv::ScreenPixel(512, 300), RGB(255, 255, 255));  // the empty page
}

TEST(SlideShowLayout, ThumbnailSizeAndCaption) {
  struct SizeCase {
    const char* name;
    double width, height;
    SIZE want;
  };
  const SizeCase kSizes[] = {
      {"landscape", 2970, 2100, {100, 70}},
      {"portrait A4", 2100, 2970, {99, 140}},   // 141 tall scaled to 140
      {"exactly 140 tall", 1000, 1400, {100, 140}},
      {"tall strip", 100, 1000, {14, 140}},
  };
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    const SIZE got = mv::SlideThumbnailSize(c.width, c.height);
    EXPECT_EQ(got.cx, c.want.cx);
    EXPECT_EQ(got.cy, c.want.cy);
  }
  EXPECT_EQ(mv::SlideCaption(u"Fifteen chars!!", 0, 3), u"Fifteen chars!! (1 of 3)");
  EXPECT_EQ(mv::SlideCaption(u"Sixteen chars!!!", 2, 3), u"Sixteen chars!!... (3 of 3)");
  EXPECT_EQ(mv::SlideCaption(u"", 9, 12), u" (10 of 12)");
}

}  // namespace
}  // namespace doctests
