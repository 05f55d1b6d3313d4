#include "dialogs/styles_dialog_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

constexpr std::string_view kStylesDialogs = R"res(# The define styles dialog and the style name dialog.
dialog 489 0 0 300 206
  caption "Define Styles"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  groupbox "Style" IDC_STATIC 7 4 286 50
  ltext "&Name:" IDC_STATIC 14 18 40 8
  combobox 1200 60 16 140 120 style CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  ltext "&Based on:" IDC_STATIC 14 36 40 8
  combobox 1201 60 34 140 120 style CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  pushbutton "&Add..." 1202 208 15 78 14 style WS_TABSTOP
  pushbutton "&Delete" 1203 208 33 38 14 style WS_TABSTOP
  pushbutton "&Rename..." 1204 248 33 38 14 style WS_TABSTOP
  groupbox "Includes" IDC_STATIC 7 58 140 120
  checkbox "&Line" 1000 14 72 70 10 style WS_TABSTOP
  pushbutton "Change..." 1211 92 70 48 13 style WS_TABSTOP
  checkbox "Line &ends" 1001 14 87 70 10 style WS_TABSTOP
  pushbutton "Change..." 1210 92 85 48 13 style WS_TABSTOP
  checkbox "&Fill" 1002 14 102 70 10 style WS_TABSTOP
  pushbutton "Change..." 1209 92 100 48 13 style WS_TABSTOP
  checkbox "S&hadow" 1003 14 117 70 10 style WS_TABSTOP
  pushbutton "Change..." 1208 92 115 48 13 style WS_TABSTOP
  checkbox "&Text" 1004 14 132 70 10 style WS_TABSTOP
  pushbutton "Change..." 1207 92 130 48 13 style WS_TABSTOP
  checkbox "&Paragraph" 1005 14 147 70 10 style WS_TABSTOP
  pushbutton "Change..." 1206 92 145 48 13 style WS_TABSTOP
  checkbox "Te&xt block" 1006 14 162 70 10 style WS_TABSTOP
  pushbutton "Change..." 1205 92 160 48 13 style WS_TABSTOP
  groupbox "Preview" IDC_STATIC 153 58 140 120
  control "STATIC" "" 1213 160 70 126 102 style SS_OWNERDRAW | WS_BORDER
  pushbutton "?" 1399 7 185 14 14
  defpushbutton "OK" IDOK 135 185 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 189 185 50 14 style WS_TABSTOP
  pushbutton "A&pply" 12321 243 185 50 14 style WS_TABSTOP
end

dialog 495 0 0 200 66
  caption "Style Name"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Enter the style name:" IDC_STATIC 7 9 186 8
  edittext 1169 7 21 186 14 style ES_AUTOHSCROLL | WS_TABSTOP
  pushbutton "?" 1399 7 45 14 14
  defpushbutton "OK" IDOK 89 45 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 143 45 50 14 style WS_TABSTOP
end
)res";

}  // namespace

Status RegisterStylesDialogResources() {
  const ResourceBundle bundle{"styles-dialogs",
                              {reinterpret_cast<const std::uint8_t*>(kStylesDialogs.data()), kStylesDialogs.size()},
                              {}};
  return RegisterResources(bundle);
}

}  // namespace mv
