// The grid paints itself through its window's drawing port, which the
// window points at an off-screen buffer first, so the grid shows at once.
#include <algorithm>

#include "wizards/planning/grid_cross.h"

namespace mv::wizards {
namespace {

struct PaintTools {
  HDC dc;
  HFONT font;
};

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// Inclusive cell corners to the half-open rectangle GDI fills.
RECT Fillable(const RECT& cell) { return {cell.left, cell.top, cell.right + 1, cell.bottom + 1}; }

bool Intersects(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left < a.right && a.top <= b.bottom && b.top < a.bottom;
}

void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  const POINT* p = points.begin();
  ::MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) ::LineTo(dc, p->x, p->y);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// Single-line text, aligned from the cell's flags.
void CellText(const PaintTools& tools, const CPPGridCrossCell& cell, RECT rect, COLORREF colour) {
  UINT format = DT_SINGLELINE;
  const std::uint32_t horizontal = cell.flags & kCellAlignHorz, vertical = cell.flags & kCellAlignVert;
  if (horizontal == kCellAlignRight) format |= DT_RIGHT;
  if (horizontal == kCellAlignCentre) format |= DT_CENTER;
  if (vertical == kCellAlignBottom) format |= DT_BOTTOM;
  if (vertical == kCellAlignMiddle) format |= DT_VCENTER;
  HGDIOBJ old = ::SelectObject(tools.dc, tools.font);
  ::SetBkMode(tools.dc, TRANSPARENT);
  ::SetTextColor(tools.dc, colour);
  ::DrawTextW(tools.dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &rect, format);
  ::SelectObject(tools.dc, old);
}

}  // namespace

