#include "dialogs/link_prop_dialog_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. The editable combo boxes are CBS_DROPDOWN | CBS_AUTOHSCROLL;
// the object lists sort their entries. The custom properties dialog's rows
// are made at run time in the area above its description.
constexpr std::string_view kTemplates = R"res(dialog 461 0 0 290 188
  caption "Hyperlink"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  radiobutton "&No hyperlink" 1001 7 7 200 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Internet address:" 1002 7 22 200 10
  control "COMBOBOX" "" 1160 20 35 200 100 style WS_TABSTOP | WS_VSCROLL | 0x42
  pushbutton "&Browse..." 1167 226 34 57 14 style WS_TABSTOP
  radiobutton "&Current document" 1004 7 56 200 10 style WS_TABSTOP
  ltext "P&age:" 1130 20 72 30 8
  combobox 1163 52 70 100 100 style WS_TABSTOP | CBS_DROPDOWNLIST
  ltext "O&bject:" 1166 158 72 30 8
  combobox 1164 190 70 93 100 style WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT
  radiobutton "&File or application:" 1003 7 92 200 10 style WS_TABSTOP
  control "COMBOBOX" "" 1161 20 105 200 100 style WS_TABSTOP | WS_VSCROLL | 0x42
  pushbutton "B&rowse..." 1168 226 104 57 14 style WS_TABSTOP
  checkbox "Create a path re&lative to the document" 1000 20 123 200 10
  checkbox "&Page:" 1165 20 140 30 10
  combobox 1131 52 138 100 100 style WS_TABSTOP | CBS_DROPDOWNLIST
  ltext "Ob&ject:" 1133 158 140 30 8
  combobox 1132 190 138 93 100 style WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT
  control "STATIC" "" IDC_STATIC 7 160 276 1 style WS_GROUP | SS_ETCHEDHORZ
  pushbutton "?" 1399 7 168 14 14
  pushbutton "&Go to link" 1172 25 168 60 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 179 168 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 233 168 50 14 style WS_TABSTOP
end

dialog 501 0 0 240 206
  caption "Custom Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  control "STATIC" "" 1404 3 140 234 1 style SS_ETCHEDHORZ
  ltext "Description:" 1372 7 145 100 8
  ltext "" 1075 7 155 226 24
  control "STATIC" "" 1405 3 182 234 1 style SS_ETCHEDHORZ
  pushbutton "?" 1399 7 187 14 14
  pushbutton "&Define..." 1082 25 187 56 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 129 187 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 183 187 50 14 style WS_TABSTOP
end

dialog 502 0 0 300 204
  caption "Define Custom Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Label:" IDC_STATIC 7 9 50 8
  edittext 1071 60 7 110 14 style ES_AUTOHSCROLL
  ltext "&Type:" IDC_STATIC 7 27 50 8
  combobox 1072 60 25 110 100 style WS_TABSTOP | CBS_DROPDOWNLIST
  ltext "&Format:" IDC_STATIC 7 45 50 8
  edittext 1073 60 43 233 14 style ES_AUTOHSCROLL
  ltext "&Value:" 1416 7 63 50 8
  edittext 1074 60 61 110 14 style ES_AUTOHSCROLL
  combobox 1216 60 61 110 100 style WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
  ltext "P&rompt:" IDC_STATIC 7 81 50 8
  edittext 1075 60 79 233 26 style ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL
  checkbox "&Invisible" 1081 180 9 100 10
  checkbox "&Verify" 1082 180 27 100 10
  ltext "&Properties:" IDC_STATIC 7 111 60 8
  control "SysListView32" "" 1076 7 121 286 56 style WS_BORDER | WS_TABSTOP | 0x605
  pushbutton "?" 1399 7 184 14 14
  pushbutton "&New" 1079 25 184 50 14 style WS_TABSTOP
  pushbutton "&Delete" 1080 79 184 50 14 style WS_TABSTOP
  defpushbutton "OK" IDOK 189 184 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 243 184 50 14 style WS_TABSTOP
end

strings
  2709 "Label"
  2710 "Type"
  2711 "Format"
  2712 "Value"
  2713 "Description"
  2714 "Invisible"
  2715 "Verify"
end
)res";

}  // namespace

Status RegisterLinkPropDialogResources() {
  const ResourceBundle bundle{
      "link-prop-dialogs", {reinterpret_cast<const std::uint8_t*>(kTemplates.data()), kTemplates.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
