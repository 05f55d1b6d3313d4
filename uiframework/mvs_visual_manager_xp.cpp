#include "uiframework/mvs_visual_manager_xp.h"

#include <algorithm>

#include "platform/afx/afx_control_bar.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/user/user.h"
#include "uiframework/mvs_color_bar.h"
#include "uiframework/mvs_color_conversions.h"
#include "uiframework/mvs_draw_manager.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_tool_dock_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNCREATE(CMVSPVisualManagerXP, CMVSPVisualManager)

namespace {

constexpr COLORREF kGradientBottom = RGB(224, 224, 224);
constexpr COLORREF kGradientTop = RGB(255, 255, 255);

void FrameSolid(HDC dc, const CRect& rect, COLORREF color) { Draw3dRect(dc, &rect, color, color); }

// An 8 x 8 monochrome pattern brush from eight 16-bit rows.
HBRUSH MonoPatternBrush(const WORD (&rows)[8]) {
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

}  // namespace

CMVSPVisualManagerXP::CMVSPVisualManagerXP(BOOL temporary) : CMVSPVisualManager(temporary) {
  flatGripper = TRUE;
  menuShadowDepth = 4;
  popupButtonsSelfDrawn = TRUE;
  fillCheckedAlways = TRUE;
  flatMenuLook = TRUE;
  styleValue = 1;
  MVSUiData::Instance().RefreshSystemColors();
  CMVSPVisualManagerXP::RefreshColors();
}

CMVSPVisualManagerXP::~CMVSPVisualManagerXP() {
  DeletePalette();
  for (HBRUSH* brush : {&gripHorzBrush, &gripVertBrush}) {
    if (*brush) DeleteObject(*brush);
    *brush = nullptr;
  }
}

void CMVSPVisualManagerXP::DeletePalette() {
  for (HBRUSH* brush : {&barBackBrush, &menuBackBrush, &lightBarBrush, &highlightBrush, &highlightPressedBrush,
                        &checkedBrushXP, &dragFrameBrush}) {
    if (*brush) DeleteObject(*brush);
    *brush = nullptr;
  }
  if (separatorPen) DeleteObject(separatorPen);
  separatorPen = nullptr;
}

void CMVSPVisualManagerXP::RefreshColors() {
  DeletePalette();
  const MVSUiData& ui = MVSUiData::Instance();
  COLORREF lightTone, dragColor, separatorColor;
  if (ui.bitsPerPixel > 8) {
    double hue = 0, saturation = 0, lightness = 0;
    RgbToHls(ui.barFaceColor, hue, saturation, lightness);
    menuBackColor = MVSDrawManager::ScaleColorRgb(ui.windowColor, 0.976, 0.973, 0.969);
    const double lightLightness = std::min(1.0, (1 + lightness) / 2);
    double lightSaturation;
    if (saturation < 0.1) {
      lightSaturation = saturation == 0 ? 0 : std::min(1.0, saturation + 0.1);
    } else {
      lightSaturation = std::min(1.0, 2 * saturation);
    }
    lightTone = ColorFromHls(hue, lightLightness, lightSaturation);
    barBackColor = lightness > 0.9 ? ui.barFaceColor : ColorFromHls(hue, 1.03 * lightness, saturation);
    const auto mix = [&](int selectionWeight, int menuWeight) {
      const auto channel = [&](int s, int m) { return (s * selectionWeight + m * menuWeight) / (selectionWeight + menuWeight); };
      return RGB(channel(GetRValue(ui.selectionColor), GetRValue(menuBackColor)),
                 channel(GetGValue(ui.selectionColor), GetGValue(menuBackColor)),
                 channel(GetBValue(ui.selectionColor), GetBValue(menuBackColor)));
    };
    highlightColor = MVSDrawManager::ScalePercent(mix(1, 2), 105);
    highlightPressedColor = MVSDrawManager::ScaleColorRgb(highlightColor, 0.87, 0.87, 0.87);
    checkedColor = MVSDrawManager::ScalePercent(mix(1, 5), 100);
    separatorColor = MVSDrawManager::ScaleColorRgb(ui.barFaceColor, 0.86, 0.86, 0.86);
    statusBorderColor = ui.barShadowColor;
    menuBorderColor = MVSDrawManager::ScalePercent(ui.barFaceColor, 55);
    dragColor = MVSDrawManager::ScaleColorRgb(ui.barShadowColor, 0.85, 0.85, 0.85);
    gripperColor = MVSDrawManager::ScalePercent(ui.barShadowColor, 110);
  } else {
    // A palette screen has no room for derived colours.
    menuBackColor = checkedColor = ui.barWindowColor;
    barBackColor = highlightColor = highlightPressedColor = lightTone = ui.buttonFaceColor;
    menuBorderColor = ui.darkShadowColor;
    gripperColor = statusBorderColor = separatorColor = dragColor = ui.buttonShadowColor;
  }
  highlightBorderColor = ui.selectionColor;
  shadowTint = static_cast<COLORREF>(-1);
  separatorPen = CreatePen(PS_SOLID, 1, separatorColor);
  barBackBrush = CreateSolidBrush(barBackColor);
  menuBackBrush = CreateSolidBrush(menuBackColor);
  highlightBrush = CreateSolidBrush(highlightColor);
  highlightPressedBrush = CreateSolidBrush(highlightPressedColor);
  checkedBrushXP = CreateSolidBrush(checkedColor);
  lightBarBrush = CreateSolidBrush(lightTone);
  dragFrameBrush = CreateSolidBrush(dragColor);
}

void CMVSPVisualManagerXP::CreateGripBrushes() {
  if (!gripHorzBrush) {
    static constexpr WORD kHorzRows[8] = {255, 0, 255, 0, 255, 0, 255, 0};
    gripHorzBrush = MonoPatternBrush(kHorzRows);
  }
  if (!gripVertBrush) {
    static constexpr WORD kVertRows[8] = {170, 170, 170, 170, 170, 170, 170, 170};
    gripVertBrush = MonoPatternBrush(kVertRows);
  }
}

COLORREF CMVSPVisualManagerXP::ContrastTextColor() const {
  const bool dark =
      GetRValue(highlightColor) <= 128 || GetGValue(highlightColor) <= 128 || GetBValue(highlightColor) <= 128;
  return dark ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void CMVSPVisualManagerXP::FillHighlight(CDC* dc, CRect rect, HBRUSH brush, CMVSToolbarButton*) {
  FillRect(dc->GetSafeHdc(), &rect, brush);
}

void CMVSPVisualManagerXP::PaintBarBackground(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag) {
  if (!dynamic_cast<CMVSToolBar*>(bar)) {
    CMVSPVisualManager::PaintBarBackground(dc, bar, client, clip, flag);
    return;
  }
  const CRect limit = clip.IsRectEmpty() ? client : clip;
  MVSDrawManager(dc->GetSafeHdc()).FillBandedGradient(client, kGradientBottom, kGradientTop, TRUE, &limit);
}

void CMVSPVisualManagerXP::PaintDockBarBackground(CDC* dc, CControlBar*, CRect rect, CRect clip, BOOL) {
  const CRect limit = clip.IsRectEmpty() ? rect : clip;
  MVSDrawManager(dc->GetSafeHdc()).FillBandedGradient(rect, kGradientBottom, kGradientTop, TRUE, &limit);
}

void CMVSPVisualManagerXP::PaintBarNonClient(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL) {
  const HDC hdc = dc->GetSafeHdc();
  CRect r;
  bar->GetWindowRect(&r);
  r.OffsetRect(-r.left, -r.top);
  const int saved = SaveDC(hdc);
  ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
  if (!clip.IsRectEmpty()) IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
  IntersectClipRect(hdc, r.left, r.top, r.right, r.bottom);

  // The bar's borders in place of the face fill.
  const DWORD style = bar->GetBarStyle();
  const CRect window = r;
  if (style & CBRS_BORDER_ANY) {
    const int cyBorder2 = 2 * GetSystemMetrics(SM_CYBORDER);
    CRect r1 = r, r2 = r;
    if (style & CBRS_BORDER_3D) {
      --r1.right;
      --r1.bottom;
    }
    if (style & CBRS_BORDER_TOP) r2.top += cyBorder2;
    if (style & CBRS_BORDER_BOTTOM) r2.bottom -= cyBorder2;
    if (style & CBRS_BORDER_BOTTOM) FillSolidRect(hdc, 0, r.top, r.right, r.Height(), GetBkColor(hdc));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (style & CBRS_BORDER_LEFT) FillSolidRect(hdc, 0, r2.top, 1, r2.Height(), shadow);
    if (style & CBRS_BORDER_TOP) FillSolidRect(hdc, 0, 0, r.right, 1, shadow);
    if (style & CBRS_BORDER_RIGHT) FillSolidRect(hdc, r1.right - 1, r2.top, 1, r2.Height(), shadow);
    if (style & CBRS_BORDER_BOTTOM) FillSolidRect(hdc, 0, r1.bottom - 1, r.right, 1, shadow);
    if (style & CBRS_BORDER_3D) {
      if (style & CBRS_BORDER_LEFT) FillSolidRect(hdc, 1, r2.top, 1, r2.Height(), highlight);
      if (style & CBRS_BORDER_TOP) FillSolidRect(hdc, 0, 1, r.right, 1, highlight);
      if (style & CBRS_BORDER_RIGHT) FillSolidRect(hdc, r.right - 1, r2.top, 1, r2.Height(), highlight);
      if (style & CBRS_BORDER_BOTTOM) FillSolidRect(hdc, 0, r.bottom - 1, r.right, 1, highlight);
    }
  }
  if ((style & CBRS_GRIPPER) && !(style & CBRS_FLOATING)) {
    const BOOL horizontal = (style & CBRS_ORIENT_HORZ) ? TRUE : FALSE;
    CRect grip = window;
    if (horizontal) {
      grip.right = client.left - 1;
    } else {
      grip.bottom = client.top - 1;
    }
    DrawGripperLines(dc, grip, horizontal);
  }
  RestoreDC(hdc, saved);
}

void CMVSPVisualManagerXP::PaintBarEdges(CDC* dc, CControlBar* bar, CRect* rect) {
  const DWORD style = bar->GetBarStyle();
  if (style & CBRS_FLOATING) return;
  const HDC hdc = dc->GetSafeHdc();
  const COLORREF face = MVSUiData::Instance().barFaceColor;
  const COLORREF oldBack = GetBkColor(hdc);
  if (style & CBRS_BORDER_LEFT) FillSolidRect(hdc, rect->left++, rect->top, 1, rect->Height(), face);
  if (style & CBRS_BORDER_TOP) FillSolidRect(hdc, rect->left, rect->top++, rect->Width(), 1, face);
  if (style & CBRS_BORDER_RIGHT) FillSolidRect(hdc, --rect->right, rect->top, 1, rect->Height(), face);
  if (style & CBRS_BORDER_BOTTOM) FillSolidRect(hdc, rect->left, --rect->bottom, rect->Width(), 1, face);
  SetBkColor(hdc, oldBack);
}

void CMVSPVisualManagerXP::PaintMenuFrame(CDC* dc, CMVSPopupMenu* menu, CRect rect) {
  const HDC hdc = dc->GetSafeHdc();
  FrameSolid(hdc, rect, menuBorderColor);
  CRect inner = rect;
  inner.DeflateRect(1, 1);
  FrameSolid(hdc, inner, menuBackColor);
  const CRect strip(rect.left + 1, rect.top + 1, rect.left + 2, rect.bottom - 1);
  FillRect(hdc, &strip, barBackBrush);

  if (CMVSToolBar::customizeMode || !joinMenuWithButton || !menu || menu->GetParentPopup()) return;
  CMVSToolbarMenuButton* button = menu->GetParentButton();
  if (!button || !button->JoinsPopupBorder() || !button->parentWnd || !menu->GetSafeHwnd()) return;
  CRect buttonRect = button->rect;
  MapWindowPoints(button->parentWnd->GetSafeHwnd(), menu->GetSafeHwnd(), reinterpret_cast<POINT*>(&buttonRect), 2);
  if (buttonRect.Width() > rect.Width() + 2) return;
  CRect join(buttonRect.left + 1, rect.top, buttonRect.right - 2, rect.top + 1);
  CRect frame = rect;
  frame.InflateRect(1, 1);
  CRect around = buttonRect;
  around.InflateRect(1, 1);
  join.IntersectRect(join, frame);
  join.IntersectRect(join, around);
  if (!join.IsRectEmpty()) FillRect(hdc, &join, barBackBrush);
}

void CMVSPVisualManagerXP::PaintMenuShadow(CDC* dc, CRect* rect, CRect* exclude, int depth, int lightPercent,
                                           int darkPercent, HBITMAP* bottom, HBITMAP* right) {
  const HDC hdc = dc->GetSafeHdc();
  if (!exclude || exclude->IsRectEmpty()) {
    MVSDrawManager(hdc).CastShadow(*rect, depth, lightPercent, darkPercent, bottom, right, shadowTint);
    return;
  }
  // The shadow is cast on a copy so that the excluded area (the menu's own
  // button) keeps its pixels as they were.
  const int width = rect->Width() + depth, height = rect->Height() + depth;
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, width, height);
  if (!memory || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, hdc, rect->left, rect->top, SRCCOPY);
  MVSDrawManager(memory).CastShadow(CRect(0, 0, rect->Width(), rect->Height()), depth, lightPercent, darkPercent,
                                    bottom, right, shadowTint);
  BitBlt(memory, exclude->left - rect->left, exclude->top - rect->top, exclude->Width(), exclude->Height(), hdc,
         exclude->left, exclude->top, SRCCOPY);
  BitBlt(hdc, rect->left, rect->top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void CMVSPVisualManagerXP::PaintGripper(CDC* dc, CRect rect, BOOL horizontal, CControlBar* bar) {
  CreateGripBrushes();
  const HDC hdc = dc->GetSafeHdc();
  CRect strip = rect;
  if (horizontal) {
    const int centre = rect.CenterPoint().x;
    strip.left = centre - 1;
    strip.right = centre + 2;
    strip.DeflateRect(0, 5);
  } else {
    const int centre = rect.CenterPoint().y;
    strip.top = centre - 1;
    strip.bottom = centre + 2;
    strip.DeflateRect(5, 0);
  }
  const COLORREF oldText = SetTextColor(hdc, gripperColor);
  const COLORREF oldBack =
      SetBkColor(hdc, dynamic_cast<CMVSMenuBar*>(bar) ? MVSUiData::Instance().barFaceColor : barBackColor);
  FillRect(hdc, &strip, horizontal ? gripHorzBrush : gripVertBrush);
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBack);
}

void CMVSPVisualManagerXP::PaintSeparator(CDC* dc, CControlBar* bar, CRect rect, BOOL horizontal) {
  const HDC hdc = dc->GetSafeHdc();
  HGDIOBJ old = SelectObject(hdc, separatorPen);
  if (horizontal) {
    const int x = rect.CenterPoint().x;
    MoveToEx(hdc, x, rect.top, nullptr);
    LineTo(hdc, x, rect.bottom - 1);
  } else {
    const int y = rect.CenterPoint().y;
    int left = rect.left, right = rect.right;
    if (dynamic_cast<CMVSPopupMenuBar*>(bar) && !dynamic_cast<CMVSColorBar*>(bar)) {
      left += MVSMenuGlyphs::kSize + GetMenuImageMargin() + 1;
      right = 32767;
    }
    MoveToEx(hdc, left, y, nullptr);
    LineTo(hdc, right, y);
  }
  SelectObject(hdc, old);
}

COLORREF CMVSPVisualManagerXP::PaintBarCaption(CDC* dc, CControlBar*, BOOL active, CRect rect) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  HPEN pen = CreatePen(PS_SOLID, 1, active ? ui.barLightColor : ui.barShadowColor);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, active ? ui.activeCaptionBrush : ui.barFaceBrush);
  if (active) rect.InflateRect(1, 1);
  RoundRect(hdc, rect.left, rect.top, rect.right, rect.bottom, 2, 2);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
  return active ? ui.captionTextColor : ui.barTextColor;
}

