#include "uiframework/mvs_visual_manager.h"

#include <string>

#include "platform/afx/afx_control_bar.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_tool_dock_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager_winxp.h"

IMPLEMENT_DYNCREATE(CMVSPVisualManager, CObject)

namespace {

CMVSPVisualManager* g_currentManager = nullptr;
const CRuntimeClass* g_managerClass = nullptr;  // null: the themed look

}  // namespace

std::u16string MVSPercentText(int percent) {
  const std::string digits = std::to_string(percent) + "%";
  return std::u16string(digits.begin(), digits.end());
}

namespace {

void RaisedRect(HDC dc, const CRect& rect) {
  const MVSUiData& ui = MVSUiData::Instance();
  Draw3dRect(dc, &rect, ui.barHighlightColor, ui.barShadowColor);
}

void SunkenRect(HDC dc, const CRect& rect) {
  const MVSUiData& ui = MVSUiData::Instance();
  Draw3dRect(dc, &rect, ui.barShadowColor, ui.barHighlightColor);
}

}  // namespace

CMVSPVisualManager::CMVSPVisualManager(BOOL temporary) : isTemporary(temporary) {
  if (!temporary && !g_currentManager) g_currentManager = this;
  MVSUiData::Instance().RefreshSystemColors();
}

CMVSPVisualManager::~CMVSPVisualManager() {
  if (!isTemporary) g_currentManager = nullptr;
}

CMVSPVisualManager* CMVSPVisualManager::GetInstance() {
  if (g_currentManager) return g_currentManager;
  CMVSPVisualManager* manager = nullptr;
  if (g_managerClass) manager = dynamic_cast<CMVSPVisualManager*>(g_managerClass->CreateObject());
  if (!manager) manager = new CMVSPWinXPVisualManager(FALSE);
  g_currentManager = manager;
  manager->autoDelete = TRUE;
  manager->RefreshColors();
  return manager;
}

