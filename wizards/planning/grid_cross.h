// The model and controller of the planning grid: rows of cells under column
// headers, fixed rows and columns that do not scroll, a focus cell, a
// rectangular multi-cell selection, per-column in-place editors, divider
// dragging, keyboard navigation and pixel scrolling. It owns no window and
// talks to the one showing it only through the grid interfaces.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wizards/planning/grid_interfaces.h"

namespace mv::wizards {

class CPPGridCross;
class CPPGridCrossRow;
class CPPGridCrossState;

// Cell flag bits.
inline constexpr std::uint32_t kCellAlignRight = 0x2, kCellAlignCentre = 0x3, kCellAlignHorz = 0x3,
                               kCellAlignBottom = 0x8, kCellAlignMiddle = 0xC, kCellAlignVert = 0xC,
                               kCellSelected = 0x10, kCellFocus = 0x20, kCellReadOnly = 0x40, kCellChecked = 0x80;
// A new cell: left, vertically centred, read-only.
inline constexpr std::uint32_t kNewCellFlags = 0x4D;

class CPPGridCrossCell {
 public:
  explicit CPPGridCrossCell(CPPGridCrossRow* row) : row(row) {}
  virtual ~CPPGridCrossCell() = default;
  std::uint32_t flags = kNewCellFlags;
  std::u16string text;
  CPPGridCrossRow* row;
};

class CPPGridCrossRow {
 public:
  CPPGridCrossRow(CPPGridCross* grid, int height) : grid(grid), height(height) {}
  virtual ~CPPGridCrossRow() = default;
  CPPGridCrossCell* GetCell(int index) const { return cells.at(static_cast<std::size_t>(index)).get(); }

  std::vector<std::unique_ptr<CPPGridCrossCell>> cells;
  CPPGridCross* grid;
  bool header = false;  // never scrolled, focused, selected, edited or deleted
  int height;
  void* data = nullptr;  // the owner's
};

class CPPGridCrossInplaceEdit;

class CPPGridCrossColumnHeader {
 public:
  explicit CPPGridCrossColumnHeader(CPPGridCross* grid) : grid(grid) {}
  virtual ~CPPGridCrossColumnHeader() = default;
  int width = 50;
  std::u16string title;
  bool checkBoxes = false;
  CPPGridCrossInplaceEdit* editor = nullptr;  // not owned
  CPPGridCross* grid;
};

// A cell editor that a column carries. Enter commits and Escape cancels
// the grid's edit.
class CPPGridCrossInplaceEdit {
 public:
  virtual ~CPPGridCrossInplaceEdit() = default;
  virtual bool OnKey(int key);
  virtual void Begin(const RECT& cell, int row, int column, int character) = 0;
  virtual void Hide() = 0;
  virtual void LoadValue() = 0;
  virtual void StoreValue() = 0;
  virtual void SetFont(const GridFontRecord& font) = 0;

  CPPGridCross* grid = nullptr;
};

// What the grid's owner hears of; the base does nothing.
class CPPGridCrossEventsListener {
 public:
  virtual ~CPPGridCrossEventsListener() = default;
  virtual void OnEditEnding(CPPGridCross*, int, int) {}
  virtual void OnEditEnded(CPPGridCross*, int, int) {}
  virtual void OnRowDeleting(CPPGridCross*, CPPGridCrossRow*) {}
  virtual void OnFocusChanged(CPPGridCross*) {}
  virtual bool OnKey(CPPGridCross*, int, int) { return false; }
};

// A rectangle of cells, first <= last on both axes.
struct GridCellRect {
  int firstRow, firstColumn, lastRow, lastColumn;
  bool operator==(const GridCellRect&) const = default;
};

class CPPGridCrossSelectManager {
 public:
  explicit CPPGridCrossSelectManager(CPPGridCross& grid) : m_grid(grid) {}
  void Clear();
  int AddRect(int row1, int column1, int row2, int column2);
  void SetLastRect(int row1, int column1, int row2, int column2);
  int AddCell(int row, int column);
  bool Contains(int row, int column) const;
  bool IsRowSelected(int row) const;
  bool GetSelectedRows(std::vector<int>& rows) const;
  // Marks the selected scrolling cells (only when something changed).
  void Apply();
  const std::vector<GridCellRect>& Rects() const { return m_rects; }

 private:
  CPPGridCross& m_grid;
  std::vector<GridCellRect> m_rects;
  bool m_dirty = true;
};

// Rows and columns shown: the scrolling ones from first to last (an empty
// range when last < first), and the extent drawn within the client area.
struct GridVisibleRange {
  int firstRow = 0, firstColumn = 0, lastRow = -1, lastColumn = -1;
  int drawnWidth = 0, drawnHeight = 0;
  bool Valid() const { return firstRow <= lastRow && firstColumn <= lastColumn; }
};

class CPPGridCross : public IScrollListener, public IDrawListener, public IMouseListener, public IKeyListener {
 public:
  CPPGridCross(IDraw* draw, IScrollBroadcaster* scroll, IMouseBroadcaster* mouse, IKeyBroadcaster* keys);
  ~CPPGridCross() override;
  CPPGridCross(const CPPGridCross&) = delete;
  CPPGridCross& operator=(const CPPGridCross&) = delete;

