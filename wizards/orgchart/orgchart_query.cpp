#include "wizards/orgchart/orgchart_query.h"

#include <sqlext.h>

#include "database/mvb_connect.h"
#include "database/mvb_tabledef.h"

namespace mv::wizards {

std::u16string ComposeOrgChartQuery(const OrgChartWizardState& state, CMVBDatabase& database) {
  if (state.source.empty() || state.table.empty() || state.nameColumn.empty() || state.reportsToColumn.empty()) {
    return {};
  }
  CMVBTableDef* table = database.FindTableDef(state.table);
  if (table == nullptr) return {};
  const std::u16string tableName = table->Qualified(SQL_CU_DML_STATEMENTS);
  if (tableName.empty()) return {};

  std::u16string custom;
  const std::u16string_view separator = u", ";
  std::u16string_view rest = state.customColumns;
  while (!rest.empty()) {
    const std::size_t end = rest.find(separator);
    const std::u16string piece(rest.substr(0, end));
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + separator.size());
    if (piece == state.nameColumn || piece == state.titleColumn || piece == state.reportsToColumn ||
        piece == state.mailColumn) {
      continue;
    }
    const std::u16string quoted = database.QuoteIdentifier(piece);
    if (quoted.empty()) continue;
    if (!custom.empty()) custom += separator;
    custom += quoted;
  }

  std::u16string query = u"SELECT " + database.QuoteIdentifier(state.reportsToColumn);
  for (const std::u16string& part :
       {database.QuoteIdentifier(state.nameColumn), database.QuoteIdentifier(state.titleColumn),
        database.QuoteIdentifier(state.mailColumn), custom}) {
    if (part.empty()) continue;
    query += separator;
    query += part;
  }
  return query + u" FROM " + tableName;
}

}  // namespace mv::wizards
