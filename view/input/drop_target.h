// The drawing view as a drop target: files and text dragged in from other
// programs become objects of the shown page where they are dropped
// (drop_insert.h). This header names the platform's drag data, which the
// shape headers name as well: a source includes one or the other.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/user/drag_drop.h"
#include "view/core/view_extension.h"
#include "view/input/drop_insert.h"

class CMVDropSession;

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

  // The drag being shown over the view.
  CMVDropSession& Session() { return *m_session; }

 private:
  POINT ClientPoint(POINT screen) const;
  // Previews of a metafile, a bitmap or text from another program.
  DWORD EnterOutsideData(const mv::DragData& data, POINT client);
  // Dropped files of the document kinds open in windows of their own.
  void OpenDroppedDocuments(const std::vector<std::u16string>& files);

  std::unique_ptr<CMVDropSession> m_session;
  bool m_collaboration = false;  // the drag carries collaboration XML
  HWND m_registered = nullptr;
};

namespace mv {
// The text of a drag, up to its terminator: its UTF-16 text, else its
// 8-bit text in the ANSI code page of its CF_LOCALE (the user's without
// one), else its OEM text; empty when it carries none.
std::u16string DraggedText(const DragData& data);
}  // namespace mv
