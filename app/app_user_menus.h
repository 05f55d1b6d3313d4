// User menus in the main frame: the popups that stand in for the menu
// placeholders, and the routing of the commands of their items.
#pragma once

#include "platform/user/user_types.h"

namespace mv {

class CMVCustomMenu;
class CMVMenu;

// Placeholder commands of the menu resources.
inline constexpr UINT kAppCustomMenuPlaceholder = 36606;
inline constexpr UINT kDocCustomMenuPlaceholder = 36607;

// Appends a script menu's items to `popup` in item order: normal items,
// separators and sub-menus (as popups of their own).
void AppendMenuItems(HMENU popup, const CMVMenu& menu);

// Puts a popup of each root menu that has items where its placeholder was
// in `bar` (the placeholders leave the bar the first time; the popups of
// an earlier call are replaced). A null root menu adds nothing. True when
// the bar changed.
bool ApplyUserMenus(HMENU bar, CMVCustomMenu* application, CMVCustomMenu* document);

// Answers a command or its state query for a user menu item: commands
// 36700-37400 go to the application's menu, those from 37100 to the active
// document's menu first and only (disabled when it lacks them). False for
// other commands.
bool RouteUserMenuCommand(UINT id, int code, void* extra, CMVCustomMenu* application, CMVCustomMenu* document);

}  // namespace mv