void CMVSPVisualManagerXP::PaintMdiButton(CDC* dc, CRect rect, UINT systemCommand, UINT state, BOOL highlighted) {
  int glyph;
  switch (systemCommand) {
    case SC_MINIMIZE: glyph = MVSMenuGlyphs::kMinimize; break;
    case SC_CLOSE: glyph = MVSMenuGlyphs::kClose; break;
    case SC_RESTORE: glyph = MVSMenuGlyphs::kRestore; break;
    default: return;
  }
  if (highlighted && !(state & TBBS_DISABLED)) {
    FillHighlight(dc, rect, (state & TBBS_PRESSED) ? highlightPressedBrush : highlightBrush, nullptr);
    FrameSolid(dc->GetSafeHdc(), rect, highlightBorderColor);
  }
  MVSMenuGlyphs::DrawCentered(dc, glyph, rect);
}

void CMVSPVisualManagerXP::PaintStatusPaneBorder(CDC* dc, CControlBar*, CRect rect, UINT, UINT style) {
  if (style & SBPS_NOBORDERS) return;
  if (style & SBPS_POPOUT) MVSDrawManager(dc->GetSafeHdc()).ShadeRect(rect, -1);
  FrameSolid(dc->GetSafeHdc(), rect, statusBorderColor);
}

