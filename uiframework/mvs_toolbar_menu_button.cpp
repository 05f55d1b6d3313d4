#include "uiframework/mvs_toolbar_menu_button.h"

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_wnd.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_SERIAL(CMVSToolbarMenuButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr UINT kUseDisabled = 0x0001;        // GMDI_USEDISABLED
constexpr UINT kMenuBreakStyle = TBBS_MVS_MENUBREAK;

int GlyphExtent() { return CMVSToolbarMenuButton::kGlyphSize * (CMVSToolBar::largeIcons ? 2 : 1); }

}  // namespace

CMVSToolbarMenuButton::CMVSToolbarMenuButton() = default;

CMVSToolbarMenuButton::CMVSToolbarMenuButton(UINT commandId, HMENU menu, int image, const char16_t* label,
                                             BOOL user) {
  command = commandId;
  userImage = user;
  AssignImage(image);
  lastHorizontal = TRUE;
  text = label ? label : u"";
  BuildFromMenu(menu);
}

CMVSToolbarMenuButton::~CMVSToolbarMenuButton() = default;

int CMVSToolbarMenuButton::BuildFromMenu(HMENU menu) {
  items.clear();
  if (!menu || !IsMenu(menu)) return 0;
  const UINT defaultItem = GetMenuDefaultItem(menu, FALSE, kUseDisabled);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    UINT id = sub ? static_cast<UINT>(-1) : GetMenuItemID(menu, i);
    if (!sub && (state & MF_SEPARATOR)) id = 0;
    char16_t buffer[512] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), buffer, 512, MF_BYPOSITION);
    auto item = std::make_unique<CMVSToolbarMenuButton>();
    item->command = id;
    item->text = buffer;
    if (sub) item->BuildFromMenu(sub);
    if (id != 0 && id != static_cast<UINT>(-1) && id == defaultItem) item->isDefault = TRUE;
    if (state & MF_MENUBREAK) item->style |= kMenuBreakStyle;
    items.push_back(std::move(item));
  }
  return count;
}

HMENU CMVSToolbarMenuButton::MakeMenuHandle() const {
  if (items.empty() && HasRealCommand() && !menuOnly) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  UINT defaultCommand = 0;
  for (const auto& item : items) {
    UINT flags = (item->style & kMenuBreakStyle) ? MF_MENUBREAK : 0;
    if (item->HasTearOffBar()) flags |= MF_MENUBARBREAK;
    BOOL ok = FALSE;
    if (item->command == 0) {
      ok = AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item->command == static_cast<UINT>(-1)) {
      HMENU sub = item->MakeMenuHandle();
      ok = sub && AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->text);
      if (!ok && sub) DestroyMenu(sub);
    } else {
      ok = AppendMenuW(menu, flags | MF_STRING, item->command, item->text);
      if (item->isDefault) defaultCommand = item->command;
    }
    if (!ok) {
      DestroyMenu(menu);
      return nullptr;
    }
  }
  if (defaultCommand) SetMenuDefaultItem(menu, defaultCommand, FALSE);
  return menu;
}

void CMVSToolbarMenuButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarButton::AssignFrom(source);
  const auto* menu = dynamic_cast<const CMVSToolbarMenuButton*>(&source);
  if (!menu) return;
  isDefault = menu->isDefault;
  menuOnly = menu->menuOnly;
  radioLook = menu->radioLook;
  AssignTearOffBar(menu->tearOffBar);
  items.clear();
  for (const auto& item : menu->items) {
    std::unique_ptr<CMVSToolbarMenuButton> copy(
        static_cast<CMVSToolbarMenuButton*>(item->GetRuntimeClass()->CreateObject()));
    copy->AssignFrom(*item);
    items.push_back(std::move(copy));
  }
}

void CMVSToolbarMenuButton::AttachToParent(CWnd* parent) {
  if (parent) {
    hasMenuArrow = (command == 0 || !items.empty()) ? TRUE : FALSE;
    menuMode = FALSE;
  }
  parentWnd = parent;
}

CRect CMVSToolbarMenuButton::ArrowArea() const {
  if (menuOnly) return rect;
  CRect area = rect;
  const int extent = GlyphExtent() + 2;
  if (lastHorizontal) {
    area.left = area.right - extent;
  } else {
    area.top = area.bottom - extent;
  }
  return area;
}

SIZE CMVSToolbarMenuButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) {
  lastHorizontal = horizontal;
  const int arrow = (hasMenuArrow || menuMode) ? GlyphExtent() - 1 : 0;
  SIZE size = CMVSToolbarButton::ComputeSize(dc, defaultSize, horizontal);
  if (horizontal) {
    size.cx += arrow;
  } else {
    size.cy += arrow;
  }
  if (menuMode) size.cx += defaultSize.cx + 6;
  return size;
}

void CMVSToolbarMenuButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL horizontal,
                                       BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) {
  const MVSUiData& ui = MVSUiData::Instance();
  HDC hdc = dc->GetSafeHdc();
  const int glyph = GlyphExtent();
  CRect part = area;
  CRect arrow;
  if (hasMenuArrow) {
    if (horizontal) {
      part.right -= glyph + 2;
      arrow = CRect(part.right - 1, area.top, area.right, area.bottom);
    } else {
      part.bottom -= glyph + 2;
      arrow = CRect(area.left, part.bottom - 1, area.right, area.bottom);
    }
  }
  const UINT savedStyle = style;
  const bool split = HasRealCommand() && !menuOnly;
  if (clickedOnArrow && split) style &= ~TBBS_PRESSED;
  CMVSToolbarButton::DrawButton(dc, part, images, horizontal, customizeMode, highlighted, drawBorder, greyDisabled);

  if (hasMenuArrow) {
    if (style & (TBBS_CHECKED | TBBS_PRESSED)) arrow.OffsetRect(1, 1);
    if (split && (highlighted || (style & TBBS_PRESSED))) {
      const CRect divider(arrow.left, arrow.top, arrow.left + 2, arrow.bottom);
      Draw3dRect(hdc, &divider, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    // The arrow glyph: a small solid triangle, down on horizontal bars.
    const bool disabled = customizeMode ? !IsCustomizable() : (style & TBBS_DISABLED) != 0;
    const COLORREF color = disabled ? ui.grayTextColor : ui.buttonTextColor;
    const CPoint centre = arrow.CenterPoint();
    const int half = glyph / 4 + 1;
    for (int i = 0; i < half; ++i) {
      const bool down = horizontal && !menuOnly;
      const CRect line = down ? CRect(centre.x - half + 1 + i, centre.y - 1 + i, centre.x + half - i, centre.y + i)
                              : CRect(centre.x - 1 + i, centre.y - half + 1 + i, centre.x + i, centre.y + half - i);
      FillSolidRect(hdc, &line, color);
    }
  }
  if (!customizeMode && drawBorder) {
    const COLORREF light = ui.buttonHighlightColor, shadow = ui.buttonShadowColor;
    if (style & (TBBS_CHECKED | TBBS_PRESSED)) {
      if (clickedOnArrow && split) {
        Draw3dRect(hdc, &part, light, shadow);
        const CRect sunk(arrow.left, arrow.top, arrow.right - 1, arrow.bottom - 1);
        Draw3dRect(hdc, &sunk, shadow, light);
      } else {
        Draw3dRect(hdc, &area, shadow, light);
      }
    } else if (highlighted && !(style & (TBBS_CHECKED | TBBS_DISABLED | TBBS_INDETERMINATE))) {
      Draw3dRect(hdc, &area, light, shadow);
    }
  }
  style = savedStyle;
}

BOOL CMVSToolbarMenuButton::HandleClick(CWnd* parent, BOOL delay) {
  clickedOnArrow = FALSE;
  if (!parent) parent = parentWnd;
  if (hasMenuArrow && !menuMode && !delay) {
    if (HasRealCommand()) {
      CPoint point;
      GetCursorPos(&point);
      if (parent) parent->ScreenToClient(&point);
      if (!ArrowArea().PtInRect(point)) return FALSE;
    }
    clickedOnArrow = TRUE;
  }
  if (HasRealCommand() && !hasMenuArrow && !menuOnly && !clickedOnArrow) return FALSE;
  // Popup menus are not part of the framework yet: nothing can open.
  return FALSE;
}

void CMVSToolbarMenuButton::CancelPopup() { closePending = FALSE; }

void CMVSToolbarMenuButton::Serialize(CArchive& ar) {
  CMVSToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(menuOnly);
    if (StoredVersionAtLeast(4, 71)) ar << static_cast<std::uint32_t>(tearOffBar);
    ar.WriteCount(items.size());
    for (const auto& item : items) ar.WriteObject(item.get());
    return;
  }
  items.clear();
  std::int32_t only = 0;
  ar >> only;
  menuOnly = only ? TRUE : FALSE;
  std::uint32_t tearOff = 0;
  if (StoredVersionAtLeast(4, 71)) ar >> tearOff;
  AssignTearOffBar(tearOff);
  const DWORD_PTR count = ar.ReadCount();
  for (DWORD_PTR i = 0; i < count; ++i) {
    std::unique_ptr<CMVSToolbarMenuButton> item(
        static_cast<CMVSToolbarMenuButton*>(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarMenuButton))));
    if (item) items.push_back(std::move(item));
  }
}
