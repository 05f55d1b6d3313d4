#include "uiframework/mvs_dialog_bar.h"

#include <algorithm>

#include "platform/afx/afx_frame.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNCREATE(CMVSDialogBar, CMVSSizingControlBar)

BEGIN_MESSAGE_MAP(CMVSDialogBar, CMVSSizingControlBar)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
END_MESSAGE_MAP()

BOOL CMVSDialogBar::CreateFromTemplate(CWnd* parent, const DLGTEMPLATEW& dialog, LPCTSTR name, UINT id,
                                       DWORD style, BOOL hasCaption) {
  const RECT size = mv::DialogUnitsToPixels(RECT{0, 0, dialog.cx, dialog.cy});
  sizeDefault = CSize(size.right, size.bottom);
  templateName = name;
  if (!Create(dialog.title.c_str(), parent, sizeDefault, hasCaption, id, style)) return FALSE;
  // The bar is no dialog window of its own, so its controls take the
  // dialog font every template without a face of its own gets.
  const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (!mv::CreateDialogItems(nullptr, dialog, m_hWnd, font)) {
    DestroyWindow();
    return FALSE;
  }
  SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(::GetWindow(m_hWnd, GW_CHILD)), 0);
  return TRUE;
}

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

BOOL CMVSDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Floating, the bar sits in a floating frame; the commands are the dock site's.
  CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetDockingFrame();
  if (lParam && frame && frame->SendMessage(WM_COMMAND, wParam, lParam)) return TRUE;
  return CMVSSizingControlBar::OnCommand(wParam, lParam);
}

// This system has no embedded-object controls to make from a template, so
// after the default handling there is nothing that can fail.
LRESULT CMVSDialogBar::OnInitDialog(WPARAM, LPARAM) {
  Default();
  return TRUE;
}

LRESULT CMVSDialogBar::OnEraseBackground(WPARAM wParam, LPARAM) {
  CRect client;
  GetClientRect(&client);
  const MVSUiData& ui = MVSUiData::Instance();
  FillRect(reinterpret_cast<HDC>(wParam), &client, ui.buttonFaceBrush ? ui.buttonFaceBrush : GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}