void CPPGridCross::Draw() {
  HDC dc = m_draw->port;
  if (dc == nullptr) return;
  const FocusCell focus = GetFocusCell();
  RECT clip{};
  if (::GetClipBox(dc, &clip) <= 0) return;
  const RECT client = ClientRect();
  RECT edited{};
  const bool editing = m_editor != nullptr && GetCellRect(m_editRow, m_editColumn, edited);
  if (editing) {
    // The editor's window covers the cell: painting there would flicker.
    HRGN region = ::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    HRGN hole = ::CreateRectRgn(edited.left, edited.top, edited.right + 1, edited.bottom + 1);
    ::CombineRgn(region, region, hole, RGN_DIFF);
    ::SelectClipRgn(dc, region);
    ::DeleteObject(hole);
    ::DeleteObject(region);
  }
  HFONT font = ::CreateFontW(-this->font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                             this->font.face.c_str());
  const PaintTools tools{dc, font};
  const GridVisibleRange range = GetVisibleRange();
  const int fw = FixedWidth(), fh = FixedHeight();

  // Background bands.
  Fill(dc, {client.left, client.top, client.left + fw, client.top + range.drawnHeight}, headerBackground);
  Fill(dc, {client.left, client.top, client.left + range.drawnWidth, client.top + fh}, headerBackground);
  Fill(dc, {client.left + fw, client.top + fh, client.left + range.drawnWidth, client.top + range.drawnHeight},
       cellBackground);
  Fill(dc, {client.left + range.drawnWidth, client.top, client.right, client.bottom}, cellBackground);
  Fill(dc, {client.left, client.top + range.drawnHeight, client.right, client.bottom}, cellBackground);

  auto fixedCell = [&](int row, int column) {
    RECT rect{};
    if (!GetCellRect(row, column, rect) || !Intersects(rect, clip)) return;
    const CPPGridCrossCell& cell = *CellAt(row, column);
    Fill(dc, Fillable(rect), headerBackground);
    // A raised button face in a black frame; sunk when it carries the focus.
    Fill(dc, Fillable(rect), m_draw->GetSysColor(COLOR_BTNFACE));
    Line(dc, RGB(0, 0, 0), {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom},
                            {rect.left, rect.bottom}, {rect.left, rect.top}});
    const bool sunk = (cell.flags & kCellFocus) != 0;
    const COLORREF light = sunk ? RGB(128, 128, 128) : RGB(255, 255, 255);
    const COLORREF dark = sunk ? RGB(255, 255, 255) : RGB(128, 128, 128);
    Line(dc, light, {{rect.left + 1, rect.bottom - 1}, {rect.left + 1, rect.top + 1}, {rect.right, rect.top + 1}});
    Line(dc, dark, {{rect.left + 1, rect.bottom - 1}, {rect.right - 1, rect.bottom - 1}, {rect.right - 1, rect.top}});
    RECT text = {rect.left + 1 + textMargin, rect.top + 1, rect.right - 1 - textMargin, rect.bottom};
    CellText(tools, cell, text, headerTextColour);
  };

  auto dataCell = [&](int row, int column) {
    RECT rect{};
    if (!GetCellRect(row, column, rect) || !Intersects(rect, clip)) return;
    const CPPGridCrossCell& cell = *CellAt(row, column);
    const bool highlighted = (highlightFocusRow && row == focus.row) || (highlightFocusColumn && column == focus.column);
    const COLORREF background = highlighted ? highlightColour : cellBackground;
    const bool selected = (cell.flags & kCellSelected) != 0;
    COLORREF colour = textColour;
    RECT text = Fillable(rect);
    if ((cell.flags & kCellFocus) != 0) {
      Fill(dc, Fillable(rect), background);
      Line(dc, textColour, {{rect.right - 1, rect.top}, {rect.left, rect.top}, {rect.left, rect.bottom - 1},
                            {rect.right - 1, rect.bottom - 1}, {rect.right - 1, rect.top}});
      text = {text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
    } else if (!selected || highlighted) {
      Fill(dc, Fillable(rect), background);
    } else {
      Fill(dc, Fillable(rect), RGB(0, 0, 125));
      colour = RGB(255, 255, 255);
    }
    text.left += textMargin;
    text.right -= textMargin;
    if (GetColumn(column)->checkBoxes) {
      const int size = 11;
      const int top = std::max(static_cast<int>(rect.top) + 1, (rect.top + 1 + rect.bottom - 1 - size) / 2);
      RECT box = {rect.left + 2, top, rect.left + 2 + size, top + size};
      ::DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | ((cell.flags & kCellChecked) != 0 ? DFCS_CHECKED : 0));
      return;
    }
    if ((cell.flags & kCellReadOnly) != 0 && !selected) colour = readOnlyTextColour;
    CellText(tools, cell, text, colour);
  };

  const int fixedRows = std::min(m_fixedRows, GetRowCount()), fixedColumns = std::min(m_fixedColumns, GetColumnCount());
  for (int row = 0; row < fixedRows; ++row) {
    for (int column = 0; column < fixedColumns; ++column) fixedCell(row, column);
    for (int column = range.firstColumn; column <= range.lastColumn; ++column) fixedCell(row, column);
  }
  for (int row = range.firstRow; row <= range.lastRow; ++row) {
    for (int column = 0; column < fixedColumns; ++column) fixedCell(row, column);
    for (int column = range.firstColumn; column <= range.lastColumn; ++column) dataCell(row, column);
  }

  // Grid lines on the last pixel of each scrolling column and row.
  const COLORREF shadow = m_draw->GetSysColor(COLOR_BTNSHADOW);
  if (verticalLines) {
    for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
      RECT rect{};
      if (!GetCellRect(GetRowCount() > 0 ? 0 : -1, column, rect)) continue;
      Line(dc, shadow, {{rect.right, client.top + fh}, {rect.right, client.top + range.drawnHeight}});
    }
  }
  if (horizontalLines) {
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
      RECT rect{};
      if (GetColumnCount() == 0 || !GetCellRect(row, 0, rect)) continue;
      Line(dc, shadow, {{client.left + fw, rect.bottom}, {client.left + range.drawnWidth, rect.bottom}});
    }
  }
  ::DeleteObject(font);
  if (editing) {
    HRGN region = ::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    ::SelectClipRgn(dc, region);
    ::DeleteObject(region);
  }
}

}  // namespace mv::wizards
