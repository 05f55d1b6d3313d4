// The window tree: classes, creation and destruction, relations, attributes,
// text and properties.
#include <algorithm>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/user/user_internal.h"

namespace mv::user_detail {

namespace {
// Handle values start well above the small numbers that mean "top", "bottom"
// and the like, and grow for ever: a destroyed window's handle stays invalid.
constexpr std::uintptr_t kHandleBase = 0x10000;
constexpr std::uintptr_t kHandleStep = 4;

std::unique_ptr<State>& StatePtr() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}
}  // namespace

State& S() { return *StatePtr(); }

void ResetState() {
  State& s = S();
  // Keep handles growing across resets so that a test never sees an old
  // handle come back to life.
  const std::uintptr_t nextId = s.nextWindowId;
  const UINT_PTR nextTimer = s.nextTimerId;
  const std::uintptr_t nextHook = s.nextHookId;
  // Registered message and clipboard format numbers live as long as the
  // session: callers cache them in statics, so a number must never be
  // handed out again under another name.
  auto registeredById = std::move(s.registeredById);
  auto registeredNames = std::move(s.registeredNames);
  for (auto& w : s.owned) ReleaseSurface(w.get());
  for (auto& w : s.graveyard) ReleaseSurface(w.get());
  StatePtr() = std::make_unique<State>();
  S().nextWindowId = nextId;
  S().nextTimerId = nextTimer;
  S().nextHookId = nextHook;
  S().registeredById = std::move(registeredById);
  S().registeredNames = std::move(registeredNames);
}

Window* Get(HWND hwnd) {
  const auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  if (v < kHandleBase || (v - kHandleBase) % kHandleStep != 0) return nullptr;
  const std::uintptr_t id = (v - kHandleBase) / kHandleStep;
  const State& s = S();
  return id < s.table.size() ? s.table[id] : nullptr;
}

Window* TopLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

POINT WindowOrigin(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Window* a = w->parent; a; a = a->parent) {
    p.x += a->rect.left + a->client.left;
    p.y += a->rect.top + a->client.top;
  }
  return p;
}

POINT ClientOrigin(const Window* w) {
  POINT p = WindowOrigin(w);
  p.x += w->client.left;
  p.y += w->client.top;
  return p;
}

bool ReallyVisible(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE) || w->destroyed) return false;
  return true;
}

RECT ClientRectLocal(const Window* w) {
  return RECT{0, 0, std::max<LONG>(0, w->client.right - w->client.left),
              std::max<LONG>(0, w->client.bottom - w->client.top)};
}

std::u16string Upper(std::u16string_view s) { return mv::ToUpper(s); }

std::u16string FromResourceName(LPCWSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) {
    return u"#" + mv::FormatInt(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(name)));
  }
  return std::u16string(name);
}

void FreeGraveyard() {
  State& s = S();
  if (s.dispatchDepth == 0 && !s.graveyard.empty()) s.graveyard.clear();
}

namespace {

std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  State& s = S();
  if (IS_INTRESOURCE(name)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    for (auto& [key, cls] : s.classes)
      if (cls->atom == atom) return cls;
    return nullptr;
  }
  auto it = s.classes.find(Upper(name));
  return it == s.classes.end() ? nullptr : it->second;
}

HWND MakeHandle(std::uintptr_t id) {
  return reinterpret_cast<HWND>(kHandleBase + id * kHandleStep);
}

void Unlink(Window* w) {
  State& s = S();
  auto& list = w->parent ? w->parent->children : s.topLevels;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Top-level Z order keeps topmost windows above the others.
void InsertTopLevel(Window* w) {
  State& s = S();
  auto it = s.topLevels.begin();
  if (!(w->exStyle & WS_EX_TOPMOST)) {
    while (it != s.topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  }
  s.topLevels.insert(it, w);
}

void SendDestroyTopDown(HWND hwnd) {
  Deliver(hwnd, WM_DESTROY, 0, 0);
  Window* w = Get(hwnd);
  if (!w) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) {
    if (Window* c = Get(k)) {
      c->destroying = true;
      SendDestroyTopDown(k);
    }
  }
}

void FinishDestroyBottomUp(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || w->destroyed) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) FinishDestroyBottomUp(k);
  w = Get(hwnd);
  if (!w) return;
  NoteWindowGone(w);
  Deliver(hwnd, WM_NCDESTROY, 0, 0);
  // From here on the window is gone: the object behind it may already have
  // deleted itself, and nothing touches it through the handle again.
  w = Get(hwnd);
  if (!w) return;
  w->destroyed = true;
  State& s = S();
  s.table[w->id] = nullptr;
  Unlink(w);
  for (auto& tl : s.topLevels)
    if (tl->owner == w) tl->owner = nullptr;
  ReleaseSurface(w);
  auto it = std::find_if(s.owned.begin(), s.owned.end(),
                         [w](const std::unique_ptr<Window>& p) { return p.get() == w; });
  if (it != s.owned.end()) {
    s.graveyard.push_back(std::move(*it));
    s.owned.erase(it);
  }
}

