#include "wizards/planning/calendar_controls.h"

#include <algorithm>

#include <cctype>
#include <vector>

#include "platform/base/locale_info.h"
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

namespace {

std::u16string Lowered(std::u16string text) {
  for (char16_t& c : text) {
    if (c < 128) c = static_cast<char16_t>(std::tolower(c));
  }
  return text;
}

// 1-12 for a month's name or abbreviation in the user's language, else 0.
int MonthNamed(const std::u16string& word) {
  const LocaleInfo& locale = UserLocale();
  for (int month = 0; month < 12; ++month) {
    if (word == Lowered(locale.monthNames[static_cast<std::size_t>(month)]) ||
        word == Lowered(locale.monthAbbreviations[static_cast<std::size_t>(month)])) {
      return month + 1;
    }
  }
  return 0;
}

}  // namespace

bool ParseTypedDate(const std::u16string& text, std::tm& date) {
  std::vector<int> numbers;
  std::vector<bool> fourDigits;
  int month = 0;
  const std::u16string lowered = Lowered(text);
  for (std::size_t i = 0; i < lowered.size();) {
    const char16_t c = lowered[i];
    if (c >= u'0' && c <= u'9') {
      std::size_t end = i;
      int value = 0;
      while (end < lowered.size() && lowered[end] >= u'0' && lowered[end] <= u'9' && end - i < 5) {
        value = value * 10 + (lowered[end++] - u'0');
      }
      numbers.push_back(value);
      fourDigits.push_back(end - i >= 3);
      i = end;
    } else if (c >= 128 || std::isalpha(c)) {
      std::size_t end = i;
      while (end < lowered.size() && (lowered[end] >= 128 || std::isalpha(lowered[end]))) ++end;
      const std::u16string word = lowered.substr(i, end - i);
      if (const int named = MonthNamed(word)) {
        if (month != 0) return false;
        month = named;
      }
      i = end;
    } else {
      ++i;
    }
  }
  int day = 0, year = 0;
  bool longYear = false;
  if (month != 0 && numbers.size() == 2) {
    const int y = fourDigits[0] || numbers[0] > 31 ? 0 : 1;
    year = numbers[static_cast<std::size_t>(y)];
    longYear = fourDigits[static_cast<std::size_t>(y)];
    day = numbers[static_cast<std::size_t>(1 - y)];
  } else if (month == 0 && numbers.size() == 3) {
    static constexpr int kOrder[3][3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}};  // day, month, year positions
    const int order = std::clamp(UserLocale().dateOrder, 0, 2);
    day = numbers[static_cast<std::size_t>(kOrder[order][0])];
    month = numbers[static_cast<std::size_t>(kOrder[order][1])];
    year = numbers[static_cast<std::size_t>(kOrder[order][2])];
    longYear = fourDigits[static_cast<std::size_t>(kOrder[order][2])];
  } else {
    return false;
  }
  if (!longYear && year < 100) year += year < 50 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || year < 100 || year > 9999) return false;
  const DateTime check = DateOfSerial(SerialDate(year, month, day));
  if (check.day != day || check.month != month) return false;  // 31 April and the like
  date = std::tm{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  return true;
}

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
