#include "docwindows/slide_show.h"

#include <algorithm>
#include <cstdio>

#include "core/dc/offscreen.h"
#include "core/util/png_resource.h"
#include "core/util/wizards_library.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/page_thumbnail.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_dc.h"
#include "platform/base/clock.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

CMVFullScrWnd* g_running = nullptr;
bool g_slideShowRunning = false;

// The panel's own size, used for the layout when its picture is missing.
constexpr SIZE kPanelSize{451, 263};
constexpr int kFitMargin = 30;
constexpr std::size_t kCaptionChars = 15;

bool Inside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

SIZE ImageSize(Gdiplus::Image* image, SIZE fallback) {
  if (!image) return fallback;
  return SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
}

void DrawImageAt(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int x, int y) {
  if (!image) return;
  graphics.DrawImage(image, Gdiplus::Rect{x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight())});
}

void BlitBitmap(HDC target, HBITMAP bitmap, int x, int y, int width, int height) {
  HDC source = ::CreateCompatibleDC(target);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  ::BitBlt(target, x, y, width, height, source, 0, 0, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

}  // namespace

SIZE mv::SlideThumbnailSize(double pageWidth, double pageHeight) {
  if (!(pageWidth > 0) || !(pageHeight > 0)) return SIZE{100, 100};
  double width = 100;
  double height = static_cast<double>(static_cast<long>(pageHeight * 100 / pageWidth));
  if (height > 140) {
    width = width * 140 / height;
    height = 140;
  }
  return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

std::u16string mv::SlideCaption(const std::u16string& pageName, int index, int count) {
  std::u16string name = pageName;
  if (name.size() > kCaptionChars) name = name.substr(0, kCaptionChars) + u"...";
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, " (%d of %d)", index + 1, count);
  for (const char* c = numbers; *c; ++c) name += static_cast<char16_t>(*c);
  return name;
}

CMVFullScrWnd* CMVFullScrWnd::Running() { return g_running; }

bool CMVFullScrWnd::IsSlideShowRunning() { return g_slideShowRunning; }

CMVFullScrWnd* CMVFullScrWnd::Start(CMavelDoc& document) {
  if (g_running) g_running->EndShow();
  auto* show = new CMVFullScrWnd(document);
  if (!show->CreateShowWindow()) {
    if (show->m_hWnd) show->DestroyWindow();  // deletes the object
    else delete show;
    return nullptr;
  }
  g_running = show;
  g_slideShowRunning = true;
  show->m_currentPage = 0;
  if (show->PageCount() > 0) show->ShowCurrentPage();
  else show->EndShow();
  return show;
}

CMVFullScrWnd::CMVFullScrWnd(CMavelDoc& document) : m_document(document), m_creationTime(::GetTickCount()) {
  m_panel = LoadPngResource(kPanelImage);
  m_previousDisabled = LoadPngResource(kPreviousDisabledImage);
  m_nextDisabled = LoadPngResource(kNextDisabledImage);
  m_previousHighlight = LoadPngResource(kPreviousHighlightImage);
  m_nextHighlight = LoadPngResource(kNextHighlightImage);
}

CMVFullScrWnd::~CMVFullScrWnd() {
  if (m_pageBitmap) ::DeleteObject(m_pageBitmap);
  for (auto& [index, bitmap] : m_thumbnailCache) ::DeleteObject(bitmap);
  if (g_running == this) {
    g_running = nullptr;
    g_slideShowRunning = false;
  }
}

bool CMVFullScrWnd::CreateShowWindow() {
  static const char16_t kClass[] = u"MVFullScreenWnd";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = kClass;
    if (!::RegisterClassExW(&wc)) return false;
  }
  if (!CreateEx(0, kClass, u"MVFullScreen", WS_POPUP, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr))
    return false;
  // Only the show's navigation keys reach the program while it runs.
  mv::KeyHookSetDisableAllKeys(true);
  for (const int key : {VK_BACK, VK_LEFT, VK_UP, VK_PRIOR, VK_SPACE, VK_RIGHT, VK_DOWN, VK_NEXT, VK_RETURN, VK_HOME,
                        VK_END, VK_ESCAPE})
    mv::KeyHookAddEnabledKey(key);
  m_keysFiltered = true;
  // The fade runs on the window's own timer: the tick only changes the fade
  // and asks for a repaint, so it needs no thread of its own.
  m_timer = SetTimer(1, kFadeTimerMs);
  ShowWindow(SW_SHOW);
  ::SetActiveWindow(m_hWnd);
  ::SetFocus(m_hWnd);
  LayoutPanel();
  return true;
}

int CMVFullScrWnd::PageCount() const { return m_document.GetModel().GetPageCount(); }

