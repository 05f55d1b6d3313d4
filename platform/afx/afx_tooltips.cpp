// Tooltips of windows that enable them: one tooltip control for the thread,
// holding at most the one tool under the pointer, which the window that
// owns it names through OnToolHitTest as the pointer moves.
#include <cstdlib>
#include <cstring>

#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"

namespace {

struct ToolTipState {
  HWND tip = nullptr;
  HWND owner = nullptr;  // the window whose hit test named the tool
  INT_PTR hit = -1;
  TOOLINFOW tool{};      // as registered, without its text
};

ToolTipState& Tips() {
  static ToolTipState state;  // interface thread only
  return state;
}

bool IsPointerMessage(UINT message) {
  return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONDOWN ||
         message == WM_LBUTTONUP || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ||
         message == WM_MBUTTONDOWN || message == WM_MBUTTONUP || message == WM_LBUTTONDBLCLK;
}

bool TipAlive(const ToolTipState& s);

void DropTool(ToolTipState& s) {
  if (s.hit != -1 && TipAlive(s)) {
    ::SendMessageW(s.tip, TTM_POP, 0, 0);
    ::SendMessageW(s.tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&s.tool));
  }
  s.hit = -1;
  s.owner = nullptr;
}

constexpr const char16_t* kOursProp = u"mv.afx.tooltip";

// The control goes with the frame that owns it; a handle kept from before
// may by now name some other window.
bool TipAlive(const ToolTipState& s) { return s.tip && ::IsWindow(s.tip) && ::GetPropW(s.tip, kOursProp); }

HWND EnsureTipWindow(ToolTipState& s, HWND near) {
  if (TipAlive(s)) return s.tip;
  s.hit = -1;
  s.owner = nullptr;
  HWND top = near;
  while (HWND parent = ::GetParent(top)) top = parent;
  InitCommonControls();
  s.tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, top,
                            nullptr, nullptr, nullptr);
  if (s.tip) ::SetPropW(s.tip, kOursProp, reinterpret_cast<HANDLE>(1));
  return s.tip;
}

}  // namespace

LPWSTR AfxAllocToolTipText(const CString& text) {
  const std::size_t bytes = (static_cast<std::size_t>(text.GetLength()) + 1) * sizeof(char16_t);
  auto* copy = static_cast<LPWSTR>(std::malloc(bytes));
  if (copy) std::memcpy(copy, static_cast<LPCTSTR>(text), bytes);
  return copy;
}

CString AfxCommandToolTipText(UINT command) {
  const std::u16string* text = mv::FindStringResource(command);
  if (!text) return CString();
  const std::size_t newline = text->find(u'\n');
  if (newline == std::u16string::npos) return CString();
  std::u16string part = text->substr(newline + 1);
  if (const std::size_t next = part.find(u'\n'); next != std::u16string::npos) part.resize(next);
  return CString(std::move(part));
}

BOOL CWnd::EnableToolTips(BOOL enable) {
  const BOOL old = m_toolTipsOn;
  m_toolTipsOn = enable;
  if (!enable && Tips().owner == m_hWnd) DropTool(Tips());
  return old;
}

HWND CWnd::GetToolTipWindow() { return TipAlive(Tips()) ? Tips().tip : nullptr; }

// A visible child with an id whose command string has a tooltip part.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOW* info) const {
  const HWND child = ::ChildWindowFromPoint(m_hWnd, point);
  if (!child || child == m_hWnd || !::IsWindowVisible(child)) return -1;
  const int id = ::GetDlgCtrlID(child);
  if (id <= 0) return -1;
  const CString text = AfxCommandToolTipText(static_cast<UINT>(id));
  if (text.IsEmpty()) return -1;
  if (info) {
    info->hwnd = m_hWnd;
    info->uFlags = TTF_IDISHWND;
    info->uId = reinterpret_cast<UINT_PTR>(child);
    info->lpszText = AfxAllocToolTipText(text);
  }
  return id;
}

void CWnd::FilterToolTipMessage(MSG* msg) {
  ToolTipState& s = Tips();
  const UINT message = msg->message;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_MOUSEWHEEL) {
    if (TipAlive(s)) ::SendMessageW(s.tip, TTM_POP, 0, 0);
    return;
  }
  if (!IsPointerMessage(message) || !m_hWnd) return;
  CPoint point(msg->pt.x, msg->pt.y);
  ScreenToClient(&point);
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  const INT_PTR hit = OnToolHitTest(point, &info);
  if (hit != s.hit || s.owner != m_hWnd ||
      (hit != -1 && (info.hwnd != s.tool.hwnd || info.uId != s.tool.uId))) {
    DropTool(s);
    if (hit != -1 && info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && EnsureTipWindow(s, m_hWnd)) {
      ::SendMessageW(s.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
      s.tool = info;
      s.tool.lpszText = nullptr;
      s.hit = hit;
      s.owner = m_hWnd;
    }
  }
  if (info.lpszText != LPSTR_TEXTCALLBACKW) std::free(info.lpszText);
  if (s.hit == -1) return;
  // The control reads the pointer in the tool window's client coordinates.
  POINT at = msg->pt;
  ::ScreenToClient(s.tool.hwnd, &at);
  MSG relay = *msg;
  relay.hwnd = s.tool.hwnd;
  relay.message = message == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : message;
  relay.lParam = MAKELPARAM(at.x, at.y);
  ::SendMessageW(s.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

void AfxCancelToolTipOutside(const MSG* msg) {
  ToolTipState& s = Tips();
  if (s.hit != -1 && IsPointerMessage(msg->message)) DropTool(s);
}
