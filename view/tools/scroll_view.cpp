#include "view/tools/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/document/mv_document.h"
#include "model/shapes/place_object.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"

namespace {

constexpr int kMarginPixels = 20;       // room kept around the page and the shapes by the ranges
constexpr int kRangeSlack = 40;         // the initial range exceeds the page by this much
constexpr int kPanOperation = 52;
constexpr int kEyedropperOperation = 60;
constexpr UINT kNoCode = 0xFF;

bool g_useAutoScroll = true;
bool g_finalFrameRunning = false;  // RenderFinalFrame runs from timer 101: schedule nothing new

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void DeferredRedrawTimerProc(HWND window, UINT, UINT_PTR, DWORD) {
  auto* view = dynamic_cast<CMavelView*>(CWnd::FromHandlePermanent(window));
  if (view == nullptr) return;
  if (auto* scroller = view->FindExtension<CViewScroller>()) (void)scroller->KillFinalFrameTimer();
  g_finalFrameRunning = true;
  view->RenderFinalFrame();
  g_finalFrameRunning = false;
}

std::unique_ptr<CMVViewExtension> MakeScroller(CMavelView& view) { return std::make_unique<CViewScroller>(view); }

// One axis of the scroll-bar update: `client` the client extent, [p0, p1)
// the page and [u0, u1) the page with the shapes, in client pixels.
void FitAxis(CViewScroller::ScrollAxis& axis, int client, int clientEnd, int p0, int p1, int u0, int u1) {
  const int mu = u1 - u0 < client ? (client - (u1 - u0)) / 2 : kMarginPixels;
  const int mp = p1 - p0 < client ? (client - (p1 - p0)) / 2 : kMarginPixels;
  if (u0 - mu > 0 && p0 - mp > 0) {
    const int end = std::max(u1 + mu, p1 + mp);
    axis.maximum = end < client ? client - 1 : end - 1;
    axis.position = 0;
  } else {
    const int start = std::min(u0 - mu, p0 - mp);
    const int end = std::max({clientEnd, p1 + mp, u1 + mu});
    axis.maximum = end - start - 1;
    axis.position = std::max(mp - p0, mu - u0);
  }
  axis.page = client - 1;
}

}  // namespace

bool mv::GetUseAutoScroll() { return g_useAutoScroll; }
void mv::SetUseAutoScroll(bool on) { g_useAutoScroll = on; }

double mv::NextZoomStep(double zoom, bool up) {
  // Rungs of the ladder; beyond either end it goes on by halving or doubling once.
  static constexpr double kRungs[] = {0.01, 0.02, 0.03, 0.06, 0.125, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4, 8, 16};
  if (up) {
    for (auto it = std::rbegin(kRungs); it != std::rend(kRungs); ++it)
      if (zoom >= *it) return it == std::rbegin(kRungs) ? 32 : *std::prev(it);
    return 0.01;
  }
  for (std::size_t i = 0; i < std::size(kRungs); ++i)
    if (zoom <= kRungs[i]) return i == 0 ? 0.005 : kRungs[i - 1];
  return 16;
}

void RegisterViewScrolling() { RegisterViewExtension(MakeScroller); }

CViewScroller::CViewScroller(CMavelView& view) : CMVViewExtension(view) {}

CViewScroller::~CViewScroller() {
  // The window may be gone already; the kills then fail without effect.
  if (HWND window = m_view.GetSafeHwnd()) {
    if (m_view.m_deferredRedrawTimer != -1) ::KillTimer(window, kFinalFrameTimer);
    if (m_view.m_autoScrollTimer != -1) ::KillTimer(window, kAutoscrollTimer);
  }
}

