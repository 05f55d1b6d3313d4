// Message delivery: synchronous sends, the posted queue, the message loop
// (GetMessage/PeekMessage/TranslateMessage/DispatchMessage), WM_QUIT,
// registered messages, timers, hooks and nested modal loops.
#include "platform/user/modal_loop.h"

#include <algorithm>
#include <thread>

#include "platform/user/user_internal.h"

namespace mv::user_detail {

namespace {

// The interface thread is the first one to register a class or create a
// window (UiThreadStarts), whichever thread happens to post first.
std::thread::id& UiThread() {
  static std::thread::id id = std::this_thread::get_id();
  return id;
}

}  // namespace

BackEnd*& ActiveBackEnd() {
  static BackEnd* backEnd = nullptr;
  return backEnd;
}

bool OnUiThread() { return std::this_thread::get_id() == UiThread(); }
void UiThreadStarts() { (void)UiThread(); }

namespace {

struct DepthGuard {
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  int& depth;
};

bool MatchesFilter(HWND msgHwnd, UINT message, HWND filter, UINT first, UINT last) {
  if (first || last) {
    if (message < first || message > last) return false;
  }
  if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
  if (!filter) return true;
  return msgHwnd == filter || IsChild(filter, msgHwnd);
}

bool RangeWants(UINT first, UINT last, UINT lo, UINT hi) {
  if (!first && !last) return true;
  return !(hi < first || lo > last);
}

std::uint64_t NextTimerDue() {
  std::uint64_t due = ~std::uint64_t{0};
  for (const Timer& t : S().timers) due = std::min(due, t.due);
  return due;
}

}  // namespace

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  State& s = S();
  if (message == WM_CANCELMODE) {
    for (ModalRecord* m : s.modals)
      if (m->owner == hwnd) m->cancelled = true;
  }
  const WNDPROC proc = w->proc;
  if (!proc) return 0;
  DepthGuard guard(s.dispatchDepth);
  return proc(hwnd, message, wParam, lParam);
}

void PostInternal(const MSG& msg) {
  WaitHub& hub = TheWaitHub();
  std::lock_guard lock(hub.mutex);
  S().posted.push_back(msg);
  if (hub.waiters) hub.cv.notify_all();
  if (BackEnd* b = ActiveBackEnd()) b->Wake();
}

bool FindTimerMessage(MSG* out, HWND filter, bool remove) {
  State& s = S();
  const std::uint64_t now = Now();
  Timer* best = nullptr;
  for (Timer& t : s.timers) {
    if (t.due > now) continue;
    if (t.hwnd && !GetLive(t.hwnd)) continue;
    if (!MatchesFilter(t.hwnd, WM_TIMER, filter, 0, 0)) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
             static_cast<DWORD>(now), s.cursorPos};
  // However many periods elapsed, one WM_TIMER stands for them all.
  if (remove) best->due = now + best->interval;
  return true;
}

bool CallHookChain(int kind, int code, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  State& s = S();
  for (auto it = s.hooks.rbegin(); it != s.hooks.rend(); ++it) {
    if (it->kind != kind || it->removed) continue;
    const HOOKPROC proc = it->proc;
    *result = proc(code, wParam, lParam);
    return true;
  }
  return false;
}

bool CallMouseHook(UINT message, const MOUSEHOOKSTRUCT& info) {
  LRESULT r = 0;
  MOUSEHOOKSTRUCT copy = info;
  return CallHookChain(WH_MOUSE, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy), &r) && r != 0;
}

bool CallKeyboardLowLevelHook(WPARAM message, const KBDLLHOOKSTRUCT& info) {
  LRESULT r = 0;
  KBDLLHOOKSTRUCT copy = info;
  return CallHookChain(WH_KEYBOARD_LL, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy), &r) &&
         r != 0;
}

bool CallCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  return CallHookChain(WH_CBT, code, wParam, lParam, &r) && r != 0;
}

bool CallMsgFilterHooks(MSG* msg, int code) {
  LRESULT r = 0;
  return CallHookChain(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg), &r) && r != 0;
}

