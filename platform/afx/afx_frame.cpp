// Frame windows: the active view and the command route through it.
#include "platform/afx/afx_frame.h"

#include "platform/afx/afx_win_app.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMessage)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelpMessage)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CFrameWnd::OnSetFocus(CWnd* oldWnd) {
  // The keyboard given to a frame belongs to its active view.
  if (m_pViewActive && m_pViewActive->GetSafeHwnd())
    m_pViewActive->SetFocus();
  else
    CWnd::OnSetFocus(oldWnd);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* previous = m_pViewActive;
  if (view == previous) return;
  m_pViewActive = nullptr;  // no commands reach a view between the two calls
  if (notify && previous) previous->OnActivateView(FALSE, view, previous);
  m_pViewActive = view;
  if (notify && view) view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument() {
  return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CFrameWnd::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<std::uintptr_t>(lParam))) return Default();  // the system menu
  mv::UpdateMenuCmdUI(reinterpret_cast<HMENU>(wParam), this, m_bAutoMenuEnable);
  return 0;
}

void CFrameWnd::OnDestroy() {
  m_pViewActive = nullptr;  // the views go with their windows
  CWnd::OnDestroy();
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  m_bDelayedLayout = FALSE;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}
