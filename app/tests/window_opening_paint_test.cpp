// A window opened over another paints itself at once: a new drawing and
// the script editor, opened over a drawing whose red box fills the middle
// of the screen, show their own contents there without a click, as a full
// repaint of the frame shows them. On the X display of display_shot.sh,
// whose pixels are read back.
#include <gtest/gtest.h>

#include <functional>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "app/tests/x_display_input.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_resource.h"

namespace {

class WindowOpeningPaintOnDisplay : public mv::apptest::OnXDisplay<mv::apptest::ProgramWindow> {
 protected:
  void Settle() {
    m_x.Settle([this] { RunLoop(); });
  }
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr UINT kEditDocumentScript = 33275;

TEST_F(WindowOpeningPaintOnDisplay, ANewDrawingAndTheScriptEditorPaintAtOnce) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  CMVDocument& model = m_doc->GetModel();
  const double width = model.GetPageWidth(), height = model.GetPageHeight();
  model.BeginChange(false);
  (void)apptest::Box(model, *model.GetPageAt(0), width * 0.2, height * 0.2, width * 0.8, height * 0.8, kRed);
  (void)model.EndChange(true);
  Settle();
  const POINT middle = ScreenAt(width / 2, height / 2);
  ASSERT_EQ(m_x.Screen()(middle.x, middle.y), kRed) << "the box fills the middle of the screen";

  struct Opening {
    const char* window;
    std::function<void()> open;
  };
  const Opening openings[] = {
      {"a new drawing", [this] { ChooseMenuCommand(ID_FILE_NEW); }},
      {"the script editor", [this] { ChooseMenuCommand(kEditDocumentScript); }},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.window);
    opening.open();
    Settle();
    const COLORREF shown = m_x.Screen()(middle.x, middle.y);
    EXPECT_NE(shown, kRed) << "the drawing below still shows";
    ::RedrawWindow(m_app->m_pMainWnd->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    EXPECT_EQ(m_x.Screen()(middle.x, middle.y), shown) << "as the window paints when asked";
  }
}

}  // namespace
