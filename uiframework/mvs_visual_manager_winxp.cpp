#include "uiframework/mvs_visual_manager_winxp.h"

#include <string>

#include "platform/afx/afx_status_bar.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNCREATE(CMVSPWinXPVisualManager, CMVSPVisualManagerXP)

namespace {

constexpr const char16_t* kThemeClassNames[MVSThemeHelper::kClassCount] = {
    u"TOOLBAR", u"REBAR",       u"BUTTON",   u"STATUS", u"WINDOW", u"COMBOBOX", u"PROGRESS", u"HEADER",  u"SCROLLBAR",
    u"EXPLORERBAR", u"TREEVIEW", u"STARTPANEL", u"TAB", u"TASKBAND", u"TASKBAR", u"SPIN",     u"TRACKBAR"};

// Visual-styles part numbers.
constexpr int kTpButton = 1, kTpSeparator = 5, kTpSeparatorVert = 6;
constexpr int kWpMdiMinButton = 16, kWpMdiCloseButton = 20, kWpMdiRestoreButton = 22;
constexpr int kSpnpUp = 1, kSpnpDown = 2, kSpnpUpHorz = 3, kSpnpDownHorz = 4;
constexpr int kBpPushButton = 1, kBpCheckBox = 3;
constexpr int kCpDropDownButton = 1, kSpPane = 1, kPpBar = 1, kPpChunk = 3, kSbpSizeBox = 10;

void ThemedFrame(HDC dc, const CRect& rect, COLORREF color) { Draw3dRect(dc, &rect, color, color); }

int PushState(BOOL pressed, BOOL highlighted) { return pressed ? 3 : highlighted ? 2 : 1; }

}  // namespace

MVSThemeHelper::MVSThemeHelper() {
  // The built-in tables stand where a visual-styles library would be loaded.
  api = MVSThemeTablesApi();
  OpenAllThemes();
}

MVSThemeHelper::~MVSThemeHelper() { CloseAllThemes(); }

void MVSThemeHelper::OpenAllThemes() {
  if (!api || !api->OpenThemeData || !api->CloseThemeData || !api->DrawThemeBackground) return;
  CloseAllThemes();
  CWnd* main = AfxGetMainWnd();
  const HWND window = main ? main->GetSafeHwnd() : nullptr;
  for (int i = 0; i < kClassCount; ++i) themes[i] = api->OpenThemeData(window, kThemeClassNames[i]);
}

void MVSThemeHelper::CloseAllThemes() {
  if (!api || !api->CloseThemeData) return;
  for (MVSThemeHandle theme : themes) {
    if (theme) api->CloseThemeData(theme);
  }
}

BOOL MVSThemeHelper::DrawPart(ThemeClass themeClass, CDC* dc, const CRect& rect, int part, int state) {
  if (!themes[themeClass]) return FALSE;
  return api->DrawThemeBackground(themes[themeClass], dc->GetSafeHdc(), part, state, &rect, nullptr) == 0;
}

BOOL MVSThemeHelper::DrawButtonPart(CDC* dc, CRect rect, int part, int state) {
  return DrawPart(kButton, dc, rect, part, state);
}

BOOL MVSThemeHelper::DrawTrackbarPart(CDC* dc, CRect rect, int part, int state) {
  return DrawPart(kTrackbar, dc, rect, part, state);
}

BOOL MVSThemeHelper::DrawTabPart(CDC* dc, CRect rect, int part, int state) { return DrawPart(kTab, dc, rect, part, state); }

BOOL MVSThemeHelper::DrawProgress(CDC* dc, CRect rect, int range, int position, BOOL showPercent) {
  if (!IsOpen(kProgress)) return FALSE;
  DrawPart(kProgress, dc, rect, kPpBar, 0);
  if (range != 0) {
    CRect chunk = rect;
    chunk.DeflateRect(3, 3);
    chunk.right = chunk.left + static_cast<int>(static_cast<long long>(chunk.Width()) * position / range);
    if (!chunk.IsRectEmpty()) DrawPart(kProgress, dc, chunk, kPpChunk, 0);
    if (showPercent) {
      const HDC hdc = dc->GetSafeHdc();
      const std::u16string text =
          MVSPercentText(static_cast<int>(static_cast<long long>(position) * 100 / range));
      const COLORREF oldText = SetTextColor(hdc, MVSUiData::Instance().buttonTextColor);
      const int oldMode = SetBkMode(hdc, TRANSPARENT);
      DrawTextW(hdc, text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SetBkMode(hdc, oldMode);
      SetTextColor(hdc, oldText);
    }
  }
  return TRUE;
}

BOOL MVSThemeHelper::DrawComboButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted) {
  if (!IsOpen(kComboBox)) return FALSE;
  DrawPart(kComboBox, dc, rect, kCpDropDownButton, disabled ? 4 : PushState(pressed, highlighted));
  return TRUE;
}

