#include "view/input/context_menu.h"

#include <string>

#include "core/dc/port_dc.h"
#include "core/dependency_graph.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_string.h"
#include "platform/user/user.h"
#include "uiframework/mvs_context_menu_manager.h"
#include "view/core/mavel_view.h"
#include "view/input/hover_tip.h"
#include "view/input/text_editor_view.h"

namespace {

constexpr UINT kFirstRouteCommand = 37514;
constexpr UINT kLastBeginRoute = 37518;
constexpr UINT kLastRouteCommand = 37523;

std::unique_ptr<CMVViewExtension> MakeContextMenus(CMavelView& view) { return std::make_unique<CContextMenus>(view); }

// The submenu's items include a command in [first, last].
bool HoldsCommand(HMENU submenu, UINT first, UINT last) {
  for (int i = 0;; ++i) {
    const UINT id = ::GetMenuItemID(submenu, i);
    if (id == static_cast<UINT>(-1)) {
      if (i >= ::GetMenuItemCount(submenu)) return false;
      continue;  // a nested submenu
    }
    if (id >= first && id <= last) return true;
  }
}

// The top-level position of the first submenu holding a command of the range; -1 for none.
int FindSubmenu(HMENU menu, UINT first, UINT last) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (HMENU sub = ::GetSubMenu(menu, i); sub != nullptr && HoldsCommand(sub, first, last)) return i;
  return -1;
}

// The short text of a command: its string's part after the last newline.
std::u16string ShortText(UINT id) {
  char16_t buffer[256] = {};
  const int length = AfxLoadString(id, buffer, 256);
  std::u16string text(buffer, buffer + length);
  const std::size_t newline = text.rfind(u'\n');
  return newline == std::u16string::npos ? text : text.substr(newline + 1);
}

bool IsSeparatorAt(HMENU menu, int position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  return ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_SEPARATOR) != 0;
}

// One end of a connector counts as routed when the connection table names
// its target, its glue cell is free, and its route type is a side,
// automatic or none.
bool IsRoutedEnd(CMVDocument& document, CMVPlaceObject& connector, bool begin) {
  CMVConnectCells* cells = connector.GetConnectCellsIfAny();
  mv::IConnectionTable* table = document.GetConnectionTable();
  if (cells == nullptr || table == nullptr) return false;
  const CMVLongProp& glue = begin ? cells->objBegin : cells->objEnd;
  const std::int32_t id = static_cast<std::int32_t>(connector.GetObjectIdValue());
  const std::int32_t target = glue.GetLong();
  if (target < 0 || !(begin ? table->HasBeginTarget(id, target) : table->HasEndTarget(id, target))) return false;
  if (glue.IsLocked() || glue.HasFormula()) return false;
  const std::uint8_t type = (begin ? cells->typeBegin : cells->typeEnd).GetByte();
  return (type >= 1 && type <= 5) || type == 255;
}

}  // namespace

HMENU LoadViewMenu(UINT id) {
  // The window system forgets its menus when tests reset it; the program's
  // tables still have them.
  HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(id));
  if (menu == nullptr && RegisterContextMenuResources().ok()) {
    mv::RegisterResourcesWithUser(nullptr);
    menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(id));
  }
  return menu;
}

HMENU LoadShownMenu(UINT id) {
  if (MVSContextMenuManager* manager = MVSContextMenuManager::Instance())
    if (HMENU copy = manager->CopyMenu(id)) return copy;
  return LoadViewMenu(id);
}

void RegisterContextMenus() {
  if (RegisterContextMenuResources().ok()) mv::RegisterResourcesWithUser(nullptr);
  // The user edits these two on the customize sheet; the actions menu is
  // made anew for each shape.
  if (MVSContextMenuManager* manager = MVSContextMenuManager::Instance()) {
    (void)manager->AddMenu(u"Shape", CContextMenus::kObjectMenu);
    (void)manager->AddMenu(u"Text Editing", CContextMenus::kTextEditMenu);
  }
  RegisterViewExtension(MakeContextMenus);
}

BEGIN_MESSAGE_MAP(CContextMenus, CMVViewExtension)
  ON_COMMAND_RANGE(CContextMenus::kFirstShapeAction, CContextMenus::kLastShapeAction, OnShapeAction)
  ON_UPDATE_COMMAND_UI_RANGE(CContextMenus::kFirstShapeAction, CContextMenus::kLastShapeAction, OnUpdateShapeAction)
END_MESSAGE_MAP()

CContextMenus::CContextMenus(CMavelView& view) : CMVViewExtension(view), m_actionButton(view) {}