void CMVSPVisualManagerXP::PaintComboDropButton(CDC* dc, CRect rect, BOOL, BOOL pressed, BOOL highlighted) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  if (pressed || highlighted) {
    FillHighlight(dc, rect, pressed ? highlightPressedBrush : highlightBrush, nullptr);
    FillSolidRect(hdc, rect.left, rect.top, 1, rect.Height(), highlightBorderColor);
  } else {
    FillRect(hdc, &rect, ui.barFaceBrush);
    FrameSolid(hdc, rect, ui.windowColor);
  }
  CRect glyph = rect;
  glyph.OffsetRect(1, 1);
  MVSMenuGlyphs::DrawCentered(dc, MVSMenuGlyphs::kDown, glyph);
}

void CMVSPVisualManagerXP::PaintComboFrame(CDC* dc, CRect rect, BOOL, BOOL pressed, BOOL highlighted) {
  if (!pressed && !highlighted) return;
  rect.DeflateRect(1, 1);
  FrameSolid(dc->GetSafeHdc(), rect, highlightBorderColor);
}

void CMVSPVisualManagerXP::PaintTearOffBar(CDC* dc, CRect rect, BOOL highlighted) {
  CreateGripBrushes();
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  FillRect(hdc, &rect, menuBackBrush);
  CRect inner = rect;
  inner.DeflateRect(1, 1);
  FillHighlight(dc, inner, highlighted ? highlightBrush : barBackBrush, nullptr);
  const int width = std::max(20, 2 * MVSMenuGlyphs::kSize);
  const int shorten = highlighted ? 2 : 1;
  CRect strip(rect.CenterPoint().x - width / 2, rect.top + shorten, rect.CenterPoint().x - width / 2 + width,
              rect.bottom - shorten);
  const COLORREF oldText = SetTextColor(hdc, highlighted ? ui.barDarkShadowColor : ui.barShadowColor);
  const COLORREF oldBack = SetBkColor(hdc, highlighted ? highlightColor : barBackColor);
  FillRect(hdc, &strip, gripHorzBrush);
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBack);
  if (highlighted) FrameSolid(hdc, inner, ui.barDarkShadowColor);
}

