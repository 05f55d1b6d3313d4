// State shared by the window system's sources: the window table, classes,
// queues, timers, hooks and input state. Not part of the interface.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/user.h"

typedef struct _cairo_surface cairo_surface_t;

namespace mv::user_detail {

struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menuName;
  ATOM atom = 0;
};

// An owned pixman region with value semantics.
class Region {
 public:
  Region() { pixman_region32_init(&m_r); }
  ~Region() { pixman_region32_fini(&m_r); }
  Region(const Region& o) {
    pixman_region32_init(&m_r);
    pixman_region32_copy(&m_r, const_cast<pixman_region32_t*>(&o.m_r));
  }
  Region& operator=(const Region& o) {
    if (this != &o) pixman_region32_copy(&m_r, const_cast<pixman_region32_t*>(&o.m_r));
    return *this;
  }
  bool Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&m_r)); }
  void Clear() { pixman_region32_clear(&m_r); }
  void AddRect(const RECT& r);
  void SubtractRect(const RECT& r);
  void IntersectRect(const RECT& r);
  void Add(const Region& o);
  void Subtract(const Region& o);
  void Intersect(const Region& o);
  void Offset(int dx, int dy) { pixman_region32_translate(&m_r, dx, dy); }
  RECT Bounds() const;
  std::vector<RECT> Rects() const;
  bool Contains(int x, int y) const;
  pixman_region32_t* Raw() { return &m_r; }

 private:
  pixman_region32_t m_r;
};

struct ScrollBarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = 0;  // ESB_* bits
};

struct Window {
  std::uintptr_t id = 0;
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window* parent = nullptr;            // null for top-level windows
  Window* owner = nullptr;             // top-level windows only
  std::vector<Window*> children;       // Z order, topmost first
  RECT rect{};                         // window rectangle, parent-client coordinates (screen for top-level)
  RECT client{};                       // client rectangle relative to the window's top-left
  std::u16string text;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;             // the class's cbWndExtra bytes
  ScrollBarState hscroll;
  ScrollBarState vscroll;
  LONG_PTR ctrlId = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;
  HICON iconSmall = nullptr, iconBig = nullptr;  // WM_SETICON; not owned
  bool destroying = false;
  bool destroyed = false;
  bool created = false;                // WM_CREATE answered
  bool redrawOff = false;              // WM_SETREDRAW FALSE
  bool minimized = false;
  bool maximized = false;
  RECT normalRect{};                   // restore position while minimised or maximised
  HWND lastActivePopup = nullptr;
  // Painting.
  Region update;                       // invalid area, client coordinates
  bool erasePending = false;
  bool framePending = false;           // WM_NCPAINT owed
  bool captionActive = false;          // last WM_NCACTIVATE: a child's caption shows as active
  bool internalPaint = false;
  cairo_surface_t* surface = nullptr;  // top-level windows: the window's pixels
  std::uint64_t pixelSerial = 0;       // grows whenever `surface` may have changed
  BYTE alpha = 255;                    // layered windows: opacity on the screen
  // Input method.
  std::u16string compString;
  std::u16string resultString;
  LONG compCursor = 0;
  bool imeOpen = true;
  DWORD imeConversion = 0;       // IME_CMODE_ bits
  DWORD imeSentence = 0;
  CANDIDATEFORM candidate[4]{};  // the forms set per candidate list
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  std::uint64_t due;
  TIMERPROC proc;
  bool queued = false;  // a WM_TIMER of this timer waits in the queue
};

struct Hook {
  std::uintptr_t id;
  int kind;
  HOOKPROC proc;
  bool removed = false;
};

// A nested modal loop waiting to be told it ended.
struct ModalRecord {
  HWND owner;
  bool cancelled = false;     // WM_CANCELMODE reached the owner
  bool captureLost = false;   // capture left the owner
  bool ownerDestroyed = false;
};

enum class InputKind { Move, Down, Up, Wheel, KeyDown, KeyUp, Char, ImeCompose, ImeResult, ImeCancel };

