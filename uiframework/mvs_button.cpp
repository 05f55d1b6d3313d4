#include "uiframework/mvs_button.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNAMIC(CMVSButton, CWnd)
IMPLEMENT_DYNAMIC(CMVSMenuButton, CMVSButton)

BEGIN_MESSAGE_MAP(CMVSButton, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDownMessage)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
  ON_MESSAGE(WM_CANCELMODE, OnCancelModeMessage)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
  ON_MESSAGE(WM_ENABLE, OnEnableMessage)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
  ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMVSMenuButton, CMVSButton)
  ON_MESSAGE(WM_LBUTTONDOWN, OnMenuButtonDown)
  ON_MESSAGE(WM_KEYDOWN, OnMenuKeyDown)
END_MESSAGE_MAP()

namespace {

constexpr int kImageGap = 5;    // between the image and the text
constexpr int kTextIndent = 10;
constexpr int kContentMargin = 10;

int GlyphWidth() { return MVSMenuGlyphs::GetSize().cx; }

}  // namespace

CMVSButton::~CMVSButton() {
  FreeImages();
  if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
}

BOOL CMVSButton::Create(const char16_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  style = (style & ~(BS_TYPEMASK | BS_DEFPUSHBUTTON)) | BS_OWNERDRAW | WS_CHILD;
  InitCommonControls();  // the system's button class
  if (!CreateEx(0, WC_BUTTONW, text, style, rect, parent, id)) return FALSE;
  m_tooltipCheckPending = TRUE;
  return TRUE;
}

BOOL CMVSButton::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
  MakeOwnerDraw();
  m_tooltipCheckPending = TRUE;
  return TRUE;
}

void CMVSButton::MakeOwnerDraw() {
  const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
}

void CMVSButton::FreeImages() {
  if (m_imagesOwned) {
    if (m_bitmap) ::DeleteObject(m_bitmap);
    if (m_hotBitmap) ::DeleteObject(m_hotBitmap);
  }
  if (m_disabledBitmap) ::DeleteObject(m_disabledBitmap);
  m_bitmap = m_hotBitmap = m_disabledBitmap = nullptr;
  m_imagesOwned = FALSE;
  m_imageWidth = m_imageHeight = 0;
}

void CMVSButton::SetBitmaps(HBITMAP normal, BOOL owned, HBITMAP hot) {
  FreeImages();
  if (!normal) return;
  m_bitmap = normal;
  m_hotBitmap = hot;
  m_imagesOwned = owned;
  BITMAP info{};
  ::GetObjectW(normal, sizeof(info), &info);
  m_imageWidth = info.bmWidth;
  m_imageHeight = info.bmHeight;
  MakeDisabledBitmap();
}

void CMVSButton::LoadBitmaps(UINT resourceId, UINT hotResourceId) {
  FreeImages();
  if (resourceId == 0) return;
  HBITMAP hot = hotResourceId ? mv::LoadBitmapResource(hotResourceId) : nullptr;
  SetBitmaps(mv::LoadBitmapResource(resourceId), TRUE, hot);
}

COLORREF CMVSButton::EffectiveFace() const {
  return faceColor != static_cast<COLORREF>(-1) ? faceColor : MVSUiData::Instance().buttonFaceColor;
}

