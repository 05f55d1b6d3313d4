// CWnd: attaching objects to windows, the window procedure that feeds the
// message maps, command and notification dispatch with reflection, and the
// forwards to the window system.
#include "platform/afx/afx_wnd.h"

#include <bit>
#include <memory>
#include <unordered_map>

#include "platform/afx/afx_win_app.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

constexpr LRESULT kDlgcButtons = 0x2000 | 0x0010 | 0x0020;  // button, default and plain push

struct WndState {
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
  CWnd* creating = nullptr;  // waits for its window's HCBT_CREATEWND
  HHOOK hook = nullptr;
  int hookDepth = 0;
  MSG current{};
};

WndState& State() {
  thread_local WndState state;
  return state;
}

LRESULT CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  WndState& s = State();
  if (code == HCBT_CREATEWND && s.creating) {
    CWnd* wnd = s.creating;
    s.creating = nullptr;
    wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(s.hook, code, wParam, lParam);
}

// Holds the creation hook for one CreateEx; nested creations share it.
class CreationHook {
 public:
  explicit CreationHook(CWnd* wnd) : m_saved(State().creating) {
    WndState& s = State();
    if (s.hookDepth++ == 0) s.hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    s.creating = wnd;
  }
  ~CreationHook() {
    WndState& s = State();
    s.creating = m_saved;
    if (--s.hookDepth == 0) {
      UnhookWindowsHookEx(s.hook);
      s.hook = nullptr;
    }
  }
  // True when the window reached the hook (and so the object).
  bool Fired(const CWnd* wnd) const { return State().creating != wnd; }

 private:
  CWnd* m_saved;
};

}  // namespace

LPCTSTR AfxDefaultWndClass() {
  static const char16_t kName[] = u"AfxWnd";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kName;
    RegisterClassExW(&wc);
  }
  return kName;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_QUERYAFXWNDPROC) return 1;
  WndState& s = State();
  const MSG saved = s.current;
  s.current = MSG{hwnd, message, wParam, lParam, 0, {}};
  // The object may delete itself on WM_NCDESTROY: touch nothing of it after.
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  State().current = saved;
  return result;
}

CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // Destroying the object destroys its window; its messages still reach
    // the remaining CWnd part.
    ::DestroyWindow(m_hWnd);
    if (m_hWnd) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& map = State().permanent;
  const auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& slot = State().temporary[hwnd];
  if (!slot) slot = std::make_unique<CWnd>(hwnd);
  return slot.get();
}

void CWnd::DeleteTempMap() {
  auto& map = State().temporary;
  for (auto& entry : map) entry.second->m_hWnd = nullptr;  // wrappers own no window
  map.clear();
}

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  State().permanent[hwnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hwnd = m_hWnd;
  if (hwnd) {
    auto& map = State().permanent;
    const auto it = map.find(hwnd);
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  const auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  m_pfnSuper = old == &AfxWndProc ? nullptr : old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* parent) {
  const HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(nID));
  return item && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : &::DefWindowProcW));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxDefaultWndClass();
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menuOrId, LPVOID param) {
  CREATESTRUCT cs{param,  nullptr, menuOrId,  parent,    height, width,
                  y,      x,       static_cast<LONG>(style), windowName, className, exStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  HWND hwnd = nullptr;
  bool fired = false;
  {
    CreationHook hook(this);
    hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                             cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                             cs.lpCreateParams);
    fired = hook.Fired(this);
  }
  // A window that failed after attaching went through WM_NCDESTROY, which
  // already ran PostNcDestroy; one that never reached us did not.
  if (!hwnd && !fired) PostNcDestroy();
  return hwnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT nID, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), param);
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT nID, LPVOID param) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, nID, param);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

const MSG* CWnd::GetCurrentMessage() { return &State().current; }

