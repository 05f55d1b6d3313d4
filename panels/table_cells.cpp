#include "panels/table_cells.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/property_numbers.h"

namespace mv {

namespace {

const CMVSITable* SectionAt(const TableSections& sections, int section) {
  return section >= 0 && section < static_cast<int>(sections.size()) ? sections[section].get() : nullptr;
}

// The 1-based row a formula names the cell of `row` by: geometry segments
// and tab stops start at row 3, character and paragraph rows at row 2.
int ReferenceRow(std::uint32_t kind, int row) {
  switch (kind) {
    case table_kind::kGeometry:
    case table_kind::kTabStops: return row - 2;
    case table_kind::kCharacter:
    case table_kind::kParagraph: return row - 1;
    default: return row;
  }
}

}  // namespace

CMVTablePropertyCell* TablePropertyCell(const TableSections& sections, int section, int row, int column) {
  const CMVSITable* table = SectionAt(sections, section);
  CMVTableCell* cell = table ? table->GetCellAt(row, column) : nullptr;
  return cell && cell->IsPropertyCell() ? static_cast<CMVTablePropertyCell*>(cell) : nullptr;
}

std::u16string TableCellText(const TableSections& sections, int section, int row, int column, int mode,
                             int lengthUnit, int angleUnit) {
  const CMVSITable* table = SectionAt(sections, section);
  const CMVTableCell* cell = table ? table->GetCellAt(row, column) : nullptr;
  if (cell == nullptr) return {};
  switch (mode) {
    case kTextFormulaOrValue: return cell->GetText(true, false, lengthUnit, angleUnit);
    case kTextReference:
      return cell->IsPropertyCell() ? TableCellReference(sections, section, row, column)
                                    : cell->GetText(false, false, lengthUnit, angleUnit);
    case kTextValueWithUnits: return cell->GetText(false, true, lengthUnit, angleUnit);
    default: return cell->GetText(false, false, lengthUnit, angleUnit);
  }
}

std::u16string TableCellReference(const TableSections& sections, int section, int row, int column) {
  const CMVTablePropertyCell* cell = TablePropertyCell(sections, section, row, column);
  if (cell == nullptr) return {};
  const std::uint32_t kind = sections[section]->GetKind();
  int geometryNumber = 1;
  if (kind == table_kind::kGeometry)
    for (int i = 0; i < section; ++i)
      if (sections[i]->GetKind() == table_kind::kGeometry) ++geometryNumber;
  return FormatCellName(cell->GetPropertyNumber(), geometryNumber, ReferenceRow(kind, row));
}

std::string TableAsText(const TableSections& sections, int lengthUnit, int angleUnit) {
  std::string text;
  for (const auto& section : sections) section->WriteAsText(text, lengthUnit, angleUnit);
  return text;
}

bool SaveTableAsText(const TableSections& sections, const std::string& path, int lengthUnit, int angleUnit,
                     std::string& error) {
  namespace fs = std::filesystem;
  const std::string text = TableAsText(sections, lengthUnit, angleUnit);
  const fs::path target(path);
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                                     std::to_string(::getpid()) + ".tmp");
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    error = std::strerror(written ? errno : writeError);
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    error = ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace mv
