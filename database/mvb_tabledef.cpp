#include "database/mvb_tabledef.h"

#include <algorithm>
#include <map>

#include "database/mvb_connect.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

namespace {
std::u16string Text(const std::vector<CMVBValue>& row, size_t i) { return i < row.size() ? row[i].ToText() : u""; }
std::int32_t Number(const std::vector<CMVBValue>& row, size_t i) { return i < row.size() ? row[i].ToLong() : 0; }
bool IsNull(const std::vector<CMVBValue>& row, size_t i) { return i >= row.size() || row[i].IsEmpty(); }
}  // namespace

CMVBTableDef::CMVBTableDef(CMVBDatabase* database, std::u16string name) : CMVBBase(database, std::move(name)) {}

int CMVBTableDef::Refresh() {
  auto* connection = GetConnection();
  if (connection == nullptr || !connection->IsConnected(false)) return mv::db::kNotConnected;
  std::u16string table = GetName();
  std::vector<std::vector<CMVBValue>> rows;

  // Columns: 4 COLUMN_NAME, 5 DATA_TYPE, 6 TYPE_NAME, 7 COLUMN_SIZE, 9 DECIMAL_DIGITS, 11 NULLABLE.
  int code = connection->ReadCatalog(
      [&](CMVBOdbcApi& api, SQLHSTMT s) {
        return api.Columns(s, nullptr, 0, nullptr, 0, Wide(table), SQL_NTS, nullptr, 0);
      },
      rows);
  if (code != mv::db::kOk) return code;
  m_fields.clear();
  for (const auto& row : rows) {
    MVBColumnInfo info;
    info.name = Text(row, 3);
    info.sqlType = static_cast<std::int16_t>(Number(row, 4));
    info.typeName = Text(row, 5);
    info.size = Number(row, 6);
    info.decimals = static_cast<std::int16_t>(Number(row, 8));
    info.nullable = Number(row, 10) != SQL_NO_NULLS;
    m_fields.push_back(std::move(info));
  }

  // Primary key: 4 COLUMN_NAME, 5 KEY_SEQ, 6 PK_NAME.
  m_indexes.clear();
  if (connection->ReadCatalog(
          [&](CMVBOdbcApi& api, SQLHSTMT s) {
            return api.PrimaryKeys(s, nullptr, 0, nullptr, 0, Wide(table), SQL_NTS);
          },
          rows) == mv::db::kOk &&
      !rows.empty()) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return Number(a, 4) < Number(b, 4); });
    MVBIndexInfo key;
    key.name = IsNull(rows.front(), 5) ? u"PrimaryKey" : Text(rows.front(), 5);
    key.unique = key.primary = true;
    for (const auto& row : rows) key.columns.push_back(Text(row, 3));
    m_indexes.push_back(std::move(key));
  }

  // Indexes: 4 NON_UNIQUE, 6 INDEX_NAME, 7 TYPE, 8 ORDINAL_POSITION, 9 COLUMN_NAME.
  if (connection->ReadCatalog(
          [&](CMVBOdbcApi& api, SQLHSTMT s) {
            return api.Statistics(s, nullptr, 0, nullptr, 0, Wide(table), SQL_NTS, SQL_INDEX_ALL, SQL_ENSURE);
          },
          rows) == mv::db::kOk) {
    std::map<std::u16string, std::vector<std::pair<std::int32_t, std::u16string>>> columns;
    std::vector<std::u16string> order;
    std::map<std::u16string, bool> unique;
    for (const auto& row : rows) {
      if (Number(row, 6) == SQL_TABLE_STAT || IsNull(row, 5)) continue;
      std::u16string name = Text(row, 5);
      if (!columns.count(name)) order.push_back(name);
      columns[name].emplace_back(Number(row, 7), Text(row, 8));
      unique[name] = Number(row, 3) == 0;
    }
    for (const auto& name : order) {
      MVBIndexInfo index;
      index.name = name;
      index.unique = unique[name];
      auto& cols = columns[name];
      std::sort(cols.begin(), cols.end());
      for (auto& c : cols) index.columns.push_back(c.second);
      m_indexes.push_back(std::move(index));
    }
  }

  // Foreign keys of this table: 3 PKTABLE_NAME, 4 PKCOLUMN_NAME, 8 FKCOLUMN_NAME, 9 KEY_SEQ, 12 FK_NAME.
  m_foreignKeys.clear();
  if (connection->ReadCatalog(
          [&](CMVBOdbcApi& api, SQLHSTMT s) {
            return api.ForeignKeys(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, Wide(table),
                                   SQL_NTS);
          },
          rows) == mv::db::kOk) {
    for (const auto& row : rows) {
      std::u16string name = IsNull(row, 11) ? Text(row, 2) : Text(row, 11);
      auto it = std::find_if(m_foreignKeys.begin(), m_foreignKeys.end(), [&](const MVBRelationInfo& r) {
        return r.name == name && r.primaryTable == Text(row, 2);
      });
      if (it == m_foreignKeys.end()) {
        m_foreignKeys.push_back({name, Text(row, 2), {}, {}});
        it = std::prev(m_foreignKeys.end());
      }
      it->primaryColumns.push_back(Text(row, 3));
      it->foreignColumns.push_back(Text(row, 7));
    }
  }
  m_refreshed = true;
  return mv::db::kOk;
}