LRESULT CWnd::Default() {
  const MSG& m = State().current;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_pfnSuper ? CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam)
                    : ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) return FALSE;
      *pResult = 1;
      return TRUE;
    case WM_NOTIFY:
      if (!OnNotify(wParam, lParam, &result)) return FALSE;
      *pResult = result;
      return TRUE;
    case WM_NCDESTROY:
      OnNcDestroy();  // may delete this
      *pResult = 0;
      return TRUE;
    default:
      break;
  }
  const AFX_MSGMAP_ENTRY* entry = nullptr;
  for (const AFX_MSGMAP* map = GetMessageMap(); map && !entry;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    entry = FindMessageEntry(map->lpEntries, message, 0, 0);
  if (!entry) return FALSE;

  const AFX_PMSG pfn = entry->pfn;
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (entry->nSig) {
    case AfxSig_lwl:
      result = (this->*std::bit_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
      break;
    case AfxSig_vv:
      (this->*pfn)();
      break;
    case AfxSig_is:
      result = (this->*std::bit_cast<int (CCmdTarget::*)(CREATESTRUCT*)>(pfn))(
          reinterpret_cast<CREATESTRUCT*>(lParam));
      break;
    case AfxSig_vwii:
      (this->*std::bit_cast<void (CCmdTarget::*)(UINT, int, int)>(pfn))(
          static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case AfxSig_vwp:
      (this->*std::bit_cast<void (CCmdTarget::*)(UINT, CPoint)>(pfn))(static_cast<UINT>(wParam),
                                                                        point);
      break;
    case AfxSig_vt:
      (this->*std::bit_cast<void (CCmdTarget::*)(UINT_PTR)>(pfn))(wParam);
      break;
    case AfxSig_vwww:
      (this->*std::bit_cast<void (CCmdTarget::*)(UINT, UINT, UINT)>(pfn))(
          static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
          HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case AfxSig_vWW:
      (this->*std::bit_cast<void (CCmdTarget::*)(CWnd*)>(pfn))(
          FromHandle(reinterpret_cast<HWND>(wParam)));
      break;
    case AfxSig_bD:
      result = (this->*std::bit_cast<BOOL (CCmdTarget::*)(HDC)>(pfn))(reinterpret_cast<HDC>(wParam));
      break;
    case AfxSig_bHELPINFO:
      result = (this->*std::bit_cast<BOOL (CCmdTarget::*)(HELPINFO*)>(pfn))(
          reinterpret_cast<HELPINFO*>(lParam));
      break;
    default:
      assert(false && "entry shape not valid for a window message");
      return FALSE;
  }
  *pResult = result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const auto control = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (!control) {
    if (nID == 0) return FALSE;
    // A menu item or accelerator whose command became disabled since the
    // menu was shown does nothing.
    if (!mv::IsCommandEnabled(this, nID)) return TRUE;
    nCode = CN_COMMAND;
  } else {
    if (CWnd* child = FromHandlePermanent(control))
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (CWnd* child = FromHandlePermanent(header->hwndFrom))
    if (child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, header};
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)),
                  &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT local = 0;
  LRESULT* result = pResult ? pResult : &local;
  switch (message) {
    case WM_COMMAND: {
      const int code = static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND));
      if (!CCmdTarget::OnCmdMsg(0, code, nullptr, nullptr)) return FALSE;
      *result = 1;
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      AFX_NOTIFY notify{result, header};
      const int code = static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY));
      return CCmdTarget::OnCmdMsg(0, code, &notify, nullptr);
    }
    default:
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
  }
}

void CWnd::OnNcDestroy() {
  // The main window going ends the application's loop.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  Default();
  Detach();
  m_pfnSuper = nullptr;
  PostNcDestroy();  // last: may delete this
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  CCmdUI state;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    state.m_pOther = FromHandle(child);
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
    // Only push buttons and check boxes are disabled for want of a handler:
    // edits and lists with ids would otherwise grey out.
    const bool button = (::SendMessageW(child, WM_GETDLGCODE, 0, 0) & kDlgcButtons) != 0;
    state.DoUpdate(target, disableIfNoHandler && button);
  }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, message, wParam, lParam);
    if (deep && ::IsWindow(child)) FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep);
  }
}

// Default handlers.
int CWnd::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

// Forwards.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  const DWORD style = GetStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  if (swpFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(RECT* rect) const {
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::MapWindowPoints(m_hWnd, nullptr, corners, 2);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(RECT* rect) const {
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::MapWindowPoints(nullptr, m_hWnd, corners, 2);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }
void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
  buffer.resize(static_cast<size_t>(length));
  text = CString(buffer.c_str());
}
CString CWnd::GetWindowText() const {
  CString text;
  GetWindowText(text);
  return text;
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
HMENU CWnd::GetMenu() const { return ::GetMenu(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// Layout of bars.

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hwnd, const RECT* rect) {
  if (!layout->hDWP) return;
  // rect is in the parent's client coordinates, as DeferWindowPos wants.
  layout->hDWP = DeferWindowPos(layout->hDWP, hwnd, nullptr, rect->left, rect->top,
                                rect->right - rect->left, rect->bottom - rect->top,
                                SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags, RECT* rectParam,
                          const RECT* rectClient, BOOL stretch) {
  const bool query = (flags & reposQuery) != 0;
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = stretch;
  if (rectClient)
    layout.rect = *rectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  layout.hDWP = query ? nullptr : BeginDeferWindowPos(8);

  HWND leftOver = nullptr;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == idLeftOver)
      leftOver = child;
    else if (id >= idFirst && id <= idLast && FromHandlePermanent(child))
      ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }

  if (query) {
    assert(rectParam && "a query needs somewhere to put its answer");
    *rectParam = stretch ? layout.rect : RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
    return;
  }
  if (flags & reposExtra) {
    assert(rectParam && "extra borders come in rectParam");
    layout.rect.left += rectParam->left;
    layout.rect.top += rectParam->top;
    layout.rect.right -= rectParam->right;
    layout.rect.bottom -= rectParam->bottom;
  }
  if (leftOver && !(flags & reposNoPosLeftOver)) AfxRepositionWindow(&layout, leftOver, &layout.rect);
  if (layout.hDWP) EndDeferWindowPos(layout.hDWP);
}
