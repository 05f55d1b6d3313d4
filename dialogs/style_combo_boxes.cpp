#include "dialogs/style_combo_boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/dc/patterns.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace mv {

int StyleWeightPixels(int weight) { return std::clamp((weight + 3) / 4, 1, 8); }

HPEN CreateLinePatternPen(int pattern, int width, COLORREF color) {
  if (!IsDashedPattern(pattern)) return ::CreatePen(PS_SOLID, width, color);
  const auto& row = GetLinePatternDashes(pattern);
  const int count = GetLinePatternDashCount(pattern);
  DWORD dashes[12] = {};
  // The table counts tenths of the line width; thin lines still get visible dashes.
  const int unit = std::max(width, 2);
  for (int i = 0; i < count; ++i)
    dashes[i] = static_cast<DWORD>(std::max(1, row[static_cast<std::size_t>(i)] * unit / 10));
  LOGBRUSH brush{BS_SOLID, color, 0};
  return ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, static_cast<DWORD>(width), &brush,
                        static_cast<DWORD>(count), dashes);
}

void PaintFillPattern(HDC dc, const RECT& box, int pattern, COLORREF patternColor, COLORREF fillColor) {
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (pattern <= 0 || width <= 0 || height <= 0) return;
  if (pattern == 1 || pattern > kPatternBitmapCount + 11 + kStandardGradientCount) {
    HBRUSH brush = ::CreateSolidBrush(fillColor);
    ::FillRect(dc, &box, brush);
    ::DeleteObject(brush);
    return;
  }
  if (pattern < kPatternBitmapCount) {
    // Pattern n is bitmap n - 1 of the built-in table: clear bits in the pattern colour, set bits in the fill colour.
    const auto& rows = PatternBitmaps[static_cast<std::size_t>(pattern - 1)];
    for (int y = 0; y < height; ++y) {
      const std::uint8_t bits = rows[static_cast<std::size_t>((y % 8) * 2)];
      for (int x = 0; x < width; ++x)
        ::SetPixelV(dc, box.left + x, box.top + y, (bits >> (7 - x % 8)) & 1 ? fillColor : patternColor);
    }
    return;
  }
  // Gradients: a blend from the pattern colour to the fill colour.
  for (int x = 0; x < width; ++x) {
    const auto mix = [&](int shift) {
      const int a = static_cast<int>((patternColor >> shift) & 0xFF), b = static_cast<int>((fillColor >> shift) & 0xFF);
      return static_cast<COLORREF>(a + (b - a) * x / std::max(1, width - 1)) << shift;
    };
    HBRUSH brush = ::CreateSolidBrush(mix(0) | mix(8) | mix(16));
    const RECT column{box.left + x, box.top, box.left + x + 1, box.bottom};
    ::FillRect(dc, &column, brush);
    ::DeleteObject(brush);
  }
}

