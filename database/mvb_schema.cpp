// Schema discovery of databases and connections: table definitions,
// relations rebuilt from foreign keys, and stored procedures as query
// definitions, read from the ODBC catalogue or from FrontBase's describe
// answers.
#include <cctype>

#include "database/fb_api.h"
#include "database/mvb_connect.h"
#include "database/mvb_field.h"
#include "database/mvb_index.h"
#include "database/mvb_querydef.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

int CMVBBaseConnect::RefreshCollection(int kind) {
  if (!IsConnected(false)) return mv::db::kNotConnected;
  switch (kind) {
    case CMVBCollection::kQueryDefs: return RefreshProcedures();
    case CMVBCollection::kRecordsets: return mv::db::kOk;
    default: return mv::db::kTypeMismatch;
  }
}

int CMVBBaseConnect::RefreshProcedures() {
  m_queryDefs->ClearMembers();
  // FrontBase has no procedure catalogue the layer reads.
  if (GetDriverType() != 0) return mv::db::kOk;
  std::vector<std::vector<CMVBValue>> rows;
  int code = ReadCatalog(
      [&](CMVBOdbcApi& api, SQLHSTMT s) { return api.Procedures(s, nullptr, 0, nullptr, 0, nullptr, 0); }, rows);
  if (code != mv::db::kOk) return code;
  for (const auto& row : rows) {
    if (row.size() < 3) continue;
    // A procedure number (";1") is not part of the name.
    const std::u16string full = row[2].ToText();
    size_t n = 0;
    while (n < full.size() && full[n] < 128 && (std::isalnum(static_cast<int>(full[n])) || full[n] == u'_' ||
                                                 full[n] == u' ')) {
      ++n;
    }
    auto* query = new CMVBQueryDef(this, full.substr(0, n), u"");
    query->SetCatalog(row[0].ToText());
    query->SetSchema(row[1].ToText());
    if (m_queryDefs->Append(query, true) != mv::db::kOk) delete query;
  }
  for (int i = 0; i < m_queryDefs->GetCount(); ++i) (void)m_queryDefs->At<CMVBQueryDef>(i)->ReadParameters();
  return mv::db::kOk;
}

CMVBDatabase::CMVBDatabase(CMVBWorkspace* workspace, std::u16string name, bool exclusive, bool readOnly)
    : CMVBBaseConnect(workspace, std::move(name), exclusive, readOnly),
      m_tableDefs(std::make_unique<CMVBCollection>(this, CMVBCollection::kTableDefs)),
      m_relations(std::make_unique<CMVBCollection>(this, CMVBCollection::kRelations)) {}

CMVBDatabase::~CMVBDatabase() {
  // Recordsets and query definitions (the base's) go while the table
  // definitions they may name are still there.
  Recordsets().Clear();
  QueryDefs().Clear();
  m_relations->Clear();
  m_tableDefs->Clear();
}

void CMVBDatabase::Close() {
  Recordsets().Clear();
  m_tableDefs->Clear();
  m_relations->Clear();
  CMVBBaseConnect::Close();
}

std::vector<CMVBCollection*> CMVBDatabase::ChildCollections() {
  return {m_tableDefs.get(), m_relations.get(), &QueryDefs(), &Recordsets()};
}

int CMVBDatabase::RefreshCollection(int kind) {
  if (!IsConnected(false)) return mv::db::kNotConnected;
  switch (kind) {
    case CMVBCollection::kTableDefs: return RefreshTables();
    case CMVBCollection::kQueryDefs: (void)RefreshProcedures(); return mv::db::kOk;
    case CMVBCollection::kRecordsets: return mv::db::kOk;
    case CMVBCollection::kRelations: return RefreshRelations();
    default: return mv::db::kTypeMismatch;
  }
}

CMVBTableDef* CMVBDatabase::CreateTableDef(std::u16string name) {
  return AddPending(*m_tableDefs, std::make_unique<CMVBTableDef>(this, std::move(name)));
}

CMVBRelation* CMVBDatabase::CreateRelation(std::u16string name, std::u16string table, std::u16string foreignTable) {
  return AddPending(*m_relations,
                    std::make_unique<CMVBRelation>(this, std::move(name), std::move(table), std::move(foreignTable)));
}

