#include "app/control_bar_menu.h"

#include <memory>

#include "platform/afx/afx_frame.h"
#include "platform/user/user.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"

namespace mv {

HMENU LoadControlBarMenu(CMVSFrameSupport& frame) {
  HMENU loaded = AfxLoadMenu(kControlBarMenu);
  if (loaded == nullptr) return nullptr;
  HMENU items = ::GetSubMenu(loaded, 0);
  // Detached, so that it outlives the loaded menu.
  if (items != nullptr) ::RemoveMenu(loaded, 0, MF_BYPOSITION);
  ::DestroyMenu(loaded);
  if (items != nullptr) (void)frame.UpdateUserToolbarsMenu(items, kFirstUserToolbarCommand, kLastUserToolbarCommand);
  return items;
}

CMVSPopupMenu* ShowControlBarMenu(CFrameWnd& frame, CMVSFrameSupport& support, POINT screen) {
  if (!frame.GetSafeHwnd()) return nullptr;
  HMENU items = LoadControlBarMenu(support);
  if (items == nullptr) return nullptr;
  // One popup at a time: a menu still open from before goes.
  if (CurrentPopup && CurrentPopup->GetSafeHwnd()) CurrentPopup->SendMessage(WM_CLOSE);
  // The popup owns the items from here, also when it cannot open.
  auto popup = std::make_unique<CMVSPopupMenu>();
  if (!popup->Create(&frame, screen.x, screen.y, items, FALSE, FALSE)) return nullptr;
  // The window deletes its object when it is destroyed.
  return popup.release();
}

bool FillToolbarsPopup(CMVSPopupMenu& popup, CMVSFrameSupport& support) {
  CMVSPopupMenuBar& bar = *popup.GetMenuBar();
  if (bar.CommandToIndex(kToolbarsPlaceholder) < 0) return false;
  HMENU items = LoadControlBarMenu(support);
  if (items == nullptr) return false;
  // Every item shows: the list is made afresh each time and has no usage
  // history to hide seldom-used items by. The import asks the frame for
  // the items' checked and enabled states.
  const BOOL imported = bar.ImportFromMenu(items, TRUE);
  ::DestroyMenu(items);
  return imported != FALSE;
}

void AddControlBarCommands(CMVSToolbarCustomize& sheet, CMVSFrameSupport& support) {
  HMENU items = LoadControlBarMenu(support);
  if (items == nullptr) return;
  for (int i = 0; i < ::GetMenuItemCount(items); ++i) {
    const UINT command = ::GetMenuItemID(items, i);
    if (command == 0 || command == static_cast<UINT>(-1)) continue;  // separators
    char16_t text[256] = {};
    ::GetMenuStringW(items, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    sheet.AddButtonToCategory(u"View", CMVSToolbarButton(command, -1, text));
  }
  ::DestroyMenu(items);
}

}  // namespace mv
