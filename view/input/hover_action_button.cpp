#include "view/input/hover_action_button.h"

#include <algorithm>
#include <cmath>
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

void ShapeActionButton::Draw(HDC window, const RECT& area) {
  CMVPaint* shape = m_shown ? SingleSelectedShape() : nullptr;
  if (shape == nullptr || window == nullptr) return;
  POINT corners[4];
  GetButtonQuad(*shape, corners);
  RECT box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const POINT& p : corners) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x + 1);
    box.bottom = std::max(box.bottom, p.y + 1);
  }
  RECT overlap{};
  if (!::IntersectRect(&overlap, &box, &area)) return;
  // A raised face with a small triangle pointing down: a menu is behind it.
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
  HBRUSH face = ::CreateSolidBrush(RGB(236, 236, 236));
  HBRUSH mark = ::CreateSolidBrush(RGB(32, 32, 32));
  HGDIOBJ oldPen = ::SelectObject(window, pen);
  HGDIOBJ oldBrush = ::SelectObject(window, face);
  ::Polygon(window, corners, 4);
  const auto mix = [&](double u, double v) {
    const double top = 1 - v;
    return POINT{static_cast<LONG>(std::lround((corners[0].x * (1 - u) + corners[1].x * u) * top +
                                               (corners[3].x * (1 - u) + corners[2].x * u) * v)),
                 static_cast<LONG>(std::lround((corners[0].y * (1 - u) + corners[1].y * u) * top +
                                               (corners[3].y * (1 - u) + corners[2].y * u) * v))};
  };
  const POINT triangle[3] = {mix(0.25, 0.35), mix(0.75, 0.35), mix(0.5, 0.7)};
  ::SelectObject(window, mark);
  ::Polygon(window, triangle, 3);
  ::SelectObject(window, oldBrush);
  ::SelectObject(window, oldPen);
  ::DeleteObject(mark);
  ::DeleteObject(face);
  ::DeleteObject(pen);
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
