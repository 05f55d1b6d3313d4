#include "uiframework/mvs_sizing_control_bar.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "uiframework/mvs_dock_context.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_mini_dock_frame.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_tool_dock_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNAMIC(CMVSSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CMVSSizingControlBar, CControlBar)
  ON_MESSAGE(WM_CREATE, OnCreateMessage)
  ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
  ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
  ON_MESSAGE(WM_NCPAINT, OnNcPaint)
  ON_MESSAGE(WM_PAINT, OnPaintMessage)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
  ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMove)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkMessage)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
  ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDownMessage)
  ON_MESSAGE(WM_NCRBUTTONUP, OnNcRButtonUp)
  ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
  ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()

std::vector<CMVSSizingControlBar*> CMVSSizingControlBar::SizingBarArray;
std::list<CMVSSizingControlBar*> CMVSSizingControlBar::SizingBarList;
BOOL CMVSSizingControlBar::SizingBarTracking = FALSE;

namespace {

constexpr const char16_t* kSizingBarClass = u"MVSSizingControlBar";

LPCTSTR SizingBarClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(nullptr, kSizingBarClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kSizingBarClass;
    RegisterClassExW(&wc);
  }
  return kSizingBarClass;
}

bool IsSizingBar(const void* entry) {
  const auto& all = CMVSSizingControlBar::SizingBarArray;
  return std::find(all.begin(), all.end(), entry) != all.end();
}

SIZE CaptionButtonSize() {
  const SIZE glyph = MVSMenuGlyphs::GetSize();
  return {glyph.cx + 4, glyph.cy + 4};
}

// A window DC of the bar, released with the object.
class BarWindowDC {
 public:
  explicit BarWindowDC(HWND hwnd) : m_hwnd(hwnd), m_hdc(GetWindowDC(hwnd)) { m_dc.Attach(m_hdc); }
  ~BarWindowDC() {
    m_dc.Detach();
    if (m_hdc) ReleaseDC(m_hwnd, m_hdc);
  }
  BarWindowDC(const BarWindowDC&) = delete;
  BarWindowDC& operator=(const BarWindowDC&) = delete;
  CDC* operator->() { return &m_dc; }
  CDC* Get() { return &m_dc; }
  HDC Handle() const { return m_hdc; }

 private:
  HWND m_hwnd;
  HDC m_hdc;
  CDC m_dc;
};

CPoint ScreenPointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

}  // namespace

CRect CMVSSizingControlBar::CaptionButton::Rect() const {
  const SIZE size = CaptionButtonSize();
  return CRect(pos, CSize(size.cx, size.cy));
}

CMVSSizingControlBar::CMVSSizingControlBar() {
  buttons[0].hitCode = kHitHide;
  buttons[0].tipTextId = kTipHide;
  buttons[1].hitCode = HTMAXBUTTON;
  buttons[1].tipTextId = kTipExpand;
}

CMVSSizingControlBar::~CMVSSizingControlBar() {
  std::erase(SizingBarArray, this);
  SizingBarList.remove(this);
}

BOOL CMVSSizingControlBar::Create(LPCTSTR title, CWnd* parent, CSize defaultSize, BOOL hasCaption, UINT id,
                                  DWORD style) {
  m_dwStyle = style & (0xFFFF | CBRS_GRIPPER);
  sizeHorz = sizeVert = sizeFloat = defaultSize;
  captionSize = hasCaption ? std::max(MVSUiData::Instance().textHeight, 12) : 0;
  const DWORD windowStyle = (style & ~(CBRS_GRIPPER | 0xFFFFu)) | WS_CLIPCHILDREN;
  if (!CreateEx(0, SizingBarClass(), title, windowStyle, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  m_dwStyle |= CBRS_SIZE_DYNAMIC;
  return TRUE;
}

void CMVSSizingControlBar::EnableDocking(DWORD dockStyle) {
  CControlBar::EnableDocking(dockStyle);
  if (!m_pDockContext) return;
  delete m_pDockContext;
  m_pDockContext = new CMVSDockContext(this);
}

BOOL CMVSSizingControlBar::DestroyWindow() {
  std::erase(SizingBarArray, this);
  return CControlBar::DestroyWindow();
}

void CMVSSizingControlBar::SetMinSize(CSize size) {
  sizeMin = size;
  sizeFloat.cx = std::max(sizeFloat.cx, size.cx);
  sizeFloat.cy = std::max(sizeFloat.cy, size.cy);
}

void CMVSSizingControlBar::SetMaxSize(CSize size) {
  sizeMax = size;
  if (size.cx > 0) sizeFloat.cx = std::min(sizeFloat.cx, size.cx);
  if (size.cy > 0) sizeFloat.cy = std::min(sizeFloat.cy, size.cy);
}

BOOL CMVSSizingControlBar::IsDockedHorizontally() const {
  return dockBarId == AFX_IDW_DOCKBAR_TOP || dockBarId == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CMVSSizingControlBar::IsDockedVertically() const {
  return dockBarId == AFX_IDW_DOCKBAR_LEFT || dockBarId == AFX_IDW_DOCKBAR_RIGHT;
}

BOOL CMVSSizingControlBar::IsFloating() const { return !IsDockedHorizontally() && !IsDockedVertically(); }

void CMVSSizingControlBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
}

void CMVSSizingControlBar::OnCustomizeMode(BOOL on) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, !on);
}

// ---------------------------------------------------------------------------
// Rows

BOOL CMVSSizingControlBar::GetRowBounds(int& first, int& last) const {
  if (!m_pDockBar) return FALSE;
  const auto& entries = m_pDockBar->m_arrBars;
  const int self = m_pDockBar->FindBar(this);
  if (self < 0) return FALSE;
  first = self;
  while (first > 0 && entries[static_cast<std::size_t>(first - 1)]) --first;
  last = self;
  while (last + 1 < static_cast<int>(entries.size()) && entries[static_cast<std::size_t>(last + 1)]) ++last;
  return TRUE;
}

