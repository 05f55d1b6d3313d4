// The behaviour and double-click forms end to end: their buttons show the
// first selected object's settings, and a click (or an action chosen) sets
// them on every selected object in one undo step.
#include <gtest/gtest.h>

#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_rows.h"
#include "panels/behaviour_form_commands.h"
#include "panels/dock_behavior_dlg.h"
#include "panels/dock_dblclick_dlg.h"
#include "panels/dock_form_factory.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/commands/object_prop_commands.h"

namespace mv::paneltests {
namespace {

class BehaviourForms : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterObjectPropCommands();
    RegisterBehaviourFormCommands();
  }
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    m_first = &Box(100, 100, 300, 200);
    m_second = &Box(400, 100, 600, 200);
    MakeBar({{mv::forms::kBehaviour}, {mv::forms::kDoubleClick}});
    m_behaviour = FindFormInDialogBars(mv::forms::kBehaviour);
    m_dblClick = FindFormInDialogBars(mv::forms::kDoubleClick);
    ASSERT_NE(dynamic_cast<CDockBehaviorDlg*>(m_behaviour), nullptr);
    ASSERT_NE(dynamic_cast<CDockDblClickDlg*>(m_dblClick), nullptr);
    ASSERT_NE(m_dblClick->GetSafeHwnd(), nullptr);
  }
  static HWND Item(CDlgForm* form, int id) { return ::GetDlgItem(form->GetSafeHwnd(), id); }
  static bool Checked(CDlgForm* form, int id) {
    return ::SendMessageW(Item(form, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  void Click(CDlgForm* form, int id) {
    RECT r{};
    ::GetWindowRect(Item(form, id), &r);
    m_clock.Advance(1000);
    mv::input::Click(r.left + 6, (r.top + r.bottom) / 2);
    mv::PumpMessages();
  }
  void SelectBoth() {
    ASSERT_TRUE(m_view->SelectObject(m_first));
    ASSERT_TRUE(m_view->SelectObject(m_second));
  }
  void UndoOnlyStep() {
    ASSERT_TRUE(Model().Undo());
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one undo step";
  }

  CMVShape* m_first = nullptr;
  CMVShape* m_second = nullptr;
  CDlgForm* m_behaviour = nullptr;
  CDlgForm* m_dblClick = nullptr;
};

TEST_F(BehaviourForms, BehaviourShowsTheFirstObjectAndAClickChangesAll) {
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(Item(m_behaviour, CDockBehaviorDlg::kAlignBox))) << "nothing selected";

  ASSERT_TRUE(m_first->SetResizeBehaviour(nullptr, 0x1C, 0));
  (void)m_first->SetBool(&m_first->EditMisc().showAlignBox, 70, true, nullptr, 262);
  ASSERT_TRUE(m_first->Misc().showAlignBox.GetBool());
  SelectBoth();
  Idle();
  EXPECT_TRUE(Checked(m_behaviour, CDockBehaviorDlg::kAlignBox));
  EXPECT_TRUE(Checked(m_behaviour, CDockBehaviorDlg::kResizeScale)) << "0x1C has 0 in its low bits";
  EXPECT_TRUE(Checked(m_behaviour, CDockBehaviorDlg::kTwoDimensional));
  ExpectFormAsBefore(*m_behaviour, "behaviour_form.png");

  // Unticking the alignment box clears it on both.
  Click(m_behaviour, CDockBehaviorDlg::kAlignBox);
  EXPECT_FALSE(m_first->Misc().showAlignBox.GetBool());
  EXPECT_FALSE(m_second->Misc().showAlignBox.GetBool());
  Click(m_behaviour, CDockBehaviorDlg::kObjHandles);
  EXPECT_EQ(m_first->Misc().showObjHandles.GetBool(), m_second->Misc().showObjHandles.GetBool());
  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(Model().Undo());
  EXPECT_TRUE(m_first->Misc().showAlignBox.GetBool()) << "undo restores";
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step each";

  // Reposition only: the low bits become 1, bits 3 to 7 go, bit 2 stays.
  Idle();
  Click(m_behaviour, CDockBehaviorDlg::kResizeReposition);
  EXPECT_EQ(m_first->GetResizeBehaviour(), 0x05);
  EXPECT_EQ(m_second->GetResizeBehaviour() & 0x03, 1);
  UndoOnlyStep();
  EXPECT_EQ(m_first->GetResizeBehaviour(), 0x1C);

  // Line (1-D) makes both one-dimensional.
  Idle();
  Click(m_behaviour, CDockBehaviorDlg::kOneDimensional);
  EXPECT_TRUE(m_first->IsOneDimensional());
  EXPECT_TRUE(m_second->IsOneDimensional());
  UndoOnlyStep();
  EXPECT_FALSE(m_second->IsOneDimensional());
}

TEST_F(BehaviourForms, DoubleClickChoicesAndTheActionList) {
  const HWND list = Item(m_dblClick, CDockDblClickDlg::kActionList);
  SelectBoth();
  Idle();
  EXPECT_TRUE(::IsWindowEnabled(Item(m_dblClick, 2668)));
  EXPECT_FALSE(::IsWindowEnabled(Item(m_dblClick, CDockDblClickDlg::kRunAction))) << "no actions";
  EXPECT_FALSE(::IsWindowEnabled(list));
  EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 0);

  // Open the shape's table: code 3 on both, one step.
  Click(m_dblClick, 2669);
  EXPECT_EQ(m_first->GetDoubleClick(), 3);
  EXPECT_EQ(m_second->GetDoubleClick(), 3);
  Idle();
  EXPECT_TRUE(Checked(m_dblClick, 2669));
  UndoOnlyStep();
  EXPECT_NE(m_second->GetDoubleClick(), 3);

  // With actions and the run-an-action choice the list offers them after
  // the action loop, and choosing the second entry stores index 1.
  for (CMVShape* shape : {m_first, m_second}) {
    for (int i = 0; i < 2; ++i) (void)shape->AddAction(nullptr, -1);
    shape->GetActionAt(0)->menu.SetText(u"Open");
    shape->GetActionAt(1)->menu.SetText(u"Close");
    shape->SetDoubleClick(nullptr, 9);
  }
  Idle();
  ASSERT_TRUE(::IsWindowEnabled(list));
  ASSERT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
  char16_t entry[32] = {};
  ::SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(std::u16string(entry), u"Action Loop");
  ::SendMessageW(list, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(std::u16string(entry), u"Close");
  ::SendMessageW(list, CB_SETCURSEL, 1, 0);
  ::SendMessageW(m_dblClick->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CDockDblClickDlg::kActionList, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(m_first->GetActionDblClick(), 1);
  EXPECT_EQ(m_second->GetActionDblClick(), 1);
  EXPECT_EQ(m_first->GetDoubleClick(), 9) << "the choice alone leaves the behaviour";
  Idle();
  EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 1);
  ExpectFormAsBefore(*m_dblClick, "dblclick_form.png");

  // Another choice than run-an-action empties and disables the list.
  Click(m_dblClick, 2666);
  Idle();
  EXPECT_EQ(m_second->GetDoubleClick(), 0);
  EXPECT_FALSE(::IsWindowEnabled(list));
  EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace mv::paneltests