void CMVSPVisualManager::SetManagerClass(const CRuntimeClass* managerClass) {
  g_managerClass = managerClass;
  if (g_currentManager && g_currentManager->autoDelete) delete g_currentManager;
  GetInstance();
  // Floating bars live in frames of their own, outside the main window.
  for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
    if (bar->GetSafeHwnd()) bar->Invalidate();
  }
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
    RedrawWindow(main->GetSafeHwnd(), nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

BOOL CMVSPVisualManager::SetManagerByName(std::string_view name) {
  if (name == "classic") {
    SetManagerClass(RUNTIME_CLASS(CMVSPVisualManager));
  } else if (name == "flat") {
    SetManagerClass(RUNTIME_CLASS(CMVSPVisualManagerXP));
  } else if (name == "themed") {
    SetManagerClass(nullptr);
  } else {
    return FALSE;
  }
  return TRUE;
}

void CMVSPVisualManager::DestroyInstance() {
  CMVSPVisualManager* manager = GetInstance();
  if (manager->autoDelete) delete manager;
}

BOOL CMVSPVisualManager::IsMenuButton(CMVSToolbarButton* button) {
  return dynamic_cast<CMVSToolbarMenuButton*>(button) != nullptr ? TRUE : FALSE;
}

BOOL CMVSPVisualManager::IsOnPopupMenuBar(CMVSToolbarButton* button) {
  auto* menuButton = dynamic_cast<CMVSToolbarMenuButton*>(button);
  return menuButton && dynamic_cast<CMVSPopupMenuBar*>(menuButton->parentWnd) ? TRUE : FALSE;
}

void CMVSPVisualManager::PaintBarBackground(CDC* dc, CControlBar*, CRect client, CRect clip, BOOL) {
  const CRect& area = clip.IsRectEmpty() ? client : clip;
  FillRect(dc->GetSafeHdc(), &area, MVSUiData::Instance().barFaceBrush);
}

void CMVSPVisualManager::PaintBarNonClient(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL) {
  const HDC hdc = dc->GetSafeHdc();
  CRect window;
  bar->GetWindowRect(&window);
  window.OffsetRect(-window.left, -window.top);
  const int saved = SaveDC(hdc);
  ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
  if (!clip.IsRectEmpty()) IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
  IntersectClipRect(hdc, window.left, window.top, window.right, window.bottom);
  FillRect(hdc, &window, MVSUiData::Instance().buttonFaceBrush);
  const DWORD style = bar->GetBarStyle();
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

void CMVSPVisualManager::PaintDockBarBackground(CDC* dc, CControlBar* dockBar, CRect rect, CRect clip, BOOL flag) {
  CMVSPVisualManager::PaintBarBackground(dc, dockBar, rect, clip, flag);
}

void CMVSPVisualManager::PaintBarEdges(CDC* dc, CControlBar* bar, CRect* rect) {
  const DWORD style = bar->GetBarStyle();
  if (style & CBRS_FLOATING) return;
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const COLORREF oldBack = GetBkColor(hdc);
  if (style & CBRS_BORDER_LEFT) {
    FillSolidRect(hdc, rect->left, rect->top, 1, rect->Height(), ui.barHighlightColor);
    ++rect->left;
  }
  if (style & CBRS_BORDER_TOP) {
    FillSolidRect(hdc, rect->left, rect->top, rect->Width(), 1, ui.barHighlightColor);
    ++rect->top;
  }
  if (style & CBRS_BORDER_RIGHT) {
    FillSolidRect(hdc, rect->right - 1, rect->top, 1, rect->Height(), ui.barShadowColor);
    --rect->right;
  }
  if (style & CBRS_BORDER_BOTTOM) {
    FillSolidRect(hdc, rect->left, rect->bottom - 1, rect->Width(), 1, ui.barShadowColor);
    --rect->bottom;
  }
  SetBkColor(hdc, oldBack);
}

void CMVSPVisualManager::PaintMenuFrame(CDC* dc, CMVSPopupMenu*, CRect rect) {
  const MVSUiData& ui = MVSUiData::Instance();
  Draw3dRect(dc->GetSafeHdc(), &rect, ui.barLightColor, ui.barDarkShadowColor);
  rect.DeflateRect(1, 1);
  Draw3dRect(dc->GetSafeHdc(), &rect, ui.barHighlightColor, ui.barShadowColor);
}

void CMVSPVisualManager::PaintMenuShadow(CDC*, CRect*, CRect*, int, int, int, HBITMAP*, HBITMAP*) {}

void CMVSPVisualManager::PaintGripper(CDC* dc, CRect rect, BOOL horizontal, CControlBar*) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const int lines = flatGripper ? 1 : 2;
  if (horizontal) {
    rect.DeflateRect(0, 3 - lines);
    int x = rect.CenterPoint().x - lines - 1;
    for (int i = 0; i < lines; ++i, x += 4) {
      RaisedRect(hdc, CRect(x, rect.top, x + 3, rect.bottom));
      if (!flatGripper) SetPixelV(hdc, x, rect.bottom - 1, ui.barHighlightColor);
    }
  } else {
    rect.top += lines;
    rect.DeflateRect(3 - lines, 0);
    int y = rect.CenterPoint().y - lines - 1;
    for (int i = 0; i < lines; ++i, y += 4) {
      RaisedRect(hdc, CRect(rect.left, y, rect.right, y + 3));
      if (!flatGripper) SetPixelV(hdc, rect.right - 1, y, ui.barHighlightColor);
    }
  }
}

void CMVSPVisualManager::PaintSeparator(CDC* dc, CControlBar*, CRect rect, BOOL horizontal) {
  const MVSUiData& ui = MVSUiData::Instance();
  CRect line = rect;
  if (horizontal) {
    line.left = rect.left + rect.Width() / 2 - 1;
    line.right = line.left + 2;
  } else {
    line.top = rect.top + rect.Height() / 2 - 1;
    line.bottom = line.top + 2;
  }
  Draw3dRect(dc->GetSafeHdc(), &line, ui.barShadowColor, ui.barHighlightColor);
}

COLORREF CMVSPVisualManager::PaintBarCaption(CDC* dc, CControlBar*, BOOL active, CRect rect) {
  const MVSUiData& ui = MVSUiData::Instance();
  FillSolidRect(dc->GetSafeHdc(), &rect, active ? ui.activeCaptionColor : ui.inactiveCaptionColor);
  return ui.captionTextColor;
}

void CMVSPVisualManager::PaintMdiButton(CDC* dc, CRect rect, UINT systemCommand, UINT state, BOOL) {
  UINT control;
  switch (systemCommand) {
    case SC_MINIMIZE: control = DFCS_CAPTIONMIN; break;
    case SC_CLOSE: control = DFCS_CAPTIONCLOSE; break;
    case SC_RESTORE: control = DFCS_CAPTIONRESTORE; break;
    default: return;
  }
  if (state & TBBS_DISABLED) control |= DFCS_INACTIVE;
  if (state & TBBS_PRESSED) control |= DFCS_PUSHED;
  DrawFrameControl(dc->GetSafeHdc(), &rect, DFC_CAPTION, control);
}

void CMVSPVisualManager::PaintStatusPaneBorder(CDC* dc, CControlBar*, CRect rect, UINT, UINT style) {
  if (style & SBPS_NOBORDERS) return;
  if (style & SBPS_POPOUT) {
    RaisedRect(dc->GetSafeHdc(), rect);
  } else {
    SunkenRect(dc->GetSafeHdc(), rect);
  }
}

void CMVSPVisualManager::PaintStatusProgress(CDC* dc, CControlBar*, CRect rect, int range, int position,
                                             COLORREF color, COLORREF endColor, COLORREF textColor,
                                             BOOL showPercent) {
  if (range == 0) return;
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  CRect done = rect;
  done.right = rect.left + static_cast<int>(static_cast<long long>(rect.Width()) * position / range);
  if (endColor == static_cast<COLORREF>(-1)) FillSolidRect(hdc, &done, color);
  if (!showPercent) return;
  const std::u16string text = MVSPercentText(static_cast<int>(static_cast<long long>(position) * 100 / range));
  const COLORREF oldText = SetTextColor(hdc, ui.barTextColor);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  DrawTextW(hdc, text.c_str(), -1, &rect, kFormat);
  const int saved = SaveDC(hdc);
  IntersectClipRect(hdc, done.left, done.top, done.right, done.bottom);
  SetTextColor(hdc, textColor == static_cast<COLORREF>(-1) ? ui.selectionTextColor : textColor);
  DrawTextW(hdc, text.c_str(), -1, &rect, kFormat);
  RestoreDC(hdc, saved);
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldText);
}

