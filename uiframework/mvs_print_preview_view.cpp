#include "uiframework/mvs_print_preview_view.h"

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_status_bar.h"

IMPLEMENT_DYNCREATE(CMVSPrintPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CMVSPrintPreviewView::PreviewToolBar, CMVSToolBar)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuIgnored)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMVSPrintPreviewView, CPreviewView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_NUMPAGE, OnUpdatePageCount)
END_MESSAGE_MAP()

void CMVSPrintPreviewView::OnDestroy() {
  // The frame's status bar gets its mode back while both windows exist.
  if (statusBar && ::IsWindow(statusBarWnd) && CWnd::FromHandlePermanent(statusBarWnd) == statusBar) {
    statusBar->SetWindowText(u"");
    statusBar->SetSimple(savedSimple);
  }
  statusBar = nullptr;
  CPreviewView::OnDestroy();
}

int CMVSPrintPreviewView::OnCreate(CREATESTRUCT* cs) {
  if (CPreviewView::OnCreate(cs) == -1) return -1;
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_BORDER_3D | CBRS_FLYBY |
                           CBRS_TOOLTIPS | CBRS_HIDE_INPLACE;
  // Without its toolbar the preview keeps the class library's buttons.
  if (!m_pToolBar || !toolBar.Create(m_pToolBar, kStyle, AFX_IDW_TOOLBAR) ||
      !toolBar.LoadToolBar(kToolbarResource, 0, 0, TRUE)) {
    return 0;
  }
  pageCountIndex = toolBar.CommandToIndex(ID_PREVIEW_NUMPAGE);
  if (const CMVSToolbarButton* count = toolBar.GetButton(pageCountIndex)) onePageImage = count->imageIndex;
  if (const int placeholder = toolBar.CommandToIndex(kTwoPagesPlaceholder); placeholder >= 0) {
    twoPagesImage = toolBar.GetButton(placeholder)->imageIndex;
    toolBar.RemoveButton(placeholder);
  }
  if (const int print = toolBar.CommandToIndex(ID_PREVIEW_PRINT); print >= 0)
    toolBar.SetButtonLabel(print, nullptr, TRUE, TRUE);
  LayoutToolBar();

  CFrameWnd* frame = GetParentFrame();
  CWnd* bar = frame ? frame->GetDlgItem(AFX_IDW_STATUS_BAR) : nullptr;
  statusBar = dynamic_cast<CStatusBar*>(bar);
  if (statusBar) {
    statusBarWnd = statusBar->GetSafeHwnd();
    savedSimple = statusBar->IsSimple();
    statusBar->SetSimple(TRUE);
    statusBar->SetWindowText(u"");
  }
  return 0;
}

void CMVSPrintPreviewView::OnSize(UINT type, int cx, int cy) {
  CPreviewView::OnSize(type, cx, cy);
  LayoutToolBar();
}

void CMVSPrintPreviewView::LayoutToolBar() {
  if (!toolBar.GetSafeHwnd() || !m_pToolBar || !m_pToolBar->GetSafeHwnd()) return;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  const CSize size = toolBar.CalcFixedLayout(TRUE, TRUE);
  CRect client;
  frame->GetClientRect(&client);
  toolBar.SetWindowPos(nullptr, 0, 0, client.Width(), size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (m_pToolBar->m_nDefaultHeight != size.cy) {
    m_pToolBar->m_nDefaultHeight = size.cy;
    frame->RecalcLayout();
    frame->UpdateWindow();
  }
}

void CMVSPrintPreviewView::OnUpdatePageCount(CCmdUI* cmdUI) {
  const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
  const UINT pages = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() - m_pPreviewInfo->GetMinPage() + 1 : 1;
  cmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && (pages > 1 || shown > 1));
  if (pageCountIndex < 0 || !toolBar.GetSafeHwnd()) return;
  CMVSToolbarButton* button = toolBar.GetButton(pageCountIndex);
  if (!button) return;
  // The button offers the other view: its text and picture show it.
  CString text;
  text.LoadString(shown == 1 ? kTwoPagesText : kOnePageText);
  const int image = shown == 1 ? twoPagesImage : onePageImage;
  if (button->text != text || button->imageIndex != image) {
    button->text = text;
    button->AssignImage(image);
    toolBar.InvalidateButton(pageCountIndex);
  }
}
