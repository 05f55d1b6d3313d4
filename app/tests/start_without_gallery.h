// The program shows the template gallery at start unless its preference is
// off; a test that starts the program for other reasons turns it off in
// the registry in use before InitInstance, since the gallery would wait
// for a user.
#pragma once

#include "platform/registry/win_registry.h"

namespace mv::apptest {

inline void TurnOffStartGallery() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsView", 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return;
  const DWORD off = 0;
  ::RegSetValueExW(key, u"UseStartupDlg", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  ::RegCloseKey(key);
}

}  // namespace mv::apptest
