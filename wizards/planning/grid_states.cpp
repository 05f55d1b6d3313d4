#include "wizards/planning/grid_states.h"

namespace mv::wizards {
namespace {

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void RecordLast(int x, int y) { PointerRecords().last = {x, y}; }

// Within 3 pixels of a divider of the hit column (or row): its right edge,
// or its left edge when it is not the first.
bool DividerHit(int position, int origin, int size, int index) {
  return (position - origin <= 3 && index > 0) || (origin + size - position <= 3);
}

// Hovering and clicking over cells.
class CPPGridCrossStateNothing : public CPPGridCrossState {
 public:
  using CPPGridCrossState::CPPGridCrossState;
  int GetCursorKind() const override { return 1; }

  int OnMouseMove(int, int x, int y) override {
    const RECT r = m_grid.ClientRect();
    if (!Inside(r, x, y)) return 0;
    if (y < r.top + m_grid.FixedHeight() && m_grid.columnsResizable) {
      const auto [row, column] = m_grid.HitTest(x, y, true);
      POINT origin{};
      if (!m_grid.GetCellOrigin(row, column, origin)) return 1;
      if (DividerHit(x, origin.x, m_grid.GetColumn(column)->width, column)) m_grid.SetState(kStateColDivide);
    } else if (x < r.left + m_grid.FixedWidth() && m_grid.rowsResizable) {
      const auto [row, column] = m_grid.HitTest(x, y, true);
      POINT origin{};
      if (!m_grid.GetCellOrigin(row, column, origin)) return 1;
      if (DividerHit(y, origin.y, m_grid.GetRow(row)->height, row)) m_grid.SetState(kStateRowDivide);
    }
    RecordLast(x, y);
    return 1;
  }

  int OnButtonDown(int flags, int x, int y) override {
    m_grid.BeginUpdate();
    m_grid.DrawTarget()->SetFocus();
    m_grid.Redraw();
    PointerRecords().down = {x, y};
    const auto [row, column] = m_grid.HitTest(x, y, true);
    PointerRecords().hitRow = row;
    PointerRecords().hitColumn = column;
    m_grid.EndEdit();
    if (CPPGridCrossCell* cell = m_grid.CellAt(row, column)) {
      CPPGridCrossSelectManager& selection = m_grid.GetSelectManager();
      if ((flags & kGridCtrl) == 0) selection.Clear();
      if (!m_grid.GetRow(row)->header) cell->flags ^= kCellChecked;
      const CPPGridCross::FocusCell before = m_grid.GetFocusCell();
      const bool moved = before.row != row || before.column != column;
      if (moved) {
        m_grid.SetFocusCell(row, column, false);
        m_grid.DrawTarget()->SetCursorKind(GetCursorKind());
        m_grid.DrawTarget()->Invalidate();
      }
      if (!moved || (flags & kGridShift) == 0) {
        if (row >= m_grid.GetFixedRowCount() && column >= m_grid.GetFixedColumnCount()) {
          selection.AddRect(row, column, row, column);
          m_grid.SetState(kStateSelectCell);
        }
      } else {
        selection.AddRect(before.row, before.column, row, column);
        m_grid.SetState(kStateSelectCell);
      }
      selection.Apply();
    }
    m_grid.EndUpdate();
    RecordLast(x, y);
    return 1;
  }

  int OnButtonUp(int, int x, int y) override {
    RecordLast(x, y);
    return 1;
  }

  int OnDoubleClick(int flags, int x, int y) override {
    RecordLast(x, y);
    PointerRecords().down = {x, y};
    const auto [row, column] = m_grid.HitTest(x, y, true);
    m_grid.EndEdit();
    if (!m_grid.IsValidCell(row, column)) return 0;
    m_grid.BeginUpdate();
    if ((flags & kGridCtrl) == 0) m_grid.GetSelectManager().Clear();
    const CPPGridCross::FocusCell focus = m_grid.GetFocusCell();
    if (focus.row != row || focus.column != column) {
      m_grid.SetFocusCell(row, column, false);
      m_grid.DrawTarget()->SetCursorKind(GetCursorKind());
      m_grid.DrawTarget()->Invalidate();
    }
    m_grid.GetSelectManager().Apply();
    m_grid.EndUpdate();
    // The first click of the double click has already moved the focus here.
    m_grid.BeginEdit(focus.row, focus.column, 0);
    return 1;
  }
};

// Dragging out a rectangle from the pressed cell.
class CPPGridCrossStateSelectCell : public CPPGridCrossState {
 public:
  using CPPGridCrossState::CPPGridCrossState;
  int GetCursorKind() const override { return 1; }

  int OnMouseMove(int, int x, int y) override {
    if (!Inside(m_grid.ClientRect(), x, y)) return 0;
    const auto [row, column] = m_grid.HitTest(x, y, false);
    if (m_grid.IsValidCell(row, column)) {
      CPPGridCrossSelectManager& selection = m_grid.GetSelectManager();
      selection.SetLastRect(PointerRecords().hitRow, PointerRecords().hitColumn, row, column);
      selection.Apply();
    }
    RecordLast(x, y);
    return 1;
  }
  int OnButtonUp(int, int x, int y) override {
    RecordLast(x, y);
    m_grid.SetState(kStateNothing);
    return 1;
  }
  int OnButtonDown(int, int x, int y) override {
    RecordLast(x, y);
    return 1;
  }
};

// Column dividers (vertical) and row dividers (horizontal) share the logic;
// `columns` picks the axis.
class DividerState : public CPPGridCrossState {
 public:
  DividerState(CPPGridCross& grid, bool columns) : CPPGridCrossState(grid), m_columns(columns) {}
  int GetCursorKind() const override { return m_columns ? 2 : 3; }