std::vector<CMVSSizingControlBar*> CMVSSizingControlBar::GetRowBars(int* self) const {
  std::vector<CMVSSizingControlBar*> bars;
  if (self) *self = -1;
  int first = 0, last = -1;
  if (!GetRowBounds(first, last)) return bars;
  for (int i = first; i <= last; ++i) {
    CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
    if (!bar || !IsSizingBar(bar) || !bar->IsVisible()) continue;
    if (bar == this && self) *self = static_cast<int>(bars.size());
    bars.push_back(static_cast<CMVSSizingControlBar*>(bar));
  }
  return bars;
}

BOOL CMVSSizingControlBar::IsLastInRow() const {
  int first = 0, last = -1;
  if (!GetRowBounds(first, last)) return TRUE;
  for (int i = last; i >= first; --i) {
    CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
    if (bar && bar->IsVisible()) return bar == this;
  }
  return TRUE;
}

BOOL CMVSSizingControlBar::CanDragEdge(UINT edge) const {
  switch (edge) {
    case kEdgeLeft: return dockBarId == AFX_IDW_DOCKBAR_RIGHT && (edges & kEdgeLeft);
    case kEdgeTop: return dockBarId == AFX_IDW_DOCKBAR_BOTTOM && (edges & kEdgeTop);
    case kEdgeRight: return (dockBarId == AFX_IDW_DOCKBAR_LEFT || !IsLastInRow()) && (edges & kEdgeRight);
    case kEdgeBottom: return dockBarId == AFX_IDW_DOCKBAR_TOP || (!IsLastInRow() && (edges & kEdgeBottom));
    default: return FALSE;
  }
}

BOOL CMVSSizingControlBar::GetSizingEdgeRect(UINT edge, CRect& rect) const {
  if (!CanDragEdge(edge)) return FALSE;
  CRect window;
  GetWindowRect(&window);
  rect = window;
  if (edges & kDrawEdges) rect.DeflateRect(1, 1);
  const bool horz = IsDockedHorizontally() != FALSE;
  switch (edge) {
    case kEdgeLeft:
    case kEdgeRight:
      if (edge == kEdgeLeft)
        rect.right = rect.left + edgeWidth;
      else
        rect.left = rect.right - edgeWidth;
      if (horz) {
        rect.DeflateRect(0, edgeWidth);
        if (dockBarId == AFX_IDW_DOCKBAR_BOTTOM) rect.bottom = window.bottom + 1;
        if (dockBarId == AFX_IDW_DOCKBAR_TOP) rect.top = window.top - 1;
      }
      break;
    default:
      if (edge == kEdgeTop)
        rect.bottom = rect.top + edgeWidth;
      else
        rect.top = rect.bottom - edgeWidth;
      if (IsDockedVertically()) {
        rect.DeflateRect(edgeWidth, 0);
        if (dockBarId == AFX_IDW_DOCKBAR_LEFT) rect.left = window.left - 1;
        if (dockBarId == AFX_IDW_DOCKBAR_RIGHT) rect.right = window.right + 1;
      }
      break;
  }
  return TRUE;
}

BOOL CMVSSizingControlBar::IsDraggingAcrossRow() const {
  if (IsDockedHorizontally()) return trackedEdge == HTLEFT || trackedEdge == HTRIGHT;
  return trackedEdge == HTTOP || trackedEdge == HTBOTTOM;
}

CMVSSizingControlBar* CMVSSizingControlBar::DragNeighbour() const {
  int self = -1;
  const auto bars = GetRowBars(&self);
  if (self < 0) return nullptr;
  const bool leading = trackedEdge == HTLEFT || trackedEdge == HTTOP;
  const int other = leading ? self - 1 : self + 1;
  return other >= 0 && other < static_cast<int>(bars.size()) ? bars[static_cast<std::size_t>(other)] : nullptr;
}

// ---------------------------------------------------------------------------
// Layout

CSize CMVSSizingControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  if (stretch) return horizontal ? CSize(32767, sizeHorz.cy) : CSize(sizeVert.cx, 32767);

  int self = -1;
  const auto bars = GetRowBars(&self);
  const bool query = m_pDockBar && m_pDockBar->m_bLayoutQuery;
  AFX_SIZEPARENTPARAMS layout{};
  layout.hDWP = query ? nullptr : BeginDeferWindowPos(static_cast<int>(bars.size()));
  for (CMVSSizingControlBar* bar : bars) bar->RecalcDelayShow(&layout);
  if (layout.hDWP) EndDeferWindowPos(layout.hDWP);
  singleInRow = bars.size() < 2;

  CRect area = m_pDockBar ? m_pDockBar->m_rectLayout : CRect();
  if (area.IsRectEmpty() && m_pDockSite) m_pDockSite->GetClientRect(&area);
  const int available = horizontal ? area.Width() : area.Height() - 2;
  if (IsVisible() && !IsFloating() && relayoutRow && self == 0)
    if (ShareRow(available, horizontal)) AlignRowBars();
  relayoutRow = FALSE;

  CSize result = horizontal ? sizeHorz : sizeVert;
  if (!horizontal && sizeMax.cx > 0) result.cx = std::min(result.cx, sizeMax.cx);
  if (horizontal && sizeMax.cy > 0) result.cy = std::min(result.cy, sizeMax.cy);
  result.cx = std::max(result.cx, sizeMin.cx);
  result.cy = std::max(result.cy, sizeMin.cy);
  return result;
}