void NotifyParent(Window* w, UINT event) {
  if (!(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent) return;
  const HWND child = w->hwnd;
  const WPARAM wp = MAKEWPARAM(event, LOWORD(static_cast<std::uintptr_t>(w->ctrlId)));
  for (Window* p = w->parent; p; p = p->parent) {
    const HWND ph = p->hwnd;
    Deliver(ph, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(child));
    p = Get(ph);
    if (!p || !(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

}  // namespace
}  // namespace mv::user_detail

using namespace mv::user_detail;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  UiThreadStarts();
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  State& s = S();
  std::u16string name = IS_INTRESOURCE(wc->lpszClassName) ? FromResourceName(wc->lpszClassName)
                                                          : std::u16string(wc->lpszClassName);
  const std::u16string key = Upper(name);
  if (s.classes.count(key)) return 0;  // already registered
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->iconSmall = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  if (wc->lpszMenuName) cls->menuName = FromResourceName(wc->lpszMenuName);
  cls->atom = s.nextAtom++;
  s.classes[key] = cls;
  return cls->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto cls = FindClass(className);
  if (!cls) return FALSE;
  for (auto& w : S().owned)
    if (w->cls == cls && !w->destroyed) return FALSE;  // still in use
  S().classes.erase(Upper(cls->name));
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* out) {
  auto cls = FindClass(className);
  if (!cls || !out) return FALSE;
  out->style = cls->style;
  out->lpfnWndProc = cls->proc;
  out->cbClsExtra = cls->clsExtra;
  out->cbWndExtra = cls->wndExtra;
  out->hInstance = cls->instance;
  out->hIcon = cls->icon;
  out->hCursor = cls->cursor;
  out->hbrBackground = cls->background;
  out->lpszMenuName = nullptr;
  out->lpszClassName = cls->name.c_str();
  out->hIconSm = cls->iconSmall;
  return TRUE;
}

namespace {
int CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(text.size()), capacity - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}
}  // namespace

int GetClassNameW(HWND hwnd, LPWSTR buffer, int capacity) {
  Window* w = GetLive(hwnd);
  return w ? CopyOut(w->cls->name, buffer, capacity) : 0;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = GetLive(hwnd);
  if (!w) return 0;
  switch (index) {
    case GCL_STYLE: return w->cls->style;
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w->cls->background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(w->cls->icon);
    default: return 0;
  }
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = GetLive(hwnd);
  if (!w) return 0;
  const ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  switch (index) {
    case GCL_STYLE: w->cls->style = static_cast<UINT>(value); break;
    case GCLP_HBRBACKGROUND: w->cls->background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: w->cls->cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: w->cls->icon = reinterpret_cast<HICON>(value); break;
    default: return 0;
  }
  return old;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parentHandle, HMENU menuOrId,
                     HINSTANCE instance, LPVOID param) {
  UiThreadStarts();
  auto cls = FindClass(className);
  if (!cls) return nullptr;
  Window* parent = nullptr;
  Window* owner = nullptr;
  if (parentHandle == HWND_MESSAGE) parentHandle = nullptr;
  if (style & WS_CHILD) {
    parent = GetLive(parentHandle);
    if (!parent) return nullptr;  // a child needs a live parent
  } else if (parentHandle) {
    owner = TopLevelOf(GetLive(parentHandle));
    if (!owner) return nullptr;
  }
  State& s = S();
  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->id = s.nextWindowId++;
  w->hwnd = MakeHandle(w->id);
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  if ((style & (WS_CHILD | WS_POPUP)) == 0) w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
  // Document windows overlap one another: one never paints over another
  // above it, whatever style its frame asked for.
  if (exStyle & WS_EX_MDICHILD) w->style |= WS_CLIPSIBLINGS;
  w->parent = parent;
  w->owner = owner;
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(std::max(0, cls->wndExtra)), 0);
  if (style & WS_CHILD)
    w->ctrlId = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menuOrId));
  else
    w->menu = menuOrId;
  if (x == CW_USEDEFAULT) {
    x = 32;
    y = 32;
  }
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  w->rect = RECT{x, y, x + width, y + height};
  w->client = RECT{0, 0, width, height};
  if (s.table.size() <= w->id) s.table.resize(w->id + 1, nullptr);
  s.table[w->id] = w;
  s.owned.push_back(std::move(owned));
  // A new child goes below its siblings, so that GW_CHILD/GW_HWNDNEXT walk
  // children in creation order (dialog tab order and radio groups rely on it).
  const bool childAtTop = parent && (exStyle & WS_EX_TOPMOST);
  if (!parent)
    InsertTopLevel(w);
  else if (childAtTop)
    parent->children.insert(parent->children.begin(), w);
  else
    parent->children.push_back(w);
  const HWND hwnd = w->hwnd;

  CREATESTRUCTW cs{param, instance, menuOrId, parentHandle, height, width, y, x,
                   static_cast<LONG>(style), windowName, className, exStyle};
  // A CBT hook sees the window before its first message, to attach its own
  // procedure or object, and may refuse it.
  CBT_CREATEWNDW cbt{&cs, (parent && !childAtTop) ? HWND_BOTTOM : HWND_TOP};
  if (CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = GetLive(hwnd))) return nullptr;
  if (!Deliver(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = GetLive(hwnd))) return nullptr;
  {
    RECT r{0, 0, width, height};
    Deliver(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (!(w = GetLive(hwnd))) return nullptr;
    w->client = r;
  }
  if (Deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = GetLive(hwnd))) return nullptr;
  w->created = true;
  const RECT cr = ClientRectLocal(w);
  Deliver(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
  if (!(w = GetLive(hwnd))) return nullptr;
  Deliver(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!(w = GetLive(hwnd))) return nullptr;
  NotifyParent(w, WM_CREATE);
  if (!(w = GetLive(hwnd))) return nullptr;
  if (style & WS_VISIBLE) {
    const int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                    : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                           : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return GetLive(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = GetLive(hwnd);
  if (!w || w->destroying) return FALSE;
  if (w->created && CallCbtHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
  if (!(w = GetLive(hwnd)) || w->destroying) return FALSE;
  w->destroying = true;
  NotifyParent(w, WM_DESTROY);
  if ((w = Get(hwnd)) && (w->style & WS_VISIBLE))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (!(w = Get(hwnd))) return TRUE;
  if (!w->parent) {
    // Owned windows go first.
    std::vector<HWND> ownedBy;
    for (Window* t : S().topLevels)
      if (t->owner == w) ownedBy.push_back(t->hwnd);
    for (HWND o : ownedBy) DestroyWindow(o);
    if (S().active == hwnd) ActivateWindow(nullptr, WA_INACTIVE);
  }
  SendDestroyTopDown(hwnd);
  FinishDestroyBottomUp(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return GetLive(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = GetLive(parent);
  Window* w = GetLive(hwnd);
  if (!p || !w) return FALSE;
  for (Window* a = w->parent; a; a = a->parent)
    if (a == p) return TRUE;
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = GetLive(hwnd);
  return w && ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = GetLive(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Deliver(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    Deliver(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = GetLive(hwnd))) return wasDisabled;
    w->style |= WS_DISABLED;
    // A disabled window keeps neither focus nor capture.
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    Deliver(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = GetLive(hwnd);
  return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = GetLive(hwnd);
  return w && w->maximized;
}

HWND GetParent(HWND hwnd) {
  Window* w = GetLive(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->hwnd : nullptr;
  return w->owner ? w->owner->hwnd : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  Window* w = GetLive(hwnd);
  Window* p = newParent ? GetLive(newParent) : nullptr;
  if (!w || (newParent && !p)) return nullptr;
  for (Window* a = p; a; a = a->parent)
    if (a == w) return nullptr;  // would make a cycle
  const HWND old = w->parent ? w->parent->hwnd : GetDesktopWindow();
  const bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(hwnd, SW_HIDE);
  if (!(w = GetLive(hwnd))) return nullptr;
  // The stored rectangle stays as it is: it now counts from the new parent's
  // client area (or the screen), so the window moves along with its parent.
  Unlink(w);
  w->parent = p;
  if (p) {
    p->children.insert(p->children.begin(), w);
    w->owner = nullptr;
  } else {
    InsertTopLevel(w);
  }
  if (visible) ShowWindow(hwnd, SW_SHOWNA);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = GetLive(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->hwnd : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOf(w);
      while (r->owner) r = r->owner;
      return r->hwnd;
    }
    default: return nullptr;
  }
}

HWND GetDesktopWindow() {
  // The desktop is not a window of this table; a fixed handle stands for it
  // so that callers can compare against it.
  return reinterpret_cast<HWND>(std::uintptr_t{0x10});
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = GetLive(hwnd);
  if (!w) return nullptr;
  State& s = S();
  const std::vector<Window*>& siblings = w->parent ? w->parent->children : s.topLevels;
  auto at = std::find(siblings.begin(), siblings.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->hwnd;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->hwnd;
    case GW_HWNDNEXT: return (at != siblings.end() && at + 1 != siblings.end()) ? (*(at + 1))->hwnd : nullptr;
    case GW_HWNDPREV: return (at != siblings.end() && at != siblings.begin()) ? (*(at - 1))->hwnd : nullptr;
    case GW_OWNER: return w->owner ? w->owner->hwnd : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->hwnd;
    case GW_ENABLEDPOPUP:
      for (Window* t : s.topLevels)
        if (t->owner == w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return t->hwnd;
      return nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    return S().topLevels.empty() ? nullptr : S().topLevels.front()->hwnd;
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetLastActivePopup(HWND hwnd) {
  Window* w = GetLive(hwnd);
  if (!w) return nullptr;
  if (Window* p = GetLive(w->lastActivePopup); p && (p->style & WS_VISIBLE) && p->owner == w)
    return p->hwnd;
  return hwnd;
}

namespace {
// Enumeration works on a snapshot of handles so that callbacks may create or
// destroy windows; windows destroyed meanwhile are skipped.
bool EnumTree(Window* parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> kids;
  for (Window* c : parent->children) kids.push_back(c->hwnd);
  for (HWND k : kids) {
    if (!GetLive(k)) continue;
    if (!proc(k, param)) return false;
    if (Window* c = GetLive(k); c && !EnumTree(c, proc, param)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window* p = GetLive(parent);
  if (!p || !proc) return FALSE;
  return EnumTree(p, proc, param) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  for (Window* t : S().topLevels) tops.push_back(t->hwnd);
  for (HWND t : tops)
    if (GetLive(t) && !proc(t, param)) return FALSE;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* d = GetLive(dialog);
  if (!d) return nullptr;
  for (Window* c : d->children)
    if (c->ctrlId == id) return c->hwnd;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = GetLive(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->ctrlId) : 0;
}

namespace {
// Extra window bytes hold LONG_PTR values at byte offsets, as dialogs keep
// their message result at offset 0.
bool ExtraFits(const Window* w, int index) {
  return index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extra.size();
}
}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = GetLive(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    if (!ExtraFits(w, index)) return 0;
    LONG_PTR v = 0;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWLP_ID: return w->ctrlId;
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = GetLive(hwnd);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  if (index >= 0) {
    if (!ExtraFits(w, index)) return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      if (!w->parent) w->owner = TopLevelOf(GetLive(reinterpret_cast<HWND>(value)));
      break;
    case GWLP_ID: w->ctrlId = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      const bool isStyle = index == GWL_STYLE;
      struct { DWORD styleOld, styleNew; } ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
      Deliver(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = GetLive(hwnd))) return old;
      DWORD& field = isStyle ? w->style : w->exStyle;
      DWORD next = ss.styleNew;
      // Visibility changes go through ShowWindow; the child bit never flips.
      if (isStyle) next = (next & ~(WS_VISIBLE | WS_CHILD)) | (field & (WS_VISIBLE | WS_CHILD));
      field = next;
      Deliver(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      break;
    }
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
  }
  return old;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int capacity) {
  if (!GetLive(hwnd) || !buffer || capacity <= 0) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!GetLive(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!GetLive(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

namespace mv::user_detail {
// The default handling of the text messages, shared with DefWindowProc.
LRESULT DefaultTextMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      if ((w->style & WS_CAPTION) == WS_CAPTION) w->framePending = true;
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    default: return 0;
  }
}
}  // namespace mv::user_detail

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = GetLive(hwnd);
  if (!w || !name) return FALSE;
  const std::u16string key = Upper(FromResourceName(name));
  for (auto& [k, v] : w->props)
    if (k == key) {
      v = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = GetLive(hwnd);
  if (!w || !name) return nullptr;
  const std::u16string key = Upper(FromResourceName(name));
  for (auto& [k, v] : w->props)
    if (k == key) return v;
  return nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = GetLive(hwnd);
  if (!w || !name) return nullptr;
  const std::u16string key = Upper(FromResourceName(name));
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      HANDLE v = it->second;
      w->props.erase(it);
      return v;
    }
  return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  auto cls = className ? FindClass(className) : nullptr;
  if (className && !cls) return nullptr;
  for (Window* t : S().topLevels) {
    if (cls && t->cls != cls) continue;
    if (windowName && t->text != windowName) continue;
    return t->hwnd;
  }
  return nullptr;
}
