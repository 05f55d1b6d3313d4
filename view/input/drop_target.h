// The drawing view as a drop target: files and text dragged in from other
// programs become objects of the shown page where they are dropped
// (drop_insert.h). This header names the platform's drag data, which the
// shape headers name as well: a source includes one or the other.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/user/drag_drop.h"
#include "view/core/view_extension.h"
#include "view/input/drop_insert.h"

class CMVDropTargetExtension : public CMVViewExtension, public mv::DropTarget {
 public:
  explicit CMVDropTargetExtension(CMavelView& view);
  ~CMVDropTargetExtension() override;

  // Registers the view's window as a drop target when it is made and
  // revokes it when it goes.
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  HRESULT DragEnter(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) override;

 private:
  // What a drop of the data would do: DROPEFFECT_COPY or DROPEFFECT_NONE.
  static DWORD EffectFor(const mv::DragData& data);
  MVDPoint DocumentPoint(POINT screen) const;

  DWORD m_effect = 0;
  HWND m_registered = nullptr;
};

namespace mv {
// The text of a drag: its UTF-16 text, else its 8-bit text read as
// Latin-1, each up to its terminator; empty when it carries none.
std::u16string DraggedText(const DragData& data);
}  // namespace mv