BOOL CMVSSizingControlBar::ShareRow(int available, BOOL horizontal) {
  const auto length = [horizontal](CSize& size) -> int& { return horizontal ? size.cx : size.cy; };
  const auto thick = [horizontal](CSize& size) -> int& { return horizontal ? size.cy : size.cx; };
  const auto docked = [horizontal](CMVSSizingControlBar* bar) -> CSize& {
    return horizontal ? bar->sizeHorz : bar->sizeVert;
  };
  int first = 0, last = -1;
  if (!GetRowBounds(first, last)) return FALSE;
  // Other bars of the row keep their length.
  for (int i = first; i <= last; ++i) {
    CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
    if (!bar || IsSizingBar(bar) || !bar->IsVisible()) continue;
    CRect rect;
    bar->GetWindowRect(&rect);
    available -= horizontal ? rect.Width() : rect.Height();
  }
  const auto bars = GetRowBars();
  int lengths = 0, minimums = 2, thickest = 0;
  for (CMVSSizingControlBar* bar : bars) {
    lengths += length(docked(bar));
    minimums += length(bar->sizeMin);
    thickest = std::max(thickest, thick(docked(bar)));
  }
  if (minimums > available) {
    if (first != last) {
      // Too short for all of them: this bar goes to a row of its own just after.
      auto& entries = m_pDockBar->m_arrBars;
      const auto at = entries.begin() + last + 1;
      entries.insert(at, {static_cast<void*>(this), nullptr});
      const int old = m_pDockBar->FindBar(this);
      entries.erase(entries.begin() + old);
    }
    return FALSE;
  }
  for (CMVSSizingControlBar* bar : bars) thick(docked(bar)) = thickest;

  int difference = available - lengths;
  bool changed = true;
  while (difference != 0 && changed) {
    changed = false;
    for (CMVSSizingControlBar* bar : bars) {
      if (difference == 0) break;
      if (bar->justShown) continue;
      int& barLength = length(docked(bar));
      if (difference < 0 && barLength <= length(bar->sizeMin)) continue;
      const int step = difference > 0 ? 1 : -1;
      barLength += step;
      difference -= step;
      changed = true;
    }
  }
  for (CMVSSizingControlBar* bar : bars) bar->justShown = FALSE;
  return TRUE;
}

void CMVSSizingControlBar::AlignRowBars() {
  int first = 0, last = -1;
  if (!GetRowBounds(first, last)) return;
  const bool horz = IsDockedHorizontally() != FALSE;
  int position = 0;
  bool moved = false;
  HWND previous = nullptr;
  for (int i = first; i <= last; ++i) {
    CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
    if (!bar || !bar->IsVisible()) continue;
    CRect rect;
    bar->GetWindowRect(&rect);
    m_pDockBar->ScreenToClient(&rect);
    if (IsSizingBar(bar)) {
      auto* sizing = static_cast<CMVSSizingControlBar*>(bar);
      rect = CRect(rect.TopLeft(), horz ? sizing->sizeHorz : sizing->sizeVert);
    }
    if ((horz ? rect.left : rect.top) != position) {
      if (horz)
        rect.OffsetRect(position - rect.left, 0);
      else
        rect.OffsetRect(0, position - rect.top);
      bar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
      moved = true;
    }
    if (moved && previous)
      ::SetWindowPos(bar->m_hWnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = bar->m_hWnd;
    position += horz ? rect.Width() : rect.Height();
  }
  if (moved && m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

CSize CMVSSizingControlBar::CalcDynamicLayout(int length, DWORD mode) {
  if (rolledUp && !::IsChild(m_hWnd, ::GetFocus()) && ::GetFocus() != m_hWnd)
    return CSize(sizeFloat.cx, GetSystemMetrics(SM_CYFRAME) - 1);
  if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
    if (length == -1) relayoutRow = TRUE;
    return CControlBar::CalcDynamicLayout(length, mode);
  }
  if (mode & (LM_MRUWIDTH | LM_COMMIT)) return sizeFloat;
  if (mode & LM_LENGTHY)
    sizeFloat.cy = length;
  else
    sizeFloat.cx = length;
  if (sizeMax.cx > 0) sizeFloat.cx = std::min(sizeFloat.cx, sizeMax.cx);
  if (sizeMax.cy > 0) sizeFloat.cy = std::min(sizeFloat.cy, sizeMax.cy);
  sizeFloat.cx = std::max(sizeFloat.cx, sizeMin.cx);
  sizeFloat.cy = std::max(sizeFloat.cy, sizeMin.cy);
  return sizeFloat;
}

void CMVSSizingControlBar::ToggleExpand() {
  if (IsFloating() || singleInRow) return;
  expanded = !expanded;
  CRect area = m_pDockBar ? m_pDockBar->m_rectLayout : CRect();
  if (area.IsRectEmpty() && m_pDockSite) m_pDockSite->GetClientRect(&area);
  const bool horz = IsDockedHorizontally() != FALSE;
  for (CMVSSizingControlBar* bar : GetRowBars()) {
    CSize& docked = horz ? bar->sizeHorz : bar->sizeVert;
    if (!expanded) {
      docked = bar->sizeSaved;
      continue;
    }
    bar->sizeSaved = docked;
    int& length = horz ? docked.cx : docked.cy;
    length = bar == this ? (horz ? area.Width() + 2 : area.Height() - 2) : (horz ? bar->sizeMin.cx : bar->sizeMin.cy);
  }
  buttons[1].tipTextId = expanded ? kTipContract : kTipExpand;
  if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

// ---------------------------------------------------------------------------
// Registry

void CMVSSizingControlBar::SaveState(LPCTSTR profile) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString section;
  section.Format(u"%s-SCBar-%d", mv::BuildStateKeyPath(kStatePostfix, profile).GetString(), GetDlgCtrlID());
  CSize horz = sizeHorz, vert = sizeVert;
  // Stored contracted: an expanded bar keeps its own length in sizeSaved.
  if (expanded) (IsDockedHorizontally() ? horz : vert) = sizeSaved;
  app->WriteProfileInt(section, u"sizeHorzCX", horz.cx);
  app->WriteProfileInt(section, u"sizeHorzCY", horz.cy);
  app->WriteProfileInt(section, u"sizeVertCX", vert.cx);
  app->WriteProfileInt(section, u"sizeVertCY", vert.cy);
  app->WriteProfileInt(section, u"sizeFloatCX", sizeFloat.cx);
  app->WriteProfileInt(section, u"sizeFloatCY", sizeFloat.cy);
  app->WriteProfileInt(section, u"Expanded", expanded ? 1 : 0);
  if (rollMode != 0) {
    app->WriteProfileInt(section, u"RolledFloat", rolledUp ? 1 : 0);
    app->WriteProfileInt(section, u"RolledFloatDynamicState", rollMode);
  }
}

void CMVSSizingControlBar::LoadState(LPCTSTR profile) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString section;
  section.Format(u"%s-SCBar-%d", mv::BuildStateKeyPath(kStatePostfix, profile).GetString(), GetDlgCtrlID());
  const auto read = [&](const char16_t* name, int current) {
    return static_cast<int>(app->GetProfileInt(section, name, current));
  };
  sizeHorz = CSize(std::max(read(u"sizeHorzCX", sizeHorz.cx), sizeMin.cx),
                   std::max(read(u"sizeHorzCY", sizeHorz.cy), sizeMin.cy));
  sizeVert = CSize(std::max(read(u"sizeVertCX", sizeVert.cx), sizeMin.cx),
                   std::max(read(u"sizeVertCY", sizeVert.cy), sizeMin.cy));
  sizeFloat = CSize(std::max(read(u"sizeFloatCX", sizeFloat.cx), sizeMin.cx),
                    std::max(read(u"sizeFloatCY", sizeFloat.cy), sizeMin.cy));
  if (read(u"Expanded", 0) != 0) ToggleExpand();
  rolledUp = read(u"RolledFloat", rolledUp) != 0;
  rollMode = read(u"RolledFloatDynamicState", rollMode);
  if (rollMode == 2 || rollMode == 4) rolledUp = TRUE;
  if (rollMode != 0) {
    if (auto* floating = dynamic_cast<CMVSMiniDockFrameWnd*>(GetDockingFrame())) {
      floating->rollMode = rollMode;
      floating->rolledUp = rolledUp;
    }
  }
}

// ---------------------------------------------------------------------------
// Window

LRESULT CMVSSizingControlBar::OnCreateMessage(WPARAM, LPARAM lParam) {
  if (OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)) == -1) return -1;
  SizingBarArray.push_back(this);
  edges |= kDrawEdges;
  EnableToolTips(TRUE);
  MVSUiData& ui = MVSUiData::Instance();
  if (!ui.horzResizeCursor) ui.horzResizeCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE));
  if (!ui.vertResizeCursor) ui.vertResizeCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENS));
  SizingBarList.push_back(this);
  return 0;
}

