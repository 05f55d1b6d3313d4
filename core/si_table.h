// The property-table model: one section of an object's property table as
// the shape-table view shows it. A section is a caption row holding its
// title (and optional column captions) followed by rows of caption cells and
// property cells; property cells point at the object's live cells. Painting
// belongs to the view; the model answers layout, hit codes, navigation and
// the cells' texts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CMVProperty;

class CMVTableCell {
 public:
  virtual ~CMVTableCell() = default;
  virtual bool IsPropertyCell() const { return false; }
  // The text the cell shows: the formula when `formula` is set and the cell
  // has one, else the value (with units when `units` is set). Lengths go in
  // `lengthUnit`, angles in `angleUnit` (rows of the units table).
  virtual std::u16string GetText(bool formula, bool units, int lengthUnit, int angleUnit) const = 0;
};

class CMVTableCaptionCell final : public CMVTableCell {
 public:
  explicit CMVTableCaptionCell(std::u16string text) : m_text(std::move(text)) {}
  std::u16string GetText(bool, bool, int, int) const override { return m_text; }
  const std::u16string& GetCaption() const { return m_text; }

 private:
  std::u16string m_text;
};

class CMVTablePropertyCell final : public CMVTableCell {
 public:
  // Display kinds.
  static constexpr int kPlain = 0;
  static constexpr int kLength = 1;
  static constexpr int kAngle = 2;
  static constexpr int kText = 4;
  static constexpr int kColor = 5;
  static constexpr int kQuoted = 6;
  // Row of the units table that shows angles in degrees.
  static constexpr int kDegreeUnit = 14;

  // Captures the cell's formula text as it is now.
  CMVTablePropertyCell(CMVProperty* cell, int number, int kind);

  bool IsPropertyCell() const override { return true; }
  std::u16string GetText(bool formula, bool units, int lengthUnit, int angleUnit) const override;

  CMVProperty* GetCell() const { return m_cell; }
  int GetPropertyNumber() const { return m_number; }
  int GetKind() const { return m_kind; }
  const std::u16string& GetFormulaText() const { return m_formula; }
  // Kinds 1, 2, 3 and above 6 are shown with units.
  static bool KindCarriesUnits(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind > 6; }

 private:
  CMVProperty* m_cell;  // not owned
  int m_number;
  int m_kind;
  std::u16string m_formula;
};

class CMVTableRow {
 public:
  CMVTableRow() = default;
  CMVTableRow(const CMVTableRow&) = delete;
  CMVTableRow& operator=(const CMVTableRow&) = delete;
  virtual ~CMVTableRow() = default;

  // Cells are appended left to right.
  void AddCaptionCell(std::u16string text);
  void AddPropertyCell(CMVProperty* cell, int number, int kind);
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  // Null outside.
  CMVTableCell* GetCell(int index) const;

 private:
  std::vector<std::unique_ptr<CMVTableCell>> m_cells;
};

// Row 0 of a section: the title, then any column captions.
class CMVCaptionRow final : public CMVTableRow {
 public:
  void SetTitle(std::u16string title) { m_title = std::move(title); }
  const std::u16string& GetTitle() const { return m_title; }

 private:
  std::u16string m_title;
};

class CMVSITable {
 public:
  static constexpr int kCellWidth = 100;
  static constexpr int kRowHeight = 16;
  // Hit codes.
  static constexpr int kHitNothing = 0;
  static constexpr int kHitCell = 1;
  static constexpr int kHitPropertyCell = 2;
  static constexpr int kHitTitle = 3;

  // An empty section of a kind (a section bit such as 1, 0x2000, 0x40000).
  explicit CMVSITable(std::uint32_t kind);
  CMVSITable(const CMVSITable&) = delete;
  CMVSITable& operator=(const CMVSITable&) = delete;

  std::uint32_t GetKind() const { return m_kind; }
  void SetTitle(std::u16string title) { m_caption->SetTitle(std::move(title)); }
  const std::u16string& GetTitle() const { return m_caption->GetTitle(); }
  CMVCaptionRow& GetCaptionRow() { return *m_caption; }
  // Appends a row after the last.
  void AddRow(std::unique_ptr<CMVTableRow> row);
  // Rows including the caption row (row 0).
  int GetRowCount() const { return static_cast<int>(m_rows.size()) + 1; }
  // Null outside.
  CMVTableRow* GetRow(int index) const;
  CMVTableCell* GetCellAt(int row, int column) const;

  bool IsVisible() const { return m_visible; }
  void SetVisible(bool on) { m_visible = on; }
  bool IsCollapsed() const { return m_collapsed; }
  void SetCollapsed(bool on) { m_collapsed = on; }
  bool IsSelected() const { return m_selected; }
  void SetSelected(bool on) { m_selected = on; }
  bool ShowsFormulas() const { return m_formulas; }
  void SetShowFormulas(bool on) { m_formulas = on; }
  int GetCurrentRow() const { return m_currentRow; }
  int GetCurrentColumn() const { return m_currentColumn; }
  void SetCurrent(int row, int column) {
    m_currentRow = row;
    m_currentColumn = column;
  }

  // Pixels: 100 per cell of the widest row after the caption, 16 per row
  // (one row when collapsed).
  int GetWidth() const;
  int GetHeight() const;

  // Hit code at (x, y) from the top-left corner; `row` and `column` receive
  // the cell hit (column -1 for the title).
  int HitTest(int x, int y, int* row = nullptr, int* column = nullptr) const;

  // Navigation among property cells (caption cells are skipped) from the
  // position (row, column), which need not hold a cell; (-1, -1) is before
  // the first. Column order runs down each column, then to the next one.
  // False, position untouched, when there is none or the section is hidden.
  bool NextCell(bool columnOrder, int& row, int& column) const;
  bool PrevCell(bool columnOrder, int& row, int& column) const;
  bool FirstCell(bool columnOrder, int& row, int& column) const;
  bool LastCell(bool columnOrder, int& row, int& column) const;

  // A newline, the title, a newline, then per row after the caption each
  // cell's text in the "ANSI" code page as "%-20s  " and a newline.
  void WriteAsText(std::string& out, int lengthUnit, int angleUnit) const;
  // The same to a file; false when writing failed.
  bool WriteAsText(std::FILE* file, int lengthUnit, int angleUnit) const;

 private:
  // Property-cell positions, in row or column order.
  std::vector<std::pair<int, int>> PropertyCells(bool columnOrder) const;

  std::uint32_t m_kind;
  bool m_visible = true;
  bool m_collapsed = false;
  bool m_selected = false;
  bool m_formulas = false;
  int m_currentRow = -1;
  int m_currentColumn = -1;
  std::unique_ptr<CMVCaptionRow> m_caption;
  std::vector<std::unique_ptr<CMVTableRow>> m_rows;  // rows 1...
};
