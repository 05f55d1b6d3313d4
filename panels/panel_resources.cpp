#include "panels/panel_resources.h"

#include <string_view>

#include "panels/form_resources.h"
#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. The forms are child pages: no caption, no frame.
constexpr std::string_view kPanelResources = R"res(# Docked forms.
dialog 2660 0 0 121 125
  style WS_CHILD | DS_CONTROL
  ltext "ID:" IDC_STATIC 4 6 36 8
  edittext 1179 42 4 75 12 style ES_AUTOHSCROLL | ES_READONLY
  ltext "Sub ID:" IDC_STATIC 4 22 36 8
  edittext 1170 42 20 75 12 style ES_AUTOHSCROLL | ES_READONLY
  ltext "Name:" IDC_STATIC 4 38 36 8
  edittext 1173 42 36 75 12 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "Layer:" IDC_STATIC 4 54 36 8
  combobox 1174 42 52 75 100 style WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL
  ltext "Description:" IDC_STATIC 4 70 60 8
  edittext 1175 4 80 113 41 style WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL
end

dialog 2563 0 0 95 123
  style WS_CHILD | DS_CONTROL
  groupbox "Protection" IDC_STATIC 4 2 87 117
  checkbox "&Width" 2564 10 14 76 10
  checkbox "&Height" 2565 10 26 76 10
  checkbox "&Aspect ratio" 2566 10 38 76 10
  checkbox "&Begin point" 2570 10 50 76 10
  checkbox "&End point" 2571 10 62 76 10
  checkbox "&X position" 2567 10 74 76 10
  checkbox "&Y position" 2568 10 86 76 10
  checkbox "&Rotation" 2569 10 98 76 10
  checkbox "&Deletion" 2572 10 110 76 10
end

dialog 2561 0 0 140 124
  style WS_CHILD | DS_CONTROL
  control "SysListView32" "" 2562 4 2 134 101 style WS_TABSTOP | WS_BORDER | 0x4605
  pushbutton "&Add..." 1199 55 107 39 13
  pushbutton "&Delete" 1171 97 107 39 13
end

dialog 480 0 0 142 125
  style WS_CHILD | DS_CONTROL
  control "SysListView32" "" 1188 0 3 141 96 style WS_TABSTOP | WS_BORDER | 0x405
  control "msctls_updown32" "" 1214 4 107 9 12 style 0x20
  ltext "Reorder" IDC_STATIC 18 109 34 8
  pushbutton "&Add..." 1189 54 107 39 12
  pushbutton "&Delete" 1190 100 107 39 12
end

# The dynamic help pane: the page view stands where the template leaves
# room (1, 3, 148 x 133); Back and Forward are bitmap statics.
dialog 166 0 0 152 156
  style WS_CHILD | DS_CONTROL
  control "STATIC" "" 1475 1 138 13 11 style 0xE
  control "STATIC" "" 1476 14 138 13 11 style 0xE
end

# The page combo box's menu of page commands.
menu 629
  popup "Page"
    item "Add Page..." 35240
    item "Delete Page..." 35241
    item "Reorder Pages..." 35243
    item "Go to Page..." 35244
    item "Page Properties..." 35245
  end
end

strings
  166 "Dynamic Help"
  2660 "Information"
  480 "Page"
  2696 "Background"
  2697 "Active"
  2698 "Background"
  2563 "Protection"
  2561 "Layers"
  2694 "Name"
  2695 "Colour"
end
)res";

}  // namespace

Status RegisterPanelResources() {
  const ResourceBundle bundle{
      "panels", {reinterpret_cast<const std::uint8_t*>(kPanelResources.data()), kPanelResources.size()}, {}};
  if (Status status = RegisterResources(bundle); !status.ok()) return status;
  return RegisterStyleFormResources();
}

}  // namespace mv
