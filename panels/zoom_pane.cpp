#include "panels/zoom_pane.h"

#include <algorithm>

#include "core/util/png_resource.h"
#include "core/util/wizards_library.h"
#include "platform/afx/afx_win_app.h"
#include "docwindows/frames.h"
#include "docwindows/page_thumbnail.h"
#include "view/core/mavel_view.h"

namespace {

CZoomPanePanel* g_openPane = nullptr;

LPCWSTR ZoomPaneClass() {
  static const char16_t kName[] = u"MVZoomPaneWnd";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = kName;
    ::RegisterClassExW(&wc);
  }
  return kName;
}

CPageFrame* PageFrameOf(CMavelView& view) { return dynamic_cast<CPageFrame*>(view.GetParentFrame()); }

bool ReadRange(CMavelView& view, bool horizontal, SCROLLINFO& info) {
  CPageFrame* frame = PageFrameOf(view);
  HWND control = frame != nullptr ? frame->GetScrollBarCtrl(horizontal) : nullptr;
  info = SCROLLINFO{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  return control != nullptr && ::GetScrollInfo(control, SB_CTL, &info);
}

SIZE SizeAtScale(int a, int b, int scale) { return SIZE{a / scale, b / scale}; }

}  // namespace

namespace mv {

ZoomPaneGeometry ComputeZoomPaneGeometry(int a, int b) {
  // A range under 140 units would give a scale of 0.
  int scale = std::max(1, std::min(a, b) / 140);
  if (std::max(a, b) / scale > 250) scale = std::max(1, std::max(a, b) / 250);
  return ZoomPaneGeometry{scale, SizeAtScale(a, b, scale)};
}

}  // namespace mv

CZoomPanePanel* CZoomPanePanel::Current() { return g_openPane; }

CZoomPanePanel* CZoomPanePanel::Open(CMavelView& view, POINT corner) {
  SCROLLINFO h{}, v{};
  if (!ReadRange(view, true, h) || !ReadRange(view, false, v)) return nullptr;
  if (g_openPane != nullptr) g_openPane->DestroyWindow();
  const mv::ZoomPaneGeometry geometry = mv::ComputeZoomPaneGeometry(h.nMax - h.nMin, v.nMax - v.nMin);
  ::SetCursorPos(corner.x - geometry.size.cx / 2, corner.y - geometry.size.cy / 2);
  auto* pane = new CZoomPanePanel(view, geometry.scale);
  if (!pane->Build(corner, geometry.size)) {
    if (pane->GetSafeHwnd() != nullptr)
      pane->DestroyWindow();  // deletes the object
    else
      delete pane;
    return nullptr;
  }
  return pane;
}

CZoomPanePanel::CZoomPanePanel(CMavelView& view, int scale) : m_view(view), m_scale(scale) {}

CZoomPanePanel::~CZoomPanePanel() {
  if (m_thumbnail != nullptr) ::DeleteObject(m_thumbnail);
  if (g_openPane == this) g_openPane = nullptr;
}

bool CZoomPanePanel::Build(POINT corner, SIZE size) {
  (void)ReadRange(m_view, true, m_ranges[0]);
  (void)ReadRange(m_view, false, m_ranges[1]);
  // The page as the view shows it, rendered once at the pane's scale.
  const RECT page = m_view.GetPageClientRect();
  m_thumbnailSize = SIZE{std::max<LONG>(1, (page.right - page.left) / m_scale),
                         std::max<LONG>(1, (page.bottom - page.top) / m_scale)};
  CMVDocument* model = m_view.GetModel();
  if (CMVPage* shown = m_view.GetWindowPage(); model != nullptr && shown != nullptr) {
    mv::PageThumbnailSource source(*model, *shown);
    m_thumbnail = RenderPageThumbnail(source, nullptr, nullptr, &m_thumbnailSize, &model->GetIndexDecoder());
  }
  ::GetCursorPos(&m_anchor);
  m_icon = LoadPngResource(kPanIcon);
  CWnd* main = AfxGetMainWnd();
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_LAYERED, ZoomPaneClass(), u"MVZoomPane", WS_POPUP, corner.x - size.cx,
                corner.y - size.cy, size.cx, size.cy, main != nullptr ? main->GetSafeHwnd() : nullptr, nullptr))
    return false;
  g_openPane = this;
  // No key reaches the program or the view while the pane pans it.
  mv::KeyHookSetDisableAllKeys(true);
  ::SetLayeredWindowAttributes(m_hWnd, 0, kOpacity, LWA_ALPHA);
  ShowWindow(SW_SHOW);
  ::SetActiveWindow(m_hWnd);
  return true;
}

void CZoomPanePanel::OnActivate(bool active) {
  if (active && !m_captured) {
    ::SetCapture(m_hWnd);
    ::ShowCursor(FALSE);
    // Panning leaves no entries in the view's zoom and scroll history.
    m_view.m_recordingHistory = false;
    m_captured = true;
  } else if (!active && m_captured) {
    m_captured = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::ShowCursor(TRUE);
    m_view.m_recordingHistory = true;
  }
}

int CZoomPanePanel::ScrollStep(bool horizontal, int delta) {
  SCROLLINFO info{};
  if (delta == 0 || !ReadRange(m_view, horizontal, info)) return 0;
  const int limit = info.nMax - std::max<int>(static_cast<int>(info.nPage), 1) + 1;
  const int wanted = info.nPos + delta * m_scale;
  if (wanted > limit) return std::max(0, limit - info.nPos);
  if (wanted < info.nMin) return info.nMin - info.nPos;
  return delta * m_scale;
}