LRESULT CMVSSizingControlBar::OnDestroyMessage(WPARAM, LPARAM) {
  SizingBarList.remove(this);
  OnDestroy();
  return 0;
}

LRESULT CMVSSizingControlBar::OnWindowPosChanging(WPARAM wParam, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  pos->flags |= SWP_FRAMECHANGED;  // the non-client area follows every move
  const LRESULT result = DefWindowProc(WM_WINDOWPOSCHANGING, wParam, lParam);
  const HWND parent = ::GetParent(m_hWnd);
  dockBarId = parent ? static_cast<UINT>(::GetDlgCtrlID(parent)) : 0;
  if (!IsFloating() && (pos->flags & SWP_SHOWWINDOW)) justShown = TRUE;
  return result;
}

LRESULT CMVSSizingControlBar::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
  RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  const CRect window(*proposed);
  CRect client = window;
  client.DeflateRect(borderWidth, borderWidth);
  edges &= ~(kEdgeLeft | kEdgeRight | kEdgeTop | kEdgeBottom);
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
      edges |= kEdgeBottom;
      client.left += captionSize;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      edges |= kEdgeTop;
      client.left += captionSize;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      edges |= kEdgeRight;
      client.top += captionSize;
      break;
    case AFX_IDW_DOCKBAR_RIGHT:
      edges |= kEdgeLeft;
      client.top += captionSize;
      break;
    default: break;
  }
  if (!IsFloating() && m_pDockBar) {
    int self = -1;
    const auto bars = GetRowBars(&self);
    const bool horz = IsDockedHorizontally() != FALSE;
    if (self > 0) edges |= horz ? kEdgeLeft : kEdgeTop;
    if (self >= 0 && self < static_cast<int>(bars.size()) - 1) edges |= horz ? kEdgeRight : kEdgeBottom;
  }
  if (edges & kDrawEdges) {
    if (CanDragEdge(kEdgeLeft)) client.left += edgeWidth;
    if (CanDragEdge(kEdgeTop)) client.top += edgeWidth;
    if (CanDragEdge(kEdgeRight)) client.right -= edgeWidth;
    if (CanDragEdge(kEdgeBottom)) client.bottom -= edgeWidth;
  }
  if (captionSize > 0) {
    const SIZE b = CaptionButtonSize();
    for (int i = 0; i < 2; ++i) {
      CPoint at;
      if (IsDockedHorizontally()) {
        at.x = (captionSize - b.cx) / 2 - captionSize + client.left - 3;
        at.y = client.top - 3 + i * (b.cy + 2);
      } else {
        at.x = client.right - b.cx - i * (b.cx + 2);
        at.y = (captionSize - b.cy) / 2 - captionSize + client.top - 3;
      }
      buttons[i].pos = CPoint(at.x - window.left, at.y - window.top);
      buttons[i].pushed = buttons[i].hot = FALSE;
    }
  }
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  if (!tracking && ::GetCapture() == m_hWnd) ReleaseCapture();
  *proposed = client;
  return 0;
}

