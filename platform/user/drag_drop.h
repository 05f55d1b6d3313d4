// In-process drag and drop: drop targets registered per window, a drop
// source asked whether to go on and for feedback, and the modal drag loop.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/user/user.h"

namespace mv {

// What is dragged: clipboard formats and their bytes. Formats that are
// handles elsewhere travel in byte forms: CF_HDROP as its DROPFILES block,
// CF_ENHMETAFILE as the metafile's bytes, CF_METAFILEPICT as the record of
// platform/gdi/metafile_pict.h, CF_DIB as the packed bitmap.
struct DragData {
  std::map<UINT, std::vector<std::uint8_t>> formats;
  bool Has(UINT format) const { return formats.count(format) != 0; }
};

// Key states are MK_* flags (MK_ALT for Alt); points are in screen
// coordinates; `effect` comes in as the effects the source allows and goes
// out as the one the target would perform (DROPEFFECT_*, possibly with
// DROPEFFECT_SCROLL).
class DropTarget {
 public:
  virtual ~DropTarget() = default;
  virtual HRESULT DragEnter(const DragData& data, DWORD keyState, POINT pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(const DragData& data, DWORD keyState, POINT pt, DWORD* effect) = 0;
};

class DropSource {
 public:
  virtual ~DropSource() = default;
  // S_OK to go on, DRAGDROP_S_DROP or DRAGDROP_S_CANCEL. The default drops
  // when the mouse buttons are up and cancels on Escape.
  virtual HRESULT QueryContinueDrag(bool escapePressed, DWORD keyState);
  virtual HRESULT GiveFeedback(DWORD effect);
};

// The target is not owned; revoke it before it goes. Fails for an unknown
// window or one that already has a target.
bool RegisterDropTarget(HWND hwnd, DropTarget* target);
bool RevokeDropTarget(HWND hwnd);
// The registered target under a screen point: the window there or its
// nearest registered ancestor; {null, null} when there is none.
std::pair<HWND, DropTarget*> DropTargetAt(POINT pt);

// Runs the drag loop. With `startRect` (screen coordinates) the drag starts
// only once the pointer leaves it; releasing the button or Escape before
// that ends with DRAGDROP_S_CANCEL and no effect. Returns DRAGDROP_S_DROP
// (effect: what the target did, possibly none) or DRAGDROP_S_CANCEL.
HRESULT DoDragDrop(const DragData& data, DropSource* source, DWORD allowedEffects,
                   DWORD* effect, const RECT* startRect = nullptr);

}  // namespace mv
