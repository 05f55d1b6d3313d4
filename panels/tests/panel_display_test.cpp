// The dialog bars on a real display: a bar docked at the right of the main
// window with two panels (the information form showing the selected shape)
// and a floating bar, saved as a screenshot for a look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/behaviour_form_commands.h"
#include "panels/geometry_form_commands.h"
#include "panels/look_form_commands.h"
#include "panels/protection_form_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "view/commands/object_prop_commands.h"

namespace mv::paneltests {
namespace {

using namespace mv::forms;

class PanelsOnDisplay : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterProtectionFormCommands();
    RegisterObjectPropCommands();
    RegisterLookFormCommands();
    RegisterBehaviourFormCommands();
    RegisterGeometryFormCommands();
  }
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    PanelFixture::TearDown();
    if (!IsSkipped()) mv::StopDisplay();
  }
  void Wait() {
    for (int i = 0; i < 40; ++i) {
      m_app.OnIdle(0);
      mv::PumpMessages();
      ::usleep(25000);
    }
  }
};

TEST_F(PanelsOnDisplay, DockedAndFloatingBars) {
  CMVShape& box = Box(200, 200, 900, 600);
  ASSERT_TRUE(box.SetName(nullptr, u"Process step"));
  ASSERT_TRUE(box.SetDescription(nullptr, u"Checks the order"));
  ASSERT_TRUE(box.SetBool(&box.EditProtection().lockWidth, 55, true, nullptr, 97));
  m_frame->SetWindowText(u"Docked panels");
  m_frame->MoveWindow(0, 0, 1200, 860);
  CDragDlg& docked = MakeBar({{kFill, kInformation, kLine}, {kProtection, kBehaviour}});
  docked.GetPanel(0)->SelectTab(1);
  CDragDlg& floating = MakeBar({{kLine}});
  m_frame->FloatControlBar(&floating, CPoint(420, 260), CBRS_ALIGN_TOP);
  m_frame->RecalcLayout();
  ASSERT_TRUE(m_view->SelectObject(&box));
  Wait();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/docked_panels.png";
  ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the docked panels in %s\n", shot.c_str());
}

TEST_F(PanelsOnDisplay, StyleAndBehaviourForms) {
  CMVShape& box = Box(200, 200, 900, 600);
  box.SetLinePattern(nullptr, 2);
  box.SetLineWeight(nullptr, 8);
  box.SetFillColor(nullptr, MV_COLOR(0x10000000u | RGB(250, 220, 120)));
  m_frame->SetWindowText(u"Style forms");
  m_frame->MoveWindow(0, 0, 1200, 860);
  MakeBar({{kLine}, {kFill}, {kGeometry}});
  CDragDlg& floating = MakeBar({{kBehaviour}, {kDoubleClick}});
  m_frame->FloatControlBar(&floating, CPoint(300, 200), CBRS_ALIGN_TOP);
  m_frame->RecalcLayout();
  ASSERT_TRUE(m_view->SelectObject(&box));
  Wait();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/style_forms.png";
  ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the style forms in %s\n", shot.c_str());
}

TEST_F(PanelsOnDisplay, LayerAndPageForms) {
  const std::int32_t walls = Model().AddLayer(nullptr);
  const std::int32_t notes = Model().AddLayer(nullptr);
  ASSERT_TRUE(Model().SetLayerName(nullptr, walls, u"Walls"));
  ASSERT_TRUE(Model().SetLayerName(nullptr, notes, u"Notes and dimensions"));
  ASSERT_TRUE(Model().SetLayerLocked(nullptr, notes, true));
  ASSERT_TRUE(Model().SetLayerColored(nullptr, notes, true));
  ASSERT_TRUE(Model().SetActiveLayer(nullptr, walls));
  ASSERT_TRUE(m_doc->RenamePage(0, u"Ground floor", false));
  m_doc->InsertPage(nullptr, -1, false, true);
  ASSERT_TRUE(m_doc->RenamePage(1, u"Background", false));
  Model().GetPageAt(0)->SetBackgroundPageId(Model().GetPageAt(1)->GetId());
  m_frame->SetWindowText(u"Layer and page forms");
  m_frame->MoveWindow(0, 0, 1200, 860);
  MakeBar({{kLayers}, {kPageNavigator}});
  Wait();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/layer_page_forms.png";
  ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the layer and page forms in %s\n", shot.c_str());
}

}  // namespace
}  // namespace mv::paneltests