BOOL CMVSButton::MakeDisabledBitmap() {
  if (m_disabledBitmap) ::DeleteObject(m_disabledBitmap);
  m_disabledBitmap = nullptr;
  if (!m_bitmap || m_imageWidth <= 0 || m_imageHeight <= 0) return FALSE;
  HDC screen = ::GetDC(nullptr);
  HDC source = ::CreateCompatibleDC(screen);
  HDC target = ::CreateCompatibleDC(screen);
  m_disabledBitmap = ::CreateCompatibleBitmap(screen, m_imageWidth, m_imageHeight);
  ::ReleaseDC(nullptr, screen);
  if (!m_disabledBitmap) {
    ::DeleteDC(source);
    ::DeleteDC(target);
    return FALSE;
  }
  HGDIOBJ oldSource = ::SelectObject(source, m_bitmap);
  HGDIOBJ oldTarget = ::SelectObject(target, m_disabledBitmap);
  ::BitBlt(target, 0, 0, m_imageWidth, m_imageHeight, source, 0, 0, SRCCOPY);
  // The face shows through as white: the disabled look embosses the rest.
  // Pictures of the resources are drawn on the standard face grey, which
  // counts as face too.
  const COLORREF face = EffectiveFace();
  constexpr COLORREF kWhite = RGB(255, 255, 255), kStandardFace = RGB(192, 192, 192);
  for (int y = 0; y < m_imageHeight; ++y) {
    for (int x = 0; x < m_imageWidth; ++x) {
      const COLORREF pixel = ::GetPixel(target, x, y);
      if (pixel == face || pixel == kStandardFace) ::SetPixel(target, x, y, kWhite);
    }
  }
  ::SelectObject(source, oldSource);
  ::SelectObject(target, oldTarget);
  ::DeleteDC(source);
  ::DeleteDC(target);
  return TRUE;
}

HGDIOBJ CMVSButton::SelectButtonFont(CDC* dc) {
  return ::SelectObject(dc->m_hDC, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
}

// ---------------------------------------------------------------------------
// Painting

void CMVSButton::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  UINT state = 0;
  if (::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED) state |= ODS_SELECTED;
  if (::GetFocus() == m_hWnd) state |= ODS_FOCUS;
  if (!::IsWindowEnabled(m_hWnd)) state |= ODS_DISABLED;
  PaintBackground(&dc, rect);
  CRect inside = rect;
  PaintBorder(&dc, inside, state);
  PaintImageAndText(&dc, inside, state);
  if ((state & ODS_FOCUS) && drawFocus) PaintFocus(&dc, inside);
}

void CMVSButton::PaintBackground(CDC* dc, const CRect& rect) {
  if (transparent) {
    // The parent paints what lies under the button.
    CWnd* parent = GetParent();
    if (parent) {
      CRect place = rect;
      MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
      POINT old{};
      ::OffsetWindowOrgEx(dc->m_hDC, place.left, place.top, &old);
      parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC), 0);
      ::SetWindowOrgEx(dc->m_hDC, old.x, old.y, nullptr);
      return;
    }
  }
  if (faceColor != static_cast<COLORREF>(-1)) {
    HBRUSH brush = ::CreateSolidBrush(faceColor);
    ::FillRect(dc->m_hDC, &rect, brush);
    ::DeleteObject(brush);
  } else {
    ::FillRect(dc->m_hDC, &rect, MVSUiData::Instance().buttonFaceBrush);
  }
}

namespace {

// A one-pixel frame: `topLeft` on the top and left edges, `bottomRight` on the others.
void Frame3d(HDC dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  HBRUSH a = ::CreateSolidBrush(topLeft);
  HBRUSH b = ::CreateSolidBrush(bottomRight);
  RECT edge{r.left, r.top, r.right - 1, r.top + 1};
  ::FillRect(dc, &edge, a);
  edge = {r.left, r.top, r.left + 1, r.bottom - 1};
  ::FillRect(dc, &edge, a);
  edge = {r.left, r.bottom - 1, r.right, r.bottom};
  ::FillRect(dc, &edge, b);
  edge = {r.right - 1, r.top, r.right, r.bottom};
  ::FillRect(dc, &edge, b);
  ::DeleteObject(a);
  ::DeleteObject(b);
}

}  // namespace

