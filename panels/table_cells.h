// What the shape table window shows and writes of an object's sections:
// the texts of its cells in each display mode, the names by which formulas
// refer to them, and the whole table as a plain text file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/si_table.h"

namespace mv {

using TableSections = std::vector<std::unique_ptr<CMVSITable>>;

// Section kinds of the table (bits, as the sections dialogs tick them).
namespace table_kind {
constexpr std::uint32_t kTransform = 1;
constexpr std::uint32_t kLine = 2;
constexpr std::uint32_t kFill = 4;
constexpr std::uint32_t kProtection = 8;
constexpr std::uint32_t kControlHandles = 16;
constexpr std::uint32_t kMisc = 32;
constexpr std::uint32_t kGeometry = 64;
constexpr std::uint32_t kConnectionPoints = 128;
constexpr std::uint32_t kVariables = 256;
constexpr std::uint32_t kCharacter = 0x200;
constexpr std::uint32_t kParagraph = 0x400;
constexpr std::uint32_t kTextBlock = 0x800;
constexpr std::uint32_t kTextTransform = 0x1000;
constexpr std::uint32_t kEndPoints = 0x2000;
constexpr std::uint32_t kActions = 0x4000;
constexpr std::uint32_t kTextFields = 0x8000;
constexpr std::uint32_t kCustomProperties = 0x10000;
constexpr std::uint32_t kTabStops = 0x20000;
constexpr std::uint32_t kGlue = 0x40000;
}  // namespace table_kind

// Cell text modes.
enum TableTextMode : int {
  kTextFormulaOrValue = 0,  // the formula when the cell has one, else the plain value
  kTextValue = 1,           // the plain value without units
  kTextReference = 2,       // the name a formula refers to the cell by
  kTextValueWithUnits = 3,  // the value in the document's length and angle units
};

// The property cell at (section, row, column); null for caption cells and
// positions outside the table.
CMVTablePropertyCell* TablePropertyCell(const TableSections& sections, int section, int row, int column);

// The text of a cell in `mode`; empty outside the table. Caption cells
// give their own text in every mode.
std::u16string TableCellText(const TableSections& sections, int section, int row, int column, int mode,
                             int lengthUnit, int angleUnit);

// The cell's name for a formula: "Width", "Geometry1.X1" (the first
// segment row of the first geometry section), "Controls.X2".
std::u16string TableCellReference(const TableSections& sections, int section, int row, int column);

// Every section, shown or not, in list order: a newline, its title, a
// newline, then each row's cell texts with units (formulas where the
// section shows formulas), each left-aligned in 20 characters and followed
// by two spaces, a newline after each row.
std::string TableAsText(const TableSections& sections, int lengthUnit, int angleUnit);

// Writes TableAsText to `path` through a file beside it that replaces the
// target only once complete. False with `error` set when it could not.
bool SaveTableAsText(const TableSections& sections, const std::string& path, int lengthUnit, int angleUnit,
                     std::string& error);

}  // namespace mv