BOOL MVSThemeHelper::DrawHighlightFrame(CDC* dc, CRect rect, BOOL, BOOL pressed, BOOL highlighted) {
  if (!IsOpen(kWindow)) return FALSE;
  if (highlighted || pressed) {
    rect.DeflateRect(1, 1);
    ThemedFrame(dc->GetSafeHdc(), rect, MVSUiData::Instance().selectionColor);
  }
  return TRUE;
}

CMVSPWinXPVisualManager::CMVSPWinXPVisualManager(BOOL temporary) : CMVSPVisualManagerXP(temporary) {
  MVSUiData::Instance().RefreshSystemColors();
  CMVSPVisualManagerXP::RefreshColors();
  OpenAllThemes();
}

void CMVSPWinXPVisualManager::RefreshColors() {
  CMVSPVisualManagerXP::RefreshColors();
  OpenAllThemes();
}

BOOL CMVSPWinXPVisualManager::KeepsFlatButton(CMVSToolbarButton* button) const {
  if (!forceFlat) return FALSE;
  auto* menuButton = dynamic_cast<CMVSToolbarMenuButton*>(button);
  return menuButton && (dynamic_cast<CMVSMenuBar*>(menuButton->parentWnd) ||
                        dynamic_cast<CMVSPopupMenuBar*>(menuButton->parentWnd))
             ? TRUE
             : FALSE;
}

void CMVSPWinXPVisualManager::PaintBarNonClient(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag) {
  if (IsOpen(kWindow) && !forceFlat && dynamic_cast<CMVSPopupMenuBar*>(bar)) {
    FillRect(dc->GetSafeHdc(), &client, GetSysColorBrush(COLOR_MENU));
    return;
  }
  CMVSPVisualManagerXP::PaintBarNonClient(dc, bar, client, clip, flag);
}

void CMVSPWinXPVisualManager::PaintMdiButton(CDC* dc, CRect rect, UINT systemCommand, UINT state, BOOL highlighted) {
  if (!IsOpen(kWindow)) {
    CMVSPVisualManagerXP::PaintMdiButton(dc, rect, systemCommand, state, highlighted);
    return;
  }
  int part;
  switch (systemCommand) {
    case SC_MINIMIZE: part = kWpMdiMinButton; break;
    case SC_CLOSE: part = kWpMdiCloseButton; break;
    case SC_RESTORE: part = kWpMdiRestoreButton; break;
    default: return;
  }
  int themeState = 1;
  if (state & TBBS_DISABLED) {
    themeState = 4;
  } else if (highlighted) {
    themeState = (state & TBBS_PRESSED) ? 3 : 2;
  }
  DrawPart(kWindow, dc, rect, part, themeState);
}

void CMVSPWinXPVisualManager::PaintSpinButtons(CDC* dc, CRect rect, int firstState, int secondState,
                                               BOOL horizontal, CWnd*) {
  if (!HasSpinTheme()) return;
  CRect first = rect, second = rect;
  if (horizontal) {
    first.right = rect.CenterPoint().x - 1;
    second.left = rect.CenterPoint().x;
  } else {
    first.bottom = rect.CenterPoint().y - 1;
    second.top = rect.CenterPoint().y;
  }
  const auto themeState = [](int bits, int pressedBit, int hotBit) {
    if (bits & 16) return 4;
    if (bits & pressedBit) return 3;
    if (bits & hotBit) return 2;
    return 1;
  };
  DrawPart(kSpin, dc, first, horizontal ? kSpnpDownHorz : kSpnpUp, themeState(firstState, 1, 4));
  DrawPart(kSpin, dc, second, horizontal ? kSpnpUpHorz : kSpnpDown, themeState(secondState, 2, 8));
}

