#include "uiframework/mvs_color_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Owner-drawn buttons are BS_OWNERDRAW (0xB); the spin buttons are
// UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS (0x36);
// ES_NUMBER is 0x2000.
constexpr std::string_view kColorResources = R"res(# The framework's colour dialog and its two pages.
dialog 16961 0 0 222 180
  caption "Colours"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "" 16970 4 4 152 172
  defpushbutton "OK" IDOK 164 8 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 164 26 50 14 style WS_TABSTOP
  ltext "New" IDC_STATIC 164 116 53 8
  pushbutton "" 16662 164 126 53 41 style BS_OWNERDRAW
  ltext "Current" IDC_STATIC 164 169 53 8
end

dialog 16962 0 0 147 161
  caption "Standard"
  style WS_CHILD | WS_CAPTION | DS_CONTROL
  ltext "&Colours:" IDC_STATIC 2 2 140 8
  pushbutton "" 16974 2 12 143 107 style BS_OWNERDRAW
  pushbutton "" 16972 2 125 143 26 style BS_OWNERDRAW
end

dialog 16963 0 0 147 161
  caption "Custom"
  style WS_CHILD | WS_CAPTION | DS_CONTROL
  ltext "&Colours:" IDC_STATIC 2 2 140 8
  pushbutton "" 16662 2 12 120 80 style BS_OWNERDRAW
  pushbutton "" 16973 126 12 18 80 style BS_OWNERDRAW
  ltext "&Hue:" IDC_STATIC 2 102 34 8
  edittext 16969 38 100 30 12 style ES_AUTOHSCROLL | 0x2000
  control "msctls_updown32" "" 16976 68 100 10 12 style 0x36
  ltext "&Sat:" IDC_STATIC 2 118 34 8
  edittext 16968 38 116 30 12 style ES_AUTOHSCROLL | 0x2000
  control "msctls_updown32" "" 16977 68 116 10 12 style 0x36
  ltext "&Lum:" IDC_STATIC 2 134 34 8
  edittext 16967 38 132 30 12 style ES_AUTOHSCROLL | 0x2000
  control "msctls_updown32" "" 16978 68 132 10 12 style 0x36
  ltext "&Red:" IDC_STATIC 80 102 30 8
  edittext 16964 110 100 30 12 style ES_AUTOHSCROLL | 0x2000
  control "msctls_updown32" "" 16979 140 100 10 12 style 0x36
  ltext "&Green:" IDC_STATIC 80 118 30 8
  edittext 16965 110 116 30 12 style ES_AUTOHSCROLL | 0x2000
  control "msctls_updown32" "" 16980 140 116 10 12 style 0x36
  ltext "&Blue:" IDC_STATIC 80 134 30 8
  edittext 16966 110 132 30 12 style ES_AUTOHSCROLL | 0x2000
  control "msctls_updown32" "" 16981 140 132 10 12 style 0x36
end
)res";

}  // namespace

Status EnsureColorDialogResources() {
  if (FindDialogTemplate(16961)) return Status::Ok();
  const ResourceBundle bundle{
      "colour dialog", {reinterpret_cast<const std::uint8_t*>(kColorResources.data()), kColorResources.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
