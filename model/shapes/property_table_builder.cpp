#include "model/shapes/property_table_builder.h"

#include <cstdio>

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/si_owner.h"

namespace mv {

PropertyTableBuilder::PropertyTableBuilder(CMVSIOwner& owner, std::uint32_t kind, std::u16string title)
    : m_owner(owner), m_table(std::make_unique<CMVSITable>(kind)) {
  m_table->SetTitle(std::move(title));
  m_row = &m_table->GetCaptionRow();
}

PropertyTableBuilder::~PropertyTableBuilder() {
  for (CMVFormula* formula : m_unbound) m_owner.BindReferences(formula);
}

PropertyTableBuilder& PropertyTableBuilder::Columns(std::initializer_list<const char16_t*> captions) {
  for (const char16_t* caption : captions) m_table->GetCaptionRow().AddCaptionCell(caption);
  return *this;
}

PropertyTableBuilder& PropertyTableBuilder::Row() {
  m_table->AddRow(std::make_unique<CMVTableRow>());
  m_row = m_table->GetRow(m_table->GetRowCount() - 1);
  return *this;
}

PropertyTableBuilder& PropertyTableBuilder::Caption(std::u16string text) {
  m_row->AddCaptionCell(std::move(text));
  return *this;
}

void PropertyTableBuilder::Unbind(CMVProperty& cell) {
  CMVFormula* formula = cell.GetFormula();
  if (formula != nullptr && !formula->HasFlag(CMVFormula::kUnbound) && m_owner.UnbindReferences(formula)) {
    m_unbound.push_back(formula);
  }
}

PropertyTableBuilder& PropertyTableBuilder::Cell(CMVProperty& cell, int number, int kind) {
  Unbind(cell);
  m_row->AddPropertyCell(&cell, number, kind);
  return *this;
}

std::u16string DecimalText(std::int64_t n) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace mv
