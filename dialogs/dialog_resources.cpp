#include "dialogs/dialog_resources.h"

#include <string_view>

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
)";

}  // namespace

Status RegisterDialogResources() {
  const ResourceBundle bundle{"dialogs", {reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
