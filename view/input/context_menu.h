// CContextMenus: the drawing view's popup menus. The right button (or the
// keyboard's menu key) selects what lies under the pointer and opens the
// object menu, trimmed for the selection: no custom-properties item without
// custom properties, route submenus only for the glued ends of a connector,
// the connector's own items added in front. Over the edited text it opens
// the text-edit menu instead. It also owns the shape's action button, whose
// menu runs the shape's actions (commands 36567 to 36581).
#pragma once

#include <functional>

#include "platform/base/result.h"
#include "view/core/view_extension.h"
#include "view/input/hover_action_button.h"

class CCmdUI;
class CMVActionRow;

class CContextMenus : public CMVViewExtension {
 public:
  static constexpr UINT kObjectMenu = 496;
  static constexpr UINT kTextEditMenu = 1360;
  static constexpr UINT kActionsMenu = 346;
  static constexpr UINT kFirstShapeAction = 36567;
  static constexpr UINT kLastShapeAction = 36581;
  static constexpr UINT kCustomProperties = 35278;
  static constexpr UINT kSwapEnds = 35283;
  static constexpr UINT kAutomaticRouting = 36530;
  static constexpr UINT kRouteAround = 36542;

  // Tracks a popup at a screen point; tests look at the menu instead.
  using MenuTracker = std::function<void(HMENU menu, int x, int y)>;

  explicit CContextMenus(CMavelView& view);

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnViewPainted(CMVPortDC& window, const RECT& area) override;

  void RightButtonDown(POINT client);
  void SelectForContextMenu(POINT client);
  // A screen point, or (-1, -1) from the keyboard.
  void OnContextMenu(POINT screen);
  void PrepareObjectMenu(HMENU menu);
  // Mask 4: both route submenus and the separator after them; 1 the
  // begin-route submenu; 2 the end-route submenu.
  static void RemoveRouteSubmenus(HMENU menu, int mask);
  void TrackViewPopupMenu(HMENU menu, int x, int y);
  void OnShapeAction(UINT id);
  // Action k of the first selected shape: ticked by its Checked cell,
  // greyed by its Disabled cell; an action the shape lacks is greyed.
  void OnUpdateShapeAction(CCmdUI* ui);

  ShapeActionButton& ActionButton() { return m_actionButton; }
  void SetMenuTracker(MenuTracker tracker) { m_tracker = std::move(tracker); }

 private:
  // The action row of command `id` of the first selected shape; null when it has none.
  CMVActionRow* ActionRowOf(UINT id);

  ShapeActionButton m_actionButton;
  MenuTracker m_tracker;

  DECLARE_MESSAGE_MAP()
};

// The view's menu resource `id`; null when it is not registered.
HMENU LoadViewMenu(UINT id);
// The view's menu `id` as it is shown, with the user's edits when the
// context menu manager holds it; the caller owns it; null when neither has it.
HMENU LoadShownMenu(UINT id);
// Registers the menus (and the connector items' short texts) unless they
// are registered already; resources cleared by a test come back.
mv::Status RegisterContextMenuResources();
// The menus, their registration with the context menu manager when there
// is one, and the extension for every drawing view made from now on.
void RegisterContextMenus();