void CMVSPWinXPVisualManager::PaintMenuFrame(CDC* dc, CMVSPopupMenu* menu, CRect rect) {
  if (IsOpen(kWindow) && !forceFlat) {
    CMVSPVisualManager::PaintMenuFrame(dc, menu, rect);
    return;
  }
  const BOOL saved = joinMenuWithButton;
  CMVSToolbarMenuButton* button = menu ? menu->GetParentButton() : nullptr;
  joinMenuWithButton = !IsOpen(kWindow) || (!CMVSToolBar::customizeMode && button &&
                                             dynamic_cast<CMVSMenuBar*>(button->parentWnd));
  CMVSPVisualManagerXP::PaintMenuFrame(dc, menu, rect);
  joinMenuWithButton = saved;
}

void CMVSPWinXPVisualManager::PaintSeparator(CDC* dc, CControlBar* bar, CRect rect, BOOL horizontal) {
  if (IsOpen(kToolbar) && !(forceFlat && dynamic_cast<CMVSPopupMenuBar*>(bar))) {
    DrawPart(kToolbar, dc, rect, horizontal ? kTpSeparator : kTpSeparatorVert, 0);
    return;
  }
  CMVSPVisualManagerXP::PaintSeparator(dc, bar, rect, horizontal);
}

void CMVSPWinXPVisualManager::PaintStatusPaneBorder(CDC* dc, CControlBar* bar, CRect rect, UINT pane, UINT style) {
  if (IsOpen(kStatus)) {
    DrawPart(kStatus, dc, rect, kSpPane, 0);
    return;
  }
  CMVSPVisualManagerXP::PaintStatusPaneBorder(dc, bar, rect, pane, style);
}

void CMVSPWinXPVisualManager::PaintStatusProgress(CDC* dc, CControlBar* bar, CRect rect, int range, int position,
                                                  COLORREF color, COLORREF endColor, COLORREF textColor,
                                                  BOOL showPercent) {
  if (DrawProgress(dc, rect, range, position, showPercent)) return;
  CMVSPVisualManager::PaintStatusProgress(dc, bar, rect, range, position, color, endColor, textColor, showPercent);
}

void CMVSPWinXPVisualManager::PaintStatusSizeBox(CDC* dc, CControlBar*, CRect rect) {
  if (IsOpen(kScrollBar)) DrawPart(kScrollBar, dc, rect, kSbpSizeBox, 1);
}

void CMVSPWinXPVisualManager::PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed,
                                                   BOOL highlighted) {
  if (!DrawComboButton(dc, rect, disabled, pressed, highlighted)) {
    CMVSPVisualManagerXP::PaintComboDropButton(dc, rect, disabled, pressed, highlighted);
  }
}

void CMVSPWinXPVisualManager::PaintComboFrame(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted) {
  if (!DrawHighlightFrame(dc, rect, disabled, pressed, highlighted)) {
    CMVSPVisualManagerXP::PaintComboFrame(dc, rect, disabled, pressed, highlighted);
  }
}

void CMVSPWinXPVisualManager::PaintEditFrame(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted) {
  if (!IsOpen(kWindow)) {
    CMVSPVisualManager::PaintEditFrame(dc, rect, disabled, highlighted);
    return;
  }
  if (highlighted) ThemedFrame(dc->GetSafeHdc(), rect, MVSUiData::Instance().buttonHighlightColor);
}

void CMVSPWinXPVisualManager::FillButtonFace(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) {
  if (!IsOpen(kToolbar) || KeepsFlatButton(button)) {
    CMVSPVisualManagerXP::FillButtonFace(dc, button, rect, state);
    return;
  }
  int themeState;
  if (button->style & TBBS_DISABLED) {
    themeState = 4;
  } else if (button->style & TBBS_CHECKED) {
    themeState = state == 2 ? 6 : 5;
  } else {
    themeState = state == 1 ? 3 : state == 2 ? 2 : 1;
  }
  DrawPart(kToolbar, dc, rect, kTpButton, themeState);
}

void CMVSPWinXPVisualManager::PaintButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) {
  if (!IsOpen(kToolbar) || KeepsFlatButton(button)) CMVSPVisualManagerXP::PaintButtonEdge(dc, button, rect, state);
}

