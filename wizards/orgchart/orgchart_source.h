// The wizard's data source in the database layer: one workspace
// "WizardWorkspace" holding the database object "WizardDatabase", and for a
// text file the table definition "WizardTable" whose fields are the file's
// columns. The layer's headers stay behind this class, out of the window
// system's way. Failures of the layer come through as its exceptions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wizards/orgchart/orgchart_state.h"

namespace mv::wizards {

class OrgChartSource {
 public:
  OrgChartSource();
  ~OrgChartSource();
  OrgChartSource(const OrgChartSource&) = delete;
  OrgChartSource& operator=(const OrgChartSource&) = delete;

  // Opens the database with an empty connect string, which lets the driver
  // manager ask for a source; its completed connect string, or nothing when
  // the prompt was cancelled or failed.
  std::optional<std::u16string> PromptForSource();
  // The database open on `connect`: kept when it already is, else opened
  // (again). False when it cannot be opened.
  bool OpenOdbc(const std::u16string& connect);
  // The text file `path` as the table "WizardTable" of an unopened database.
  void DefineTextTable(const std::u16string& path);
  // The names of the source's tables in catalogue order.
  std::vector<std::u16string> TableNames();
  // The columns of the chosen table ("WizardTable" for a text file); none
  // when the table is unknown.
  std::optional<std::vector<std::u16string>> ColumnNames(const OrgChartWizardState& state);
  // The query for an ODBC source (empty when the choice is incomplete).
  std::u16string ComposeQuery(const OrgChartWizardState& state);
  // Closes the database and the workspace and drops the workspace.
  void Release();

 private:
  struct Objects;
  std::unique_ptr<Objects> m_objects;
};

}  // namespace mv::wizards
