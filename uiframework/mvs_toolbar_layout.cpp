// Toolbar layout and painting: measuring, wrapping and placing the buttons
// for every docking state, the frame's layout requests, and the buffered
// paint of background, separators and buttons.
#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_rebar.h"
#include "uiframework/mvs_customize_button.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager.h"

namespace {

constexpr int kRowGap = 5;  // room between rows, where a row-ending separator is drawn
constexpr int kUnlimited = 32767;

class LayoutDC : public CDC {
 public:
  LayoutDC(const CWnd* wnd, HFONT font) : m_hwnd(wnd->GetSafeHwnd()) {
    Attach(m_hwnd ? GetDC(m_hwnd) : CreateCompatibleDC(nullptr));
    m_old = SelectObject(m_hDC, font);
  }
  ~LayoutDC() override {
    SelectObject(m_hDC, m_old);
    HDC dc = Detach();
    if (m_hwnd) {
      ReleaseDC(m_hwnd, dc);
    } else {
      ::DeleteDC(dc);
    }
  }

 private:
  HWND m_hwnd;
  HGDIOBJ m_old = nullptr;
};

}  // namespace

BOOL CMVSToolBar::IsHorizontal() const {
  if (m_dwStyle & CBRS_FLOATING) return (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ) ? FALSE : TRUE;
  return (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT) ? TRUE : FALSE;
}

HFONT CMVSToolBar::LayoutFont(BOOL vertical) const {
  const MVSUiData& ui = MVSUiData::Instance();
  return vertical ? ui.verticalDownFont : ui.menuFont;
}

CRect CMVSToolBar::GetInsideRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  CalcInsideRect(client, IsHorizontal());
  return client;
}

int CMVSToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = GetButton(i);
    if (button->hidden || !button->rect.PtInRect(point)) continue;
    return button->IsSeparator() ? -1 : i;
  }
  return -1;
}

int CMVSToolBar::GetRowHeight() const {
  if (m_labelsNeedHeight) return m_labelRowHeight;
  const int buttonHeight = m_menuMode ? (m_locked ? m_lockedButtonSize.cy : s_defaultButtonSize.cy) : GetButtonSize().cy;
  const MVSUiData& ui = MVSUiData::Instance();
  const BOOL sideDocked = !IsHorizontal();
  return std::max(buttonHeight, sideDocked ? ui.verticalTextHeight : ui.textHeight);
}

int CMVSToolBar::GetColumnWidth() const {
  if (m_menuMode) return m_locked ? m_lockedButtonSize.cx : s_defaultButtonSize.cx;
  return GetButtonSize().cx;
}

CSize CMVSToolBar::CalcSize(BOOL verticalDock) {
  if (m_buttons.empty()) return GetButtonSize();
  LayoutDC dc(this, LayoutFont(verticalDock));
  const BOOL horizontal = verticalDock ? FALSE : TRUE;
  const int rowHeight = GetRowHeight();
  CSize result(GetColumnWidth(), rowHeight);
  const int startX = horizontal ? 1 : 0;
  int x = startX;
  int y = horizontal ? 0 : 1;
  bool rowStart = true;
  for (const auto& button : m_buttons) {
    if (button.get() == m_customizeButton && (m_dwStyle & CBRS_FLOATING)) break;
    const SIZE defaultSize{GetColumnWidth(), m_labelsNeedHeight ? GetButtonSize().cy : rowHeight};
    SIZE size = button->ComputeSize(&dc, defaultSize, horizontal);
    if (m_labelsNeedHeight) size.cy = m_labelRowHeight;
    if (!horizontal) {
      result.cx = std::max<LONG>(result.cx, startX + size.cx);
      y += size.cy;
      result.cy = std::max(result.cy, static_cast<LONG>(y));
      continue;
    }
    const bool noRoom = button->IsSeparator() && (rowStart || button->wrapAfter);
    if (!noRoom) {
      x += size.cx;
      result.cx = std::max(result.cx, static_cast<LONG>(x));
      result.cy = std::max(result.cy, static_cast<LONG>(y + size.cy));
      rowStart = false;
    }
    if (button->wrapAfter) {
      y += rowHeight + kRowGap;
      x = startX;
      rowStart = true;
    }
  }
  return result;
}