void CMVFullScrWnd::ShowCurrentPage() {
  m_stripIndex = m_currentPage;
  CMVDocument& model = m_document.GetModel();
  CMVPage* page = m_currentPage >= 0 && m_currentPage < PageCount() ? model.GetPageAt(m_currentPage) : nullptr;
  // Keys may still arrive after a show without pages has asked to close.
  if (page == nullptr) return EndShow();
  RECT client{};
  GetClientRect(&client);
  const double clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
  const double pageWidth = model.GetPageWidth(), pageHeight = model.GetPageHeight();
  if (m_pageBitmap) ::DeleteObject(m_pageBitmap);
  m_pageBitmap = nullptr;
  m_pageBitmapSize = SIZE{0, 0};
  if (pageWidth > 0 && pageHeight > 0 && clientWidth > kFitMargin && clientHeight > kFitMargin) {
    const double scale = clientWidth / clientHeight < pageWidth / pageHeight ? (clientWidth - kFitMargin) / pageWidth
                                                                            : (clientHeight - kFitMargin) / pageHeight;
    const SIZE size{static_cast<LONG>(pageWidth * scale), static_cast<LONG>(pageHeight * scale)};
    mv::PageThumbnailSource source(model, *page);
    m_pageBitmap = RenderPageThumbnail(source, nullptr, nullptr, &size, &model.GetIndexDecoder());
    if (m_pageBitmap) m_pageBitmapSize = size;
  }
  RebuildStrip(m_stripIndex);
  UpdateWindow();
  Invalidate(FALSE);
}

HBITMAP CMVFullScrWnd::Thumbnail(int index) {
  if (index < 0 || index >= PageCount()) return nullptr;
  if (const auto found = m_thumbnailCache.find(index); found != m_thumbnailCache.end()) return found->second;
  CMVDocument& model = m_document.GetModel();
  const SIZE size = mv::SlideThumbnailSize(model.GetPageWidth(), model.GetPageHeight());
  mv::PageThumbnailSource source(model, *model.GetPageAt(index));
  HBITMAP thumbnail = RenderPageThumbnail(source, nullptr, nullptr, &size, &model.GetIndexDecoder());
  if (thumbnail) m_thumbnailCache.emplace(index, thumbnail);
  return thumbnail;
}

void CMVFullScrWnd::RebuildStrip(int index) {
  for (int i = 0; i < 3; ++i) m_thumbs[i] = Thumbnail(index - 1 + i);
  if (m_thumbs[1]) {
    CMVDocument& model = m_document.GetModel();
    m_thumbSize = mv::SlideThumbnailSize(model.GetPageWidth(), model.GetPageHeight());
  }
  LayoutPanel();
}

void CMVFullScrWnd::LayoutPanel() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  const SIZE panel = ImageSize(m_panel.get(), kPanelSize);
  const int left = (client.right - panel.cx) / 2, top = client.bottom - panel.cy - 10;
  m_panelRect = RECT{left, top, left + panel.cx, top + panel.cy};
  m_previousArrowRect = RECT{left + 40, top + 190, left + 70, top + 230};
  m_nextArrowRect = RECT{left + 370, top + 190, left + 410, top + 230};
  const int tw = m_thumbSize.cx, th = m_thumbSize.cy;
  const RECT positions[3] = {
      {left + 30, top + 30, left + 30 + tw, top + 30 + th},
      {(client.right - tw) / 2, top + 30, (client.right - tw) / 2 + tw, top + 30 + th},
      {m_panelRect.right - 30 - tw, top + 30, m_panelRect.right - 30, top + 30 + th},
  };
  for (int i = 0; i < 3; ++i) m_thumbRects[i] = m_thumbs[i] ? positions[i] : RECT{};
}

void CMVFullScrWnd::NextPage() {
  ++m_currentPage;
  if (m_currentPage < PageCount()) ShowCurrentPage();
  else EndShow();
}

void CMVFullScrWnd::PreviousPage() {
  --m_currentPage;
  if (m_currentPage < 0) {
    m_currentPage = 0;
    return;
  }
  ShowCurrentPage();
}

void CMVFullScrWnd::FirstPage() {
  m_currentPage = 0;
  ShowCurrentPage();
}

void CMVFullScrWnd::LastPage() {
  m_currentPage = PageCount() - 1;
  ShowCurrentPage();
}

void CMVFullScrWnd::StripBack() {
  if (--m_stripIndex < 0 || m_stripIndex >= PageCount()) {
    m_stripIndex = 0;
    return;
  }
  RebuildStrip(m_stripIndex);
  Invalidate(FALSE);
}

