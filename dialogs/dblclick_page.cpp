#include "dialogs/dblclick_page.h"

#include "dialogs/app_message_box.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"

namespace {
constexpr int kActionLoopText = 412;
// Radios in mode order 0 to 5.
constexpr int kModeRadios[] = {kDblClickNoActionId, kDblClickEditTextId, kDblClickOpenGroupId,
                               kDblClickTableId,    kDblClickHyperlinkId, kDblClickOleId};
}  // namespace

namespace mv {

int DblClickModeOfRadio(int id) {
  if (id == kDblClickActionId) return CMVDblClickPage::kRunAction;
  for (int mode = 0; mode < 6; ++mode)
    if (kModeRadios[mode] == id) return mode;
  return -1;
}

int DblClickRadioOfMode(int mode) {
  if (mode == CMVDblClickPage::kRunAction) return kDblClickActionId;
  return mode >= 0 && mode < 6 ? kModeRadios[mode] : 0;
}

}  // namespace mv

BEGIN_MESSAGE_MAP(CMVDblClickPage, CPropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, kDblClickNoActionId, kDblClickActionId, OnRadioClicked)
  ON_CONTROL(CBN_SELCHANGE, kDblClickActionListId, OnActionChosen)
END_MESSAGE_MAP()

CMVDblClickPage::CMVDblClickPage() : CPropertyPage(kDblClickPageTemplateId) {}

BOOL CMVDblClickPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kDblClickActionListId);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDblClickActionId), FALSE);
  ::EnableWindow(list, FALSE);
  CMVPaint* paint = m_first != nullptr ? m_first->AsPaint() : nullptr;
  for (int id : kModeRadios) ::EnableWindow(::GetDlgItem(m_hWnd, id), paint != nullptr);
  if (paint == nullptr) return result;

  const int actions = paint->GetActionCount();
  if (actions > 0) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kDblClickActionId), TRUE);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const std::u16string loop = mv::LoadAppText(kActionLoopText);
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(loop.c_str()));
    for (int row = 0; row < actions; ++row) {
      const CMVActionRow* action = paint->GetActionAt(row);
      const std::u16string text = action != nullptr ? action->menu.GetText() : std::u16string();
      ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  m_mode = m_initialMode = paint->GetDoubleClick();
  if (const int radio = mv::DblClickRadioOfMode(m_mode); radio != 0) ::CheckDlgButton(m_hWnd, radio, BST_CHECKED);
  if (m_mode == kRunAction && actions > 0) {
    ::EnableWindow(list, TRUE);
    m_action = m_initialAction = paint->GetActionDblClick();
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m_action), 0);
  }
  return result;
}

void CMVDblClickPage::OnRadioClicked(UINT id) {
  const int mode = mv::DblClickModeOfRadio(static_cast<int>(id));
  if (mode < 0) return;
  m_mode = mode;
  HWND list = ::GetDlgItem(m_hWnd, kDblClickActionListId);
  if (mode == kRunAction) ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m_action), 0);
  ::EnableWindow(list, mode == kRunAction);
  SetModified(TRUE);
}

void CMVDblClickPage::OnActionChosen() {
  const auto item = ::SendMessageW(::GetDlgItem(m_hWnd, kDblClickActionListId), CB_GETCURSEL, 0, 0);
  if (item < 0) return;
  m_action = static_cast<int>(item);
  SetModified(TRUE);
}

void CMVDblClickPage::Apply(HWND view) {
  if (m_hWnd != nullptr) SetModified(FALSE);
  if (m_mode != m_initialMode) {
    m_initialMode = m_mode;
    if (view != nullptr) {
      const bool run = m_mode == kRunAction;
      const UINT command = run ? kCmdDblClickRunAction : kCmdDblClickMode;
      const int code = run ? m_action : mv::DblClickRadioOfMode(m_mode);
      ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(command, code), 0);
    }
  }
  if (m_action != m_initialAction) {
    m_initialAction = m_action;
    if (view != nullptr) ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(kCmdDblClickAction, m_action), 0);
  }
}