void CMVSPVisualManagerXP::FillButtonFace(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) {
  if ((state != 1 && state != 2) || CMVSToolBar::customizeMode) return;
  const BOOL onPopupBar = IsOnPopupMenuBar(button);
  const BOOL menuButton = IsMenuButton(button);
  if (onPopupBar) {
    if (state != 2) {
      --rect.right;
      --rect.bottom;
    }
  } else {
    if (!fillCheckedAlways) return;
    --rect.right;
    --rect.bottom;
  }
  HBRUSH brush = (state == 1 && !onPopupBar) ? highlightPressedBrush : highlightBrush;
  const BOOL checked = (button->style & TBBS_CHECKED) != 0;
  if (menuButton && !onPopupBar && button->IsPopupOpen()) {
    ExtendOpenMenuButton(button, &rect);
    brush = barBackBrush;
  } else if (checked) {
    brush = state == 2 ? highlightPressedBrush : checkedBrushXP;
  } else if (menuButton && (button->style & TBBS_DISABLED)) {
    brush = menuBackBrush;
  }
  if (!checked) rect.DeflateRect(1, 1);
  FillHighlight(dc, rect, brush, button);
}

void CMVSPVisualManagerXP::PaintButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) {
  if (state != 1 && state != 2) return;
  COLORREF color = highlightBorderColor;
  const BOOL onPopupBar = IsOnPopupMenuBar(button);
  if (!onPopupBar || state != 2) {
    --rect.right;
    --rect.bottom;
  }
  if (IsMenuButton(button) && !onPopupBar && button->IsPopupOpen()) {
    color = menuBorderColor;
    ExtendOpenMenuButton(button, &rect);
    if (MVSMenuOptions::menuShadows && !CMVSToolBar::customizeMode && MVSUiData::Instance().bitsPerPixel > 8) {
      MVSDrawManager(dc->GetSafeHdc()).CastShadow(rect, menuShadowDepth, 100, 75, nullptr, nullptr, shadowTint);
    }
  }
  if (onPopupBar && (button->style & TBBS_CHECKED)) ++rect.bottom;
  FrameSolid(dc->GetSafeHdc(), rect, color);
}

