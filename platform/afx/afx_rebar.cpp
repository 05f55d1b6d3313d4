#include "platform/afx/afx_rebar.h"

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BOOL CReBar::Create(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
  InitCommonControls();  // the control's class
  m_dwStyle = style & CBRS_ALL;
  // The frame sizes the bar: the control only reports its height.
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | ctrlStyle | CCS_NORESIZE | CCS_NOPARENTALIGN;
  return CreateEx(0, REBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

BOOL CReBar::AddBar(CWnd* bar, LPCTSTR text, DWORD bandStyle) {
  if (!m_hWnd || !bar || !bar->GetSafeHwnd()) return FALSE;
  CSize size;
  if (auto* controlBar = DYNAMIC_DOWNCAST(CControlBar, bar)) {
    controlBar->SetBarStyle(controlBar->GetBarStyle() & ~(CBRS_BORDER_ANY | CBRS_BORDER_3D));
    size = controlBar->CalcFixedLayout(FALSE, TRUE);
  } else {
    CRect rect;
    bar->GetWindowRect(&rect);
    size = rect.Size();
  }
  REBARBANDINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
  if (text) info.fMask |= RBBIM_TEXT;
  info.fStyle = bandStyle;
  info.lpText = const_cast<LPWSTR>(text);
  info.hwndChild = bar->GetSafeHwnd();
  info.cxMinChild = static_cast<UINT>(size.cx);
  info.cyMinChild = static_cast<UINT>(size.cy);
  info.cxIdeal = static_cast<UINT>(size.cx);
  info.wID = static_cast<UINT>(bar->GetDlgCtrlID());
  if (!SendMessage(RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info))) return FALSE;
  if (CFrameWnd* frame = AfxGetParentFrame(this)) frame->RecalcLayout();
  return TRUE;
}

int CReBar::GetBandCount() const { return m_hWnd ? static_cast<int>(SendMessage(RB_GETBANDCOUNT)) : 0; }

CSize CReBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CRect client;
  GetClientRect(&client);
  const int height = static_cast<int>(SendMessage(RB_GETBARHEIGHT));
  return CSize(stretch && horizontal ? 32767 : client.Width(), height);
}

CSize CReBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

BOOL CReBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == RBN_HEIGHTCHANGE) {
    // The rows changed height: the frame gives the bar its new strip.
    if (CFrameWnd* frame = AfxGetParentFrame(this)) frame->RecalcLayout();
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CControlBar::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CReBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Painting and the mouse are the control's: no bar borders, no dock drag.
  switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCPAINT:
    case WM_NCCALCSIZE: return DefWindowProc(message, wParam, lParam);
    default: return CControlBar::WindowProc(message, wParam, lParam);
  }
}
