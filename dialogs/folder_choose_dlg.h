// CFolderChooseDlg: picks a folder through the shell's browse-for-folder
// dialog with an edit box for a typed path, starting at the caller's folder.
#pragma once

#include <string>

#include "platform/base/scalar_types.h"
#include "platform/user/user_types.h"

class CFolderChooseDlg {
 public:
  // `startFolder` null starts at the dialog's default folder.
  CFolderChooseDlg(HWND owner, const char16_t* startFolder);
  virtual ~CFolderChooseDlg() = default;

  // IDOK with the chosen folder as the path (empty when the choice was no
  // file-system folder), or IDCANCEL with the path unchanged.
  virtual INT_PTR DoModal();
  const std::u16string& GetPath() const { return m_path; }

 private:
  HWND m_owner;
  std::u16string m_path;
};
