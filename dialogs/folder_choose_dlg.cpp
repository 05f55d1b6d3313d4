#include "dialogs/folder_choose_dlg.h"

#include <vector>

#include "platform/controls/shell_browse.h"

namespace {

// Selects the start folder once the dialog is up; its path is the data.
int SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

CFolderChooseDlg::CFolderChooseDlg(HWND owner, const char16_t* startFolder)
    : m_owner(owner), m_path(startFolder != nullptr ? startFolder : u"") {}

INT_PTR CFolderChooseDlg::DoModal() {
  BROWSEINFOW info{};
  info.hwndOwner = m_owner;
  info.ulFlags = BIF_EDITBOX | BIF_VALIDATE;
  info.lpfn = SelectStartFolder;
  info.lParam = reinterpret_cast<LPARAM>(m_path.c_str());
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
  if (item == nullptr) return IDCANCEL;
  std::vector<char16_t> buffer(kMaxShellPath, 0);
  (void)SHGetPathFromIDListW(item, buffer.data());
  ILFree(item);
  m_path = buffer.data();
  return IDOK;
}
