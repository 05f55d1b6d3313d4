#include "dialogs/object_prop_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. The style lists are owner-drawn; the preview areas are
// owner-drawn statics painted by their page.
constexpr std::string_view kObjectPropPages = R"res(# Pages of the shape properties sheet.
dialog 486 0 0 252 162
  caption "Line"
  style WS_CHILD
  groupbox "Line" IDC_STATIC 7 4 128 88
  ltext "&Colour:" 2636 14 18 40 8
  control "COMBOBOX" "" 2640 58 16 70 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "&Pattern:" 2634 14 36 40 8
  control "COMBOBOX" "" 2638 58 34 70 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "&Weight:" 2635 14 54 40 8
  control "COMBOBOX" "" 2639 58 52 70 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Corner &rounding:" 1177 14 72 58 8
  edittext 2641 72 70 46 14 style ES_AUTOHSCROLL | WS_TABSTOP
  control "msctls_updown32" "" 2642 118 70 10 14 style 0x20
  groupbox "Line ends" IDC_STATIC 141 4 104 88
  ltext "&Begin:" 2644 148 18 30 8
  control "COMBOBOX" "" 2647 180 16 58 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "&End:" 2645 148 36 30 8
  control "COMBOBOX" "" 2648 180 34 58 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "&Size:" 2646 148 54 30 8
  control "COMBOBOX" "" 2649 180 52 58 100 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Preview" IDC_STATIC 7 96 60 8
  control "STATIC" "" 1192 7 106 238 50 style SS_OWNERDRAW | WS_BORDER
end

dialog 473 0 0 180 62
  caption "Custom line weight"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&New weight value:" 1188 7 11 70 8
  edittext 1169 80 9 93 14 style ES_AUTOHSCROLL | WS_TABSTOP
  pushbutton "?" 1399 7 41 14 14
  defpushbutton "OK" IDOK 69 41 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 123 41 50 14 style WS_TABSTOP
end

dialog 490 0 0 252 162
  caption "Fill and Shadow"
  style WS_CHILD
  groupbox "Fill" IDC_STATIC 7 4 118 72
  ltext "&Colour:" 2628 13 18 52 8
  control "COMBOBOX" "" 2631 66 16 53 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Pattern c&olour:" 2627 13 36 52 8
  control "COMBOBOX" "" 2630 66 34 53 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "&Pattern:" 2629 13 54 52 8
  control "COMBOBOX" "" 2632 66 52 53 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  groupbox "Shadow" IDC_STATIC 129 4 116 72
  ltext "Co&lour:" 2652 135 18 52 8
  control "COMBOBOX" "" 2655 188 16 52 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Patter&n colour:" 2653 135 36 52 8
  control "COMBOBOX" "" 2656 188 34 52 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "P&attern:" 2651 135 54 52 8
  control "COMBOBOX" "" 2654 188 52 52 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Preview" IDC_STATIC 7 82 60 8
  control "STATIC" "" 1206 7 92 238 64 style SS_OWNERDRAW | WS_BORDER
end

