#include "dialogs/color_dialog_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. The transparency row lies on the place of the K row.
constexpr std::string_view kColorDialogs = R"res(# The colour dialog and the palette dialog.
dialog 18910 0 0 152 228
  caption "Colour"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "" 1414 5 5 142 101
  ltext "Current:" IDC_STATIC 13 113 30 8
  ltext "" 1411 45 111 30 12
  ltext "Old:" IDC_STATIC 92 113 12 8
  ltext "" 1412 105 111 30 12
  ltext "C" 1257 10 128 8 8
  ltext "M" 1258 10 143 8 8
  ltext "Y" 1259 10 157 8 8
  ltext "K" 1260 10 170 8 8
  control "msctls_trackbar32" "" 1261 17 128 88 12 style WS_TABSTOP
  control "msctls_trackbar32" "" 1262 17 142 88 12 style WS_TABSTOP
  control "msctls_trackbar32" "" 1263 17 156 88 12 style WS_TABSTOP
  control "msctls_trackbar32" "" 1264 17 170 88 12 style WS_TABSTOP
  edittext 1265 105 128 30 12 style ES_AUTOHSCROLL
  edittext 1266 105 142 30 12 style ES_AUTOHSCROLL
  edittext 1267 105 156 30 12 style ES_AUTOHSCROLL
  edittext 1268 105 170 30 12 style ES_AUTOHSCROLL
  ltext "%" 1269 140 128 8 8
  ltext "%" 1270 140 143 8 8
  ltext "%" 1271 140 158 8 8
  ltext "%" 1272 140 173 8 8
  ltext "A" 1418 10 170 8 8
  control "msctls_trackbar32" "" 1273 17 170 88 12 style WS_TABSTOP
  edittext 1276 105 170 30 12 style ES_AUTOHSCROLL
  ltext "%" 1277 140 173 8 8
  combobox 1274 21 189 69 50 style WS_TABSTOP | CBS_DROPDOWNLIST
  pushbutton "System..." 1275 98 188 50 14 style WS_TABSTOP
  pushbutton "?" 1399 5 210 17 14
  defpushbutton "OK" IDOK 40 210 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 98 210 50 14 style WS_TABSTOP
end

dialog 504 0 0 178 207
  caption "Colour palette"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  pushbutton "Load palette..." 1170 3 169 64 14 style WS_TABSTOP
  pushbutton "Save palette..." 1171 73 169 60 14 style WS_TABSTOP
  pushbutton "?" 1399 3 191 17 14
  defpushbutton "OK" IDOK 63 191 52 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 123 191 52 14 style WS_TABSTOP
end

strings
  2703 "RGB"
  2704 "CMYK"
end
)res";

}  // namespace

Status RegisterColorDialogResources() {
  const ResourceBundle bundle{
      "colour dialogs", {reinterpret_cast<const std::uint8_t*>(kColorDialogs.data()), kColorDialogs.size()}, {}};
  return RegisterResources(bundle);
}

}  // namespace mv
