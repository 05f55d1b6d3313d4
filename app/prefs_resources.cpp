// The page templates and caption of the preferences sheet, in the program's
// resource text format.
#include <string_view>

#include "app/prefs_sheet.h"
#include "platform/afx/afx_resource.h"

namespace {

// The colour buttons and the greeking size are kept out of sight by the
// view page; the template has no way to say so.
constexpr std::string_view kPrefsResources = R"res(# The preferences sheet's pages.
dialog 528 0 0 260 200
  caption "Defaults"
  style WS_POPUP | WS_CAPTION
  radiobutton "Start new documents with this &template:" 1001 7 7 200 10 style WS_GROUP | WS_TABSTOP
  edittext 1300 19 20 170 14 style ES_AUTOHSCROLL
  pushbutton "&Browse..." 1301 195 20 58 14
  radiobutton "Start new documents with &default settings:" 1002 7 42 200 10
  checkbox "Use the &locale's measurement system" 1000 19 56 200 10
  ltext "&Measurement unit:" IDC_STATIC 19 73 70 8
  combobox 1302 95 71 110 160 style CBS_SORT
  ltext "&Angles:" IDC_STATIC 19 91 70 8
  combobox 1304 95 89 110 60
  ltext "&Snap sensitivity:" IDC_STATIC 19 109 70 8
  edittext 1303 95 107 40 14 style ES_AUTOHSCROLL
  ltext "pixels" IDC_STATIC 139 110 30 8
  groupbox "Page size" IDC_STATIC 19 126 234 68
  radiobutton "&Predefined:" 1004 26 140 60 10 style WS_GROUP | WS_TABSTOP
  combobox 1286 95 138 150 160
  radiobutton "&Custom:" 1005 26 158 60 10
  ltext "Width:" IDC_STATIC 95 160 26 8
  edittext 1287 122 157 50 14 style ES_AUTOHSCROLL
  ltext "Height:" IDC_STATIC 95 177 26 8
  edittext 1288 122 174 50 14 style ES_AUTOHSCROLL
end

dialog 529 0 0 260 200
  caption "Paths"
  style WS_POPUP | WS_CAPTION
  groupbox "Folders" IDC_STATIC 7 4 246 100
  ltext "&Documents:" IDC_STATIC 14 19 50 8
  edittext 1292 66 16 150 14 style ES_AUTOHSCROLL
  pushbutton "..." 1289 220 16 26 14
  ltext "&Templates:" IDC_STATIC 14 39 50 8
  edittext 1293 66 36 150 14 style ES_AUTOHSCROLL
  pushbutton "..." 1270 220 36 26 14
  ltext "&Libraries:" IDC_STATIC 14 59 50 8
  edittext 1286 66 56 150 14 style ES_AUTOHSCROLL
  pushbutton "..." 1271 220 56 26 14
  ltext "&Help:" IDC_STATIC 14 79 50 8
  edittext 1294 66 76 150 14 style ES_AUTOHSCROLL
  pushbutton "..." 1272 220 76 26 14
  groupbox "Internet" IDC_STATIC 7 110 246 60
  ltext "&Browser:" IDC_STATIC 14 125 50 8
  edittext 1295 66 122 150 14 style ES_AUTOHSCROLL
  pushbutton "..." 1290 220 122 26 14
  ltext "&Search:" IDC_STATIC 14 145 50 8
  edittext 1291 66 142 180 14 style ES_AUTOHSCROLL
end

dialog 18906 0 0 260 200
  caption "View"
  style WS_POPUP | WS_CAPTION
  checkbox "Show the template &gallery at start-up" 1000 7 7 240 10
  checkbox "Screen tips in the &library window" 1001 7 21 240 10
  checkbox "Screen tips of &shapes" 1002 7 35 240 10
  checkbox "Screen tips of &control handles" 1003 7 49 240 10
  edittext 1284 180 63 30 14 style ES_AUTOHSCROLL
  control "msctls_updown32" "" 1297 210 63 10 14
  checkbox "While editing text, &enlarge text below" 1004 7 67 160 10
  edittext 1285 170 64 30 14 style ES_AUTOHSCROLL
  control "msctls_updown32" "" 1176 200 64 10 14
  ltext "points" IDC_STATIC 214 67 30 8
  checkbox "&Highlight hyperlinks in text" 1385 7 83 240 10
  checkbox "&Docking of floating windows" 1005 7 97 240 10
  checkbox "A&utomatic scrolling" 1006 7 111 240 10
  checkbox "&WYSIWYG font list" 1035 7 125 240 10
  checkbox "S&mart tool switching" 1415 7 139 240 10
  pushbutton "" 1216 7 160 30 14 style BS_OWNERDRAW
  pushbutton "" 1217 42 160 30 14 style BS_OWNERDRAW
  pushbutton "" 1218 77 160 30 14 style BS_OWNERDRAW
  pushbutton "" 1219 112 160 30 14 style BS_OWNERDRAW
  pushbutton "" 1220 147 160 30 14 style BS_OWNERDRAW
end

dialog 18907 0 0 260 200
  caption "Save"
  style WS_POPUP | WS_CAPTION
  checkbox "Save an automatic &backup every" 1308 7 9 130 10
  edittext 1309 140 6 30 14 style ES_AUTOHSCROLL
  control "msctls_updown32" "" 1315 170 6 10 14
  ltext "minutes" IDC_STATIC 184 9 40 8
  ltext "Default &format for saving:" IDC_STATIC 7 31 100 8
  combobox 1312 110 29 143 60
  checkbox "Save the document's &workspace" 1001 7 50 240 10
  groupbox "XML files" IDC_STATIC 7 66 246 98
  checkbox "Show warnings when &saving XML files" 1310 14 80 230 10
  checkbox "Show warnings when &opening XML files" 1311 14 94 230 10
  checkbox "Write the warnings to the &log file:" 1000 14 112 230 10
  edittext 1313 24 126 190 14 style ES_AUTOHSCROLL
  pushbutton "..." 1314 218 126 26 14
end

dialog 18908 0 0 260 200
  caption "Details"
  style WS_POPUP | WS_CAPTION
  groupbox "MVBasic" IDC_STATIC 7 4 246 40
  checkbox "Allow MVBasic scripts to &run automatically" 1305 14 16 230 10
  checkbox "Allow &editing MVBasic scripts" 1306 14 30 230 10
  groupbox "Script editor window" IDC_STATIC 7 50 246 144
  ltext "&Font:" IDC_STATIC 14 65 30 8
  combobox 1310 46 63 120 160
  ltext "&Size:" IDC_STATIC 172 65 20 8
  combobox 1311 194 63 52 120
  ltext "" 1411 14 84 232 104
end

dialog 530 0 0 260 200
  caption "Spelling"
  style WS_POPUP | WS_CAPTION
  ltext "Check the spelling of text in these &languages:" IDC_STATIC 7 7 240 8
  control "SysListView32" "" 1323 7 19 246 174 style WS_BORDER | WS_TABSTOP | 0x400D
end

strings
  37492 "Preferences"
end
)res";

}  // namespace

bool mv::RegisterPrefsResources() {
  if (FindDialogTemplate(kPrefsDefaultTemplate) != nullptr) return true;
  const ResourceBundle bundle{
      "prefs", {reinterpret_cast<const std::uint8_t*>(kPrefsResources.data()), kPrefsResources.size()}, {}};
  return RegisterResources(bundle).ok();
}
