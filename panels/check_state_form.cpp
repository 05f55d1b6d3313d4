#include "panels/check_state_form.h"

#include <cstdint>

#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"

void CCheckStateForm::UpdateControls() {
  if (!m_hWnd) return;
  CDlgFromCmdUI ui(this);
  for (UINT id = m_first; id <= m_last; ++id) {
    ui.m_nID = id;
    ui.RunUpdate();
  }
}

void CCheckStateForm::ShowCheckState(int controlId, const void* value) {
  const HWND box = ::GetDlgItem(m_hWnd, controlId);
  if (!box || value == nullptr) return;
  const WPARAM state = *static_cast<const std::int32_t*>(value) != 0 ? BST_CHECKED : BST_UNCHECKED;
  if (static_cast<WPARAM>(::SendMessageW(box, BM_GETCHECK, 0, 0)) != state) ::SendMessageW(box, BM_SETCHECK, state, 0);
}

void CCheckStateForm::SetControlValue(int controlId, const void* value) {
  if (m_hWnd && controlId >= static_cast<int>(m_first) && controlId <= static_cast<int>(m_last))
    ShowCheckState(controlId, value);
}

BOOL CCheckStateForm::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= m_first && id <= m_last && HIWORD(wParam) == BN_CLICKED && lParam != 0) {
    // The state after the click rides in the high word.
    if (CMavelView* view = mv::ActiveDrawingView()) {
      const auto state = static_cast<WPARAM>(::SendMessageW(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
      view->SendMessage(WM_COMMAND, (state << 16) | id, 0);
    }
    return TRUE;
  }
  return CDlgForm::OnCommand(wParam, lParam);
}
