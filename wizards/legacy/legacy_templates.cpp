#include "wizards/legacy/legacy_templates.h"

#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "wizards/dialog_item.h"

namespace mv::wizards {
namespace {

constexpr DWORD kLegacyChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLegacyTab = kLegacyChild | WS_TABSTOP;
constexpr DWORD kLegacyNoId = 0xFFFF;

DLGITEMTEMPLATEW LegacyLabel(const char16_t* text, DWORD id, short x, short y, short cx) {
  return DialogItem(u"STATIC", text, id, kLegacyChild | SS_LEFT, x, y, cx, 10);
}
DLGITEMTEMPLATEW LegacyButton(const char16_t* text, DWORD id, short x, short y, short cx, DWORD extra = 0) {
  return DialogItem(u"BUTTON", text, id, kLegacyTab | (extra ? extra : BS_PUSHBUTTON), x, y, cx, 14);
}
DLGITEMTEMPLATEW LegacyCheck(const char16_t* text, DWORD id, short x, short y) {
  return DialogItem(u"BUTTON", text, id, kLegacyTab | BS_AUTOCHECKBOX, x, y, 140, 10);
}
DLGITEMTEMPLATEW LegacyBar(DWORD id, short x, short y) {
  return DialogItem(PROGRESS_CLASSW, u"", id, kLegacyChild | WS_BORDER, x, y, 200, 10);
}

DLGTEMPLATEW LegacyFrame(const char16_t* title, short cx, short cy) {
  DLGTEMPLATEW frame;
  frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  frame.cx = cx;
  frame.cy = cy;
  frame.title = title;
  return frame;
}

}  // namespace

DLGTEMPLATEW LegacyDialogTemplate(UINT id) {
  switch (id) {
    case kMapperDialog: {
      DLGTEMPLATEW t = LegacyFrame(u"Site Mapper", 250, 122);
      t.items = {LegacyLabel(u"Start address:", kLegacyNoId, 8, 8, 100),
                 DialogItem(u"COMBOBOX", u"", kMapAddress, kLegacyTab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                            8, 20, 192, 100),
                 LegacyButton(u"Browser", kMapBrowser, 204, 19, 40),
                 LegacyLabel(u"Depth:", kLegacyNoId, 8, 42, 40),
                 DialogItem(u"EDIT", u"", kMapDepth, kLegacyTab | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 50, 40, 40,
                            13),
                 DialogItem(UPDOWN_CLASSW, u"", kMapDepthSpin,
                            kLegacyChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 90, 40,
                            10, 13),
                 LegacyCheck(u"In current host only", kMapHostOnly, 8, 60),
                 LegacyCheck(u"Disable depth checking", kMapNoDepthCheck, 8, 74),
                 LegacyCheck(u"Log file", kMapLog, 8, 88),
                 LegacyButton(u"OK", IDOK, 136, 102, 50, BS_DEFPUSHBUTTON),
                 LegacyButton(u"Cancel", IDCANCEL, 192, 102, 50)};
      return t;
    }
    case kMappingProgressDialog: {
      DLGTEMPLATEW t = LegacyFrame(u"Progress", 220, 118);
      t.items = {LegacyLabel(u"Current document :", kLegacyNoId, 8, 8, 70),
                 LegacyLabel(u"0", kMapProgCurrent, 80, 8, 60),
                 LegacyLabel(u"Level :", kLegacyNoId, 8, 22, 70),
                 LegacyLabel(u"0", kMapProgLevel, 80, 22, 60),
                 LegacyBar(kMapProgLevelBar, 10, 34),
                 LegacyLabel(u"0", kMapProgLevelMin, 10, 46, 40),
                 DialogItem(u"STATIC", u"0", kMapProgLevelMax, kLegacyChild | SS_RIGHT, 170, 46, 40, 10),
                 LegacyLabel(u"Links :", kLegacyNoId, 8, 60, 70),
                 LegacyLabel(u"0", kMapProgLinks, 80, 60, 60),
                 LegacyBar(kMapProgLinksBar, 10, 72),
                 LegacyLabel(u"0", kMapProgLinksMin, 10, 84, 40),
                 DialogItem(u"STATIC", u"0", kMapProgLinksMax, kLegacyChild | SS_RIGHT, 170, 84, 40, 10),
                 LegacyButton(u"Stop", IDCANCEL, 85, 98, 50)};
      return t;
    }
    case kBuilderDialog: {
      DLGTEMPLATEW t = LegacyFrame(u"SiteBuilder", 250, 96);
      t.items = {LegacyLabel(u"Enter path to save:", kLegacyNoId, 8, 8, 150),
                 DialogItem(u"COMBOBOX", u"", kBuildFolder, kLegacyTab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                            8, 20, 208, 100),
                 LegacyButton(u"...", kBuildFolderButton, 220, 19, 24),
                 DialogItem(u"BUTTON", u"index", kBuildIndexRadio,
                            kLegacyTab | BS_AUTORADIOBUTTON | WS_GROUP, 8, 42, 60, 10),
                 DialogItem(u"BUTTON", u"default", kBuildDefaultRadio, kLegacyTab | BS_AUTORADIOBUTTON, 8, 56, 60,
                            10),
                 LegacyLabel(u"Select directory index extension:", kLegacyNoId, 80, 42, 130),
                 DialogItem(u"COMBOBOX", u"", kBuildExtension,
                            kLegacyTab | CBS_DROPDOWNLIST | CBS_SORT | CBS_LOWERCASE | WS_VSCROLL | WS_GROUP, 80, 54, 70,
                            80),
                 LegacyButton(u"OK", IDOK, 136, 76, 50, BS_DEFPUSHBUTTON),
                 LegacyButton(u"Cancel", IDCANCEL, 192, 76, 50)};
      return t;
    }
    case kReadProgressDialog: {
      DLGTEMPLATEW t = LegacyFrame(u"Progress...", 160, 50);
      t.items = {LegacyLabel(u"Items read:", kLegacyNoId, 8, 10, 60), LegacyLabel(u"0", kReadProgCount, 70, 10, 80),
                 LegacyButton(u"Stop", IDCANCEL, 55, 30, 50)};
      return t;
    }
    case kBuildProgressDialog: {
      DLGTEMPLATEW t = LegacyFrame(u"Progress...", 220, 72);
      t.items = {LegacyLabel(u"Files created:", kBuildProgLabel, 8, 8, 80),
                 LegacyLabel(u"0", kBuildProgCount, 90, 8, 60),
                 LegacyBar(kBuildProgBar, 10, 22),
                 LegacyLabel(u"0", kBuildProgMin, 10, 34, 40),
                 DialogItem(u"STATIC", u"0", kBuildProgMax, kLegacyChild | SS_RIGHT, 170, 34, 40, 10),
                 LegacyButton(u"Stop", IDCANCEL, 85, 52, 50)};
      return t;
    }
    default:
      return {};
  }
}

}  // namespace mv::wizards
