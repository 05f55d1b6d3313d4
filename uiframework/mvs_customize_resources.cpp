#include "uiframework/mvs_customize_resources.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace mv {
namespace {

// Dialog units. Owner-drawn lists keep their strings (LBS_HASSTRINGS) so
// that rows can be compared and sorted by text.
constexpr std::string_view kResources = R"res(# The customize dialog.
dialog 16104 0 0 230 150
  caption "Commands"
  style WS_CHILD
  ltext "Categor&ies:" IDC_STATIC 7 6 80 8
  listbox 16601 7 16 80 100 style LBS_NOTIFY | LBS_NOINTEGRALHEIGHT
  ltext "Comman&ds:" IDC_STATIC 94 6 129 8
  listbox 16602 94 16 129 100 style LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT
  groupbox "Description" IDC_STATIC 7 118 216 28
  ltext "" 16603 13 129 204 14
end

dialog 16105 0 0 230 150
  caption "Toolbars"
  style WS_CHILD
  ltext "Tool&bars:" IDC_STATIC 7 6 140 8
  listbox 16611 7 16 150 127 style LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT
  pushbutton "&Reset" 16613 164 16 59 14 style WS_DISABLED
  pushbutton "Reset &all" 16614 164 34 59 14
  pushbutton "Reset to &default" 17000 164 52 59 14
  pushbutton "&New..." 16615 164 70 59 14 style WS_DISABLED
  pushbutton "Rena&me..." 16616 164 88 59 14 style WS_DISABLED
  pushbutton "De&lete" 16617 164 106 59 14 style WS_DISABLED
  checkbox "Text &labels" 16612 164 129 59 10 style BS_AUTOCHECKBOX | WS_DISABLED
end

dialog 16130 0 0 186 52
  caption "Toolbar Name"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU
  ltext "Toolbar &name:" IDC_STATIC 7 7 172 8
  edittext 16516 7 18 172 12 style ES_AUTOHSCROLL
  defpushbutton "OK" IDOK 75 35 50 14 style WS_DISABLED
  pushbutton "Cancel" IDCANCEL 129 35 50 14
end

dialog 16136 0 0 230 150
  caption "Keyboard"
  style WS_CHILD
  ltext "&Category:" IDC_STATIC 7 6 100 8
  combobox 16601 7 16 100 100 style CBS_DROPDOWNLIST
  ltext "C&ommands:" IDC_STATIC 7 34 100 8
  listbox 16641 7 44 100 60 style LBS_NOTIFY | LBS_NOINTEGRALHEIGHT
  ltext "Set accelerator &for:" IDC_STATIC 114 6 109 8
  combobox 16642 114 16 109 100 style CBS_DROPDOWNLIST
  ltext "C&urrent keys:" IDC_STATIC 114 34 109 8
  listbox 16643 114 44 109 30 style LBS_NOTIFY | LBS_NOINTEGRALHEIGHT
  ltext "Press &new shortcut key:" IDC_STATIC 114 78 109 8
  edittext 16644 114 88 109 12 style WS_DISABLED
  ltext "Assigned to:" 16528 114 103 50 8
  ltext "" 16527 164 103 59 8
  pushbutton "&Assign" 16645 114 114 34 14 style WS_DISABLED
  pushbutton "&Remove" 16646 151 114 34 14 style WS_DISABLED
  pushbutton "Re&set all" 16647 188 114 35 14
  groupbox "Description" IDC_STATIC 7 108 100 38
  ltext "" 16514 12 118 90 24
end

dialog 16928 0 0 230 150
  caption "Tools"
  style WS_CHILD
  ltext "&Menu contents:" IDC_STATIC 7 6 110 8
  listbox 16921 7 16 110 108 style LBS_NOTIFY | LBS_NOINTEGRALHEIGHT
  pushbutton "&New" 16961 7 129 26 14
  pushbutton "&Delete" 16962 35 129 26 14 style WS_DISABLED
  pushbutton "&Up" 16963 63 129 26 14 style WS_DISABLED
  pushbutton "Do&wn" 16964 91 129 26 14 style WS_DISABLED
  ltext "N&ame:" IDC_STATIC 124 16 99 8
  edittext 16926 124 26 99 12 style ES_AUTOHSCROLL | WS_DISABLED
  ltext "&Command:" IDC_STATIC 124 44 99 8
  edittext 16922 124 54 85 12 style ES_AUTOHSCROLL | WS_DISABLED
  pushbutton "..." 16923 211 54 12 12 style WS_DISABLED
  ltext "A&rguments:" IDC_STATIC 124 72 99 8
  edittext 16924 124 82 99 12 style ES_AUTOHSCROLL | WS_DISABLED
  pushbutton "" 16989 211 82 12 12 style WS_DISABLED
  ltext "&Initial directory:" IDC_STATIC 124 100 99 8
  edittext 16925 124 110 99 12 style ES_AUTOHSCROLL | WS_DISABLED
  pushbutton "" 16997 211 110 12 12 style WS_DISABLED
end

dialog 16137 0 0 230 150
  caption "Options"
  style WS_CHILD
  ltext "Personalized menus and toolbars" 16538 7 6 120 8
  ltext "" 16539 130 10 93 1 style SS_ETCHEDHORZ
  checkbox "Menus show &recently used commands first" 16655 14 18 209 10 style BS_AUTOCHECKBOX
  checkbox "Show f&ull menus after a short delay" 16656 24 31 199 10 style BS_AUTOCHECKBOX
  pushbutton "R&eset my usage data" 16657 14 45 90 14
  groupbox "Other" IDC_STATIC 7 66 216 78
  checkbox "&Large icons" 16653 14 78 200 10 style BS_AUTOCHECKBOX
  checkbox "Show Screen&Tips on toolbars" 16651 14 92 200 10 style BS_AUTOCHECKBOX
  checkbox "Show s&hortcut keys in ScreenTips" 16652 24 106 190 10 style BS_AUTOCHECKBOX
  checkbox "&Flat look" 16654 14 120 200 10 style BS_AUTOCHECKBOX
end

dialog 16134 0 0 230 150
  caption "Menu"
  style WS_CHILD
  groupbox "Application frame menus" IDC_STATIC 7 4 216 66
  ltext "&Show menus for:" IDC_STATIC 14 17 70 8
  combobox 16621 86 15 130 100 style CBS_DROPDOWNLIST
  ltext "" 16507 14 32 20 20 style SS_ICON
  ltext "" 16506 40 32 176 16
  pushbutton "&Reset" 16624 14 51 50 14
  groupbox "Context menus" 16520 7 72 216 48
  ltext "&Select context menu:" 16508 14 84 70 8 style WS_DISABLED
  combobox 16622 86 82 80 100 style CBS_DROPDOWNLIST | CBS_SORT | WS_DISABLED
  pushbutton "R&eset" 16623 172 81 44 14 style WS_DISABLED
  ltext "Choose a context menu, switch to the Commands page and drag buttons onto the menu window." 16519 14 99 202 18
  ltext "&Menu animation:" 16543 7 126 70 8
  combobox 16625 86 124 80 100 style CBS_DROPDOWNLIST
  checkbox "Menu s&hadows" 16626 7 138 120 10 style BS_AUTOCHECKBOX
end

dialog 16135 0 0 230 150
  caption "Mouse"
  style WS_CHILD
  ltext "&Set double-click action for:" IDC_STATIC 7 6 100 8
  listbox 16631 7 16 100 127 style LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT
  radiobutton "&No double-click event" 16632 114 16 109 10 style BS_AUTORADIOBUTTON | WS_GROUP
  radiobutton "&Assigned double-click event:" 16633 114 30 109 10 style BS_AUTORADIOBUTTON
  listbox 16634 124 44 99 60 style LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT
  groupbox "Description" IDC_STATIC 114 108 109 35
  ltext "" 16514 119 118 99 22
end

dialog 16132 0 0 250 196
  caption "Button Appearance"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU
  radiobutton "&Image only" 16505 7 7 80 10 style BS_AUTORADIOBUTTON | WS_GROUP
  radiobutton "&Text only" 16506 7 19 80 10 style BS_AUTORADIOBUTTON
  radiobutton "Image &and text" 16507 7 31 80 10 style BS_AUTORADIOBUTTON
  ltext "Description:" IDC_STATIC 95 7 148 8
  ltext "" 16603 95 17 148 24
  ltext "Images" IDC_STATIC 7 44 30 8
  ltext "" IDC_STATIC 40 48 203 1 style SS_ETCHEDHORZ
  radiobutton "&Use default image" 16530 14 56 80 10 style BS_AUTORADIOBUTTON | WS_GROUP
  ltext "" 16531 100 54 16 15
  radiobutton "&Select user-defined image:" 16529 14 70 120 10 style BS_AUTORADIOBUTTON
  control "BUTTON" "" 16508 14 82 121 66 style BS_OWNERDRAW
  pushbutton "&New..." 16509 142 82 50 14
  pushbutton "&Edit..." 16510 142 100 50 14 style WS_DISABLED
  ltext "&Button text:" IDC_STATIC 7 160 50 8
  edittext 16500 60 158 183 12 style ES_AUTOHSCROLL
  defpushbutton "OK" IDOK 139 176 50 14
  pushbutton "Cancel" IDCANCEL 193 176 50 14
end

dialog 16133 0 0 250 172
  caption "Edit Button Image"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU
  ltext "&Picture" IDC_STATIC 7 6 60 8
  control "BUTTON" "" 16513 7 16 110 110 style BS_OWNERDRAW
  ltext "&Colors" IDC_STATIC 124 6 60 8
  control "BUTTON" "" 16516 124 16 66 72 style BS_OWNERDRAW
  ltext "Preview" IDC_STATIC 198 6 45 8
  ltext "" 16519 198 16 45 30
  ltext "&Tools" IDC_STATIC 124 92 60 8
  ltext "" 16533 124 100 119 46
  ltext "" IDC_STATIC 7 150 236 1 style SS_ETCHEDHORZ
  defpushbutton "OK" IDOK 139 155 50 14
  pushbutton "Cancel" IDCANCEL 193 155 50 14
end

menu 16102
  popup "Button"
    item "&Reset to default" 16910
    item "&Copy button image" 16911
    item "&Delete" 16912
    separator
    item "Button &appearance..." 16913
    item "&Image" 16914
    item "&Text" 16915
    item "Image &and text" 16916
    separator
    item "Begin a &group" 16917
  end
end

strings
  16001 "An image must be selected."
  16002 "A text must be entered."
  16003 "A new image cannot be created."
  16004 "The clipboard holds no picture that can be pasted."
  16010 "The image cannot be copied to the clipboard."
  16008 "Internal error of the toolbar framework."
  16007 "The menus cannot be customized: the window has no menu bar."
  16106 "Default menu"
  16107 "The default application menu, shown when no document is open."
  16108 "---------------"
  16113 "All changes made to the menu will be lost. Reset menu '%s'?"
  16150 "(None)"
  16151 "Unfold"
  16152 "Slide"
  16153 "Fade"
  16009 " [unassigned]"
  16014 "New Menu"
  16024 "At most %d tools can be defined."
  16025 "New Tool"
  16028 "Drag to make this menu float"
  16103 "Customize"
  16104 "<untitled>"
  16105 "Close"
  16109 "Really delete the toolbar '%s'?"
  16110 "All Commands"
  16111 "All changes made to the toolbar will be lost. Reset toolbar '%s'?"
  16112 "All changes made to the toolbars and menus will be lost. Reset them all?"
  16114 "Default"
  16115 "All changes made to the keyboard assignments will be lost. Reset them?"
  16244 "This deletes the record of the commands you have used in this application and restores the default set of visible commands. Explicit customizations are not undone. Are you sure?"
end
)res";

}  // namespace

Status RegisterCustomizeResources() {
  const ResourceBundle bundle{"uiframework-customize",
                              {reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()},
                              {}};
  return RegisterResources(bundle);
}

}  // namespace mv
