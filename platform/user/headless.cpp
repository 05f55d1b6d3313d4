// The headless back end's scripted input and message pumping.
#include "platform/user/headless.h"

#include "platform/user/user_internal.h"

namespace mv::user_detail {
void InjectKeyState(UINT vk, bool down);
void ResetMenus();
void ResetClipboard();
void ResetAccelerators();
void ResetDragDrop();
void ResetPainting();
}  // namespace mv::user_detail

namespace mv::user_detail {
namespace {
void Queue(InputEvent e) {
  e.time = Now();
  if (e.kind != InputKind::Move) e.pt = S().scriptPos;
  S().input.push_back(std::move(e));
}
}  // namespace

void QueueKeyEvent(UINT vk, bool down, bool charsFollow) {
  KBDLLHOOKSTRUCT info{vk & 0xFF, MapVirtualKeyW(vk, 0), down ? 0u : LLKHF_UP,
                       static_cast<DWORD>(Now()), 0};
  if (S().asyncKeys[VK_MENU] & 0x80) info.flags |= LLKHF_ALTDOWN;
  const bool alt = (S().asyncKeys[VK_MENU] & 0x80) || vk == VK_MENU;
  const WPARAM msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  if (CallKeyboardLowLevelHook(msg, info)) return;  // a low-level hook swallowed it
  InjectKeyState(vk, down);
  InputEvent e{down ? InputKind::KeyDown : InputKind::KeyUp};
  e.vk = vk;
  e.charsFollow = charsFollow;
  Queue(std::move(e));
}
}  // namespace mv::user_detail

namespace mv {

using namespace user_detail;

namespace input {

void MoveTo(int x, int y) {
  InputEvent e{InputKind::Move};
  e.pt = POINT{x, y};
  S().scriptPos = e.pt;
  Queue(e);
}

void Press(int button) {
  InjectKeyState(button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON, true);
  InputEvent e{InputKind::Down};
  e.button = button;
  Queue(e);
}

void Release(int button) {
  InjectKeyState(button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON, false);
  InputEvent e{InputKind::Up};
  e.button = button;
  Queue(e);
}

void Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

void Wheel(int delta) {
  InputEvent e{InputKind::Wheel};
  e.wheel = delta;
  Queue(e);
}

void KeyDown(UINT vk) { QueueKeyEvent(vk, true, false); }
void KeyUp(UINT vk) { QueueKeyEvent(vk, false, false); }
void Key(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void Text(std::u16string_view text) {
  for (char16_t c : text) {
    InputEvent e{InputKind::Char};
    e.ch = c;
    Queue(e);
  }
}

void SetKeyboardLayout(std::uint32_t layout) { S().keyboardLayout = layout; }

void Compose(std::u16string_view text, int cursor) {
  InputEvent e{InputKind::ImeCompose};
  e.text = std::u16string(text);
  e.cursor = cursor;
  Queue(std::move(e));
}

void CommitComposition(std::u16string_view text) {
  InputEvent e{InputKind::ImeResult};
  e.text = std::u16string(text);
  Queue(std::move(e));
}

void CancelComposition() { Queue(InputEvent{InputKind::ImeCancel}); }
}  // namespace input

void DeactivateApplication() { ActivateWindow(nullptr, WA_INACTIVE); }

int PumpMessages() {
  int count = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the caller's loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++count;
  }
  return count;
}

void ResetWindowSystem() {
  ResetMenus();
  ResetClipboard();
  ResetAccelerators();
  ResetDragDrop();
  ResetPainting();
  ResetState();
}

}  // namespace mv
