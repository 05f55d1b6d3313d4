#include "panels/list_row_paint.h"

#include <algorithm>

#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"

namespace mv::rows {
namespace {

constexpr std::u16string_view kEllipsis = u"...";
constexpr UINT kCellText = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;

int TextWidth(HDC dc, std::u16string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Draws with a pen and a brush of its own and puts the old ones back.
class GlyphPainter {
 public:
  GlyphPainter(HDC dc, COLORREF line, COLORREF fill, int width = 1)
      : m_dc(dc), m_pen(::CreatePen(PS_SOLID, width, line)), m_brush(::CreateSolidBrush(fill)) {
    m_oldPen = ::SelectObject(dc, m_pen);
    m_oldBrush = ::SelectObject(dc, m_brush);
  }
  ~GlyphPainter() {
    ::SelectObject(m_dc, m_oldPen);
    ::SelectObject(m_dc, m_oldBrush);
    ::DeleteObject(m_pen);
    ::DeleteObject(m_brush);
  }
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

 private:
  HDC m_dc;
  HPEN m_pen;
  HBRUSH m_brush;
  HGDIOBJ m_oldPen;
  HGDIOBJ m_oldBrush;
};

void Ball(HDC dc, int x, int y) {
  GlyphPainter paint(dc, RGB(20, 50, 150), RGB(40, 100, 230));
  ::Ellipse(dc, x + 1, y + 1, x + 12, y + 12);
  const RECT shine{x + 4, y + 3, x + 6, y + 5};
  const HBRUSH white = ::CreateSolidBrush(RGB(200, 220, 255));
  ::FillRect(dc, &shine, white);
  ::DeleteObject(white);
}

void Eye(HDC dc, int x, int y, bool open) {
  const COLORREF line = open ? RGB(40, 40, 40) : RGB(185, 185, 185);
  {
    GlyphPainter paint(dc, line, RGB(255, 255, 255));
    ::Ellipse(dc, x, y + 3, x + 13, y + 10);
  }
  GlyphPainter paint(dc, line, open ? RGB(30, 60, 140) : RGB(205, 205, 205));
  ::Ellipse(dc, x + 4, y + 4, x + 9, y + 9);
}

void Padlock(HDC dc, int x, int y, bool closed) {
  {
    GlyphPainter paint(dc, RGB(90, 90, 90), RGB(255, 255, 255));
    // The shackle; an open lock has it lifted and swung to the right.
    if (closed)
      ::RoundRect(dc, x + 3, y, x + 10, y + 9, 5, 5);
    else
      ::RoundRect(dc, x + 6, y - 1, x + 13, y + 6, 5, 5);
  }
  GlyphPainter paint(dc, RGB(120, 90, 20), RGB(225, 180, 50));
  ::Rectangle(dc, x + 1, y + 6, x + 12, y + 13);
}

void Printer(HDC dc, int x, int y) {
  {
    GlyphPainter paint(dc, RGB(80, 80, 80), RGB(255, 255, 255));
    ::Rectangle(dc, x + 3, y, x + 10, y + 5);
    ::Rectangle(dc, x + 3, y + 8, x + 10, y + 13);
  }
  GlyphPainter paint(dc, RGB(60, 60, 60), RGB(150, 150, 150));
  ::Rectangle(dc, x, y + 4, x + 13, y + 10);
}

void Check(HDC dc, int x, int y) {
  GlyphPainter paint(dc, RGB(0, 110, 0), RGB(0, 110, 0), 2);
  const POINT mark[] = {{x + 2, y + 6}, {x + 5, y + 9}, {x + 11, y + 3}};
  ::Polyline(dc, mark, 3);
}

void PictureOnPage(HDC dc, int x, int y) {
  {
    GlyphPainter paint(dc, RGB(80, 80, 80), RGB(255, 255, 255));
    ::Rectangle(dc, x + 1, y, x + 12, y + 13);
  }
  GlyphPainter paint(dc, RGB(30, 120, 60), RGB(60, 170, 90));
  const POINT hill[] = {{x + 3, y + 10}, {x + 6, y + 5}, {x + 9, y + 10}};
  ::Polygon(dc, hill, 3);
}

}  // namespace

void FillRowBackground(HDC dc, const RECT& row, int index) {
  const HBRUSH brush = ::CreateSolidBrush(index % 2 != 0 ? kOddRowColor : RGB(255, 255, 255));
  ::FillRect(dc, &row, brush);
  ::DeleteObject(brush);
}

std::u16string ShortenToWidth(HDC dc, std::u16string_view text, int width) {
  if (TextWidth(dc, text) + 2 <= width) return std::u16string(text);
  const int room = width - TextWidth(dc, kEllipsis) - 2;
  std::size_t keep = text.size();
  while (keep > 1 && TextWidth(dc, text.substr(0, keep)) > room) --keep;
  std::u16string shortened(text.substr(0, keep));
  shortened += kEllipsis;
  return shortened;
}

void DrawCellText(HDC dc, RECT cell, std::u16string_view text) {
  const std::u16string shown = ShortenToWidth(dc, text, cell.right - cell.left);
  ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &cell, kCellText);
}

void DrawNameCell(HDC dc, const RECT& cell, std::u16string_view name, bool selected) {
  if (cell.right - cell.left <= 3) return;
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  if (selected) {
    RECT fill = cell;
    ::InflateRect(&fill, 1, 1);
    const HBRUSH brush = ::CreateSolidBrush(kSelectedNameColor);
    ::FillRect(dc, &fill, brush);
    ::DeleteObject(brush);
    const COLORREF old = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawCellText(dc, RECT{cell.left, cell.top + 1, cell.right, cell.bottom + 1}, name);
    ::SetTextColor(dc, old);
  } else {
    DrawCellText(dc, cell, name);
  }
  ::SetBkMode(dc, oldMode);
}

void DrawGlyph(HDC dc, const RECT& cell, Glyph glyph) {
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  if (width < kGlyphSize || height < kGlyphSize) return;
  const int x = cell.left + (width - kGlyphSize) / 2, y = cell.top + (height - kGlyphSize) / 2;
  switch (glyph) {
    case Glyph::kActive: Ball(dc, x, y); break;
    case Glyph::kVisible: Eye(dc, x, y, true); break;
    case Glyph::kHidden: Eye(dc, x, y, false); break;
    case Glyph::kLocked: Padlock(dc, x, y, true); break;
    case Glyph::kUnlocked: Padlock(dc, x, y, false); break;
    case Glyph::kPrintable: Printer(dc, x, y); break;
    case Glyph::kColored: Check(dc, x, y); break;
    case Glyph::kBackgroundPage: PictureOnPage(dc, x, y); break;
  }
}

RECT CellRect(HWND list, int row, int column) {
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  int left = bounds.left;
  for (int c = 0; c < column; ++c) left += static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
  const int width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
  return RECT{left, bounds.top, left + width, bounds.bottom};
}

bool CellAt(HWND list, POINT point, int columns, int& row, int& column) {
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const int top = static_cast<int>(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
  const int last = std::min(count - 1, top + static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)));
  row = -1;
  for (int i = std::max(top, 0); i <= last && row < 0; ++i) {
    const RECT cell = CellRect(list, i, 0);
    if (point.y >= cell.top && point.y < cell.bottom) row = i;
  }
  if (row < 0) return false;
  column = -1;
  for (int c = 0; c < columns && column < 0; ++c) {
    const RECT cell = CellRect(list, row, c);
    if (point.x >= cell.left && point.x <= cell.right) column = c;
  }
  return true;
}

bool IsForLabelEdit(HWND list, const MSG& message) {
  const HWND edit = list ? reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETEDITCONTROL, 0, 0)) : nullptr;
  return edit != nullptr && message.hwnd == edit;
}

void ReturnKeysToFrame() {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
}

}  // namespace mv::rows
