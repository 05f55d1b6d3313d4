// The script editor as a window scripts address: the placement of its frame.
#include "script/editor/basic_view.h"

WindowPlacementRecord CBasicView::FramePlacement() const {
  WindowPlacementRecord record;
  if (CFrameWnd* frame = GetParentFrame()) record.Capture(frame->GetSafeHwnd());
  return record;
}

int CBasicView::GetWindowState() { return FramePlacement().state; }
int CBasicView::GetWindowLeft() { return FramePlacement().left; }
int CBasicView::GetWindowTop() { return FramePlacement().top; }

int CBasicView::GetWindowWidth() {
  const WindowPlacementRecord record = FramePlacement();
  return record.right - record.left;
}

int CBasicView::GetWindowHeight() {
  const WindowPlacementRecord record = FramePlacement();
  return record.bottom - record.top;
}

void CBasicView::SetWindowRect(int left, int top, int width, int height) {
  if (CFrameWnd* frame = GetParentFrame()) ::MoveWindow(frame->GetSafeHwnd(), left, top, width, height, TRUE);
}

void CBasicView::SetFrameState(int state) {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  WindowPlacementRecord record;
  record.Capture(frame->GetSafeHwnd());
  record.state = state;
  record.Apply(frame->GetSafeHwnd());
}
