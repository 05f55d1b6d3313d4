#include "uiframework/mvs_color_picker_ctrl.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/controls.h"
#include "platform/gdi/dib32.h"
#include "uiframework/mvs_color_conversions.h"

BEGIN_MESSAGE_MAP(CMVSColorPickerCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_SIZE()
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

namespace {

BYTE SnapChannel(int c, int tolerance) {
  if (c < tolerance) return 0;
  if (c > 255 - tolerance) return 255;
  if (std::abs(c - 128) < tolerance) return 128;
  if (std::abs(c - 192) < tolerance) return 192;
  return static_cast<BYTE>(c);
}

void FrameWithPen(HDC dc, const POINT* points, int count, COLORREF penColor, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, penColor);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Polygon(dc, points, count);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF value) {
  HBRUSH brush = CreateSolidBrush(value);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

constexpr double kDegreesPerRadian = 57.29577951308239;
constexpr double kSin60 = 0.8660253882408142;

}  // namespace

CMVSColorHexagon::CMVSColorHexagon(int cx, int cy, int cellSize, COLORREF value, int tolerance)
    : color(value), x(cx), y(cy), size(cellSize) {
  if (tolerance > 0) {
    color = RGB(SnapChannel(GetRValue(value), tolerance), SnapChannel(GetGValue(value), tolerance),
                SnapChannel(GetBValue(value), tolerance));
  }
  Outline(x, y, size, vertices);
}

void CMVSColorHexagon::Outline(int x, int y, int size, POINT (&v)[6]) {
  const int h = size / 2;
  const int d = static_cast<int>(size * 0.57735026) / 2;
  v[0] = {x - h, y - d};
  v[1] = {x, y - h};
  v[2] = {x + h, y - d};
  v[3] = {x + h, y + d};
  v[4] = {x, y + h};
  v[5] = {x - h, y + d};
}

BOOL CMVSColorHexagon::Contains(POINT p) const {
  // Even-odd crossing test over the outline.
  bool inside = false;
  for (int i = 0, j = 5; i < 6; j = i++) {
    const POINT& a = vertices[i];
    const POINT& b = vertices[j];
    if ((a.y > p.y) != (b.y > p.y)) {
      const double crossX = a.x + double(p.y - a.y) * (b.x - a.x) / double(b.y - a.y);
      if (p.x < crossX) inside = !inside;
    }
  }
  return inside ? TRUE : FALSE;
}

void CMVSColorHexagon::Draw(HDC dc) const {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, vertices, 6);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

CMVSColorPickerCtrl::~CMVSColorPickerCtrl() { DropSpectrum(); }

void CMVSColorPickerCtrl::DropSpectrum() {
  if (spectrumBitmap) DeleteObject(spectrumBitmap);
  spectrumBitmap = nullptr;
}

CRect CMVSColorPickerCtrl::Client() const {
  CRect client;
  if (GetSafeHwnd()) ::GetClientRect(GetSafeHwnd(), &client);
  return client;
}

void CMVSColorPickerCtrl::SetColor(COLORREF value) {
  color = value;
  RgbToHls(value, hue, saturation, lightness);
  if (GetSafeHwnd()) ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
}

void CMVSColorPickerCtrl::SetHls(double hueValue, double lightnessValue, double saturationValue, BOOL redraw) {
  if (hueValue != -1) hue = hueValue;
  if (lightnessValue != -1) lightness = lightnessValue;
  if (saturationValue != -1) saturation = saturationValue;
  if (redraw && GetSafeHwnd()) ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
}

void CMVSColorPickerCtrl::GetHls(double& hueValue, double& lightnessValue, double& saturationValue) const {
  hueValue = hue;
  lightnessValue = lightness;
  saturationValue = saturation;
}

void CMVSColorPickerCtrl::SetBarWidth(int width) { barWidth = std::min(width, Client().Width() * 3 / 4); }

CRect CMVSColorPickerCtrl::MarkerRect() const {
  const CRect client = Client();
  CPoint point;
  int half;
  if (mode == kLightnessBar) {
    point = CPoint(barWidth + client.left + 6, client.top + 5 + static_cast<int>((client.Height() - 10) * (1 - lightness)));
    half = 4;
  } else if (mode == kSpectrum) {
    point = CPoint(static_cast<int>(client.Width() * hue), static_cast<int>((1 - saturation) * client.Height()));
    half = 9;
  } else {
    return CRect();
  }
  return CRect(point.x - half, point.y - half, point.x + half + 1, point.y + half + 1);
}

void CMVSColorPickerCtrl::DrawMarker(HDC dc, const CRect& marker) {
  const bool focused = GetSafeHwnd() && ::GetFocus() == GetSafeHwnd();
  if (mode == kSpectrum) {
    const CPoint c = marker.CenterPoint();
    const COLORREF ink = focused ? RGB(0, 0, 0) : RGB(255, 255, 255);
    FillSolid(dc, CRect(c.x - 1, marker.top, c.x + 2, marker.top + 5), ink);
    FillSolid(dc, CRect(c.x - 1, marker.bottom - 5, c.x + 2, marker.bottom), ink);
    FillSolid(dc, CRect(marker.left, c.y - 1, marker.left + 5, c.y + 2), ink);
    FillSolid(dc, CRect(marker.right - 5, c.y - 1, marker.right, c.y + 2), ink);
  } else if (mode == kLightnessBar) {
    const POINT triangle[3] = {{marker.left, marker.CenterPoint().y}, {marker.right - 1, marker.top},
                               {marker.right - 1, marker.bottom - 1}};
    HBRUSH brush = GetSysColorBrush(focused ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
  }
}

void CMVSColorPickerCtrl::BuildCells() {
  if (!cells.empty()) return;
  CRect area = Client();
  if (mode == kHexagonPalette) {
    // Square, shrunk equally on both ends of the longer side.
    if (area.Width() > area.Height()) {
      area.DeflateRect((area.Width() - area.Height()) / 2, 0);
    } else {
      area.DeflateRect(0, (area.Height() - area.Width()) / 2);
    }
    const int s = area.Width() / 13 + 1;
    const int cx = area.CenterPoint().x, cy = area.CenterPoint().y;
    cells.push_back(std::make_unique<CMVSColorHexagon>(cx, cy, s, RGB(255, 255, 255)));
    static constexpr double kDirections[6][2] = {{-0.5, kSin60}, {-1, 0}, {-0.5, -kSin60},
                                                 {0.5, -kSin60}, {1, 0},  {0.5, kSin60}};
    for (int k = 1; k <= 6; ++k) {
      int x = cx + k * s, y = cy;
      const double cellLightness = (7.0 - k) / 7.0 + 0.1;
      for (const auto& direction : kDirections) {
        const int dx = static_cast<int>(s * direction[0]), dy = static_cast<int>(s * direction[1]);
        for (int i = 0; i < k; ++i) {
          const int degrees = static_cast<int>(std::atan2(double(y - cy), double(x - cx)) * kDegreesPerRadian);
          cells.push_back(std::make_unique<CMVSColorHexagon>(x, y, s, HlsToRgbDegrees(degrees, cellLightness, 1), 16));
          x += dx;
          y += dy;
        }
      }
    }
  } else if (mode == kGreyStrip) {
    int h = std::min(area.Height() / 2 - 2, area.Width() / 13);
    if (h % 2) ++h;
    const int cy = area.CenterPoint().y;
    const int l = static_cast<int>(h * 0.57735026 * 1.5);
    const int upper = cy - l / 2, lower = upper + l;
    const int x0 = (area.Width() - 2 * (h / 2) - (3 * h + 14 * (h / 2)) - 2 * h) / 2;
    cells.push_back(std::make_unique<CMVSColorHexagon>(x0 + h, cy, 2 * h, RGB(255, 255, 255)));
    for (int i = 0; i < 15; ++i) {
      const int level = 240 - 15 * i;
      cells.push_back(std::make_unique<CMVSColorHexagon>(x0 + 3 * h + i * (h / 2), i % 2 ? lower : upper, h,
                                                         RGB(level, level, level), 7));
    }
    cells.push_back(std::make_unique<CMVSColorHexagon>(x0 + 3 * h + 16 * (h / 2) + h - 1, cy, 2 * h, RGB(0, 0, 0)));
  }
}

void CMVSColorPickerCtrl::DrawSpectrum(HDC dc, const CRect& client) {
  const int width = client.Width(), height = client.Height();
  if (width <= 0 || height <= 0) return;
  if (!spectrumBitmap || spectrumSize != CSize(width, height)) {
    DropSpectrum();
    std::uint8_t* bits = nullptr;
    spectrumBitmap = mv::CreateTopDownDib32(width, height, &bits);
    if (!spectrumBitmap) return;
    spectrumSize = CSize(width, height);
    // Saturation grows from the bottom row upwards, hue from left to right.
    for (int y = 0; y < height; ++y) {
      const double rowSaturation = double(height - 1 - y) / height;
      for (int x = 0; x < width; ++x) {
        const COLORREF value = HlsToRgb(double(x) / width, 0.5, rowSaturation);
        std::uint8_t* p = bits + (std::size_t(y) * width + x) * 4;
        p[0] = GetBValue(value);
        p[1] = GetGValue(value);
        p[2] = GetRValue(value);
        p[3] = 255;
      }
    }
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, spectrumBitmap);
  BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void CMVSColorPickerCtrl::Paint(HDC dc) {
  const CRect client = Client();
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  switch (mode) {
    case kSample: {
      const int half = client.Height() / 2;
      FillSolid(dc, CRect(client.left, client.top, client.right, client.top + half), color);
      FillSolid(dc, CRect(client.left, client.top + half, client.right, client.top + 2 * half), secondColor);
      HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
      FrameRect(dc, &client, frame);
      DeleteObject(frame);
      break;
    }
    case kLightnessBar: {
      const int height = client.Height();
      for (int y = client.top + 5; y <= client.bottom - 5; ++y) {
        const double rowLightness = double(client.bottom - 5 - y) / (height - 10);
        FillSolid(dc, CRect(0, y, barWidth, y + 1), HlsToRgb(hue, rowLightness, saturation));
      }
      DrawMarker(dc, MarkerRect());
      break;
    }
    case kSpectrum: {
      DrawSpectrum(dc, client);
      DrawMarker(dc, MarkerRect());
      HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
      HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
      HGDIOBJ old = SelectObject(dc, dark);
      MoveToEx(dc, client.left, client.bottom - 1, nullptr);
      LineTo(dc, client.left, client.top);
      LineTo(dc, client.right - 1, client.top);
      SelectObject(dc, light);
      LineTo(dc, client.right - 1, client.bottom - 1);
      LineTo(dc, client.left, client.bottom - 1);
      SelectObject(dc, old);
      DeleteObject(dark);
      DeleteObject(light);
      break;
    }
    case kHexagonPalette:
    case kGreyStrip: {
      BuildCells();
      const CMVSColorHexagon* selected = nullptr;
      for (const auto& cell : cells) {
        cell->Draw(dc);
        if (cell->color == color) selected = cell.get();
      }
      if (selected) {
        POINT outline[6];
        CMVSColorHexagon::Outline(selected->x, selected->y - 1, selected->size + 2, outline);
        FrameWithPen(dc, outline, 6, RGB(255, 255, 255), 2);
        CMVSColorHexagon::Outline(selected->x, selected->y, selected->size + 2, outline);
        FrameWithPen(dc, outline, 6, RGB(0, 0, 0), 1);
        CMVSColorHexagon::Outline(selected->x, selected->y, selected->size - 1, outline);
        FrameWithPen(dc, outline, 6, RGB(0, 0, 0), 1);
      }
      break;
    }
    default:
      break;
  }
}

void CMVSColorPickerCtrl::OnPaint() {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(GetSafeHwnd(), &ps);
  const CRect client = Client();
  // Drawn off screen so that the marker never flickers over the surface.
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, client.Width(), client.Height()) : nullptr;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    Paint(memory);
    BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
  } else {
    Paint(screen);
  }
  if (memory) DeleteDC(memory);
  EndPaint(GetSafeHwnd(), &ps);
}

void CMVSColorPickerCtrl::Notify(UINT code) {
  HWND parent = ::GetParent(GetSafeHwnd());
  if (parent) {
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(GetSafeHwnd()));
  }
}

