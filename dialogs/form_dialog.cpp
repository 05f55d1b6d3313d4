#include "dialogs/form_dialog.h"

BEGIN_MESSAGE_MAP(MVFormDialog, CDialog)
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
END_MESSAGE_MAP()

MVFormDialog::MVFormDialog(CWnd* parent) : CDialog(kFormDialogTemplateId, parent) {}

MVFormDialog::~MVFormDialog() {
  if (GetSafeHwnd()) DestroyWindow();
}

HBRUSH MVFormDialog::OnCtlColor(HDC dc, HWND control, UINT kind) {
  if (kind == WM_CTLCOLORSTATIC) {
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  return reinterpret_cast<HBRUSH>(
      CDialog::DefWindowProc(kind, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
}

LRESULT MVFormDialog::OnCtlColorStatic(WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<LRESULT>(
      OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), WM_CTLCOLORSTATIC));
}
