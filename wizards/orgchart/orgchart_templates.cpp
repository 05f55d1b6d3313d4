#include "wizards/orgchart/orgchart_templates.h"

#include "platform/controls/controls.h"
#include "wizards/dialog_item.h"
#include "wizards/orgchart/orgchart_wizard.h"

namespace mv::wizards {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kNoId = 0xFFFF;

DLGITEMTEMPLATEW Label(const char16_t* text, DWORD id, short x, short y, short cx, short cy) {
  return DialogItem(u"STATIC", text, id, kChild | SS_LEFT, x, y, cx, cy);
}
DLGITEMTEMPLATEW Button(const char16_t* text, DWORD id, short x, short y, short cx) {
  return DialogItem(u"BUTTON", text, id, kTab | BS_PUSHBUTTON, x, y, cx, 14);
}
DLGITEMTEMPLATEW Radio(const char16_t* text, DWORD id, bool first, short x, short y) {
  return DialogItem(u"BUTTON", text, id, kTab | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0), x, y, 200, 10);
}
DLGITEMTEMPLATEW DropDown(DWORD id, short x, short y) {
  return DialogItem(u"COMBOBOX", u"", id, kTab | CBS_DROPDOWNLIST | WS_VSCROLL, x, y, 150, 80);
}
DLGITEMTEMPLATEW List(DWORD id, short x, short y, short cx, short cy) {
  return DialogItem(u"LISTBOX", u"", id, kTab | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, x, y, cx, cy);
}

}  // namespace

DLGTEMPLATEW OrgChartPageTemplate(UINT id) {
  DLGTEMPLATEW page;
  page.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
  page.cx = 290;
  page.cy = 150;
  page.title = OrgChartString(id);
  auto& items = page.items;
  switch (id) {
    case kOrgSourcePage:
      items = {Label(u"Choose the ODBC-compiliant data source your data is stored in.", kOrgHelpText, 10, 10, 270, 24),
               Radio(u"ODBC-compiliant data source", kOrgOdbcRadio, true, 10, 42),
               Radio(u"File source", kOrgFileRadio, false, 10, 56),
               DialogItem(u"EDIT", u"", kOrgSourceEdit, kTab | WS_BORDER | ES_AUTOHSCROLL, 10, 78, 206, 14),
               Button(u"&Select...", kOrgSelectButton, 222, 78, 60)};
      break;
    case kOrgTablePage:
      items = {Label(u"Choose the database table that contains the data for your organization chart.", kNoId, 10, 10,
                     270, 20),
               List(kOrgTableList, 10, 34, 270, 106)};
      break;
    case kOrgFieldsPage:
      items = {Label(u"Choose the columns in your data source that contain the information that defines the "
                     u"organization.",
                     kNoId, 10, 8, 270, 20),
               Label(u"Name:", kNoId, 10, 34, 60, 10),       DropDown(kOrgNameList, 76, 32),
               Label(u"Title:", kNoId, 10, 52, 60, 10),      DropDown(kOrgTitleList, 76, 50),
               Label(u"Reports to:", kNoId, 10, 70, 60, 10), DropDown(kOrgReportsToList, 76, 68),
               Label(u"Mail:", kNoId, 10, 88, 60, 10),       DropDown(kOrgMailList, 76, 86),
               Label(u"", kOrgFieldsHelp, 10, 110, 270, 30)};
      break;
    case kOrgCustomPage:
      items = {Label(u"Choose the columns from your data source that you want to add to shapes as custom property.",
                     kNoId, 10, 8, 270, 20),
               List(kOrgAvailableList, 10, 32, 110, 110),
               Button(u">>", kOrgAddButton, 128, 44, 34),
               Button(u"<<", kOrgRemoveButton, 128, 64, 34),
               Button(u"Up", kOrgUpButton, 128, 96, 34),
               Button(u"Down", kOrgDownButton, 128, 116, 34),
               List(kOrgChosenList, 170, 32, 110, 110)};
      break;
    case kOrgPagesPage:
      items = {Label(u"Choose how to build organization chart:", kNoId, 10, 10, 270, 12),
               Radio(u"Build chart on a one page", kOrgOnePageRadio, true, 20, 32),
               Radio(u"Build chart on a few pages", kOrgFewPagesRadio, false, 20, 48)};
      break;
    default:
      break;
  }
  return page;
}

std::u16string OrgChartString(UINT id) {
  switch (id) {
    case 1245: return u"Organization Chart Wizard";
    case 1246: return u"Choose the ODBC-compiliant data source tour data is stored in.";
    case 1247: return u"Locate the file that contains your data.";
    case 1248: return u"The 'Name' column contains data that identifies the person. Required.";
    case 1249: return u"The 'Title' column contains data that identifies the person's title. Optional.";
    case 1250: return u"The 'Reports To' column contains data that identifies the person's manager. Required.";
    case 1251:
      return u"The 'Mail' column contains data that identifies the person's mail. Optional. Set if you want to append "
             u"hyperlinks to shapes.";
    case 1252: return u"Some field are equvivalent.";
    case kOrgSourcePage: return u"Organization Chart Wizard - Select Source";
    case kOrgTablePage: return u"Organization Chart Wizard - Select Table";
    case kOrgFieldsPage: return u"Organization Chart Wizard - Select Fields";
    case kOrgCustomPage: return u"Organization Chart Wizard - Custom Fields";
    case kOrgPagesPage: return u"Organization Chart Wizard - Pages";
    default: return {};
  }
}

}  // namespace mv::wizards