CMVBTableDef* CMVBDatabase::FindTableDef(std::u16string_view name) const {
  return static_cast<CMVBTableDef*>(m_tableDefs->GetByName(name));
}

int CMVBDatabase::RefreshTables() {
  // Recordsets that opened a table keep their statements; only the
  // definitions go.
  m_tableDefs->ClearMembers();
  if (GetDriverType() == 1) return RefreshTablesFrontBase();
  if (GetDriverType() != 0) return mv::db::kOk;
  std::vector<TableRecord> tables;
  if (int code = ListTables(tables); code != mv::db::kOk) return code;
  for (auto& record : tables) {
    auto* table = new CMVBTableDef(this, record.name);
    table->SetCatalog(record.catalog);
    table->SetSchema(record.schema);
    if (m_tableDefs->Append(table, true) != mv::db::kOk) {
      delete table;
      break;
    }
  }
  return mv::db::kOk;
}

int CMVBDatabase::RefreshRelations() {
  m_relations->ClearMembers();
  if (GetDriverType() == 1) return RefreshRelationsFrontBase();
  if (GetDriverType() != 0) return mv::db::kTypeMismatch;
  if (!SupportsFunction(SQL_API_SQLFOREIGNKEYS)) return mv::db::kNotSupported;
  std::vector<TableRecord> tables;
  if (int code = ListTables(tables); code != mv::db::kOk) return code;
  std::u16string remembered;
  CMVBRelation* current = nullptr;
  auto finish = [&] {
    if (current != nullptr && m_relations->Append(current, true) != mv::db::kOk) delete current;
    current = nullptr;
  };
  for (auto& table : tables) {
    std::vector<std::vector<CMVBValue>> rows;
    std::u16string catalog = DriverInfo().catalogUsage ? table.catalog : u"";
    std::u16string schema = DriverInfo().schemaUsage ? table.schema : u"";
    int code = ReadCatalog(
        [&](CMVBOdbcApi& api, SQLHSTMT s) {
          return api.ForeignKeys(s, catalog.empty() ? nullptr : Wide(catalog), catalog.empty() ? 0 : SQL_NTS,
                                 schema.empty() ? nullptr : Wide(schema), schema.empty() ? 0 : SQL_NTS,
                                 Wide(table.name), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0);
        },
        rows);
    if (code != mv::db::kOk) {
      finish();
      return code;
    }
    for (const auto& row : rows) {
      // 1 PKTABLE_CAT, 2 PKTABLE_SCHEM, 3 PKTABLE_NAME, 4 PKCOLUMN_NAME, 7 FKTABLE_NAME, 8 FKCOLUMN_NAME,
      // 9 KEY_SEQ, 12 FK_NAME.
      if (row.size() < 12) continue;
      std::u16string name = row[11].ToText();
      // A driver that names no keys: each key starts again at its first
      // column, and takes the two tables' names.
      if (name.empty()) {
        name = row[6].ToText() + u"_" + row[2].ToText();
        if (row[8].ToLong() <= 1) remembered.clear();
      }
      if (name != remembered) {
        finish();
        remembered = name;
        current = new CMVBRelation(this, name, row[2].ToText(), row[6].ToText());
      }
      if (current == nullptr) continue;
      auto* field = new CMVBField(current, row[3].ToText());
      field->SetProperty(u"ForeignName", CMVBValue::Text(row[7].ToText()));
      field->SetSource(QualifyTableName(row[2].ToText(), row[0].ToText(), row[1].ToText()), field->GetName());
      if (current->Fields().Append(field, true) != mv::db::kOk) delete field;
    }
    finish();
  }
  return mv::db::kOk;
}

