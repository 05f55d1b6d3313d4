// On an X display (tools/display_shot.sh): a toolbar with a drop-down button
// whose palette is open, and a pane of flat tabs, saved as a screenshot for
// a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_drop_down_toolbar.h"
#include "uiframework/mvs_tabbed_pane.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

class DropDownOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mv::StopDisplay();
    mvtest::ResetAll();
  }

  CFrameWnd frame;
  CMVSDropDownToolBar palette;
  CMVSToolBar host;
  MVSTabbedPane pane;
  CWnd pages[3];
};

TEST_F(DropDownOnDisplay, OpenPaletteAndFlatTabs) {
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Drop-down and tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520,
                             360, nullptr, nullptr));
  ASSERT_TRUE(palette.Create(&frame, WS_CHILD | CBRS_TOP, 59966));
  ASSERT_TRUE(palette.LoadToolBar(mvtest::kToolbarId, 0, 0, FALSE, 0, 0));
  ASSERT_TRUE(host.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
  auto button = std::make_unique<CMVSDropDownToolbarButton>(u"Palette", &palette);
  CMVSDropDownToolbarButton* drop = button.get();
  host.InsertButton(std::move(button));
  frame.RecalcLayout();
  ASSERT_TRUE(pane.CreatePane(MVSTabbedPane::kFlatWithViewScrollBar, CRect(60, 60, 480, 300), &frame, 100));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(pages[i].Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pane, 200 + i));
    const std::u16string label = u"Sheet " + std::u16string(1, static_cast<char16_t>(u'1' + i));
    pane.AppendPage(&pages[i], label.c_str());
  }
  pane.ActivatePage(1);
  mvtest::SettleOnDisplay();
  drop->SetDefaultCommand(mvtest::kCmdCut);
  host.Invalidate();
  ASSERT_TRUE(drop->DropDownToolbar(&host));
  mvtest::SettleOnDisplay();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/drop_down_and_tabs.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the open palette and the flat tabs in %s\n", shot.c_str());
}

}  // namespace
