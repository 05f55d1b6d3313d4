#include "uiframework/mvs_context_menu_manager.h"

#include <memory>

#include "platform/afx/afx_frame.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_registry.h"

MVSContextMenuManager* MVSContextMenuManager::s_instance = nullptr;

MVSContextMenuManager::MVSContextMenuManager() { s_instance = this; }

namespace {

// The context menu of a registered menu resource: its first submenu.
HMENU ContextMenuOf(HMENU resourceMenu) { return resourceMenu ? ::GetSubMenu(resourceMenu, 0) : nullptr; }

CString ContextMenuStatePath(const char16_t* profile) {
  return mv::BuildStateKeyPath(u"MVSContextMenuManager", profile);
}

}  // namespace

MVSContextMenuManager::~MVSContextMenuManager() {
  for (const auto& [id, menu] : m_menus) {
    if (!menu) continue;
    // A handle made later may reuse the number: no layout may wait for it.
    if (HMENU submenu = ContextMenuOf(menu)) MVSMenuLayoutStore::Instance().Forget(submenu);
    ::DestroyMenu(menu);
  }
  if (s_instance == this) s_instance = nullptr;
}

BOOL MVSContextMenuManager::AddMenu(const char16_t* name, UINT resourceId) {
  HMENU menu = mv::AfxLoadMenu(resourceId);
  if (!menu) return FALSE;
  if (auto it = m_menus.find(resourceId); it != m_menus.end() && it->second) {
    // The name of the replaced handle goes with it.
    for (auto n = m_names.begin(); n != m_names.end();) n = n->second == it->second ? m_names.erase(n) : std::next(n);
    if (HMENU submenu = ContextMenuOf(it->second)) MVSMenuLayoutStore::Instance().Forget(submenu);
    ::DestroyMenu(it->second);
  }
  m_menus[resourceId] = menu;
  m_names[name ? name : u""] = menu;
  return TRUE;
}

BOOL MVSContextMenuManager::ShowMenu(UINT resourceId, int x, int y, CWnd* owner, BOOL ownMessage) {
  const auto it = m_menus.find(resourceId);
  if (it == m_menus.end() || !it->second) return FALSE;
  if (x == -1 && y == -1 && owner && owner->GetSafeHwnd()) {
    CPoint corner(0, 0);
    owner->ClientToScreen(&corner);
    x = corner.x + 5;
    y = corner.y + 5;
  }
  HMENU submenu = ContextMenuOf(it->second);
  if (!submenu) return FALSE;
  return TrackMenu(submenu, x, y, owner, ownMessage) ? TRUE : FALSE;
}

CMVSPopupMenu* MVSContextMenuManager::TrackMenu(HMENU menu, int x, int y, CWnd* owner, BOOL ownMessage) {
  if (!ownMessage && owner) {
    // The chosen command goes to the top-level window, not to a child.
    HWND top = owner->GetSafeHwnd();
    while (top && (::GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD) && ::GetParent(top)) top = ::GetParent(top);
    if (CWnd* wnd = CWnd::FromHandlePermanent(top)) owner = wnd;
  }
  auto popup = std::make_unique<CMVSPopupMenu>();
  popup->destroyMenuOnClose = FALSE;
  if (CurrentPopup && CurrentPopup->GetSafeHwnd()) CurrentPopup->SendMessage(WM_CLOSE);
  if (!popup->Create(owner, x, y, menu, FALSE, ownMessage)) return nullptr;
  // The window owns the object from here: it deletes itself when destroyed.
  return popup.release();
}

HMENU MVSContextMenuManager::FindMenuByName(const char16_t* name, UINT* resourceId) const {
  if (resourceId) *resourceId = 0;
  const auto it = m_names.find(name ? name : u"");
  if (it == m_names.end()) return nullptr;
  if (resourceId)
    for (const auto& [id, menu] : m_menus)
      if (menu == it->second) *resourceId = id;
  return it->second;
}

HMENU MVSContextMenuManager::CopyMenu(UINT resourceId) const {
  const auto it = m_menus.find(resourceId);
  HMENU submenu = it != m_menus.end() ? ContextMenuOf(it->second) : nullptr;
  if (!submenu) return nullptr;
  CMVSPopupMenuBar bar;
  if (!MVSMenuLayoutStore::Instance().Load(submenu, &bar)) return mv::AfxLoadMenu(resourceId);
  HMENU items = bar.CreateMenu();
  HMENU menu = items ? ::CreateMenu() : nullptr;
  char16_t title[128] = {};
  ::GetMenuStringW(it->second, 0, title, 128, MF_BYPOSITION);
  if (!menu || !::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(items), title)) {
    if (menu) ::DestroyMenu(menu);
    if (items) ::DestroyMenu(items);
    return nullptr;
  }
  return menu;
}

void MVSContextMenuManager::ListMenuNames(CStringList& names) const {
  names.RemoveAll();
  for (const auto& [name, menu] : m_names) names.AddTail(name.c_str());
}

BOOL MVSContextMenuManager::LoadFromRegistry(const char16_t* profile) {
  const CString path = ContextMenuStatePath(profile);
  for (const auto& [id, menu] : m_menus) {
    HMENU submenu = ContextMenuOf(menu);
    CMVSPopupMenuBar bar;
    if (!bar.ImportFromMenu(submenu, TRUE)) return FALSE;
    // An unreadable state leaves the resource's items.
    if (bar.LoadState(path, 0, static_cast<int>(id))) MVSMenuLayoutStore::Instance().Save(submenu, &bar);
  }
  return TRUE;
}

BOOL MVSContextMenuManager::SaveToRegistry(const char16_t* profile) const {
  const CString path = ContextMenuStatePath(profile);
  for (const auto& [id, menu] : m_menus) {
    HMENU submenu = ContextMenuOf(menu);
    CMVSPopupMenuBar bar;
    if (!submenu || !MVSMenuLayoutStore::Instance().Load(submenu, &bar)) continue;  // never edited
    if (!bar.SaveState(path, 0, static_cast<int>(id))) return FALSE;
  }
  return TRUE;
}
