// Dialog data exchange and validation.
#include "platform/afx/afx_dd.h"

#include <cassert>
#include <charconv>
#include <limits>
#include <string>

#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"

namespace {

CString DefaultPrompt(UINT id) {
  switch (id) {
    case AFX_IDP_PARSE_INT: return CString(u"Please enter an integer.");
    case AFX_IDP_PARSE_REAL: return CString(u"Please enter a number.");
    case AFX_IDP_PARSE_INT_RANGE: return CString(u"Please enter an integer between %1 and %2.");
    case AFX_IDP_PARSE_REAL_RANGE: return CString(u"Please enter a number between %1 and %2.");
    case AFX_IDP_PARSE_STRING_SIZE: return CString(u"Please enter no more than %1 characters.");
    case AFX_IDP_PARSE_RADIO_BUTTON: return CString(u"Please select a button.");
    case AFX_IDP_PARSE_BYTE: return CString(u"Please enter an integer between 0 and 255.");
    case AFX_IDP_PARSE_UINT: return CString(u"Please enter a positive integer.");
    default: return CString();
  }
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The text without surrounding blanks, as ASCII; false when it holds
// anything else (digits and signs are all a number may have).
bool TrimmedAscii(const CString& text, std::string& out) {
  std::u16string_view view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  while (!view.empty() && (view.front() == u' ' || view.front() == u'\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == u' ' || view.back() == u'\t')) view.remove_suffix(1);
  out.clear();
  for (char16_t c : view) {
    if (c > 0x7E) return false;
    out.push_back(static_cast<char>(c));
  }
  return !out.empty();
}

bool ParseInteger(const CString& text, long long min, long long max, long long& value) {
  std::string ascii;
  if (!TrimmedAscii(text, ascii)) return false;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && value >= min && value <= max;
}

bool ParseReal(const CString& text, double& value) {
  std::string ascii;
  if (!TrimmedAscii(text, ascii)) return false;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  return error == std::errc() && end == last;
}

CString FormatReal(double value, int digits) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return error == std::errc() ? CString(Ascii(std::string(buffer, end))) : CString();
}

CString WindowText(HWND hwnd) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return CString(std::move(text));
}

// Shared by the integer DDX_Text forms.
template <typename T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, UINT prompt) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    SetWindowTextW(control, Ascii(std::to_string(value)).c_str());
    return;
  }
  long long parsed = 0;
  if (!ParseInteger(WindowText(control), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), parsed)) {
    AfxDDXMessage(prompt);
    dx->Fail();
  }
  value = static_cast<T>(parsed);
}

template <typename T>
void ExchangeReal(CDataExchange* dx, int id, T& value, int digits) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    SetWindowTextW(control, FormatReal(static_cast<double>(value), digits));
    return;
  }
  double parsed = 0;
  if (!ParseReal(WindowText(control), parsed) ||
      (sizeof(T) < sizeof(double) && (parsed > std::numeric_limits<T>::max() || parsed < -std::numeric_limits<T>::max()))) {
    AfxDDXMessage(AFX_IDP_PARSE_REAL);
    dx->Fail();
  }
  value = static_cast<T>(parsed);
}

template <typename T>
void CheckRange(CDataExchange* dx, T value, T min, T max, UINT prompt) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  AfxDDXMessage(prompt, CString(Ascii(std::to_string(min))), CString(Ascii(std::to_string(max))));
  dx->Fail();
}

template <typename T>
void CheckRealRange(CDataExchange* dx, T value, T min, T max, int digits) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  AfxDDXMessage(AFX_IDP_PARSE_REAL_RANGE, FormatReal(min, digits), FormatReal(max, digits));
  dx->Fail();
}

// Selected index and text of list boxes and combo boxes, by their messages.
struct ListMessages {
  UINT getCurSel, setCurSel, getTextLen, getText, selectString, findStringExact;
};
constexpr ListMessages kListBox{LB_GETCURSEL, LB_SETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, LB_SELECTSTRING,
                                LB_FINDSTRINGEXACT};
constexpr ListMessages kComboBox{CB_GETCURSEL, CB_SETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_SELECTSTRING,
                                 CB_FINDSTRINGEXACT};

