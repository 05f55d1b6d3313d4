#include "panels/dock_dblclick_dlg.h"

#include "dialogs/app_message_box.h"
#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"

namespace {
constexpr int kDblClickFormActionLoop = 412;
}  // namespace

BEGIN_MESSAGE_MAP(CDockDblClickDlg, CCheckStateForm)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgForm* CDockDblClickDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockDblClickDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

BOOL CDockDblClickDlg::OnInitDialog() {
  if (m_initialised) return TRUE;
  const BOOL result = CCheckStateForm::OnInitDialog();
  m_actionList = std::make_unique<CMVComboBoxControl>(this, kActionList);
  return result;
}

void CDockDblClickDlg::OnDestroy() {
  m_actionList.reset();
  CCheckStateForm::OnDestroy();
}

void CDockDblClickDlg::RefillActions() {
  m_actionList->ResetContent();
  if (!m_actions.empty()) {
    m_actionList->AddString(mv::LoadAppText(kDblClickFormActionLoop).c_str());
    for (const std::u16string& name : m_actions) m_actionList->AddString(name.c_str());
  }
  m_shownIndex = kNoneShown;
}

void CDockDblClickDlg::SetControlValue(int controlId, const void* value) {
  if (!m_hWnd) return;
  if (controlId != static_cast<int>(kActionList)) {
    if (controlId >= static_cast<int>(kNoAction) && controlId <= static_cast<int>(kRunAction))
      ShowCheckState(controlId, value);
    return;
  }
  if (m_actionList == nullptr) return;
  const auto* choice = static_cast<const DblClickActionChoice*>(value);
  if (choice == nullptr || choice->names == nullptr) {
    // Not the run-an-action choice: the list is left empty.
    if (!m_actions.empty()) {
      m_actions.clear();
      RefillActions();
    }
    return;
  }
  if (*choice->names != m_actions) {
    m_actions = *choice->names;
    RefillActions();
  }
  if (choice->index != m_shownIndex) {
    m_actionList->SetCurSel(choice->index == kNoneShown ? -1 : choice->index);
    m_shownIndex = choice->index;
  }
}

BOOL CDockDblClickDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  const bool clicked = id >= kNoAction && id <= kRunAction && code == BN_CLICKED;
  const bool chosen = id == kActionList && code == CBN_SELENDOK;
  if (lParam == 0 || (!clicked && !chosen)) return CDlgForm::OnCommand(wParam, lParam);
  WPARAM command = id;
  if (id == kRunAction || id == kActionList) {
    // The action chosen rides in bits 16 to 23; none chosen gives 255.
    const int chosenIndex = m_actionList != nullptr ? m_actionList->GetCurSel() : -1;
    m_shownIndex = static_cast<std::uint8_t>(chosenIndex);
    command |= (static_cast<WPARAM>(static_cast<unsigned>(chosenIndex)) << 16) & 0xFFFFFF;
  }
  if (CMavelView* view = mv::ActiveDrawingView()) view->SendMessage(WM_COMMAND, command, 0);
  return TRUE;
}
