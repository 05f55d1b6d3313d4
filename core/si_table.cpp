#include "core/si_table.h"

#include <algorithm>
#include <cstdlib>

#include "core/mv_property.h"
#include "core/util/string_path.h"
#include "core/util/units.h"

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;

std::u16string Widen(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return out;
}

std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

// Text in the "ANSI" code page; characters it cannot hold become what the
// converter substitutes, and an unusable code page falls back to UTF-8.
std::string ToAnsi(const std::u16string& text) {
  if (text.empty()) return {};
  int length = 0;
  char* bytes = WideToAnsiAlloc(text.c_str(), static_cast<int>(text.size()), &length);
  if (bytes == nullptr) {
    bytes = WideToUtf8Alloc(text.c_str(), static_cast<int>(text.size()), &length);
    if (bytes == nullptr) return {};
  }
  std::string out(bytes, length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  std::free(bytes);
  return out;
}

}  // namespace

CMVTablePropertyCell::CMVTablePropertyCell(CMVProperty* cell, int number, int kind)
    : m_cell(cell), m_number(number), m_kind(kind) {
  if (m_cell && m_cell->HasFormula()) m_formula = m_cell->GetFormulaText();
}

std::u16string CMVTablePropertyCell::GetText(bool formula, bool units, int lengthUnit, int angleUnit) const {
  if (formula && !m_formula.empty()) return m_formula;
  if (m_cell == nullptr) return {};
  if (!units) return m_kind == kQuoted ? Quoted(m_cell->GetText()) : m_cell->GetText();
  switch (m_kind) {
    case kLength: return FormatMeasure(m_cell->GetDouble(), lengthUnit, true);
    case kAngle: {
      const bool degrees = angleUnit == kDegreeUnit;
      const double value = degrees ? m_cell->GetDouble() * kRadiansToDegrees : m_cell->GetDouble();
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%2.2g %s", value, degrees ? "deg" : "rad");
      return Widen(buffer);
    }
    case kQuoted: return Quoted(m_cell->GetText());
    default: return m_cell->GetText();
  }
}

void CMVTableRow::AddCaptionCell(std::u16string text) {
  m_cells.push_back(std::make_unique<CMVTableCaptionCell>(std::move(text)));
}

void CMVTableRow::AddPropertyCell(CMVProperty* cell, int number, int kind) {
  m_cells.push_back(std::make_unique<CMVTablePropertyCell>(cell, number, kind));
}

CMVTableCell* CMVTableRow::GetCell(int index) const {
  return index >= 0 && index < GetCellCount() ? m_cells[static_cast<std::size_t>(index)].get() : nullptr;
}

CMVSITable::CMVSITable(std::uint32_t kind) : m_kind(kind), m_caption(std::make_unique<CMVCaptionRow>()) {}

void CMVSITable::AddRow(std::unique_ptr<CMVTableRow> row) {
  if (row) m_rows.push_back(std::move(row));
}

CMVTableRow* CMVSITable::GetRow(int index) const {
  if (index == 0) return m_caption.get();
  return index > 0 && index < GetRowCount() ? m_rows[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

CMVTableCell* CMVSITable::GetCellAt(int row, int column) const {
  const CMVTableRow* r = GetRow(row);
  return r ? r->GetCell(column) : nullptr;
}

int CMVSITable::GetWidth() const {
  int cells = 0;
  for (const auto& row : m_rows) cells = std::max(cells, row->GetCellCount());
  return kCellWidth * cells;
}

int CMVSITable::GetHeight() const { return m_collapsed ? kRowHeight : kRowHeight * GetRowCount(); }

int CMVSITable::HitTest(int x, int y, int* row, int* column) const {
  if (x < 0 || y < 0) return kHitNothing;
  const int r = y / kRowHeight;
  if (r >= GetRowCount() || (m_collapsed && r > 0)) return kHitNothing;
  int c = 0;
  if (r == 0) {
    if (x < kCellWidth) {
      if (row) *row = 0;
      if (column) *column = -1;
      return kHitTitle;
    }
    c = (x - kCellWidth) / kCellWidth;
  } else {
    c = x / kCellWidth;
  }
  const CMVTableCell* cell = GetCellAt(r, c);
  if (cell == nullptr) return kHitNothing;
  if (row) *row = r;
  if (column) *column = c;
  return cell->IsPropertyCell() ? kHitPropertyCell : kHitCell;
}

std::vector<std::pair<int, int>> CMVSITable::PropertyCells(bool columnOrder) const {
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r < GetRowCount(); ++r) {
    const CMVTableRow& row = *GetRow(r);
    for (int c = 0; c < row.GetCellCount(); ++c) {
      if (row.GetCell(c)->IsPropertyCell()) cells.emplace_back(r, c);
    }
  }
  if (columnOrder) {
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
  }
  return cells;
}

namespace {
// Sort key of a position in the chosen order.
std::pair<int, int> Key(bool columnOrder, int row, int column) {
  return columnOrder ? std::pair{column, row} : std::pair{row, column};
}
}  // namespace

bool CMVSITable::NextCell(bool columnOrder, int& row, int& column) const {
  if (!m_visible) return false;
  const auto here = Key(columnOrder, row, column);
  for (const auto& [r, c] : PropertyCells(columnOrder)) {
    if (Key(columnOrder, r, c) > here) {
      row = r;
      column = c;
      return true;
    }
  }
  return false;
}

bool CMVSITable::PrevCell(bool columnOrder, int& row, int& column) const {
  if (!m_visible) return false;
  const auto here = Key(columnOrder, row, column);
  const auto cells = PropertyCells(columnOrder);
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    if (Key(columnOrder, it->first, it->second) < here) {
      row = it->first;
      column = it->second;
      return true;
    }
  }
  return false;
}

bool CMVSITable::FirstCell(bool columnOrder, int& row, int& column) const {
  if (!m_visible) return false;
  const auto cells = PropertyCells(columnOrder);
  if (cells.empty()) return false;
  row = cells.front().first;
  column = cells.front().second;
  return true;
}

bool CMVSITable::LastCell(bool columnOrder, int& row, int& column) const {
  if (!m_visible) return false;
  const auto cells = PropertyCells(columnOrder);
  if (cells.empty()) return false;
  row = cells.back().first;
  column = cells.back().second;
  return true;
}

void CMVSITable::WriteAsText(std::string& out, int lengthUnit, int angleUnit) const {
  out += '\n';
  out += ToAnsi(GetTitle());
  out += '\n';
  for (const auto& row : m_rows) {
    for (int c = 0; c < row->GetCellCount(); ++c) {
      const std::string text = ToAnsi(row->GetCell(c)->GetText(m_formulas, true, lengthUnit, angleUnit));
      out += text;
      if (text.size() < 20) out.append(20 - text.size(), ' ');
      out += "  ";
    }
    out += '\n';
  }
}

bool CMVSITable::WriteAsText(std::FILE* file, int lengthUnit, int angleUnit) const {
  if (file == nullptr) return false;
  std::string text;
  WriteAsText(text, lengthUnit, angleUnit);
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
