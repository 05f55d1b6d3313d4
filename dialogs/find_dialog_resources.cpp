#include "dialogs/find_dialog_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. The find dialog is modeless: no modal frame, and its
// Close button is the cancel button that hides it.
constexpr std::string_view kFindTemplates = R"res(# Find and replace, go to line.
dialog 427 0 0 262 138
  caption "Find and Replace"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
  ltext "Fi&nd what:" IDC_STATIC 7 9 52 8
  control "COMBOBOX" "" 1025 60 7 132 80 style WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN
  ltext "Re&place with:" 1322 7 27 52 8
  control "COMBOBOX" "" 1026 60 25 132 80 style WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN
  checkbox "Match &whole word only" 1031 7 46 116 10
  checkbox "Match &case" 1032 7 58 116 10
  checkbox "Search bac&kward" 1352 7 70 116 10
  checkbox "Search &all pages" 1349 126 46 70 10
  checkbox "Search &links" 1348 126 58 70 10
  checkbox "Search in &folder" 1350 7 86 116 10
  ltext "Pat&h:" 1321 7 102 24 8
  control "COMBOBOX" "" 1345 32 100 160 80 style WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN
  checkbox "Search s&ubfolders" 1351 7 118 116 10
  defpushbutton "&Find Next" 1027 200 7 55 14 style WS_TABSTOP
  pushbutton "&Replace" 1028 200 25 55 14 style WS_TABSTOP
  pushbutton "Replace A&ll" 1029 200 43 55 14 style WS_TABSTOP
  pushbutton "Close" IDCANCEL 200 61 55 14 style WS_TABSTOP
  pushbutton "&Browse..." 1357 200 99 55 14 style WS_TABSTOP
  pushbutton "?" 1399 241 117 14 14
end

dialog 500 0 0 170 62
  caption "Line Number"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "" 1000 7 9 100 8
  edittext 1001 110 7 53 14 style WS_TABSTOP | ES_AUTOHSCROLL
  pushbutton "?" 1399 7 41 14 14
  defpushbutton "OK" IDOK 59 41 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 113 41 50 14 style WS_TABSTOP
end
)res";

}  // namespace

Status RegisterFindDialogResources() {
  const ResourceBundle bundle{
      "find-dialogs", {reinterpret_cast<const std::uint8_t*>(kFindTemplates.data()), kFindTemplates.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
