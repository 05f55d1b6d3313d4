// What the organisation-chart wizard leaves for its caller: the data source,
// the table and columns chosen, the composed query and the two flags. One
// record lives as long as the library and is kept from run to run; changing
// a choice empties the choices that depended on it.
#pragma once

#include <string>

namespace mv::wizards {

struct OrgChartWizardState {
  std::u16string source;  // ODBC connect string, or the text file's full path
  std::u16string table;   // ODBC only
  std::u16string nameColumn;
  std::u16string titleColumn;
  std::u16string reportsToColumn;
  std::u16string mailColumn;
  std::u16string customColumns;  // joined by ", "
  std::u16string query;          // composed at Finish, ODBC only
  bool odbcSource = true;
  bool onePage = true;

  // Each stores when the text differs (exact comparison) and empties what
  // depends on it: the table and every column for the source, the columns
  // for the table, the custom columns for the four main columns. True when
  // something changed.
  bool SetSource(const std::u16string& text);
  bool SetTable(const std::u16string& text);
  bool SetMainColumns(const std::u16string& name, const std::u16string& title, const std::u16string& reportsTo,
                      const std::u16string& mail);
  void ClearColumns();
};

// The library's one record.
OrgChartWizardState& TheOrgChartState();

}  // namespace mv::wizards