bool CContextMenus::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_RBUTTONDOWN:
      RightButtonDown(point);
      *result = 0;
      return true;
    case WM_RBUTTONUP:
      *result = 0;  // the menu came with the press
      return true;
    case WM_CONTEXTMENU:
      OnContextMenu(lParam == -1 ? POINT{-1, -1} : point);
      *result = 0;
      return true;
    case WM_MOUSEMOVE:
      if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) (void)m_actionButton.TrackHover(point);
      return false;  // the hit test and the cursor still follow the pointer
    case WM_LBUTTONDOWN:
      if (!m_actionButton.IsPointerOver(point) || !m_actionButton.HasActions()) return false;
      (void)m_actionButton.ShowActionMenu();
      *result = 0;
      return true;
    case WM_TIMER:
      if (wParam != ShapeActionButton::kTimerId) return false;
      m_actionButton.OnTimer(wParam);
      *result = 0;
      return true;
    case WM_DESTROY:
      m_actionButton.StopTimer();
      return false;
    default:
      return false;
  }
}

void CContextMenus::OnViewPainted(CMVPortDC& window, const RECT& area) {
  if (!m_actionButton.IsShown()) return;
  CMVDCAccess access(window);
  m_actionButton.Draw(access.get(), area);
}

void CContextMenus::RightButtonDown(POINT client) {
  if (auto* tips = m_view.FindExtension<CHoverTips>()) tips->HideTip();
  if (m_view.GetMouseOperation() != 0) return;
  POINT screen = client;
  ::ClientToScreen(m_view.GetSafeHwnd(), &screen);
  if (auto* editor = m_view.FindExtension<CTextEditorView>(); editor != nullptr && editor->IsEditing()) {
    if (editor->GetTextEditTracker().HitTest(editor->ClientToDocument(client))) {
      HMENU menu = LoadShownMenu(kTextEditMenu);
      if (HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr) TrackViewPopupMenu(popup, screen.x, screen.y);
      if (menu) ::DestroyMenu(menu);
      return;
    }
    editor->EndTextEdit(true, true);
  }
  SelectForContextMenu(client);
  m_view.UpdateWindow();
  OnContextMenu(screen);
}

void CContextMenus::SelectForContextMenu(POINT client) {
  MVDPoint point{static_cast<double>(client.x), static_cast<double>(client.y)};
  m_view.GetTool().DeviceToDocPrecise(point, true);
  m_view.BeginPointerTrack(client.x, client.y, point.x, point.y);
  CMVPage* page = m_view.GetActivePage();
  CMVPlaceObject* hit = page ? page->HitTest(m_view.GetTool(), point) : nullptr;
  if (hit == nullptr) {
    (void)m_view.DeselectAll();
  } else if (!m_view.IsObjectSelected(hit) && !m_view.IsAncestorSelected(hit)) {
    m_view.ClickSelect(hit, true);
  }
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
}

void CContextMenus::OnContextMenu(POINT screen) {
  if (m_view.GetMouseOperation() != 0) return;
  if (screen.x != -1 || screen.y != -1) {
    HMENU menu = LoadShownMenu(kObjectMenu);
    HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
    if (popup != nullptr) {
      PrepareObjectMenu(popup);
      TrackViewPopupMenu(popup, screen.x, screen.y);
    }
    if (menu) ::DestroyMenu(menu);
    return;
  }
  // From the keyboard: the centre of the first selected shape's frame,
  // leaving its rotation aside; else the pointer.
  POINT client{};
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPlaceObject* placed = first ? first->AsPlaceObject() : nullptr;
  if (placed != nullptr) {
    const bool flipX = placed->GetFlipX(), flipY = placed->GetFlipY();
    MVDPoint centre{placed->GetPinX() - (flipX ? -placed->GetLocPinX() : placed->GetLocPinX()) +
                        (flipX ? -placed->GetWidth() / 2 : placed->GetWidth() / 2),
                    placed->GetPinY() - (flipY ? -placed->GetLocPinY() : placed->GetLocPinY()) +
                        (flipY ? -placed->GetHeight() / 2 : placed->GetHeight() / 2)};
    if (CMVPaintOwner* parent = placed->GetOwner()) parent->LocalToWorldPt(centre, &m_view.GetTool());
    m_view.GetTool().DocToDevicePrecise(centre, true);
    client = POINT{static_cast<LONG>(centre.x), static_cast<LONG>(centre.y)};
  } else {
    ::GetCursorPos(&client);
    ::ScreenToClient(m_view.GetSafeHwnd(), &client);
  }
  RightButtonDown(client);
}

