// Builds one property table of an object for the shape property grid. The
// grid shows formulas in their stored (identifier) form, so every formula
// of a cell put into the table stays unbound while the table is built and is
// bound again when the builder ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/si_table.h"

class CMVFormula;
class CMVProperty;
class CMVSIOwner;

namespace mv {

class PropertyTableBuilder {
 public:
  // Display kinds the tables use.
  static constexpr int kPlain = CMVTablePropertyCell::kPlain;
  static constexpr int kLength = CMVTablePropertyCell::kLength;
  static constexpr int kAngle = CMVTablePropertyCell::kAngle;
  static constexpr int kYesNo = 4;
  static constexpr int kColor = CMVTablePropertyCell::kColor;
  static constexpr int kQuoted = CMVTablePropertyCell::kQuoted;

  // `owner` unbinds and binds the formulas of the cells shown.
  PropertyTableBuilder(CMVSIOwner& owner, std::uint32_t kind, std::u16string title);
  ~PropertyTableBuilder();
  PropertyTableBuilder(const PropertyTableBuilder&) = delete;
  PropertyTableBuilder& operator=(const PropertyTableBuilder&) = delete;

  // Column captions on the caption row.
  PropertyTableBuilder& Columns(std::initializer_list<const char16_t*> captions);
  // Starts a new row; the calls below add to it.
  PropertyTableBuilder& Row();
  PropertyTableBuilder& Caption(std::u16string text);
  PropertyTableBuilder& Cell(CMVProperty& cell, int number, int kind = kPlain);
  PropertyTableBuilder& Pair(std::u16string caption, CMVProperty& cell, int number, int kind = kPlain) {
    return Caption(std::move(caption)).Cell(cell, number, kind);
  }
  // The row being filled (for rows that fill themselves).
  CMVTableRow& CurrentRow() { return *m_row; }
  // Keeps `cell`'s formula unbound until the builder ends, for rows filled
  // through CurrentRow().
  void Unbind(CMVProperty& cell);
  // The finished table; its formulas are bound again only when the builder
  // ends, so take it as the last step.
  std::unique_ptr<CMVSITable> Take() { return std::move(m_table); }

 private:
  CMVSIOwner& m_owner;
  std::unique_ptr<CMVSITable> m_table;
  CMVTableRow* m_row = nullptr;
  std::vector<CMVFormula*> m_unbound;  // bound again on destruction
};

// "%d" of a row number.
std::u16string DecimalText(std::int64_t n);

}  // namespace mv
