// The combo boxes of toolbars and docked forms: CCommonComboBox makes the
// keyboard behave inside a combo that lives on a bar (arrows open the list,
// Backspace and Delete edit the text although the main window has
// accelerators for them, Enter runs the combo's command on the active
// view), and CCommonComboBoxButton is the toolbar button that creates one
// and tracks whether a toolbar combo holds the keyboard focus. The free
// functions set and read the value of combo boxes.
#pragma once

#include <string>

#include "platform/afx/afx_wnd.h"
#include "uiframework/mvs_toolbar_control_buttons.h"

// Command id a combo sends its parent when its list closes: a docked form
// then gives the focus back to the window that had it.
inline constexpr UINT kComboClosedCommand = 8;

class CCommonComboBox : public CWnd {
  DECLARE_DYNCREATE(CCommonComboBox)

 public:
  CCommonComboBox() = default;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_commandId = -1;  // set by the creating button
  // Set by the creating button once the window is up: from then on the box
  // goes with its window. A creation that fails leaves the deleting to the
  // button, whether or not a window came and went on the way.
  bool m_live = false;

 protected:
  void PostNcDestroy() override {
    if (m_live) delete this;
  }
};

class CCommonComboBoxButton : public CMVSToolbarComboBoxButton {
  DECLARE_SERIAL(CCommonComboBoxButton)

 public:
  CCommonComboBoxButton() = default;
  CCommonComboBoxButton(UINT command, int width, DWORD style);

  HWND CreateComboControl(HWND parent, const CRect& rect) override;
  // Codes 3 (focus gained) and 4 (lost) follow the combo focus flag.
  BOOL HandleControlNotify(UINT code) override;
  // Shows the active view's value; `reset` also re-enables the button.
  virtual void RefreshFromView(bool /*reset*/) {}

 protected:
  // The command id a created combo carries (-1 for the base button).
  virtual int ComboCommandId() const { return -1; }
};

// True while a common combo button's window holds the keyboard focus: the
// views then leave the combos' text alone while the user types.
bool ComboHasFocus();

// Every combo button of the command refreshes from the view (reset = !keep).
void RefreshComboButtons(UINT command, bool keep);
// Selects the item carrying `data` in the command's combo unless it shows it already.
void UpdateToolbarComboValue(UINT command, DWORD data);
// Selects the item of that text (case ignored); else clears the selection
// and types the text into the edit field.
void ComboSelectOrSetText(HWND combo, const std::u16string& text);
// The selected item's text, else the edit field's.
std::u16string ComboGetSelectedText(HWND combo);
// Selects the first item carrying `data` (none: clears the selection),
// unless the selected item carries it already.
void SelectByItemData(HWND combo, DWORD_PTR data);
bool HasFocus(HWND window);