int CMVSToolBar::WrapButtons(int width, int height) {
  LayoutDC dc(this, LayoutFont(!IsHorizontal()));
  return WrapButtons(dc, width, height);
}

int CMVSToolBar::WrapButtons(CDC& dc, int width, int height) {
  const BOOL horizontal = IsHorizontal();
  if (m_dwStyle & CBRS_FLOATING) height = kUnlimited;
  int rowWidth = 0;
  int rowTop = 0;
  int rows = 1;
  const SIZE defaultSize{GetColumnWidth(), GetRowHeight()};
  if (m_customizeButton && !(m_dwStyle & CBRS_FLOATING) && horizontal) {
    width -= m_customizeButton->ComputeSize(&dc, defaultSize, TRUE).cx;
  }
  CMVSToolbarButton* previous = nullptr;
  for (const auto& button : m_buttons) {
    button->wrapAfter = FALSE;
    if (button.get() == m_customizeButton) break;
    const SIZE size = button->ComputeSize(&dc, defaultSize, TRUE);
    const bool firstInRow = rowWidth == 0;
    if (button->IsSeparator() && firstInRow) {
      previous = button.get();
      continue;
    }
    if (rowWidth + size.cx > width && !button->IsSeparator() && previous && rowTop + size.cy < height) {
      previous->wrapAfter = TRUE;
      ++rows;
      rowTop += size.cy + kRowGap;
      rowWidth = 0;
    }
    rowWidth += size.cx;
    previous = button.get();
  }
  return rows;
}

int CMVSToolBar::SizeToolBar(int length, BOOL vertical) {
  // One context for the many wraps of the search: taking a window's
  // context costs more than a wrap's measuring.
  LayoutDC dc(this, LayoutFont(!IsHorizontal()));
  int width = 0;
  if (vertical) {
    WrapButtons(dc, kUnlimited, kUnlimited);
    if (CalcSize(FALSE).cy < length) {
      width = GetButtonSize().cx;
      for (;;) {
        WrapButtons(dc, width, kUnlimited);
        if (CalcSize(FALSE).cy <= length) break;
        width += GetButtonSize().cx;
      }
    } else {
      width = kUnlimited;
    }
  } else {
    const int rowsAtZero = WrapButtons(dc, 0, kUnlimited);
    const int rowsAtLength = WrapButtons(dc, length, kUnlimited);
    int found = length;
    if (rowsAtZero != rowsAtLength && length > 0) {
      int low = 0, high = length;
      while (low < high) {
        const int middle = (low + high) / 2;
        if (WrapButtons(dc, middle, kUnlimited) == rowsAtLength) {
          high = middle;
        } else if (low == middle) {
          WrapButtons(dc, high, kUnlimited);
          break;
        } else {
          low = middle;
        }
      }
      found = high;
    }
    WrapButtons(dc, found, kUnlimited);
    width = CalcSize(FALSE).cx;
  }
  return WrapButtons(dc, width, kUnlimited);
}

int CMVSToolBar::MeasureLabelHeight() {
  m_labelsNeedHeight = FALSE;
  if (!m_textLabels || !IsHorizontal()) return 0;
  LayoutDC dc(this, MVSUiData::Instance().menuFont);
  int tallest = 0;
  for (const auto& button : m_buttons) {
    if (!button->textBelow) continue;
    if (button->text.IsEmpty()) FillDefaultButtonText(*button);
    tallest = std::max<int>(tallest, button->ComputeSize(&dc, GetButtonSize(), TRUE).cy);
  }
  m_labelsNeedHeight = GetButtonSize().cy < tallest ? TRUE : FALSE;
  return tallest;
}

