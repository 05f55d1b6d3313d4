// Messages the library windows post to the program's main window: close a
// library, open one by its path. Posting keeps the sender's own window
// alive while the library (and maybe its bar) goes.
#pragma once

#include <memory>
#include <string>

#include "platform/user/user.h"

class CMVLibrary;

namespace mv {

// wParam: the CMVLibrary to close (saved first when modified).
inline constexpr UINT kMsgCloseLibrary = 0x1402;
// wParam: a std::u16string holding a library path, made with new; the
// main window opens and shows the library and deletes the text.
inline constexpr UINT kMsgOpenLibrary = 0x1403;

inline bool PostCloseLibrary(HWND mainWindow, CMVLibrary* library) {
  return ::PostMessageW(mainWindow, kMsgCloseLibrary, reinterpret_cast<WPARAM>(library), 0) != FALSE;
}

// The text goes with the message; it is deleted here when posting fails.
inline bool PostOpenLibrary(HWND mainWindow, std::u16string path) {
  auto text = std::make_unique<std::u16string>(std::move(path));
  if (!::PostMessageW(mainWindow, kMsgOpenLibrary, reinterpret_cast<WPARAM>(text.get()), 0)) return false;
  (void)text.release();
  return true;
}

}  // namespace mv
