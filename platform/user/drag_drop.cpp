// The in-process drag loop over registered drop targets.
#include "platform/user/drag_drop.h"

#include <map>

#include "platform/user/modal_loop.h"
#include "platform/user/user_internal.h"

namespace mv {
namespace {

std::map<HWND, DropTarget*>& Targets() {
  static std::map<HWND, DropTarget*> targets;
  return targets;
}

DWORD KeyState() {
  DWORD k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) k |= MK_ALT;
  return k;
}

}  // namespace

std::pair<HWND, DropTarget*> DropTargetAt(POINT pt) {
  for (HWND h = WindowFromPoint(pt); h; h = GetAncestor(h, GA_PARENT)) {
    auto it = Targets().find(h);
    if (it != Targets().end() && IsWindow(h)) return {h, it->second};
    if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return {nullptr, nullptr};
}

namespace {

LRESULT TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateTracker() {
  WNDCLASSEXW wc{};
  if (!GetClassInfoExW(nullptr, u"#DragTracker", &wc)) {
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TrackerProc;
    wc.lpszClassName = u"#DragTracker";
    RegisterClassExW(&wc);
  }
  return CreateWindowExW(WS_EX_TOOLWINDOW, u"#DragTracker", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace

HRESULT DropSource::QueryContinueDrag(bool escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT DropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

bool RegisterDropTarget(HWND hwnd, DropTarget* target) {
  if (!IsWindow(hwnd) || !target || Targets().count(hwnd)) return false;
  Targets()[hwnd] = target;
  return true;
}

bool RevokeDropTarget(HWND hwnd) { return Targets().erase(hwnd) != 0; }

namespace user_detail {
void ResetDragDrop() { Targets().clear(); }
}  // namespace user_detail

HRESULT DoDragDrop(const DragData& data, DropSource* source, DWORD allowed, DWORD* effect,
                   const RECT* startRect) {
  DropSource fallback;
  if (!source) source = &fallback;
  if (effect) *effect = DROPEFFECT_NONE;
  HWND tracker = CreateTracker();
  if (!tracker) return DRAGDROP_S_CANCEL;
  SetCapture(tracker);
  HRESULT result = DRAGDROP_S_CANCEL;
  {
    ModalLoop loop(tracker, true);
    MSG msg;
    bool started = startRect == nullptr;
    bool escape = false;
    HWND overWindow = nullptr;
    DropTarget* over = nullptr;
    DWORD current = DROPEFFECT_NONE;
    auto track = [&](POINT pt) {
      auto [h, target] = DropTargetAt(pt);
      const DWORD keys = KeyState();
      // A target destroyed meanwhile is simply forgotten.
      if (overWindow && !IsWindow(overWindow)) {
        overWindow = nullptr;
        over = nullptr;
      }
      if (h != overWindow) {
        if (over) over->DragLeave();
        overWindow = h;
        over = target;
        current = allowed;
        if (over && over->DragEnter(data, keys, pt, &current) != S_OK) current = DROPEFFECT_NONE;
      } else if (over) {
        current = allowed;
        if (over->DragOver(keys, pt, &current) != S_OK) current = DROPEFFECT_NONE;
      }
      if (!over) current = DROPEFFECT_NONE;
      current &= allowed | DROPEFFECT_SCROLL;
      source->GiveFeedback(current);
    };
    if (started) {
      POINT pt;
      GetCursorPos(&pt);
      track(pt);
    }
    while (loop.Next(&msg)) {
      const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
      const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
      if (!mouse && !key) {
        DispatchMessageW(&msg);
        continue;
      }
      if (key && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE)
        escape = true;
      if (!started) {
        const DWORD keys = KeyState();
        if (escape || !(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) break;  // never started
        if (msg.message == WM_MOUSEMOVE && !PtInRect(startRect, msg.pt)) {
          started = true;
          track(msg.pt);
        }
        continue;
      }
      if (msg.message == WM_MOUSEMOVE) track(msg.pt);
      const HRESULT hr = source->QueryContinueDrag(escape, KeyState());
      if (hr == S_OK) continue;
      if (overWindow && !IsWindow(overWindow)) over = nullptr;
      if (hr == DRAGDROP_S_DROP) {
        result = DRAGDROP_S_DROP;
        if (over && current != DROPEFFECT_NONE) {
          DWORD done = current & ~DROPEFFECT_SCROLL;
          if (over->Drop(data, KeyState(), msg.pt, &done) != S_OK) done = DROPEFFECT_NONE;
          if (effect) *effect = done & allowed;
        } else if (over) {
          over->DragLeave();
        }
      } else {
        if (over) over->DragLeave();
      }
      over = nullptr;
      loop.End();
    }
    if (over && loop.Reason() != ModalEnd::Done) over->DragLeave();
  }
  if (GetCapture() == tracker) ReleaseCapture();
  DestroyWindow(tracker);
  return result;
}

}  // namespace mv