namespace {

// One step of the message loop: the next message in the queue's order
// (posted, input, quit, paint, timer), or false when there is none.
bool NextMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  State& s = S();
  FreeGraveyard();
  if (BackEnd* b = ActiveBackEnd()) b->Poll();
  {
    WaitHub& hub = TheWaitHub();
    std::unique_lock lock(hub.mutex);
    for (auto it = s.posted.begin(); it != s.posted.end();) {
      if (it->hwnd && !GetLive(it->hwnd)) {
        it = s.posted.erase(it);  // its window is gone
        continue;
      }
      if (MatchesFilter(it->hwnd, it->message, filter, first, last)) {
        *msg = *it;
        if (remove) s.posted.erase(it);
        return true;
      }
      ++it;
    }
  }
  while (!s.input.empty() && (RangeWants(first, last, WM_KEYFIRST, WM_IME_COMPOSITION) ||
                              RangeWants(first, last, WM_MOUSEFIRST, WM_MOUSELAST) ||
                              RangeWants(first, last, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK))) {
    MSG m{};
    const std::size_t before = s.input.size();
    if (ProcessInputEvent(&m, remove)) {
      if (MatchesFilter(m.hwnd, m.message, filter, first, last)) {
        *msg = m;
        return true;
      }
      if (!remove) break;
      // Retrieved for another window: hand it back to the posted queue so
      // the outer loop still sees it.
      PostInternal(m);
      continue;
    }
    if (!remove || s.input.size() == before) break;
  }
  if (s.quitPosted && !filter && !first && !last) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, static_cast<DWORD>(Now()),
               s.cursorPos};
    if (remove) s.quitPosted = false;
    return true;
  }
  if (RangeWants(first, last, WM_PAINT, WM_PAINT) && FindPaintMessage(msg, filter)) return true;
  if (RangeWants(first, last, WM_TIMER, WM_TIMER) && FindTimerMessage(msg, filter, remove))
    return true;
  return false;
}

void WaitForMore() {
  State& s = S();
  WaitHub& hub = TheWaitHub();
  std::unique_lock lock(hub.mutex);
  if (!s.posted.empty() || !s.input.empty() || s.quitPosted) return;
  if (BackEnd* b = ActiveBackEnd()) b->Wait(lock, NextTimerDue());
  else CurrentClock().WaitUntilTick(lock, NextTimerDue());
}

}  // namespace
}  // namespace mv::user_detail

using namespace mv::user_detail;
using mv::TheWaitHub;
using mv::WaitHub;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    for (Window* t : S().topLevels) tops.push_back(t->hwnd);
    for (HWND t : tops) Deliver(t, message, wParam, lParam);
    return 0;
  }
  return Deliver(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (Window* t : S().topLevels) PostMessageW(t->hwnd, message, wParam, lParam);
    return TRUE;
  }
  // Other threads may post; only the interface thread can look at the table.
  if (hwnd && OnUiThread() && !GetLive(hwnd)) return FALSE;
  PostInternal(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(Now()), POINT{}});
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (threadId != GetCurrentThreadId() && threadId != 1) return FALSE;
  PostInternal(MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(Now()), POINT{}});
  return TRUE;
}

DWORD GetCurrentThreadId() {
  // One interface thread: its id is 1; worker threads get others.
  static std::atomic<DWORD> next{2};
  thread_local DWORD id = OnUiThread() ? 1 : next++;
  return id;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  DepthGuard guard(S().dispatchDepth);
  return proc(hwnd, message, wParam, lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) return 0;
  State& s = S();
  const std::u16string key = Upper(name);
  auto it = s.registeredNames.find(key);
  if (it != s.registeredNames.end()) return it->second;
  if (s.registeredById.size() >= 0x3FFF) return 0;
  const UINT id = kFirstRegisteredId + static_cast<UINT>(s.registeredById.size());
  s.registeredById.emplace_back(name);
  s.registeredNames.emplace(key, id);
  return id;
}

namespace {
// WH_GETMESSAGE hooks see (and may change) each message as it leaves the queue.
void CallGetMessageHooks(MSG* msg, UINT removeFlags) {
  LRESULT ignored = 0;
  CallHookChain(WH_GETMESSAGE, HC_ACTION, removeFlags, reinterpret_cast<LPARAM>(msg), &ignored);
}
}  // namespace

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return -1;
  for (;;) {
    if (NextMessage(msg, hwnd, first, last, true)) {
      CallGetMessageHooks(msg, PM_REMOVE);
      S().current = *msg;
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForMore();
  }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
  if (!msg) return FALSE;
  if (!NextMessage(msg, hwnd, first, last, (removeFlags & PM_REMOVE) != 0)) return FALSE;
  CallGetMessageHooks(msg, removeFlags & PM_REMOVE);
  if (removeFlags & PM_REMOVE) S().current = *msg;
  return TRUE;
}

BOOL WaitMessage() {
  MSG m;
  if (!NextMessage(&m, nullptr, 0, 0, false)) WaitForMore();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  if (msg->lParam & kKeyCharsSeparate) return FALSE;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  const char16_t ch = CharForKey(static_cast<UINT>(msg->wParam), shift, ctrl, caps);
  if (!ch) return FALSE;
  const UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  WaitHub& hub = TheWaitHub();
  std::lock_guard lock(hub.mutex);
  // The character comes next, ahead of whatever else is queued.
  S().posted.push_front(MSG{msg->hwnd, charMsg, ch, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    DepthGuard guard(S().dispatchDepth);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  const LRESULT r = Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) AfterDispatchPaint(msg->hwnd);
  return r;
}

void PostQuitMessage(int exitCode) {
  State& s = S();
  s.quitPosted = true;
  s.quitCode = exitCode;
}

DWORD GetMessagePos() {
  const MSG& m = S().current;
  return MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y));
}

