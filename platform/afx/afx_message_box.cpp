// Message boxes of the class library.
#include "platform/afx/afx_message_box.h"

#include <string>

#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  CWnd* main = AfxGetMainWnd();
  HWND owner = main ? main->GetSafeHwnd() : nullptr;
  // A box owned by a hidden or disabled window would hang off nothing.
  if (owner && (!::IsWindowVisible(owner) || !::IsWindowEnabled(owner))) owner = ::GetLastActivePopup(owner);
  const CString caption = app ? app->m_pszAppName : CString();
  return MessageBoxW(owner, text ? text : u"", caption.IsEmpty() ? nullptr : static_cast<LPCTSTR>(caption), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  const std::u16string* text = mv::FindStringResource(promptId);
  if (!text) return 0;
  return AfxMessageBox(text->c_str(), type, helpId == UINT(-1) ? promptId : helpId);
}

CString AfxFormatString1(LPCTSTR format, LPCTSTR arg) {
  std::u16string out(format ? format : u"");
  const std::u16string value(arg ? arg : u"");
  for (size_t at = out.find(u"%1"); at != std::u16string::npos; at = out.find(u"%1", at + value.size()))
    out.replace(at, 2, value);
  return CString(out.c_str());
}
