// The flat look: light bars with a soft gradient, dotted grippers, one-pixel
// selection frames around highlighted buttons and a palette derived from the
// system colours. The themed look falls back to it wherever no theme is open.
#pragma once

#include "uiframework/mvs_visual_manager.h"

class CMVSPVisualManagerXP : public CMVSPVisualManager {
  DECLARE_DYNCREATE(CMVSPVisualManagerXP)

 public:
  explicit CMVSPVisualManagerXP(BOOL temporary = FALSE);
  ~CMVSPVisualManagerXP() override;

  void RefreshColors() override;
  void PaintBarBackground(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag) override;
  void PaintBarNonClient(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag) override;
  void PaintDockBarBackground(CDC* dc, CControlBar* dockBar, CRect rect, CRect clip, BOOL flag) override;
  void PaintBarEdges(CDC* dc, CControlBar* bar, CRect* rect) override;
  void PaintMenuFrame(CDC* dc, CMVSPopupMenu* menu, CRect rect) override;
  void PaintMenuShadow(CDC* dc, CRect* rect, CRect* exclude, int depth, int lightPercent, int darkPercent,
                       HBITMAP* bottom, HBITMAP* right) override;
  void PaintGripper(CDC* dc, CRect rect, BOOL horizontal, CControlBar* bar) override;
  void PaintSeparator(CDC* dc, CControlBar* bar, CRect rect, BOOL horizontal) override;
  COLORREF PaintBarCaption(CDC* dc, CControlBar* bar, BOOL active, CRect rect) override;
  void PaintMdiButton(CDC* dc, CRect rect, UINT systemCommand, UINT state, BOOL highlighted) override;
  void PaintStatusPaneBorder(CDC* dc, CControlBar* bar, CRect rect, UINT pane, UINT style) override;
  void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted) override;
  void PaintComboFrame(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted) override;
  void PaintTearOffBar(CDC* dc, CRect rect, BOOL highlighted) override;
  void FillButtonFace(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) override;
  void PaintButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state) override;
  void PaintMenuItemHighlight(CDC* dc, CMVSToolbarButton* button, CRect rect, COLORREF* textColor) override;
  void PaintMenuImageColumn(CDC* dc, int left, int top, int right, int bottom) override;
  COLORREF GetButtonTextColor(CMVSToolbarButton* button, int state) override;
  void FillPopupBackground(CDC*, CRect) override {}
  COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) override;
  BOOL PaintToggleButton(CDC* dc, CRect rect, int state) override;
  BOOL PaintWindowBox(CDC* dc, CRect rect) override;
  BOOL PaintDefaultButton(CDC* dc, CRect rect, int state) override;
  int GetMenuImageMargin() override { return 3; }
  BOOL IsClassicLook() override { return FALSE; }

  virtual void PaintDragFrame(CDC* dc, CRect rect, int left, int top, int right, int bottom);
  virtual void CreateGripBrushes();
  virtual void ExtendOpenMenuButton(CMVSToolbarButton*, CRect*) {}
  virtual void FillHighlight(CDC* dc, CRect rect, HBRUSH brush, CMVSToolbarButton* button);

  HBRUSH gripHorzBrush = nullptr;  // horizontal dashes, made on first use
  HBRUSH gripVertBrush = nullptr;  // vertical dashes
  COLORREF barBackColor = 0;
  HBRUSH barBackBrush = nullptr;
  COLORREF menuBackColor = 0;
  HBRUSH menuBackBrush = nullptr;
  HBRUSH lightBarBrush = nullptr;
  COLORREF highlightColor = 0;
  HBRUSH highlightBrush = nullptr;
  COLORREF highlightPressedColor = 0;
  HBRUSH highlightPressedBrush = nullptr;
  COLORREF checkedColor = 0;
  HBRUSH checkedBrushXP = nullptr;
  COLORREF gripperColor = 0;
  HPEN separatorPen = nullptr;
  COLORREF statusBorderColor = 0;
  COLORREF menuBorderColor = 0;
  COLORREF highlightBorderColor = 0;
  HBRUSH dragFrameBrush = nullptr;
  BOOL joinMenuWithButton = TRUE;  // a popup from the menu bar shares its top border with the button
  COLORREF shadowTint = static_cast<COLORREF>(-1);

 protected:
  // White text on a dark highlight, black on a light one.
  COLORREF ContrastTextColor() const;

 private:
  void DeletePalette();
};
