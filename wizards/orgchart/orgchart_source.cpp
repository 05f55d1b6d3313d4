#include "wizards/orgchart/orgchart_source.h"

#include <sqlext.h>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_field.h"
#include "database/mvb_tabledef.h"
#include "wizards/orgchart/orgchart_query.h"
#include "wizards/orgchart/text_columns.h"

namespace mv::wizards {
namespace {
constexpr char16_t kWorkspaceName[] = u"WizardWorkspace";
constexpr char16_t kDatabaseName[] = u"WizardDatabase";
constexpr char16_t kTextTableName[] = u"WizardTable";
}  // namespace

// The engine built with its defaults (Unicode, ODBC).
struct OrgChartSource::Objects {
  CMVBEngine engine;

  CMVBWorkspace* FindWorkspace() { return static_cast<CMVBWorkspace*>(engine.Workspaces().GetByName(kWorkspaceName)); }
  CMVBWorkspace& Workspace() {
    if (CMVBWorkspace* workspace = FindWorkspace()) return *workspace;
    return *engine.CreateWorkspace(kWorkspaceName, u"", u"");
  }
  CMVBDatabase* FindDatabase() {
    CMVBWorkspace* workspace = FindWorkspace();
    return workspace != nullptr ? static_cast<CMVBDatabase*>(workspace->Databases().GetByName(kDatabaseName))
                                : nullptr;
  }
  static bool IsOpen(CMVBDatabase* database) { return database != nullptr && database->IsConnected(false); }
  CMVBTableDef* FindTable(const OrgChartWizardState& state) {
    CMVBDatabase* database = FindDatabase();
    if (database == nullptr) return nullptr;
    if (!state.odbcSource) return database->FindTableDef(kTextTableName);
    (void)database->RefreshCollection(CMVBCollection::kTableDefs);
    return database->FindTableDef(state.table);
  }
};

OrgChartSource::OrgChartSource() : m_objects(std::make_unique<Objects>()) {}
OrgChartSource::~OrgChartSource() = default;

std::optional<std::u16string> OrgChartSource::PromptForSource() {
  CMVBWorkspace& workspace = m_objects->Workspace();
  CMVBDatabase* database = m_objects->FindDatabase();
  if (database != nullptr) {
    database->Close();
    (void)database->Open(u"");
  } else {
    database = workspace.OpenDatabase(kDatabaseName, false, true, u"");
  }
  if (!Objects::IsOpen(database)) return std::nullopt;
  return database->GetConnect();
}

bool OrgChartSource::OpenOdbc(const std::u16string& connect) {
  CMVBWorkspace& workspace = m_objects->Workspace();
  CMVBDatabase* database = m_objects->FindDatabase();
  if (Objects::IsOpen(database) && database->GetConnect() == connect) return true;
  if (database != nullptr) {
    database->Close();
    return database->Open(connect) == 0 && Objects::IsOpen(database);
  }
  return Objects::IsOpen(workspace.OpenDatabase(kDatabaseName, false, true, connect));
}

void OrgChartSource::DefineTextTable(const std::u16string& path) {
  CMVBWorkspace& workspace = m_objects->Workspace();
  CMVBDatabase* database = m_objects->FindDatabase();
  if (database == nullptr) {
    database = new CMVBDatabase(&workspace, kDatabaseName, false, true);
    if (workspace.Databases().Append(database, true) != 0) {
      delete database;
      return;
    }
  }
  database->Close();  // which empties its table definitions
  CMVBTableDef* table = database->CreateTableDef(kTextTableName);
  if (database->TableDefs().Append(table, true) != 0) return;
  for (const std::u16string& column : ReadTextFileColumns(path)) {
    // A field that cannot be appended is dropped.
    (void)table->Fields().Append(table->CreateField(column, SQL_VARCHAR), true);
  }
}

std::vector<std::u16string> OrgChartSource::TableNames() {
  std::vector<std::u16string> names;
  CMVBDatabase* database = m_objects->FindDatabase();
  if (database == nullptr) return names;
  (void)database->RefreshCollection(CMVBCollection::kTableDefs);
  CMVBCollection& tables = database->TableDefs();
  for (int i = 0; i < tables.GetCount(); ++i) names.push_back(tables.GetAt(i)->GetName());
  return names;
}

std::optional<std::vector<std::u16string>> OrgChartSource::ColumnNames(const OrgChartWizardState& state) {
  CMVBTableDef* table = m_objects->FindTable(state);
  if (table == nullptr) return std::nullopt;
  // A text file's definition is not in any catalogue and keeps its fields.
  if (state.odbcSource) (void)table->RefreshCollection(CMVBCollection::kFields);
  std::vector<std::u16string> names;
  CMVBCollection& fields = table->Fields();
  for (int i = 0; i < fields.GetCount(); ++i) names.push_back(fields.GetAt(i)->GetName());
  return names;
}

std::u16string OrgChartSource::ComposeQuery(const OrgChartWizardState& state) {
  CMVBDatabase* database = m_objects->FindDatabase();
  if (database == nullptr) return {};
  (void)database->RefreshCollection(CMVBCollection::kTableDefs);
  return ComposeOrgChartQuery(state, *database);
}

void OrgChartSource::Release() {
  CMVBWorkspace* workspace = m_objects->FindWorkspace();
  if (workspace == nullptr) return;
  if (CMVBDatabase* database = m_objects->FindDatabase()) database->Close();
  workspace->Close();
  m_objects->engine.Workspaces().RemoveByName(kWorkspaceName, true);
}

}  // namespace mv::wizards
