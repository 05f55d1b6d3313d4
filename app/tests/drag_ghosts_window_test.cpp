// A shape with text dragged through many pointer positions in the running
// program: at every step the places it left show the page again, as the
// page shows there once the drag is over. On the headless screen, and on
// the X display of display_shot.sh with the display's own pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "app/tests/x_display_input.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"
#include "platform/user/headless.h"

namespace {

using mv::apptest::PixelReader;

class DragGhostsWindow : public mv::apptest::ProgramWindow, protected mv::apptest::ScreenHooks {
 protected:
  static constexpr COLORREF kFill = RGB(250, 220, 150);

  std::string WriteDrawing() {
    return SaveDrawing("box.mvd", [](CMVDocument& doc, CMVPage& page) {
      CMVShape& box = apptest::Box(doc, page, 1000, 800, 1600, 1200, kFill);
      box.EnsureTextBlock()->AsText()->SetTextString(u"Hello", 5);
    });
  }

  // Runs the program until the input sent is taken in and shown.
  virtual void Settle() { RunLoop(); }

  // The box on the screen now.
  RECT Place(CMVPlaceObject& box) {
    MVDRect frame = box.GetBoundsIn(nullptr);
    frame.Normalize();
    const POINT a = ScreenAt(frame.left, frame.top), b = ScreenAt(frame.right, frame.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  // Drags the box by its middle through `steps` positions. At every step,
  // points where the box was at earlier steps (on its top edge, where
  // outlines and frames run, and inside, where it is filled) are read; once
  // the drag is over and the window painted whole, the same points must show
  // the same pixels.
  void DragAndCompare(int steps) {
    StartProgram({WriteDrawing()});
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    CMVPlaceObject& box = *m_doc->GetModel().GetPageAt(0)->GetMembers().at(0);
    const RECT start = Place(box);
    const POINT from{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
    for (int round = 0; round < 40 && Screen()(start.left + 10, start.top + 10) != kFill; ++round) Settle();
    ASSERT_EQ(Screen()(start.left + 10, start.top + 10), kFill) << "the box shows";

    struct Seen {
      int step;
      POINT at;
      COLORREF pixel;
    };
    std::vector<Seen> seen;
    std::vector<RECT> places{start};
    MoveTo(from);
    Button(true);
    Settle();
    for (int step = 1; step <= steps; ++step) {
      MoveTo(POINT{from.x + 20 * step, from.y + 15 * step});
      Settle();
      ASSERT_NE(m_view->GetMouseOperation(), 0) << "step " << step;
      const RECT now = Place(box);
      const PixelReader screen = Screen();
      for (const RECT& was : places)
        for (const POINT p : {POINT{was.left + 10, was.top - 1}, POINT{was.left + 10, was.top},
                              POINT{was.left + 10, was.top + 1}, POINT{was.left + 10, was.top + 10}}) {
          const RECT around{now.left - 8, now.top - 8, now.right + 8, now.bottom + 8};  // its marks
          if (!::PtInRect(&around, p)) seen.push_back({step, p, screen(p.x, p.y)});
        }
      places.push_back(now);
    }
    Button(false);
    Settle();
    ASSERT_EQ(m_view->GetMouseOperation(), 0);
    const RECT end = Place(box);
    ASSERT_GT(end.left, start.right) << "the box moved clear of where it started";
    m_view->Invalidate();
    Settle();
    const PixelReader after = Screen();
    int ghosts = 0;
    for (const Seen& s : seen) {
      const RECT around{end.left - 8, end.top - 8, end.right + 8, end.bottom + 8};
      if (::PtInRect(&around, s.at)) continue;
      const COLORREF page = after(s.at.x, s.at.y);
      if (s.pixel != page && ++ghosts <= 10)
        ADD_FAILURE() << "step " << s.step << " at (" << s.at.x << ", " << s.at.y << "): " << std::hex << s.pixel
                      << " where the page shows " << page;
    }
    EXPECT_EQ(ghosts, 0);
  }
};

TEST_F(DragGhostsWindow, EveryPlaceLeftShowsThePageAgain) { DragAndCompare(12); }

// The same drag on the X display: real pointer events from the display, the
// display's pixels read back.
using DragGhostsOnDisplay = mv::apptest::OnXDisplayScreen<DragGhostsWindow>;

TEST_F(DragGhostsOnDisplay, EveryPlaceLeftShowsThePageAgain) {
  DragAndCompare(12);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/dragged_box.png";
  if (std::system(("import -window root '" + shot + "'").c_str()) == 0)
    std::printf("screenshot after the drag in %s\n", shot.c_str());
}

}  // namespace
