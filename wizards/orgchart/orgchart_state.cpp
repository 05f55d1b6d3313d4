#include "wizards/orgchart/orgchart_state.h"

namespace mv::wizards {

bool OrgChartWizardState::SetSource(const std::u16string& text) {
  if (text == source) return false;
  source = text;
  table.clear();
  ClearColumns();
  return true;
}

bool OrgChartWizardState::SetTable(const std::u16string& text) {
  if (text == table) return false;
  table = text;
  ClearColumns();
  return true;
}

bool OrgChartWizardState::SetMainColumns(const std::u16string& name, const std::u16string& title,
                                         const std::u16string& reportsTo, const std::u16string& mail) {
  if (name == nameColumn && title == titleColumn && reportsTo == reportsToColumn && mail == mailColumn) return false;
  nameColumn = name;
  titleColumn = title;
  reportsToColumn = reportsTo;
  mailColumn = mail;
  customColumns.clear();
  return true;
}

void OrgChartWizardState::ClearColumns() {
  nameColumn.clear();
  titleColumn.clear();
  reportsToColumn.clear();
  mailColumn.clear();
  customColumns.clear();
}

OrgChartWizardState& TheOrgChartState() {
  static OrgChartWizardState state;
  return state;
}

}  // namespace mv::wizards
