// The drop target of a toolbar: passes drags of toolbar buttons to its bar
// while customize mode runs, and refuses everything else.
#pragma once

#include "platform/user/drag_drop.h"

class CMVSToolBar;

class CMVSToolbarDropTarget : public mv::DropTarget {
 public:
  explicit CMVSToolbarDropTarget(CMVSToolBar* bar) : m_bar(bar) {}
  HRESULT DragEnter(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) override;

 private:
  CMVSToolBar* m_bar;  // owns this target
  mv::DragData m_data;  // the data of the drag over the bar
  bool m_entered = false;
};
