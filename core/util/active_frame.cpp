#include "core/util/active_frame.h"

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"

CFrameWnd* GetActiveChildFrame() {
  auto* mainFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (!mainFrame || !::IsWindow(mainFrame->GetSafeHwnd())) return nullptr;
  return mainFrame->GetActiveFrame();
}

CView* GetActiveView() {
  CFrameWnd* frame = GetActiveChildFrame();
  return frame ? frame->GetActiveView() : nullptr;
}
