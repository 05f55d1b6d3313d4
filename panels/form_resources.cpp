#include "panels/form_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. The hidden lists keep the value of a button or track bar in
// step; each form hides them when it starts.
constexpr std::string_view kStyleFormResources = R"res(# Docked style and behaviour forms.
dialog 2633 0 0 134 130
  style WS_CHILD | DS_CONTROL
  ltext "Colour:" 2636 4 6 42 8
  pushbutton "" 1459 48 4 82 13
  control "COMBOBOX" "" 2640 48 4 82 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
  ltext "Pattern:" 2634 4 22 42 8
  control "COMBOBOX" "" 2638 48 20 82 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Weight:" 2635 4 38 42 8
  control "msctls_trackbar32" "" 1461 46 36 86 12 style WS_TABSTOP
  control "COMBOBOX" "" 2639 48 36 82 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
  ltext "Corner rounding:" 1177 4 54 58 8
  edittext 2641 64 52 56 12 style ES_AUTOHSCROLL | WS_TABSTOP
  control "msctls_updown32" "" 2642 120 52 10 12 style 0x20
  groupbox "Line ends" IDC_STATIC 2 70 130 58
  ltext "Begin:" 2644 8 82 38 8
  control "COMBOBOX" "" 2647 48 80 80 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "End:" 2645 8 98 38 8
  control "COMBOBOX" "" 2648 48 96 80 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Arrow size:" 2646 8 114 38 8
  control "msctls_trackbar32" "" 1460 46 112 84 12 style WS_TABSTOP
  control "COMBOBOX" "" 2649 48 112 80 100 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
end

dialog 2626 0 0 133 137
  style WS_CHILD | DS_CONTROL
  ltext "Fill" IDC_STATIC 4 2 125 8
  ltext "Colour:" 2628 8 16 50 8
  pushbutton "" 1458 60 14 66 13
  control "COMBOBOX" "" 2631 0 140 66 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
  ltext "Pattern colour:" 2627 8 33 50 8
  pushbutton "" 1457 60 31 66 13
  control "COMBOBOX" "" 2630 0 140 66 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
  ltext "Pattern:" 2629 8 50 50 8
  control "COMBOBOX" "" 2632 60 48 66 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP
  ltext "Shadow" IDC_STATIC 4 72 125 8
  ltext "Colour:" 2652 8 86 50 8
  pushbutton "" 1459 60 84 66 13
  control "COMBOBOX" "" 2655 0 140 66 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
  ltext "Pattern:" 2651 8 103 50 8
  control "COMBOBOX" "" 2654 60 101 66 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
  ltext "Pattern colour:" 2653 8 120 50 8
  control "COMBOBOX" "" 2656 60 118 66 140 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
end

dialog 2675 0 0 141 104
  style WS_CHILD | DS_CONTROL
  font 8 "MS Sans Serif"
  control "COMBOBOX" "" 2676 4 4 133 80 style CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  ltext "" 2681 40 22 44 8
  ltext "" 2683 88 22 44 8
  ltext "" 2677 4 34 34 8
  edittext 2678 40 32 44 12 style ES_AUTOHSCROLL | WS_TABSTOP
  edittext 2682 88 32 40 12 style ES_AUTOHSCROLL | WS_TABSTOP
  ltext "" 2685 130 34 8 8
  ltext "" 2679 4 50 34 8
  edittext 2680 40 48 44 12 style ES_AUTOHSCROLL | WS_TABSTOP
  edittext 2684 88 48 40 12 style ES_AUTOHSCROLL | WS_TABSTOP
  ltext "" 2686 130 50 8 8
  ltext "Angle:" 2687 4 68 34 8
  edittext 2688 40 66 50 12 style ES_AUTOHSCROLL | WS_TABSTOP
  control "msctls_updown32" "" 2692 90 66 10 12 style 0x20
  ltext "Smoothness:" 2689 4 86 40 8
  control "msctls_trackbar32" "" 2691 44 84 64 12 style WS_TABSTOP
  ltext "" 2690 110 86 27 8
end

dialog 2581 0 0 117 135
  style WS_CHILD | DS_CONTROL
  groupbox "Interaction style" IDC_STATIC 2 2 113 36
  radiobutton "&Line (1-D)" 2588 8 13 100 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Box (2-D)" 2589 8 25 100 10
  groupbox "Selection" IDC_STATIC 2 40 113 48
  checkbox "Shape &handles" 2582 8 51 100 10 style WS_GROUP
  checkbox "&Control handles" 2583 8 63 100 10
  checkbox "Alignment bo&x" 2584 8 75 100 10
  groupbox "Resize with group" IDC_STATIC 2 90 113 43
  radiobutton "&Scale with group" 2585 8 101 100 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Reposition only" 2586 8 112 100 10
  radiobutton "&Use group's setting" 2587 8 123 100 10
end

dialog 2665 0 0 129 106
  style WS_CHILD | DS_CONTROL
  ltext "When the shape is double-clicked:" IDC_STATIC 4 2 121 8
  radiobutton "Perform &no action" 2666 6 13 118 10 style WS_GROUP | WS_TABSTOP
  radiobutton "&Edit the shape's text" 2668 6 24 118 10
  radiobutton "Edit the shape's &table" 2669 6 35 118 10
  radiobutton "&Open the group" 2667 6 46 118 10
  radiobutton "Go to the &hyperlink" 2670 6 57 118 10
  radiobutton "OLE &verb" 2671 6 68 118 10
  radiobutton "&Run an action:" 2672 6 79 118 10
  control "COMBOBOX" "" 2673 16 91 109 100 style CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_DISABLED
end

strings
  2633 "Line"
  2626 "Fill"
  2675 "Geometry"
  2581 " Behaviour"
  2665 "Click"
end
)res";

}  // namespace

Status RegisterStyleFormResources() {
  const ResourceBundle bundle{
      "style-forms",
      {reinterpret_cast<const std::uint8_t*>(kStyleFormResources.data()), kStyleFormResources.size()},
      {}};
  return RegisterResources(bundle);
}

}  // namespace mv