LRESULT CMVSSizingControlBar::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  const CPoint point = ScreenPointOf(lParam);
  static constexpr struct {
    UINT edge;
    int hit;
  } kEdges[] = {{kEdgeLeft, HTLEFT}, {kEdgeTop, HTTOP}, {kEdgeRight, HTRIGHT}, {kEdgeBottom, HTBOTTOM}};
  for (const auto& e : kEdges) {
    CRect rect;
    if (GetSizingEdgeRect(e.edge, rect) && rect.PtInRect(point)) return e.hit;
  }
  if (IsFloating()) return DefWindowProc(WM_NCHITTEST, wParam, lParam);
  CRect window;
  GetWindowRect(&window);
  if (captionSize > 0) {
    for (const CaptionButton& button : buttons) {
      CRect rect = button.Rect();
      rect.OffsetRect(window.left, window.top);
      if (rect.PtInRect(point)) return button.hitCode;
    }
  }
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  return client.PtInRect(point) ? HTCLIENT : HTCAPTION;
}

LRESULT CMVSSizingControlBar::OnNcPaint(WPARAM wParam, LPARAM) {
  if (tracking) return 0;
  BarWindowDC dc(m_hWnd);
  if (!dc.Handle()) return 0;
  const MVSUiData& ui = MVSUiData::Instance();
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  client.OffsetRect(-window.left, -window.top);
  const CPoint origin = window.TopLeft();
  window.OffsetRect(-origin.x, -origin.y);
  ExcludeClipRect(dc.Handle(), client.left, client.top, client.right, client.bottom);
  if (!buttonRepaintRect.IsRectEmpty())
    IntersectClipRect(dc.Handle(), buttonRepaintRect.left, buttonRepaintRect.top, buttonRepaintRect.right,
                      buttonRepaintRect.bottom);
  // A request for part of the frame (1 stands for the whole window) repaints that part only.
  if (UseUpdateRegion() && wParam > 1) {
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    if (CombineRgn(update, reinterpret_cast<HRGN>(wParam), nullptr, RGN_COPY) != ERROR) {
      OffsetRgn(update, -origin.x, -origin.y);
      ExtSelectClipRgn(dc.Handle(), update, RGN_AND);
    }
    DeleteObject(update);
  }
  FillRect(dc.Handle(), &window, ui.buttonFaceBrush ? ui.buttonFaceBrush : GetSysColorBrush(COLOR_BTNFACE));

  const bool look2000 = CMVSToolBar::look2000 != FALSE;
  const bool sides = IsDockedVertically() != FALSE;
  const bool topBottom = IsDockedHorizontally() != FALSE;
  for (const UINT edge : {kEdgeBottom, kEdgeRight, kEdgeTop, kEdgeLeft}) {
    CRect rect;
    if (!GetSizingEdgeRect(edge, rect)) continue;
    rect.OffsetRect(-origin.x, -origin.y);
    bool alongX = false;  // the edge's thickness runs along x
    switch (edge) {
      case kEdgeLeft:
        alongX = true;
        if (sides) rect.InflateRect(0, 2), rect.OffsetRect(-1, 0);
        break;
      case kEdgeRight:
        alongX = true;
        rect.InflateRect(0, topBottom ? 1 : 2);
        if (sides) rect.OffsetRect(1, 0);
        break;
      case kEdgeTop:
        if (topBottom) rect.InflateRect(2, 0);
        if (dockBarId == AFX_IDW_DOCKBAR_BOTTOM) rect.OffsetRect(0, -1);
        break;
      default:
        rect.InflateRect(sides ? 1 : 2, 0);
        if (topBottom) rect.OffsetRect(0, 1);
        break;
    }
    if (look2000) {
      CRect outline = rect;
      if (alongX)
        outline.InflateRect(1, 0);
      else
        outline.InflateRect(0, 1);
      Draw3dRect(dc.Handle(), &outline, ui.buttonShadowColor, ui.buttonHighlightColor);
    }
    Draw3dRect(dc.Handle(), &rect, ui.buttonHighlightColor, look2000 ? ui.buttonShadowColor : ui.darkShadowColor);
  }

  if (captionSize > 0 && !IsFloating()) {
    CRect grip = window;
    grip.DeflateRect(1, 1);
    const CRect expand = buttons[1].Rect();
    if (topBottom) {
      grip.right = grip.left + captionSize;
      grip.top = expand.bottom + 3;
      grip.bottom = client.bottom;
    } else {
      grip.bottom = grip.top + captionSize;
      grip.left = client.left;
      grip.right = expand.left - 3;
    }
    DrawGripperLines(dc.Get(), grip, topBottom);
    PaintButton(dc.Get(), 0);
    PaintButton(dc.Get(), 1);
  }
  SelectClipRgn(dc.Handle(), nullptr);
  return 0;
}

