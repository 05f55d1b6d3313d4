#include "dialogs/dialog_resources.h"

#include <string_view>

#include "dialogs/color_dialog_resources.h"
#include "dialogs/find_dialog_resources.h"
#include "dialogs/link_prop_dialog_resources.h"
#include "dialogs/object_prop_resources.h"
#include "dialogs/spell_dialog_resources.h"
#include "dialogs/styles_dialog_resources.h"
#include "dialogs/text_dialog_resources.h"
#include "dialogs_ids.h"
#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units; the progress bar is smooth (style 0x1).
constexpr std::string_view kResources = R"res(# Dialog templates of the dialog base and the document dialogs.
dialog 256 0 0 220 40
  style WS_POPUP | DS_MODALFRAME | DS_CENTER
  ltext "processing..." 1361 7 6 206 10
  control "msctls_progress32" "" 1362 7 20 206 12 style 0x1
end

dialog 101 0 0 120 80
  style WS_POPUP
end

dialog 555 0 0 200 86
  caption "Login"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&User name:" IDC_STATIC 7 9 60 8
  edittext 1011 70 7 123 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Password:" IDC_STATIC 7 29 60 8
  edittext 1013 70 27 123 14 style WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD
  pushbutton "?" 1399 7 65 14 14 style WS_TABSTOP
  defpushbutton "Login" IDOK 89 65 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 143 65 50 14 style WS_TABSTOP
end

dialog 103 0 0 289 55
  style WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER
  pushbutton "Cancel" 1485 217 35 51 14 style WS_TABSTOP
  pushbutton "Open" 1419 161 35 51 14 style WS_TABSTOP
  ltext "This document was made with a newer version of the program. Opening it with this version can damage part of its data." 8048 51 7 204 25
  control "STATIC" "" 3025 7 11 21 20 style SS_ICON
  control "STATIC" "Check for the latest update" 1380 51 37 104 9 style SS_NOTIFY
  pushbutton "Show Revisions" 1489 45 35 58 14
end

dialog 255 0 0 242 155
  caption "Restore Documents"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  defpushbutton "Restore" IDOK 127 129 50 14 style WS_TABSTOP
  pushbutton "Close" IDCANCEL 185 129 50 14 style WS_TABSTOP
  pushbutton "Delete" 1477 69 129 50 14 style WS_TABSTOP
  control "SysListView32" "" 1479 7 35 228 87 style WS_BORDER | WS_TABSTOP | 0x803
  ltext "The program has found files that were not saved. Select the files you need in the list below and click Restore. Delete removes the files you do not need permanently." IDC_STATIC 7 4 224 27
end

dialog 50051 0 0 316 185
  style WS_CHILD
  exstyle WS_EX_TRANSPARENT
end

dialog 554 0 0 384 161
  caption "XML parser messages"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  edittext 1011 7 7 370 129 style ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP
  checkbox "&Show this dialog next time" 1012 7 143 140 10
  defpushbutton "Close" IDCANCEL 327 141 50 14 style WS_TABSTOP
end

dialog 522 0 0 180 70
  caption "Page"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Page:" IDC_STATIC 7 9 40 8
  combobox 1216 50 7 123 120 style WS_TABSTOP | CBS_DROPDOWNLIST
  pushbutton "?" 1399 7 49 14 14
  defpushbutton "OK" IDOK 69 49 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 123 49 50 14 style WS_TABSTOP
end

dialog 521 0 0 200 96
  caption "Page Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Name:" IDC_STATIC 7 9 50 8
  edittext 1218 60 7 133 14 style WS_TABSTOP | ES_AUTOHSCROLL
  checkbox "&Create as page background" 1276 7 28 186 10 style WS_TABSTOP
  ltext "&Background:" IDC_STATIC 7 47 50 8
  combobox 1272 60 45 133 120 style WS_TABSTOP | CBS_DROPDOWNLIST
  pushbutton "?" 1399 7 75 14 14
  defpushbutton "OK" IDOK 89 75 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 143 75 50 14 style WS_TABSTOP
end