CSize CMVSToolBar::CalcLayout(DWORD mode, int length) {
  if (m_customizeButton) m_customizeButton->collapsed = FALSE;
  m_labelRowHeight = MeasureLabelHeight();
  const BOOL horizontal = (mode & LM_HORZ) ? TRUE : FALSE;
  if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
    int sizeLength = 0;
    BOOL vertical = FALSE;
    if (!(m_dwStyle & CBRS_SIZE_DYNAMIC)) {
      sizeLength = horizontal ? kUnlimited : 0;
    } else if (mode & LM_MRUWIDTH) {
      sizeLength = m_nMRUWidth;
    } else if (mode & LM_HORZDOCK) {
      sizeLength = kUnlimited;
    } else if (mode & LM_VERTDOCK) {
      sizeLength = 0;
    } else if (length == -1) {
      sizeLength = !(m_dwStyle & CBRS_FLOATING) ? (horizontal ? kUnlimited : 0) : m_nMRUWidth;
    } else {
      CRect border(0, 0, 0, 0);
      CalcInsideRect(border, horizontal);
      if (mode & LM_LENGTHY) {
        sizeLength = length + border.top - border.bottom;
        vertical = TRUE;
      } else {
        sizeLength = length + border.left - border.right;
      }
    }
    SizeToolBar(sizeLength, vertical);
  }
  CSize size = CalcSize(horizontal ? FALSE : TRUE);
  if (m_customizeButton && m_customizeButton->HasNothingToOffer()) {
    m_customizeButton->collapsed = TRUE;
    size = CalcSize(horizontal ? FALSE : TRUE);
  }
  if ((mode & LM_COMMIT) && (m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC) && horizontal) {
    m_nMRUWidth = size.cx;
  }
  CRect border(0, 0, 0, 0);
  CalcInsideRect(border, horizontal);
  size.cx -= border.Width();
  size.cy -= border.Height();
  const CSize fixed = CControlBar::CalcFixedLayout((mode & LM_STRETCH) ? TRUE : FALSE, horizontal);
  RebuildMnemonics();
  return CSize(std::max(fixed.cx, size.cx), std::max(fixed.cy, size.cy));
}

CSize CMVSToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  return CalcLayout((stretch ? LM_STRETCH : 0) | (horizontal ? LM_HORZ : 0), -1);
}

CSize CMVSToolBar::CalcDynamicLayout(int length, DWORD mode) {
  if (length == -1 && !(mode & (LM_MRUWIDTH | LM_COMMIT)) && (mode & (LM_HORZDOCK | LM_VERTDOCK))) {
    return CalcFixedLayout((mode & LM_STRETCH) ? TRUE : FALSE, (mode & LM_HORZDOCK) ? TRUE : FALSE);
  }
  return CalcLayout(mode, length);
}

