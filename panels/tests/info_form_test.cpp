// The information form end to end: the idle pass fills it from the active
// view's selection, and what the user types or chooses reaches the shapes
// as one undo step each.
#include <gtest/gtest.h>

#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_info_dlg.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

class InformationForm : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    m_first = &Box(100, 100, 300, 200);
    m_second = &Box(400, 100, 600, 200);
    ASSERT_TRUE(m_first->SetName(nullptr, u"Alpha"));
    m_bar = &MakeBar({{mv::forms::kInformation}});
    m_form = dynamic_cast<CDockInfoDlg*>(FindFormInDialogBars(mv::forms::kInformation));
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_form->GetSafeHwnd(), nullptr);
  }
  HWND Item(int id) const { return ::GetDlgItem(m_form->GetSafeHwnd(), id); }
  CString Text(int id) const { return CWnd::FromHandle(Item(id))->GetWindowText(); }
  void Type(int id, std::u16string_view text) {
    ::SetFocus(Item(id));
    ::SendMessageW(Item(id), EM_SETSEL, 0, -1);
    mv::input::Text(text);
    AppPump();
  }

  CMVShape* m_first = nullptr;
  CMVShape* m_second = nullptr;
  CDragDlg* m_bar = nullptr;
  CDockInfoDlg* m_form = nullptr;
};

TEST_F(InformationForm, ShowsTheFirstSelectedObjectAndIsDisabledWithoutSelection) {
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd())) << "nothing selected";
  EXPECT_FALSE(::IsWindowEnabled(Item(CDockInfoDlg::kNameField)));

  ASSERT_TRUE(m_view->SelectObject(m_first));
  ASSERT_TRUE(m_view->SelectObject(m_second));
  Idle();
  EXPECT_TRUE(::IsWindowEnabled(Item(CDockInfoDlg::kNameField)));
  EXPECT_FALSE(::IsWindowEnabled(Item(CDockInfoDlg::kIdField))) << "identifiers are shown read-only";
  CString id;
  id.Format(u"%d", static_cast<int>(m_first->GetId()));
  EXPECT_EQ(Text(CDockInfoDlg::kIdField), id);
  EXPECT_EQ(Text(CDockInfoDlg::kNameField), CString(u"Alpha"));
  const HWND layers = Item(CDockInfoDlg::kLayerField);
  EXPECT_EQ(static_cast<int>(::SendMessageW(layers, CB_GETCOUNT, 0, 0)), Model().GetLayerCount());

  // A layer added meanwhile: the next pass fills the list again.
  Model().AddLayer(nullptr);
  Idle();
  EXPECT_EQ(static_cast<int>(::SendMessageW(layers, CB_GETCOUNT, 0, 0)), Model().GetLayerCount());

  // While the user types in the name, the idle pass leaves the field alone.
  Type(CDockInfoDlg::kNameField, u"Bet");
  Idle();
  EXPECT_EQ(Text(CDockInfoDlg::kNameField), CString(u"Bet"));
}

TEST_F(InformationForm, ANameTypedIsOneUndoStepOnTheFirstObjectOnly) {
  ASSERT_TRUE(m_view->SelectObject(m_first));
  ASSERT_TRUE(m_view->SelectObject(m_second));
  Idle();
  ASSERT_FALSE(Model().GetUndoManager().CanUndo());
  Type(CDockInfoDlg::kNameField, u"Beta");
  mv::input::Key(VK_RETURN);  // commits and leaves the form
  AppPump();
  EXPECT_EQ(m_first->NameCell().GetText(), u"Beta");
  EXPECT_EQ(m_second->NameCell().GetText(), u"");
  EXPECT_FALSE(::IsChild(m_form->GetSafeHwnd(), ::GetFocus())) << "the focus went back to the drawing";
  ASSERT_TRUE(Model().GetUndoManager().CanUndo());
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(m_first->NameCell().GetText(), u"Alpha");
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step";

  // Escape puts back what the view showed and sends nothing.
  Idle();
  Type(CDockInfoDlg::kDescriptionField, u"scratch");
  mv::input::Key(VK_ESCAPE);
  AppPump();
  EXPECT_EQ(Text(CDockInfoDlg::kDescriptionField), CString(u""));
  EXPECT_EQ(m_first->DescriptionCell().GetText(), u"");
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(InformationForm, ALayerChosenMovesEverySelectedObjectInOneUndoStep) {
  const std::int32_t layer = Model().AddLayer(nullptr);
  const std::int32_t before = m_first->GetLayer();
  ASSERT_NE(layer, before);
  ASSERT_TRUE(m_view->SelectObject(m_first));
  ASSERT_TRUE(m_view->SelectObject(m_second));
  Idle();
  const HWND combo = Item(CDockInfoDlg::kLayerField);
  const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  int entry = -1;
  for (int i = 0; i < count; ++i)
    if (static_cast<std::int32_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == layer) entry = i;
  ASSERT_GE(entry, 0);
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  m_form->SendMessage(WM_COMMAND, MAKEWPARAM(CDockInfoDlg::kLayerField, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(m_first->GetLayer(), layer);
  EXPECT_EQ(m_second->GetLayer(), layer);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(m_first->GetLayer(), before);
  EXPECT_EQ(m_second->GetLayer(), before);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

}  // namespace
}  // namespace mv::paneltests
