// CWinColorButton and its drop-down CWinColourPopup: the colour buttons of
// the docked line and fill forms. A click drops a window with a grid of 70
// colours, a default box (automatic colour) above the grid and a custom
// box (more colours) below it. The popup reports to the button and the
// button to its dialog through the window messages below; wParam is always
// a COLORREF, 0xFF000000 meaning automatic.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

class CDataExchange;

// Popup to button: lParam 0 (256 on the default box); button to parent: its id.
constexpr UINT kColourSelChange = WM_USER + 1001;  // 2025: the hot item moved
constexpr UINT kColourDropDown = WM_USER + 1002;   // 2026: button to parent only
constexpr UINT kColourCloseUp = WM_USER + 1003;    // 2027: button to parent only
constexpr UINT kColourSelEndOk = WM_USER + 1004;   // 2028: lParam from the popup: alpha
constexpr UINT kColourSelEndCancel = WM_USER + 1005;  // 2029
constexpr UINT kColourSelDefault = WM_USER + 1006;    // 2030
constexpr COLORREF kAutomaticColour = 0xFF000000;

struct PopupColour {
  COLORREF color;
  const char16_t* name;
};
// The 70 colours of the grid, row by row, 10 a row.
const std::array<PopupColour, 70>& PopupColorTable();

namespace mv {
// Runs the colour dialog of the custom box on an RGB colour and an alpha:
// true on OK. The default is the program's colour dialog; tests replace it.
using ColourDialogRunner = std::function<bool(COLORREF& color, BYTE& alpha, HWND owner)>;
void SetColourDialogRunner(ColourDialogRunner runner);
}  // namespace mv

class CWinColorButton;

class CWinColourPopup : public CWnd {
 public:
  static constexpr int kDefaultBox = -3, kCustomBox = -2, kNone = -1;

  // Creates and shows the popup at (x, y) (screen) and captures the mouse.
  // It deletes itself when its window is destroyed.
  CWinColourPopup(POINT at, COLORREF color, CWinColorButton* button, const std::u16string& defaultText,
                  const std::u16string& customText, BYTE alpha);

  // Colour cells, -3 the default box, -2 the custom box; empty otherwise.
  bool GetCellRect(int index, RECT& rect) const;
  int IndexFromRowCol(int row, int column) const;
  int FindColorIndex(COLORREF color) const;
  void ChangeHot(int index);
  // 2028 or 2029: reports to the button and closes the popup.
  void EndSelection(UINT message);
  int GetHot() const { return m_hot; }
  int GetChosen() const { return m_chosen; }
  COLORREF GetCurrentColor() const { return m_current; }

 protected:
  void SetWindowSize(POINT at);
  void DrawCell(HDC dc, int index);
  void RowColOf(int index, int& row, int& column) const;
  int MoveFrom(UINT key) const;

  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* newWnd);
  LRESULT OnActivateApp(WPARAM active, LPARAM);
  void PostNcDestroy() override { delete this; }

  int m_count = 70;
  int m_columns = 10;
  int m_rows = 7;
  int m_boxSize = 18;
  int m_margin = 2;
  int m_hot = kNone;
  int m_chosen = kNone;
  std::u16string m_defaultText, m_customText;  // empty: that box does not exist
  RECT m_defaultBox{}, m_customBox{};         // client coordinates
  RECT m_window{};                            // screen coordinates
  HFONT m_font = nullptr;                     // stock, not owned
  COLORREF m_initial = kAutomaticColour;
  COLORREF m_current = kAutomaticColour;
  CWinColorButton* m_button = nullptr;
  BYTE m_alpha = 0;
  bool m_dialogOpen = false;  // while the custom box's colour dialog runs

  DECLARE_MESSAGE_MAP()
};

class CWinColorButton : public CWnd {
 public:
  CWinColorButton();

  // Takes over the dialog's button `id` and makes it owner-drawn.
  BOOL SubclassDlgItem(UINT id, CWnd* dialog);

  COLORREF GetColor() const { return m_color; }
  // Stores the colour and repaints at once.
  void SetColor(COLORREF color);
  // An empty text removes that box from the popup.
  void SetDefaultText(const std::u16string& text) { m_defaultText = text; }
  void SetCustomText(const std::u16string& text) { m_customText = text; }
  BYTE GetAlpha() const { return static_cast<BYTE>(m_alpha); }
  // The alpha the custom box's colour dialog starts from.
  void SetAlpha(BYTE alpha) { m_alpha = alpha; }
  bool IsPopupOpen() const { return m_popupOpen; }
  // The popup the last click opened while it is open (tests and the forms).
  CWinColourPopup* GetPopup() const { return m_popupOpen ? m_popup : nullptr; }

  // Drops the popup below the button (the reflected click does this).
  void OnClicked();
  void DrawItem(const DRAWITEMSTRUCT& item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void NotifyParent(UINT message, COLORREF color);
  LRESULT OnSelChange(WPARAM color, LPARAM);
  LRESULT OnSelEndOk(WPARAM color, LPARAM alpha);
  LRESULT OnSelEndCancel(WPARAM color, LPARAM);
  LRESULT OnSelDefault(WPARAM color, LPARAM);

  int m_alpha = 0;
  COLORREF m_color = kAutomaticColour;
  COLORREF m_automatic;  // shown while the colour is automatic
  std::u16string m_defaultText = u"Automatic";
  std::u16string m_customText = u"More Colors...";
  bool m_popupOpen = false;
  CWinColourPopup* m_popup = nullptr;  // not owned: the popup deletes itself

  DECLARE_MESSAGE_MAP()
};

// Saving reads the button's colour; loading sets it.
void DDX_WinColorButton(CDataExchange* dx, int id, COLORREF& value);