struct InputEvent {
  explicit InputEvent(InputKind k) : kind(k) {}
  InputKind kind;
  POINT pt{};
  int button = 0;        // 0 left, 1 right, 2 middle
  int wheel = 0;
  UINT vk = 0;
  char16_t ch = 0;
  std::u16string text;
  LONG cursor = 0;
  std::uint64_t time = 0;
  bool charsFollow = false;  // key down whose characters the display sends as Char events
};

// lParam bit of a key message whose characters arrive on their own (from the
// display's input method), so TranslateMessage makes none.
constexpr LPARAM kKeyCharsSeparate = LPARAM{1} << 25;

struct State {
  std::vector<Window*> table;  // index = handle id; null once destroyed
  std::vector<std::unique_ptr<Window>> owned;
  std::vector<std::unique_ptr<Window>> graveyard;  // destroyed, freed when no dispatch runs
  std::vector<Window*> topLevels;                  // Z order, topmost first
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;  // keyed by upper-cased name
  ATOM nextAtom = 0xC000;
  std::unordered_map<std::u16string, UINT> registeredNames;  // upper-cased name -> id
  std::vector<std::u16string> registeredById;                // id - 0xC000 -> name as given
  // Queues. The posted queue lives under the wait hub's mutex so that other
  // threads may post and a waiting loop wakes.
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 1;
  std::vector<Hook> hooks;
  std::uintptr_t nextHookId = 1;
  bool keyboardGrabbed = false;  // GrabDisplayKeyboard
  std::vector<ModalRecord*> modals;
  int dispatchDepth = 0;
  MSG current{};  // message being processed: GetMessagePos / GetMessageTime
  // Activation, focus, capture.
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  bool appActive = false;
  // Mouse and keyboard.
  POINT cursorPos{};
  POINT scriptPos{};         // pointer position of the last scripted move
  BYTE keys[256] = {};       // queue-synchronised (GetKeyState)
  BYTE asyncKeys[256] = {};  // as injected (GetAsyncKeyState)
  HWND mouseOver = nullptr;
  HWND leaveTrack = nullptr;
  HWND imeWindow = nullptr;  // window receiving the running composition
  bool f10ContextMenu = false;  // the F10 held down was pressed with Shift: no menu bar at its release
  struct {
    HWND hwnd = nullptr;
    UINT button = 99;
    std::uint64_t time = 0;
    POINT pt{};
    bool wasDouble = false;
  } lastClick;
  HCURSOR cursor = nullptr;
  int cursorShow = 0;
  UINT doubleClickMs = 500;
  std::uint32_t keyboardLayout = 0x04090409;  // GetKeyboardLayout: US English
  // Caret.
  struct {
    HWND hwnd = nullptr;
    int width = 0, height = 0;
    POINT pos{};
    int hideCount = 1;
  } caret;
  std::uintptr_t nextWindowId = 1;
};

// A display back end: shows the top-level windows and feeds the display's
// input into the scripted-input queue. Null for the headless back end.
class BackEnd {
 public:
  virtual ~BackEnd() = default;
  // Interface thread: takes in waiting display events and brings the
  // display up to date with the windows (placement, stacking, pixels).
  virtual void Poll() = 0;
  // Interface thread, with the wait hub's mutex held by `hubLock`: blocks
  // until display input arrives, Wake() is called or the tick count reaches
  // `deadline`.
  virtual void Wait(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) = 0;
  // Any thread, with the wait hub's mutex held: ends a running Wait.
  virtual void Wake() = 0;
  // Interface thread: brings the display up to date with the windows now,
  // taking in only exposures: UpdateWindow during long work outside the
  // message loop (a progress window) shows at once.
  virtual void Flush() = 0;
  // The clipboard changed hands inside the program (CloseClipboard after
  // EmptyClipboard): the display's clipboard now belongs to us.
  virtual void ClipboardOwned() {}
  // Formats another program offers on the display's clipboard (none when
  // nobody holds it), or nullopt while the clipboard is ours; and one of
  // them fetched on request.
  virtual std::optional<std::vector<UINT>> ForeignClipboardFormats() { return std::nullopt; }
  virtual std::optional<std::vector<std::uint8_t>> FetchForeignClipboard(UINT) { return std::nullopt; }
  // Interface thread: takes the display's whole keyboard (true), so that the
  // keys its window manager binds reach the program's hooks, or gives it
  // back (false). Answers whether the display holds it for the program.
  virtual bool GrabKeyboard(bool grab) { return grab; }
};
BackEnd*& ActiveBackEnd();