bool CViewScroller::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_NCCREATE:
      // Before the first client size is worked out: the bars are part of
      // the view's frame from the start.
      ::SetWindowLongPtrW(m_view.GetSafeHwnd(), GWL_STYLE,
                          ::GetWindowLongPtrW(m_view.GetSafeHwnd(), GWL_STYLE) | WS_HSCROLL | WS_VSCROLL);
      return false;
    case WM_MOUSEWHEEL:
      *result = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam),
                             POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // Only the view's own bars or the frame's scroller controls: another
      // control's notification is its own.
      if (lParam != 0 && reinterpret_cast<HWND>(lParam) != m_view.GetFrameScrollBar(message == WM_HSCROLL))
        return false;
      const UINT code = LOWORD(wParam);
      OnScrollCode(message == WM_HSCROLL ? (kNoCode << 8) | code : (code << 8) | kNoCode);
      *result = 0;
      return true;
    }
    case WM_MOUSELEAVE:
      m_view.m_cursorToRestore = -1;
      *result = 1;
      return false;  // the view's own tracking state is cleared too
    case WM_TIMER:
      if (static_cast<int>(wParam) != m_view.m_autoScrollTimer || m_view.m_autoScrollTimer == -1) return false;
      OnTimer(wParam);
      *result = 0;
      return true;
    case WM_SIZE:
      ResetScrollSteps();
      return false;  // the view resizes its buffers
    case WM_DESTROY:
      KillDragTimers();
      return false;
    default:
      return false;
  }
}

void CViewScroller::OnViewPainted(CMVPortDC&, const RECT&) {
  const RECT client = m_view.GetClientArea();
  const SIZE size{Width(client), Height(client)};
  const POINT origin = m_view.GetTool().m_deviceOrigin;
  const bool resized = size.cx != m_shownClient.cx || size.cy != m_shownClient.cy || m_view.GetZoom() != m_shownZoom;
  if (!resized && origin.x == m_shownOrigin.x && origin.y == m_shownOrigin.y) return;
  if (resized) ResetScrollSteps();
  UpdateScrollBars();
}

void CViewScroller::OnTimer(UINT_PTR id) {
  if (static_cast<int>(id) == m_view.m_autoScrollTimer) AutoscrollStep();
}

// ---------------------------------------------------------------------------
// Wheel

LRESULT CViewScroller::OnMouseWheel(UINT flags, short delta, POINT screen) {
  const int notches = delta / WHEEL_DELTA;
  if ((flags & MK_CONTROL) != 0) {
    if (m_view.GetMouseOperation() != 0) return 0;
    if (notches == 0) return 1;
    const bool up = notches > 0;
    double zoom = m_view.GetZoom();
    for (int i = 0; i < std::min(std::abs(notches), kMaxWheelZoomSteps); ++i) {
      const double next = std::clamp(mv::NextZoomStep(zoom, up), 0.01, 25.0);
      if (next == zoom) break;
      zoom = next;
    }
    if (zoom != m_view.GetZoom())
      ZoomKeeping(zoom, ZoomFixedPoint());
    else
      m_view.RedrawAll();
    return 1;
  }
  HWND under = ::WindowFromPoint(screen);
  if (under == nullptr) return 0;
  const bool horizontal = (flags & MK_SHIFT) != 0;
  // An arithmetic shift of the signed delta: +120 gives 1, -120 gives -2.
  ScrollByLines(horizontal, delta >> 6);
  return 0;
}