dialog 18904 0 0 200 150
  caption "Reorder Pages"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Pages:" IDC_STATIC 7 6 100 8
  control "SysListView32" "" 1268 7 17 160 106 style WS_BORDER | WS_TABSTOP | 0x4009
  control "msctls_updown32" "" 1278 172 56 14 24 style 0x0
  pushbutton "?" 1399 7 129 14 14
  defpushbutton "OK" IDOK 89 129 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 143 129 50 14 style WS_TABSTOP
end

dialog 129 0 0 512 298
  style WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_CENTER
  ltext "Start a new drawing from a template" 72 0 0 512 18
  ltext "Category" 1383 7 24 100 8
  control "SysTreeView32" "" 1368 7 35 120 212 style WS_BORDER | WS_TABSTOP | 0x27
  groupbox "" 1384 133 21 372 226
  control "SysListView32" "" 1323 139 31 360 186 style WS_BORDER | WS_TABSTOP | 0xC
  ltext "" 1369 139 221 360 20
  checkbox "&Show this dialog at start-up" 1000 7 255 150 10 style WS_TABSTOP
  combobox 1225 7 273 120 60 style WS_TABSTOP | CBS_DROPDOWNLIST
  pushbutton "?" 1399 133 276 14 14
  pushbutton "&Blank document" 1270 234 276 76 14 style WS_TABSTOP
  pushbutton "&Open..." 1370 314 276 60 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 378 276 60 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 442 276 60 14 style WS_TABSTOP
end

dialog 492 0 0 214 162
  caption "Snap & Glue"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  groupbox "Snap" IDC_STATIC 7 4 200 102
  checkbox "&Snap to:" 2593 14 16 90 10
  checkbox "&Ruler subdivisions" 2595 24 32 84 10
  checkbox "&Grid" 2596 24 48 84 10
  checkbox "G&uides" 2597 24 64 84 10
  checkbox "&Objects" 2609 24 80 84 10
  checkbox "Shape g&eometry" 2598 112 32 90 10
  checkbox "Shape &handles" 2599 112 48 90 10
  checkbox "Shape &vertices" 2600 112 64 90 10
  checkbox "&Connection points" 2601 112 80 90 10
  groupbox "Smart guides" 2592 7 4 200 102
  checkbox "Smart guides" 2602 14 16 90 10
  checkbox "Geometry" 2603 24 32 84 10
  checkbox "Handles" 2604 24 48 84 10
  checkbox "Vertices" 2605 24 64 84 10
  checkbox "Connection points" 2606 112 32 90 10
  checkbox "Page centre" 2607 112 48 90 10
  checkbox "Page diagonal" 2608 112 64 90 10
  groupbox "Glue" IDC_STATIC 7 110 200 28
  checkbox "Glue to gui&des" 2594 14 122 120 10
  defpushbutton "OK" IDOK 103 144 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 157 144 50 14 style WS_TABSTOP
  pushbutton "?" 1399 7 144 14 14
end

dialog 485 0 0 150 148
  caption "Insert Section"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "Available sections:" IDC_STATIC 7 6 136 8
  checkbox "&Geometry" 1000 14 20 120 10 style WS_TABSTOP
  checkbox "Co&nnection points" 1002 14 34 120 10 style WS_TABSTOP
  checkbox "&Control handles" 1001 14 48 120 10 style WS_TABSTOP
  checkbox "&Variables" 1003 14 62 120 10 style WS_TABSTOP
  checkbox "&Actions" 1004 14 76 120 10 style WS_TABSTOP
  checkbox "Custom &properties" 1006 14 90 120 10 style WS_TABSTOP
  checkbox "&Text" 1005 14 104 120 10 style WS_TABSTOP
  pushbutton "?" 1399 7 126 14 14
  defpushbutton "OK" IDOK 39 126 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 93 126 50 14 style WS_TABSTOP
end

