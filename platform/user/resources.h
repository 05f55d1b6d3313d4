// Menus and accelerator tables as data: templates the program's resources
// are built from, registered under a module and an id so that LoadMenu and
// LoadAccelerators find them.
#pragma once

#include <string>
#include <vector>

#include "platform/user/user.h"

namespace mv {

struct MenuTemplateItem {
  MenuTemplateItem(std::u16string itemText, UINT itemId = 0, UINT itemFlags = 0,
                   std::vector<MenuTemplateItem> items = {})
      : text(std::move(itemText)), id(itemId), flags(itemFlags), children(std::move(items)) {}

  std::u16string text;  // "&File", "Cu&t\tCtrl+X"; empty with MF_SEPARATOR
  UINT id = 0;          // command id; ignored for submenus
  UINT flags = 0;       // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_MENUBREAK, MF_DEFAULT...
  std::vector<MenuTemplateItem> children;  // non-empty: a submenu
};

// A menu bar (popup = false) or popup menu built from the template.
HMENU BuildMenu(const std::vector<MenuTemplateItem>& items, bool popup = false);

void RegisterMenuResource(HINSTANCE module, UINT id, std::vector<MenuTemplateItem> items);
void RegisterAcceleratorResource(HINSTANCE module, UINT id, std::vector<ACCEL> entries);

}  // namespace mv