void CMVSColorPickerCtrl::PickAt(CPoint point, UINT flags) {
  const CRect client = Client();
  point.x = std::clamp<LONG>(point.x, client.left, client.right);
  point.y = std::clamp<LONG>(point.y, client.top, client.bottom);
  CRect before = MarkerRect();
  switch (mode) {
    case kLightnessBar:
      lightness = std::clamp(double(client.bottom - 5 - point.y) / (client.Height() - 10), 0.0, 1.0);
      color = HlsToRgb(hue, lightness, saturation);
      break;
    case kSpectrum: {
      const CRect marker = MarkerRect();
      if (flags & MK_CONTROL) point.x = marker.CenterPoint().x;
      if (flags & MK_SHIFT) point.y = marker.CenterPoint().y;
      hue = double(point.x) / client.Width();
      saturation = 1 - double(point.y) / client.Height();
      color = HlsToRgb(hue, lightness, saturation);
      break;
    }
    case kHexagonPalette:
    case kGreyStrip: {
      BuildCells();
      const auto hit = std::find_if(cells.begin(), cells.end(), [&](const auto& cell) { return cell->Contains(point); });
      if (hit == cells.end()) return;
      color = (*hit)->color;
      RgbToHls(color, hue, saturation, lightness);
      before = client;
      break;
    }
    default:
      break;
  }
  if (mode == kLightnessBar || mode == kSpectrum) {
    CRect after = MarkerRect();
    before.InflateRect(1, 1);
    after.InflateRect(1, 1);
    ::InvalidateRect(GetSafeHwnd(), &before, FALSE);
    ::InvalidateRect(GetSafeHwnd(), &after, FALSE);
  } else if (mode != kSample) {
    ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
  }
  Notify(BN_CLICKED);
  ::UpdateWindow(GetSafeHwnd());
}