void CMVBTableDef::EnsureRefreshed() {
  if (!m_refreshed) (void)Refresh();
}

const std::vector<MVBColumnInfo>& CMVBTableDef::Fields() {
  EnsureRefreshed();
  return m_fields;
}

const std::vector<MVBIndexInfo>& CMVBTableDef::Indexes() {
  EnsureRefreshed();
  return m_indexes;
}

const std::vector<MVBRelationInfo>& CMVBTableDef::ForeignKeys() {
  EnsureRefreshed();
  return m_foreignKeys;
}

const MVBIndexInfo* CMVBTableDef::FindUniqueIndex() {
  EnsureRefreshed();
  for (const auto& index : m_indexes) {
    if (index.unique && !index.columns.empty()) return &index;
  }
  return nullptr;
}

void CMVBTableDef::CreateField(std::u16string name, std::int16_t dataType, std::int32_t size, std::int16_t scale) {
  m_newFields.push_back({std::move(name), dataType, size, scale});
}

void CMVBTableDef::SetPrimaryKey(std::vector<std::u16string> columns) { m_newKey = std::move(columns); }

int CMVBTableDef::CreateTable() {
  auto* connection = GetConnection();
  if (connection == nullptr || !connection->IsConnected(false)) return mv::db::kNotConnected;
  if (m_newFields.empty()) return mv::db::kNoFields;
  std::u16string columns;
  for (const NewField& field : m_newFields) {
    const std::int16_t sqlType =
        MVBTypeMap::Lookup(MVBTypeMap::kDataType, MVBTypeMap::kSqlType, field.dataType, MVBTypeMap::kMaskAll);
    std::u16string typeName = connection->GetTypeName(sqlType, field.size, field.scale);
    if (typeName.empty()) {
      std::u16string text = GetErrorText(mv::db::kTypeNotSupported);
      text.replace(text.find(u"%d"), 2, mv::FormatInt(field.dataType));
      RaiseDatabaseErrorText(text);
    }
    if (!columns.empty()) columns += u", ";
    columns += QuoteIdentifier(field.name) + u" " + typeName;
  }
  if (!m_newKey.empty()) {
    // Declared with the table: not every data source can add a key later.
    columns += u", PRIMARY KEY (";
    for (size_t i = 0; i < m_newKey.size(); ++i) columns += (i ? u", " : u"") + QuoteIdentifier(m_newKey[i]);
    columns += u")";
  }
  int code = ExecuteSql(nullptr, u"CREATE TABLE " + QuoteIdentifier(GetName()) + u" (" + columns + u")", {}, nullptr);
  if (code != mv::db::kOk) return code;
  m_newFields.clear();
  m_newKey.clear();
  m_refreshed = false;  // read back what the data source made of it
  return mv::db::kOk;
}

std::u16string CMVBTableDef::SelectText() { return u"SELECT * FROM " + QuoteIdentifier(GetName()); }
