// The status bar: panes, their layout and painting, the prompt and simple mode.
#include "platform/afx/afx_status_bar.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr int kPaneEdge = 2;  // sunken edge and the gap inside it
constexpr int kPaneGap = 2;   // between panes
}  // namespace

CStatusBar::CStatusBar() { SetBorders(0, 2, 0, 0); }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  // The bar's edge is drawn by the panes; no border lines of its own.
  return CreateBar(parent, style & ~CBRS_BORDER_ANY, id);
}

int CStatusBar::TextWidth(const CString& text) const {
  if (!m_hWnd || text.GetLength() == 0) return 0;
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
  SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.clear();
  BOOL allFound = TRUE;
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    if (pane.id != ID_SEPARATOR) {
      if (const std::u16string* text = mv::FindStringResource(pane.id))
        pane.text = CString(*text);
      else
        allFound = FALSE;  // the pane stays, empty and narrow
      pane.cxText = TextWidth(pane.text);
    }
    m_panes.push_back(pane);
  }
  if (!m_panes.empty()) m_panes.front().style |= SBPS_NOBORDERS | SBPS_STRETCH;
  Invalidate();
  return allFound;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_panes[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

std::vector<CRect> CStatusBar::PaneRects() const {
  CRect inside;
  GetClientRect(&inside);
  CalcInsideRect(inside, TRUE);
  std::vector<CRect> rects;
  int total = 0;
  for (const Pane& pane : m_panes) total += pane.cxText + 2 * kPaneEdge + kPaneGap;
  total = std::max(0, total - kPaneGap);
  int slack = std::max(0, inside.Width() - total);
  int x = inside.left;
  for (const Pane& pane : m_panes) {
    int width = pane.cxText + 2 * kPaneEdge;
    if ((pane.style & SBPS_STRETCH) && slack > 0) {
      width += slack;  // only the first stretching pane takes the slack
      slack = 0;
    }
    rects.emplace_back(x, inside.top, x + width, inside.bottom);
    x += width + kPaneGap;
  }
  return rects;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
  const std::vector<CRect> rects = PaneRects();
  *rect = index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<std::size_t>(index)] : CRect();
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<std::size_t>(index)];
  const CString value(text ? text : u"");
  if (pane.text == value) return TRUE;
  pane.text = value;
  if (update && m_hWnd) {
    CRect rect;
    GetItemRect(index, &rect);
    InvalidateRect(m_hWnd, &rect, TRUE);
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  id = GetItemID(index);
  style = GetPaneStyle(index);
  width = index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].cxText : 0;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = m_panes[static_cast<std::size_t>(index)];
  pane.id = id;
  pane.style = style;
  pane.cxText = std::max(0, width);
  Invalidate();
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount() || m_panes[static_cast<std::size_t>(index)].style == style) return;
  m_panes[static_cast<std::size_t>(index)].style = style;
  Invalidate();
}

void CStatusBar::SetSimple(BOOL simple) {
  if (m_bSimple == simple) return;
  m_bSimple = simple;
  if (m_hWnd) Invalidate();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  const auto* text = reinterpret_cast<LPCTSTR>(lParam);
  if (m_bSimple) {
    m_strSimple = CString(text ? text : u"");
    Invalidate();
  } else {
    // The prompt goes to the first pane without a command.
    const int index = CommandToIndex(ID_SEPARATOR);
    if (index < 0) return FALSE;
    SetPaneText(index, text);
  }
  Default();  // the window keeps the text too, for GetWindowText
  return TRUE;
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  Invalidate();  // the stretching pane changed width
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CRect inside;
  CalcInsideRect(inside, TRUE);
  CSize size(0, m_nPaneHeight + inside.top - inside.bottom);
  if (stretch && horizontal) {
    size.cx = 32767;
  } else {
    for (const Pane& pane : m_panes) size.cx += pane.cxText + 2 * kPaneEdge + kPaneGap;
    size.cx += inside.left - inside.right;
  }
  return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    state.m_nID = m_panes[static_cast<std::size_t>(i)].id;
    if (state.m_nID == ID_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    // Indicators without a handler stay as they are: they are not commands.
    state.DoUpdate(target, FALSE);
  }
}

void CStatusBar::DoPaint(CDC* cdc) {
  CControlBar::DoPaint(cdc);
  const HDC dc = cdc->GetSafeHdc();
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const auto drawPane = [dc](CRect rect, UINT style, const CString& text) {
    if (!(style & SBPS_NOBORDERS)) DrawEdge(dc, &rect, (style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    rect.DeflateRect(kPaneEdge, 0);
    if (!(style & SBPS_DISABLED) && text.GetLength() > 0)
      DrawTextW(dc, text, text.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  if (m_bSimple) {
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, TRUE);
    drawPane(inside, SBPS_NOBORDERS, m_strSimple);
  } else {
    const std::vector<CRect> rects = PaneRects();
    for (std::size_t i = 0; i < m_panes.size(); ++i) drawPane(rects[i], m_panes[i].style, m_panes[i].text);
  }
  SelectObject(dc, oldFont);
}

void CStatusCmdUI::Enable(BOOL on) {
  m_bEnableChanged = TRUE;
  auto* bar = static_cast<CStatusBar*>(m_pOther);
  const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
  bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? style : style | SBPS_DISABLED);
}

void CStatusCmdUI::SetCheck(int check) {
  auto* bar = static_cast<CStatusBar*>(m_pOther);
  const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
  bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? style | SBPS_POPOUT : style);
}

void CStatusCmdUI::SetText(LPCTSTR text) {
  static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
}