void CMVSToolBar::PlaceButtons() {
  if (m_buttons.empty() || !m_hWnd) return;
  const CRect C = GetInsideRect();
  const BOOL horizontal = IsHorizontal();
  LayoutDC dc(this, LayoutFont(!horizontal));
  const int start = horizontal ? C.left + 1 : C.top + 1;
  const int rowHeight = GetRowHeight();
  const SIZE defaultSize{GetColumnWidth(), rowHeight};
  // Buttons that do not fit before the customize button go into its popup.
  const bool overflow = m_customizeButton && !(m_dwStyle & CBRS_FLOATING) && !customizeMode;
  CSize R(0, 0);
  if (overflow) {
    m_customizeButton->hiddenButtons.clear();
    // Collapsed by a layout that hid nothing, it would measure nothing and
    // the chevron for what this placement hides would get no room.
    m_customizeButton->collapsed = FALSE;
    R = m_customizeButton->ComputeSize(&dc, horizontal ? SIZE{GetColumnWidth(), C.Height()} : SIZE{C.Width(), rowHeight},
                                       horizontal);
  }
  int p = start;
  int rowTop = C.top;
  int rowWidth = 0;
  bool rowStart = true;
  bool afterSeparator = false;
  std::size_t rowFirst = 0;
  const std::size_t last = static_cast<std::size_t>(OrdinaryButtonCount());
  for (std::size_t i = 0; i < last; ++i) {
    CMVSToolbarButton& button = *m_buttons[i];
    SIZE size = button.ComputeSize(&dc, defaultSize, horizontal);
    if (button.textBelow && horizontal) size.cy = rowHeight;
    CRect place;
    const int before = p;
    const bool hideSeparator = button.IsSeparator() && (rowStart || afterSeparator);
    if (hideSeparator) {
      place = horizontal ? CRect(p, rowTop, p, rowTop) : CRect(C.left, p, C.left, p);
    } else if (horizontal) {
      place = CRect(p, rowTop, p + size.cx, rowTop + size.cy);
      p += size.cx;
      rowWidth += size.cx;
    } else {
      place = CRect(C.left, p, C.left + size.cx, p + size.cy);
      p += size.cy;
    }
    bool hide = false;
    if (overflow && !hideSeparator) {
      const bool lastOne = i + 1 == last && m_customizeButton->HasNothingToOffer();
      const CSize room = lastOne ? CSize(0, 0) : R;
      hide = horizontal ? C.right - room.cx < place.right : C.bottom - room.cy < place.bottom;
    }
    if (hide) {
      p = before;
      if (horizontal) rowWidth -= size.cx;
      m_customizeButton->hiddenButtons.push_back(&button);
      if (!button.hidden) {
        button.hidden = TRUE;
        button.ShowControl(FALSE);
      }
      continue;
    }
    if (!hideSeparator) {
      afterSeparator = button.IsSeparator();
      rowStart = false;
    }
    if (button.hidden) {
      button.hidden = FALSE;
      button.ShowControl(TRUE);
    }
    if (button.rect != place) {
      button.rect = place;
      button.OnRectChanged();
    }
    if (button.wrapAfter || i + 1 == last) {
      if (horizontal) {
        const int room = (C.right - rowWidth - start) / 2;
        if ((m_dwStyle & CBRS_FLOATING) && room > 0 && m_textLabels) {
          for (std::size_t j = rowFirst; j <= i; ++j) {
            m_buttons[j]->rect.OffsetRect(room, 0);
            m_buttons[j]->OnRectChanged();
          }
        }
        p = start;
        rowWidth = 0;
        rowTop += rowHeight + kRowGap;
        rowStart = true;
        afterSeparator = false;
        rowFirst = i + 1;
      }
    }
  }
  if (!m_customizeButton) return;
  CCustomizeButton& customize = *m_customizeButton;
  if (customize.HasNothingToOffer()) customize.collapsed = TRUE;
  if (customize.HasNothingToOffer() || (m_dwStyle & CBRS_FLOATING) || customizeMode) {
    customize.rect.SetRectEmpty();
    if (!customize.hidden) {
      customize.hidden = TRUE;
      customize.ShowControl(FALSE);
    }
    return;
  }
  if (customize.hidden) {
    customize.hidden = FALSE;
    customize.ShowControl(TRUE);
  }
  const CRect place = horizontal ? CRect(C.right - R.cx, C.top, C.right - 1, C.bottom)
                                 : CRect(C.left, C.bottom - R.cy, C.right, C.bottom);
  if (customize.rect != place) {
    customize.rect = place;
    customize.OnRectChanged();
  }
}

void CMVSToolBar::AdjustLayout() {
  if (!m_hWnd) return;
  const BOOL horizontal = IsHorizontal();
  for (const auto& button : m_buttons) {
    button->textBelow = (!button->IsSeparator() && m_textLabels && horizontal) ? TRUE : FALSE;
  }
  if (!FitRebarBand()) {
    if (CFrameWnd* frame = AfxGetParentFrame(this)) {
      if (frame->GetSafeHwnd()) frame->RecalcLayout();
    }
  }
  PlaceButtons();
  Invalidate(FALSE);
  UpdateWindow();
}

BOOL CMVSToolBar::FitRebarBand() {
  HWND rebar = ::GetParent(m_hWnd);
  if (!DYNAMIC_DOWNCAST(CReBar, CWnd::FromHandlePermanent(rebar))) return FALSE;
  const int count = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    if (!::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&band)) ||
        band.hwndChild != m_hWnd)
      continue;
    m_labelRowHeight = MeasureLabelHeight();
    CSize size = CalcSize(FALSE);
    CRect inside;
    CalcInsideRect(inside, TRUE);  // negative insets of an empty rectangle
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    const CSize fixed = CControlBar::CalcFixedLayout(FALSE, TRUE);
    size.cx = std::max(size.cx, fixed.cx);
    size.cy = std::max(size.cy, fixed.cy);
    // The band may shrink to one button; its chevron offers the rest.
    band.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    band.cxMinChild = static_cast<UINT>(s_defaultButtonSize.cx);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cxIdeal = static_cast<UINT>(size.cx);
    ::SendMessageW(rebar, RB_SETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&band));
    return TRUE;
  }
  return FALSE;
}

void CMVSToolBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  if (customizeMode && !m_locked) OnCancelMode(0, 0);
  PlaceButtons();
}

BOOL CMVSToolBar::OnEraseBkgnd(HDC) { return TRUE; }

LRESULT CMVSToolBar::OnNcHitTest(WPARAM, LPARAM) { return HTCLIENT; }

LRESULT CMVSToolBar::OnSysColorChange(WPARAM, LPARAM) {
  MVSUiData::Instance().RefreshSystemColors();
  for (Strips* strips : {&SharedStrips(), &m_ownStrips}) {
    for (CMVSImageStrip* strip :
         {&strips->standard, &strips->cold, &strips->menu, &strips->disabled, &strips->menuDisabled}) {
      strip->OnSysColorChange();
    }
  }
  if (userImages) userImages->OnSysColorChange();
  Invalidate();
  return 0;
}

LRESULT CMVSToolBar::OnSettingChange(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  if (wParam == SPI_SETNONCLIENTMETRICS) {
    MVSUiData::Instance().RefreshFonts();
    AdjustLayout();
  }
  (void)lParam;
  return result;
}

void CMVSToolBar::DoPaint(CDC* windowDC) {
  CRect clip;
  GetClipBox(windowDC->GetSafeHdc(), &clip);
  CRect client;
  GetClientRect(&client);
  const MVSUiData& ui = MVSUiData::Instance();

  CDC memory;
  HBITMAP buffer = nullptr;
  HGDIOBJ oldBuffer = nullptr;
  HDC memoryDC = CreateCompatibleDC(windowDC->GetSafeHdc());
  if (memoryDC) buffer = CreateCompatibleBitmap(windowDC->GetSafeHdc(), client.Width(), client.Height());
  const bool buffered = memoryDC && buffer;
  if (buffered) {
    memory.Attach(memoryDC);
    oldBuffer = SelectObject(memoryDC, buffer);
  } else if (memoryDC) {
    ::DeleteDC(memoryDC);
  }
  CDC* dc = buffered ? &memory : windowDC;
  HDC hdc = dc->GetSafeHdc();

  if (buffered) {
    // Borders and gripper are part of the bar's picture (it has no non-client area).
    CMVSPVisualManager* look = CMVSPVisualManager::GetInstance();
    if (look->HasToolbarTheme()) {
      look->PaintBarBackground(dc, this, client, clip, FALSE);
      if (GetBarStyle() & (CBRS_BORDER_ANY | CBRS_GRIPPER)) look->PaintBarNonClient(dc, this, GetInsideRect(), clip, FALSE);
    } else {
      FillRect(hdc, &clip, ui.buttonFaceBrush);
      CControlBar::DoPaint(dc);
    }
  }
  OnFillBackground(dc);

  SetTextColor(hdc, ui.buttonTextColor);
  SetBkMode(hdc, TRANSPARENT);
  const BOOL horizontal = IsHorizontal();
  HGDIOBJ oldFont = SelectObject(hdc, LayoutFont(!horizontal));

  Strips& strips = ActiveStrips();
  const BOOL transparentBar = (GetStyle() & TBSTYLE_TRANSPARENT) ? TRUE : FALSE;
  const CSize drawSize = m_menuMode ? CSize(strips.standard.GetImageSize()) : GetImageSize();
  auto begin = [&](CMVSImageStrip* strip, MVSImageDrawState& state) {
    if (transparentBar) strip->SetTransparentColor(RGB(0xC0, 0xC0, 0xC0));
    return strip->PrepareDraw(state, drawSize.cx, drawSize.cy);
  };

  MVSImageDrawState state;
  CMVSImageStrip* current = nullptr;
  bool drawOk = true;
  if (strips.standard.GetBitmap()) {
    current = &strips.standard;
    drawOk = begin(current, state) != FALSE;
  }
  if (drawOk) {
    const CRect inside = GetInsideRect();
    for (int i = 0; i < GetButtonCount(); ++i) {
      CMVSToolbarButton* button = GetButton(i);
      if (button->IsSeparator()) {
        CRect area = button->rect;
        BOOL lineHorizontal = horizontal;
        if (button->wrapAfter && horizontal) {
          area = CRect(inside.left, button->rect.bottom, inside.right, button->rect.bottom + 5);
          lineHorizontal = FALSE;
        }
        CRect meet;
        if (!button->hidden && !area.IsRectEmpty() && meet.IntersectRect(area, clip)) {
          DrawSeparator(dc, area, lineHorizontal);
        }
        continue;
      }
      CRect meet;
      if (!meet.IntersectRect(button->rect, clip)) continue;
      const BOOL drawDisabled = ((button->style & TBBS_DISABLED) && !customizeMode) ? TRUE : FALSE;
      BOOL highlighted = FALSE;
      if (customizeMode && !m_locked) {
        highlighted = FALSE;
      } else if (m_menuMode) {
        highlighted = i == m_hotIndex ? TRUE : FALSE;
      } else {
        highlighted = ((i == m_hotIndex || i == m_pressedIndex) && (m_pressedIndex == -1 || i == m_pressedIndex))
                          ? TRUE : FALSE;
      }
      CMVSImageStrip* wanted = nullptr;
      BOOL disabledImages = FALSE;
      if (button->userImage) {
        wanted = button->userImageIndex >= 0 ? userImages : nullptr;
      } else if (!m_menuMode) {
        if (drawDisabled && strips.disabled.GetCount() > 0) {
          wanted = &strips.disabled;
          disabledImages = TRUE;
        } else {
          wanted = &strips.standard;
        }
        if (!highlighted && !disabledImages && !(button->style & TBBS_PRESSED) && strips.cold.GetCount() > 0 &&
            !button->IsPopupOpen()) {
          wanted = &strips.cold;
        }
      } else if (drawDisabled && strips.menuDisabled.GetCount() > 0) {
        wanted = &strips.menuDisabled;
        disabledImages = TRUE;
      } else if (strips.menu.GetCount() > 0) {
        wanted = &strips.menu;
      } else if (drawDisabled && strips.disabled.GetCount() > 0) {
        wanted = &strips.disabled;
        disabledImages = TRUE;
      } else {
        wanted = &strips.standard;
      }
      if (wanted && wanted != current) {
        if (current) current->EndDraw(state);
        current = begin(wanted, state) ? wanted : nullptr;
      }
      DrawButton(dc, button, wanted == current ? current : nullptr, highlighted, disabledImages);
      if (i == m_selectedIndex && customizeMode && !m_locked && !m_menuMode) {
        // The button the customize commands act on wears a black frame.
        CRect frameRect = button->rect;
        FrameRect(hdc, &frameRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        frameRect.DeflateRect(1, 1);
        FrameRect(hdc, &frameRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
    }
    if (m_selectedIndex >= GetButtonCount()) m_selectedIndex = -1;
    DrawDragMarker(dc);
  }
  SelectObject(hdc, oldFont);
  if (current) current->EndDraw(state);
  if (buffered) {
    if (drawOk) {
      BitBlt(windowDC->GetSafeHdc(), clip.left, clip.top, clip.Width(), clip.Height(), hdc, clip.left, clip.top,
             SRCCOPY);
    }
    SelectObject(memoryDC, oldBuffer);
    DeleteObject(buffer);
  }
}

BOOL CMVSToolBar::DrawButton(CDC* dc, CMVSToolbarButton* button, CMVSImageStrip* images, BOOL highlighted,
                             BOOL drawDisabledImages) {
  if (button->hidden || !RectVisible(dc->GetSafeHdc(), &button->rect)) return TRUE;
  const BOOL customizeLook = (customizeMode && !altCustomizing && !m_locked) ? TRUE : FALSE;
  button->DrawButton(dc, button->rect, images, IsHorizontal(), customizeLook, highlighted, TRUE,
                     drawDisabledImages ? FALSE : TRUE);
  return TRUE;
}

void CMVSToolBar::DrawSeparator(CDC* dc, const CRect& rect, BOOL horizontal) {
  const MVSUiData& ui = MVSUiData::Instance();
  CRect line = rect;
  if (horizontal) {
    line.left = rect.left + rect.Width() / 2 - 1;
    line.right = line.left + 2;
  } else {
    line.top = rect.top + rect.Height() / 2 - 1;
    line.bottom = line.top + 2;
  }
  Draw3dRect(dc->GetSafeHdc(), &line, ui.buttonShadowColor, ui.buttonHighlightColor);
}