void CMVFullScrWnd::StripForward() {
  if (++m_stripIndex < 0 || m_stripIndex >= PageCount()) {
    m_stripIndex = PageCount() - 1;
    return;
  }
  RebuildStrip(m_stripIndex);
  Invalidate(FALSE);
}

void CMVFullScrWnd::EndShow() {
  if (g_running == this) g_slideShowRunning = false;
  // Posted: the handler that ended the show still runs on this object.
  if (m_hWnd) PostMessage(WM_CLOSE);
}

void CMVFullScrWnd::FadeTick() {
  const double seconds = static_cast<std::uint32_t>(::GetTickCount() - m_lastMoveTime) * 0.001;
  switch (m_fadeState) {
    case kShown:
      if (seconds > 1.5 && !Inside(m_panelRect, m_mousePoint)) m_fadeState = kFadingOut;
      break;
    case kHidden:
    case kFadingOut:
      if (seconds < 0.5) m_fadeState = kFadingIn;
      break;
    case kFadingIn:
      break;
  }
  if (m_fadeState == kFadingIn) m_opacity += 0.1;
  else if (m_fadeState == kFadingOut) m_opacity -= 0.1;
  // A tenth added ten times falls just short of one: compare with a margin.
  if (m_opacity >= 1.0 - 1e-9) {
    m_opacity = 1.0;
    m_fadeState = kShown;
  } else if (m_opacity <= 1e-9) {
    m_opacity = 0.0;
    m_fadeState = kHidden;
  }
  Invalidate(FALSE);
}

void CMVFullScrWnd::OnKeyDown(UINT key) {
  switch (key) {
    case VK_BACK:
    case VK_PRIOR:
    case VK_LEFT:
    case VK_UP:
      PreviousPage();
      break;
    case VK_RETURN:
    case VK_SPACE:
    case VK_NEXT:
    case VK_RIGHT:
    case VK_DOWN:
      NextPage();
      break;
    case VK_HOME:
      FirstPage();
      break;
    case VK_END:
      LastPage();
      break;
    case VK_ESCAPE:
      EndShow();
      break;
    default:
      break;
  }
}

void CMVFullScrWnd::OnLeftButtonDown(POINT point) {
  const int count = PageCount();
  for (int i = 0; i < 3; ++i) {
    if (IsEmpty(m_thumbRects[i]) || !Inside(m_thumbRects[i], point)) continue;
    const int target = m_stripIndex - 1 + i;
    if (target >= 0 && target < count) {
      m_currentPage = target;
      ShowCurrentPage();
    }
    return;
  }
  if (Inside(m_previousArrowRect, point)) return StripBack();
  if (Inside(m_nextArrowRect, point)) return StripForward();
  NextPage();
}

void CMVFullScrWnd::OnMouseMove(POINT point) {
  const DWORD now = ::GetTickCount();
  if (now - m_creationTime < 1000) return;
  if (m_lastMovePosition.x != 0 || m_lastMovePosition.y != 0) {
    const double dx = point.x - m_lastMovePosition.x, dy = point.y - m_lastMovePosition.y;
    const DWORD elapsed = now - m_lastMoveTime;
    // A move within the same millisecond counts as fast.
    if (elapsed > 0 && (dx * dx + dy * dy) / elapsed * 1000 < 64) return;
  }
  const bool overPrevious = Inside(m_previousArrowRect, point), overNext = Inside(m_nextArrowRect, point);
  if (overPrevious != Inside(m_previousArrowRect, m_mousePoint) || overNext != Inside(m_nextArrowRect, m_mousePoint))
    Invalidate(FALSE);
  m_overPreviousArrow = overPrevious;
  m_overNextArrow = overNext;
  m_lastMoveTime = now;
  m_lastMovePosition = point;
  m_mousePoint = point;
}

