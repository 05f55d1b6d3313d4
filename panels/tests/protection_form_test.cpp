// The protection form end to end: its boxes show the first selected
// object's locks, and a click locks or unlocks every selected object in
// one undo step.
#include <gtest/gtest.h>

#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_protect_dlg.h"
#include "panels/protection_form_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

class ProtectionForm : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterProtectionFormCommands();
  }
  void Click(int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(m_form->GetSafeHwnd(), id), &r);
    m_clock.Advance(1000);
    mv::input::Click(r.left + 6, (r.top + r.bottom) / 2);
    mv::PumpMessages();
  }
  bool Checked(int id) const {
    return ::SendMessageW(::GetDlgItem(m_form->GetSafeHwnd(), id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  CDockProtectDlg* m_form = nullptr;
};

TEST_F(ProtectionForm, ATickLocksEverySelectedObjectInOneUndoStep) {
  CMVShape& first = Box(100, 100, 300, 200);
  CMVShape& second = Box(400, 100, 600, 200);
  MakeBar({{mv::forms::kProtection}});
  m_form = dynamic_cast<CDockProtectDlg*>(FindFormInDialogBars(mv::forms::kProtection));
  ASSERT_NE(m_form, nullptr);
  m_app.OnIdle(0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_form->GetSafeHwnd(), 2564))) << "nothing selected";

  ASSERT_TRUE(m_view->SelectObject(&first));
  ASSERT_TRUE(m_view->SelectObject(&second));
  ASSERT_TRUE(first.SetBool(&first.EditProtection().lockEnd, 64, true, nullptr, 104));
  m_app.OnIdle(0);
  EXPECT_TRUE(Checked(2571)) << "shows the first object's lock";
  EXPECT_FALSE(Checked(2564));

  struct Case {
    int id;
    CMVBoolProp CMVProtectionCells::*cell;
  };
  for (const Case& c : {Case{2564, &CMVProtectionCells::lockWidth}, Case{2568, &CMVProtectionCells::lockMoveY},
                        Case{2569, &CMVProtectionCells::lockRotate}, Case{2572, &CMVProtectionCells::lockDelete}}) {
    Click(c.id);
    EXPECT_TRUE((first.Protection().*c.cell).GetBool()) << c.id;
    EXPECT_TRUE((second.Protection().*c.cell).GetBool()) << c.id;
    ASSERT_TRUE(Model().Undo());
    EXPECT_FALSE((first.Protection().*c.cell).GetBool()) << c.id;
    EXPECT_FALSE((second.Protection().*c.cell).GetBool()) << c.id;
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step for " << c.id;
    m_app.OnIdle(0);
    EXPECT_FALSE(Checked(c.id)) << "the next pass shows the undone state";
  }

  // Unticking unlocks.
  Click(2571);
  EXPECT_FALSE(first.Protection().lockEnd.GetBool());
  EXPECT_FALSE(second.Protection().lockEnd.GetBool());
}

}  // namespace
}  // namespace mv::paneltests