void CMVSSizingControlBar::PaintButton(CDC* cdc, int index) {
  const HDC dc = cdc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const CaptionButton& button = buttons[index];
  const CRect rect = button.Rect();
  FillRect(dc, &rect, ui.buttonFaceBrush ? ui.buttonFaceBrush : GetSysColorBrush(COLOR_BTNFACE));
  int glyph = MVSMenuGlyphs::kSmallCross;
  if (index == 1) {
    if (IsDockedHorizontally())
      glyph = expanded ? MVSMenuGlyphs::kRight : singleInRow ? 3 : MVSMenuGlyphs::kSmallLeft;
    else
      glyph = expanded ? MVSMenuGlyphs::kDown : singleInRow ? 17 : MVSMenuGlyphs::kUp;
  }
  const bool down = button.pushed && button.hot;
  MVSMenuGlyphs::Draw(cdc, glyph, CPoint(rect.left + 2 + (down ? 1 : 0), rect.top + 2 + (down ? 1 : 0)));
  CRect frame = rect;
  if (down) {
    Draw3dRect(dc, &frame, ui.darkShadowColor, ui.lightColor);
    frame.DeflateRect(1, 1);
    Draw3dRect(dc, &frame, ui.darkShadowColor, ui.buttonHighlightColor);
  } else if (!CMVSToolBar::look2000) {
    Draw3dRect(dc, &frame, ui.lightColor, ui.darkShadowColor);
    frame.DeflateRect(1, 1);
    Draw3dRect(dc, &frame, ui.buttonHighlightColor, ui.buttonShadowColor);
  } else if ((button.hot || button.pushed) && glyph != 3 && glyph != 17) {
    Draw3dRect(dc, &frame, ui.buttonHighlightColor, ui.buttonShadowColor);
  }
}

LRESULT CMVSSizingControlBar::OnPaintMessage(WPARAM, LPARAM) {
  PAINTSTRUCT ps{};
  BeginPaint(m_hWnd, &ps);  // the child window paints the client area
  EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CMVSSizingControlBar::OnSetCursorMessage(WPARAM wParam, LPARAM lParam) {
  if (!IsFloating()) {
    const DWORD at = GetMessagePos();
    const LRESULT hit = SendMessage(WM_NCHITTEST, 0, static_cast<LPARAM>(at));
    const MVSUiData& ui = MVSUiData::Instance();
    if (hit == HTLEFT || hit == HTRIGHT) {
      ::SetCursor(ui.horzResizeCursor);
      return TRUE;
    }
    if (hit == HTTOP || hit == HTBOTTOM) {
      ::SetCursor(ui.vertResizeCursor);
      return TRUE;
    }
  }
  return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

LRESULT CMVSSizingControlBar::OnSetTextMessage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
  SendMessage(WM_NCPAINT, 1, 0);
  return result;
}

// ---------------------------------------------------------------------------
// Tooltips

INT_PTR CMVSSizingControlBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const {
  if (captionSize == 0 || IsFloating()) return CControlBar::OnToolHitTest(point, info);
  CRect window;
  GetWindowRect(&window);
  CPoint screen = point;
  ClientToScreen(&screen);
  const CPoint at(screen.x - window.left, screen.y - window.top);
  for (int i = 0; i < 2; ++i) {
    const CRect rect = buttons[i].Rect();
    if (!rect.PtInRect(at)) continue;
    if (info) {
      CString text;
      if (!text.LoadString(buttons[i].tipTextId))
        text = i == 0 ? u"Hide" : buttons[i].tipTextId == kTipContract ? u"Contract" : u"Expand";
      info->hwnd = m_hWnd;
      info->uId = static_cast<UINT_PTR>(i + 1);
      // The tool's rectangle in client coordinates (it lies in the frame).
      CRect client = rect;
      client.OffsetRect(window.left, window.top);
      ScreenToClient(&client);
      info->rect = client;
      info->lpszText = AfxAllocToolTipText(text);
    }
    return i + 1;
  }
  return CControlBar::OnToolHitTest(point, info);
}

void CMVSSizingControlBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle) {
  CControlBar::OnBarStyleChange(oldStyle, newStyle);
  EnableToolTips(TRUE);
}

// ---------------------------------------------------------------------------
// Mouse

void CMVSSizingControlBar::RedrawButton(int index) {
  buttonRepaintRect = buttons[index].Rect();
  SendMessage(WM_NCPAINT, 1, 0);
  buttonRepaintRect.SetRectEmpty();
  UpdateWindow();
}

void CMVSSizingControlBar::ResetButtons() {
  for (int i = 0; i < 2; ++i) {
    if (!buttons[i].pushed && !buttons[i].hot) continue;
    buttons[i].pushed = buttons[i].hot = FALSE;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    RedrawButton(i);
  }
}

LRESULT CMVSSizingControlBar::OnNcLButtonDown(WPARAM wParam, LPARAM lParam) {
  const int hit = static_cast<int>(wParam);
  if (IsFloating() || tracking) return DefWindowProc(WM_NCLBUTTONDOWN, wParam, lParam);
  for (int i = 0; i < 2; ++i) {
    if (captionSize == 0 || hit != buttons[i].hitCode) continue;
    if (i == 1 && singleInRow) return 0;
    buttons[i].pushed = buttons[i].hot = TRUE;
    RedrawButton(i);
    ::SetCapture(m_hWnd);
    return 0;
  }
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    BeginEdgeDrag(static_cast<UINT>(hit));
    return 0;
  }
  if (hit == HTCAPTION && m_pDockContext && m_pDockBar) {
    m_pDockContext->StartDrag(ScreenPointOf(lParam));
    return 0;
  }
  return DefWindowProc(WM_NCLBUTTONDOWN, wParam, lParam);
}

LRESULT CMVSSizingControlBar::OnLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
  if (!m_pDockBar) return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
  ResetButtons();
  CPoint point = ScreenPointOf(lParam);
  ClientToScreen(&point);
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  if (client.PtInRect(point)) {
    if (m_pDockContext) m_pDockContext->StartDrag(point);
    return 0;
  }
  const LRESULT hit = SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  return OnNcLButtonDown(static_cast<WPARAM>(hit), MAKELPARAM(point.x, point.y));
}