dialog 487 0 0 252 162
  caption "Behaviour"
  style WS_CHILD
  groupbox "Interaction style" 1049 7 4 116 36
  radiobutton "&Line (1-D)" 2588 14 15 100 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Box (2-D)" 2589 14 27 100 10
  groupbox "Selection" 1156 7 42 116 48 style WS_GROUP
  checkbox "Shape &handles" 2582 14 53 100 10 style WS_TABSTOP
  checkbox "&Control handles" 2583 14 65 100 10 style WS_TABSTOP
  checkbox "Alignment bo&x" 2584 14 77 100 10 style WS_TABSTOP
  groupbox "Resize with group" 1048 7 92 116 64
  radiobutton "&Scale with group" 2585 14 103 100 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Reposition only" 2586 14 115 100 10
  radiobutton "&Use group's setting" 2587 14 127 100 10
  checkbox "Keep &initial scale" 1002 14 141 100 10 style WS_GROUP | WS_TABSTOP
  groupbox "Group behaviour" 1398 129 4 116 36
  checkbox "Edit the group's &text" 1000 136 15 104 10 style WS_TABSTOP
  checkbox "Select the group &only" 1001 136 27 104 10 style WS_TABSTOP
  groupbox "Protection" 1157 129 42 116 114
  checkbox "&Width" 2564 136 53 50 10 style WS_TABSTOP
  checkbox "&Height" 2565 136 65 50 10 style WS_TABSTOP
  checkbox "&Aspect ratio" 2566 136 77 50 10 style WS_TABSTOP
  checkbox "Be&gin point" 2570 136 89 50 10 style WS_TABSTOP
  checkbox "&End point" 2571 136 101 50 10 style WS_TABSTOP
  checkbox "&X position" 2567 190 53 52 10 style WS_TABSTOP
  checkbox "&Y position" 2568 190 65 52 10 style WS_TABSTOP
  checkbox "Ro&tation" 2569 190 77 52 10 style WS_TABSTOP
  checkbox "&Deletion" 2572 190 89 52 10 style WS_TABSTOP
  checkbox "Show text" 2573 136 125 100 10 style WS_TABSTOP
  checkbox "&Non-printing" 2574 136 139 100 10 style WS_TABSTOP
end

dialog 488 0 0 252 162
  caption "Information"
  style WS_CHILD
  ltext "ID:" IDC_STATIC 7 9 40 8
  control "EDIT" "" 1179 50 7 70 14 style WS_BORDER | ES_AUTOHSCROLL | ES_READONLY
  ltext "Sub ID:" IDC_STATIC 130 9 40 8
  control "EDIT" "" 1170 172 7 73 14 style WS_BORDER | ES_AUTOHSCROLL | ES_READONLY
  ltext "&Name:" 1207 7 27 40 8
  edittext 1173 50 25 195 14 style ES_AUTOHSCROLL | WS_TABSTOP
  ltext "&Layer:" 1208 7 45 40 8
  control "COMBOBOX" "" 1174 50 43 70 120 style CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  ltext "Type:" 1209 130 45 40 8
  control "EDIT" "" 1176 172 43 73 14 style WS_BORDER | ES_AUTOHSCROLL | ES_READONLY
  ltext "&Width:" IDC_STATIC 7 63 40 8
  edittext 1177 50 61 70 14 style ES_AUTOHSCROLL | WS_TABSTOP
  ltext "&Height:" IDC_STATIC 130 63 40 8
  edittext 1178 172 61 73 14 style ES_AUTOHSCROLL | WS_TABSTOP
  ltext "&Angle:" IDC_STATIC 7 81 40 8
  edittext 1180 50 79 70 14 style ES_AUTOHSCROLL | WS_TABSTOP
  ltext "&Description:" 1210 7 99 60 8
  edittext 1175 7 109 238 46 style ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP
end

dialog 493 0 0 252 162
  caption "Double-click"
  style WS_CHILD
  ltext "When the shape is double-clicked:" IDC_STATIC 7 6 200 8
  radiobutton "Perform &no action" 2666 14 20 200 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Edit the shape's text" 2668 14 34 200 10
  radiobutton "&Open the group in a new window" 2667 14 48 200 10
  radiobutton "Edit the shape's &table" 2669 14 62 200 10
  radiobutton "Go to the &hyperlink" 2670 14 76 200 10
  radiobutton "OLE &verb" 2671 14 90 200 10
  radiobutton "&Run an action:" 2672 14 104 76 10
  control "COMBOBOX" "" 2673 92 102 150 100 style CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP
end

strings
  2702 "Shape Properties"
end
)res";

}  // namespace

Status RegisterObjectPropResources() {
  const ResourceBundle bundle{"object-prop-dialogs",
                              {reinterpret_cast<const std::uint8_t*>(kObjectPropPages.data()), kObjectPropPages.size()},
                              {}};
  return RegisterResources(bundle);
}

}  // namespace mv
