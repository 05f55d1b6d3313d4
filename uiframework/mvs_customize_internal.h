// Helpers shared by the customize sheet's pages.
#pragma once

#include "platform/afx/afx_frame.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"

namespace mv::customize {

// The sheet a page sits in; null for a page shown elsewhere.
inline CMVSToolbarCustomize* SheetOf(const CWnd* page) {
  return dynamic_cast<CMVSToolbarCustomize*>(CWnd::FromHandlePermanent(::GetParent(page->GetSafeHwnd())));
}

// The status-bar prompt of a command, from the customised frame.
inline CString MessageStringOf(const CWnd* page, UINT command) {
  CString text;
  const CMVSToolbarCustomize* sheet = SheetOf(page);
  if (sheet && sheet->GetFrame() && sheet->GetFrame()->GetSafeHwnd()) sheet->GetFrame()->GetMessageString(command, text);
  return text;
}

}  // namespace mv::customize