void CMVSPVisualManager::PaintComboDropButton(CDC* dc, CRect rect, BOOL, BOOL pressed, BOOL highlighted) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  FillRect(hdc, &rect, ui.barFaceBrush);
  Draw3dRect(hdc, &rect, ui.barHighlightColor, ui.barHighlightColor);
  CRect glyph = rect;
  glyph.OffsetRect(1, 1);
  if (pressed) {
    SunkenRect(hdc, rect);
    glyph.OffsetRect(1, 1);
  } else if (highlighted) {
    RaisedRect(hdc, rect);
  }
  MVSMenuGlyphs::DrawCentered(dc, MVSMenuGlyphs::kDown, glyph);
}

void CMVSPVisualManager::PaintComboFrame(CDC* dc, CRect rect, BOOL, BOOL pressed, BOOL highlighted) {
  if (!pressed && !highlighted) return;
  const MVSUiData& ui = MVSUiData::Instance();
  if (popupButtonsSelfDrawn) {
    rect.DeflateRect(1, 1);
    Draw3dRect(dc->GetSafeHdc(), &rect, ui.barDarkShadowColor, ui.barDarkShadowColor);
  } else {
    SunkenRect(dc->GetSafeHdc(), rect);
  }
}

void CMVSPVisualManager::PaintEditFrame(CDC* dc, CRect rect, BOOL, BOOL highlighted) {
  if (highlighted) DrawEdge(dc->GetSafeHdc(), &rect, EDGE_SUNKEN, BF_RECT);
}

void CMVSPVisualManager::PaintTearOffBar(CDC* dc, CRect rect, BOOL highlighted) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  FillRect(hdc, &rect, ui.barFaceBrush);
  rect.DeflateRect(2, 1);
  FillSolidRect(hdc, &rect, highlighted ? ui.activeCaptionColor : ui.inactiveCaptionColor);
}

void CMVSPVisualManager::FillButtonFace(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) {
  if (dynamic_cast<CMVSShowAllButton*>(button)) return;
  if (!fillCheckedAlways && !IsOnPopupMenuBar(button)) return;
  if (CMVSToolBar::customizeMode || state == 2) return;
  if (!(button->style & (TBBS_CHECKED | TBBS_INDETERMINATE))) return;
  rect.DeflateRect(2 * GetSystemMetrics(SM_CXBORDER), 2 * GetSystemMetrics(SM_CYBORDER));
  MVSUiData::Instance().FillCheckedRect(dc->GetSafeHdc(), rect);
}

void CMVSPVisualManager::PaintButtonEdge(CDC* dc, CMVSToolbarButton*, CRect rect, int state) {
  if (state == 1) {
    SunkenRect(dc->GetSafeHdc(), rect);
  } else if (state == 2) {
    RaisedRect(dc->GetSafeHdc(), rect);
  }
}

void CMVSPVisualManager::PaintMenuButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state, BOOL) {
  if (popupButtonsSelfDrawn && button->IsPopupOpen()) return;
  PaintButtonEdge(dc, button, rect, state);
}

void CMVSPVisualManager::PaintMenuItemHighlight(CDC* dc, CMVSToolbarButton*, CRect rect, COLORREF*) {
  FillRect(dc->GetSafeHdc(), &rect, MVSUiData::Instance().selectionBrush);
}