void CViewScroller::ScrollByLines(bool horizontal, int count) {
  if (m_lineStep.cx == 0 && m_lineStep.cy == 0) ResetScrollSteps();
  const POINT before = m_view.GetTool().m_deviceOrigin;
  if (horizontal)
    (void)ScrollHorizontallyBy(-count * m_lineStep.cx);
  else
    (void)ScrollVerticallyBy(-count * m_lineStep.cy);
  const POINT after = m_view.GetTool().m_deviceOrigin;
  m_view.ScrollContents(after.x - before.x, after.y - before.y);
  UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Scroll position

bool CViewScroller::ScrollAxisBy(int index, int amount) {
  if (amount == 0) return true;
  ScrollAxis& axis = m_axis[index];
  const int position = axis.position + amount;
  if (position < 0) {
    axis.maximum -= position;
    axis.position = 0;
  } else {
    if (position > axis.Limit()) axis.maximum += position - axis.Limit();
    axis.position = position;
  }
  CMVTool& tool = m_view.GetTool();
  const POINT origin = tool.m_deviceOrigin;
  if (index == 0)
    tool.SetDeviceOrigin(origin.x - amount, origin.y);
  else
    tool.SetDeviceOrigin(origin.x, origin.y - amount);
  ShowAxis(index);
  m_shownOrigin = tool.m_deviceOrigin;
  return true;
}

void CViewScroller::ShowAxis(int index) {
  HWND window = m_view.GetSafeHwnd();
  if (window == nullptr) return;
  const ScrollAxis& axis = m_axis[index];
  // The surface has no end, so the bars stay even when all of it fits.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, axis.maximum,
                  static_cast<UINT>(std::max(axis.page, 0)), axis.position, 0};
  if (HWND control = m_view.GetFrameScrollBar(index == 0)) {
    // The frame's scroller bars stand in for the view's own.
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    if (style & (WS_HSCROLL | WS_VSCROLL)) {
      ::SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
      ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    ::SetScrollInfo(control, SB_CTL, &info, TRUE);
    return;
  }
  ::SetScrollInfo(window, index == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
}

void CViewScroller::RememberMapping() {
  const RECT client = m_view.GetClientArea();
  m_shownClient = SIZE{Width(client), Height(client)};
  m_shownZoom = m_view.GetZoom();
  m_shownOrigin = m_view.GetTool().m_deviceOrigin;
}

int CViewScroller::TrackPosition(int index) const {
  SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  HWND control = m_view.GetFrameScrollBar(index == 0);
  const BOOL known = control != nullptr ? ::GetScrollInfo(control, SB_CTL, &info)
                     : m_view.GetSafeHwnd() != nullptr
                         ? ::GetScrollInfo(m_view.GetSafeHwnd(), index == 0 ? SB_HORZ : SB_VERT, &info)
                         : FALSE;
  if (!known) return m_axis[index].position;
  return info.nTrackPos;
}

bool CViewScroller::ScrollHorizontallyBy(int amount) { return ScrollAxisBy(0, amount); }
bool CViewScroller::ScrollVerticallyBy(int amount) { return ScrollAxisBy(1, amount); }

void CViewScroller::ScrollBy(int dx, int dy) {
  const POINT before = m_view.GetTool().m_deviceOrigin;
  (void)ScrollHorizontallyBy(dx);
  (void)ScrollVerticallyBy(dy);
  const POINT after = m_view.GetTool().m_deviceOrigin;
  m_view.ScrollContents(after.x - before.x, after.y - before.y);
}

void CViewScroller::OnScrollCode(UINT packed) {
  if (m_lineStep.cx == 0 && m_lineStep.cy == 0) ResetScrollSteps();
  const UINT codes[2] = {packed & 0xFF, (packed >> 8) & 0xFF};
  const int lines[2] = {m_lineStep.cx, m_lineStep.cy};
  const int pages[2] = {m_pageStep.cx, m_pageStep.cy};
  int delta[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const ScrollAxis& axis = m_axis[i];
    switch (codes[i]) {
      case SB_LINEUP: delta[i] = -lines[i]; break;
      case SB_LINEDOWN: delta[i] = lines[i]; break;
      case SB_PAGEUP: delta[i] = -std::min(pages[i], axis.position); break;
      case SB_PAGEDOWN: delta[i] = std::max(0, std::min(pages[i], axis.Limit() - axis.position)); break;
      case SB_THUMBTRACK: delta[i] = TrackPosition(i) - axis.position; break;
      default: break;
    }
  }
  const POINT before = m_view.GetTool().m_deviceOrigin;
  (void)ScrollHorizontallyBy(delta[0]);
  (void)ScrollVerticallyBy(delta[1]);
  if (codes[0] == SB_ENDSCROLL || codes[1] == SB_ENDSCROLL) {
    UpdateScrollBars();
    return;
  }
  const POINT after = m_view.GetTool().m_deviceOrigin;
  m_view.ScrollContents(after.x - before.x, after.y - before.y);
}

void CViewScroller::ResetScrollSteps() {
  const RECT client = m_view.GetClientArea();
  const int w = Width(client), h = Height(client);
  m_pageStep = SIZE{static_cast<LONG>(0.9 * w), static_cast<LONG>(0.9 * h)};
  m_lineStep = SIZE{static_cast<LONG>(0.05 * w), static_cast<LONG>(0.05 * h)};
  const MVDPoint page = m_view.GetPageDeviceSize();
  m_axis[0].maximum = std::max(static_cast<int>(page.x) + kRangeSlack, w) - 1;
  m_axis[0].page = w;
  m_axis[1].maximum = std::max(static_cast<int>(page.y) + kRangeSlack, h) - 1;
  m_axis[1].page = h;
  // The bar cannot show a position past its range; neither is kept here.
  for (ScrollAxis& axis : m_axis) axis.position = std::min(axis.position, axis.Limit());
  ShowAxis(0);
  ShowAxis(1);
  RememberMapping();
}

void CViewScroller::UpdateScrollBars() {
  const RECT client = m_view.GetClientArea();
  const RECT page = m_view.GetPageClientRect();
  RECT all = page;
  RECT contents{};
  if (m_view.GetContentsDeviceBounds(contents)) {
    all.left = std::min(all.left, std::min(contents.left, contents.right));
    all.top = std::min(all.top, std::min(contents.top, contents.bottom));
    all.right = std::max(all.right, std::max(contents.left, contents.right));
    all.bottom = std::max(all.bottom, std::max(contents.top, contents.bottom));
  }
  FitAxis(m_axis[0], Width(client), client.right, page.left, page.right, all.left, all.right);
  FitAxis(m_axis[1], Height(client), client.bottom, page.top, page.bottom, all.top, all.bottom);
  ShowAxis(0);
  ShowAxis(1);
  RememberMapping();
}

// ---------------------------------------------------------------------------
// Zoom by the wheel

MVDPoint CViewScroller::ZoomFixedPoint() const {
  MVDRect bounds{1e101, 1e101, -1e101, -1e101};
  bool any = false;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    const MVDRect r = placed->GetBoundsIn(nullptr);
    bounds = MVDRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                     std::max(bounds.bottom, r.bottom)};
    any = true;
  }
  if (any) return MVDPoint{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  return m_view.GetViewCenter();
}

void CViewScroller::ZoomKeeping(double zoom, const MVDPoint& fixed) {
  if (!m_view.SetZoomAround(zoom, fixed)) return;
  ResetScrollSteps();
  UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Automatic scrolling

void CViewScroller::MaybeStartAutoscroll(int x, int y) {
  const int tool = m_view.GetToolMode();
  const int operation = m_view.GetMouseOperation();
  if (tool == kToolScrollHand || tool == kToolEyedropper || operation == kPanOperation ||
      operation == kEyedropperOperation || !mv::GetUseAutoScroll())
    return;
  RECT inner = m_view.GetClientArea();
  ::InflateRect(&inner, -kAutoscrollMargin, -kAutoscrollMargin);
  if (::PtInRect(&inner, POINT{x, y})) return;
  m_autoscrollPointer = POINT{x, y};
  StartAutoscroll();
}

void CViewScroller::StopAutoscrollInside(int x, int y) {
  RECT inner = m_view.GetClientArea();
  ::InflateRect(&inner, -kAutoscrollMargin, -kAutoscrollMargin);
  if (::PtInRect(&inner, POINT{x, y})) (void)StopAutoscroll();
}

void CViewScroller::StartAutoscroll() {
  KillDragTimers();
  m_view.m_autoScrollTimer =
      static_cast<int>(::SetTimer(m_view.GetSafeHwnd(), kAutoscrollTimer, kAutoscrollPeriodMs, nullptr));
}

bool CViewScroller::StopAutoscroll() {
  if (m_view.m_autoScrollTimer == -1) return false;
  ::KillTimer(m_view.GetSafeHwnd(), static_cast<UINT_PTR>(m_view.m_autoScrollTimer));
  m_view.m_autoScrollTimer = -1;
  return true;
}

void CViewScroller::AutoscrollStep() {
  if (m_lineStep.cx == 0 && m_lineStep.cy == 0) ResetScrollSteps();
  const RECT client = m_view.GetClientArea();
  const POINT p = m_autoscrollPointer;
  // A pointer exactly kAutoscrollMargin inside the far edge starts the timer
  // but does not scroll.
  const int dx = p.x <= kAutoscrollMargin - 1 ? -m_lineStep.cx : p.x > Width(client) - kAutoscrollMargin ? m_lineStep.cx : 0;
  const int dy = p.y <= kAutoscrollMargin - 1 ? -m_lineStep.cy : p.y > Height(client) - kAutoscrollMargin ? m_lineStep.cy : 0;
  if (dx != 0) ScrollDuringDrag(dx, 0);
  if (dy != 0) ScrollDuringDrag(0, dy);
  UpdateScrollBars();
}

void CViewScroller::ScrollDuringDrag(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  const POINT before = m_view.GetTool().m_deviceOrigin;
  (void)ScrollHorizontallyBy(dx);
  (void)ScrollVerticallyBy(dy);
  const POINT after = m_view.GetTool().m_deviceOrigin;
  m_view.ScrollContents(after.x - before.x, after.y - before.y);
  // The pointer rests where autoscroll last saw it.
  const POINT pointer = m_autoscrollPointer;
  if (m_dragStep) {
    m_dragStep(pointer);
    return;
  }
  m_view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pointer.x, pointer.y));
}

