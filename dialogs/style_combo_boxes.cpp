#include "dialogs/style_combo_boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/dc/patterns.h"
#include "dialogs/preview_painters.h"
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

void CStyleComboBox::DrawItem(const DRAWITEMSTRUCT& item, const CIndexDecoder* tables) const {
  mv::PaintOwnerDrawnItem(item, tables, [this](PreviewPaintContext& context) { PaintItem(context); });
}

void CLinePatternComboBox::PaintItem(PreviewPaintContext& context) const { mv::DrawLinePatternComboItem(context); }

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

void CLineWidthComboBox::PaintItem(PreviewPaintContext& context) const {
  // The painter's items: 1 to 9 the listed weights, 10 the custom entry.
  const bool custom = context.item == kCustomItem;
  context.extra = custom && ItemOfWeight(m_weight) == kCustomItem ? m_weight : -1;
  context.item += 1;
  mv::DrawLineWeightComboItem(context);
}

void CLineEndComboBox::PaintItem(PreviewPaintContext& context) const {
  if (m_begin)
    mv::DrawBeginArrowComboItem(context);
  else
    mv::DrawEndArrowComboItem(context);
}

void CLineSizeComboBox::PaintItem(PreviewPaintContext& context) const { mv::DrawArrowSizeComboItem(context); }

void CFillPatComboBox::PaintItem(PreviewPaintContext& context) const {
  const int first = m_shadow ? 2 : 0;
  context.colors[first] = MV_COLOR_WA(m_patternColor);
  context.colors[first + 1] = MV_COLOR_WA(m_fillColor);
  if (m_shadow)
    mv::DrawShadowPatternComboItem(context);
  else
    mv::DrawFillPatternComboItem(context);
}
