// Shared plumbing of the control classes: per-window state, parent
// notifications, fonts and colours, and registration.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls/controls.h"

namespace mv::controls_detail {

// Each control class reserves one pointer of window extra bytes for its
// state; the state lives from WM_NCCREATE to WM_NCDESTROY.
constexpr int kStateIndex = 0;
constexpr int kStateBytes = sizeof(void*);

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, kStateIndex));
}
template <class T>
T* AttachState(HWND hwnd, std::unique_ptr<T> state) {
  T* raw = state.release();
  SetWindowLongPtrW(hwnd, kStateIndex, reinterpret_cast<LONG_PTR>(raw));
  return raw;
}
template <class T>
void DetachState(HWND hwnd) {
  std::unique_ptr<T> owned(StateOf<T>(hwnd));
  SetWindowLongPtrW(hwnd, kStateIndex, 0);
}

// Registers a control class unless it is already there.
void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT style, std::uintptr_t cursorId);
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterUpDownClass();
void RegisterTrackbarClass();
void RegisterProgressClass();

// Where a control sends its notifications: its parent, or for the popup
// list of a combo box, the combo box (a popup's parent is its top-level owner).
HWND NotifyTarget(HWND hwnd);
void SetNotifyTarget(HWND hwnd, HWND target);
// A combo box creates its list with these as the creation parameters, so the
// list reports to the combo box from its first message on.
struct ListCreateParams {
  std::uint32_t magic = kListCreateMagic;
  HWND notify = nullptr;
  static constexpr std::uint32_t kListCreateMagic = 0x4C43424Du;
};
// WM_COMMAND(MAKEWPARAM(id, code), hwnd) to the notify target.
void NotifyParent(HWND hwnd, WORD code);
// The font a control draws with: the one set by WM_SETFONT, or the GUI font.
HFONT EffectiveFont(HFONT set);
// Asks the parent for the background brush (WM_CTLCOLORxxx), which also
// sets up the DC's colours; falls back to the system colour `fallback`.
HBRUSH ControlBrush(HWND hwnd, HDC dc, UINT ctlColorMessage, int fallback);
// Mouse position from a message's lParam.
inline POINT PointFrom(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
inline bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// A memory DC with a font selected, for measuring text.
class MeasureDc {
 public:
  explicit MeasureDc(HFONT font);
  ~MeasureDc();
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC dc() const { return m_dc; }
  int Width(const char16_t* text, int count) const;
  int LineHeight() const;

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

}  // namespace mv::controls_detail
