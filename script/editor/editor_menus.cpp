#include "script/editor/editor_menus.h"

#include <utility>

#include "platform/afx/afx_win_app.h"
#include "platform/afx/afx_wnd.h"

namespace mv {
namespace {

EditorMenuTracker& Tracker() {
  static EditorMenuTracker tracker;
  return tracker;
}

}  // namespace

void SetEditorMenuTracker(EditorMenuTracker tracker) { Tracker() = std::move(tracker); }

void ShowEditorMenu(UINT menuId, HWND window, LPARAM lParam) {
  HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(menuId));
  if (menu == nullptr) return;
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // From the keyboard: at the window's top-left corner.
  if (lParam == -1) {
    screen = POINT{0, 0};
    ::ClientToScreen(window, &screen);
  }
  HWND owner = ::GetAncestor(window, GA_ROOT);
  if (CWnd* main = AfxGetMainWnd()) owner = main->GetSafeHwnd();
  if (HMENU popup = ::GetSubMenu(menu, 0)) {
    if (Tracker())
      Tracker()(popup, screen, owner);
    else
      ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  }
  ::DestroyMenu(menu);
}

}  // namespace mv
