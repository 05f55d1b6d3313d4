#include "wizards/planning/grid_editors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/controls/controls.h"

namespace mv::wizards {

// Number box -------------------------------------------------------------------

CNumberEditorCtrl::~CNumberEditorCtrl() {
  if (m_created && m_hWnd != nullptr) {
    DestroyWindow();
  } else if (m_hWnd != nullptr) {
    Detach();
  }
}

bool CNumberEditorCtrl::CreateHidden(CWnd& parent, DWORD style) {
  m_created = Create(WS_CHILD | style, RECT{0, 0, 1, 1}, &parent, 0) != FALSE;
  return m_created;
}

double CNumberEditorCtrl::Clamped(double value) const {
  if (m_useMinimum && value < m_minimum) value = m_minimum;
  if (m_useMaximum && value > m_maximum) value = m_maximum;
  return value;
}

void CNumberEditorCtrl::Show() {
  char text[400];
  if (m_decimal) {
    std::snprintf(text, sizeof text, "%.*f", m_decimals, m_value);
  } else {
    const double whole = std::trunc(m_value);
    // Beyond the range of an int there is no whole number to show.
    const int shown = whole >= 2147483647.0 ? 2147483647 : whole <= -2147483648.0 ? -2147483647 - 1 : int(whole);
    std::snprintf(text, sizeof text, "%d", shown);
  }
  if (m_hWnd != nullptr) SetWindowText(mv::Utf8ToUtf16(text).c_str());
}

void CNumberEditorCtrl::SetValue(double value) {
  m_value = Clamped(value);
  Show();
}

bool CNumberEditorCtrl::Parse(const std::u16string& text, double& value) const {
  std::size_t begin = m_prefix.empty() ? std::u16string::npos : text.find(m_prefix);
  if (begin == std::u16string::npos) begin = 0;
  std::size_t end = m_suffix.empty() ? std::u16string::npos : text.find(m_suffix);
  if (end == std::u16string::npos || end < begin) end = text.size();
  const std::string number = mv::Utf16ToUtf8(text.substr(begin, end - begin));
  if (m_decimal) return std::sscanf(number.c_str(), "%lf", &value) == 1;
  int whole = 0;
  if (std::sscanf(number.c_str(), "%d", &whole) != 1) return false;
  value = whole;
  return true;
}

double CNumberEditorCtrl::GetValue() {
  double value = 0;
  if (m_hWnd != nullptr && Parse(GetWindowText().Str(), value)) return value;
  return m_value;
}

void CNumberEditorCtrl::SetFloat(bool decimal, int decimals) {
  m_decimal = decimal;
  m_decimals = decimals;
  SetValue(m_value);
}

void CNumberEditorCtrl::SetRange(double minimum, double maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
  SetValue(m_value);
}

void CNumberEditorCtrl::SetRangeEnabled(bool useMinimum, bool useMaximum) {
  if (useMinimum && !m_useMinimum && m_value < m_minimum) m_minimum = m_value;
  if (useMaximum && !m_useMaximum && m_value > m_maximum) m_maximum = m_value;
  m_useMinimum = useMinimum;
  m_useMaximum = useMaximum;
  SetValue(m_value);
}

void CNumberEditorCtrl::SetPrefix(const std::u16string& prefix) {
  m_prefix = prefix;
  SetValue(m_value);
}

void CNumberEditorCtrl::SetSuffix(const std::u16string& suffix) {
  m_suffix = suffix;
  SetValue(m_value);
}

bool CNumberEditorCtrl::AcceptCharacter(char16_t character) {
  int start = 0, end = 0;
  GetSel(start, end);
  std::u16string text = GetWindowText().Str();
  const bool digit = character >= u'0' && character <= u'9';
  if (!digit && character >= 32) {
    const bool minus = character == u'-' && start == 0 && MinusAllowed();
    const bool point = character == u'.' && m_decimal && m_decimals > 0 && text.find(u'.') == std::u16string::npos;
    if (!minus && !point) return false;
  }
  const std::size_t first = std::min(static_cast<std::size_t>(std::max(std::min(start, end), 0)), text.size());
  const std::size_t last = std::clamp(static_cast<std::size_t>(std::max(start, end)), first, text.size());
  const std::u16string typed = character >= 32 ? std::u16string(1, character) : std::u16string();
  text = text.substr(0, first) + typed + text.substr(last);
  double value = 0;
  if (!Parse(text, value)) return true;  // a lone minus sign or an emptied box
  if ((m_useMinimum && value < m_minimum) || (m_useMaximum && value > m_maximum)) return false;
  m_value = value;
  return true;
}

void CNumberEditorCtrl::StartWith(int character) {
  const bool digit = character >= '0' && character <= '9';
  if (digit || (character == '-' && MinusAllowed())) {
    const char16_t typed[2] = {static_cast<char16_t>(character), 0};
    SetWindowText(typed);
    SetSel(1, 1);
  } else {
    SetSel(0, -1);
  }
  ::SendMessageW(m_hWnd, EM_SCROLLCARET, 0, 0);
}

bool CNumberEditorCtrl::OnKeyDown(int, UINT, UINT) { return false; }

BOOL CNumberEditorCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    UINT flags = 0;
    if (::GetKeyState(VK_SHIFT) < 0) flags |= 1;
    if (::GetKeyState(VK_CONTROL) < 0) flags |= 2;
    return OnKeyDown(0, static_cast<UINT>(msg->wParam), flags) ? TRUE : FALSE;
  }
  // Refused characters are swallowed without a sound.
  if (msg->message == WM_CHAR) return AcceptCharacter(static_cast<char16_t>(msg->wParam)) ? FALSE : TRUE;
  return FALSE;
}

// Cell editors -------------------------------------------------------------------

GridCellEditorFont::~GridCellEditorFont() {
  if (m_font != nullptr) ::DeleteObject(m_font);
}

void GridCellEditorFont::Apply(HWND control, const GridFontRecord& record) {
  HFONT font = ::CreateFontW(-record.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                             record.face.c_str());
  if (control != nullptr) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Only the latest font is in use.
  if (m_font != nullptr) ::DeleteObject(m_font);
  m_font = font;
}

void ShowEditorOn(HWND control, const RECT& rect, int grow) {
  ::MoveWindow(control, rect.left - grow, rect.top - grow, rect.right - rect.left + 2 * grow,
               rect.bottom - rect.top + 2 * grow, TRUE);
  ::ShowWindow(control, SW_SHOW);
  ::SetFocus(control);
}

void HideEditor(HWND control) {
  HWND focus = ::GetFocus();
  const bool focused = focus != nullptr && (focus == control || ::IsChild(control, focus));
  ::ShowWindow(control, SW_HIDE);
  if (focused) ::SetFocus(::GetParent(control));
}

}  // namespace mv::wizards
