// The resource text format. Line-oriented, UTF-8; '#' or "//" starts a
// comment outside quotes; strings are in double quotes with the escapes
// \n \t \\ \" and \uXXXX. Ids are numbers (decimal or 0x hex), names given
// by `define`, or IDOK, IDCANCEL, IDYES, IDNO, IDHELP, IDC_STATIC (-1)...
//
//   define ID_FILE_OPEN 0xE101
//   strings
//     ID_FILE_OPEN "Open an existing document\nOpen"
//   end
//   menu 128
//     popup "&File"
//       item "&Open...\tCtrl+O" ID_FILE_OPEN
//       separator
//       item "E&xit" 0xE141 grayed
//     end
//   end
//   accelerators 128
//     Ctrl+O ID_FILE_OPEN          modifiers Ctrl+, Shift+, Alt+ before a key:
//     Shift+F10 0x8001              A-Z, 0-9, F1-F24, Enter, Esc, Tab, Space,
//     "a" 0x8002                    Backspace, Delete, Insert, Home, End,
//   end                             PageUp, PageDown, Left, Right, Up, Down,
//                                   Add, Subtract, Multiply, Divide, Plus,
//                                   Minus, NumPad0-9, Pause, or 0xNN; a
//                                   quoted character is a character key
//   dialog 100 0 0 200 80           x y cx cy in dialog units
//     caption "Find"
//     style WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME
//     font 8 "MS Shell Dlg"
//     ltext "&Name:" IDC_STATIC 7 9 40 8
//     edittext 1001 50 7 140 14 style ES_AUTOHSCROLL
//     defpushbutton "OK" IDOK 90 60 50 14
//     pushbutton "Cancel" IDCANCEL 143 60 50 14
//     control "msctls_trackbar32" "" 1002 7 30 100 15 style WS_TABSTOP
//   end
//   toolbar 128 16 15               button size in pixels; the image is the
//     button ID_FILE_OPEN           bitmap resource with the same id
//     separator
//   end
//   bitmap 128 "images/toolbar.png" paths are relative to the resource file
//   icon 129 "images/app.png"
//   cursor 130 "images/hand.png" 5 0 hot spot x y
//
// Control lines: ltext, ctext, rtext, pushbutton, defpushbutton, groupbox,
// checkbox, radiobutton ("text" id x y cx cy); edittext, listbox, combobox
// (id x y cx cy); control ("class" "text" id x y cx cy). Each may end with
// `style FLAGS` (added to the control's defaults) and `exstyle FLAGS`.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/afx_resource.h"
#include "platform/base/result.h"

namespace mv {

struct ParsedResources {
  std::map<std::string, long long> defines;  // in file order of names: for the id header
  std::vector<std::string> defineOrder;
  std::map<UINT, std::u16string> strings;
  std::map<UINT, std::vector<MenuTemplateItem>> menus;
  std::map<UINT, std::vector<ACCEL>> accelerators;
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, ToolbarResource> toolbars;
  std::vector<ImageResource> images;  // png left empty: bytes come from the bundle
};

// Errors name the source and line: "app.mvrc:12: unknown flag 'graye'".
Result<ParsedResources> ParseResourceText(std::string_view text, std::string_view sourceName);

}  // namespace mv
