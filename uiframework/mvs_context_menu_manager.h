// MVSContextMenuManager: the application's named context menus, shown as
// framework popup menus. A registered menu is a menu resource whose first
// submenu is the context menu; the manager owns the loaded handles.
#pragma once

#include <map>
#include <string>

#include "platform/afx/afx_coll.h"
#include "platform/user/user_types.h"

class CMVSPopupMenu;
class CWnd;

class MVSContextMenuManager {
 public:
  MVSContextMenuManager();
  virtual ~MVSContextMenuManager();
  MVSContextMenuManager(const MVSContextMenuManager&) = delete;
  MVSContextMenuManager& operator=(const MVSContextMenuManager&) = delete;

  // The one manager, null while none is enabled.
  static MVSContextMenuManager* Instance() { return s_instance; }

  // Loads menu resource `resourceId` and registers it under `name`; FALSE
  // when the resource has no menu.
  BOOL AddMenu(const char16_t* name, UINT resourceId);
  // Shows the context menu of the resource id at the screen point; (-1, -1)
  // with an owner: 5 pixels inside the owner's client area.
  BOOL ShowMenu(UINT resourceId, int x, int y, CWnd* owner, BOOL ownMessage = FALSE);
  // Opens a popup of `menu` (which stays the manager's); without own message
  // the command goes to the owner's top-level window. Null when nothing
  // could be shown.
  CMVSPopupMenu* TrackMenu(HMENU menu, int x, int y, CWnd* owner, BOOL ownMessage = FALSE);
  HMENU FindMenuByName(const char16_t* name, UINT* resourceId = nullptr) const;
  // A new menu shaped like the resource (its first submenu is the context
  // menu) holding the items the user left in the menu: the edited layout
  // when there is one, else the resource's. The caller owns it and may trim
  // it for one showing; null when the id is not registered.
  HMENU CopyMenu(UINT resourceId) const;
  void ListMenuNames(CStringList& names) const;

  // The user's edits of the menus, stored in the toolbar-state form under
  // the profile path (empty: the application's own section). Loading gives
  // every menu with a stored state that layout for its next popups; FALSE
  // when a menu could not be read from its resource. Saving writes only the
  // menus the user edited; FALSE when one could not be written.
  BOOL LoadFromRegistry(const char16_t* profile);
  BOOL SaveToRegistry(const char16_t* profile) const;

 private:
  static MVSContextMenuManager* s_instance;
  std::map<UINT, HMENU> m_menus;  // owned
  std::map<std::u16string, HMENU> m_names;
};