void CMVSColorPickerCtrl::OnLButtonDown(UINT flags, CPoint point) {
  ::SetCapture(GetSafeHwnd());
  ::SetFocus(GetSafeHwnd());
  PickAt(point, flags);
}

void CMVSColorPickerCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (::GetCapture() == GetSafeHwnd()) PickAt(point, flags);
}

void CMVSColorPickerCtrl::OnLButtonUp(UINT, CPoint) {
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
}

void CMVSColorPickerCtrl::OnLButtonDblClk(UINT, CPoint) {
  if (mode >= kSpectrum) Notify(BN_DOUBLECLICKED);
}

void CMVSColorPickerCtrl::OnKeyDown(UINT key, UINT, UINT) {
  double newHue = hue, newLightness = lightness, newSaturation = saturation;
  if (mode == kLightnessBar) {
    if (key == VK_UP) newLightness += 0.05;
    if (key == VK_DOWN) newLightness -= 0.05;
  } else if (mode == kSpectrum) {
    if (key == VK_LEFT) newHue -= 0.05;
    if (key == VK_RIGHT) newHue += 0.05;
    if (key == VK_UP) newSaturation += 0.05;
    if (key == VK_DOWN) newSaturation -= 0.05;
  }
  newHue = std::clamp(newHue, 0.0, 1.0);
  newLightness = std::clamp(newLightness, 0.0, 1.0);
  newSaturation = std::clamp(newSaturation, 0.0, 1.0);
  if (newHue == hue && newLightness == lightness && newSaturation == saturation) return;
  CRect before = MarkerRect();
  hue = newHue;
  lightness = newLightness;
  saturation = newSaturation;
  color = HlsToRgb(hue, lightness, saturation);
  CRect after = MarkerRect();
  before.InflateRect(1, 1);
  after.InflateRect(1, 1);
  ::InvalidateRect(GetSafeHwnd(), &before, FALSE);
  ::InvalidateRect(GetSafeHwnd(), &after, FALSE);
  Notify(BN_CLICKED);
}

void CMVSColorPickerCtrl::OnSetFocus(CWnd*) { ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE); }
void CMVSColorPickerCtrl::OnKillFocus(CWnd*) { ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE); }

void CMVSColorPickerCtrl::OnSize(UINT, int, int) {
  DropSpectrum();
  ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
}