void CMVSButton::PaintBorder(CDC* dc, CRect& rect, UINT state) {
  const MVSUiData& ui = MVSUiData::Instance();
  if (borderStyle == kNoBorder) {
    rect.DeflateRect(2, 2);
    return;
  }
  if ((m_pushed && m_hot) || (state & ODS_SELECTED)) {
    if (borderStyle == kFlat) {
      Frame3d(dc->m_hDC, rect, ui.buttonShadowColor, ui.buttonHighlightColor);
    } else {
      Frame3d(dc->m_hDC, rect, ui.darkShadowColor, ui.buttonHighlightColor);
      CRect in = rect;
      in.DeflateRect(1, 1);
      Frame3d(dc->m_hDC, in, ui.buttonShadowColor, ui.lightColor);
    }
    rect.DeflateRect(2, 2);
    rect.left += pushOffsetX;
    rect.top += pushOffsetY;
    return;
  }
  if (borderStyle == kFlat && !m_hot) {
    rect.DeflateRect(2, 2);
    return;
  }
  Frame3d(dc->m_hDC, rect, ui.buttonHighlightColor, ui.darkShadowColor);
  if (borderStyle == kRaised || (borderStyle == kSemiFlat && m_hot)) {
    CRect in = rect;
    in.DeflateRect(1, 1);
    Frame3d(dc->m_hDC, in, ui.lightColor, ui.buttonShadowColor);
  }
  rect.DeflateRect(2, 2);
}

void CMVSButton::PaintFocus(CDC* dc, const CRect& rect) {
  CRect focus = rect;
  focus.DeflateRect(2, 2);
  HBRUSH face = ::CreateSolidBrush(EffectiveFace());
  ::FrameRect(dc->m_hDC, &focus, face);
  ::DeleteObject(face);
  ::DrawFocusRect(dc->m_hDC, &focus);
}