dialog 482 0 0 236 172
  caption "Show Sections"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  checkbox "&Object transform" 1000 7 7 108 10 style WS_TABSTOP
  checkbox "&Geometry" 1001 7 21 108 10 style WS_TABSTOP
  checkbox "&Line format" 1002 7 35 108 10 style WS_TABSTOP
  checkbox "&Fill format" 1003 7 49 108 10 style WS_TABSTOP
  checkbox "&Protection" 1004 7 63 108 10 style WS_TABSTOP
  checkbox "&Miscellaneous" 1005 7 77 108 10 style WS_TABSTOP
  checkbox "Co&nnection points" 1006 7 91 108 10 style WS_TABSTOP
  checkbox "&Control handles" 1007 7 105 108 10 style WS_TABSTOP
  checkbox "&Variables" 1008 7 119 108 10 style WS_TABSTOP
  checkbox "&Ends" 1015 7 133 108 10 style WS_TABSTOP
  checkbox "Text t&ransform" 1009 121 7 108 10 style WS_TABSTOP
  checkbox "Ch&aracter format" 1010 121 21 108 10 style WS_TABSTOP
  checkbox "Text &block format" 1011 121 35 108 10 style WS_TABSTOP
  checkbox "Text &tab stops" 1017 121 49 108 10 style WS_TABSTOP
  checkbox "Paragrap&h format" 1012 121 63 108 10 style WS_TABSTOP
  checkbox "Te&xt fields" 1013 121 77 108 10 style WS_TABSTOP
  checkbox "Act&ions" 1014 121 91 108 10 style WS_TABSTOP
  checkbox "C&ustom properties" 1016 121 105 108 10 style WS_TABSTOP
  checkbox "Glue &details" 1018 121 119 108 10 style WS_TABSTOP
  pushbutton "?" 1399 7 152 14 14
  defpushbutton "OK" IDOK 125 152 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 179 152 50 14 style WS_TABSTOP
end

dialog 494 0 0 232 146
  caption "Grid & Ruler"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  groupbox "Ruler origin" IDC_STATIC 7 4 218 34
  ltext "Hori&zontal:" IDC_STATIC 14 19 40 8
  edittext 2616 56 16 56 14 style ES_AUTOHSCROLL
  ltext "&Vertical:" IDC_STATIC 120 19 40 8
  edittext 2618 162 16 56 14 style ES_AUTOHSCROLL
  groupbox "Grid" IDC_STATIC 7 42 218 78
  ctext "Horizontal" IDC_STATIC 56 53 76 8
  ctext "Vertical" IDC_STATIC 142 53 76 8
  ltext "&Spacing:" IDC_STATIC 14 66 40 8
  combobox 2622 56 64 76 80 style CBS_DROPDOWNLIST
  combobox 2623 142 64 76 80 style CBS_DROPDOWNLIST
  ltext "&Fixed:" IDC_STATIC 14 84 40 8
  edittext 2624 56 82 76 14 style ES_AUTOHSCROLL
  edittext 2625 142 82 76 14 style ES_AUTOHSCROLL
  ltext "O&rigin:" IDC_STATIC 14 102 40 8
  edittext 2617 56 100 76 14 style ES_AUTOHSCROLL
  edittext 2619 142 100 76 14 style ES_AUTOHSCROLL
  defpushbutton "&Apply" 12321 65 126 50 14 style WS_TABSTOP
  pushbutton "OK" IDOK 119 126 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 173 126 50 14 style WS_TABSTOP
  pushbutton "?" 1399 7 126 14 14
end
dialog 115 0 0 260 200
  caption "Page Setup"
  style WS_POPUP | WS_CAPTION
  groupbox "Printer paper" IDC_STATIC 7 4 246 52
  combobox 2281 14 16 150 120 style WS_TABSTOP | CBS_DROPDOWNLIST
  pushbutton "&Settings..." 3012 172 15 74 14
  radiobutton "&Portrait" 3010 14 36 70 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Landscape" 3011 90 36 70 10
  groupbox "Print scale" IDC_STATIC 7 60 150 48 style WS_GROUP
  radiobutton "&Adjust to:" 3043 14 74 72 10 style WS_GROUP | WS_TABSTOP
  control "COMBOBOX" "" 2280 90 72 60 120 style WS_TABSTOP | WS_VSCROLL | 0x2
  radiobutton "Pa&ges per sheet:" 2278 14 92 72 10
  combobox 2279 90 90 60 120 style WS_TABSTOP | CBS_DROPDOWNLIST
  groupbox "Sheet order" IDC_STATIC 7 112 150 36 style WS_GROUP
  pushbutton "1" 1237 14 126 14 14
  pushbutton "2" 1238 29 126 14 14
  pushbutton "3" 1239 44 126 14 14
  pushbutton "4" 1240 59 126 14 14
  pushbutton "5" 1241 74 126 14 14
  pushbutton "6" 1242 89 126 14 14
  pushbutton "7" 1243 104 126 14 14
  pushbutton "8" 1244 119 126 14 14
  pushbutton "9" 1245 134 126 14 14
  ltext "" 1246 162 63 91 85
  checkbox "Print page &background separately" 1001 7 156 200 10