LONG GetMessageTime() { return static_cast<LONG>(S().current.time); }

BOOL InSendMessage() { return FALSE; }  // sends never cross threads here

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  State& s = S();
  if (hwnd && !GetLive(hwnd)) return 0;
  elapseMs = std::clamp<UINT>(elapseMs, 10, 0x7FFFFFFF);
  if (hwnd) {
    for (Timer& t : s.timers)
      if (t.hwnd == hwnd && t.id == id) {
        t.interval = elapseMs;
        t.due = Now() + elapseMs;
        t.proc = proc;
        return id ? id : 1;
      }
  } else {
    // Thread timers get an id of the system's choosing.
    for (Timer& t : s.timers)
      if (!t.hwnd && t.id == id && id) {
        t.interval = elapseMs;
        t.due = Now() + elapseMs;
        t.proc = proc;
        return id;
      }
    id = s.nextTimerId++ | 0x8000;
  }
  s.timers.push_back(Timer{hwnd, id, elapseMs, Now() + elapseMs, proc});
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  // A WM_TIMER already queued for it is dropped too.
  WaitHub& hub = TheWaitHub();
  std::lock_guard lock(hub.mutex);
  auto& q = S().posted;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
          q.end());
  return TRUE;
}

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  switch (kind) {
    case WH_MOUSE:
    case WH_KEYBOARD_LL:
    case WH_MSGFILTER:
    case WH_GETMESSAGE:
    case WH_CBT:
      break;
    default:
      return nullptr;  // kinds nothing here calls
  }
  if (!proc) return nullptr;
  State& s = S();
  const std::uintptr_t id = s.nextHookId++;
  s.hooks.push_back(Hook{id, kind, proc});
  return reinterpret_cast<HHOOK>(id * 8 + 0x1000);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  const auto id = (reinterpret_cast<std::uintptr_t>(hook) - 0x1000) / 8;
  auto& hooks = S().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == id; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const auto id = (reinterpret_cast<std::uintptr_t>(hook) - 0x1000) / 8;
  auto& hooks = S().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == id; });
  if (it == hooks.end()) return 0;
  const int kind = it->kind;
  // Newer hooks sit later in the list and run first; the next is older.
  for (auto prev = std::make_reverse_iterator(it); prev != hooks.rend(); ++prev) {
    if (prev->kind == kind && !prev->removed) return prev->proc(code, wParam, lParam);
  }
  return 0;
}

BOOL CallMsgFilterW(MSG* msg, int code) { return CallMsgFilterHooks(msg, code) ? TRUE : FALSE; }

bool GrabDisplayKeyboard(bool grab) {
  State& s = S();
  BackEnd* display = ActiveBackEnd();
  const bool held = display ? display->GrabKeyboard(grab) : grab;
  s.keyboardGrabbed = held;
  return held == grab;
}

bool IsDisplayKeyboardGrabbed() { return S().keyboardGrabbed; }

namespace mv {

ModalLoop::ModalLoop(HWND owner, bool needsCapture, int filterCode)
    : m_record(std::make_unique<user_detail::ModalRecord>()),
      m_needsCapture(needsCapture),
      m_filterCode(filterCode) {
  m_record->owner = owner;
  S().modals.push_back(m_record.get());
}

ModalLoop::~ModalLoop() {
  auto& modals = S().modals;
  modals.erase(std::remove(modals.begin(), modals.end(), m_record.get()), modals.end());
}

bool ModalLoop::CheckEnded() {
  if (m_end != ModalEnd::Running) return true;
  if (m_record->ownerDestroyed || !IsWindow(m_record->owner)) m_end = ModalEnd::OwnerDestroyed;
  // A dialog's loop outlives WM_CANCELMODE: its owner gets one whenever it is
  // disabled for a nested dialog or message box, which must not close it.
  else if (m_record->cancelled && m_needsCapture) m_end = ModalEnd::Cancelled;
  else if (m_needsCapture && (m_record->captureLost || GetCapture() != m_record->owner))
    m_end = ModalEnd::CaptureLost;
  return m_end != ModalEnd::Running;
}

bool ModalLoop::Next(MSG* msg) {
  for (;;) {
    if (CheckEnded()) return false;
    if (!PeekMessageW(msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // Nothing waiting: the owner's owner may do idle work.
      if (HWND parent = GetParent(m_record->owner))
        SendMessageW(parent, WM_ENTERIDLE, static_cast<WPARAM>(m_filterCode),
                     reinterpret_cast<LPARAM>(m_record->owner));
      if (CheckEnded()) return false;
    }
    if (!GetMessageW(msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg->wParam));  // for the outer loop
      m_end = ModalEnd::Quit;
      return false;
    }
    if (CallMsgFilterHooks(msg, m_filterCode)) continue;
    return true;
  }
}

void ModalLoop::End() {
  if (m_end == ModalEnd::Running) m_end = ModalEnd::Done;
}

}  // namespace mv
