#include "database/mvb_tabledef.h"

#include <cstdio>

#include "database/fb_api.h"
#include "database/mvb_connect.h"
#include "database/mvb_field.h"
#include "database/mvb_index.h"
#include "database/mvb_recordset.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

namespace {
// Catalog and schema usage bits of the statements.
constexpr std::uint32_t kUseManipulation = 1;
constexpr std::uint32_t kUseTableDefinition = 4;

std::u16string RowText(const std::vector<CMVBValue>& row, size_t column) {
  return column >= 1 && column <= row.size() ? row[column - 1].ToText() : std::u16string();
}
std::int32_t RowNumber(const std::vector<CMVBValue>& row, size_t column) {
  return column >= 1 && column <= row.size() ? row[column - 1].ToLong() : 0;
}
}  // namespace

CMVBTableDef::CMVBTableDef(CMVBDatabase* database, std::u16string name)
    : CMVBBaseDef(database, std::move(name)),
      m_fields(std::make_unique<CMVBCollection>(this, CMVBCollection::kFields)),
      m_indexes(std::make_unique<CMVBCollection>(this, CMVBCollection::kIndexes)) {}

CMVBTableDef::~CMVBTableDef() {
  m_indexes->Clear();
  m_fields->Clear();
}

bool CMVBTableDef::InDatabase() const {
  return m_collection != nullptr && m_collection->IndexOfItem(this) >= 0;
}

int CMVBTableDef::RefreshCollection(int kind) {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  // A definition that is still being made has nothing in the catalogue.
  if (!InDatabase()) return mv::db::kOk;
  switch (kind) {
    case CMVBCollection::kIndexes: return ReadIndexes();
    case CMVBCollection::kFields: return ReadFields();
    default: return mv::db::kTypeMismatch;
  }
}

CMVBField* CMVBTableDef::CreateField(std::u16string name, std::int16_t type, std::int32_t size, std::int16_t scale) {
  return AddPending(*m_fields, std::make_unique<CMVBField>(this, std::move(name), type, size, scale));
}

CMVBIndex* CMVBTableDef::CreateIndex(std::u16string name) {
  return AddPending(*m_indexes, std::make_unique<CMVBIndex>(this, std::move(name)));
}

CMVBIndex* CMVBTableDef::FindUniqueIndex() const {
  for (int i = 0; i < m_indexes->GetCount(); ++i) {
    auto* index = m_indexes->At<CMVBIndex>(i);
    // A primary key names one row as a unique index does.
    if (index->IsUnique() || index->IsPrimary()) return index;
  }
  return nullptr;
}

CMVBRecordset* CMVBTableDef::OpenRecordset(int options) {
  CMVBBase* owner = GetParent(true);
  if (owner == nullptr || owner->GetKind() != CMVBCollection::kDatabase) return nullptr;
  auto* database = static_cast<CMVBDatabase*>(owner);
  if (!IsConnected(true)) RaiseDatabaseError(mv::db::kNotConnected);
  char name[32];
  std::snprintf(name, sizeof name, "Recordset_%d", database->Recordsets().GetCount());
  auto* recordset =
      new CMVBRecordset(database, mv::Utf8ToUtf16(name), GetName(), MVBTypeMap::CursorTypeFromOptions(options));
  if (int code = database->Recordsets().Append(recordset, true); code != mv::db::kOk) {
    delete recordset;
    RaiseDatabaseError(code);
  }
  if (int code = recordset->Open(); code != mv::db::kOk) {
    (void)database->Recordsets().Remove(recordset, true);
    RaiseDatabaseError(code);
  }
  return recordset;
}

int CMVBTableDef::CreateTable() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  CMVBBase* owner = GetParent(true);
  if (owner == nullptr || owner->GetKind() != CMVBCollection::kDatabase) return mv::db::kNotConnected;
  auto* database = static_cast<CMVBDatabase*>(owner);
  if (m_fields->GetCount() == 0) return mv::db::kNoFields;
  const bool frontBase = GetDriverType() == 1;
  std::u16string columns;
  for (int i = 0; i < m_fields->GetCount(); ++i) {
    columns += (i ? u", " : u"") + m_fields->At<CMVBField>(i)->GetColumnDefinition();
  }
  // Keys go into the table's own statement: not every data source can add
  // a constraint to a table that exists.
  for (int i = 0; i < m_indexes->GetCount(); ++i) {
    auto* index = m_indexes->At<CMVBIndex>(i);
    if (index->IsPrimary() && index->Fields().GetCount() > 0) columns += u", " + index->ConstraintDefinition();
  }
  for (int i = 0; i < database->Relations().GetCount(); ++i) {
    auto* relation = database->Relations().At<CMVBRelation>(i);
    if (mv::EqualsNoCase(relation->GetForeignTable(), GetName()) && relation->Fields().GetCount() > 0) {
      columns += u", " + relation->ConstraintDefinition();
    }
  }
  const std::u16string text =
      u"CREATE TABLE " + Qualified(kUseTableDefinition) + u" (" + columns + u")" + (frontBase ? u";" : u"");
  if (int code = ExecuteSql(nullptr, text); code != mv::db::kOk) return code;
  for (int i = 0; i < m_indexes->GetCount(); ++i) {
    auto* index = m_indexes->At<CMVBIndex>(i);
    if (index->IsPrimary() || index->Fields().GetCount() == 0) continue;
    if (int code = index->CreateIndexStatement(); code != mv::db::kOk) return code;
  }
  return mv::db::kOk;
}