// ---------------------------------------------------------------------------
// Timer 101

void CViewScroller::ScheduleFinalFrame() {
  if (m_view.m_deferredRedrawTimer != -1) (void)KillFinalFrameTimer();
  if (g_finalFrameRunning) return;
  m_view.m_deferredRedrawTimer = static_cast<int>(
      ::SetTimer(m_view.GetSafeHwnd(), kFinalFrameTimer, kFinalFrameDelayMs, &DeferredRedrawTimerProc));
}

int CViewScroller::KillFinalFrameTimer() {
  if (m_view.m_deferredRedrawTimer == -1) return -1;
  const int killed = ::KillTimer(m_view.GetSafeHwnd(), static_cast<UINT_PTR>(m_view.m_deferredRedrawTimer));
  m_view.m_deferredRedrawTimer = -1;
  return killed;
}

void CViewScroller::KillDragTimers() {
  (void)KillFinalFrameTimer();
  (void)StopAutoscroll();
}

// ---------------------------------------------------------------------------
// Pan

void CViewScroller::PanStep() {
  const POINT previous = m_view.m_hitPrevious.device;
  const POINT current = m_view.m_hitCurrent.device;
  const int dx = previous.x - current.x, dy = previous.y - current.y;
  if (dx == 0 && dy == 0) return;
  m_view.EmptyRegions();
  const POINT before = m_view.GetTool().m_deviceOrigin;
  (void)ScrollHorizontallyBy(dx);
  (void)ScrollVerticallyBy(dy);
  const POINT after = m_view.GetTool().m_deviceOrigin;
  HWND window = m_view.GetSafeHwnd();
  HRGN uncovered = ::CreateRectRgn(0, 0, 0, 0);
  ::ScrollWindowEx(window, after.x - before.x, after.y - before.y, nullptr, nullptr, uncovered, nullptr, 0);
  // White until the release repaints the whole client.
  HDC dc = ::GetDC(window);
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRgn(dc, uncovered, white);
  ::DeleteObject(white);
  ::ReleaseDC(window, dc);
  ::DeleteObject(uncovered);
}