void PaintArrowhead(HDC dc, POINT tip, double dx, double dy, int style, int size, COLORREF color) {
  if (style <= 0) return;
  const double length = std::hypot(dx, dy);
  if (length <= 0) return;
  dx /= length;
  dy /= length;
  // Styles differ in spread and in being open or filled.
  const double spread = (15 + (style % 6) * 6) * 3.14159265358979 / 180;
  const double reach = 5 + 2 * std::clamp(size, 0, 4);
  const auto wing = [&](double turn) {
    const double c = std::cos(turn), s = std::sin(turn);
    return POINT{tip.x - static_cast<LONG>(std::lround(reach * (dx * c - dy * s))),
                 tip.y - static_cast<LONG>(std::lround(reach * (dx * s + dy * c)))};
  };
  const POINT head[3] = {wing(spread), tip, wing(-spread)};
  HPEN pen = ::CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  if (style % 2 == 1) {
    HBRUSH brush = ::CreateSolidBrush(color);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Polygon(dc, head, 3);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
  } else {
    ::Polyline(dc, head, 3);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

}  // namespace mv

namespace {

void DrawStyleItemLine(HDC dc, const RECT& box, HPEN pen) {
  HGDIOBJ old = ::SelectObject(dc, pen);
  const int y = (box.top + box.bottom) / 2;
  ::MoveToEx(dc, box.left + 4, y, nullptr);
  ::LineTo(dc, box.right - 4, y);
  ::SelectObject(dc, old);
}

void DrawStyleItemText(HDC dc, const RECT& box, const std::u16string& text, bool selected) {
  RECT area{box.left + 4, box.top, box.right - 4, box.bottom};
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::DrawTextW(dc, text.c_str(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

std::u16string StyleItemNumber(int value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace

bool CStyleComboBox::Bind(CWnd* dialog, int id, int count) {
  HWND combo = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  if (combo == nullptr || !Attach(combo)) return false;
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  return true;
}

int CStyleComboBox::GetCurSel() const {
  return m_hWnd != nullptr ? static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)) : -1;
}

void CStyleComboBox::SetCurSel(int item) {
  if (m_hWnd != nullptr) ::SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

COLORREF CStyleComboBox::InkOf(bool selected) { return ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT); }

void CStyleComboBox::DrawItem(const DRAWITEMSTRUCT& item, const MV_COLOR_STORAGE* palette) const {
  if (item.itemID == static_cast<UINT>(-1)) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0 && (item.itemState & ODS_COMBOBOXEDIT) == 0;
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  PaintItem(item.hDC, item.rcItem, static_cast<int>(item.itemID), selected, palette);
  if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(item.hDC, &item.rcItem);
}

void CLinePatternComboBox::PaintItem(HDC dc, const RECT& box, int item, bool selected, const MV_COLOR_STORAGE*) const {
  if (item == 0) {
    DrawStyleItemText(dc, box, u"No line", selected);
    return;
  }
  HPEN pen = mv::CreateLinePatternPen(item, 2, InkOf(selected));
  DrawStyleItemLine(dc, box, pen);
  ::DeleteObject(pen);
}

int CLineWidthComboBox::WeightOfItem(int item) {
  if (item < 0 || item >= kCustomItem) return -1;
  return item <= 1 ? item : 4 * item - 4;
}

int CLineWidthComboBox::ItemOfWeight(int weight) {
  if (weight == 0 || weight == 1) return weight;
  if (weight >= 4 && weight <= 28 && weight % 4 == 0) return weight / 4 + 1;
  return kCustomItem;
}

void CLineWidthComboBox::SetWeight(int weight) {
  m_weight = weight;
  SetCurSel(ItemOfWeight(weight));
  if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CLineWidthComboBox::PaintItem(HDC dc, const RECT& box, int item, bool selected, const MV_COLOR_STORAGE*) const {
  if (item == kCustomItem) {
    std::u16string text = u"Custom...";
    if (ItemOfWeight(m_weight) == kCustomItem) text = u"Custom (" + StyleItemNumber(m_weight) + u")";
    DrawStyleItemText(dc, box, text, selected);
    return;
  }
  const int weight = WeightOfItem(item);
  RECT line = box;
  line.right = box.left + (box.right - box.left) * 2 / 3;
  HPEN pen = ::CreatePen(PS_SOLID, mv::StyleWeightPixels(weight), InkOf(selected));
  DrawStyleItemLine(dc, line, pen);
  ::DeleteObject(pen);
  RECT label{line.right, box.top, box.right, box.bottom};
  DrawStyleItemText(dc, label, StyleItemNumber(weight), selected);
}

void CLineEndComboBox::PaintItem(HDC dc, const RECT& box, int item, bool selected, const MV_COLOR_STORAGE*) const {
  const COLORREF ink = InkOf(selected);
  HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
  RECT line{box.left + 2, box.top, box.right - 18, box.bottom};
  DrawStyleItemLine(dc, line, pen);
  ::DeleteObject(pen);
  const int y = (box.top + box.bottom) / 2;
  if (m_begin)
    mv::PaintArrowhead(dc, POINT{line.left + 4, y}, -1, 0, item, 1, ink);
  else
    mv::PaintArrowhead(dc, POINT{line.right - 4, y}, 1, 0, item, 1, ink);
  RECT label{box.right - 18, box.top, box.right, box.bottom};
  DrawStyleItemText(dc, label, StyleItemNumber(item), selected);
}

void CFillPatComboBox::PaintItem(HDC dc, const RECT& box, int item, bool selected,
                                 const MV_COLOR_STORAGE* palette) const {
  const int pattern = PatternOfItem(item);
  if (pattern == 0) {
    DrawStyleItemText(dc, box, u"None", selected);
    return;
  }
  const RECT swatch{box.left + 3, box.top + 2, box.right - 3, box.bottom - 2};
  const COLORREF front = MV_COLOR(m_patternColor).GetRGB(palette), back = MV_COLOR(m_fillColor).GetRGB(palette);
  mv::PaintFillPattern(dc, swatch, pattern, front == kNoDeviceColor ? RGB(0, 0, 0) : front,
                       back == kNoDeviceColor ? RGB(255, 255, 255) : back);
  ::FrameRect(dc, &swatch, ::GetSysColorBrush(COLOR_WINDOWTEXT));
}
