// Painting of the popup menu window around its item bar: the 3-D frame,
// the tear-off strip, the drop shadow, the opening animations and the
// scroll buttons of a popup taller than the work area.
#include <algorithm>
#include <cmath>

#include "platform/afx/afx_dc.h"
#include "platform/base/clock.h"
#include "platform/gdi/dib32.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_ui_data.h"

namespace {

// Multiplies a pixel's red, green and blue by percent / 100.
std::uint32_t Darkened(std::uint32_t pixel, int percent) {
  const std::uint32_t r = ((pixel >> 16) & 0xFF) * static_cast<std::uint32_t>(percent) / 100;
  const std::uint32_t g = ((pixel >> 8) & 0xFF) * static_cast<std::uint32_t>(percent) / 100;
  const std::uint32_t b = (pixel & 0xFF) * static_cast<std::uint32_t>(percent) / 100;
  return (pixel & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// A memory DC with a bitmap selected, undone at scope end.
class MemoryDC {
 public:
  MemoryDC(HDC like, HBITMAP bitmap) : m_dc(CreateCompatibleDC(like)) {
    if (m_dc && bitmap) m_old = SelectObject(m_dc, bitmap);
  }
  ~MemoryDC() {
    if (!m_dc) return;
    if (m_old) SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

}  // namespace

void CMVSPopupMenu::OnPaint() {
  CPaintDC dc(this);
  if (animationDone || CMVSToolBar::customizeMode) {
    DrawFrame(&dc);
  } else {
    PaintAnimated(&dc);
  }
}

void CMVSPopupMenu::DrawFrame(CDC* dc) {
  const MVSUiData& ui = MVSUiData::Instance();
  HDC hdc = dc->GetSafeHdc();
  CRect r;
  GetClientRect(&r);
  if (!CMVSToolBar::customizeMode) {
    r.right -= shadowDepth;
    r.bottom -= shadowDepth;
    DrawShadow(dc, r);
  }
  Draw3dRect(hdc, &r, ui.lightColor, ui.darkShadowColor);
  r.DeflateRect(1, 1);
  Draw3dRect(hdc, &r, ui.buttonHighlightColor, ui.buttonShadowColor);
  r.DeflateRect(1, 1);
  // Anything the bar does not cover (the scroll buttons' surroundings).
  FillRect(hdc, &r, ui.buttonFaceBrush);
  if (!logoRect.IsRectEmpty()) {
    if (CMVSFrameHooks* hooks = mv::FrameHooksOf(GetTopLevelFrame())) {
      const int saved = SaveDC(hdc);
      IntersectClipRect(hdc, logoRect.left, logoRect.top, logoRect.right, logoRect.bottom);
      hooks->OnPaintMenuLogo(dc, this, logoRect);
      RestoreDC(hdc, saved);
    }
  }
  if (!tearOffRect.IsRectEmpty()) {
    FillRect(hdc, &tearOffRect, ui.buttonFaceBrush);
    CRect inner = tearOffRect;
    inner.DeflateRect(2, 1);
    HBRUSH brush = GetSysColorBrush(tearOffHot ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillRect(hdc, &inner, brush);
  }
  if (menuBar.GetFirstRow() > 0) DrawScrollButton(dc, scrollUpRect, MVSMenuGlyphs::kUp, scrollDirection < 0);
  if (CanScrollDown()) DrawScrollButton(dc, scrollDownRect, MVSMenuGlyphs::kDown, scrollDirection > 0);
  shown = TRUE;
}

void CMVSPopupMenu::DrawScrollButton(CDC* dc, const CRect& rect, int glyph, BOOL active) {
  if (rect.IsRectEmpty()) return;
  const MVSUiData& ui = MVSUiData::Instance();
  CRect back = rect;
  back.top -= 2;
  FillRect(dc->GetSafeHdc(), &back, ui.buttonFaceBrush);
  MVSMenuGlyphs::DrawCentered(dc, glyph, rect);
  if (active) Draw3dRect(dc->GetSafeHdc(), &rect, ui.buttonHighlightColor, ui.buttonShadowColor);
}

void CMVSPopupMenu::CheckShadowFits(BOOL keepSize) {
  if (shadowDepth == 0 || !m_hWnd) return;
  HWND top = GetAncestor(m_hWnd, GA_ROOTOWNER);
  if (!top || top == m_hWnd) return;
  CRect topRect;
  ::GetWindowRect(top, &topRect);
  const CRect wanted(x, y, x + width + shadowDepth, y + height + shadowDepth);
  CRect joined;
  joined.UnionRect(topRect, wanted);
  if (joined == topRect) {
    ::UpdateWindow(top);
    return;
  }
  shadowDepth = 0;
  if (!keepSize) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
  }
}

void CMVSPopupMenu::DrawShadow(CDC* dc, const CRect& rect) {
  const int s = shadowDepth;
  if (s <= 0) return;
  HDC hdc = dc->GetSafeHdc();
  const int W = rect.Width(), H = rect.Height();
  if (shadowRightStrip && shadowBottomStrip) {
    MemoryDC right(hdc, shadowRightStrip);
    BitBlt(hdc, rect.right, rect.top, s, H + s, right.Get(), 0, 0, SRCCOPY);
    MemoryDC bottom(hdc, shadowBottomStrip);
    BitBlt(hdc, rect.left, rect.bottom, W + s, s, bottom.Get(), 0, 0, SRCCOPY);
    return;
  }
  const int fullW = W + s, fullH = H + s;
  std::uint8_t* raw = nullptr;
  HBITMAP image = mv::CreateTopDownDib32(fullW, fullH, &raw);
  if (!image || !raw) {
    if (image) DeleteObject(image);
    return;
  }
  {
    MemoryDC work(hdc, image);
    if (!work.Get()) {
      DeleteObject(image);
      return;
    }
    BitBlt(work.Get(), 0, 0, fullW, fullH, hdc, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    auto* px = reinterpret_cast<std::uint32_t*>(raw);
    const auto darken = [&](int column, int row, int percent) {
      if (column < 0 || row < 0 || column >= fullW || row >= fullH) return;
      std::uint32_t& p = px[static_cast<std::size_t>(row) * fullW + column];
      p = Darkened(p, percent);
    };
    const int d = 50 / s;
    for (int i = 0; i < s; ++i) {
      const int p = 50 + d * i, q = 50 + d * (s - i);
      for (int row = H; row <= H + s - 1 - i; ++row) darken(s + i, row, q);
      for (int column = 2 * s - i; column <= W + i - 1; ++column) darken(column, H + i, p);
      for (int row = 2 * s - i; row <= H + i; ++row) darken(W + i, row, p);
      for (int column = W; column <= W + s - 1 - i; ++column) darken(column, s + i, q);
    }
    BitBlt(hdc, rect.left, rect.top, fullW, fullH, work.Get(), 0, 0, SRCCOPY);
  }
  DeleteObject(image);
  shadowRightStrip = CreateCompatibleBitmap(hdc, s + 1, H + s);
  shadowBottomStrip = CreateCompatibleBitmap(hdc, W + s, s + 1);
  if (!shadowRightStrip || !shadowBottomStrip) {
    if (shadowRightStrip) DeleteObject(shadowRightStrip);
    if (shadowBottomStrip) DeleteObject(shadowBottomStrip);
    shadowRightStrip = shadowBottomStrip = nullptr;
    return;
  }
  MemoryDC right(hdc, shadowRightStrip);
  BitBlt(right.Get(), 0, 0, s, H + s, hdc, rect.right, rect.top, SRCCOPY);
  MemoryDC bottom(hdc, shadowBottomStrip);
  BitBlt(bottom.Get(), 0, 0, W + s, s, hdc, rect.left, rect.bottom, SRCCOPY);
}

void CMVSPopupMenu::PaintAnimated(CDC* dc) {
  HDC hdc = dc->GetSafeHdc();
  const int fullW = width + shadowDepth, fullH = height + shadowDepth;
  if (!screenImage || !menuImage || !blendImage) {
    FreeImages();
    std::uint8_t *a = nullptr, *b = nullptr, *c = nullptr;
    screenImage = mv::CreateTopDownDib32(fullW, fullH, &a);
    menuImage = mv::CreateTopDownDib32(fullW, fullH, &b);
    blendImage = mv::CreateTopDownDib32(fullW, fullH, &c);
    if (!screenImage || !menuImage || !blendImage) {
      FreeImages();
      return;
    }
    screenBits = reinterpret_cast<std::uint32_t*>(a);
    menuBits = reinterpret_cast<std::uint32_t*>(b);
    blendBits = reinterpret_cast<std::uint32_t*>(c);
    MemoryDC screen(hdc, screenImage);
    BitBlt(screen.Get(), 0, 0, fullW, fullH, hdc, 0, 0, SRCCOPY);
    MemoryDC composed(hdc, menuImage);
    BitBlt(composed.Get(), 0, 0, fullW, fullH, screen.Get(), 0, 0, SRCCOPY);
    CDC wrapper;
    wrapper.Attach(composed.Get());
    DrawFrame(&wrapper);
    CRect barRect;
    menuBar.GetWindowRect(&barRect);
    ScreenToClient(&barRect);
    POINT oldOrigin{};
    SetViewportOrgEx(composed.Get(), barRect.left, barRect.top, &oldOrigin);
    menuBar.DoPaint(&wrapper);
    SetViewportOrgEx(composed.Get(), oldOrigin.x, oldOrigin.y, nullptr);
    wrapper.Detach();
  }
  CRect client;
  GetClientRect(&client);
  MemoryDC composed(hdc, menuImage);
  switch (MVSMenuOptions::animationType) {
    case 1:
    case 2: {
      const int left = animFromLeft ? client.left : client.right - animWidth;
      const int top = animFromTop ? client.top : client.bottom - animHeight;
      BitBlt(hdc, left, top, animWidth, animHeight, composed.Get(), 0, 0, SRCCOPY);
      break;
    }
    case 3: {
      GdiFlush();
      const std::size_t count = static_cast<std::size_t>(fullW) * fullH;
      const std::uint32_t f = static_cast<std::uint32_t>(std::clamp(fadePercent, 0, 100));
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t s = screenBits[i], m = menuBits[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const std::uint32_t channel = (((s >> shift) & 0xFF) * (100 - f) + ((m >> shift) & 0xFF) * f) / 100;
          out |= channel << shift;
        }
        blendBits[i] = out;
      }
      MemoryDC blend(hdc, blendImage);
      BitBlt(hdc, 0, 0, fullW, fullH, blend.Get(), 0, 0, SRCCOPY);
      break;
    }
    default:
      break;
  }
}

void CMVSPopupMenu::AnimationStep() {
  if (animationDone) return;
  const std::uint64_t now = mv::CurrentClock().TickMs();
  const double elapsed = static_cast<double>(now - AnimationClock());
  const int steps = static_cast<int>(elapsed / kAnimationPeriod + 0.5);
  bool finished = false;
  switch (MVSMenuOptions::animationType) {
    case 1:
      animWidth += menuBar.GetColumnWidth() * steps;
      animHeight += menuBar.GetRowHeight() * steps;
      finished = animHeight - shadowDepth >= height || animWidth - shadowDepth >= width;
      break;
    case 2:
      animHeight += menuBar.GetRowHeight() * steps;
      finished = animHeight - shadowDepth >= height;
      break;
    case 3:
      fadePercent += 10;
      finished = fadePercent > 100;
      break;
    default:
      finished = true;
      break;
  }
  if (finished) {
    animWidth = width + shadowDepth;
    animHeight = height + shadowDepth;
    KillTimer(kAnimationTimer);
    ::SetWindowPos(menuBar.GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ValidateRect(menuBar.GetSafeHwnd(), nullptr);
    animationDone = TRUE;
  }
  Invalidate(FALSE);
  UpdateWindow();
  AnimationClock() = now;
}

BOOL CMVSPopupMenu::CanScrollDown() {
  const int count = menuBar.GetButtonCount();
  if (count == 0) return FALSE;
  return menuBar.GetButton(count - 1)->rect.bottom > visibleBarHeight + menuBar.GetRowHeight() ? TRUE : FALSE;
}

BOOL CMVSPopupMenu::LayoutScrollButtons(BOOL force) {
  if (!m_hWnd || !menuBar.GetSafeHwnd()) return FALSE;
  CRect area;
  GetClientRect(&area);
  if (!CMVSToolBar::customizeMode) {
    area.right -= shadowDepth;
    area.bottom -= shadowDepth;
  }
  area.DeflateRect(2, 2);
  // The logo strip runs down the whole inner height, beside the tear-off
  // strip and the scroll buttons.
  logoRect.SetRectEmpty();
  if (logoWidth > 0) {
    logoRect = CRect(area.left, area.top, area.left + logoWidth, area.bottom);
    area.left = logoRect.right;
  }
  area.top += tearOffRect.Height();
  const CRect oldUp = scrollUpRect, oldDown = scrollDownRect;
  scrollUpRect.SetRectEmpty();
  scrollDownRect.SetRectEmpty();
  if (scrollable) {
    if (menuBar.GetFirstRow() > 0) {
      scrollUpRect = CRect(area.left, area.top + 2, area.right, area.top + 2 + scrollButtonHeight);
      area.top = scrollUpRect.bottom;
    }
    if (CanScrollDown()) {
      scrollDownRect = CRect(area.left, area.bottom - scrollButtonHeight, area.right, area.bottom);
      area.bottom = scrollDownRect.top - 2;
    }
  } else if (!animationDone) {
    KillTimer(kScrollTimer);
    scrollDirection = 0;
  }
  if (!force && oldUp == scrollUpRect && oldDown == scrollDownRect) {
    menuBar.AdjustLayout();
    return FALSE;
  }
  UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
  if (!scrollable && !animationDone) flags |= SWP_NOREDRAW;
  ::SetWindowPos(menuBar.GetSafeHwnd(), nullptr, area.left, area.top, area.Width(), area.Height(), flags);
  visibleBarHeight = area.Height();
  bool invalidated = false;
  const auto refresh = [&](const CRect& before, const CRect& after) {
    if (before == after) return;
    if (!before.IsRectEmpty()) InvalidateRect(m_hWnd, &before, TRUE);
    if (!after.IsRectEmpty()) InvalidateRect(m_hWnd, &after, TRUE);
    invalidated = true;
  };
  refresh(oldUp, scrollUpRect);
  refresh(oldDown, scrollDownRect);
  if (invalidated) UpdateWindow();
  return invalidated ? TRUE : FALSE;
}

void CMVSPopupMenu::OnTimer(UINT_PTR id) {
  if (id == kAnimationTimer) {
    AnimationStep();
    return;
  }
  if (id != kScrollTimer) {
    CWnd::OnTimer(id);
    return;
  }
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (CMVSToolbarMenuButton* hot = GetHighlightedMenuButton()) hot->CancelPopup();
  if (scrollUpRect.PtInRect(cursor) && scrollDirection < 0) {
    menuBar.SetFirstRow(menuBar.GetFirstRow() - 1);
    LayoutScrollButtons(FALSE);
  } else if (scrollDownRect.PtInRect(cursor) && scrollDirection > 0) {
    menuBar.SetFirstRow(menuBar.GetFirstRow() + 1);
    LayoutScrollButtons(FALSE);
  } else {
    KillTimer(kScrollTimer);
    scrollDirection = 0;
    InvalidateRect(m_hWnd, &scrollUpRect, TRUE);
    InvalidateRect(m_hWnd, &scrollDownRect, TRUE);
  }
}
