#include "wizards/planning/grid_cross.h"

#include <algorithm>

#include "wizards/planning/grid_states.h"

namespace mv::wizards {

bool CPPGridCrossInplaceEdit::OnKey(int key) {
  if (grid == nullptr) return false;
  if (key == 13) {
    grid->EndEdit();
    return true;
  }
  if (key == 27) {
    grid->CancelEdit();
    return true;
  }
  return false;
}

// Selection -------------------------------------------------------------------

void CPPGridCrossSelectManager::Clear() {
  m_rects.clear();
  m_dirty = true;
}

namespace {
GridCellRect Normalised(int row1, int column1, int row2, int column2) {
  return {std::min(row1, row2), std::min(column1, column2), std::max(row1, row2), std::max(column1, column2)};
}
}  // namespace

int CPPGridCrossSelectManager::AddRect(int row1, int column1, int row2, int column2) {
  m_rects.push_back(Normalised(row1, column1, row2, column2));
  m_dirty = true;
  return static_cast<int>(m_rects.size()) - 1;
}

void CPPGridCrossSelectManager::SetLastRect(int row1, int column1, int row2, int column2) {
  if (m_rects.empty()) {
    m_rects.push_back(Normalised(row1, column1, row2, column2));
  } else {
    m_rects.back() = Normalised(row1, column1, row2, column2);
  }
  m_dirty = true;
}

int CPPGridCrossSelectManager::AddCell(int row, int column) {
  if (!m_grid.IsValidCell(row, column)) return -1;
  return AddRect(row, column, row, column);
}

bool CPPGridCrossSelectManager::Contains(int row, int column) const {
  return std::any_of(m_rects.begin(), m_rects.end(), [row, column](const GridCellRect& r) {
    return row >= r.firstRow && row <= r.lastRow && column >= r.firstColumn && column <= r.lastColumn;
  });
}

bool CPPGridCrossSelectManager::IsRowSelected(int row) const {
  return std::any_of(m_rects.begin(), m_rects.end(),
                     [row](const GridCellRect& r) { return row >= r.firstRow && row <= r.lastRow; });
}

bool CPPGridCrossSelectManager::GetSelectedRows(std::vector<int>& rows) const {
  rows.clear();
  for (int row = 0; row < m_grid.GetRowCount(); ++row) {
    if (IsRowSelected(row)) rows.push_back(row);
  }
  return !rows.empty();
}

void CPPGridCrossSelectManager::Apply() {
  if (!m_dirty) return;
  for (int row = m_grid.GetFixedRowCount(); row < m_grid.GetRowCount(); ++row) {
    CPPGridCrossRow* line = m_grid.GetRow(row);
    if (line->header) continue;
    for (int column = m_grid.GetFixedColumnCount(); column < m_grid.GetColumnCount(); ++column) {
      std::uint32_t& flags = line->GetCell(column)->flags;
      flags = Contains(row, column) ? flags | kCellSelected : flags & ~kCellSelected;
    }
  }
  m_grid.Redraw();
  m_dirty = false;
}

// Construction ----------------------------------------------------------------

CPPGridCross::CPPGridCross(IDraw* draw, IScrollBroadcaster* scroll, IMouseBroadcaster* mouse, IKeyBroadcaster* keys)
    : m_draw(draw), m_scroll(scroll) {
  m_draw->drawListener = this;
  m_scroll->AddScrollListener(this);
  mouse->AddMouseListener(this);
  keys->AddKeyListener(this);
  textColour = headerTextColour = readOnlyTextColour = m_draw->GetSysColor(COLOR_WINDOWTEXT);
  cellBackground = m_draw->GetSysColor(COLOR_WINDOW);
  headerBackground = m_draw->GetSysColor(COLOR_BTNFACE);
  font = m_draw->GetFont();
  if (m_draw->port != nullptr) {
    SIZE space{};
    ::GetTextExtentPoint32W(m_draw->port, u" ", 1, &space);
    textMargin = space.cx;
  }
  if (m_rows.empty() || !m_rows.front()->header) {
    InsertRow(0);
    SetHeaderRow(*m_rows.front());
    ++m_fixedRows;
    UpdateScrollBars();
  }
}

CPPGridCross::~CPPGridCross() {
  for (const auto& row : m_rows) {
    if (eventsListener != nullptr) eventsListener->OnRowDeleting(this, row.get());
  }
  if (m_draw->drawListener == this) m_draw->drawListener = nullptr;
}

void CPPGridCross::SetHeaderRow(CPPGridCrossRow& row) {
  row.header = true;
  for (int column = 0; column < GetColumnCount(); ++column) {
    CPPGridCrossCell* cell = row.GetCell(column);
    cell->text = m_columns[static_cast<std::size_t>(column)]->title;
    cell->flags |= 0x4F;
  }
}

void CPPGridCross::RefreshHeaderRow() {
  if (!m_rows.empty() && m_rows.front()->header) SetHeaderRow(*m_rows.front());
  UpdateScrollBars();
  Redraw();
}

// Rows, columns and cells ------------------------------------------------------

CPPGridCrossCell* CPPGridCross::CellAt(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return nullptr;
  return m_rows[static_cast<std::size_t>(row)]->cells[static_cast<std::size_t>(column)].get();
}

int CPPGridCross::InsertRow(int index) {
  auto row = std::make_unique<CPPGridCrossRow>(this, defaultRowHeight);
  for (int column = 0; column < GetColumnCount(); ++column) {
    row->cells.push_back(std::make_unique<CPPGridCrossCell>(row.get()));
  }
  index = std::clamp(index, 0, GetRowCount());
  m_rows.insert(m_rows.begin() + index, std::move(row));
  m_focusStale = true;
  UpdateScrollBars();
  Redraw();
  return index;
}

void CPPGridCross::DeleteRow(int index) {
  CancelEdit();
  CPPGridCrossRow* row = GetRow(index);  // throws for an index outside the rows
  if (row->header) return;
  if (eventsListener != nullptr) eventsListener->OnRowDeleting(this, row);
  m_rows.erase(m_rows.begin() + index);
  m_fixedRows = std::min(m_fixedRows, GetRowCount());
  m_focusStale = true;
  UpdateScrollBars();
  Redraw();
}

int CPPGridCross::InsertColumn(int index, int width, const std::u16string& title) {
  auto column = std::make_unique<CPPGridCrossColumnHeader>(this);
  column->width = width;
  column->title = title;
  index = std::clamp(index, 0, GetColumnCount());
  m_columns.insert(m_columns.begin() + index, std::move(column));
  for (const auto& row : m_rows) {
    row->cells.insert(row->cells.begin() + index, std::make_unique<CPPGridCrossCell>(row.get()));
  }
  RefreshHeaderRow();
  UpdateScrollBars();
  return index;
}

void CPPGridCross::SetFixedRowCount(int count) {
  m_fixedRows = count >= 0 && count < GetRowCount() ? count : GetRowCount();
}

void CPPGridCross::SetCellText(int row, int column, const std::u16string& text) {
  CPPGridCrossCell* cell = CellAt(row, column);
  if (cell == nullptr) return;
  cell->text = text;
  Redraw();
}

// Focus and editing ------------------------------------------------------------

CPPGridCross::FocusCell CPPGridCross::GetFocusCell() {
  if (m_focusStale) {
    m_focusRow = m_focusColumn = -1;
    for (int row = 0; row < GetRowCount() && m_focusRow < 0; ++row) {
      for (int column = 0; column < GetColumnCount(); ++column) {
        if ((CellAt(row, column)->flags & kCellFocus) != 0) {
          m_focusRow = row;
          m_focusColumn = column;
          break;
        }
      }
    }
    m_focusStale = false;
  }
  return {m_focusRow, m_focusColumn, CellAt(m_focusRow, m_focusColumn)};
}

void CPPGridCross::SetFocusCell(int row, int column, bool resetSelection) {
  if (!IsValidCell(row, column)) return;
  if (!GetRow(row)->header) {
    CPPGridCrossSelectManager& selection = GetSelectManager();
    if (resetSelection) {
      selection.Clear();
      selection.Apply();
    }
    for (const auto& line : m_rows) {
      for (const auto& cell : line->cells) cell->flags &= ~kCellFocus;
    }
    CellAt(row, column)->flags |= kCellFocus;
    if (!selection.Contains(row, column)) selection.AddCell(row, column);
    m_focusRow = row;
    m_focusColumn = column;
    m_focusStale = false;
    selection.Apply();
    EnsureVisible(row, column);
    if (eventsListener != nullptr) eventsListener->OnFocusChanged(this);
  }
  EndEdit();
  m_draw->SetFocus();
  Redraw();
}

void CPPGridCross::BeginEdit(int row, int column, int character) {
  EndEdit();
  CPPGridCrossCell* cell = CellAt(row, column);
  if (cell == nullptr || GetRow(row)->header || (cell->flags & kCellReadOnly) != 0) return;
  CPPGridCrossInplaceEdit* editor = GetColumn(column)->editor;
  if (editor == nullptr) return;
  m_editor = editor;
  m_editRow = row;
  m_editColumn = column;
  RECT rect{};
  GetCellRect(row, column, rect);
  editor->LoadValue();
  editor->SetFont(font);
  editor->Begin(rect, row, column, character);
}

void CPPGridCross::EndEdit() {
  if (m_editor == nullptr) return;
  if (eventsListener != nullptr) eventsListener->OnEditEnding(this, m_editRow, m_editColumn);
  CPPGridCrossInplaceEdit* editor = m_editor;
  editor->StoreValue();
  editor->Hide();
  m_editor = nullptr;
  if (eventsListener != nullptr) eventsListener->OnEditEnded(this, m_editRow, m_editColumn);
  m_editRow = m_editColumn = -1;
  Redraw();
}

void CPPGridCross::CancelEdit() {
  if (m_editor == nullptr) return;
  m_editor->Hide();
  m_editRow = m_editColumn = -1;
  m_editor = nullptr;
  Redraw();
}

// Redrawing and scroll bars -------------------------------------------------

void CPPGridCross::BeginUpdate() { m_redrawEnabled = m_redrawPending = false; }

void CPPGridCross::Redraw() {
  if (m_redrawEnabled) {
    m_draw->Invalidate();
  } else {
    m_redrawPending = true;
  }
}

void CPPGridCross::EndUpdate() {
  m_redrawEnabled = true;
  if (m_redrawPending) {
    m_draw->Invalidate();
    m_redrawPending = false;
  }
}

RECT CPPGridCross::ClientRect() {
  RECT rect{};
  m_draw->GetClientRect(rect);
  return rect;
}

void CPPGridCross::UpdateScrollBars() {
  const RECT r = ClientRect();
  const int fw = FixedWidth(), fh = FixedHeight();
  if (r.left + fw >= r.right || r.top + fh >= r.bottom || !GetFullyVisibleRange().Valid()) return;
  int tw = 0, th = 0;
  for (const auto& column : m_columns) tw += column->width;
  for (const auto& row : m_rows) th += row->height;
  const int horzPage = r.right - fw, vertPage = r.bottom - fh;
  m_horzMax = horzPage < tw - fw ? tw - fw - 1 : 0;
  m_vertMax = vertPage < th - fh ? th - fh - 1 : 0;
  m_scroll->SetHorzPage(horzPage);
  m_scroll->SetVertPage(vertPage);
  m_scroll->SetHorzMin(0);
  m_scroll->SetVertMin(0);
  m_scroll->SetHorzMax(m_horzMax);
  m_scroll->SetVertMax(m_vertMax);
}

CPPGridCrossSelectManager& CPPGridCross::GetSelectManager() {
  if (!m_selection) m_selection = std::make_unique<CPPGridCrossSelectManager>(*this);
  return *m_selection;
}

// Layout ----------------------------------------------------------------------

int CPPGridCross::FixedWidth() const {
  int width = 0;
  for (int i = 0; i < m_fixedColumns && i < GetColumnCount(); ++i) width += m_columns[static_cast<std::size_t>(i)]->width;
  return width;
}

int CPPGridCross::FixedHeight() const {
  int height = 0;
  for (int i = 0; i < m_fixedRows && i < GetRowCount(); ++i) height += m_rows[static_cast<std::size_t>(i)]->height;
  return height;
}

int CPPGridCross::FirstVisibleRow() {
  const int position = m_scroll->GetVertPos();
  int index = m_fixedRows, sum = 0;
  while (sum < position && index < GetRowCount() - 1) sum += m_rows[static_cast<std::size_t>(index++)]->height;
  return index;
}

int CPPGridCross::FirstVisibleColumn() {
  const int position = m_scroll->GetHorzPos();
  int index = m_fixedColumns, sum = 0;
  while (sum < position && index < GetColumnCount() - 1) sum += m_columns[static_cast<std::size_t>(index++)]->width;
  return index;
}

GridVisibleRange CPPGridCross::GetVisibleRange() {
  const RECT r = ClientRect();
  GridVisibleRange range;
  range.firstRow = FirstVisibleRow();
  range.firstColumn = FirstVisibleColumn();
  int y = r.top + FixedHeight(), row = range.firstRow;
  while (row < GetRowCount() && y < r.bottom) y += m_rows[static_cast<std::size_t>(row++)]->height;
  range.lastRow = std::min(row - 1, GetRowCount() - 1);
  int x = r.left + FixedWidth(), column = range.firstColumn;
  while (column < GetColumnCount() && x < r.right) x += m_columns[static_cast<std::size_t>(column++)]->width;
  range.lastColumn = std::min(column - 1, GetColumnCount() - 1);
  range.drawnWidth = std::min(x, static_cast<int>(r.right)) - r.left;
  range.drawnHeight = std::min(y, static_cast<int>(r.bottom)) - r.top;
  return range;
}

GridVisibleRange CPPGridCross::GetFullyVisibleRange() {
  GridVisibleRange range = GetVisibleRange();
  const RECT r = ClientRect();
  RECT last{};
  if (range.lastRow > 0 && range.lastRow >= range.firstRow && GetCellRect(range.lastRow, 0, last) &&
      last.bottom >= r.bottom) {
    --range.lastRow;
  }
  if (range.lastColumn > 0 && range.lastColumn >= range.firstColumn && GetRowCount() > 0 &&
      GetCellRect(0, range.lastColumn, last) && last.right >= r.right) {
    --range.lastColumn;
  }
  return range;
}

bool CPPGridCross::GetCellOrigin(int row, int column, POINT& origin) {
  if (!IsValidCell(row, column)) return false;
  const int firstRow = FirstVisibleRow(), firstColumn = FirstVisibleColumn();
  if ((row >= m_fixedRows && row < firstRow) || (column >= m_fixedColumns && column < firstColumn)) return false;
  const RECT r = ClientRect();
  int x = r.left;
  if (column < m_fixedColumns) {
    for (int c = 0; c < column; ++c) x += GetColumn(c)->width;
  } else {
    x += FixedWidth();
    for (int c = firstColumn; c < column; ++c) x += GetColumn(c)->width;
  }
  int y = r.top;
  if (row < m_fixedRows) {
    for (int i = 0; i < row; ++i) y += GetRow(i)->height;
  } else {
    y += FixedHeight();
    for (int i = firstRow; i < row; ++i) y += GetRow(i)->height;
  }
  origin = {x, y};
  return true;
}

bool CPPGridCross::GetCellRect(int row, int column, RECT& rect) {
  POINT origin{};
  if (!GetCellOrigin(row, column, origin)) return false;
  rect = {origin.x, origin.y, origin.x + GetColumn(column)->width - 1, origin.y + GetRow(row)->height - 1};
  return true;
}

std::pair<int, int> CPPGridCross::HitTest(int x, int y, bool includeFixed) {
  const RECT r = ClientRect();
  auto axis = [includeFixed](int a, int fixedCount, int fixedExtent, int first, int count, auto size,
                             bool pastEndHitsLast) {
    if (a < 0) return -1;
    if (a < fixedExtent) {
      if (!includeFixed) return -1;
      for (int i = 0, edge = 0; i < fixedCount; ++i) {
        edge += size(i);
        if (a < edge) return i;
      }
      return -1;
    }
    for (int i = first, edge = fixedExtent; i < count; ++i) {
      edge += size(i);
      if (a < edge) return i;
    }
    return pastEndHitsLast && count > 0 ? count - 1 : -1;
  };
  const int column = axis(x - r.left, m_fixedColumns, FixedWidth(), FirstVisibleColumn(), GetColumnCount(),
                          [this](int i) { return GetColumn(i)->width; }, true);
  const int row = axis(y - r.top, m_fixedRows, FixedHeight(), FirstVisibleRow(), GetRowCount(),
                       [this](int i) { return GetRow(i)->height; }, false);
  return {row, column};
}

// Scrolling ---------------------------------------------------------------------

void CPPGridCross::InvalidateScrollingArea(bool horizontal) {
  RECT r = ClientRect();
  if (horizontal) {
    r.left = FixedWidth();
  } else {
    r.top = FixedHeight();
  }
  m_draw->InvalidateRect(r);
}

int CPPGridCross::LineLeft(int) {
  const int p = m_scroll->GetHorzPos();
  const int first = FirstVisibleColumn();
  if (p <= 0 || first <= m_fixedColumns) return 0;
  const int w = GetColumn(first - 1)->width, fw = FixedWidth();
  m_scroll->SetHorzPos(std::max(p - w, 0));
  RECT r = ClientRect();
  r.left = fw;
  m_scroll->ScrollWindow(w, 0, r);
  r.right = fw + w;
  m_draw->InvalidateRect(r);
  return 0;
}

int CPPGridCross::LineRight(int) {
  const int p = m_scroll->GetHorzPos();
  if (p >= m_horzMax) return 0;
  const int first = FirstVisibleColumn();
  if (first >= GetColumnCount()) return 0;
  const int w = GetColumn(first)->width;
  m_scroll->SetHorzPos(p + w);
  if (m_scroll->GetHorzPos() == p) return 0;
  RECT r = ClientRect();
  r.left = FixedWidth() + w;
  m_scroll->ScrollWindow(-w, 0, r);
  r.left = r.right - w;
  m_draw->InvalidateRect(r);
  return 0;
}

int CPPGridCross::PageLeft(int) {
  const int p = m_scroll->GetHorzPos();
  if (p <= 0) return 0;
  m_scroll->SetHorzPos(std::max(p - (static_cast<int>(ClientRect().right) - FixedWidth()), 0));
  InvalidateScrollingArea(true);
  return 0;
}

int CPPGridCross::PageRight(int) {
  const int p = m_scroll->GetHorzPos();
  if (p >= m_horzMax) return 0;
  m_scroll->SetHorzPos(std::min(p + (static_cast<int>(ClientRect().right) - FixedWidth()), m_horzMax));
  InvalidateScrollingArea(true);
  return 0;
}

int CPPGridCross::ThumbHorz(int position) {
  m_scroll->SetHorzPos(position);
  InvalidateScrollingArea(true);
  return 0;
}

int CPPGridCross::LineUp(int) {
  const int p = m_scroll->GetVertPos();
  const int first = FirstVisibleRow();
  if (p <= 0 || first <= m_fixedRows) return 0;
  const int h = GetRow(first - 1)->height, fh = FixedHeight();
  m_scroll->SetVertPos(std::max(p - h, 0));
  RECT r = ClientRect();
  r.top = fh;
  m_scroll->ScrollWindow(0, h, r);
  r.bottom = fh + h;
  m_draw->InvalidateRect(r);
  return 0;
}

int CPPGridCross::LineDown(int) {
  const int p = m_scroll->GetVertPos();
  if (p >= m_vertMax) return 0;
  const int first = FirstVisibleRow();
  if (first >= GetRowCount()) return 0;
  const int h = GetRow(first)->height;
  m_scroll->SetVertPos(p + h);
  if (m_scroll->GetVertPos() == p) return 0;
  RECT r = ClientRect();
  r.top = FixedHeight() + h;
  m_scroll->ScrollWindow(0, -h, r);
  r.top = r.bottom - h;
  m_draw->InvalidateRect(r);
  return 0;
}

int CPPGridCross::PageUp(int) {
  const int p = m_scroll->GetVertPos();
  if (p <= 0) return 0;
  m_scroll->SetVertPos(std::max(p - (static_cast<int>(ClientRect().bottom) - FixedHeight()), 0));
  InvalidateScrollingArea(false);
  return 0;
}

int CPPGridCross::PageDown(int) {
  const int p = m_scroll->GetVertPos();
  if (p >= m_vertMax) return 0;
  m_scroll->SetVertPos(std::min(p + (static_cast<int>(ClientRect().bottom) - FixedHeight()), m_vertMax));
  InvalidateScrollingArea(false);
  return 0;
}

int CPPGridCross::ThumbVert(int position) {
  m_scroll->SetVertPos(position);
  InvalidateScrollingArea(false);
  return 0;
}

void CPPGridCross::EnsureVisible(int row, int column) {
  const GridVisibleRange range = GetVisibleRange();
  for (int i = column - range.lastColumn; i > 0; --i) LineRight(0);
  for (int i = range.firstColumn - column; i > 0; --i) LineLeft(0);
  for (int i = row - range.lastRow; i > 0; --i) LineDown(0);
  for (int i = range.firstRow - row; i > 0; --i) LineUp(0);
  RECT cell{};
  if (!GetCellRect(row, column, cell)) return;
  const RECT r = ClientRect();
  if (cell.right > r.right) LineRight(0);
  if (cell.bottom > r.bottom) LineDown(0);
}

// Keyboard and mouse --------------------------------------------------------------

void CPPGridCross::MoveFocusByKey(int oldRow, int oldColumn, int row, int column, int flags) {
  CPPGridCrossSelectManager& selection = GetSelectManager();
  if ((flags & kGridShift) != 0) {
    if (!IsValidCell(m_anchorRow, m_anchorColumn)) {
      m_anchorRow = oldRow;
      m_anchorColumn = oldColumn;
    }
    selection.SetLastRect(m_anchorRow, m_anchorColumn, row, column);
  } else {
    m_anchorRow = m_anchorColumn = -1;
    selection.Clear();
  }
  SetFocusCell(row, column, false);
  selection.Apply();
  m_draw->Invalidate();
}

bool CPPGridCross::OnKey(int key, int flags) {
  const FocusCell focus = GetFocusCell();
  if (focus.cell == nullptr) return false;
  int r = focus.row, c = focus.column;
  bool handled = false;
  if ((flags & kGridCtrl) == 0 && m_editor == nullptr) {
    switch (key) {
      case 13:
        BeginEdit(r, c, 0);
        handled = true;
        break;
      case 33: {
        const int before = FirstVisibleRow();
        PageUp(0);
        const int after = FirstVisibleRow();
        r = after == before ? m_fixedRows : std::max(r - (before - after), m_fixedRows);
        handled = true;
        break;
      }
      case 34: {
        const int before = FirstVisibleRow();
        PageDown(0);
        const int after = FirstVisibleRow();
        r = after != before ? r + (after - before) : GetRowCount() - 1;
        if (r > GetRowCount() - 1) r = GetRowCount() - 1;
        handled = true;
        break;
      }
      case 37:
        if (c > m_fixedColumns || (c < m_fixedColumns && c > 0)) --c;
        handled = true;
        break;
      case 38:
        if (r > m_fixedRows) --r;
        handled = true;
        break;
      case 39:
        if (c < m_fixedColumns || c == GetColumnCount() - 1) {
          if (c < m_fixedColumns - 1) ++c;
        } else {
          ++c;
        }
        handled = true;
        break;
      case 40:
        if (r < GetRowCount() - 1) ++r;
        handled = true;
        break;
      default:
        break;
    }
  } else if ((flags & kGridCtrl) == 0 && (key == 13 || key == 27)) {
    if (key == 13) {
      EndEdit();
    } else {
      CancelEdit();
    }
    return true;
  }
  if (r != focus.row || c != focus.column) MoveFocusByKey(focus.row, focus.column, r, c, flags);
  const FocusCell now = GetFocusCell();
  if (!handled && key == 32 && now.cell != nullptr && GetColumn(now.column)->checkBoxes && !GetRow(now.row)->header) {
    now.cell->flags ^= kCellChecked;
    Redraw();
    handled = true;
  }
  if (!handled && m_editor == nullptr && eventsListener != nullptr) handled = eventsListener->OnKey(this, key, flags);
  const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
  if (!handled && letterOrDigit) {
    BeginEdit(now.row, now.column, key);
    handled = m_editor != nullptr;
  }
  return handled;
}

void CPPGridCross::SetState(int id) {
  std::unique_ptr<CPPGridCrossState>& state = m_states[id];
  if (!state) state = CPPGridCrossState::Create(id, *this);
  m_state = state.get();
  m_draw->SetCursorKind(m_state->GetCursorKind());
}

CPPGridCrossState* CPPGridCross::CurrentState() {
  if (m_state == nullptr) SetState(0);
  return m_state;
}

int CPPGridCross::OnLButtonUp(int flags, int x, int y) { return CurrentState()->OnButtonUp(flags, x, y); }
int CPPGridCross::OnLButtonDown(int flags, int x, int y) { return CurrentState()->OnButtonDown(flags, x, y); }
int CPPGridCross::OnMouseMove(int flags, int x, int y) { return CurrentState()->OnMouseMove(flags, x, y); }
int CPPGridCross::OnLButtonDblClk(int flags, int x, int y) { return CurrentState()->OnDoubleClick(flags, x, y); }

}  // namespace mv::wizards