void CZoomPanePanel::PanTo(POINT screen) {
  const int dx = screen.x - m_anchor.x, dy = screen.y - m_anchor.y;
  if (dx == 0 && dy == 0) return;
  // Held on the anchor, the pointer never leaves the pane.
  ::SetCursorPos(m_anchor.x, m_anchor.y);
  const int sx = ScrollStep(true, dx), sy = ScrollStep(false, dy);
  if (sx != 0 || sy != 0) m_view.ScrollBy(sx, sy);
  SCROLLINFO h{}, v{};
  if (ReadRange(m_view, true, h) && ReadRange(m_view, false, v) &&
      (h.nMin != m_ranges[0].nMin || h.nMax != m_ranges[0].nMax || v.nMin != m_ranges[1].nMin ||
       v.nMax != m_ranges[1].nMax)) {
    // The page grew or shrank under the view: keep the right and bottom edges.
    m_ranges[0] = h;
    m_ranges[1] = v;
    RECT window{};
    GetWindowRect(&window);
    const SIZE size = SizeAtScale(h.nMax - h.nMin, v.nMax - v.nMin, m_scale);
    ::SetWindowPos(m_hWnd, nullptr, window.right - size.cx, window.bottom - size.cy, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate(FALSE);
  UpdateWindow();
}

void CZoomPanePanel::Paint() {
  PAINTSTRUCT paintStruct;
  HDC target = ::BeginPaint(m_hWnd, &paintStruct);
  RECT client{};
  GetClientRect(&client);
  const int width = client.right, height = client.bottom;
  HDC memory = ::CreateCompatibleDC(target);
  HBITMAP buffer = ::CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1));
  HGDIOBJ oldBuffer = ::SelectObject(memory, buffer);
  HBRUSH background = ::CreateSolidBrush(kBackground);
  ::FillRect(memory, &client, background);
  ::DeleteObject(background);

  SCROLLINFO h{}, v{};
  (void)ReadRange(m_view, true, h);
  (void)ReadRange(m_view, false, v);
  const int frameX = h.nPos / m_scale, frameY = v.nPos / m_scale;
  const int frameW = static_cast<int>(h.nPage) / m_scale - 1, frameH = static_cast<int>(v.nPage) / m_scale - 1;
  const RECT page = m_view.GetPageClientRect();
  const int thumbX = page.left / m_scale + frameX, thumbY = page.top / m_scale + frameY;
  {
    Gdiplus::Graphics graphics(memory);
    Gdiplus::SolidBrush shadow(Gdiplus::Color(0x80000000));
    graphics.FillRectangle(&shadow, static_cast<Gdiplus::REAL>(thumbX + 5), static_cast<Gdiplus::REAL>(thumbY + 5),
                           static_cast<Gdiplus::REAL>(m_thumbnailSize.cx), static_cast<Gdiplus::REAL>(m_thumbnailSize.cy));
  }
  if (m_thumbnail != nullptr) {
    HDC source = ::CreateCompatibleDC(memory);
    HGDIOBJ old = ::SelectObject(source, m_thumbnail);
    ::BitBlt(memory, thumbX, thumbY, m_thumbnailSize.cx, m_thumbnailSize.cy, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
  }
  {
    Gdiplus::Graphics graphics(memory);
    Gdiplus::Pen grey(Gdiplus::Color(0xFF808080), 1.0f);
    graphics.DrawRectangle(&grey, 0.0f, 0.0f, static_cast<Gdiplus::REAL>(width - 1), static_cast<Gdiplus::REAL>(height - 1));
    Gdiplus::Pen outer(Gdiplus::Color(0xFF4575C3), 1.0f);
    graphics.DrawRectangle(&outer, static_cast<Gdiplus::REAL>(frameX), static_cast<Gdiplus::REAL>(frameY),
                           static_cast<Gdiplus::REAL>(frameW), static_cast<Gdiplus::REAL>(frameH));
    Gdiplus::SolidBrush inside(Gdiplus::Color(0x33FFFFFF));
    graphics.FillRectangle(&inside, static_cast<Gdiplus::REAL>(frameX + 1), static_cast<Gdiplus::REAL>(frameY + 1),
                           static_cast<Gdiplus::REAL>(frameW - 2), static_cast<Gdiplus::REAL>(frameH - 2));
    Gdiplus::Pen inner(Gdiplus::Color(0xFF5BA2EF), 1.0f);
    graphics.DrawRectangle(&inner, static_cast<Gdiplus::REAL>(frameX + 1), static_cast<Gdiplus::REAL>(frameY + 1),
                           static_cast<Gdiplus::REAL>(frameW - 2), static_cast<Gdiplus::REAL>(frameH - 2));
    if (m_icon != nullptr)
      graphics.DrawImage(m_icon.get(), Gdiplus::Rect{frameX + (frameW - 2) / 2 - 7, frameY + (frameH - 2) / 2 + 1, 16, 16});
  }
  ::BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldBuffer);
  ::DeleteObject(buffer);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &paintStruct);
}

LRESULT CZoomPanePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_MOUSEMOVE: {
      POINT screen{};
      ::GetCursorPos(&screen);
      PanTo(screen);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      SendMessage(WM_CLOSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      OnActivate(false);
      mv::KeyHookSetDisableAllKeys(false);
      if (g_openPane == this) g_openPane = nullptr;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CZoomPanePanel::PostNcDestroy() { delete this; }