LRESULT CMVFullScrWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wParam == m_timer) {
        FadeTick();
        return 0;
      }
      break;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEWHEEL: {
      const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
      if (delta > 0) NextPage();
      else if (delta < 0) PreviousPage();
      return 0;
    }
    case WM_ACTIVATE:
      LayoutPanel();
      break;
    case WM_DESTROY:
      if (m_timer) KillTimer(m_timer);
      m_timer = 0;
      if (m_keysFiltered) {
        mv::KeyHookSetDisableAllKeys(false);
        mv::KeyHookClearEnabledKeys();
        m_keysFiltered = false;
      }
      if (g_running == this) {
        g_running = nullptr;
        g_slideShowRunning = false;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CMVFullScrWnd::Paint() {
  CPaintDC paint(this);
  if (m_currentPage < 0) return;
  RECT client{};
  GetClientRect(&client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  HBITMAP scene = mv::CreateTopDownDib32(width, height);
  if (!scene) return;
  HDC memory = ::CreateCompatibleDC(paint.GetSafeHdc());
  HGDIOBJ old = ::SelectObject(memory, scene);
  ::FillSolidRect(memory, &client, RGB(0, 0, 0));
  if (m_pageBitmap) {
    BlitBitmap(memory, m_pageBitmap, (width - m_pageBitmapSize.cx) / 2, (height - m_pageBitmapSize.cy) / 2,
               m_pageBitmapSize.cx, m_pageBitmapSize.cy);
    if (m_opacity > 0) DrawOverlay(memory);
  }
  ::BitBlt(paint.GetSafeHdc(), 0, 0, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(scene);
}

// Every part of the panel is drawn at the current opacity: the panel area is
// drawn opaque onto a copy of what lies under it, and the copy is then mixed
// back in proportion to the opacity.
void CMVFullScrWnd::DrawOverlay(HDC target) {
  const RECT& panel = m_panelRect;
  const int width = panel.right - panel.left, height = panel.bottom - panel.top;
  if (width <= 0 || height <= 0) return;
  std::uint8_t* under = nullptr;
  std::uint8_t* over = nullptr;
  HBITMAP underBitmap = mv::CreateTopDownDib32(width, height, &under);
  HBITMAP overBitmap = mv::CreateTopDownDib32(width, height, &over);
  HDC underDC = ::CreateCompatibleDC(target), overDC = ::CreateCompatibleDC(target);
  if (underBitmap && overBitmap && underDC && overDC) {
    HGDIOBJ oldUnder = ::SelectObject(underDC, underBitmap);
    HGDIOBJ oldOver = ::SelectObject(overDC, overBitmap);
    ::BitBlt(underDC, 0, 0, width, height, target, panel.left, panel.top, SRCCOPY);
    ::BitBlt(overDC, 0, 0, width, height, target, panel.left, panel.top, SRCCOPY);
    {
      Gdiplus::Graphics graphics(overDC);
      DrawImageAt(graphics, m_panel.get(), 0, 0);
      const int last = PageCount() - 1;
      const RECT& previous = m_previousArrowRect;
      const RECT& next = m_nextArrowRect;
      if (m_stripIndex == 0)
        DrawImageAt(graphics, m_previousDisabled.get(), previous.left - panel.left + 6, previous.top - panel.top + 7);
      else if (Inside(previous, m_mousePoint))
        DrawImageAt(graphics, m_previousHighlight.get(), previous.left - panel.left + 2, previous.top - panel.top + 3);
      if (m_stripIndex == last)
        DrawImageAt(graphics, m_nextDisabled.get(), next.left - panel.left + 16, next.top - panel.top + 7);
      else if (Inside(next, m_mousePoint))
        DrawImageAt(graphics, m_nextHighlight.get(), next.left - panel.left + 9, next.top - panel.top + 3);

      CMVPage* page = m_document.GetModel().GetPageAt(m_currentPage);
      const std::u16string caption = mv::SlideCaption(page ? page->GetName() : u"", m_currentPage, PageCount());
      Gdiplus::FontFamily family(u"Arial");
      Gdiplus::Font font(&family, 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
      Gdiplus::StringFormat format;
      format.SetAlignment(Gdiplus::StringAlignmentCenter);
      Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
      const Gdiplus::RectF box{80, 196, static_cast<Gdiplus::REAL>(width - 160), 50};
      graphics.DrawString(caption.c_str(), static_cast<INT>(caption.size()), &font, box, &format, &white);
    }
    for (int i = 0; i < 3; ++i)
      if (m_thumbs[i] && !IsEmpty(m_thumbRects[i]))
        BlitBitmap(overDC, m_thumbs[i], m_thumbRects[i].left - panel.left, m_thumbRects[i].top - panel.top,
                   m_thumbSize.cx, m_thumbSize.cy);
    ::GdiFlush();
    const int alpha = static_cast<int>(m_opacity * 256);
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    for (std::size_t i = 0; i < bytes; ++i) over[i] = static_cast<std::uint8_t>(under[i] + ((over[i] - under[i]) * alpha >> 8));
    ::BitBlt(target, panel.left, panel.top, width, height, overDC, 0, 0, SRCCOPY);
    ::SelectObject(underDC, oldUnder);
    ::SelectObject(overDC, oldOver);
  }
  if (underDC) ::DeleteDC(underDC);
  if (overDC) ::DeleteDC(overDC);
  if (underBitmap) ::DeleteObject(underBitmap);
  if (overBitmap) ::DeleteObject(overBitmap);
}