void CContextMenus::PrepareObjectMenu(HMENU menu) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPaint* paint = first ? first->AsPaint() : nullptr;
  if (paint == nullptr || paint->GetCustomPropCount() == 0) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      if (::GetMenuItemID(menu, i) != kCustomProperties) continue;
      ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      // The separator before it goes when nothing, or another separator, follows it now.
      if (i > 0 && IsSeparatorAt(menu, i - 1) && (i >= ::GetMenuItemCount(menu) || IsSeparatorAt(menu, i)))
        ::DeleteMenu(menu, static_cast<UINT>(i - 1), MF_BYPOSITION);
      break;
    }
  }
  const bool isConnector = paint != nullptr && paint->IsKindOf(CMVConnector::kTypeCode);
  if (paint == nullptr || (!paint->IsOneDimensional() && !isConnector)) {
    RemoveRouteSubmenus(menu, 4);
    return;
  }
  if (isConnector) {
    UINT position = 0;
    ::InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, kSwapEnds, ShortText(kSwapEnds).c_str());
    if (paint->IsKindOf(CMVSmartConnector::kTypeCode)) {
      ::InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, kAutomaticRouting,
                    ShortText(kAutomaticRouting).c_str());
      ::InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, kRouteAround, ShortText(kRouteAround).c_str());
    }
    ::InsertMenuW(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
  CMVDocument* model = m_view.GetModel();
  const bool begin = model != nullptr && IsRoutedEnd(*model, *paint, true);
  const bool end = model != nullptr && IsRoutedEnd(*model, *paint, false);
  if (!begin && !end)
    RemoveRouteSubmenus(menu, 4);
  else if (!begin)
    RemoveRouteSubmenus(menu, 1);
  else if (!end)
    RemoveRouteSubmenus(menu, 2);
}

void CContextMenus::RemoveRouteSubmenus(HMENU menu, int mask) {
  if (mask == 4) {
    const int at = FindSubmenu(menu, kFirstRouteCommand, kLastRouteCommand);
    if (at < 0) return;
    // Each submenu by its commands and the separator only when it is one: a
    // menu the user edited may have lost or moved some of the three.
    for (int sub = at; sub >= 0; sub = FindSubmenu(menu, kFirstRouteCommand, kLastRouteCommand))
      ::DeleteMenu(menu, static_cast<UINT>(sub), MF_BYPOSITION);
    if (at < ::GetMenuItemCount(menu) && IsSeparatorAt(menu, at)) ::DeleteMenu(menu, static_cast<UINT>(at), MF_BYPOSITION);
    return;
  }
  const int at = mask == 1 ? FindSubmenu(menu, kFirstRouteCommand, kLastBeginRoute)
                           : FindSubmenu(menu, kLastBeginRoute + 1, kLastRouteCommand);
  if (at >= 0) ::DeleteMenu(menu, static_cast<UINT>(at), MF_BYPOSITION);
}

void CContextMenus::TrackViewPopupMenu(HMENU menu, int x, int y) {
  CWnd* owner = &m_view;
  while (owner->GetParent() != nullptr && (owner->GetStyle() & WS_CHILD) != 0) owner = owner->GetParent();
  // The cursor is set again once the menu is gone.
  m_view.m_cursorToRestore = -1;
  if (m_tracker) {
    m_tracker(menu, x, y);
    return;
  }
  ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, owner->GetSafeHwnd(), nullptr);
}

CMVActionRow* CContextMenus::ActionRowOf(UINT id) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPaint* paint = first ? first->AsPaint() : nullptr;
  return paint != nullptr ? paint->GetActionAt(static_cast<int>(id - kFirstShapeAction)) : nullptr;
}

void CContextMenus::OnUpdateShapeAction(CCmdUI* ui) {
  const CMVActionRow* row = ActionRowOf(ui->m_nID);
  if (row == nullptr) {
    ui->Enable(FALSE);
    return;
  }
  ui->SetCheck(row->checked.GetBool() ? 1 : 0);
  ui->Enable(!row->disabled.GetBool());
}

void CContextMenus::OnShapeAction(UINT id) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPaint* paint = first ? first->AsPaint() : nullptr;
  CMVDocument* model = m_view.GetModel();
  if (paint == nullptr || model == nullptr) return;
  CMVActionRow* row = paint->GetActionAt(static_cast<int>(id - kFirstShapeAction));
  // A disabled action does not run, whatever sent its command.
  if (row == nullptr || row->disabled.GetBool()) return;
  // The action is its cell's formula: evaluating it inside the change runs it.
  model->BeginChange(true);
  model->GetDependencyGraph()->QueueRecalc(&row->action, paint);
  (void)m_view.EndDocumentChange(true);
}