LRESULT CMVSSizingControlBar::OnLButtonUpMessage(WPARAM wParam, LPARAM lParam) {
  if (tracking) {
    EndEdgeDrag();
    const auto bars = GetRowBars();
    const bool horz = IsDockedHorizontally() != FALSE;
    const int full = horz ? trackMax.cx : trackMax.cy;
    for (CMVSSizingControlBar* bar : bars) {
      CSize& docked = horz ? bar->sizeHorz : bar->sizeVert;
      int& length = horz ? docked.cx : docked.cy;
      int& saved = horz ? bar->sizeSaved.cx : bar->sizeSaved.cy;
      const BOOL was = bar->expanded;
      bar->expanded = length == full;
      if (bar->expanded && saved == length) saved = length / static_cast<int>(bars.size());
      bar->buttons[1].tipTextId = bar->expanded ? kTipContract : kTipExpand;
      if (was != bar->expanded && bar->captionSize > 0) bar->RedrawButton(1);
    }
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    if (!buttons[i].pushed) continue;
    const BOOL clicked = buttons[i].hot;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    buttons[i].pushed = buttons[i].hot = FALSE;
    RedrawButton(i);
    if (clicked) {
      if (i == 1) {
        ToggleExpand();
      } else if (OnCloseBar() && m_pDockSite) {
        m_pDockSite->ShowControlBar(this, FALSE, FALSE);
      }
    }
    return 0;
  }
  return DefWindowProc(WM_LBUTTONUP, wParam, lParam);
}

void CMVSSizingControlBar::UpdateButtonsHover(CPoint screen) {
  if (captionSize == 0) return;
  CRect window;
  GetWindowRect(&window);
  const bool anyPushed = buttons[0].pushed || buttons[1].pushed;
  const bool hotBefore = buttons[0].hot || buttons[1].hot;
  for (int i = 0; i < 2; ++i) {
    if (!buttons[i].pushed && !CMVSToolBar::look2000) continue;
    if (anyPushed && !buttons[i].pushed) continue;
    CRect rect = buttons[i].Rect();
    rect.OffsetRect(window.left, window.top);
    const BOOL hot = rect.PtInRect(screen);
    if (hot != buttons[i].hot) {
      buttons[i].hot = hot;
      RedrawButton(i);
    }
  }
  if (anyPushed) return;
  const bool hotNow = buttons[0].hot || buttons[1].hot;
  if (!hotBefore && hotNow) ::SetCapture(m_hWnd);
  if (hotBefore && !hotNow && ::GetCapture() == m_hWnd) ReleaseCapture();
}

LRESULT CMVSSizingControlBar::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
  CPoint point = ScreenPointOf(lParam);
  if (tracking) {
    UpdateDraggedEdge(point);
    return 0;
  }
  ClientToScreen(&point);
  UpdateButtonsHover(point);
  return DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CMVSSizingControlBar::OnNcMouseMove(WPARAM wParam, LPARAM lParam) {
  if (!tracking) UpdateButtonsHover(ScreenPointOf(lParam));
  return DefWindowProc(WM_NCMOUSEMOVE, wParam, lParam);
}