end

dialog 18909 0 0 260 200
  caption "Page Size"
  style WS_POPUP | WS_CAPTION
  ltext "Page &size:" IDC_STATIC 7 9 50 8
  combobox 1017 60 7 190 160 style WS_TABSTOP | CBS_DROPDOWNLIST
  ltext "Orientation:" 1446 7 30 50 8
  radiobutton "&Portrait" 1018 60 29 60 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Landscape" 1022 125 29 60 10
  ltext "&Width:" 1447 7 51 50 8 style WS_GROUP
  edittext 1019 60 49 80 14 style ES_AUTOHSCROLL
  ltext "&Height:" 1448 7 71 50 8
  edittext 1020 60 69 80 14 style ES_AUTOHSCROLL
  pushbutton "&Fit to drawing" 1239 150 49 100 14
  ltext "" 1247 7 90 246 104
end

dialog 112 0 0 260 200
  caption "General"
  style WS_POPUP | WS_CAPTION
  ltext "&Title:" IDC_STATIC 7 9 50 8
  edittext 1041 60 7 193 14 style ES_AUTOHSCROLL
  ltext "S&ubject:" IDC_STATIC 7 27 50 8
  edittext 1042 60 25 193 14 style ES_AUTOHSCROLL
  ltext "&Author:" IDC_STATIC 7 45 50 8
  edittext 1024 60 43 193 14 style ES_AUTOHSCROLL
  ltext "&Company:" IDC_STATIC 7 63 50 8
  edittext 1025 60 61 193 14 style ES_AUTOHSCROLL
  ltext "&Description:" IDC_STATIC 7 81 50 8
  edittext 1026 60 79 193 38 style ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | 0x1000
  groupbox "Preview" IDC_STATIC 7 121 246 74
  radiobutton "&No preview" 1001 14 134 100 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Generate automatically" 1002 14 148 100 10
  radiobutton "C&ustom picture" 1003 14 162 100 10
  pushbutton "&Browse..." 1248 14 177 60 14 style WS_GROUP | WS_TABSTOP
  ltext "" 1249 172 128 74 64
end

dialog 114 0 0 260 200
  caption "Settings"
  style WS_POPUP | WS_CAPTION
  groupbox "Units" IDC_STATIC 7 4 246 44
  ltext "&Measurement:" IDC_STATIC 14 16 70 8
  combobox 1064 90 14 120 160 style WS_TABSTOP | CBS_DROPDOWNLIST
  ltext "&Angles:" IDC_STATIC 14 32 70 8
  combobox 1065 90 30 120 60 style WS_TABSTOP | CBS_DROPDOWNLIST
  groupbox "Drawing scale" IDC_STATIC 7 52 246 68
  radiobutton "&None (1:1)" 1001 14 64 72 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Predefined:" 1025 14 82 72 10
  radiobutton "C&ustom:" 1026 14 100 72 10
  combobox 1216 90 80 78 100 style WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST
  combobox 1030 172 80 74 160 style WS_TABSTOP | CBS_DROPDOWNLIST
  edittext 1027 90 98 70 14 style ES_AUTOHSCROLL
  ctext "=" 1029 161 101 10 8
  edittext 1028 172 98 74 14 style ES_AUTOHSCROLL
  groupbox "Miscellaneous" IDC_STATIC 7 124 246 72
  ltext "Undo &depth:" IDC_STATIC 14 137 74 8
  edittext 1031 90 135 40 14 style ES_AUTOHSCROLL
  ltext "Snap &sensitivity:" IDC_STATIC 14 155 74 8
  edittext 1032 90 153 40 14 style ES_AUTOHSCROLL
  ltext "pixels" IDC_STATIC 134 156 30 8
  ltext "Shadow &offset:" IDC_STATIC 14 173 74 8
  edittext 1023 90 171 56 14 style ES_AUTOHSCROLL
  edittext 1024 150 171 56 14 style ES_AUTOHSCROLL
  checkbox "Shadow under all s&hapes" 1040 14 185 150 10
