// The SQL text that fetches an organisation chart's rows from an ODBC
// source. Every column and table name is quoted by the data source's own
// identifier rules, so that no name the user picked (or the source
// reported) can change what the statement does.
#pragma once

#include <string>

#include "wizards/orgchart/orgchart_state.h"

class CMVBDatabase;

namespace mv::wizards {

// "SELECT reports-to[, name][, title][, mail][, custom...] FROM table";
// empty when the source, table, name or reports-to column is empty, or the
// table has no name the database can write. Custom columns equal to one of
// the four main columns are left out.
std::u16string ComposeOrgChartQuery(const OrgChartWizardState& state, CMVBDatabase& database);

}  // namespace mv::wizards
