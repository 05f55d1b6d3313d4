#include "view/input/hover_action_button.h"

#include <string>

#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/context_menu.h"

namespace {

constexpr int kArrowCursor = 3029;
// The button in the shape's local frame, pixels beyond its top-right corner.
constexpr double kButtonGap = 8;
constexpr double kButtonSide = 16;

}  // namespace

CMVPaint* ShapeActionButton::SingleSelectedShape() {
  const auto& selection = m_view.GetSelection();
  if (selection.size() != 1 || selection[0].shape == nullptr) return nullptr;
  return selection[0].shape->AsPaint();
}

void ShapeActionButton::GetButtonQuad(CMVPaint& shape, POINT corners[4]) {
  CMVTool& mapper = m_view.GetTool();
  const double gap = mapper.DeviceToDocX(kButtonGap), side = mapper.DeviceToDocX(kButtonSide);
  const double rise = mapper.DeviceToDocY(kButtonSide);
  double x0 = shape.GetWidth() + gap, x1 = x0 + side;
  if (shape.GetFlipX()) {
    x0 = -gap - side;
    x1 = -gap;
  }
  double y0 = -rise, y1 = 0;
  if (shape.GetFlipY()) {
    y0 = shape.GetHeight();
    y1 = y0 + rise;
  }
  const MVDPoint local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) {
    MVDPoint p = local[i];
    shape.LocalToWorldPt(p, &mapper);
    corners[i] = mapper.DocToDevice(p, true);
  }
}

bool ShapeActionButton::IsPointerOver(POINT client) {
  CMVPaint* shape = SingleSelectedShape();
  if (shape == nullptr) return false;
  POINT corners[4];
  GetButtonQuad(*shape, corners);
  HRGN region = ::CreatePolygonRgn(corners, 4, ALTERNATE);
  const bool inside = ::PtInRegion(region, client.x, client.y) != 0;
  ::DeleteObject(region);
  return inside;
}

bool ShapeActionButton::IsPointerOver() {
  POINT pointer{};
  ::GetCursorPos(&pointer);
  ::ScreenToClient(m_view.GetSafeHwnd(), &pointer);
  return IsPointerOver(pointer);
}

bool ShapeActionButton::HasActions() {
  CMVPaint* shape = SingleSelectedShape();
  if (shape == nullptr) return false;
  for (int i = 0; i < shape->GetActionCount(); ++i)
    if (CMVActionRow* row = shape->GetActionAt(i); row != nullptr && !row->menu.GetText().empty()) return true;
  return false;
}

bool ShapeActionButton::TrackHover(POINT client) {
  if (IsPointerOver(client) && HasActions()) {
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
    m_view.m_cursorToRestore = kArrowCursor;
    if (m_timer == 0) m_timer = ::SetTimer(m_view.GetSafeHwnd(), kTimerId, kDelayMs, nullptr);
    if (!m_shown) {
      m_shown = true;
      m_view.Invalidate(FALSE);
    }
    return true;
  }
  StopTimer();
  if (m_shown) {
    m_shown = false;
    m_view.Invalidate(FALSE);
  }
  return false;
}

void ShapeActionButton::StopTimer() {
  if (m_timer == 0) return;
  ::KillTimer(m_view.GetSafeHwnd(), m_timer);
  m_timer = 0;
}

void ShapeActionButton::OnTimer(UINT_PTR id) {
  if (id == kTimerId && m_timer != 0) (void)ShowActionMenu();
}

bool ShapeActionButton::ShowActionMenu() {
  StopTimer();
  if (!IsPointerOver() || !HasActions()) return false;
  CMVPaint* shape = SingleSelectedShape();
  HMENU menu = LoadViewMenu(CContextMenus::kActionsMenu);
  HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
  if (popup == nullptr) {
    if (menu) ::DestroyMenu(menu);
    return false;
  }
  const int count = std::min(shape->GetActionCount(), kMaxItems);
  for (int i = 0; i < count; ++i) {
    CMVActionRow* row = shape->GetActionAt(i);
    const UINT id = CContextMenus::kFirstShapeAction + static_cast<UINT>(i);
    const std::u16string text = row ? row->menu.GetText() : std::u16string();
    if (text.empty()) {
      ::ModifyMenuW(popup, static_cast<UINT>(i), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_BYPOSITION | MF_STRING;
    if (row->checked.GetBool()) flags |= MF_CHECKED;
    if (row->disabled.GetBool()) flags |= MF_GRAYED;
    ::ModifyMenuW(popup, static_cast<UINT>(i), flags, id, text.c_str());
  }
  while (::GetMenuItemCount(popup) > count) ::DeleteMenu(popup, static_cast<UINT>(count), MF_BYPOSITION);
  POINT pointer{};
  ::GetCursorPos(&pointer);
  if (auto* menus = m_view.FindExtension<CContextMenus>()) menus->TrackViewPopupMenu(popup, pointer.x, pointer.y);
  ::DestroyMenu(menu);
  return true;
}
