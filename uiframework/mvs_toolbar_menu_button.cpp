#include "uiframework/mvs_toolbar_menu_button.h"

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_wnd.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/menu_ids_internal.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_tear_off_id_pool.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"

IMPLEMENT_SERIAL(CMVSToolbarMenuButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr UINT kMenuBreakStyle = TBBS_MVS_MENUBREAK;

int GlyphExtent() { return CMVSToolbarMenuButton::kGlyphSize * (CMVSToolBar::largeIcons ? 2 : 1); }

// The popup that hosts a bar window, or null.
CMVSPopupMenu* PopupOfBar(const CWnd* bar) {
  if (!bar || !bar->GetSafeHwnd()) return nullptr;
  return dynamic_cast<CMVSPopupMenu*>(CWnd::FromHandlePermanent(::GetParent(bar->GetSafeHwnd())));
}

void DrawGlyph(CDC* dc, int glyph, const CRect& area) {
  const int size = GlyphExtent();
  const POINT at{area.left + (area.Width() - size) / 2, area.top + (area.Height() - size) / 2};
  MVSMenuGlyphs::Draw(dc, glyph, at, CMVSToolBar::largeIcons ? SIZE{size, size} : SIZE{0, 0});
}

// Looked up each time: the number lives as long as the window system.
UINT DrawMenuItemMessage() { return RegisterWindowMessageW(u"MVSTOOLBAR_DRAWMENUITEM"); }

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

CMVSToolbarMenuButton::~CMVSToolbarMenuButton() {
  if (popup) popup->SetParentButton(nullptr);
  AssignTearOffBar(0);
}

void CMVSToolbarMenuButton::AssignTearOffBar(UINT id) {
  if (id == tearOffBar) return;
  if (MVSTearOffIdPool* pool = MVSTearOffIdPool::Instance()) {
    if (tearOffBar != 0) pool->AddRef(tearOffBar, FALSE);
    if (id != 0) pool->AddRef(id, TRUE);
  }
  tearOffBar = id;
}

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
    if (sub) {
      item->AssignTearOffBar(MVSTearOffIdPool::TakeIdFromText(item->text));
      item->BuildFromMenu(sub);
    }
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
      ok = sub && AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                              MVSTearOffIdPool::TextWithId(item->tearOffBar, item->text));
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
    if (dynamic_cast<CMVSMenuBar*>(parent)) {
      hasMenuArrow = (command != 0 && !items.empty()) ? TRUE : FALSE;
      showText = TRUE;
      showImage = FALSE;
    } else {
      hasMenuArrow = (command == 0 || !items.empty()) ? TRUE : FALSE;
    }
    if (dynamic_cast<CMVSPopupMenuBar*>(parent)) {
      menuMode = TRUE;
      showText = TRUE;
      showImage = FALSE;
    } else {
      menuMode = FALSE;
    }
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
  // Menu rows show the shortcut the user's tables give now, not the one
  // written into the menu resource.
  constexpr UINT kFirstSystemCommand = 61440, kLastSystemCommand = 61935;
  if (menuMode && MVSKeyboardManager::Instance() && (command < kFirstSystemCommand || command > kLastSystemCommand)) {
    if (const int tab = text.Find(u'\t'); tab >= 0) text = text.Left(tab);
    if (const CString shortcut = mv::CommandShortcutText(parentWnd, command); !shortcut.IsEmpty())
      text += u"\t" + shortcut;
  }
  const int arrow = (hasMenuArrow || menuMode) ? GlyphExtent() - 1 : 0;
  SIZE size = CMVSToolbarButton::ComputeSize(dc, defaultSize, horizontal);
  if (horizontal) size.cx += arrow;
  if (menuMode) size.cx += defaultSize.cx + 6;
  if (auto* bar = dynamic_cast<CMVSPopupMenuBar*>(parentWnd)) {
    size.cy = bar->GetRowHeight();
  } else if (!horizontal) {
    size.cy += arrow;
  }
  return size;
}

void CMVSToolbarMenuButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL horizontal,
                                       BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) {
  if (menuMode) {
    DrawAsMenuItem(dc, area, images, customizeMode, highlighted, greyDisabled);
    return;
  }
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
  if (clickedOnArrow && split) {
    style &= ~TBBS_PRESSED;
  } else if (popup) {
    style |= TBBS_PRESSED;
  }
  CMVSToolbarButton::DrawButton(dc, part, images, horizontal, customizeMode, highlighted, drawBorder, greyDisabled);

  if (hasMenuArrow) {
    if (style & (TBBS_CHECKED | TBBS_PRESSED)) arrow.OffsetRect(1, 1);
    if (split && (highlighted || (style & TBBS_PRESSED) || popup)) {
      const CRect divider(arrow.left, arrow.top, arrow.left + 2, arrow.bottom);
      Draw3dRect(hdc, &divider, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    const bool disabled = customizeMode ? !IsCustomizable() : (style & TBBS_DISABLED) != 0;
    int glyph = (horizontal && !menuOnly) ? MVSMenuGlyphs::kDown : MVSMenuGlyphs::kRight;
    if (disabled) ++glyph;
    if (popup && !(style & (TBBS_CHECKED | TBBS_PRESSED))) arrow.OffsetRect(1, 1);
    DrawGlyph(dc, glyph, arrow);
  }
  if (!customizeMode && drawBorder) {
    const COLORREF light = ui.buttonHighlightColor, shadow = ui.buttonShadowColor;
    if ((style & (TBBS_CHECKED | TBBS_PRESSED)) || popup) {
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
  auto* menuBar = dynamic_cast<CMVSMenuBar*>(parent);
  if (popup) {
    CMVSPopupMenu* open = popup;
    popup = nullptr;
    open->closeParentOnDestroy = FALSE;
    open->DestroyWindow();
    if (menuBar) menuBar->SetDroppedButton(nullptr);
  } else if (auto* popupBar = dynamic_cast<CMVSPopupMenuBar*>(parent); delay && popupBar && !CMVSToolBar::customizeMode) {
    popupBar->SetDelayedOpen(this);
  } else {
    if (menuBar) {
      if (CMVSToolbarMenuButton* dropped = menuBar->GetDroppedButton(); dropped && dropped != this) {
        dropped->CancelPopup();
      }
    }
    if (!ShowPopup(parent)) return FALSE;
    if (menuBar) menuBar->SetDroppedButton(this);
  }
  if (parent && parent->GetSafeHwnd()) {
    ::InvalidateRect(parent->GetSafeHwnd(), &rect, TRUE);
  }
  mv::NoteCommandForDynamicHelp(command);
  return TRUE;
}

BOOL CMVSToolbarMenuButton::ShowPopup(CWnd* parent) {
  if (popup) return FALSE;
  if (!parent) parent = parentWnd;
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  CPoint at;
  if (auto* popupBar = dynamic_cast<CMVSPopupMenuBar*>(parent)) {
    CRect window;
    ::GetWindowRect(::GetParent(popupBar->GetSafeHwnd()), &window);
    CPoint top(rect.left, rect.top);
    parent->ClientToScreen(&top);
    at = CPoint(window.right + 1, top.y - 2);
  } else if (auto* menuBar = dynamic_cast<CMVSMenuBar*>(parent); menuBar && !menuBar->IsHorizontal()) {
    at = CPoint(rect.right + 1, rect.top);
    parent->ClientToScreen(&at);
  } else {
    at = CPoint(rect.left - 1, rect.bottom);
    parent->ClientToScreen(&at);
  }
  HMENU menu = MakeMenuHandle();
  if (!menu && !AllowsEmptyMenu()) return FALSE;
  std::unique_ptr<CMVSPopupMenu> created = CreatePopupObject();
  if (!created) {
    if (menu) DestroyMenu(menu);
    return FALSE;
  }
  if (created->GetMenuBar()->GetButtonCount() > 0 && menu) {
    DestroyMenu(menu);
    menu = nullptr;
  }
  created->SetParentButton(this);
  popup = created.get();
  if (!created->Create(parent, at.x, at.y, menu, FALSE, FALSE)) {
    popup = nullptr;
    return FALSE;
  }
  // The window owns the object from here: it deletes itself when destroyed.
  CMVSPopupMenu* shown = created.release();
  if (CMVSPopupMenu* holder = PopupOfBar(parent); holder && popup == shown) {
    shown->messageTarget = holder->messageTarget;
  }
  return TRUE;
}

std::unique_ptr<CMVSPopupMenu> CMVSToolbarMenuButton::CreatePopupObject() {
  return std::make_unique<CMVSPopupMenu>();
}

void CMVSToolbarMenuButton::CancelPopup() {
  if (popup && popup->GetSafeHwnd()) {
    if (!popup->IsSendingCommand()) {
      CMVSPopupMenu* open = popup;
      open->SaveCustomizedItems();
      open->closeParentOnDestroy = FALSE;
      open->CloseMenu(FALSE);
    }
    // Otherwise the bar is sending its command and destroys the chain itself.
  }
  popup = nullptr;
  if (parentWnd && parentWnd->GetSafeHwnd()) {
    ::InvalidateRect(parentWnd->GetSafeHwnd(), &rect, TRUE);
    ::UpdateWindow(parentWnd->GetSafeHwnd());
  }
  closePending = FALSE;
}

void CMVSToolbarMenuButton::SaveMenuCustomization() {
  CMVSPopupMenu* outer = PopupOfBar(parentWnd);
  if (!outer) return;
  while (CMVSPopupMenu* up = outer->GetParentPopup()) outer = up;
  outer->SaveCustomizedItems();
}

BOOL CMVSToolbarMenuButton::PrepareForDrag() {
  if (popup) popup->CloseSubmenus();
  return TRUE;
}

void CMVSToolbarMenuButton::ShowAsRadio() {
  radioLook = TRUE;
  if (parentWnd && parentWnd->GetSafeHwnd()) {
    const CRect image = GetImageRect();
    ::InvalidateRect(parentWnd->GetSafeHwnd(), &image, TRUE);
    ::UpdateWindow(parentWnd->GetSafeHwnd());
  }
}

CRect CMVSToolbarMenuButton::GetImageRect() const {
  const int imageWidth = CMVSToolBar::GetMenuItemImageSize().cx;
  return CRect(rect.left + 2, rect.top, rect.left + 2 + imageWidth + 2, rect.bottom);
}

void CMVSToolbarMenuButton::GetMenuMargins(int& leftMargin, int& glyphWidth) {
  leftMargin = CMVSToolBar::GetMenuItemImageSize().cx / 2 + 3;
  glyphWidth = kGlyphSize;
}

int CMVSToolbarMenuButton::DrawListItem(CDC* dc, const CRect& row, BOOL selected) {
  CMVSToolbarButton::DrawListItem(dc, row, selected);
  if (command == 0 || !items.empty()) {
    const int glyph = GlyphExtent();
    const CRect arrow(row.right - glyph, row.top, row.right, row.bottom);
    DrawGlyph(dc, selected ? MVSMenuGlyphs::kRightHighlighted : MVSMenuGlyphs::kRight, arrow);
    const CRect divider(row.right - glyph - 3, row.top + 2, row.right - glyph - 1, row.bottom - 2);
    const MVSUiData& ui = MVSUiData::Instance();
    Draw3dRect(dc->GetSafeHdc(), &divider, ui.buttonShadowColor, ui.buttonHighlightColor);
  }
  return row.Width();
}

void CMVSToolbarMenuButton::DrawAsMenuItem(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL customizeMode,
                                           BOOL highlighted, BOOL greyDisabled) {
  HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  // The frame may draw the whole row itself (preview rows).
  HWND top = parentWnd && parentWnd->GetSafeHwnd() ? GetAncestor(parentWnd->GetSafeHwnd(), GA_ROOTOWNER) : nullptr;
  if (!top) {
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) top = app->m_pMainWnd->GetSafeHwnd();
  }
  if (top && ::SendMessageW(top, DrawMenuItemMessage(), reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(this))) {
    return;
  }
  const BOOL disabledLook = customizeMode ? (IsCustomizable() ? FALSE : TRUE) : ((style & TBBS_DISABLED) ? TRUE : FALSE);
  if (popup && !closePending) highlighted = TRUE;
  auto* bar = dynamic_cast<CMVSPopupMenuBar*>(parentWnd);
  HGDIOBJ oldFont = nullptr;
  if (HasRealCommand() && !menuOnly && bar && command == bar->defaultItem) {
    oldFont = SelectObject(hdc, ui.menuBoldFont);
  }
  const CRect imageRect = GetImageRect();
  CRect cell = imageRect;
  cell.InflateRect(1, -1);

  const BOOL checkedLook = (style & (TBBS_CHECKED | TBBS_INDETERMINATE)) ? TRUE : FALSE;
  // Rarely used items of menu-bar menus get a shaded image column.
  CMVSPopupMenu* holder = PopupOfBar(parentWnd);
  const BOOL rarelyShaded = (MVSMenuOptions::recentlyUsedMenus && CMVSToolBar::IsCommandSeldomUsed(command) && holder &&
                             holder->IsFromMenuBar()) ? TRUE : FALSE;
  BOOL cellFilled = FALSE;
  if (!showImage) {
    if (CMVSToolBar::GetCommandImage(command, TRUE) >= 0) {
      showImage = TRUE;
      userImage = TRUE;
      userImageIndex = CMVSToolBar::GetCommandImage(command, TRUE);
    } else if (CMVSToolBar::GetCommandImage(command, FALSE) >= 0) {
      showImage = TRUE;
      userImage = FALSE;
      imageIndex = CMVSToolBar::GetCommandImage(command, FALSE);
    }
  }
  const BOOL hasImage = (showImage && EffectiveImage() >= 0) ? TRUE : FALSE;
  if (rarelyShaded) {
    if (!((highlighted && checkedLook) || (!hasImage && !checkedLook))) {
      ui.FillCheckedRect(hdc, cell);
      cellFilled = TRUE;
    }
  } else if (checkedLook && !highlighted) {
    ui.FillCheckedRect(hdc, cell);
    cellFilled = TRUE;
  }

  BOOL imageDrawn = FALSE;
  CMVSImageStrip* strip = userImage ? CMVSToolBar::userImages : images;
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  const CMVSUserTool* tool = tools && !userImage ? tools->FindTool(command) : nullptr;
  if (hasImage && (strip || tool)) {
    const SIZE size = !strip                        ? SIZE{0, 0}
                      : strip->GetDrawSize().cx > 0 ? strip->GetDrawSize()
                                                    : strip->GetImageSize();
    int ix = imageRect.left + (imageRect.Width() - size.cx) / 2;
    int iy = imageRect.top + (imageRect.Height() - size.cy) / 2;
    if ((style & TBBS_CHECKED) && !customizeMode) {
      ++ix;
      ++iy;
    }
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, imageRect.left, imageRect.top, imageRect.right, imageRect.bottom);
    const BOOL pressed = (style & TBBS_PRESSED) ? TRUE : FALSE;
    if (tool) {
      // The tool's program icon stands in for the strip image.
      tool->DrawIcon(hdc, imageRect);
    } else if (pressed || !disabledLook || !greyDisabled || customizeMode) {
      strip->Draw(hdc, ix, iy, EffectiveImage());
    }
    if (!tool && !customizeMode && !pressed) {
      const BOOL light = cellFilled;
      const BOOL disabledForm = (greyDisabled && disabledLook) ? TRUE : FALSE;
      if (light || disabledForm) strip->Draw(hdc, ix, iy, EffectiveImage(), light, disabledForm);
    }
    RestoreDC(hdc, saved);
    imageDrawn = TRUE;
  }
  if (!imageDrawn) {
    if (CMVSFrameHooks* hooks = mv::FrameHooksFor(parentWnd)) imageDrawn = hooks->OnPaintMenuImage(dc, this, imageRect);
  }

  if (style & TBBS_CHECKED) {
    if (imageDrawn) {
      Draw3dRect(hdc, &cell, ui.buttonShadowColor, ui.buttonHighlightColor);
    } else {
      CRect box = cell;
      box.DeflateRect(0, 1);
      if (rarelyShaded && !cellFilled) FillRect(hdc, &box, ui.buttonFaceBrush);
      int glyph = radioLook ? MVSMenuGlyphs::kRadio : MVSMenuGlyphs::kCheck;
      if (style & TBBS_DISABLED) ++glyph;
      DrawGlyph(dc, glyph, box);
      Draw3dRect(hdc, &box, ui.buttonShadowColor, ui.buttonHighlightColor);
    }
  } else if (imageDrawn && highlighted) {
    Draw3dRect(hdc, &cell, ui.buttonHighlightColor, ui.buttonShadowColor);
  }

  BOOL systemGlyph = FALSE;
  if (!imageDrawn) {
    int glyph = -1;
    switch (command) {
      case SC_MINIMIZE: glyph = MVSMenuGlyphs::kMinimize; break;
      case SC_RESTORE: glyph = MVSMenuGlyphs::kRestore; break;
      case SC_CLOSE: glyph = MVSMenuGlyphs::kClose; break;
      case SC_MAXIMIZE: glyph = MVSMenuGlyphs::kMaximize; break;
      default: break;
    }
    if (glyph >= 0) {
      CRect box = imageRect;
      box.DeflateRect(2, 2);
      DrawGlyph(dc, disabledLook ? glyph + 1 : glyph, box);
      if (highlighted) Draw3dRect(hdc, &box, ui.buttonHighlightColor, ui.buttonShadowColor);
      systemGlyph = TRUE;
    }
  }

  CRect textRect(cell.right + 2, area.top, area.right, area.bottom);
  COLORREF color = disabledLook ? ui.grayTextColor : ui.buttonTextColor;
  if (highlighted && !customizeMode) {
    const int left = ((style & TBBS_CHECKED) || imageDrawn || systemGlyph) ? cell.right + 1 : cell.left;
    const CRect fill(left, cell.top, area.right - 1, cell.bottom);
    FillRect(hdc, &fill, ui.selectionBrush);
    color = disabledLook ? ui.buttonFaceColor : ui.selectionTextColor;
  }
  CString label = text;
  CString shortcut;
  if (const int tab = label.Find(u'\t'); tab >= 0) {
    shortcut = label.Mid(tab + 1);
    label = label.Left(tab);
  }
  CRect labelRect = textRect;
  labelRect.left += 3;
  if (!textFits) {
    const CString dots(u"...");
    while (!label.IsEmpty()) {
      CRect measure(0, 0, 0, 0);
      const CString candidate = label + dots;
      DrawTextW(hdc, candidate, candidate.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE);
      if (measure.Width() <= labelRect.Width()) break;
      label = label.Left(label.GetLength() - 1);
    }
    label += dots;
  }
  const int mode = SetBkMode(hdc, TRANSPARENT);
  const auto drawText = [&](const CString& value, CRect box, UINT format) {
    if (disabledLook && !highlighted) {
      CRect emboss = box;
      emboss.OffsetRect(1, 1);
      SetTextColor(hdc, ui.buttonHighlightColor);
      DrawTextW(hdc, value, value.GetLength(), &emboss, format);
    }
    SetTextColor(hdc, color);
    DrawTextW(hdc, value, value.GetLength(), &box, format);
  };
  const COLORREF oldColor = GetTextColor(hdc);
  drawText(label, labelRect, DT_SINGLELINE | DT_VCENTER);
  if (!shortcut.IsEmpty()) {
    CRect shortcutRect = textRect;
    shortcutRect.right -= kGlyphSize + 3;
    drawText(shortcut, shortcutRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, mode);

  if (command == static_cast<UINT>(-1) || hasMenuArrow || menuOnly) {
    const int glyphSize = GlyphExtent();
    const CRect arrow(area.right - glyphSize, area.top, area.right, area.bottom);
    int glyph = (highlighted && !customizeMode) ? MVSMenuGlyphs::kRightHighlighted : MVSMenuGlyphs::kRight;
    if (disabledLook) ++glyph;
    DrawGlyph(dc, glyph, arrow);
  }
  if (oldFont) SelectObject(hdc, oldFont);
}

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
        static_cast<CMVSToolbarMenuButton*>(ar.ReadNewObject(RUNTIME_CLASS(CMVSToolbarMenuButton))));
    if (item) items.push_back(std::move(item));
  }
}