namespace {

// The disabled look of a picture whose background is white: its shapes
// etched in the highlight colour one pixel down-right, then in the shadow.
void DrawEtchedPicture(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  const MVSUiData& ui = MVSUiData::Instance();
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  for (COLORREF colour : {ui.buttonHighlightColor, ui.buttonShadowColor}) {
    const int shift = colour == ui.buttonHighlightColor ? 1 : 0;
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        if (::GetPixel(source, col, row) != RGB(255, 255, 255)) ::SetPixel(dc, x + col + shift, y + row + shift, colour);
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

}  // namespace

void CMVSButton::PaintImageAndText(CDC* dc, const CRect& rect, UINT state) {
  CString text;
  GetWindowText(text);
  const bool disabled = (state & ODS_DISABLED) != 0;
  const int imageWidth = glyphIndex != -1 ? GlyphWidth() : m_imageWidth;
  const int imageHeight = glyphIndex != -1 ? GlyphWidth() : m_imageHeight;
  CRect imageRect = rect, textRect = rect;
  if (imageWidth > 0 && !text.IsEmpty()) {
    if (imageOnRight) {
      imageRect.left = rect.right - imageWidth - kImageGap;
      textRect.right = imageRect.left;
    } else {
      imageRect.right = rect.left + imageWidth + kImageGap;
      textRect.left = imageRect.right;
    }
  }
  // The picture is centred in its part; vertically only when there is room.
  const int imageX = imageRect.left + (imageRect.Width() - imageWidth) / 2;
  const int imageY = imageRect.Height() > imageHeight ? imageRect.top + (imageRect.Height() - imageHeight) / 2
                                                      : imageRect.top;

  if (!text.IsEmpty()) {
    HGDIOBJ oldFont = SelectButtonFont(dc);
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    if (textAlign == kAlignLeft && !imageOnRight) textRect.left += kTextIndent;
    if (textAlign == kAlignRight && imageOnRight) textRect.right -= kTextIndent;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    format |= textAlign == kAlignLeft ? DT_LEFT : textAlign == kAlignRight ? DT_RIGHT : DT_CENTER;
    if (m_tooltipCheckPending) {
      SIZE extent{};
      ::GetTextExtentPoint32W(dc->m_hDC, text, text.GetLength(), &extent);
      SetTooltip(extent.cx > textRect.Width() ? text.GetString() : nullptr);
      m_tooltipCheckPending = FALSE;
    }
    PaintText(dc, textRect, text, format, state);
    ::SelectObject(dc->m_hDC, oldFont);
  }

  if (glyphIndex != -1) {
    MVSMenuGlyphs::Draw(dc, glyphIndex, POINT{imageX, imageY});
    return;
  }
  if (!m_bitmap) return;
  if (disabled && m_disabledBitmap) {
    DrawEtchedPicture(dc->m_hDC, m_disabledBitmap, imageX, imageY, m_imageWidth, m_imageHeight);
    return;
  }
  HBITMAP bitmap = m_hot && m_hotBitmap ? m_hotBitmap : m_bitmap;
  HDC source = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  ::BitBlt(dc->m_hDC, imageX, imageY, m_imageWidth, m_imageHeight, source, 0, 0, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

void CMVSButton::PaintText(CDC* dc, const CRect& rect, const CString& text, UINT format, UINT state) {
  const MVSUiData& ui = MVSUiData::Instance();
  CRect place = rect;
  if (state & ODS_DISABLED) {
    CRect shifted = place;
    shifted.OffsetRect(1, 1);
    ::SetTextColor(dc->m_hDC, ui.buttonHighlightColor);
    ::DrawTextW(dc->m_hDC, text, text.GetLength(), &shifted, format);
    ::SetTextColor(dc->m_hDC, ui.grayTextColor);
  } else {
    COLORREF colour = textColor != static_cast<COLORREF>(-1) ? textColor : ui.buttonTextColor;
    if (m_hot && hotTextColor != static_cast<COLORREF>(-1)) colour = hotTextColor;
    ::SetTextColor(dc->m_hDC, colour);
  }
  ::DrawTextW(dc->m_hDC, text, text.GetLength(), &place, format);
}

CSize CMVSButton::FitSizeToContent(BOOL sizeOnly) {
  CString text;
  GetWindowText(text);
  SIZE extent{};
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  if (!text.IsEmpty()) {
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
  } else {
    ::GetTextExtentPoint32W(dc, u"X", 1, &extent);
    extent.cx = 0;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  CSize size(m_imageWidth + extent.cx + kContentMargin, std::max<int>(m_imageHeight, extent.cy) + kContentMargin);
  if (!text.IsEmpty()) size.cx += kContentMargin;
  if (!sizeOnly) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

// ---------------------------------------------------------------------------
// Tooltip

void CMVSButton::SetTooltip(const char16_t* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = ::GetParent(m_hWnd);
  tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
  if (!text) {
    if (m_toolTip && ::IsWindow(m_toolTip)) ::SendMessageW(m_toolTip, TTM_ACTIVATE, FALSE, 0);
    return;
  }
  tool.lpszText = const_cast<LPWSTR>(text);
  if (!m_toolTip || !::IsWindow(m_toolTip)) {
    InitCommonControls();
    m_toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                  m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolTip) return;
    ::SendMessageW(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    ::SendMessageW(m_toolTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
  }
  ::SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

CString CMVSButton::GetTooltipText() const {
  if (!m_toolTip || !::IsWindow(m_toolTip)) return CString();
  char16_t buffer[256] = {};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = ::GetParent(m_hWnd);
  tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
  tool.lpszText = buffer;
  ::SendMessageW(m_toolTip, TTM_GETTEXT, 256, reinterpret_cast<LPARAM>(&tool));
  return CString(buffer);
}

BOOL CMVSButton::PreTranslateMessage(MSG* msg) {
  if (m_toolTip && ::IsWindow(m_toolTip) &&
      (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
    ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
  }
  return CWnd::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

LRESULT CMVSButton::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
  m_pointerInside = FALSE;
  const bool leftDown = (wParam & MK_LBUTTON) != 0;
  if (leftDown || borderStyle != kRaised) {
    const BOOL wasPushed = m_pushed, wasHot = m_hot;
    CRect client;
    GetClientRect(&client);
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (client.PtInRect(point)) {
      m_pointerInside = m_hot = TRUE;
      if (leftDown && m_buttonDown) m_pushed = TRUE;
      if (!m_captured) {
        ::SetCapture(m_hWnd);
        m_captured = TRUE;
        Invalidate(FALSE);
      }
    } else {
      if (leftDown) {
        m_pushed = FALSE;
      } else {
        m_hot = FALSE;
        if (m_captured) {
          m_captured = FALSE;
          ::ReleaseCapture();
          Invalidate(FALSE);
        }
      }
    }
    if (wasPushed != m_pushed || wasHot != m_hot) Invalidate(FALSE);
  }
  return Default();
}

LRESULT CMVSButton::OnLButtonDownMessage(WPARAM, LPARAM) {
  m_pushed = m_buttonDown = m_hot = TRUE;
  if (!m_captured) {
    ::SetCapture(m_hWnd);
    m_captured = TRUE;
  }
  Invalidate(FALSE);
  return Default();
}

LRESULT CMVSButton::OnLButtonUpMessage(WPARAM, LPARAM) {
  m_pushed = m_buttonDown = m_hot = FALSE;
  Invalidate(FALSE);
  const LRESULT result = Default();  // the button sends its click
  if (m_captured && ::IsWindow(m_hWnd)) {
    m_captured = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  return result;
}

void CMVSButton::ResetTracking(BOOL repaint) {
  if (m_captured) {
    m_captured = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  m_pushed = m_buttonDown = m_hot = FALSE;
  if (repaint) Invalidate(FALSE);
}

LRESULT CMVSButton::OnCancelModeMessage(WPARAM, LPARAM) {
  ResetTracking(TRUE);
  return Default();
}

LRESULT CMVSButton::OnKillFocusMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  ResetTracking(TRUE);
  return result;
}

LRESULT CMVSButton::OnEnableMessage(WPARAM enable, LPARAM) {
  if (!enable) ResetTracking(FALSE);
  return Default();
}

LRESULT CMVSButton::OnSetCursorMessage(WPARAM, LPARAM lParam) {
  if (cursor && LOWORD(lParam) == HTCLIENT) {
    ::SetCursor(cursor);
    return TRUE;
  }
  return Default();
}

LRESULT CMVSButton::OnSetFontMessage(WPARAM wParam, LPARAM lParam) {
  font = reinterpret_cast<HFONT>(wParam);
  m_tooltipCheckPending = TRUE;
  if (LOWORD(lParam)) Invalidate(TRUE);
  return 0;
}

LRESULT CMVSButton::OnSizeMessage(WPARAM, LPARAM) {
  m_tooltipCheckPending = TRUE;
  return Default();
}

// ---------------------------------------------------------------------------
// Menu button

CSize CMVSMenuButton::FitSizeToContent(BOOL sizeOnly) {
  MVSMenuGlyphs::Load();
  CSize size = CMVSButton::FitSizeToContent(TRUE);
  size.cx += GlyphWidth();
  if (!sizeOnly) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

void CMVSMenuButton::PaintImageAndText(CDC* dc, const CRect& rect, UINT state) {
  CRect content = rect;
  content.right -= GlyphWidth() + kContentMargin;
  CMVSButton::PaintImageAndText(dc, content, state);
  CRect arrow = rect;
  arrow.left = content.right;
  const int glyph = (arrowRight ? MVSMenuGlyphs::kRightBlue : MVSMenuGlyphs::kDownBlue) + ((state & ODS_DISABLED) ? 1 : 0);
  MVSMenuGlyphs::DrawCentered(dc, glyph, arrow);
}

void CMVSMenuButton::OpenMenu() {
  if (!menu || menuOpen) return;
  CRect window;
  GetWindowRect(&window);
  const CPoint at = arrowRight ? CPoint(window.right, window.top) : CPoint(window.left, window.bottom);
  menuOpen = TRUE;
  if (stayPushed) m_pushed = m_hot = TRUE;
  Invalidate(FALSE);
  UpdateWindow();
  chosenCommand = static_cast<int>(
      ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, m_hWnd, nullptr));
  if (chosenCommand != 0 && ::IsWindow(m_hWnd)) {
    if (HWND parent = ::GetParent(m_hWnd)) {
      ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(m_hWnd));
    }
  }
  if (!::IsWindow(m_hWnd)) return;
  m_pushed = m_hot = FALSE;
  menuOpen = FALSE;
  Invalidate(FALSE);
  ResetTracking(FALSE);
}

LRESULT CMVSMenuButton::OnMenuButtonDown(WPARAM, LPARAM) {
  SetFocus();
  OpenMenu();
  return 0;
}

LRESULT CMVSMenuButton::OnMenuKeyDown(WPARAM key, LPARAM) {
  if (key == VK_SPACE || key == VK_DOWN) {
    OpenMenu();
    return 0;
  }
  return Default();
}
