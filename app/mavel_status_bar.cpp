#include "app/mavel_status_bar.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"

IMPLEMENT_DYNCREATE(CMavelStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CMavelStatusBar, CStatusBar)
  ON_WM_SIZE()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

CMavelStatusBar::OverwriteQuery& OverwriteQueryHook() {
  static CMavelStatusBar::OverwriteQuery query;
  return query;
}

// The bar's own small face: Arial at 8.5 points.
HFONT CreatePaneFont(HDC dc) {
  const int height = -::MulDiv(85, ::GetDeviceCaps(dc, LOGPIXELSY), 720);
  return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                       0, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, u"Arial");
}

// Panes of the main window's bar: (id, width, stretches).
struct MainPane {
  UINT id;
  int width;
  bool stretch;
};
constexpr MainPane kMainPanes[] = {
    {0, 60, true}, {37496, 48, false}, {37490, 200, false}, {37491, 180, false},
    {37466, 60, false}, {59140, 24, false}, {59138, 24, false}, {59137, 24, false},
};

}  // namespace

bool CMavelStatusBar::CreateMainPanes(CFrameWnd* frame) {
  if (frame == nullptr || !Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return false;
  UINT ids[std::size(kMainPanes)];
  for (std::size_t i = 0; i < std::size(kMainPanes); ++i) ids[i] = kMainPanes[i].id;
  if (!SetIndicators(ids, static_cast<int>(std::size(ids)))) return false;
  for (std::size_t i = 0; i < std::size(kMainPanes); ++i)
    SetPaneInfo(static_cast<int>(i), kMainPanes[i].id, kMainPanes[i].stretch ? SBPS_STRETCH : SBPS_NORMAL,
                kMainPanes[i].width);
  SetPaneText(1, u"");
  return true;
}

void CMavelStatusBar::SetOverwriteQuery(OverwriteQuery query) { OverwriteQueryHook() = std::move(query); }

int CMavelStatusBar::SetPanes(LPCTSTR message, LPCTSTR data, LPCTSTR mouse, LPCTSTR object, const COLORREF* color) {
  if (GetSafeHwnd() == nullptr) return 0;
  const std::pair<int, LPCTSTR> texts[] = {{0, message}, {2, data}, {3, mouse}, {4, object}};
  for (const auto& [pane, text] : texts)
    if (text != nullptr) SetPaneText(pane, text);
  if (color != nullptr) ShowSample(m_samplePane, *color);
  else HideSample();
  return 1;
}

void CMavelStatusBar::ShowSample(int pane, COLORREF color) {
  if (pane < 0 || pane >= GetCount() || GetSafeHwnd() == nullptr) return;
  m_samplePane = pane;
  m_sample.SetColor(color, true);
  const CRect place = SampleRect();
  if (m_sample.GetSafeHwnd() == nullptr) {
    if (!m_sample.CreateIn(*this, place)) return;
  } else {
    m_sample.MoveWindow(place, FALSE);
  }
  m_sample.ShowWindow(SW_SHOWNA);
}

void CMavelStatusBar::HideSample() {
  if (m_sample.GetSafeHwnd() != nullptr) m_sample.ShowWindow(SW_HIDE);
}

CRect CMavelStatusBar::SampleRect() const {
  CRect rect;
  GetItemRect(m_samplePane, &rect);
  const int edge = ::GetSystemMetrics(SM_CXEDGE);
  if (m_samplePane == GetCount() - 1) {
    if (GetPaneStyle(m_samplePane) & SBPS_STRETCH) {
      CRect client;
      GetClientRect(&client);
      rect.right = client.right;
    } else {
      UINT id = 0, style = 0;
      int width = 0;
      GetPaneInfo(m_samplePane, id, style, width);
      rect.right = rect.left + 3 * edge + width;
    }
  }
  rect.left += 1;
  rect.top += 1;
  rect.bottom -= 1;
  rect.right -= edge;
  rect.right = std::min<LONG>(rect.right, rect.left + kMaxSampleWidth);
  return rect;
}

void CMavelStatusBar::OnSize(UINT type, int cx, int cy) {
  CStatusBar::OnSize(type, cx, cy);
  if (m_sample.GetSafeHwnd() != nullptr) m_sample.MoveWindow(SampleRect(), TRUE);
}

void CMavelStatusBar::OnLButtonDblClk(UINT flags, CPoint point) {
  for (int i = 0; i < GetCount(); ++i) {
    CRect rect;
    GetItemRect(i, &rect);
    if (!rect.PtInRect(point)) continue;
    UINT key = 0;
    switch (GetItemID(i)) {
      case kOverwriteId: key = VK_INSERT; break;
      case kNumLockId: key = VK_NUMLOCK; break;
      case kCapsLockId: key = VK_CAPITAL; break;
      default: break;
    }
    if (key == 0) break;
    // A press and release as the keyboard would send them.
    mv::input::KeyDown(key);
    mv::input::KeyUp(key);
    return;
  }
  CStatusBar::OnLButtonDblClk(flags, point);
}

bool CMavelStatusBar::IsIndicatorOff(UINT id) const {
  switch (id) {
    case kCapsLockId: return (::GetKeyState(VK_CAPITAL) & 1) == 0;
    case kNumLockId: return (::GetKeyState(VK_NUMLOCK) & 1) == 0;
    case kOverwriteId: {
      bool known = false;
      const bool on = OverwriteQueryHook() && OverwriteQueryHook()(known);
      return !known || !on;
    }
    default: return false;
  }
}

void CMavelStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CStatusBar::OnUpdateCmdUI(target, disableIfNoHandler);
  unsigned off = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (IsIndicatorOff(GetItemID(i))) off |= 1u << i;
  if (off == m_indicatorsOff) return;
  for (int i = 0; i < GetCount(); ++i) {
    if (((off ^ m_indicatorsOff) & (1u << i)) == 0) continue;
    CRect rect;
    GetItemRect(i, &rect);
    ::InvalidateRect(GetSafeHwnd(), &rect, TRUE);
  }
  m_indicatorsOff = off;
}

void CMavelStatusBar::DrawItem(DRAWITEMSTRUCT* item) {
  const HDC dc = item->hDC;
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor =
      ::SetTextColor(dc, ::GetSysColor(IsIndicatorOff(item->itemID) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  const HFONT font = CreatePaneFont(dc);
  const HGDIOBJ oldFont = ::SelectObject(dc, font);
  CString text = GetPaneText(static_cast<int>(item->itemData));
  if (text.GetLength() > 0 && text.GetString()[0] != u' ') text = CString(u" ") + text;
  RECT rect = item->rcItem;
  if (text.GetLength() > 0) ::DrawTextW(dc, text, text.GetLength(), &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  ::SetTextColor(dc, oldColor);
  ::SetBkMode(dc, oldMode);
}

void CMavelStatusBar::DoPaint(CDC* cdc) {
  CControlBar::DoPaint(cdc);
  const HDC dc = cdc->GetSafeHdc();
  const std::vector<CRect> rects = PaneRects();
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    CRect rect = rects[i];
    const UINT style = m_panes[i].style;
    if (!(style & SBPS_NOBORDERS)) ::DrawEdge(dc, &rect, (style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    rect.DeflateRect(1, 1);  // inside the edge; the narrow indicator panes need every pixel
    DRAWITEMSTRUCT item{};
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemID = m_panes[i].id;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetSafeHwnd();
    item.hDC = dc;
    item.rcItem = rect;
    item.itemData = i;
    DrawItem(&item);
  }
}
