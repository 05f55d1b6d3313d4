#include "app/app_user_menus.h"

#include <map>

#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_msg.h"
#include "platform/user/user.h"
#include "platform/user/user_constants.h"
#include "script/objmodel/user_menu.h"

namespace mv {

void AppendMenuItems(HMENU popup, const CMVMenu& menu) {
  for (int n = 1; n <= menu.ItemCount(); ++n) {
    const CMVMenuItem& item = *menu.ItemAt(n);
    const auto* caption = item.GetCaption().c_str();
    switch (item.GetKind()) {
      case CMVMenuItem::kNormal:
        ::AppendMenuW(popup, MF_STRING | (item.IsEnabled() ? 0u : MF_GRAYED) | (item.IsChecked() ? MF_CHECKED : 0u),
                      item.GetCommandId(), caption);
        break;
      case CMVMenuItem::kSeparator: ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr); break;
      case CMVMenuItem::kPopup:
        if (const CMVMenu* sub = item.GetSubMenu()) {
          HMENU nested = ::CreatePopupMenu();
          AppendMenuItems(nested, *sub);
          ::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), caption);
        }
        break;
      default: break;
    }
  }
}

namespace {

// Where the placeholders stood in a bar, and the popups put there since.
struct BarSlots {
  int position[2] = {-1, -1};
  HMENU popup[2] = {nullptr, nullptr};
};

std::map<HMENU, BarSlots>& Slots() {
  static std::map<HMENU, BarSlots> slots;
  return slots;
}

int PositionOf(HMENU bar, UINT id, HMENU popup) {
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    if (popup != nullptr ? ::GetSubMenu(bar, i) == popup : ::GetMenuItemID(bar, i) == id) return i;
  }
  return -1;
}

}  // namespace

bool ApplyUserMenus(HMENU bar, CMVCustomMenu* application, CMVCustomMenu* document) {
  if (bar == nullptr) return false;
  bool changed = false;
  const UINT ids[2] = {kAppCustomMenuPlaceholder, kDocCustomMenuPlaceholder};
  BarSlots& slots = Slots()[bar];
  // Both out first: the placeholders (kept, their positions remembered
  // among the other titles) or the popups of the last call (destroyed).
  int found[2] = {PositionOf(bar, ids[0], slots.popup[0]), PositionOf(bar, ids[1], slots.popup[1])};
  for (int k : {found[0] > found[1] ? 0 : 1, found[0] > found[1] ? 1 : 0}) {
    if (found[k] < 0) continue;
    if (slots.popup[k] != nullptr) ::DeleteMenu(bar, static_cast<UINT>(found[k]), MF_BYPOSITION);
    else ::RemoveMenu(bar, static_cast<UINT>(found[k]), MF_BYPOSITION);
    slots.popup[k] = nullptr;
    changed = true;
  }
  for (int k = 0; k < 2; ++k) {
    if (slots.position[k] < 0 && found[k] >= 0) {
      slots.position[k] = found[k] - (found[1 - k] >= 0 && found[1 - k] < found[k] ? 1 : 0);
    }
  }
  // Back in, the earlier position first, each after the popups before it.
  CMVCustomMenu* roots[2] = {application, document};
  const int order[2] = {slots.position[0] <= slots.position[1] ? 0 : 1, slots.position[0] <= slots.position[1] ? 1 : 0};
  int inserted = 0;
  for (int k : order) {
    CMVCustomMenu* root = roots[k];
    if (slots.position[k] < 0 || root == nullptr || root->ItemCount() == 0) continue;
    HMENU popup = ::CreatePopupMenu();
    AppendMenuItems(popup, *root);
    ::InsertMenuW(bar, static_cast<UINT>(slots.position[k] + inserted), MF_BYPOSITION | MF_POPUP,
                  reinterpret_cast<UINT_PTR>(popup), root->caption.c_str());
    slots.popup[k] = popup;
    ++inserted;
    changed = true;
  }
  return changed;
}

bool RouteUserMenuCommand(UINT id, int code, void* extra, CMVCustomMenu* application, CMVCustomMenu* document) {
  if (id < static_cast<UINT>(CMVCustomMenu::kApplicationId) || id > static_cast<UINT>(CMVCustomMenu::kLastRoutedId))
    return false;
  CMVCustomMenu* root = document != nullptr && id >= static_cast<UINT>(CMVCustomMenu::kDocumentId) ? document : application;
  CMVMenuItem* item = root ? root->ItemByCommandId(static_cast<std::int32_t>(id)) : nullptr;
  if (code == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(extra);
    if (ui == nullptr) return false;
    ui->Enable(item != nullptr && item->IsEnabled());
    ui->SetCheck(item != nullptr && item->IsChecked() ? 1 : 0);
    return true;
  }
  if (code != CN_COMMAND || item == nullptr) return false;
  if (item->IsEnabled()) item->Run();
  return true;
}

}  // namespace mv
