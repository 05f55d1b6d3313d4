#include "app/app_preview_menus.h"

#include "app/mavelin_app.h"

#include "core/dc/port_dc.h"
#include "dialogs/preview_painters.h"
#include "platform/afx/afx_frame.h"
#include "platform/user/user.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

namespace mv {
namespace {

struct PreviewMenu {
  UINT button;  // the toolbar command; its menu's items follow it
  UINT first;   // the item drawn as value 0
  UINT last;
  UINT menu;    // the menu resource
  void (*painter)(const PreviewPaintContext&);
};

constexpr PreviewMenu kPreviewMenus[] = {
    {35070, 35071, 35081, 2512, DrawLineWeightMenuItem},
    {35090, 35091, 35097, 2513, DrawLinePatternMenuItem},
    {35030, 35031, 35044, 2514, DrawArrowMenuItem},
    {35050, 35051, 35059, 2515, DrawFillPatternMenuItem},
};

const PreviewMenu* MenuOfItem(UINT command) {
  for (const PreviewMenu& menu : kPreviewMenus)
    if (command >= menu.first && command <= menu.last) return &menu;
  return nullptr;
}

// The raised frame of the item under the pointer.
void FrameHoveredItem(HDC dc, const RECT& r) {
  const auto line = [dc](int colorIndex, std::initializer_list<POINT> points) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(colorIndex));
    HGDIOBJ old = ::SelectObject(dc, pen);
    const POINT* p = points.begin();
    ::MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p) ::LineTo(dc, p->x, p->y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  };
  line(COLOR_BTNHIGHLIGHT, {{r.left + 1, r.bottom}, {r.left + 1, r.top}, {r.right - 2, r.top}});
  line(COLOR_3DDKSHADOW, {{r.right - 2, r.top}, {r.right - 2, r.bottom}, {r.left + 1, r.bottom}});
  line(COLOR_BTNSHADOW, {{r.right - 3, r.top}, {r.right - 3, r.bottom - 1}, {r.left + 1, r.bottom - 1}});
}

}  // namespace

int AddPreviewMenuButtons(CMVSToolBar& bar) {
  int replaced = 0;
  for (const PreviewMenu& row : kPreviewMenus) {
    const int index = bar.CommandToIndex(row.button);
    if (index < 0) continue;
    HMENU loaded = AfxLoadMenu(row.menu);
    if (loaded == nullptr) continue;
    const CMVSToolbarButton* face = bar.GetButton(index);
    const CMVSToolbarMenuButton button(row.button, ::GetSubMenu(loaded, 0), face->imageIndex, face->text.GetString());
    ::DestroyMenu(loaded);
    replaced += bar.ReplaceButton(row.button, button);
  }
  return replaced;
}

bool DrawPreviewMenuItem(HDC dc, const CMVSToolbarMenuButton& item, const CIndexDecoder& tables) {
  const PreviewMenu* menu = MenuOfItem(item.command);
  if (menu == nullptr || dc == nullptr) return false;
  CMVPortDC port(const_cast<CIndexDecoder*>(&tables), dc);
  PreviewPaintContext context;
  context.port = &port;
  context.rect = item.rect;
  context.rect.left += 5;
  context.rect.right -= 5;
  context.item = static_cast<std::int32_t>(item.command - menu->first);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  menu->painter(context);
  ::SetBkMode(dc, oldMode);
  POINT cursor{};
  if (::GetCursorPos(&cursor) && item.parentWnd != nullptr && item.parentWnd->GetSafeHwnd() != nullptr) {
    ::ScreenToClient(item.parentWnd->GetSafeHwnd(), &cursor);
    if (::PtInRect(&item.rect, cursor)) FrameHoveredItem(dc, item.rect);
  }
  return true;
}

}  // namespace mv

bool CMavelinApp::DrawPreviewMenuItem(HDC dc, const CMVSToolbarMenuButton& item) const {
  const CMavelDoc* document = GetActiveDrawing();
  return document != nullptr && mv::DrawPreviewMenuItem(dc, item, document->GetModel().GetIndexDecoder());
}
