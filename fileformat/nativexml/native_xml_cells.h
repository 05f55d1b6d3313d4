// Cells by name for the native XML format: the element a cell is written
// as, and the number and row an element name stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CMVProperty;
class CMVSIOwner;

namespace mv::nxml {

struct CellName {
  int number = 0;
  int row = 0;  // 1-based for row cells, 0 otherwise
};

// The number (and row) of a cell element name: a cell name as formulas
// write it ("GPinX", "Char.Size2"), a row cell's name without its row
// number (the row then comes from the element's IX), or one of the
// spellings generated files use ("LineEndSize", "VAlign"). Geometry cells
// are not named this way (their rows are elements of their own).
std::optional<CellName> ParseCellElement(std::string_view name);

// The element name of a cell (number, 1-based row for row cells).
std::string CellElementName(int number, int row);

// Whether the number's cells are written per geometry section or row.
bool IsGeometryNumber(int number);

}  // namespace mv::nxml