namespace {

// Runs a describe statement and hands its parsed answer on; 2 when the
// client reports errors.
int DescribeFb(CMVBFbApi& fb, void* connection, const std::u16string& text,
               const std::function<int(CMVBFbApi::PropertyList)>& read) {
  CMVBFbApi::MetaData answer = fb.ExecuteDirect(connection, text);
  if (fb.ErrorCount(answer) != 0) {
    fb.Release(answer);
    return mv::db::kFrontBaseError;
  }
  CMVBFbApi::PropertyList list = fb.ParseMessage(answer);
  int code = read(list);
  fb.ReleaseList(list);
  fb.Release(fb.ExecuteDirect(connection, u"commit;"));
  fb.Release(answer);
  return code;
}

// The first value of a key, or null.
CMVBFbApi::PropertyList KeyValueFb(CMVBFbApi& fb, CMVBFbApi::PropertyList list, const char* key) {
  for (int k = 0; k < fb.Count(list); ++k) {
    if (fb.KeyAt(list, k) == key) return fb.ValueForKey(list, key);
  }
  return nullptr;
}

}  // namespace

int CMVBDatabase::RefreshTablesFrontBase() {
  CMVBFbApi* fb = GetFrontBaseApi();
  if (fb == nullptr) return mv::db::kFrontBaseError;
  const std::u16string schema = u"describe schema " + GetProperty(u"PhysicalName").ToText() + u";";
  return DescribeFb(*fb, GetNativeConnection(), schema, [&](CMVBFbApi::PropertyList list) {
    for (int k = 0; k < fb->Count(list); ++k) {
      if (fb->KeyAt(list, k) != "TABLES") continue;
      CMVBFbApi::PropertyList names = fb->ValueForKey(list, "TABLES");
      for (int i = 0; i < fb->Count(names); ++i) {
        auto* table = new CMVBTableDef(this, fb->StringOf(fb->ValueAt(names, i)));
        if (int code = m_tableDefs->Append(table, true); code != mv::db::kOk) {
          delete table;
          return code;
        }
      }
    }
    return static_cast<int>(mv::db::kOk);
  });
}

int CMVBDatabase::RefreshRelationsFrontBase() {
  CMVBFbApi* fb = GetFrontBaseApi();
  if (fb == nullptr) return mv::db::kFrontBaseError;
  void* connection = GetNativeConnection();
  const std::u16string schema = u"describe schema " + GetProperty(u"PhysicalName").ToText() + u";";
  return DescribeFb(*fb, connection, schema, [&](CMVBFbApi::PropertyList list) {
    CMVBFbApi::PropertyList tables = KeyValueFb(*fb, list, "TABLES");
    int result = mv::db::kOk;
    for (int t = 0; t < fb->Count(tables) && result == mv::db::kOk; ++t) {
      const std::u16string tableName = fb->StringOf(fb->ValueAt(tables, t));
      result = DescribeFb(*fb, connection, u"describe table " + tableName + u";", [&](CMVBFbApi::PropertyList table) {
        CMVBFbApi::PropertyList keys = KeyValueFb(*fb, table, "FOREIGN KEY");
        for (int k = 0; k < fb->Count(keys); ++k) {
          CMVBFbApi::PropertyList key = fb->ValueAt(keys, k);
          auto* relation = new CMVBRelation(this, fb->StringOf(fb->ValueForKey(key, "NAME")),
                                            fb->StringOf(fb->ValueForKey(key, "REFD_TABLE")), tableName);
          CMVBFbApi::PropertyList referenced = fb->ValueForKey(key, "REFD_COLUMNS");
          for (int i = 0; i < fb->Count(referenced); ++i) {
            auto* field = new CMVBField(relation, fb->StringOf(fb->ValueAt(referenced, i)));
            if (int code = relation->Fields().Append(field, true); code != mv::db::kOk) {
              delete field;
              delete relation;
              return code;
            }
          }
          CMVBFbApi::PropertyList columns = fb->ValueForKey(key, "COLUMNS");
          for (int i = 0; i < fb->Count(columns) && i < relation->Fields().GetCount(); ++i) {
            relation->Fields().GetAt(i)->SetProperty(u"ForeignName",
                                                     CMVBValue::Text(fb->StringOf(fb->ValueAt(columns, i))));
          }
          if (int code = m_relations->Append(relation, true); code != mv::db::kOk) {
            delete relation;
            return code;
          }
        }
        return static_cast<int>(mv::db::kOk);
      });
    }
    return result;
  });
}
