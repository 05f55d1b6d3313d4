// The context menus of the script editor and its output bar: a menu
// resource's first popup at the mouse (or at the window's corner for the
// keyboard), its commands going to the main window.
#pragma once

#include <functional>

#include "platform/user/user_types.h"

namespace mv {

// Shows the popup in place of the system's menu loop (tests); null restores it.
using EditorMenuTracker = std::function<void(HMENU popup, POINT screen, HWND owner)>;
void SetEditorMenuTracker(EditorMenuTracker tracker);

// Menu `menuId` for a WM_CONTEXTMENU that `window` received with `lParam`.
void ShowEditorMenu(UINT menuId, HWND window, LPARAM lParam);

}  // namespace mv
