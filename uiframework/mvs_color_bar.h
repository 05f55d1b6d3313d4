// CMVSColorBar: a palette of colour cells laid out as a toolbar, with an
// optional automatic entry, document colours, an other-colours entry (with
// a box showing a custom colour) and an extra entry. It lives in the
// CColorPopup that a colour menu button opens, or torn off as a bar of its
// own. Each entry is a CColorButton. A chosen colour goes to the colour
// menu buttons of the bar's command, and the command is sent.
#pragma once

#include <memory>
#include <vector>

#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_button.h"

class CColorButton : public CMVSToolbarButton {
  DECLARE_DYNCREATE(CColorButton)

 public:
  CColorButton();
  CColorButton(COLORREF color, BOOL isAutomatic, BOOL isOther, const char16_t* text, BOOL selected,
               BOOL isDocumentColor = FALSE, BOOL isCustomBox = FALSE, BOOL isExtra = FALSE);
  // A caption without action.
  CColorButton(const char16_t* text, BOOL isDocumentColor);

  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  // The tooltip: the text, or for a cell its name or "Hex={RR,GG,BB}";
  // none (0) when disabled.
  int FillToolTipInfo(CWnd* parent, TOOLINFOW* info) override;
  BOOL IsCell() const { return !isAutomatic && !isOther && !isExtra && !isLabel; }

  COLORREF color = static_cast<COLORREF>(-1);
  BOOL selected = FALSE;
  BOOL isAutomatic = FALSE;
  BOOL isOther = FALSE;
  BOOL isLabel = FALSE;
  BOOL isDocumentColor = FALSE;
  BOOL isCustomBox = FALSE;
  BOOL isExtra = FALSE;
  COLORREF automaticColor = static_cast<COLORREF>(-1);  // the square of the automatic entry
};

class CMVSColorBar : public CMVSPopupMenuBar {
  DECLARE_SERIAL(CMVSColorBar)

 public:
  static constexpr COLORREF kAutomatic = static_cast<COLORREF>(-1);

  CMVSColorBar();
  // The copy a popup's bar makes of itself when it is torn off.
  CMVSColorBar(const CMVSColorBar& source, UINT command);
  // The popup form; null labels are empty.
  CMVSColorBar(const std::vector<COLORREF>& palette, COLORREF currentColor, const char16_t* automaticLabel,
               const char16_t* otherLabel, const char16_t* documentLabel, const std::vector<COLORREF>& documentColors,
               int columns, int rowsDockedHorizontally, int columnsDockedVertically, COLORREF automaticColor,
               UINT command, const char16_t* extraLabel);

  void Serialize(CArchive& ar) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void DoPaint(CDC* dc) override;
  BOOL MayShowTextLabels() const override { return FALSE; }
  CSize CalcSize(BOOL verticalDock) override;
  void PlaceButtons() override;
  BOOL OnButtonCommand(CMVSToolbarButton* button) override;
  BOOL IsListedForCustomize() const override { return TRUE; }
  BOOL OnKey(UINT key) override;
  void ShowCommandPrompt(UINT command) override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;

  virtual BOOL CreateColorBar(CWnd* parent, DWORD style, UINT id, HANDLE palette = nullptr, int columns = 0,
                              int rowsDockedHorizontally = 0, int columnsDockedVertically = 0);
  virtual BOOL InvokeExtraCommand();
  virtual BOOL OpenColorDialog(COLORREF initial, COLORREF& result);

  // Selects a colour without sending anything.
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return currentColor; }
  void RebuildButtons();

  int columns = 0;
  int rowsDockedHorizontally = 0;
  int columnsDockedVertically = 0;
  std::vector<COLORREF> palette;
  int cellWidth = 20, cellHeight = 20;
  int textRowHeight = 25;
  COLORREF currentColor = kAutomatic;
  COLORREF automaticColor = kAutomatic;
  CString automaticLabel;
  CString otherLabel;
  CString extraLabel;
  CString documentLabel;
  std::vector<COLORREF> documentColors;
  UINT command = 0;
  BOOL useSystemDialog = FALSE;
  BOOL enabled = TRUE;
  BOOL standalone = TRUE;
  BOOL inPopup = FALSE;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  LRESULT OnNcCalcSize(WPARAM, LPARAM);
  LRESULT OnNcPaint(WPARAM, LPARAM);
  LRESULT OnPaletteChange(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The colour menu button whose popup holds this bar, if any.
  class CMVSColorMenuButton* OwnerButton() const;
  HWND MessageWindow() const;
  BOOL IsFloatingBar() const;
  BOOL HasEntry(BOOL CColorButton::*flag) const;
};

// The popup that a colour menu button opens: a popup menu whose bar is a
// colour bar.
class CColorPopup : public CMVSPopupMenu {
 public:
  CColorPopup(const std::vector<COLORREF>& palette, COLORREF currentColor, const char16_t* automaticLabel,
              const char16_t* otherLabel, const char16_t* documentLabel, const std::vector<COLORREF>& documentColors,
              int columns, int rowsDockedHorizontally, int columnsDockedVertically, COLORREF automaticColor,
              UINT command, const char16_t* extraLabel);

  CMVSColorBar* GetColorBar() { return static_cast<CMVSColorBar*>(&menuBar); }
  CMVSToolBar* CreateTearOffBar(CFrameWnd* frame, UINT barId, const char16_t* title) override;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  DECLARE_MESSAGE_MAP()
};
