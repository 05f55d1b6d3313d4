// The rulers of a page window as the user meets them: where they lie, what
// they draw at a zoom and unit, how they follow scrolling and the pointer,
// their menus, and guides pulled out of them and dropped back onto them.
#include "panels/ruler_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/document/mv_page.h"
#include "model/shapes/guide.h"
#include "panels/tests/page_window_fixture.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/scroll_view.h"

namespace mv::paneltests {
namespace {

constexpr double kUpright = 1.57079632675;

bool IsTickColor(COLORREF c) { return c == CRulerBar::kTickColor; }

// The rows of a horizontal-ruler column, from its bottom edge upwards, that
// carry the tick colour without a break.
int TickHeightAt(const PixelLine& across) {
  int height = 0;
  for (int i = static_cast<int>(across.size()) - 1; i >= 0 && IsTickColor(across[static_cast<std::size_t>(i)]); --i)
    ++height;
  return height;
}

class RulerBarTest : public PageWindowFixture {
 protected:
  CPageFrame& PageFrame() { return Frame(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }

  // The ticks the ruler says it draws now, within its client.
  std::vector<rulers::RulerTick> ExpectedTicks(bool horizontal) {
    rulers::RulerScale scale;
    EXPECT_TRUE(Ruler(horizontal)->GetScale(scale));
    RECT client{};
    Ruler(horizontal)->GetClientRect(&client);
    const int start = horizontal ? 0 : CRulerBar::kCornerSize;
    return rulers::ComputeRulerTicks(scale, start, horizontal ? client.right : client.bottom);
  }

  // Every tick of the horizontal ruler stands on the screen at its place
  // with its length; a label's text lies right of each labelled tick.
  void ExpectHorizontalTicksDrawn() {
    const auto lengths = rulers::ComputeTickLengths(600, CRulerBar::kThickness, true);
    const PixelLine background = AcrossRuler(true, 1);
    int labelled = 0;
    int labelEnd = -1;  // where the text of the last label may reach
    for (const rulers::RulerTick& tick : ExpectedTicks(true)) {
      if (tick.position < 2 || tick.position > 500) continue;
      const bool underLabel = tick.position <= labelEnd;
      if (!tick.label.empty()) labelEnd = tick.position + 3 + 8 * static_cast<int>(tick.label.size());
      int expected = lengths.shortTick;
      if (tick.kind == rulers::TickKind::kLong) expected = lengths.longTick;
      if (tick.kind == rulers::TickKind::kFifth) expected = lengths.fifth;
      if (tick.kind == rulers::TickKind::kHalf) expected = lengths.half;
      const PixelLine column = AcrossRuler(true, tick.position);
      // LineTo leaves out the end pixel: a tick of length n shows n - 1.
      // Under a label's text the run may go on into a letter.
      if (underLabel)
        EXPECT_GE(TickHeightAt(column), expected - 1) << "tick at " << tick.position;
      else
        EXPECT_EQ(TickHeightAt(column), expected - 1) << "tick at " << tick.position;
      if (tick.label.empty()) continue;
      ++labelled;
      int ink = 0;
      for (int x = tick.position + 3; x < tick.position + 3 + 6; ++x) {
        const PixelLine text = AcrossRuler(true, x);
        for (int y = 3; y < 13; ++y)
          ink += text[static_cast<std::size_t>(y)] != background[static_cast<std::size_t>(y)];
      }
      EXPECT_GT(ink, 3) << "label " << std::string(tick.label.begin(), tick.label.end());
    }
    EXPECT_GE(labelled, 3);
  }

  void Hover(int x, int y) { ::SendMessage(View().GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  void SendTo(HWND window, UINT message, int x, int y, WPARAM flags = MK_LBUTTON) {
    ::SendMessage(window, message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  void SaveShot(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(MV_TEST_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(dir);
    (void)mv::SaveScreenPng((dir / name).string());
  }
};

TEST_F(RulerBarTest, TheRulersLieAlongTheTopAndTheLeftAndHideWithTheDocumentsFlag) {
  ASSERT_NE(Ruler(true), nullptr);
  ASSERT_NE(Ruler(false), nullptr);
  RECT client{};
  PageFrame().GetClientRect(&client);
  const RECT vertical = InFrame(Ruler(false)->GetSafeHwnd());
  const RECT horizontal = InFrame(Ruler(true)->GetSafeHwnd());
  const RECT view = InFrame(View().GetSafeHwnd());
  // The vertical ruler runs the whole height down to the bottom scroller,
  // its corner box beside the horizontal ruler, which runs to the right one.
  const RECT bottom = InFrame(PageFrame().GetScroller(true)->GetSafeHwnd());
  const RECT right = InFrame(PageFrame().GetScroller(false)->GetSafeHwnd());
  EXPECT_EQ(vertical.left, 0);
  EXPECT_EQ(vertical.top, 0);
  EXPECT_EQ(vertical.right, CRulerBar::kThickness);
  EXPECT_EQ(vertical.bottom, bottom.top);
  EXPECT_EQ(horizontal.left, CRulerBar::kThickness);
  EXPECT_EQ(horizontal.top, 0);
  EXPECT_EQ(horizontal.right, right.left);
  EXPECT_EQ(horizontal.bottom, CRulerBar::kThickness);
  EXPECT_EQ(view.left, CRulerBar::kThickness);
  EXPECT_EQ(view.top, CRulerBar::kThickness);
  SaveShot("rulers.png");

  m_doc->ShowRulers(false);
  Settle();
  EXPECT_FALSE(Ruler(true)->IsWindowVisible());
  EXPECT_FALSE(Ruler(false)->IsWindowVisible());
  const RECT bare = InFrame(View().GetSafeHwnd());
  EXPECT_EQ(bare.left, 0);
  EXPECT_EQ(bare.top, 0);
  m_doc->ShowRulers(true);
  Settle();
  EXPECT_TRUE(Ruler(true)->IsWindowVisible());
  EXPECT_EQ(InFrame(View().GetSafeHwnd()).top, CRulerBar::kThickness);
}

TEST_F(RulerBarTest, TicksAndLabelsAreDrawnForTheZoomAndTheUnit) {
  struct Case {
    const char* name;
    int unit;
    double zoom;
  };
  for (const Case& c :
       {Case{"mm 100%", 8, 1.0}, Case{"mm 50%", 8, 0.5}, Case{"in 100%", 5, 1.0}, Case{"in 200%", 5, 2.0}}) {
    SCOPED_TRACE(c.name);
    Model().SetMeasurementUnit(c.unit);
    ASSERT_TRUE(View().SetZoom(c.zoom) || View().GetZoom() == c.zoom);
    View().RedrawAll();
    Settle();
    rulers::RulerScale scale;
    ASSERT_TRUE(Ruler(true)->GetScale(scale));
    EXPECT_EQ(scale.unit, c.unit);
    EXPECT_DOUBLE_EQ(scale.zoom, c.zoom);
    ExpectHorizontalTicksDrawn();
  }
  SaveShot("rulers-inches.png");
}

TEST_F(RulerBarTest, AUnitChangeTheViewHasNotPaintedShowsAtTheNextIdlePass) {
  const PixelLine metric = AlongRuler(true, 14);
  Model().SetMeasurementUnit(5);
  m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  const PixelLine imperial = AlongRuler(true, 14);
  EXPECT_NE(imperial, metric);
  Ruler(true)->Invalidate();
  Settle();
  EXPECT_EQ(AlongRuler(true, 14), imperial) << "as a whole repaint draws it";
}

// Sized several times before it paints, as laying out a frame sizes its
// bars, and then grown, each ruler draws ticks along its whole new length,
// as a whole repaint draws them.
TEST_F(RulerBarTest, ResizedRulersDrawTheirWholeLengthAsARepaintWould) {
  RECT before{};
  ::GetWindowRect(Frame().GetSafeHwnd(), &before);
  const int width = before.right - before.left, height = before.bottom - before.top;
  const std::size_t oldWidth = AlongRuler(true, 14).size(), oldHeight = AlongRuler(false, 14).size();
  constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  Frame().SetWindowPos(nullptr, 0, 0, width / 2, height / 2, kSizeOnly);
  Frame().SetWindowPos(nullptr, 0, 0, width - 40, height - 40, kSizeOnly);
  Settle();
  Frame().SetWindowPos(nullptr, 0, 0, width + 200, height + 150, kSizeOnly);
  Settle();
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    const PixelLine drawn = AlongRuler(horizontal, CRulerBar::kThickness - 2);
    const std::size_t old = horizontal ? oldWidth : oldHeight;
    ASSERT_GT(drawn.size(), old + 100) << "the ruler grew with its frame";
    const auto ticks = std::count_if(drawn.begin() + static_cast<std::ptrdiff_t>(old), drawn.end(), IsTickColor);
    EXPECT_GT(ticks, 0) << "ticks past the old length";
    Ruler(horizontal)->Invalidate();
    Settle();
    EXPECT_EQ(AlongRuler(horizontal, CRulerBar::kThickness - 2), drawn) << "as a whole repaint draws it";
  }
}

TEST_F(RulerBarTest, ScrollingMovesTheTicksAsAWholeRepaintWould) {
  auto* scroller = View().FindExtension<CViewScroller>();
  ASSERT_NE(scroller, nullptr);
  struct Step {
    const char* name;
    bool horizontal;
    int by;
  };
  // Back the other way the picture moves towards the far end: the corner
  // box must not move with it.
  const Step steps[] = {
      {"right", true, 37}, {"down", false, 23}, {"left", true, -50}, {"up", false, -41},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const bool horizontal = step.horizontal;
    const PixelLine before = AlongRuler(horizontal, 14);
    if (horizontal)
      scroller->ScrollBy(step.by, 0);
    else
      scroller->ScrollBy(0, step.by);
    Settle();
    const PixelLine scrolled = AlongRuler(horizontal, 14);
    EXPECT_NE(scrolled, before);
    Ruler(horizontal)->Invalidate();
    Settle();
    EXPECT_EQ(scrolled, AlongRuler(horizontal, 14)) << "the scrolled ruler is the ruler drawn afresh";
  }
}

TEST_F(RulerBarTest, TheMouseLinesFollowThePointerOverTheView) {
  const PixelLine quiet = AlongRuler(true, 9);
  Hover(200, 150);
  // The view's client starts where the horizontal ruler does and one
  // ruler's thickness below the vertical ruler's top.
  EXPECT_EQ(Ruler(true)->GetMouseLine().x, 200);
  EXPECT_EQ(Ruler(false)->GetMouseLine().y, 150 + CRulerBar::kThickness);
  PixelLine shown = AlongRuler(true, 9);
  EXPECT_NE(shown[200], quiet[200]);
  EXPECT_EQ(shown[199], quiet[199]);
  Hover(260, 150);
  shown = AlongRuler(true, 9);
  EXPECT_EQ(shown[200], quiet[200]) << "the old line is gone";
  EXPECT_NE(shown[260], quiet[260]);
  SaveShot("rulers-mouse-line.png");
  // A repaint keeps the line.
  Ruler(true)->Invalidate();
  Settle();
  EXPECT_EQ(AlongRuler(true, 9), shown);

  // With the rulers hidden the line stays where it was.
  m_doc->ShowRulers(false);
  Settle();
  Hover(300, 150);
  EXPECT_EQ(Ruler(true)->GetMouseLine().x, 260);
}

TEST_F(RulerBarTest, TheCornerBoxOpensTheUnitMenuAndTheRightButtonTheGridDialogsCommand) {
  std::vector<std::pair<UINT, std::u16string>> items;
  HWND owner = nullptr;
  CRulerBar::SetMenuTracker([&](HMENU menu, POINT, HWND menuOwner) {
    owner = menuOwner;
    items.clear();
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char16_t text[64] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      items.emplace_back(::GetMenuItemID(menu, i), text);
    }
  });
  const HWND vertical = Ruler(false)->GetSafeHwnd();
  SendTo(vertical, WM_LBUTTONDOWN, 5, 5);
  ASSERT_EQ(items.size(), 14u);
  EXPECT_EQ(owner, m_frame->GetSafeHwnd());
  EXPECT_EQ(items[0], std::make_pair(UINT{35436}, std::u16string(u"yards")));
  EXPECT_EQ(items[8].first, 35444u);
  EXPECT_EQ(items[11].first, 35447u);
  EXPECT_EQ(items[12].first, 0u) << "a separator";
  EXPECT_EQ(items[13], std::make_pair(UINT{32966}, std::u16string(u"Document Properties...")));
  EXPECT_NE(::GetCapture(), vertical);

  // The box's edge is outside it: the press captures instead.
  items.clear();
  for (int x : {0, 18}) {
    SendTo(vertical, WM_LBUTTONDOWN, x, 5);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(::GetCapture(), vertical);
    SendTo(vertical, WM_LBUTTONUP, x, 5, 0);
    EXPECT_NE(::GetCapture(), vertical);
  }

  SendTo(Ruler(true)->GetSafeHwnd(), WM_RBUTTONDOWN, 300, 5, MK_RBUTTON);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], std::make_pair(UINT{35232}, std::u16string(u"Grid && Rulers...")));
}

TEST_F(RulerBarTest, AGuidePulledOutOfARulerAndDroppedBackOnItIsDeletedInOneUndoStep) {
  View().DisplayOptions().viewOptionFlags |= kViewGuides;
  const HWND ruler = Ruler(true)->GetSafeHwnd();
  const HWND view = View().GetSafeHwnd();
  SendTo(ruler, WM_LBUTTONDOWN, 200, 9);
  EXPECT_EQ(::GetCapture(), ruler);
  SendTo(ruler, WM_MOUSEMOVE, 200, 4);  // still on the ruler
  EXPECT_EQ(Page().GetServiceCount(), 0);
  EXPECT_EQ(Ruler(true)->GetCursorId(), CRulerBar::kCursorHorizontal);
  // Into the view (ruler coordinates below the ruler).
  SendTo(ruler, WM_MOUSEMOVE, 200, 18 + 90);
  ASSERT_EQ(Page().GetServiceCount(), 1);
  CMVServiceObj& guide = *Page().GetServiceAt(0)->AsServiceObj();
  EXPECT_EQ(guide.GetAngle(), 0.0) << "level, from the horizontal ruler";
  EXPECT_EQ(View().GetMouseOperation(), mouse_op::kMove);
  EXPECT_EQ(::GetCapture(), view);
  SendTo(view, WM_MOUSEMOVE, 200, 120);
  SendTo(view, WM_LBUTTONUP, 200, 120, 0);
  const double placed = guide.GetPinY();
  EXPECT_NEAR(placed, View().GetTool().DeviceToDoc(POINT{200, 120}, true).y, 5.0);

  // Back onto the ruler: pressed on the guide, dragged above the view.
  SendTo(view, WM_MOUSEMOVE, 300, 120, 0);
  SendTo(view, WM_LBUTTONDOWN, 300, 120);
  SendTo(view, WM_MOUSEMOVE, 300, 60);
  SendTo(view, WM_MOUSEMOVE, 300, -9);
  SendTo(view, WM_LBUTTONUP, 300, -9, 0);
  EXPECT_EQ(Page().GetServiceCount(), 0) << "dropped on the ruler, the guide is gone";
  ASSERT_TRUE(Model().Undo());
  ASSERT_EQ(Page().GetServiceCount(), 1);
  EXPECT_NEAR(Page().GetServiceAt(0)->AsServiceObj()->GetPinY(), placed, 1e-6) << "one undo brings it back in place";
}

TEST_F(RulerBarTest, OnlyGuidesOfTheRulersKindAreDeletedAndSpaceStopsThePull) {
  View().DisplayOptions().viewOptionFlags |= kViewGuides;
  const HWND vertical = Ruler(false)->GetSafeHwnd();
  const HWND view = View().GetSafeHwnd();
  // An upright guide from the vertical ruler.
  SendTo(vertical, WM_LBUTTONDOWN, 9, 200);
  SendTo(vertical, WM_MOUSEMOVE, 9 + 100, 200);
  SendTo(view, WM_MOUSEMOVE, 100, 200 - CRulerBar::kThickness);
  SendTo(view, WM_LBUTTONUP, 100, 200 - CRulerBar::kThickness, 0);
  ASSERT_EQ(Page().GetServiceCount(), 1);
  CMVServiceObj& upright = *Page().GetServiceAt(0)->AsServiceObj();
  EXPECT_DOUBLE_EQ(upright.GetAngle(), kUpright);
  // Dragged above the view it stays: that is the level guides' ruler.
  SendTo(view, WM_MOUSEMOVE, 100, 300, 0);
  SendTo(view, WM_LBUTTONDOWN, 100, 300);
  SendTo(view, WM_MOUSEMOVE, 100, 200);
  SendTo(view, WM_MOUSEMOVE, 100, -9);
  SendTo(view, WM_LBUTTONUP, 100, -9, 0);
  EXPECT_EQ(Page().GetServiceCount(), 1);
  // Left of the view, on its own ruler, it goes.
  SendTo(view, WM_MOUSEMOVE, 100, 300, 0);
  SendTo(view, WM_LBUTTONDOWN, 100, 300);
  SendTo(view, WM_MOUSEMOVE, 50, 300);
  SendTo(view, WM_MOUSEMOVE, -9, 300);
  SendTo(view, WM_LBUTTONUP, -9, 300, 0);
  EXPECT_EQ(Page().GetServiceCount(), 0);

  // With Space held the drag leaves the ruler but pulls out nothing.
  mv::input::KeyDown(VK_SPACE);
  mv::PumpMessages();
  const HWND horizontal = Ruler(true)->GetSafeHwnd();
  SendTo(horizontal, WM_LBUTTONDOWN, 200, 9);
  SendTo(horizontal, WM_MOUSEMOVE, 200, 18 + 90);
  EXPECT_NE(::GetCapture(), horizontal);
  EXPECT_EQ(Page().GetServiceCount(), 0);
  EXPECT_EQ(Ruler(true)->GetCursorId(), CRulerBar::kCursorNoGuide);
  mv::input::KeyUp(VK_SPACE);
  mv::PumpMessages();
}

}  // namespace
}  // namespace mv::paneltests
