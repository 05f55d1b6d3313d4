#include "dialogs/status_bar_color_label.h"

#include "platform/afx/afx_dc.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

BEGIN_MESSAGE_MAP(CExtStatusBarColorLabel, CExtLabel)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CExtStatusBarColorLabel::CreateIn(CWnd& parent, const RECT& rect) {
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_CENTER;
  if (!CreateEx(0, WC_STATICW, u"Company Logo", kStyle, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, parent.GetSafeHwnd(), nullptr))
    return false;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return true;
}

void CExtStatusBarColorLabel::SetColor(COLORREF color, bool redraw) {
  m_color = color;
  if (!redraw || GetSafeHwnd() == nullptr) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CExtStatusBarColorLabel::PaintSample(HDC dc, const RECT& client) const {
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  const HBRUSH frame = ::CreateSolidBrush(RGB(100, 100, 100));
  ::FrameRect(dc, &client, frame);
  ::DeleteObject(frame);
  const COLORREF corner = RGB(200, 200, 200);
  ::SetPixel(dc, client.left, client.top, corner);
  ::SetPixel(dc, client.right - 1, client.top, corner);
  ::SetPixel(dc, client.left, client.bottom - 1, corner);
  ::SetPixel(dc, client.right - 1, client.bottom - 1, corner);
  RECT inside = client;
  ::InflateRect(&inside, -1, -1);
  const HBRUSH fill = ::CreateSolidBrush(m_color);
  ::FillRect(dc, &inside, fill);
  ::DeleteObject(fill);
  ::RestoreDC(dc, saved);
}

void CExtStatusBarColorLabel::OnPaint() {
  CPaintDC paint(this);
  RECT client{};
  GetClientRect(&client);
  PaintSample(paint.GetSafeHdc(), client);
}
