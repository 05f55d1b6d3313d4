// Class registration and the helpers every control shares.
#include "platform/controls/controls_internal.h"

#include <cctype>

#include "platform/controls/common_controls_internal.h"

namespace mv::controls_detail {

void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT style, std::uintptr_t cursorId) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(cursorId));
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

namespace {
constexpr const char16_t* kNotifyProp = u"mv.controls.notify";
}

HWND NotifyTarget(HWND hwnd) {
  if (HANDLE target = GetPropW(hwnd, kNotifyProp)) return reinterpret_cast<HWND>(target);
  return GetParent(hwnd);
}

void SetNotifyTarget(HWND hwnd, HWND target) {
  SetPropW(hwnd, kNotifyProp, reinterpret_cast<HANDLE>(target));
}

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = NotifyTarget(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

HFONT EffectiveFont(HFONT set) {
  return set ? set : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HBRUSH ControlBrush(HWND hwnd, HDC dc, UINT ctlColorMessage, int fallback) {
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(fallback));
  HWND parent = NotifyTarget(hwnd);
  if (parent) {
    const LRESULT r = SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(hwnd));
    if (r) return reinterpret_cast<HBRUSH>(r);
  }
  return GetSysColorBrush(fallback);
}

MeasureDc::MeasureDc(HFONT font) : m_dc(CreateCompatibleDC(nullptr)) {
  m_old = SelectObject(m_dc, EffectiveFont(font));
}
MeasureDc::~MeasureDc() {
  SelectObject(m_dc, m_old);
  DeleteDC(m_dc);
}
int MeasureDc::Width(const char16_t* text, int count) const {
  if (count <= 0) return 0;
  SIZE size{};
  GetTextExtentPoint32W(m_dc, text, count, &size);
  return size.cx;
}
int MeasureDc::LineHeight() const {
  TEXTMETRICW tm{};
  GetTextMetricsW(m_dc, &tm);
  return tm.tmHeight;
}

}  // namespace mv::controls_detail

namespace {
char16_t Fold(char16_t c) {
  if (c < 0x80) return static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
  // Latin-1 capitals (except the multiplication sign) fold to small letters.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  return c;
}
}  // namespace

namespace mv {
bool ListTextEqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}
bool ListTextStartsNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && ListTextEqualsNoCase(text.substr(0, prefix.size()), prefix);
}
}  // namespace mv

void InitCommonControls() {
  using namespace mv::controls_detail;
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  RegisterUpDownClass();
  RegisterTrackbarClass();
  RegisterProgressClass();
  RegisterCommonControlsExt();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  InitCommonControls();
  return TRUE;
}