COLORREF CMVSPVisualManager::GetButtonTextColor(CMVSToolbarButton* button, int state) {
  const MVSUiData& ui = MVSUiData::Instance();
  const BOOL disabled = CMVSToolBar::customizeMode ? !button->IsCustomizable() : (button->style & TBBS_DISABLED) != 0;
  if (disabled) return ui.grayTextColor;
  if (state == 2) return CMVSToolBar::GetHighlightTextColor();
  return ui.barTextColor;
}

void CMVSPVisualManager::PaintColorBox(CDC* dc, CRect rect, COLORREF color, BOOL noBorder) {
  const HDC hdc = dc->GetSafeHdc();
  if (color == static_cast<COLORREF>(-1)) {
    FillRect(hdc, &rect, MVSUiData::Instance().barFaceBrush);
  } else {
    FillSolidRect(hdc, &rect, color);
  }
  if (!noBorder) RaisedRect(hdc, rect);
}

void CMVSPVisualManager::FillPushButton(CDC* dc, CRect* rect, BOOL, BOOL, COLORREF* textColor) {
  FillRect(dc->GetSafeHdc(), rect, MVSUiData::Instance().barFaceBrush);
  if (textColor) *textColor = MVSUiData::Instance().barTextColor;
}

void CMVSPVisualManager::PaintPushButtonEdge(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const auto frame = [&](COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(hdc, rect, topLeft, bottomRight);
    rect->DeflateRect(1, 1);
  };
  if (pressed && highlighted) {
    frame(ui.barDarkShadowColor, ui.barFaceColor);
    frame(ui.barShadowColor, ui.barHighlightColor);
  } else if (!pressed && !highlighted) {
    frame(ui.barHighlightColor, ui.barShadowColor);
  } else {
    frame(ui.barFaceColor, ui.barDarkShadowColor);
    frame(ui.barHighlightColor, ui.barShadowColor);
  }
}

void CMVSPVisualManager::FillPopupBackground(CDC* dc, CRect rect) {
  FillRect(dc->GetSafeHdc(), &rect, MVSUiData::Instance().barFaceBrush);
}

COLORREF CMVSPVisualManager::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  if (!selected) {
    FillRect(hdc, &rect, ui.barFaceBrush);
    return ui.barTextColor;
  }
  FillRect(hdc, &rect, ui.selectionBrush);
  rect.DeflateRect(1, 1);
  Draw3dRect(hdc, &rect, ui.selectionTextColor, ui.selectionTextColor);
  return ui.selectionTextColor;
}

void CMVSPVisualManager::PaintCheckBox(CDC* dc, CRect rect, BOOL focus, BOOL checked, BOOL enabled) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  if (focus) DrawFocusRect(hdc, &rect);
  rect.DeflateRect(1, 1);
  FillSolidRect(hdc, &rect, enabled ? ui.barWindowColor : ui.barFaceColor);
  Draw3dRect(hdc, &rect, ui.barDarkShadowColor, ui.barHighlightColor);
  CRect inner = rect;
  inner.DeflateRect(1, 1);
  Draw3dRect(hdc, &inner, ui.barShadowColor, ui.barLightColor);
  if (checked) MVSMenuGlyphs::DrawCentered(dc, MVSMenuGlyphs::kCheck, rect);
}

BOOL CMVSPVisualManager::PaintToggleButton(CDC* dc, CRect rect, int state) {
  const HDC hdc = dc->GetSafeHdc();
  if (state == 1 || state == 2) FillRect(hdc, &rect, MVSUiData::Instance().checkedBrush);
  if (state == 1) {
    SunkenRect(hdc, rect);
  } else {
    RaisedRect(hdc, rect);
  }
  return TRUE;
}

BOOL CMVSPVisualManager::PaintWindowBox(CDC* dc, CRect rect) {
  FillRect(dc->GetSafeHdc(), &rect, MVSUiData::Instance().windowBrush);
  SunkenRect(dc->GetSafeHdc(), rect);
  return TRUE;
}

BOOL CMVSPVisualManager::PaintDefaultButton(CDC* dc, CRect rect, int state) {
  const HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  FillRect(hdc, &rect, ui.buttonFaceBrush);
  CRect outer(rect.left, rect.top - 1, rect.right + 1, rect.bottom + 1);
  Draw3dRect(hdc, &outer, ui.darkShadowColor, ui.darkShadowColor);
  rect.DeflateRect(1, 1);
  if (state == 1) {
    SunkenRect(hdc, rect);
  } else {
    RaisedRect(hdc, rect);
  }
  return TRUE;
}
