// A shape dragged through many pointer positions in the running program:
// at every step the places it left show the page again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "platform/user/headless.h"

namespace {

class DragGhostsWindow : public mv::apptest::ProgramWindow {
 protected:
  std::string WriteDrawing() {
    CMVDocument doc;
    CMVPage& page = doc.AddPage(u"First");
    doc.BeginChange(false);
    CMVShape& box = apptest::Box(doc, page, 1000, 800, 1600, 1200, kFill);
    CMVPlaceObject* block = box.EnsureTextBlock();
    block->AsText()->SetTextString(u"Hello", 5);
    (void)doc.EndChange(false);
    const std::string path = (m_dir / "box.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }
  static constexpr COLORREF kFill = RGB(250, 220, 150);
};

TEST_F(DragGhostsWindow, EveryPlaceLeftShowsThePageAgain) {
  StartProgram({WriteDrawing()});
  if (HasFatalFailure()) return;
  TakeDrawingWindow();
  if (HasFatalFailure()) return;
  const POINT from = ScreenAt(1300, 1000);
  const POINT corner = ScreenAt(1000, 800);  // top left
  ASSERT_EQ(mv::ScreenPixel(corner.x + 10, corner.y + 10), kFill);
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  RunLoop();
  CMVPlaceObject* box = m_doc->GetModel().GetPageAt(0)->GetMembers().at(0);
  constexpr int kSteps = 12, kDx = 20, kDy = 15;
  std::vector<RECT> places;  // the box on the screen at each step
  for (int step = 1; step <= kSteps; ++step) {
    mv::input::MoveTo(from.x + kDx * step, from.y + kDy * step);
    RunLoop();
    ASSERT_NE(m_view->GetMouseOperation(), 0);
    MVDRect frame = box->GetBoundsIn(nullptr);
    frame.Normalize();
    const POINT tl = ScreenAt(frame.left, frame.top), br = ScreenAt(frame.right, frame.bottom);
    const RECT now{tl.x, tl.y, br.x, br.y};
    // Inside the top-left corners of the box at every earlier step, where it is not now.
    for (std::size_t earlier = 0; earlier < places.size(); ++earlier) {
      const POINT p{places[earlier].left + 10, places[earlier].top + 10};
      if (::PtInRect(&now, p)) continue;
      EXPECT_NE(mv::ScreenPixel(p.x, p.y), kFill) << "step " << step << ", place of step " << earlier + 1;
    }
    places.push_back(now);
  }
  mv::input::Release();
  RunLoop();
}

}  // namespace