void CMVBTableDef::DropTable() {
  if (!IsConnected(true)) RaiseDatabaseError(mv::db::kNotConnected);
  (void)ExecuteSql(nullptr, u"DROP TABLE " + Qualified(kUseTableDefinition) + (GetDriverType() == 1 ? u" CASCADE;" : u""));
}

int CMVBTableDef::AddColumn(CMVBField& field) {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  return ExecuteSql(nullptr, u"ALTER TABLE " + Qualified(kUseTableDefinition) + u" ADD " + field.GetColumnDefinition() +
                                 (GetDriverType() == 1 ? u";" : u""));
}

void CMVBTableDef::DropColumn(CMVBField& field) {
  if (!IsConnected(true)) return;
  std::u16string text = u"ALTER TABLE " + Qualified(kUseTableDefinition);
  const std::u16string column = QuoteIdentifier(field.GetName());
  if (GetDriverType() == 1) {
    text += u" DROP COLUMN " + column + u" CASCADE;";
  } else if (GetDriverType() != 0 || GetDriverKind() == 1) {
    text += u" DROP COLUMN " + column;
  } else {
    text += u" DROP " + column;
  }
  (void)ExecuteSql(nullptr, text);
}

std::u16string CMVBTableDef::GetSelectText() {
  return u"SELECT * FROM " + Qualified(kUseManipulation) + (GetDriverType() == 1 ? u";" : u"");
}

int CMVBTableDef::ReadFields() {
  m_fields->ClearMembers();
  if (GetDriverType() == 1) return ReadFieldsFrontBase();
  if (GetDriverType() != 0) return mv::db::kOk;
  std::vector<std::vector<CMVBValue>> rows;
  std::u16string catalog = GetCatalog(), schema = GetSchema(), table = GetName();
  int code = ReadCatalog(
      [&](CMVBOdbcApi& api, SQLHSTMT s) {
        return api.Columns(s, catalog.empty() ? nullptr : Wide(catalog), catalog.empty() ? 0 : SQL_NTS,
                           schema.empty() ? nullptr : Wide(schema), schema.empty() ? 0 : SQL_NTS, Wide(table), SQL_NTS,
                           nullptr, 0);
      },
      rows);
  if (code != mv::db::kOk) return code;
  for (const auto& row : rows) {
    // 1 catalog, 2 schema, 3 table, 4 column, 5 data type, 8 buffer length, 9 decimals, 11 nullable.
    auto* field = new CMVBField(this, RowText(row, 4),
                                MVBTypeMap::Lookup(MVBTypeMap::kSqlType, MVBTypeMap::kDataType,
                                                   static_cast<std::int16_t>(RowNumber(row, 5)), MVBTypeMap::kMaskAll),
                                RowNumber(row, 8), static_cast<std::int16_t>(RowNumber(row, 9)));
    field->SetSource(QualifyTableName(RowText(row, 3), RowText(row, 1), RowText(row, 2)), field->GetName());
    field->SetProperty(u"Required", CMVBValue::Boolean(RowNumber(row, 11) == SQL_NO_NULLS));
    if (m_fields->Append(field, true) != mv::db::kOk) delete field;
  }
  return mv::db::kOk;
}

int CMVBTableDef::ReadIndexes() {
  m_indexes->ClearMembers();
  if (GetDriverType() == 1) return ReadIndexesFrontBase();
  if (GetDriverType() != 0) return mv::db::kOk;
  for (int which = 0; which < 3; ++which) {
    if (int code = ReadKeyCatalog(which); code != mv::db::kOk) return code;
  }
  return mv::db::kOk;
}

