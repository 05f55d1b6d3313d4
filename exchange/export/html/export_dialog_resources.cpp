// The templates of the export option dialogs, registered once at start.
#include <string_view>

#include "exchange/export/html/html_export_dialog.h"
#include "platform/afx/afx_resource.h"

namespace mv {

namespace {

// Dialog units. The HTML list shows icons, one selected at a time, always
// shown (0xC). Radio groups start at a WS_GROUP item and end at the next.
constexpr std::string_view kResources = R"(# The export option dialogs.
dialog 563 0 0 286 196
  caption "HTML Settings"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Template:" IDC_STATIC 7 7 120 8
  control "SysListView32" "" 1323 7 18 272 110 style WS_BORDER | WS_TABSTOP | 0xC
  checkbox "&Process linked documents" 1017 7 134 272 10 style WS_TABSTOP
  checkbox "Export &current page only" 1001 7 148 272 10 style WS_TABSTOP
  checkbox "&Open the resulting document" 1003 7 162 272 10 style WS_TABSTOP
  defpushbutton "OK" IDOK 175 176 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 229 176 50 14 style WS_TABSTOP
end

dialog 626 0 0 204 118
  caption "Flash Export Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  groupbox "Slide show" IDC_STATIC 7 7 190 62
  radiobutton "&None" 1002 15 20 170 10 style WS_GROUP | WS_TABSTOP
  radiobutton "On mouse &click" 1001 15 34 170 10
  radiobutton "On &timer, delay:" 1003 15 48 80 10
  edittext 2281 98 46 50 13 style WS_GROUP | ES_AUTOHSCROLL
  checkbox "Use &navigation buttons" 1000 7 76 190 10 style WS_GROUP
  pushbutton "?" 1399 7 97 14 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 93 97 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 147 97 50 14 style WS_TABSTOP
end

dialog 556 0 0 300 214
  caption "HTML Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  groupbox "Save image as" IDC_STATIC 7 7 140 64
  radiobutton "&GIF" 1001 14 19 50 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&PNG" 1002 14 32 50 10
  radiobutton "&JPEG" 1003 14 45 50 10
  pushbutton "&Image Properties..." 1004 70 52 70 14 style WS_GROUP | WS_TABSTOP
  groupbox "HTML settings" IDC_STATIC 153 7 140 64
  checkbox "Export object &hyperlinks" 1015 160 19 130 10 style WS_TABSTOP
  checkbox "Links to previous and &next page" 1016 160 31 130 10 style WS_TABSTOP
  checkbox "Export &linked documents" 1017 160 43 130 10 style WS_TABSTOP
  checkbox "&Create folder" 1018 160 55 130 10 style WS_TABSTOP
  ltext "&Background:" 1014 7 81 50 8
  pushbutton "" 1021 60 77 40 15 style WS_TABSTOP | 0xB
  ltext "Pages to export:" 1019 7 99 120 8
  control "SysListView32" "" 1022 7 109 286 78 style WS_BORDER | 0x4001
  pushbutton "?" 1399 7 194 14 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 189 194 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 243 194 50 14 style WS_TABSTOP
end

dialog 147 0 0 330 228
  caption "Image Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  groupbox "Size" IDC_STATIC 7 7 150 76
  radiobutton "&Actual size" 1067 14 19 136 10 style WS_GROUP | WS_TABSTOP
  radiobutton "Use &scaling" 1107 14 31 136 10
  radiobutton "&High quality" 1108 14 43 136 10
  radiobutton "&Fit to size (pixels):" 1068 14 55 136 10
  edittext 1177 26 67 48 12 style WS_GROUP | ES_AUTOHSCROLL
  ltext "x" IDC_STATIC 79 69 8 8
  edittext 1178 90 67 48 12 style WS_GROUP | ES_AUTOHSCROLL
  groupbox "Colours" IDC_STATIC 7 88 150 62
  radiobutton "&Black and white" 1069 14 100 136 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Grey scale" 1084 14 112 136 10
  radiobutton "&Indexed palette" 1085 14 124 136 10
  radiobutton "&True colour" 1086 14 136 136 10
  groupbox "Objects" IDC_STATIC 7 155 150 50
  radiobutton "Se&lected objects" 1104 14 167 136 10 style WS_GROUP | WS_TABSTOP
  radiobutton "All &objects on the page" 1105 14 179 136 10
  radiobutton "&Whole page" 1106 14 191 136 10
  ltext "No preview" 1113 165 7 158 120 style WS_BORDER | SS_CENTERIMAGE
  checkbox "Show pre&view" 1114 165 132 158 10 style WS_GROUP
  checkbox "Use trans&parency" 1116 165 145 158 10
  ltext "&Quality:" 1115 165 162 60 8
  control "msctls_trackbar32" "" 1110 165 172 126 16 style WS_TABSTOP
  ltext "75%" 1112 295 175 28 8
  pushbutton "?" 1399 7 209 14 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 219 209 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 273 209 50 14 style WS_TABSTOP
end
)";

}  // namespace

Status RegisterHTMLExportResources() {
  const ResourceBundle bundle{"html_export",
                              {reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()},
                              {}};
  return RegisterResources(bundle);
}

}  // namespace mv
