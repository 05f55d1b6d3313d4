#include "wizards/planning/calendar_dialog.h"

#include <cstdio>
#include <string>

#include "platform/afx/afx_message_box.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"
#include "wizards/planning/planning_strings.h"
#include "wizards/planning/serial_dates.h"

namespace mv::wizards {
namespace {

DLGITEMTEMPLATEW CalendarItem(const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y,
                              short cx, short cy) {
  DLGITEMTEMPLATEW item;
  item.windowClass = cls;
  item.title = text;
  item.id = id;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

DLGTEMPLATEW CalendarTemplate() {
  constexpr DWORD kPicker = WS_TABSTOP | DTS_LONGDATEFORMAT | DTS_RIGHTALIGN | DTS_APPCANPARSE;
  DLGTEMPLATEW dialog;
  dialog.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  dialog.cx = 186;
  dialog.cy = 108;
  dialog.title = u"Calendar Properties";
  dialog.typeface = u"MS Sans Serif";
  dialog.pointSize = 8;
  dialog.items = {
      CalendarItem(u"BUTTON", u"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 75, 87, 50, 14),
      CalendarItem(u"BUTTON", u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 129, 87, 50, 14),
      CalendarItem(DATETIMEPICK_CLASSW, u"", kCalendarStartPicker, kPicker, 69, 19, 100, 15),
      CalendarItem(DATETIMEPICK_CLASSW, u"", kCalendarFinishPicker, kPicker, 69, 41, 100, 15),
      CalendarItem(u"STATIC", u"Start Date", 0xFFFF, SS_LEFT, 26, 22, 33, 8),
      CalendarItem(u"STATIC", u"Finish Date", 0xFFFF, SS_LEFT, 23, 45, 36, 8),
      CalendarItem(u"STATIC", u"Time Scale", 0xFFFF, SS_LEFT, 23, 66, 36, 8),
      CalendarItem(u"COMBOBOX", u"", kCalendarScaleBox, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 69, 64, 100, 71),
  };
  return dialog;
}

}  // namespace

CPPCalendarPropDlg::CPPCalendarPropDlg(double start, double finish, int scale)
    : m_start(start), m_finish(finish), m_scale(scale) {
  InitModalIndirect(CalendarTemplate());
}

CPPCalendarPropDlg::~CPPCalendarPropDlg() = default;

BOOL CPPCalendarPropDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  m_scaleBox = std::make_unique<CMComboBoxCtrl>();
  m_startPicker = std::make_unique<CCalendarCtrl>();
  m_finishPicker = std::make_unique<CCalendarCtrl>();
  m_scaleBox->AttachTo(*this, kCalendarScaleBox);
  m_startPicker->AttachTo(*this, kCalendarStartPicker);
  m_finishPicker->AttachTo(*this, kCalendarFinishPicker);
  m_scaleBox->ResetContent();
  for (unsigned id = kDayScaleString; id < kDayScaleString + 5; ++id) m_scaleBox->AddString(PlanningString(id));
  m_scaleBox->SetCurSel(m_scale);
  m_startPicker->SetDate(TmOfSerial(m_start));
  m_finishPicker->SetDate(TmOfSerial(m_finish));
  return result;
}

void CPPCalendarPropDlg::OnOK() {
  std::tm start{}, finish{};
  m_startPicker->GetDate(start);
  m_finishPicker->GetDate(finish);
  const double first = SerialOfTm(start), last = SerialOfTm(finish);
  if (first > last) {
    AfxMessageBox(PlanningString(kInvalidPeriodString).c_str(), MB_OK);
    return;
  }
  m_start = first;
  m_finish = last;
  m_scale = m_scaleBox->GetCurSel();
  EndDialog(IDOK);
}

BOOL CPPCalendarPropDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header != nullptr && header->code == DTN_USERSTRINGW &&
      (header->idFrom == kCalendarStartPicker || header->idFrom == kCalendarFinishPicker)) {
    auto* typed = reinterpret_cast<NMDATETIMESTRINGW*>(lParam);
    std::tm date{};
    if (typed->pszUserString != nullptr && ParseTypedDate(typed->pszUserString, date)) {
      typed->st = SYSTEMTIME{};
      typed->st.wYear = static_cast<WORD>(date.tm_year + 1900);
      typed->st.wMonth = static_cast<WORD>(date.tm_mon + 1);
      typed->st.wDay = static_cast<WORD>(date.tm_mday);
      typed->dwFlags = static_cast<DWORD>(GDT_VALID);
    }  // else the picker keeps its date
    *result = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

int RunCalendarPropDlg(char16_t* text) {
  if (text == nullptr) return -1;  // nowhere to read or write the values
  // Values the text leaves out: today for the start, the start for the
  // finish, and the day scale.
  double start = TodaySerial(), finish = -1;
  long scale = 0;
  const int read = std::sscanf(mv::Utf16ToUtf8(text).c_str(), "%lf %lf %ld", &start, &finish, &scale);
  if (read < 2) finish = start;
  CPPCalendarPropDlg dialog(start, finish, static_cast<int>(scale));
  const INT_PTR result = dialog.DoModal();
  ::Sleep(0);
  if (result == IDCANCEL) return -1;
  char values[128];
  std::snprintf(values, sizeof values, "%.0f %.0f %d", dialog.Start(), dialog.Finish(), dialog.Scale());
  const std::u16string out = mv::Utf8ToUtf16(values);
  std::char_traits<char16_t>::copy(text, out.c_str(), out.size() + 1);
  return 0;
}

}  // namespace mv::wizards
