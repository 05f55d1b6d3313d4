// Print preview on an X display (run by preview_shot.sh under a virtual X
// server): the main window shows two sheets of a tiled page; the test saves
// a screenshot of the screen for a look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "model/document/mv_document.h"
#include "platform/user/display.h"
#include "platform/afx/afx_msg.h"
#include "platform/user/headless.h"
#include "printing_fixture.h"
#include "view/printing/print_drawing_view.h"
#include "view/printing/print_preview_view.h"

namespace printtest {
namespace {

class PreviewOnDisplay : public PrintingWindows {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_PREVIEW_SHOT")) GTEST_SKIP() << "runs on a virtual X server (preview_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    PrintingWindows::TearDown();
    mv::StopDisplay();
  }

  // The X back end delivers its events as messages; a few rounds let the
  // windows map and paint.
  static void Settle() {
    for (int i = 0; i < 40; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      ::usleep(25000);
    }
  }
};

TEST_F(PreviewOnDisplay, TwoSheetsOfATiledPage) {
  CMavelDoc& doc = TwoWidePages();
  CPrintingMavelView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  m_frame->MoveWindow(0, 0, 1200, 860);
  view->GetParentFrame()->ActivateFrame(SW_SHOWMAXIMIZED);
  Settle();
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintPreview);
  Settle();
  auto* preview = dynamic_cast<CMVPrintPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  preview->OnNumPageChange();  // the page's two sheets side by side
  preview->Invalidate();
  m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);  // the button offers one page now
  Settle();
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  const std::string shot = std::getenv("MV_PREVIEW_SHOT");
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the preview in %s\n", shot.c_str());
  preview->OnPreviewClose();
  Settle();
}

}  // namespace
}  // namespace printtest