 protected:
  bool InBand(int x, int y) {
    const RECT r = m_grid.ClientRect();
    return m_columns ? (y >= r.top && y < r.top + m_grid.FixedHeight() && m_grid.columnsResizable)
                     : (x >= r.left && x < r.left + m_grid.FixedWidth() && m_grid.rowsResizable);
  }
  int Along(int x, int y) const { return m_columns ? x : y; }
  int Index(int row, int column) const { return m_columns ? column : row; }
  int Size(int index) const { return m_columns ? m_grid.GetColumn(index)->width : m_grid.GetRow(index)->height; }
  // The hit column (or row) and its origin along the axis.
  bool HitOrigin(int& origin) {
    POINT point{};
    if (!m_grid.GetCellOrigin(PointerRecords().hitRow, PointerRecords().hitColumn, point)) return false;
    origin = m_columns ? point.x : point.y;
    return true;
  }
  void InvertAt(int position) {
    const RECT r = m_grid.ClientRect();
    const RECT bar = m_columns ? RECT{position, r.top, position + 2, r.bottom} : RECT{r.left, position, r.right, position + 2};
    m_grid.DrawTarget()->InvertBar(bar);
  }
  bool m_columns;
};

// Over a divider in the header band (or the fixed column band).
class DivideState : public DividerState {
 public:
  using DividerState::DividerState;
  int OnMouseMove(int, int x, int y) override {
    RecordLast(x, y);
    bool stay = InBand(x, y);
    if (stay) {
      const auto [row, column] = m_grid.HitTest(x, y, true);
      POINT point{};
      if (m_grid.GetCellOrigin(row, column, point)) {
        const int index = Index(row, column);
        stay = DividerHit(Along(x, y), m_columns ? point.x : point.y, Size(index), index);
      }
    }
    if (!stay) m_grid.SetState(kStateNothing);
    return 1;
  }
  int OnButtonDown(int, int x, int y) override {
    PointerRecords().down = {x, y};
    auto [row, column] = m_grid.HitTest(x, y, true);
    if (!m_grid.IsValidCell(row, column)) return 0;
    PointerRecords().hitRow = row;
    PointerRecords().hitColumn = column;
    int origin = 0;
    if (HitOrigin(origin)) {
      InvertAt(Along(x, y));
      // Near the left (top) edge the divider is the previous one's.
      if (Along(x, y) - origin <= 3) {
        (m_columns ? PointerRecords().hitColumn : PointerRecords().hitRow) -= 1;
      }
    }
    RecordLast(x, y);
    m_grid.SetState(m_columns ? kStateColSizing : kStateRowSizing);
    return 1;
  }
  int OnButtonUp(int, int, int) override { return 1; }
};

// Dragging a divider: an inverted bar follows the pointer; the release sets
// the size.
class SizingState : public DividerState {
 public:
  using DividerState::DividerState;
  int OnMouseMove(int, int x, int y) override {
    m_grid.EndEdit();
    const POINT last = PointerRecords().last;
    InvertAt(Along(last.x, last.y));
    InvertAt(Along(x, y));
    RecordLast(x, y);
    return 1;
  }
  int OnButtonUp(int, int x, int y) override {
    const POINT last = PointerRecords().last, down = PointerRecords().down;
    InvertAt(Along(last.x, last.y));
    int origin = 0;
    if ((x != down.x || y != down.y) && HitOrigin(origin)) {
      const int size = Along(x, y) - origin;  // no minimum
      if (m_columns) {
        m_grid.GetColumn(PointerRecords().hitColumn)->width = size;
      } else {
        m_grid.GetRow(PointerRecords().hitRow)->height = size;
      }
      m_grid.UpdateScrollBars();
      m_grid.DrawTarget()->Invalidate();
    }
    RecordLast(x, y);
    m_grid.SetState(kStateNothing);
    return 1;
  }
  int OnButtonDown(int, int x, int y) override {
    RecordLast(x, y);
    return 1;
  }
};

class CPPGridCrossStateColDivide : public DivideState {
 public:
  explicit CPPGridCrossStateColDivide(CPPGridCross& grid) : DivideState(grid, true) {}
};
class CPPGridCrossStateRowDivide : public DivideState {
 public:
  explicit CPPGridCrossStateRowDivide(CPPGridCross& grid) : DivideState(grid, false) {}
};
class CPPGridCrossStateColSizing : public SizingState {
 public:
  explicit CPPGridCrossStateColSizing(CPPGridCross& grid) : SizingState(grid, true) {}
};
class CPPGridCrossStateRowSizing : public SizingState {
 public:
  explicit CPPGridCrossStateRowSizing(CPPGridCross& grid) : SizingState(grid, false) {}
};

}  // namespace

GridPointerRecords& PointerRecords() {
  static GridPointerRecords records;
  return records;
}

std::unique_ptr<CPPGridCrossState> CPPGridCrossState::Create(int id, CPPGridCross& grid) {
  switch (id) {
    case kStateRowDivide: return std::make_unique<CPPGridCrossStateRowDivide>(grid);
    case kStateRowSizing: return std::make_unique<CPPGridCrossStateRowSizing>(grid);
    case kStateColDivide: return std::make_unique<CPPGridCrossStateColDivide>(grid);
    case kStateColSizing: return std::make_unique<CPPGridCrossStateColSizing>(grid);
    case kStateSelectCell: return std::make_unique<CPPGridCrossStateSelectCell>(grid);
    default: return std::make_unique<CPPGridCrossStateNothing>(grid);
  }
}

}  // namespace mv::wizards