  // IScrollListener
  int LineLeft(int) override;
  int LineRight(int) override;
  int PageLeft(int) override;
  int PageRight(int) override;
  int ThumbHorz(int position) override;
  int LineUp(int) override;
  int LineDown(int) override;
  int PageUp(int) override;
  int PageDown(int) override;
  int ThumbVert(int position) override;
  // IDrawListener: paints through the draw target's port.
  void Draw() override;
  // IMouseListener: forwarded to the current mouse state.
  int OnLButtonUp(int flags, int x, int y) override;
  int OnLButtonDown(int flags, int x, int y) override;
  int OnMouseMove(int flags, int x, int y) override;
  int OnLButtonDblClk(int flags, int x, int y) override;
  // IKeyListener
  bool OnKey(int key, int flags) override;

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  CPPGridCrossRow* GetRow(int index) const { return m_rows.at(static_cast<std::size_t>(index)).get(); }
  CPPGridCrossColumnHeader* GetColumn(int index) const { return m_columns.at(static_cast<std::size_t>(index)).get(); }
  CPPGridCrossCell* CellAt(int row, int column) const;  // null for an invalid cell
  bool IsValidCell(int row, int column) const { return CellAt(row, column) != nullptr; }

  int InsertRow(int index);
  int AddRow() { return InsertRow(GetRowCount()); }
  void DeleteRow(int index);
  int InsertColumn(int index, int width, const std::u16string& title);
  int AddColumn(int width, const std::u16string& title) { return InsertColumn(GetColumnCount(), width, title); }
  void SetFixedRowCount(int count);
  int GetFixedRowCount() const { return m_fixedRows; }
  int GetFixedColumnCount() const { return m_fixedColumns; }
  void SetCellText(int row, int column, const std::u16string& text);

  struct FocusCell {
    int row, column;
    CPPGridCrossCell* cell;
  };
  FocusCell GetFocusCell();
  void SetFocusCell(int row, int column, bool resetSelection);
  void EnsureVisible(int row, int column);

  void BeginEdit(int row, int column, int character);
  void EndEdit();
  void CancelEdit();
  CPPGridCrossInplaceEdit* ActiveEditor() const { return m_editor; }
  int EditRow() const { return m_editRow; }
  int EditColumn() const { return m_editColumn; }

  void BeginUpdate();
  void Redraw();
  void EndUpdate();
  void UpdateScrollBars();

  CPPGridCrossSelectManager& GetSelectManager();
  void SetState(int id);
  CPPGridCrossState* CurrentState();

  // Layout, recomputed from the row and column lists on every call.
  int FixedWidth() const;
  int FixedHeight() const;
  int FirstVisibleRow();
  int FirstVisibleColumn();
  GridVisibleRange GetVisibleRange();
  GridVisibleRange GetFullyVisibleRange();
  bool GetCellOrigin(int row, int column, POINT& origin);
  bool GetCellRect(int row, int column, RECT& rect);
  // (row, column) under the point, -1 where nothing is hit.
  std::pair<int, int> HitTest(int x, int y, bool includeFixed);
  RECT ClientRect();

  IDraw* DrawTarget() const { return m_draw; }
  CPPGridCrossEventsListener* eventsListener = nullptr;

  // Display switches and colours.
  bool horizontalLines = true, verticalLines = true;
  bool columnsResizable = true, rowsResizable = false;
  bool highlightFocusRow = true, highlightFocusColumn = false;
  int defaultRowHeight = 20;
  COLORREF textColour, cellBackground, headerTextColour, headerBackground, readOnlyTextColour;
  COLORREF highlightColour = RGB(74, 199, 208);
  GridFontRecord font;
  int textMargin = 0;

 private:
  void SetHeaderRow(CPPGridCrossRow& row);
  void RefreshHeaderRow();
  // Moves the focus by keyboard to (row, column).
  void MoveFocusByKey(int oldRow, int oldColumn, int row, int column, int flags);
  void InvalidateScrollingArea(bool horizontal);

  IDraw* m_draw;
  IScrollBroadcaster* m_scroll;
  std::vector<std::unique_ptr<CPPGridCrossRow>> m_rows;
  std::vector<std::unique_ptr<CPPGridCrossColumnHeader>> m_columns;
  std::map<int, std::unique_ptr<CPPGridCrossState>> m_states;
  CPPGridCrossState* m_state = nullptr;
  std::unique_ptr<CPPGridCrossSelectManager> m_selection;
  int m_fixedRows = 0, m_fixedColumns = 0;
  bool m_redrawEnabled = true, m_redrawPending = false;
  CPPGridCrossInplaceEdit* m_editor = nullptr;
  int m_editRow = -1, m_editColumn = -1;
  int m_focusRow = -1, m_focusColumn = -1;
  int m_anchorRow = -1, m_anchorColumn = -1;
  int m_horzMax = 0, m_vertMax = 0;
  bool m_focusStale = true;
};

}  // namespace mv::wizards