end

dialog 523 0 0 260 200
  caption "Advanced"
  style WS_POPUP | WS_CAPTION
  groupbox "Connectors" IDC_STATIC 7 4 246 84
  ltext "Maximum &legs:" IDC_STATIC 14 18 90 8
  edittext 1279 110 16 50 14 style ES_AUTOHSCROLL
  control "msctls_updown32" "" 1280 160 16 10 14 style 0x24
  ltext "&Distance to shapes:" IDC_STATIC 14 36 90 8
  edittext 1281 110 34 50 14 style ES_AUTOHSCROLL
  control "msctls_updown32" "" 1283 160 34 10 14 style 0x24
  ltext "Line &jump size:" IDC_STATIC 14 54 90 8
  edittext 1282 110 52 50 14 style ES_AUTOHSCROLL
  control "msctls_updown32" "" 1284 160 52 10 14 style 0x24
  ltext "Crossing groups:" IDC_STATIC 14 72 90 8
  radiobutton "&Pass through" 1001 110 71 64 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Go around" 1002 178 71 64 10
  groupbox "Access" IDC_STATIC 7 92 246 86 style WS_GROUP
  checkbox "P&rotect access to the document" 1000 14 104 180 10
  control "SysListView32" "" 1323 14 118 160 54 style WS_BORDER | WS_TABSTOP | 0x400D
  pushbutton "&Add user..." 1374 180 118 66 14
  pushbutton "&Edit user..." 1271 180 136 66 14
  pushbutton "De&lete user..." 1375 180 154 66 14
  pushbutton "&HTML properties..." 1299 7 182 90 14
end

dialog 557 0 0 200 90
  caption "User"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&User name:" IDC_STATIC 7 9 70 8
  edittext 1011 80 7 113 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Password:" IDC_STATIC 7 29 70 8
  edittext 1013 80 27 113 14 style WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD
  ltext "&Confirm password:" IDC_STATIC 7 49 70 8
  edittext 1014 80 47 113 14 style WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD
  pushbutton "?" 1399 7 69 14 14
  defpushbutton "OK" IDOK 89 69 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 143 69 50 14 style WS_TABSTOP
end

dialog 133 0 0 330 196
  caption "Texture gallery"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "Category" 1383 7 6 100 8
  control "SysTreeView32" "" 1440 7 17 100 150 style WS_BORDER | WS_TABSTOP | 0x27
  groupbox "" 1384 113 3 210 166
  control "SysListView32" "" 1439 119 13 198 136 style WS_BORDER | WS_TABSTOP | 0x10C
  checkbox "&Fit to the shape's size" 3080 119 153 150 10 style WS_TABSTOP
  pushbutton "&Add texture..." 1269 7 175 70 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 219 175 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 273 175 50 14 style WS_TABSTOP
end

strings
  2693 "None"
  2699 "The selected printer cannot be found"
  2700 "Printer paper"
  2701 "Document page"
  2791 "The page name must not be empty."
  37494 "Document Properties"
  37567 "Metric units"
  37568 "US units"
end
)res";

}  // namespace

Status RegisterDialogResources() {
  const ResourceBundle bundle{"dialogs", {reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()}, {}};
  if (Status status = RegisterResources(bundle); !status.ok()) return status;
  if (Status status = RegisterResources(MvResources_dialogs()); !status.ok()) return status;
  if (Status status = RegisterObjectPropResources(); !status.ok()) return status;
  if (Status status = RegisterLinkPropDialogResources(); !status.ok()) return status;
  if (Status status = RegisterColorDialogResources(); !status.ok()) return status;
  if (Status status = RegisterStylesDialogResources(); !status.ok()) return status;
  if (Status status = RegisterFindDialogResources(); !status.ok()) return status;
  if (Status status = RegisterSpellDialogResources(); !status.ok()) return status;
  return RegisterTextDialogResources();
}

}  // namespace mv