void CMVSPWinXPVisualManager::PaintMenuButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state,
                                                  BOOL flag) {
  if (!IsOpen(kToolbar)) {
    CMVSPVisualManager::PaintMenuButtonEdge(dc, button, rect, state, flag);
    return;
  }
  rect.InflateRect(2, 2);
  DrawPart(kToolbar, dc, rect, flag ? kTpSeparator : kTpSeparatorVert, 0);
}

void CMVSPWinXPVisualManager::PaintMenuItemHighlight(CDC* dc, CMVSToolbarButton* button, CRect rect,
                                                     COLORREF* textColor) {
  if (IsOpen(kWindow) && !forceFlat) {
    CMVSPVisualManager::PaintMenuItemHighlight(dc, button, rect, textColor);
  } else {
    CMVSPVisualManagerXP::PaintMenuItemHighlight(dc, button, rect, textColor);
  }
}

void CMVSPWinXPVisualManager::PaintMenuImageColumn(CDC* dc, int left, int top, int right, int bottom) {
  if (!IsOpen(kWindow) || forceFlat) CMVSPVisualManagerXP::PaintMenuImageColumn(dc, left, top, right, bottom);
}

COLORREF CMVSPWinXPVisualManager::GetButtonTextColor(CMVSToolbarButton* button, int state) {
  if (IsOpen(kToolbar)) return CMVSPVisualManager::GetButtonTextColor(button, state);
  return CMVSPVisualManagerXP::GetButtonTextColor(button, state);
}

void CMVSPWinXPVisualManager::FillPushButton(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted,
                                             COLORREF* textColor) {
  if (!IsOpen(kButton)) {
    CMVSPVisualManager::FillPushButton(dc, rect, pressed, highlighted, textColor);
    return;
  }
  CRect grown = *rect;
  grown.InflateRect(1, 1);
  DrawButtonPart(dc, grown, kBpPushButton, PushState(pressed, highlighted));
}

void CMVSPWinXPVisualManager::PaintPushButtonEdge(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted) {
  if (!IsOpen(kButton)) CMVSPVisualManager::PaintPushButtonEdge(dc, rect, pressed, highlighted);
}

void CMVSPWinXPVisualManager::FillPopupBackground(CDC* dc, CRect rect) {
  FillRect(dc->GetSafeHdc(), &rect, lightBarBrush);
}

COLORREF CMVSPWinXPVisualManager::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) {
  if (!IsOpen(kWindow) || forceFlat) return CMVSPVisualManagerXP::PaintCommandListItem(dc, rect, selected);
  const HDC hdc = dc->GetSafeHdc();
  const COLORREF text = MVSUiData::Instance().menuTextColor;
  FillRect(hdc, &rect, GetSysColorBrush(COLOR_MENU));
  if (selected) ThemedFrame(hdc, rect, text);
  return text;
}

void CMVSPWinXPVisualManager::PaintCheckBox(CDC* dc, CRect rect, BOOL focus, BOOL checked, BOOL enabled) {
  if (!IsOpen(kButton)) {
    CMVSPVisualManager::PaintCheckBox(dc, rect, focus, checked, enabled);
    return;
  }
  int themeState;
  if (enabled) {
    themeState = checked ? (focus ? 6 : 5) : (focus ? 2 : 1);
  } else {
    themeState = checked ? 8 : 4;
  }
  DrawButtonPart(dc, rect, kBpCheckBox, themeState);
}

BOOL CMVSPWinXPVisualManager::PaintToggleButton(CDC* dc, CRect rect, int state) {
  if (!IsOpen(kButton)) return CMVSPVisualManagerXP::PaintToggleButton(dc, rect, state);
  DrawButtonPart(dc, rect, kBpPushButton, state == 1 ? 3 : state == 2 ? 2 : 1);
  return TRUE;
}

BOOL CMVSPWinXPVisualManager::PaintDefaultButton(CDC* dc, CRect rect, int state) {
  if (!IsOpen(kButton)) return CMVSPVisualManagerXP::PaintDefaultButton(dc, rect, state);
  FillRect(dc->GetSafeHdc(), &rect, MVSUiData::Instance().windowBrush);
  DrawButtonPart(dc, rect, kBpPushButton, state == 1 ? 3 : state == 2 ? 2 : 1);
  return TRUE;
}
