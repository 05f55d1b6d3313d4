#include "dialogs/dialog_resources.h"

#include <string_view>

#include "dialogs/text_dialog_resources.h"
#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units; the progress bar is smooth (style 0x1).
constexpr std::string_view kResources = R"(# Dialog templates of the dialog base and the document dialogs.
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

dialog 522 0 0 180 70
  caption "Page"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Page:" IDC_STATIC 7 9 40 8
  combobox 1216 50 7 123 120 style WS_TABSTOP | CBS_DROPDOWNLIST
  pushbutton "?" 1399 7 49 14 14
  defpushbutton "OK" IDOK 69 49 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 123 49 50 14 style WS_TABSTOP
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
)";

}  // namespace

Status RegisterDialogResources() {
  const ResourceBundle bundle{"dialogs", {reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()}, {}};
  if (Status status = RegisterResources(bundle); !status.ok()) return status;
  return RegisterTextDialogResources();
}

}  // namespace mv