// 0 foreign keys, 1 the primary key, 2 the indexes: each row names an index
// and one of its columns; consecutive rows of one name make one index.
int CMVBTableDef::ReadKeyCatalog(int which) {
  std::vector<std::vector<CMVBValue>> rows;
  std::u16string catalog = GetCatalog(), schema = GetSchema(), table = GetName();
  SQLWCHAR* cat = catalog.empty() ? nullptr : Wide(catalog);
  SQLWCHAR* sch = schema.empty() ? nullptr : Wide(schema);
  const SQLSMALLINT catLength = catalog.empty() ? 0 : SQL_NTS, schLength = schema.empty() ? 0 : SQL_NTS;
  int code = ReadCatalog(
      [&](CMVBOdbcApi& api, SQLHSTMT s) {
        switch (which) {
          case 0:
            return api.ForeignKeys(s, nullptr, 0, nullptr, 0, nullptr, 0, cat, catLength, sch, schLength, Wide(table),
                                   SQL_NTS);
          case 1: return api.PrimaryKeys(s, cat, catLength, sch, schLength, Wide(table), SQL_NTS);
          default:
            return api.Statistics(s, cat, catLength, sch, schLength, Wide(table), SQL_NTS, SQL_INDEX_ALL, SQL_ENSURE);
        }
      },
      rows);
  if (code != mv::db::kOk) return code;
  // Columns per catalogue: catalog, schema, table, index name, column name.
  static constexpr size_t kColumns[3][5] = {{5, 6, 7, 12, 8}, {1, 2, 3, 6, 4}, {1, 2, 3, 6, 9}};
  const size_t* c = kColumns[which];
  size_t r = 0;
  while (r < rows.size()) {
    const auto& first = rows[r];
    if (which == 2 && (RowNumber(first, 7) == SQL_TABLE_STAT || first.size() < 6 || first[5].IsEmpty())) {
      ++r;
      continue;
    }
    std::u16string name = RowText(first, c[3]);
    if (name.empty()) name = which == 1 ? u"PrimaryKey" : u"ForeignKey";
    CMVBIndex* index = which == 2 ? static_cast<CMVBIndex*>(m_indexes->GetByName(name)) : nullptr;
    const bool existing = index != nullptr;
    if (!existing) index = new CMVBIndex(this, name);
    if (which == 0) index->SetForeign(true);
    if (which == 1) index->SetPrimary(true);
    if (which == 2) {
      index->SetQualifier(RowText(first, 5));
      index->SetUnique(RowNumber(first, 4) == 0);
    }
    for (; r < rows.size(); ++r) {
      const auto& row = rows[r];
      std::u16string rowName = RowText(row, c[3]);
      if (rowName.empty()) rowName = name;
      if (!mv::EqualsNoCase(rowName, name)) break;
      auto* field = new CMVBField(index, RowText(row, c[4]));
      field->SetSource(QualifyTableName(RowText(row, c[2]), RowText(row, c[0]), RowText(row, c[1])), field->GetName());
      if (index->Fields().Append(field, true) != mv::db::kOk) delete field;
    }
    index->Fields().SetFilled();
    if (!existing && m_indexes->Append(index, true) != mv::db::kOk) delete index;
  }
  return mv::db::kOk;
}

namespace {
// The entries of every key `key` of a property list, in order.
template <typename F>
void ForEachEntry(CMVBFbApi& fb, CMVBFbApi::PropertyList list, const char* key, F&& f) {
  for (int k = 0; k < fb.Count(list); ++k) {
    if (fb.KeyAt(list, k) != key) continue;
    CMVBFbApi::PropertyList value = fb.ValueForKey(list, key);
    for (int i = 0; i < fb.Count(value); ++i) f(fb.ValueAt(value, i));
  }
}

int DescribeTableFb(CMVBBase& object, const std::u16string& table,
                    const std::function<void(CMVBFbApi&, CMVBFbApi::PropertyList)>& read) {
  CMVBFbApi* fb = object.GetFrontBaseApi();
  CMVBBaseConnect* connection = object.GetConnection();
  if (fb == nullptr || connection == nullptr) return mv::db::kFrontBaseError;
  CMVBFbApi::MetaData answer = fb->ExecuteDirect(connection->GetNativeConnection(), u"describe table " + table + u";");
  if (fb->ErrorCount(answer) != 0) {
    fb->Release(answer);
    return mv::db::kFrontBaseError;
  }
  CMVBFbApi::PropertyList list = fb->ParseMessage(answer);
  read(*fb, list);
  fb->ReleaseList(list);
  fb->Release(answer);
  fb->Release(fb->ExecuteDirect(connection->GetNativeConnection(), u"commit;"));
  return mv::db::kOk;
}
}  // namespace

int CMVBTableDef::ReadFieldsFrontBase() {
  return DescribeTableFb(*this, GetName(), [&](CMVBFbApi& fb, CMVBFbApi::PropertyList list) {
    ForEachEntry(fb, list, "FIELDS", [&](CMVBFbApi::PropertyList entry) {
      auto* field = new CMVBField(this, fb.StringOf(fb.ValueForKey(entry, "NAME")));
      // The only type name the layer maps is "int".
      field->SetProperty(u"Type", CMVBValue::Integer(fb.StringOf(fb.ValueForKey(entry, "DATATYPE")) == u"int" ? 4 : -1));
      if (m_fields->Append(field, true) != mv::db::kOk) delete field;
    });
  });
}

int CMVBTableDef::ReadIndexesFrontBase() {
  return DescribeTableFb(*this, GetName(), [&](CMVBFbApi& fb, CMVBFbApi::PropertyList list) {
    ForEachEntry(fb, list, "INDEXES", [&](CMVBFbApi::PropertyList entry) {
      auto* index = new CMVBIndex(this, fb.StringOf(fb.ValueForKey(entry, "NAME")));
      if (m_indexes->Append(index, true) != mv::db::kOk) delete index;
    });
  });
}
