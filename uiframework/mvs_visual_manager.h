// The look of the framework: one current manager answers, for each part of a
// bar, button, menu or control, how it is painted. This base paints the
// classic raised and sunken 3-D style from the global UI data; the flat and
// themed looks derive from it.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_object.h"
#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"

class CControlBar;
class CMVSPopupMenu;
class CMVSToolbarButton;
class CWnd;

// "n%" of a progress percentage.
std::u16string MVSPercentText(int percent);

class CMVSPVisualManager : public CObject {
  DECLARE_DYNCREATE(CMVSPVisualManager)

 public:
  explicit CMVSPVisualManager(BOOL temporary = FALSE);
  ~CMVSPVisualManager() override;
  CMVSPVisualManager(const CMVSPVisualManager&) = delete;
  CMVSPVisualManager& operator=(const CMVSPVisualManager&) = delete;

  // The current manager, created on first use (the themed look unless a
  // class was chosen with SetManagerClass); never null.
  static CMVSPVisualManager* GetInstance();
  // Chooses the look the next GetInstance creates (null: the themed look),
  // replaces a manager GetInstance created, and repaints the main window.
  static void SetManagerClass(const CRuntimeClass* managerClass);
  // The look named "classic", "flat" or "themed"; false (and no change) for
  // any other name.
  static BOOL SetManagerByName(std::string_view name);
  // Exit clean-up: deletes the current manager when GetInstance made it.
  static void DestroyInstance();

  virtual BOOL IsWindowThemed() { return FALSE; }
  virtual void RefreshColors() {}

  // Bars.
  virtual void PaintBarBackground(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag);
  // The bar's frame outside `client` (window coordinates): fill, borders and
  // gripper.
  virtual void PaintBarNonClient(CDC* dc, CControlBar* bar, CRect client, CRect clip, BOOL flag);
  virtual void PaintDockBarBackground(CDC* dc, CControlBar* dockBar, CRect rect, CRect clip, BOOL flag);
  virtual void PaintBarEdges(CDC* dc, CControlBar* bar, CRect* rect);
  virtual void PaintMenuFrame(CDC* dc, CMVSPopupMenu* menu, CRect rect);
  virtual void PaintMenuShadow(CDC* dc, CRect* rect, CRect* exclude, int depth, int lightPercent, int darkPercent,
                               HBITMAP* bottom, HBITMAP* right);
  virtual void PaintGripper(CDC* dc, CRect rect, BOOL horizontal, CControlBar* bar);
  virtual void PaintSeparator(CDC* dc, CControlBar* bar, CRect rect, BOOL horizontal);
  virtual COLORREF PaintBarCaption(CDC* dc, CControlBar* bar, BOOL active, CRect rect);
  // The minimise, restore and close buttons of a maximised document window.
  virtual void PaintMdiButton(CDC* dc, CRect rect, UINT systemCommand, UINT state, BOOL highlighted);
  virtual void PaintStatusPaneBorder(CDC* dc, CControlBar* bar, CRect rect, UINT pane, UINT style);
  virtual void PaintStatusProgress(CDC* dc, CControlBar* bar, CRect rect, int range, int position, COLORREF color,
                                   COLORREF endColor, COLORREF textColor, BOOL showPercent);
  virtual void PaintStatusSizeBox(CDC*, CControlBar*, CRect) {}

  // Buttons.
  virtual void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted);
  virtual void PaintComboFrame(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL highlighted);
  virtual void PaintEditFrame(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted);
  virtual void PaintTearOffBar(CDC* dc, CRect rect, BOOL highlighted);
  // States: 1 pressed, 2 highlighted.
  virtual void FillButtonFace(CDC* dc, CMVSToolbarButton* button, CRect rect, int state);
  virtual void PaintButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state);
  virtual void PaintMenuButtonEdge(CDC* dc, CMVSToolbarButton* button, CRect rect, int state, BOOL flag);
  virtual void PaintMenuItemHighlight(CDC* dc, CMVSToolbarButton* button, CRect rect, COLORREF* textColor);
  virtual void PaintMenuImageColumn(CDC*, int, int, int, int) {}
  virtual COLORREF GetButtonTextColor(CMVSToolbarButton* button, int state);
  virtual void PaintColorBox(CDC* dc, CRect rect, COLORREF color, BOOL noBorder);
  virtual void FillPushButton(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted, COLORREF* textColor);
  virtual void PaintPushButtonEdge(CDC* dc, CRect* rect, BOOL pressed, BOOL highlighted);
  virtual void FillPopupBackground(CDC* dc, CRect rect);
  virtual COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected);
  virtual void GetButtonPadding(CSize* size) { *size = CSize(0, 0); }
  virtual void GetMenuButtonPadding(CSize* size) { *size = CSize(0, 0); }
  virtual void PaintCheckBox(CDC* dc, CRect rect, BOOL focus, BOOL checked, BOOL enabled);
  virtual BOOL PaintToggleButton(CDC* dc, CRect rect, int state);
  virtual BOOL PaintWindowBox(CDC* dc, CRect rect);
  virtual BOOL PaintDefaultButton(CDC* dc, CRect rect, int state);
  // Spin control halves; state bits 1 up pressed, 2 down pressed, 4 up hot,
  // 8 down hot, 16 disabled.
  virtual void PaintSpinButtons(CDC*, CRect, int, int, BOOL, CWnd*) {}

  virtual BOOL HasSpinTheme() { return FALSE; }
  virtual BOOL HasToolbarTheme() { return FALSE; }
  virtual int GetMenuImageMargin() { return 2; }
  virtual BOOL IsClassicLook() { return TRUE; }
  virtual BOOL IsFlatMenuLook() { return flatMenuLook; }
  virtual int GetStyleValue() { return styleValue; }

  BOOL flatGripper = FALSE;            // one grip line instead of two
  int menuShadowDepth = 6;             // depth of menu-button shadows
  BOOL popupButtonsSelfDrawn = FALSE;  // a menu button with an open popup draws its own edge
  BOOL fillCheckedAlways = TRUE;       // checked background on every button, not only menu items
  BOOL isTemporary = FALSE;            // never becomes, or stops being, the current manager
  BOOL flatMenuLook = FALSE;
  int styleValue = 2;
  BOOL autoDelete = FALSE;  // made by GetInstance: the exit clean-up deletes it

 protected:
  // Shared by the looks: is the button a menu button on a popup menu bar?
  static BOOL IsOnPopupMenuBar(CMVSToolbarButton* button);
  static BOOL IsMenuButton(CMVSToolbarButton* button);
};
