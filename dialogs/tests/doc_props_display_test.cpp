// The document properties sheet on a real X server (display_shot.sh): each
// tab leaves a screenshot for a look. Skipped without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dialogs/doc_props_sheet.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "model/text/text_object.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"

namespace {

class DocPropsOnDisplay : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mvtest::DialogTest::SetUp();
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    mv::StopDisplay();
    mvtest::DialogTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      ::usleep(25000);
    }
  }
};

// The paper previews show an A3 page over two A4 sheets.
TEST_F(DocPropsOnDisplay, EveryTab) {
  CMVText::RegisterTextBlockMaker();
  const mv::PreviewPageOwner previewPage;
  CMVDocument document;
  (void)document.AddPage(u"Page-1");
  document.SetMeasurementUnit(8);
  document.SetTitle(u"Plant layout");
  DocPropsHooks hooks;
  hooks.previewLayout = [](CMVDocProps&) {
    PaperPreviewLayout layout;
    layout.hasPaper = true;
    layout.pageWidth = 4200;
    layout.pageHeight = 2970;
    layout.paperWidth = 2100;
    layout.paperHeight = 2970;
    layout.across = 2;
    return layout;
  };
  CDocPropDlg sheet(document, kTabPrint, nullptr, hooks);
  sheet.m_title = document.GetTitle();
  ASSERT_TRUE(sheet.Create());
  sheet.ShowWindow(SW_SHOW);
  const char* names[] = {"print", "page_size", "general", "settings", "advanced"};
  for (int tab = kTabPrint; tab <= kTabAdvanced; ++tab) {
    ASSERT_TRUE(sheet.SetActivePage(tab));
    Settle();
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/doc_props_" + names[tab] + ".png";
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  }
  sheet.DestroyWindow();
  mv::RegisterTextBlockMaker(nullptr);
}

}  // namespace
