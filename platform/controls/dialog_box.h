// Dialog boxes: windows built from an in-memory template, the dialog
// manager's keyboard navigation (Tab over WS_TABSTOP controls, arrow keys
// inside WS_GROUP groups, '&' mnemonics, Enter for the default button,
// Escape for IDCANCEL) and the helpers that read and write dialog items.
//
// Template coordinates are dialog units. They are turned into pixels with
// the base units of the classic 8-point dialog font at 96 dpi (6 x 13
// pixels per 4 x 8 units) whatever font the template names, so layouts do
// not move with the fonts installed.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"  // IDOK, IDCANCEL, ...

// The dialog class (the class of a template without a class of its own).
inline constexpr const char16_t* WC_DIALOGW = u"#32770";
#define WC_DIALOG WC_DIALOGW

// Dialog styles (template style bits).
constexpr DWORD DS_ABSALIGN = 0x1, DS_SYSMODAL = 0x2, DS_3DLOOK = 0x4, DS_FIXEDSYS = 0x8,
                DS_NOFAILCREATE = 0x10, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40,
                DS_MODALFRAME = 0x80, DS_NOIDLEMSG = 0x100, DS_SETFOREGROUND = 0x200,
                DS_CONTROL = 0x400, DS_CENTER = 0x800, DS_CENTERMOUSE = 0x1000,
                DS_CONTEXTHELP = 0x2000, DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1, DM_REPOSITION = WM_USER + 2;
// High word of a DM_GETDEFID answer that carries an id.
constexpr WORD DC_HASDEFID = 0x534B;

// Window extra bytes of a dialog-class window: the result of the last
// message (for dialog procedures answering WM_NOTIFY and the like), the
// dialog procedure and a value for the program.
constexpr int DWLP_MSGRESULT = 0, DWLP_DLGPROC = static_cast<int>(sizeof(void*)),
              DWLP_USER = static_cast<int>(2 * sizeof(void*));
constexpr int DLGWINDOWEXTRA = static_cast<int>(3 * sizeof(void*));

// A dialog procedure answers TRUE for a message it handled (the answer of
// the message, where one matters, goes into DWLP_MSGRESULT) and FALSE to
// leave the message to the dialog manager. For WM_INITDIALOG, TRUE asks the
// manager to give the focus to the first tab stop.
typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// One control of an in-memory template (dialog units).
struct DLGITEMTEMPLATEW {
  DWORD style = 0;            // WS_CHILD is implied
  DWORD dwExtendedStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  DWORD id = 0;               // 0xFFFF (or -1) for a static without an id
  std::u16string windowClass; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX",
                              // "SCROLLBAR" or any registered class (case-insensitive)
  std::u16string title;       // the control's text
};

// An in-memory dialog template. Unlike the packed resource form it holds
// its strings and items by value; the functions below never keep a pointer
// to it after they return.
struct DLGTEMPLATEW {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD dwExtendedStyle = 0;
  short x = 0;                 // relative to the owner's client area (or the
  short y = 0;                 // parent's, for child dialogs); DS_CENTER centres
  short cx = 0;                // client size
  short cy = 0;
  std::u16string windowClass;  // empty: WC_DIALOG; a class of the program's must reserve
                               // DLGWINDOWEXTRA bytes and pass what it does not handle
                               // (WM_NCCREATE included) to DefDlgProc
  std::u16string title;
  std::u16string typeface = u"MS Shell Dlg";  // the controls' font
  WORD pointSize = 8;
  std::vector<DLGITEMTEMPLATEW> items;
};
typedef DLGTEMPLATEW DLGTEMPLATE;
typedef DLGITEMTEMPLATEW DLGITEMTEMPLATE;
typedef const DLGTEMPLATEW* LPCDLGTEMPLATEW;
typedef LPCDLGTEMPLATEW LPCDLGTEMPLATE;

// Creates a modeless dialog: the window, its controls, WM_SETFONT to each,
// then WM_INITDIALOG(focus candidate, init). Shown when the template has
// WS_VISIBLE. Null when the window or a control cannot be created (unless
// DS_NOFAILCREATE), or when the dialog destroyed itself during
// WM_INITDIALOG.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND parent,
                                DLGPROC proc, LPARAM init);
#define CreateDialogIndirectParam CreateDialogIndirectParamW
// Runs a modal dialog: its owner (the root of `parent`) is disabled, the
// dialog shown and its own message loop (with IsDialogMessage) runs until
// EndDialog; then the owner is enabled and activated again and the dialog
// destroyed. Returns EndDialog's result; -1 when the dialog could not be
// created or went away without EndDialog (destroyed, or the program quit).
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND parent,
                                DLGPROC proc, LPARAM init);
#define DialogBoxIndirectParam DialogBoxIndirectParamW
// Ends a modal dialog with `result` once the current message is handled; a
// modeless dialog is only marked (its owner destroys it). False for a
// window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default procedure of dialog-class windows; custom dialog classes pass
// the messages they do not handle here.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#define DefDlgProc DefDlgProcW

// Handles msg when it is a navigation key for `dialog` (or one of its
// descendants) and otherwise translates and dispatches it; true in both
// cases. False only when msg is for another window, untouched.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
#define IsDialogMessage IsDialogMessageW
// The next (previous) visible, enabled WS_TABSTOP control after `control`
// in tab order, wrapping; controls inside WS_EX_CONTROLPARENT children take
// part. A null `control` starts at the beginning (end). Returns `control`
// when nothing else qualifies.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (previous) visible, enabled control of `control`'s group (from a
// WS_GROUP control up to the next one), wrapping inside the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Items.
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
// Reads the item's text as a decimal number (leading and trailing blanks
// allowed, a minus sign only when isSigned). *translated (may be null) says
// whether it was one; 0 when it was not or when it overflows.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
#define SendDlgItemMessage SendDlgItemMessageW
// Dialog units to pixels (the fixed base units above). False for a window
// that is not a dialog.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// MAKELONG(horizontal, vertical) base units: 6 and 13 pixels.
LONG GetDialogBaseUnits();

namespace mv {
constexpr int kDialogBaseUnitX = 6, kDialogBaseUnitY = 13;
// Dialog units to pixels without a dialog window.
RECT DialogUnitsToPixels(const RECT& units);
// Makes the template's controls as children of `parent` (positions in
// dialog units from its client origin) with `font`. False when one cannot
// be made, unless the template has DS_NOFAILCREATE; the controls already
// made stay for the caller to destroy with `parent`.
BOOL CreateDialogItems(HINSTANCE instance, const DLGTEMPLATEW& dlgTemplate, HWND parent, HFONT font);
// True for windows made by CreateDialogIndirectParam / DialogBoxIndirectParam.
bool IsDialogWindow(HWND hwnd);
// Whether EndDialog was called for the dialog, and with which result: for
// class-library code that runs its own modal loop over a modeless dialog.
bool DialogEnded(HWND dialog, INT_PTR* result);
}  // namespace mv
