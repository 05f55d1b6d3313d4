// On an X display (tools/display_shot.sh): buttons of a bar of large
// pictures in their states, and a captioned menu whose user tool shows its
// program's icon, saved as a screenshot for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_outlook_button.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// A frame that paints a vertical bar's worth of outlook buttons.
class OutlookFrame : public CFrameWnd {
 public:
  CMVSImageStrip strip;
  CMVSOutlookBar bar;

 protected:
  void OnPaint() {
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(m_hWnd, &paint);
    CDC dc;
    dc.Attach(hdc);
    ::SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    RECT all{0, 0, 2000, 2000};
    FillRect(hdc, &all, MVSUiData::Instance().buttonFaceBrush);
    MVSImageDrawState state;
    if (strip.PrepareDraw(state)) {
      const struct {
        const char16_t* label;
        UINT style;
        BOOL hot;
      } looks[] = {{u"Inbox", 0, FALSE}, {u"Calendar", 0, TRUE}, {u"Contacts", TBBS_CHECKED, FALSE},
                   {u"Deleted items", TBBS_DISABLED, FALSE}};
      int y = 10;
      for (const auto& look : looks) {
        CMVSOutlookButton button(930, (y / 60) % 4, look.label);
        button.AttachToParent(&bar);
        button.style = look.style;
        button.ComputeSize(&dc, SIZE{72, 40}, FALSE);
        button.DrawButton(&dc, CRect(10, y, 90, y + 58), &strip, FALSE, FALSE, look.hot, TRUE, TRUE);
        y += 62;
      }
      strip.EndDraw(state);
    }
    dc.Detach();
    EndPaint(m_hWnd, &paint);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OutlookFrame, CFrameWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class OutlookOnDisplay : public ::testing::Test {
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

  OutlookFrame frame;
};

TEST_F(OutlookOnDisplay, ButtonsAndAToolMenu) {
  ASSERT_TRUE(frame.strip.Load(mvtest::kToolbarId));
  frame.bar.darkenOnHighlight = TRUE;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Outlook buttons and tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             420, 340, nullptr, nullptr));
  MVSUserToolsManager tools(1100, 1101, 1105);
  CMVSUserTool* tool = tools.CreateTool();
  tool->label = u"&Text editor";
  tool->SetCommand(u"/usr/bin/vim");  // its desktop icon where one is installed, else the default
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, mvtest::kCmdOpen, u"&Open");
  AppendMenuW(menu, MF_STRING, 1100, u"Tools");
  AppendMenuW(menu, MF_STRING, mvtest::kCmdSave, u"&Save");
  auto popup = std::make_unique<CMVSPopupMenu>(&frame, u"Tools menu");
  ASSERT_TRUE(popup->Create(&frame, 200, 120, menu, FALSE, FALSE));
  popup.release();  // deletes itself with its window
  mvtest::SettleOnDisplay();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/outlook_and_tools.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the outlook buttons and a tools menu in %s\n", shot.c_str());
}

}  // namespace
