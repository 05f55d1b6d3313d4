#include "panels/dock_protect_dlg.h"

#include <cstdint>

#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"

CDlgForm* CDockProtectDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockProtectDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

void CDockProtectDlg::UpdateControls() {
  RunUpdates({2564, 2565, 2566, 2567, 2568, 2569, 2570, 2571, 2572});
}

void CDockProtectDlg::SetControlValue(int controlId, const void* value) {
  if (!m_hWnd || value == nullptr || controlId < static_cast<int>(kFirstLock) ||
      controlId > static_cast<int>(kLastLock))
    return;
  const HWND box = ::GetDlgItem(m_hWnd, controlId);
  const WPARAM state = *static_cast<const std::int32_t*>(value) != 0 ? BST_CHECKED : BST_UNCHECKED;
  if (box && static_cast<WPARAM>(::SendMessageW(box, BM_GETCHECK, 0, 0)) != state)
    ::SendMessageW(box, BM_SETCHECK, state, 0);
}

BOOL CDockProtectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= kFirstLock && id <= kLastLock && HIWORD(wParam) == BN_CLICKED && lParam != 0) {
    // The state after the click rides in the high word.
    if (CMavelView* view = mv::ActiveDrawingView()) {
      const auto state = static_cast<WPARAM>(::SendMessageW(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
      view->SendMessage(WM_COMMAND, (state << 16) | id, 0);
    }
    return TRUE;
  }
  return CDlgForm::OnCommand(wParam, lParam);
}