State& S();
void ResetState();  // tests: forget every window, class, timer and hook

inline std::uint64_t Now() { return CurrentClock().TickMs(); }

Window* Get(HWND hwnd);  // null for stale or foreign handles
inline Window* GetLive(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && !w->destroyed ? w : nullptr;
}
Window* TopLevelOf(Window* w);
POINT ClientOrigin(const Window* w);  // screen position of the client area's top-left
POINT WindowOrigin(const Window* w);  // screen position of the window's top-left
bool ReallyVisible(const Window* w);
RECT ClientRectLocal(const Window* w);  // 0,0 .. width,height
std::u16string Upper(std::u16string_view s);
std::u16string FromResourceName(LPCWSTR name);

bool OnUiThread();
void UiThreadStarts();
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FreeGraveyard();
void NoteCaptureChanged(HWND oldCapture);
void NoteWindowGone(Window* w);  // input, timer and caret state of a dying window
bool CallMouseHook(UINT message, const MOUSEHOOKSTRUCT& info);
bool CallKeyboardLowLevelHook(WPARAM message, const KBDLLHOOKSTRUCT& info);
bool CallMsgFilterHooks(MSG* msg, int code);
bool CallCbtHook(int code, WPARAM wParam, LPARAM lParam);  // true: stop
void ActivateWindow(HWND hwnd, WORD how);
void PostInternal(const MSG& msg);
bool ProcessInputEvent(MSG* out, bool remove);
// Queues a key event as scripted input does (low-level hooks first).
void QueueKeyEvent(UINT vk, bool down, bool charsFollow);
char16_t CharForKey(UINT vk, bool shift, bool ctrl, bool caps);  // turns a scripted event into a message
bool FindPaintMessage(MSG* out, HWND filter);
bool FindTimerMessage(MSG* out, HWND filter, bool remove);
void AfterDispatchPaint(HWND hwnd);
// `children`: the area of the children too (each of them with its own
// WS_CLIPCHILDREN rule); `descendants`: of every window below, whatever its
// rule, as for a window whose pixels are all lost or for RDW_ALLCHILDREN.
void InvalidateInternal(Window* w, const Region* clientArea, bool erase, bool children, bool descendants = false);
// After a change of position, size, visibility or stacking. contentsLost:
// sized, frame changed or just shown, so the window must repaint even when
// it is a top-level window with pixels of its own.
void WindowMoved(Window* w, const RECT& oldScreen, bool contentsLost);
void ReleaseSurface(Window* w);
LRESULT DefaultNcHitTest(Window* w, POINT screen);
void DefaultNcPaint(Window* w);
void DefaultErase(Window* w, HDC hdc);
void CancelCompositionOf(HWND hwnd);
void PaintScrollBars(Window* w, HDC windowDc);
void TrackScrollBar(HWND hwnd, LRESULT hit, POINT screen);
void MoveOrSizeLoop(HWND hwnd, WPARAM command, POINT screen);
// The band of a top-level window's menu bar, window coordinates (empty
// without a menu).
RECT MenuBarRect(const Window* w);
void PaintMenuBar(Window* w, HDC windowDc);
// Opens the bar's item `item` (or the one under `screen` when item < 0) and
// follows the user from one bar item to the next until a command is chosen
// or the menu is left.
void TrackMenuBar(HWND hwnd, int item, POINT screen);
// A mnemonic typed with Alt (or F10 with `key` 0) opens the bar's menu.
void TrackMenuBarKey(HWND hwnd, char16_t key);

// While the menu bar tracks, the popup it opened hands over to another bar
// item: the mouse moved onto one, or Left/Right was pressed.
struct MenuBarHandover {
  HWND bar = nullptr;
  int current = -1;
  int count = 0;
  int next = -1;  // the bar item to open after the popup ends
  int ItemAt(POINT screen) const;
};
MenuBarHandover*& CurrentMenuBarHandover();

}  // namespace mv::user_detail
