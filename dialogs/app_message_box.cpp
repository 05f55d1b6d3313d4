#include "dialogs/app_message_box.h"

#include <functional>

#include "core/util/shell_open.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/afx/afx_wnd.h"
#include "platform/base/win_errors.h"
#include "platform/controls/message_box.h"
#include "platform/user/resources.h"
#include "platform/user/user.h"

namespace mv {
namespace {

DialogServices*& Services() {
  static DialogServices* services = nullptr;
  return services;
}

HelpViewer& Viewer() {
  static HelpViewer viewer;
  return viewer;
}

std::u16string ResourceString(UINT id) {
  const std::u16string* text = FindStringResource(id);
  return text ? *text : std::u16string();
}

// The system's texts for the error codes the platform layer sets.
std::u16string SystemErrorText(DWORD code) {
  switch (static_cast<LONG>(code)) {
    case ERROR_SUCCESS: return u"The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return u"The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return u"The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED: return u"Access is denied.";
    case ERROR_INVALID_HANDLE: return u"The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY: return u"Not enough memory resources are available to process this command.";
    case ERROR_WRITE_FAULT: return u"The system cannot write to the specified device.";
    case ERROR_INVALID_PARAMETER: return u"The parameter is incorrect.";
    case ERROR_INSUFFICIENT_BUFFER: return u"The data area passed to a system call is too small.";
    case ERROR_BAD_PATHNAME: return u"The specified path is invalid.";
    case ERROR_ALREADY_EXISTS: return u"Cannot create a file when that file already exists.";
    default: break;
  }
  std::string number = std::to_string(code);
  return u"System error " + std::u16string(number.begin(), number.end()) + u".";
}

}  // namespace

void SetDialogServices(DialogServices* services) { Services() = services; }
DialogServices* GetDialogServices() { return Services(); }
void SetHelpViewer(HelpViewer viewer) { Viewer() = std::move(viewer); }
bool HasHelpViewer() { return static_cast<bool>(Viewer()); }

std::u16string LoadAppText(int number) {
  if (DialogServices* services = Services()) {
    std::u16string text = services->AppString(number);
    if (!text.empty()) return text;
  }
  return number > 0 ? ResourceString(static_cast<UINT>(number)) : std::u16string();
}

}  // namespace mv

void OpenHelpManual(std::u16string_view topic, const char16_t* manualName, const char16_t* topicPrefix) {
  const bool named = manualName && *manualName;
  const std::u16string name = named ? manualName : u"Mavelin Help";
  const std::u16string file = name + u".chm";
  mv::DialogServices* services = mv::GetDialogServices();
  std::u16string folder;
  if (services) folder = named && name == u"Mavelin Suite Manual" ? services->SuiteHelpFolder() : services->HelpFolder();
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  const std::u16string path = folder + file;
  std::u16string url;
  if (!topic.empty()) url = path + (topicPrefix ? std::u16string(topicPrefix) : std::u16string(u"::/")) + std::u16string(topic);
  if (mv::Viewer()) {
    mv::Viewer()(path, url);
    return;
  }
  ShellOpenFile(path);  // the desktop shows the manual; a failure is the desktop's to report
}

int AppMessageBox(std::u16string_view text, UINT type, UINT, const char16_t* caption) {
  std::u16string title;
  if (caption) {
    title = caption;
  } else {
    title = mv::ResourceString(57344);
    if (title.empty()) title = mv::ResourceString(37402);
  }
  if (title.empty()) title = u"Mavelin";
  CWnd* main = AfxGetMainWnd();
  const HWND owner = main ? main->GetSafeHwnd() : nullptr;
  const std::u16string body(text);
  return MessageBoxW(owner, body.c_str(), title.c_str(), type);
}

int AppMessageBoxById(int number, UINT type, UINT unused) {
  return AppMessageBox(mv::LoadAppText(number), type, unused, nullptr);
}

void ShowSystemErrorMessage(int number, bool showSystemText) {
  if (showSystemText) AppMessageBox(mv::SystemErrorText(GetLastError()), MB_ICONERROR);
  if (number != 0) AppMessageBoxById(number, MB_ICONINFORMATION);
}

void TrackContextMenuFromResource(UINT menuId, int x, int y, CWnd* asking) {
  const std::vector<mv::MenuTemplateItem>* items = mv::FindMenuResource(menuId);
  if (!items) return;
  HMENU menu = mv::BuildMenu(*items);
  if (!menu) return;
  HWND owner = asking ? asking->GetSafeHwnd() : nullptr;
  while (owner && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  if (HMENU popup = GetSubMenu(menu, 0)) TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
  DestroyMenu(menu);
}
