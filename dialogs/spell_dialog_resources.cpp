#include "dialogs/spell_dialog_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. Change all and AutoCorrect exist for the template's sake:
// the dialog hides them.
constexpr std::string_view kSpellDialogs = R"res(# Spelling dialogs.
dialog 531 0 0 292 170
  caption "Spelling"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Not in dictionary:" 1439 7 6 200 8
  control "RichEdit20A" "" 1440 7 17 212 52 style ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP
  ltext "C&hange to:" 1441 7 75 100 8
  edittext 1442 7 85 212 14 style ES_AUTOHSCROLL
  ltext "Sugg&estions:" 1443 7 104 100 8
  listbox 1444 7 114 212 49 style WS_VSCROLL
  defpushbutton "&Ignore" 1445 227 17 58 14
  pushbutton "I&gnore All" 1446 227 35 58 14
  pushbutton "&Add" 1447 227 53 58 14
  pushbutton "&Change" 1448 227 85 58 14
  pushbutton "Change A&ll" 1449 227 103 58 14
  pushbutton "A&utoCorrect" 1450 227 121 58 14
  pushbutton "Close" IDCANCEL 227 149 58 14
end

dialog 533 0 0 222 150
  caption "User Dictionary"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Word:" IDC_STATIC 7 6 100 8
  edittext 1437 7 16 142 14 style ES_AUTOHSCROLL
  listbox 1323 7 36 142 107 style LBS_SORT | WS_VSCROLL
  pushbutton "&Change" 1439 157 16 58 14
  pushbutton "&Delete" 1269 157 34 58 14
  defpushbutton "Close" IDCANCEL 157 129 58 14
end
)res";

}  // namespace

Status RegisterSpellDialogResources() {
  const ResourceBundle bundle{"spell-dialogs", {reinterpret_cast<const std::uint8_t*>(kSpellDialogs.data()), kSpellDialogs.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
