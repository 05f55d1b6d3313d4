#include "wizards/planning/calendar_controls.h"

#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "wizards/planning/serial_dates.h"

namespace mv::wizards {

PlanningControl::~PlanningControl() {
  if (m_created && m_hWnd != nullptr) {
    DestroyWindow();
  } else if (m_hWnd != nullptr) {
    Detach();
  }
}

bool PlanningControl::CreateHidden(CWnd& parent, const char16_t* windowClass, DWORD style) {
  m_created = CreateEx(0, windowClass, u"", WS_CHILD | style, RECT{0, 0, 1, 1}, &parent, 0) != FALSE;
  return m_created;
}

bool PlanningControl::OnKeyDown(int, UINT, UINT) { return false; }

BOOL PlanningControl::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
  UINT flags = 0;
  if (::GetKeyState(VK_SHIFT) < 0) flags |= 1;
  if (::GetKeyState(VK_CONTROL) < 0) flags |= 2;
  return OnKeyDown(0, static_cast<UINT>(msg->wParam), flags) ? TRUE : FALSE;
}

bool PlanningControl::AttachTo(CWnd& dialog, int id) {
  HWND control = ::GetDlgItem(dialog.GetSafeHwnd(), id);
  return control != nullptr && Attach(control);
}

void CCalendarCtrl::SetDate(const std::tm& date) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.tm_year + 1900);
  time.wMonth = static_cast<WORD>(date.tm_mon + 1);
  time.wDay = static_cast<WORD>(date.tm_mday);
  ::SendMessageW(m_hWnd, DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), reinterpret_cast<LPARAM>(&time));
}

void CCalendarCtrl::GetDate(std::tm& date) const {
  date = std::tm{};
  SYSTEMTIME time{};
  if (::SendMessageW(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID) return;
  date.tm_mday = time.wDay;
  date.tm_mon = time.wMonth - 1;
  date.tm_year = time.wYear - 1900;
}

void CMComboBoxCtrl::ResetContent() { ::SendMessageW(m_hWnd, CB_RESETCONTENT, 0, 0); }

int CMComboBoxCtrl::AddString(const std::u16string& text) {
  return static_cast<int>(::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int CMComboBoxCtrl::SetCurSel(int index) {
  return static_cast<int>(::SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CMComboBoxCtrl::GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)); }

std::tm TmOfSerial(double serial) {
  const DateTime date = DateOfSerial(serial);
  std::tm out{};
  out.tm_year = date.year - 1900;
  out.tm_mon = date.month - 1;
  out.tm_mday = date.day;
  return out;
}

double SerialOfTm(const std::tm& date) { return SerialDate(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday); }

}  // namespace mv::wizards