void CMVSPVisualManagerXP::PaintMenuItemHighlight(CDC* dc, CMVSToolbarButton* button, CRect rect,
                                                  COLORREF* textColor) {
  const BOOL disabled = (button->style & TBBS_DISABLED) != 0;
  FillHighlight(dc, rect, disabled ? menuBackBrush : highlightBrush, button);
  FrameSolid(dc->GetSafeHdc(), rect, highlightBorderColor);
  if (textColor) *textColor = disabled ? MVSUiData::Instance().grayTextColor : ContrastTextColor();
}

void CMVSPVisualManagerXP::PaintMenuImageColumn(CDC* dc, int left, int top, int, int bottom) {
  const CRect column(left - 1, top, left + MVSMenuGlyphs::kSize + 2 * GetMenuImageMargin() + 1, bottom);
  MVSDrawManager(dc->GetSafeHdc()).ShadeRect(column, 94);
}

COLORREF CMVSPVisualManagerXP::GetButtonTextColor(CMVSToolbarButton* button, int state) {
  if (state == 2 && (button->style & (TBBS_PRESSED | TBBS_CHECKED))) return MVSUiData::Instance().selectionTextColor;
  return CMVSPVisualManager::GetButtonTextColor(button, state);
}

COLORREF CMVSPVisualManagerXP::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) {
  const HDC hdc = dc->GetSafeHdc();
  if (selected) {
    CRect fill = rect;
    if (fillCheckedAlways) fill.left = 0;
    FillHighlight(dc, fill, highlightBrush, nullptr);
    FrameSolid(hdc, rect, highlightBorderColor);
    return ContrastTextColor();
  }
  FillRect(hdc, &rect, menuBackBrush);
  const CRect column(rect.left, rect.top, rect.left + GetMenuImageMargin() + MVSMenuGlyphs::kSize + 2, rect.bottom);
  FillRect(hdc, &column, barBackBrush);
  return MVSUiData::Instance().barTextColor;
}

