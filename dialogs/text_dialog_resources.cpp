#include "dialogs/text_dialog_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// The pages of the text sheet, in dialog units. The style boxes and the
// superscript and subscript boxes have three states (mixed selections).
constexpr std::string_view kTextPages = R"res(# Pages of the text properties sheet.
dialog 18900 0 0 252 150
  caption "Font"
  style WS_CHILD
  ltext "&Font:" 8013 7 9 56 8
  combobox 8011 66 7 178 140 style WS_TABSTOP
  ltext "&Language:" 1159 7 27 56 8
  combobox 1158 66 25 178 100 style WS_TABSTOP
  ltext "&Size:" 8014 7 45 56 8
  control "COMBOBOX" "" 8012 66 43 56 140 style CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP
  ltext "&Colour:" 8015 134 45 30 8
  control "COMBOBOX" "" 8017 166 43 78 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "C&haracter spacing:" 1198 7 63 70 8
  edittext 1169 80 61 64 14 style ES_AUTOHSCROLL
  groupbox "Style" IDC_STATIC 7 82 238 60
  control "BUTTON" "&Bold" 8008 16 96 70 10 style BS_3STATE | WS_TABSTOP
  control "BUTTON" "&Italic" 8009 16 110 70 10 style BS_3STATE | WS_TABSTOP
  control "BUTTON" "&Underline" 8010 16 124 70 10 style BS_3STATE | WS_TABSTOP
  control "BUTTON" "Stri&keout" 8016 96 96 70 10 style BS_3STATE | WS_TABSTOP
  control "BUTTON" "Supe&rscript" 1000 96 110 70 10 style BS_3STATE | WS_TABSTOP
  control "BUTTON" "Subscri&pt" 1001 96 124 70 10 style BS_3STATE | WS_TABSTOP
end

dialog 18901 0 0 252 150
  caption "Paragraph"
  style WS_CHILD
  groupbox "Horizontal alignment" IDC_STATIC 7 4 238 28
  radiobutton "&Left" 8018 16 16 60 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Centre" 8020 90 16 60 10
  radiobutton "&Right" 8040 164 16 60 10
  groupbox "Indent" IDC_STATIC 7 36 116 70 style WS_GROUP
  ltext "&First line:" 8023 14 50 44 8
  edittext 8004 60 48 56 14 style ES_AUTOHSCROLL
  ltext "From l&eft:" 8021 14 68 44 8
  edittext 8024 60 66 56 14 style ES_AUTOHSCROLL
  ltext "From ri&ght:" 8022 14 86 44 8
  edittext 8003 60 84 56 14 style ES_AUTOHSCROLL
  groupbox "Line spacing" IDC_STATIC 129 36 116 106
  ltext "&Before:" 1193 136 50 40 8
  edittext 1169 180 48 58 14 style ES_AUTOHSCROLL
  ltext "Af&ter:" 1194 136 68 40 8
  edittext 1195 180 66 58 14 style ES_AUTOHSCROLL
  radiobutton "&Proportional:" 1001 136 90 56 10 style WS_GROUP | WS_TABSTOP
  radiobutton "Ab&solute:" 1002 136 112 56 10
  edittext 1199 192 88 36 14 style WS_GROUP | ES_AUTOHSCROLL
  ltext "%" IDC_STATIC 231 91 10 8
  edittext 1196 192 110 46 14 style ES_AUTOHSCROLL
end

dialog 18902 0 0 252 150
  caption "Text Block"
  style WS_CHILD
  groupbox "Vertical placement" IDC_STATIC 7 4 238 28
  radiobutton "&Top" 8028 16 16 60 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Middle" 8029 90 16 60 10
  radiobutton "&Bottom" 8030 164 16 60 10
  groupbox "Margins" IDC_STATIC 7 36 238 48 style WS_GROUP
  ltext "&Left:" 8031 14 50 30 8
  edittext 8036 46 48 64 14 style ES_AUTOHSCROLL
  ltext "&Right:" 8032 130 50 30 8
  edittext 8035 166 48 64 14 style ES_AUTOHSCROLL
  ltext "T&op:" 8033 14 68 30 8
  edittext 8034 46 66 64 14 style ES_AUTOHSCROLL
  ltext "Bottom:" 8026 130 68 34 8
  edittext 8005 166 66 64 14 style ES_AUTOHSCROLL
  groupbox "Text background" IDC_STATIC 7 88 238 36
  control "COMBOBOX" "" 8037 14 102 96 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  checkbox "Trans&parent" 8038 130 104 80 10
end

dialog 505 0 0 252 150
  caption "Tabs"
  style WS_CHILD
  ltext "Tab stops:" IDC_STATIC 7 6 100 8
  control "SysListView32" "" 1220 7 16 120 100 style 0x400D | WS_BORDER | WS_TABSTOP
  ltext "Tab stop &position:" IDC_STATIC 136 6 100 8
  edittext 1169 136 16 72 14 style ES_AUTOHSCROLL
  groupbox "Alignment" IDC_STATIC 136 34 109 74
  radiobutton "&Left" 1001 144 46 90 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Centre" 1003 144 58 90 10
  radiobutton "&Right" 1002 144 70 90 10
  radiobutton "Point (&.)" 1004 144 82 90 10
  radiobutton "Comma (&,)" 1005 144 94 90 10
  ltext "De&fault tab stop:" IDC_STATIC 7 124 64 8
  edittext 1170 72 122 56 14 style ES_AUTOHSCROLL
  pushbutton "A&dd" 1223 136 114 52 14
  pushbutton "&Modify" 1224 193 114 52 14
  pushbutton "R&emove" 1221 136 130 52 14
  pushbutton "Remo&ve All" 1222 193 130 52 14
end
)res";

}  // namespace

Status RegisterTextDialogResources() {
  const ResourceBundle bundle{"text-dialogs", {reinterpret_cast<const std::uint8_t*>(kTextPages.data()), kTextPages.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