CString SelectedText(HWND control, const ListMessages& m) {
  const auto index = SendMessageW(control, m.getCurSel, 0, 0);
  if (index < 0) return CString();
  const auto length = SendMessageW(control, m.getTextLen, static_cast<WPARAM>(index), 0);
  if (length < 0) return CString();
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessageW(control, m.getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return CString(std::move(text));
}

bool IsEditableCombo(HWND control) {
  return (GetWindowLongPtrW(control, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST;
}

void ExchangeListString(CDataExchange* dx, int id, CString& value, const ListMessages& m, bool combo,
                        bool exact) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // An editable combo box holds what was typed, chosen or not.
    value = combo && IsEditableCombo(control) ? WindowText(control) : SelectedText(control, m);
    return;
  }
  LRESULT found = -1;
  if (exact) {
    found = SendMessageW(control, m.findStringExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    SendMessageW(control, m.setCurSel, static_cast<WPARAM>(found), 0);
  } else {
    found = SendMessageW(control, m.selectString, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  }
  if (found < 0) {
    if (combo && IsEditableCombo(control))
      SetWindowTextW(control, value);
    else
      SendMessageW(control, m.setCurSel, static_cast<WPARAM>(-1), 0);
  }
}

void ExchangeListIndex(CDataExchange* dx, int id, int& index, const ListMessages& m) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(SendMessageW(control, m.getCurSel, 0, 0));
  else
    SendMessageW(control, m.setCurSel, static_cast<WPARAM>(index), 0);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  assert(control && "data exchange names a control the dialog does not have");
  if (!control) AfxThrowNotSupportedException();
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl) {
    if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
      // Through the dialog manager, so that the default button follows.
      ::SendMessageW(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
      if (::GetFocus() != control) ::SetFocus(control);
      if (m_bEditLastControl) ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
  }
  AfxThrowUserException();
}

void AfxDDXMessage(UINT promptId, LPCTSTR arg1, LPCTSTR arg2) {
  const std::u16string* stored = mv::FindStringResource(promptId);
  std::u16string text = stored ? *stored : std::u16string(DefaultPrompt(promptId).GetString());
  const auto fill = [&text](std::u16string_view marker, LPCTSTR arg) {
    if (!arg) return;
    for (std::size_t at = text.find(marker); at != std::u16string::npos; at = text.find(marker, at)) {
      text.replace(at, marker.size(), arg);
      at += std::char_traits<char16_t>::length(arg);
    }
  };
  fill(u"%1", arg1);
  fill(u"%2", arg2);
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION, promptId);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = WindowText(control);
  else
    SetWindowTextW(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeInteger(dx, id, value, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInteger(dx, id, value, AFX_IDP_PARSE_UINT); }
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeInteger(dx, id, value, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* dx, int id, short& value) { ExchangeInteger(dx, id, value, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* dx, int id, BYTE& value) { ExchangeInteger(dx, id, value, AFX_IDP_PARSE_BYTE); }
void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeReal(dx, id, value, 15); }
void DDX_Text(CDataExchange* dx, int id, float& value) { ExchangeReal(dx, id, value, 6); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
  else
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group: from `id` up to the next control that starts a group.
  for (HWND control = first; control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (control != first && (GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP)) break;
    if (!(SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) { ExchangeListIndex(dx, id, index, kListBox); }
void DDX_CBIndex(CDataExchange* dx, int id, int& index) { ExchangeListIndex(dx, id, index, kComboBox); }
void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  ExchangeListString(dx, id, value, kListBox, false, false);
}
void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  ExchangeListString(dx, id, value, kComboBox, true, false);
}
void DDX_LBStringExact(CDataExchange* dx, int id, CString& value) {
  ExchangeListString(dx, id, value, kListBox, false, true);
}
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  ExchangeListString(dx, id, value, kComboBox, true, true);
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
  else
    SendMessageW(control, TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND item = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(item)) AfxThrowNotSupportedException();
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  CheckRange(dx, value, min, max, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
  CheckRange(dx, value, min, max, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max) {
  CheckRange(dx, value, min, max, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxShort(CDataExchange* dx, short value, short min, short max) {
  CheckRange<int>(dx, value, min, max, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE min, BYTE max) {
  CheckRange<int>(dx, value, min, max, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min, double max) {
  CheckRealRange(dx, value, min, max, 15);
}
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float min, float max) {
  CheckRealRange(dx, value, min, max, 6);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, dx->m_idLastControl);
  if (!dx->m_bSaveAndValidate) {
    if (control) SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    return;
  }
  if (value.GetLength() <= maxChars) return;
  AfxDDXMessage(AFX_IDP_PARSE_STRING_SIZE, CString(Ascii(std::to_string(maxChars))));
  dx->Fail();
}
