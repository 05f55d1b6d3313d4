#include "uiframework/mvs_dialog_bar.h"

#include <algorithm>

#include "platform/afx/afx_frame.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNCREATE(CMVSDialogBar, CMVSSizingControlBar)

BEGIN_MESSAGE_MAP(CMVSDialogBar, CMVSSizingControlBar)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

CSize CMVSDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  if (useSizingLayout) return CMVSSizingControlBar::CalcFixedLayout(stretch, horizontal);
  CSize size = sizeDefault;
  if (stretch) (horizontal ? size.cx : size.cy) = 32767;
  CRect inside;
  CalcInsideRect(inside, horizontal);
  size.cx += inside.left - inside.right;
  size.cy += inside.top - inside.bottom;
  const CSize least = CControlBar::CalcFixedLayout(stretch, horizontal);
  return CSize(std::max(size.cx, least.cx), std::max(size.cy, least.cy));
}

CSize CMVSDialogBar::CalcDynamicLayout(int length, DWORD mode) {
  if (useSizingLayout) return CMVSSizingControlBar::CalcDynamicLayout(length, mode);
  // The length asked for is ignored: a fixed dialog bar neither stretches
  // nor shrinks with its floating frame.
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CMVSDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  UpdateDialogControls(target, disableIfNoHandler);
}

LRESULT CMVSDialogBar::OnEraseBackground(WPARAM wParam, LPARAM) {
  CRect client;
  GetClientRect(&client);
  const MVSUiData& ui = MVSUiData::Instance();
  FillRect(reinterpret_cast<HDC>(wParam), &client, ui.buttonFaceBrush ? ui.buttonFaceBrush : GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}