LRESULT CMVSSizingControlBar::OnLButtonDblClkMessage(WPARAM wParam, LPARAM lParam) {
  if (m_pDockBar && m_pDockContext) {
    m_pDockContext->ToggleDocking();
    return 0;
  }
  return DefWindowProc(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT CMVSSizingControlBar::OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam) {
  const int hit = static_cast<int>(wParam);
  const bool onEdge = hit == HTLEFT || hit == HTRIGHT || hit == HTTOP || hit == HTBOTTOM;
  if (!onEdge && m_pDockBar && m_pDockContext) {
    m_pDockContext->ToggleDocking();
    return 0;
  }
  return DefWindowProc(WM_NCLBUTTONDBLCLK, wParam, lParam);
}

CWnd* CMVSSizingControlBar::PopupMenuTarget() const {
  if (m_pDockSite) return m_pDockSite;
  return AfxGetParentFrame(this);
}

void CMVSSizingControlBar::SendPopupMenuRequest(CPoint screen) {
  if (CWnd* target = PopupMenuTarget())
    target->SendMessage(mv::GetToolbarMessages().popupMenu, reinterpret_cast<WPARAM>(m_hWnd),
                        MAKELPARAM(screen.x, screen.y));
}

LRESULT CMVSSizingControlBar::OnRButtonDownMessage(WPARAM wParam, LPARAM lParam) {
  if (tracking) {
    EndEdgeDrag();
    return DefWindowProc(WM_RBUTTONDOWN, wParam, lParam);
  }
  if (CMVSToolBar::customizeMode) return DefWindowProc(WM_RBUTTONDOWN, wParam, lParam);
  CPoint point = ScreenPointOf(lParam);
  ClientToScreen(&point);
  SendPopupMenuRequest(point);
  return 0;
}

LRESULT CMVSSizingControlBar::OnNcRButtonUp(WPARAM wParam, LPARAM lParam) {
  if (!CMVSToolBar::customizeMode) SendPopupMenuRequest(ScreenPointOf(lParam));
  return DefWindowProc(WM_NCRBUTTONUP, wParam, lParam);
}

LRESULT CMVSSizingControlBar::OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam) {
  if (tracking && reinterpret_cast<HWND>(lParam) != m_hWnd) EndEdgeDrag();
  for (int i = 0; i < 2; ++i) {
    const bool had = buttons[i].pushed || buttons[i].hot;
    buttons[i].pushed = buttons[i].hot = FALSE;
    if (had) RedrawButton(i);
  }
  return DefWindowProc(WM_CAPTURECHANGED, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Edge drag

void CMVSSizingControlBar::BeginEdgeDrag(UINT hitCode) {
  ::SetCapture(m_hWnd);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  sizeSaved = DockedSize();
  const DWORD at = GetMessagePos();
  trackStart = CPoint(GET_X_LPARAM(at), GET_Y_LPARAM(at));
  ScreenToClient(&trackStart);
  trackedEdge = hitCode;
  tracking = TRUE;
  SizingBarTracking = TRUE;

  const bool horz = IsDockedHorizontally() != FALSE;
  trackMin = sizeMin;
  int maxThickness = horz ? sizeMax.cy : sizeMax.cx;
  for (CMVSSizingControlBar* bar : GetRowBars()) {
    if (horz)
      trackMin.cy = std::max(trackMin.cy, bar->sizeMin.cy);
    else
      trackMin.cx = std::max(trackMin.cx, bar->sizeMin.cx);
    const int barMax = horz ? bar->sizeMax.cy : bar->sizeMax.cx;
    maxThickness = maxThickness <= 0 || barMax <= 0 ? -1 : std::max(maxThickness, barMax);
  }
  if (IsDraggingAcrossRow()) {
    CMVSSizingControlBar* neighbour = DragNeighbour();
    const CSize other = neighbour ? (horz ? neighbour->sizeHorz : neighbour->sizeVert) : CSize();
    const CSize otherMin = neighbour ? neighbour->sizeMin : CSize();
    trackMax = sizeSaved + other - otherMin;
  } else if (m_pDockSite) {
    CRect remaining;
    m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &remaining, nullptr, TRUE);
    m_pDockSite->SendMessage(WM_IDLEUPDATECMDUI, 0, 0);
    trackMax = CSize(remaining.Width() + sizeSaved.cx - 4, remaining.Height() + sizeSaved.cy - 4);
    if (maxThickness >= 1) {
      int& limit = horz ? trackMax.cy : trackMax.cx;
      if (maxThickness <= limit) limit = maxThickness;
    }
  }
  InvertDragTracker();
}

void CMVSSizingControlBar::UpdateDraggedEdge(CPoint point) {
  if (point == trackStart) return;
  CSize size = sizeSaved;
  switch (trackedEdge) {
    case HTLEFT: size.cx += trackStart.x - point.x; break;
    case HTRIGHT: size.cx += point.x - trackStart.x; break;
    case HTTOP: size.cy += trackStart.y - point.y; break;
    case HTBOTTOM: size.cy += point.y - trackStart.y; break;
    default: break;
  }
  size.cx = std::max(std::min(size.cx, trackMax.cx), trackMin.cx);
  size.cy = std::max(std::min(size.cy, trackMax.cy), trackMin.cy);
  InvertDragTracker();
  CSize& docked = DockedSize();
  const bool horz = IsDockedHorizontally() != FALSE;
  if (IsDraggingAcrossRow()) {
    const int change = (horz ? size.cx - docked.cx : size.cy - docked.cy);
    if (CMVSSizingControlBar* neighbour = DragNeighbour())
      (horz ? neighbour->sizeHorz.cx : neighbour->sizeVert.cy) -= change;
    docked = size;
  } else {
    docked = size;
    for (CMVSSizingControlBar* bar : GetRowBars()) {
      if (horz)
        bar->sizeHorz.cy = size.cy;
      else
        bar->sizeVert.cx = size.cx;
    }
  }
  InvertDragTracker();
}

void CMVSSizingControlBar::InvertDragTracker() {
  if (!m_pDockSite || !m_pDockBar) return;
  UINT edge = 0;
  switch (trackedEdge) {
    case HTLEFT: edge = kEdgeLeft; break;
    case HTRIGHT: edge = kEdgeRight; break;
    case HTTOP: edge = kEdgeTop; break;
    default: edge = kEdgeBottom; break;
  }
  CRect rect;
  if (!GetSizingEdgeRect(edge, rect)) return;
  if (!IsDraggingAcrossRow()) {
    CRect side;
    m_pDockBar->GetWindowRect(&side);
    if (IsDockedHorizontally()) {
      rect.left = side.left + 1;
      rect.right = side.right - 1;
    } else {
      rect.top = side.top + 1;
      rect.bottom = side.bottom - 1;
    }
  }
  CRect frame;
  m_pDockSite->GetWindowRect(&frame);
  rect.OffsetRect(-frame.left, -frame.top);
  CSize change = DockedSize() - sizeSaved;
  const bool leading = (dockBarId == AFX_IDW_DOCKBAR_LEFT && edge == kEdgeTop) ||
                       (dockBarId == AFX_IDW_DOCKBAR_RIGHT && edge != kEdgeBottom) ||
                       (dockBarId == AFX_IDW_DOCKBAR_TOP && edge == kEdgeLeft) ||
                       (dockBarId == AFX_IDW_DOCKBAR_BOTTOM && edge != kEdgeRight);
  if (leading) change = CSize(-change.cx, -change.cy);
  rect.OffsetRect(change.cx, change.cy);
  const HDC dc = GetDCEx(m_pDockSite->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!dc) return;
  const HGDIOBJ old = SelectObject(dc, MVSUiData::Instance().checkedBrush ? MVSUiData::Instance().checkedBrush
                                                                          : GetStockObject(GRAY_BRUSH));
  PatBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
  SelectObject(dc, old);
  ReleaseDC(m_pDockSite->m_hWnd, dc);
}

void CMVSSizingControlBar::EndEdgeDrag() {
  InvertDragTracker();
  tracking = FALSE;
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  SizingBarTracking = FALSE;
  if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

void CMVSSizingControlBar::DrawCaption(CDC* cdc, const CRect& rect) {
  const HDC dc = cdc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const COLORREF back = GetSysColor(captionActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF text = GetSysColor(captionActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  const CString title = GetWindowText();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, text);
  const bool horz = IsDockedHorizontally() != FALSE;
  const HGDIOBJ oldFont = SelectObject(dc, horz ? ui.verticalUpFont : ui.menuFont);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  if (horz)
    TextOutW(dc, rect.left, rect.bottom - 3, title.GetString(), title.GetLength());
  else
    TextOutW(dc, rect.left + 3, rect.top, title.GetString(), title.GetLength());
  RestoreDC(dc, saved);
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}
