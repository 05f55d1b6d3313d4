// MVFormDialog: an empty modeless dialog (template 101) that serves as a
// borderless container, such as the library panel's search results under
// its search field. Static controls inside it paint with a transparent
// background, so the container's own background shows through.
#pragma once

#include "platform/afx/afx_dialog.h"
#include "platform/gdi/gdi.h"

inline constexpr UINT kFormDialogTemplateId = 101;

class MVFormDialog : public CDialog {
 public:
  explicit MVFormDialog(CWnd* parent = nullptr);
  ~MVFormDialog() override;

  // The owner makes the window (modeless).
  BOOL Create() { return CDialog::Create(kFormDialogTemplateId, m_pParentWnd); }

  // Statics: transparent mode and the hollow brush; others: the default.
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind);

 protected:
  LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
