// The themed look: paints through the visual-styles theme data of each window
// class that is open and falls back to the flat look wherever it is not. The
// theme data come from the framework's own theme tables (mvs_theme_tables.h).
#pragma once

#include "uiframework/mvs_theme_tables.h"
#include "uiframework/mvs_visual_manager_xp.h"

// One theme handle per window class, opened through the theme entry points.
class MVSThemeHelper {
 public:
  enum ThemeClass {
    kToolbar, kRebar, kButton, kStatus, kWindow, kComboBox, kProgress, kHeader, kScrollBar, kExplorerBar,
    kTreeView, kStartPanel, kTab, kTaskBand, kTaskBar, kSpin, kTrackbar, kClassCount
  };

  MVSThemeHelper();
  virtual ~MVSThemeHelper();
  MVSThemeHelper(const MVSThemeHelper&) = delete;
  MVSThemeHelper& operator=(const MVSThemeHelper&) = delete;

  void OpenAllThemes();
  void CloseAllThemes();
  BOOL IsOpen(ThemeClass themeClass) const { return themes[themeClass] != nullptr; }

  virtual BOOL DrawButtonPart(CDC* dc, CRect rect, int part, int state);
  virtual BOOL DrawTrackbarPart(CDC* dc, CRect rect, int part, int state);
  virtual BOOL DrawTabPart(CDC* dc, CRect rect, int part, int state);
  virtual BOOL DrawProgress(CDC* dc, CRect rect, int range, int position, BOOL showPercent);
  virtual BOOL DrawComboButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted);
  virtual BOOL DrawHighlightFrame(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted);

 protected:
  // DrawThemeBackground of one class; false when the class is not open or
  // the part was not drawn.
  BOOL DrawPart(ThemeClass themeClass, CDC* dc, const CRect& rect, int part, int state);

  MVSThemeHandle themes[kClassCount] = {};
  const MVSThemeApi* api = nullptr;  // the theme engine; null without one
};

class CMVSPWinXPVisualManager : public CMVSPVisualManagerXP, public MVSThemeHelper {
  DECLARE_DYNCREATE(CMVSPWinXPVisualManager)

 public:
  explicit CMVSPWinXPVisualManager(BOOL temporary = FALSE);
  ~CMVSPWinXPVisualManager() override = default;

  BOOL IsWindowThemed() override { return IsOpen(kWindow); }
  BOOL HasSpinTheme() override { return IsOpen(kSpin); }
  BOOL HasToolbarTheme() override { return IsOpen(kToolbar); }
  BOOL IsFlatMenuLook() override { return forceFlat; }
  void GetButtonPadding(CSize* size) override { *size = IsOpen(kWindow) ? CSize(2, 2) : CSize(0, 0); }
  void GetMenuButtonPadding(CSize* size) override { GetButtonPadding(size); }
  void RefreshColors() override;

  void PaintBarNonClient(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag) override;
  void PaintMdiButton(CDC* dc, CRect rect, UINT systemCommand, UINT state, BOOL highlighted) override;
  void PaintSpinButtons(CDC* dc, CRect rect, int firstState, int secondState, BOOL horizontal, CWnd* control) override;
  void PaintMenuFrame(CDC* dc, CMVSPopupMenu* menu, CRect rect) override;
  void PaintMenuShadow(CDC*, CRect*, CRect*, int, int, int, HBITMAP*, HBITMAP*) override {}
  void PaintGripper(CDC*, CRect, BOOL, CControlBar*) override {}
  void PaintSeparator(CDC* dc, CControlBar* bar, CRect rect, BOOL horizontal) override;
  void PaintStatusPaneBorder(CDC* dc, CControlBar* bar, CRect rect, UINT pane, UINT style) override;
  void PaintStatusProgress(CDC* dc, CControlBar* bar, CRect rect, int range, int position, COLORREF color,
                           COLORREF endColor, COLORREF textColor, BOOL showPercent) override;
  void PaintStatusSizeBox(CDC* dc, CControlBar* bar, CRect rect) override;
  void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted) override;
  void PaintComboFrame(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted) override;
  void PaintEditFrame(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted) override;
  void FillButtonFace(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) override;
  void PaintButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) override;
  void PaintMenuButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state, BOOL flag) override;
  void PaintMenuItemHighlight(CDC* dc, CMVSToolbarButton* button, CRect rect, COLORREF* textColor) override;
  void PaintMenuImageColumn(CDC* dc, int left, int top, int right, int bottom) override;
  COLORREF GetButtonTextColor(CMVSToolbarButton* button, int state) override;
  void FillPushButton(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted, COLORREF* textColor) override;
  void PaintPushButtonEdge(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted) override;
  void FillPopupBackground(CDC* dc, CRect rect) override;
  COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) override;
  void PaintCheckBox(CDC* dc, CRect rect, BOOL focus, BOOL checked, BOOL enabled) override;
  BOOL PaintToggleButton(CDC* dc, CRect rect, int state) override;
  BOOL PaintDefaultButton(CDC* dc, CRect rect, int state) override;

  BOOL forceFlat = FALSE;  // flat look even where a theme is open; nothing sets it

 private:
  // The flat look keeps a menu button on the menu bar or a popup menu.
  BOOL KeepsFlatButton(CMVSToolbarButton* button) const;
};
