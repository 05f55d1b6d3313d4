// Command updates aimed at a docked form's controls.
#include "dialogs/dialog_form_cmd_ui.h"

#include <gtest/gtest.h>

#include <map>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_dialog.h"
#include "platform/controls/controls.h"

namespace {

constexpr UINT kFormId = 2600, kCheckA = 2582, kCheckB = 2583, kUnclaimed = 2589;

// A form with two controls that takes texts as check states.
class Form : public CDialog, public mv::IControlTextTarget {
 public:
  void SetControlText(int controlId, LPCTSTR text) override { texts[controlId] = text; }
  std::map<int, std::u16string> texts;
};

// The window whose update handlers answer for the form's commands.
class Handlers : public CWnd {
 public:
  void OnUpdateForm(CCmdUI* ui) { ui->Enable(formEnabled); }
  void OnUpdateA(CCmdUI* ui) { ui->SetText(u"1"); ui->Enable(TRUE); }
  void OnUpdateB(CCmdUI* ui) { ui->Enable(FALSE); }
  BOOL formEnabled = TRUE;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Handlers, CWnd)
  ON_UPDATE_COMMAND_UI(kFormId, OnUpdateForm)
  ON_UPDATE_COMMAND_UI(kCheckA, OnUpdateA)
  ON_UPDATE_COMMAND_UI(kCheckB, OnUpdateB)
END_MESSAGE_MAP()

DLGITEMTEMPLATEW Check(UINT id, short y) {
  DLGITEMTEMPLATEW item;
  item.windowClass = WC_BUTTONW;
  item.id = id;
  item.style = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX;
  item.x = 5;
  item.y = y;
  item.cx = 60;
  item.cy = 10;
  return item;
}

using FormCmdUI = mvtest::DialogTest;

TEST_F(FormCmdUI, HandlersDriveTheControlsAndTheFormsOwnIdTheWholeForm) {
  CDialog host;  // the bar the form is docked in
  DLGTEMPLATEW frame;
  frame.style = WS_POPUP | WS_VISIBLE;
  frame.cx = 200;
  frame.cy = 100;
  ASSERT_TRUE(host.CreateIndirect(frame));
  Form form;
  DLGTEMPLATEW t;
  t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
  t.cx = 100;
  t.cy = 60;
  t.items = {Check(kCheckA, 5), Check(kCheckB, 20), Check(kUnclaimed, 35)};
  ASSERT_TRUE(form.CreateIndirect(t, &host));
  SetWindowLongPtrW(form, GWLP_ID, static_cast<LONG_PTR>(kFormId));
  Handlers handlers;
  const auto updateAll = [&] {
    CDlgFromCmdUI ui(&form);
    for (UINT id : {kFormId, kCheckA, kCheckB, kUnclaimed}) {
      ui.m_nID = id;
      ui.RunUpdate(&handlers);
    }
  };
  updateAll();
  EXPECT_EQ(form.texts[static_cast<int>(kCheckA)], u"1");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(form, kCheckA)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(form, kCheckB)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(form, kUnclaimed)));  // no handler claims it

  handlers.formEnabled = FALSE;
  CDlgFromCmdUI ui(&form);
  ui.m_nID = kFormId;
  ui.RunUpdate(&handlers);
  EXPECT_FALSE(form.IsWindowEnabled());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(form, kCheckA)));
  handlers.formEnabled = TRUE;
  ui.RunUpdate(&handlers);
  EXPECT_TRUE(form.IsWindowEnabled());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(form, kCheckA)));

  // A hidden form takes no texts.
  form.texts.clear();
  form.ShowWindow(SW_HIDE);
  ui.m_nID = kCheckA;
  ui.RunUpdate(&handlers);
  EXPECT_TRUE(form.texts.empty());
  form.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
