#include "uiframework/mvs_image_editor_controls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "uiframework/mvs_image_editor_dialog.h"
#include "uiframework/mvs_image_strip.h"

namespace {

// The 20 entries of the stock default palette.
constexpr COLORREF kDefaultPaletteColors[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

void FrameEdges(HDC dc, RECT rect, int topLeft, int bottomRight) {
  HBRUSH light = GetSysColorBrush(topLeft), dark = GetSysColorBrush(bottomRight);
  RECT edge{rect.left, rect.top, rect.right, rect.top + 1};
  FillRect(dc, &edge, light);
  edge = {rect.left, rect.top, rect.left + 1, rect.bottom};
  FillRect(dc, &edge, light);
  edge = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
  FillRect(dc, &edge, dark);
  edge = {rect.right - 1, rect.top, rect.right, rect.bottom};
  FillRect(dc, &edge, dark);
}

void NotifyClicked(HWND hwnd) {
  if (HWND parent = ::GetParent(hwnd)) {
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Palette

CMVSImagePalette::CMVSImagePalette() { ReadColors(); }

void CMVSImagePalette::ReadColors() {
  for (int i = 0; i < 20; ++i) m_colors[i] = StandardToSystemColor(kDefaultPaletteColors[i]);
}

void CMVSImagePalette::Layout() {
  RECT area{};
  ::GetClientRect(m_hWnd, &area);
  InflateRect(&area, -5, -5);
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int cell = height < width ? std::min(height / 4, width / 5) : std::min(height / 5, width / 4);
  int x = area.left, y = area.top;
  for (RECT& rect : m_cells) {
    rect = {x, y, x + cell, y + cell};
    if (x + 2 * cell > area.right) {
      x = area.left;
      y += cell;
    } else {
      x += cell;
    }
  }
  m_laidOut = TRUE;
}

RECT CMVSImagePalette::GetCellRect(int index) {
  if (!m_laidOut) Layout();
  return m_cells[index];
}

void CMVSImagePalette::Paint(HDC dc) {
  if (!m_laidOut) Layout();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
  for (int i = 0; i < 20; ++i) {
    RECT cell = m_cells[i];
    InflateRect(&cell, -1, -1);
    if (i == m_selected) {
      FrameEdges(dc, cell, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
      InflateRect(&cell, -1, -1);
      FrameEdges(dc, cell, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    } else {
      InflateRect(&cell, -1, -1);
      FrameEdges(dc, cell, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
    InflateRect(&cell, -1, -1);
    HBRUSH brush = CreateSolidBrush(m_colors[i]);
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
}

void CMVSImagePalette::Select(int index) {
  if (index == m_selected) return;
  m_selected = index;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  NotifyClicked(m_hWnd);
}

BOOL CMVSImagePalette::SelectColor(COLORREF color) {
  for (int i = 0; i < 20; ++i) {
    if (m_colors[i] != color) continue;
    m_selected = -1;  // notify even when the cell was selected already
    Select(i);
    return TRUE;
  }
  return FALSE;
}

LRESULT CMVSImagePalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_LBUTTONDOWN: {
      if (!m_laidOut) Layout();
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < 20; ++i) {
        if (PtInRect(&m_cells[i], point)) Select(i);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
      return 0;
    case WM_SYSCOLORCHANGE:
      ReadColors();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// Pixel canvas

CMVSPixelCanvas::~CMVSPixelCanvas() {
  if (m_drawPen) DeleteObject(m_drawPen);
  if (m_bandPen) DeleteObject(m_bandPen);
}

void CMVSPixelCanvas::SetBitmap(HBITMAP bitmap) {
  m_bitmap = bitmap;
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) {
    m_width = m_height = 0;
    return;
  }
  m_width = info.bmWidth;
  m_height = info.bmHeight;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_cellWidth = std::max(1, static_cast<int>((client.right - 2) / m_width));
  m_cellHeight = std::max(1, static_cast<int>((client.bottom - 2) / m_height));
  if (m_bandPen) DeleteObject(m_bandPen);
  m_bandPen = CreatePen(PS_SOLID, std::min(m_cellWidth, m_cellHeight), GetSysColor(COLOR_BTNTEXT));
  SetColor(m_color);
}

void CMVSPixelCanvas::SetColor(COLORREF color) {
  m_color = color;
  if (m_drawPen) DeleteObject(m_drawPen);
  m_drawPen = CreatePen(PS_SOLID, 1, StandardToSystemColor(color));
}

POINT CMVSPixelCanvas::PixelAt(POINT point) const {
  return {std::clamp(static_cast<int>((point.x - 1) / m_cellWidth), 0, std::max(0, m_width - 1)),
          std::clamp(static_cast<int>((point.y - 1) / m_cellHeight), 0, std::max(0, m_height - 1))};
}

POINT CMVSPixelCanvas::PixelCenter(int x, int y) const {
  return {x * m_cellWidth + 1 + m_cellWidth / 2, y * m_cellHeight + 1 + m_cellHeight / 2};
}

void CMVSPixelCanvas::Changed() {
  if (m_owner) m_owner->RepaintPreview();
}

void CMVSPixelCanvas::SetPixelAt(POINT point) {
  const POINT pixel = PixelAt(point);
  if (HDC screen = ::GetDC(m_hWnd)) {
    RECT cell{1 + pixel.x * m_cellWidth, 1 + pixel.y * m_cellHeight, 1 + (pixel.x + 1) * m_cellWidth,
              1 + (pixel.y + 1) * m_cellHeight};
    InflateRect(&cell, -1, -1);
    HBRUSH brush = CreateSolidBrush(m_color);
    FillRect(screen, &cell, brush);
    DeleteObject(brush);
    ::ReleaseDC(m_hWnd, screen);
  }
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, m_bitmap);
  ::SetPixel(memory, pixel.x, pixel.y, StandardToSystemColor(m_color));
  SelectObject(memory, old);
  DeleteDC(memory);
  Changed();
}

void CMVSPixelCanvas::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT r = client;
  InflateRect(&r, -1, -1);
  const RECT grid{r.left, r.top, r.left + m_width * m_cellWidth, r.top + m_height * m_cellHeight};
  RECT frame = grid;
  InflateRect(&frame, 1, 1);
  FrameEdges(dc, frame, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int x = r.left + m_cellWidth; x <= grid.right - m_cellWidth; x += m_cellWidth) {
    MoveToEx(dc, x, r.top + 1, nullptr);
    LineTo(dc, x, grid.bottom - 1);
  }
  for (int y = r.top + m_cellHeight; y <= grid.bottom - m_cellHeight; y += m_cellHeight) {
    MoveToEx(dc, r.left + 1, y, nullptr);
    LineTo(dc, grid.right - 1, y);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (!m_bitmap) return;
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, m_bitmap);
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      const COLORREF color = ::GetPixel(memory, x, y);
      if (color == CLR_INVALID) continue;
      RECT cell{r.left + x * m_cellWidth, r.top + y * m_cellHeight, r.left + (x + 1) * m_cellWidth,
                r.top + (y + 1) * m_cellHeight};
      InflateRect(&cell, -1, -1);
      HBRUSH brush = CreateSolidBrush(SystemToStandardColor(color));
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CMVSPixelCanvas::DrawBand() {
  const bool differ = m_start.x != m_end.x || m_start.y != m_end.y;
  if (!differ) return;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  RECT clip{1, 1, 1 + m_width * m_cellWidth, 1 + m_height * m_cellHeight};
  HRGN region = CreateRectRgnIndirect(&clip);
  SelectClipRgn(dc, region);
  HGDIOBJ oldPen = SelectObject(dc, m_bandPen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int oldRop = SetROP2(dc, R2_NOT);
  const POINT a = PixelCenter(m_start.x, m_start.y), b = PixelCenter(m_end.x, m_end.y);
  switch (m_tool) {
    case kToolLine:
      MoveToEx(dc, a.x, a.y, nullptr);
      LineTo(dc, b.x, b.y);
      break;
    case kToolRectangle:
      Rectangle(dc, a.x, a.y, b.x, b.y);
      break;
    case kToolEllipse:
      Ellipse(dc, a.x, a.y, b.x, b.y);
      break;
    default:
      break;
  }
  SetROP2(dc, oldRop);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectClipRgn(dc, nullptr);
  DeleteObject(region);
  ::ReleaseDC(m_hWnd, dc);
}

void CMVSPixelCanvas::DrawShapeInBitmap() {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, m_bitmap);
  HGDIOBJ oldPen = SelectObject(memory, m_drawPen);
  HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(NULL_BRUSH));
  switch (m_tool) {
    case kToolLine:
      MoveToEx(memory, m_start.x, m_start.y, nullptr);
      LineTo(memory, m_end.x, m_end.y);
      break;
    case kToolRectangle:
      Rectangle(memory, m_start.x, m_start.y, m_end.x, m_end.y);
      break;
    case kToolEllipse:
      Ellipse(memory, m_start.x, m_start.y, m_end.x, m_end.y);
      break;
    default:
      break;
  }
  SelectObject(memory, oldBrush);
  SelectObject(memory, oldPen);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CMVSPixelCanvas::OnLButtonUp(POINT point) {
  if (!m_dragging) return;
  m_dragging = FALSE;
  ReleaseCapture();
  const bool shape = m_tool == kToolRectangle || m_tool == kToolEllipse;
  if (shape) {
    // The outline covers both end pixels.
    if (m_start.y != m_end.y) (m_start.y > m_end.y ? m_start.y : m_end.y) += 1;
    if (m_start.x != m_end.x) (m_start.x > m_end.x ? m_start.x : m_end.x) += 1;
  }
  bool repaint = false;
  switch (m_tool) {
    case kToolPencil:
      SetPixelAt(point);
      break;
    case kToolFill: {
      const POINT pixel = PixelAt(point);
      HDC memory = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(memory, m_bitmap);
      HBRUSH brush = CreateSolidBrush(StandardToSystemColor(m_color));
      HGDIOBJ oldBrush = SelectObject(memory, brush);
      ExtFloodFill(memory, pixel.x, pixel.y, ::GetPixel(memory, pixel.x, pixel.y), FLOODFILLSURFACE);
      SelectObject(memory, oldBrush);
      DeleteObject(brush);
      SelectObject(memory, old);
      DeleteDC(memory);
      repaint = true;
      break;
    }
    case kToolLine:
      if (m_start.x != m_end.x || m_start.y != m_end.y) {
        DrawShapeInBitmap();
        repaint = true;
      }
      SetPixelAt(point);
      break;
    case kToolRectangle:
    case kToolEllipse:
      if (m_start.x == m_end.x && m_start.y == m_end.y) {
        SetPixelAt(point);
      } else {
        DrawShapeInBitmap();
        repaint = true;
      }
      break;
    case kToolPick: {
      const POINT pixel = PixelAt(point);
      HDC memory = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(memory, m_bitmap);
      const COLORREF color = SystemToStandardColor(::GetPixel(memory, pixel.x, pixel.y));
      SelectObject(memory, old);
      DeleteDC(memory);
      if (m_owner && m_owner->GetPalette().SelectColor(color)) {
        m_tool = kToolPencil;
        m_owner->OnToolChanged();
      }
      break;
    }
    default:
      break;
  }
  if (repaint) {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
    Changed();
  }
  m_start = m_end = POINT{-1, -1};
}

LRESULT CMVSPixelCanvas::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      if (!m_bitmap) return 0;
      if (m_tool == kToolPencil) SetPixelAt(point);
      if (m_tool == kToolLine || m_tool == kToolRectangle || m_tool == kToolEllipse) m_start = m_end = PixelAt(point);
      m_dragging = TRUE;
      SetCapture(m_hWnd);
      return 0;
    case WM_MOUSEMOVE: {
      if (!m_dragging || !(wParam & MK_LBUTTON)) return 0;
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      const POINT clamped{std::clamp(point.x, client.left, client.right - 1),
                          std::clamp(point.y, client.top, client.bottom - 1)};
      if (m_tool == kToolPencil) {
        SetPixelAt(clamped);
      } else if (m_tool == kToolLine || m_tool == kToolRectangle || m_tool == kToolEllipse) {
        DrawBand();
        m_end = PixelAt(clamped);
        DrawBand();
      }
      return 0;
    }
    case WM_LBUTTONUP:
      OnLButtonUp(point);
      return 0;
    case WM_CANCELMODE:
      if (m_dragging) ReleaseCapture();
      m_dragging = FALSE;
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