BOOL CMVSPVisualManagerXP::PaintToggleButton(CDC* dc, CRect rect, int state) {
  if (state == 1) {
    FillRect(dc->GetSafeHdc(), &rect, highlightPressedBrush);
    SetTextColor(dc->GetSafeHdc(), MVSUiData::Instance().barWindowColor);
  } else if (state == 2) {
    FillRect(dc->GetSafeHdc(), &rect, highlightBrush);
  }
  FrameSolid(dc->GetSafeHdc(), rect, highlightBorderColor);
  return TRUE;
}

BOOL CMVSPVisualManagerXP::PaintWindowBox(CDC* dc, CRect rect) {
  FillRect(dc->GetSafeHdc(), &rect, MVSUiData::Instance().windowBrush);
  FrameSolid(dc->GetSafeHdc(), rect, highlightBorderColor);
  return TRUE;
}

BOOL CMVSPVisualManagerXP::PaintDefaultButton(CDC* dc, CRect rect, int state) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const CRect grown(rect.left, rect.top - 1, rect.right + 1, rect.bottom + 1);
  if (state == 1 || state == 2) {
    FillRect(hdc, &rect, state == 1 ? highlightPressedBrush : highlightBrush);
    FrameSolid(hdc, grown, highlightBorderColor);
    if (state == 1) SetTextColor(hdc, ui.barWindowColor);
  } else {
    FillRect(hdc, &rect, ui.buttonFaceBrush);
    FrameSolid(hdc, rect, ui.barHighlightColor);
  }
  return TRUE;
}

void CMVSPVisualManagerXP::PaintDragFrame(CDC* dc, CRect rect, int left, int top, int right, int bottom) {
  const HDC hdc = dc->GetSafeHdc();
  const auto strips = [hdc](const CRect& r, int l, int t, int rt, int b, HBRUSH brush) {
    const CRect parts[4] = {{r.left, r.top, r.left + l, r.bottom},
                            {r.left, r.top, r.right, r.top + t},
                            {r.right - rt, r.top, r.right, r.bottom},
                            {r.left, r.bottom - b, r.right, r.bottom}};
    for (const CRect& part : parts) {
      if (!part.IsRectEmpty()) FillRect(hdc, &part, brush);
    }
  };
  strips(rect, left, top, right, bottom, dragFrameBrush);
  CRect inner = rect;
  inner.DeflateRect(2, 2);
  strips(inner, std::max(0, left - 2), std::max(0, top - 2), std::max(0, right - 2), std::max(0, bottom - 2),
         MVSUiData::Instance().barFaceBrush);
}
