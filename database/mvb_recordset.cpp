#include "database/mvb_recordset.h"

#include <algorithm>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A quoted identifier "a""b" read back as a"b; other names stay as they are.
std::u16string Unquoted(const std::u16string& name, const std::u16string& quote) {
  if (quote.size() != 1 || name.size() < 2 || name.front() != quote[0] || name.back() != quote[0]) return name;
  std::u16string out;
  for (size_t i = 1; i + 1 < name.size(); ++i) {
    out.push_back(name[i]);
    if (name[i] == quote[0] && i + 2 < name.size() && name[i + 1] == quote[0]) ++i;
  }
  return out;
}

}  // namespace

bool CMVBField::SetValue(CMVBValue value) {
  if (readOnly) return false;
  m_value = std::move(value);
  return true;
}

CMVBRecordset::CMVBRecordset(CMVBBaseConnect* connection, std::u16string name, std::u16string source, int cursorType)
    : CMVBBase(connection, std::move(name)), m_source(std::move(source)), m_cursorType(cursorType) {}

CMVBRecordset::~CMVBRecordset() { Close(); }

CMVBField* CMVBRecordset::GetField(int index) {
  if (index < 0 || index >= GetFieldCount()) return nullptr;
  return m_fields[static_cast<size_t>(index)].get();
}

CMVBField* CMVBRecordset::FindField(const std::u16string& name) {
  for (auto& f : m_fields) {
    if (mv::EqualsNoCase(f->GetName(), name)) return f.get();
  }
  return nullptr;
}

void CMVBRecordset::Close() {
  if (m_statement) FreeStatement(m_statement, true);
  m_statement = nullptr;
  m_fields.clear();
  m_buffers.Release();
  m_bof = m_eof = true;
  m_adding = false;
}

std::uint32_t CMVBRecordset::FetchMask() const {
  auto* connection = const_cast<CMVBRecordset*>(this)->GetConnection();
  return connection ? connection->DriverInfo().fetchDirections : 0;
}

int CMVBRecordset::Open() {
  if (m_statement) return mv::db::kRecordsetAlreadyOpen;
  m_fields.clear();
  if (GetDriverType() != 0) return mv::db::kCantOpenRecordset;
  CMVBBaseConnect* connection = GetConnection();
  if (connection == nullptr || !IsConnected(true)) return mv::db::kNotConnected;
  m_statement = AllocateStatement();
  CMVBOdbcApi* api = GetOdbcApi();
  if (m_statement == nullptr || api == nullptr) return mv::db::kOdbcError;
  const MVBDriverInfo& info = connection->DriverInfo();

  // Cursor type: the asked type, or the next weaker one the driver offers.
  auto tryCursor = [&](std::uint32_t bit, SQLULEN type) {
    return (info.cursorTypes & bit) != 0 && Succeeded(api->SetStmtOption(m_statement, SQL_CURSOR_TYPE, type));
  };
  bool set = false;
  int asked = m_cursorType;
  if (asked == SQL_CURSOR_DYNAMIC) set = tryCursor(SQL_SO_DYNAMIC, SQL_CURSOR_DYNAMIC);
  if (!set && (asked == SQL_CURSOR_DYNAMIC || asked == SQL_CURSOR_KEYSET_DRIVEN)) {
    set = tryCursor(SQL_SO_KEYSET_DRIVEN, SQL_CURSOR_KEYSET_DRIVEN);
  }
  if (!set && asked != SQL_CURSOR_FORWARD_ONLY) set = tryCursor(SQL_SO_STATIC, SQL_CURSOR_STATIC);
  if (!set && (info.cursorTypes & SQL_SO_FORWARD_ONLY)) {
    (void)api->SetStmtOption(m_statement, SQL_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY);
  }

  // Concurrency: read-only connections give read-only recordsets.
  if (connection->GetFlags() & kReadOnly) {
    (void)api->SetStmtOption(m_statement, SQL_CONCURRENCY, SQL_CONCUR_READ_ONLY);
    m_flags |= kReadOnly;
  } else {
    std::uint32_t c = info.scrollConcurrency ? info.scrollConcurrency : SQL_SCCO_READ_ONLY;
    auto tryConcurrency = [&](std::uint32_t bit, SQLULEN value) {
      if ((c & bit) && Succeeded(api->SetStmtOption(m_statement, SQL_CONCURRENCY, value))) c = 0;
    };
    if (!(connection->GetFlags() & kExclusive)) {
      tryConcurrency(SQL_SCCO_OPT_ROWVER, SQL_CONCUR_ROWVER);
      tryConcurrency(SQL_SCCO_OPT_VALUES, SQL_CONCUR_VALUES);
    }
    tryConcurrency(SQL_SCCO_LOCK, SQL_CONCUR_LOCK);
    if (c & SQL_SCCO_READ_ONLY) {
      (void)api->SetStmtOption(m_statement, SQL_CONCURRENCY, SQL_CONCUR_READ_ONLY);
      m_flags |= kReadOnly;
    } else {
      m_flags &= ~kReadOnly;
    }
  }
  (void)api->SetStmtOption(m_statement, SQL_BIND_TYPE, SQL_BIND_BY_COLUMN);
  (void)api->SetStmtOption(m_statement, SQL_ROWSET_SIZE, 1);
  (void)api->SetStmtOption(m_statement, SQL_MAX_LENGTH, 10240);
  (void)api->SetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, &m_rowStatus, SQL_IS_POINTER);
  m_scrollAvailable = SupportsFunction(SQL_API_SQLEXTENDEDFETCH);

  // A table name of the database opens the whole table.
  std::u16string text = m_source;
  CMVBTableDef* table = TableDefOf(m_source);
  auto* database = dynamic_cast<CMVBDatabase*>(connection);
  if (table == nullptr && database && !database->TableDefsListed() &&
      std::none_of(m_source.begin(), m_source.end(), IsBlank)) {
    // A bare name on a database whose tables were never listed: list them.
    (void)database->RefreshTableDefs();
    table = TableDefOf(m_source);
  }
  if (table) text = table->SelectText();
  if (ExecuteSql(m_statement, text, {}, &m_rowCount) != mv::db::kOk || !BuildFields()) {
    Close();
    return mv::db::kOdbcError;
  }
  m_bof = true;
  m_eof = m_fields.empty();
  if (!m_fields.empty()) (void)MoveNext();
  return mv::db::kOk;
}

bool CMVBRecordset::BuildFields() {
  CMVBOdbcApi* api = GetOdbcApi();
  SQLSMALLINT count = 0;
  if (api == nullptr || !Succeeded(api->NumResultCols(m_statement, &count))) return false;
  m_fields.clear();
  if (count <= 0) return true;
  if (!BindResultColumns(m_statement, m_buffers)) return false;
  for (SQLSMALLINT i = 0; i < count; ++i) {
    const auto column = static_cast<SQLUSMALLINT>(i + 1);
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Succeeded(api->DescribeCol(m_statement, column, name, 256, &nameLength, &sqlType, &size, &decimals,
                                    &nullable))) {
      return false;
    }
    auto field = std::make_unique<CMVBField>(this, std::u16string(reinterpret_cast<const char16_t*>(name)));
    field->sqlType = sqlType;
    field->size = size;
    field->decimals = decimals;
    field->nullable = nullable != SQL_NO_NULLS;
    SQLLEN attribute = 0;
    if (Succeeded(api->ColAttributes(m_statement, column, SQL_COLUMN_SEARCHABLE, nullptr, 0, nullptr, &attribute))) {
      field->searchable = attribute != SQL_UNSEARCHABLE;
    }
    attribute = SQL_ATTR_READWRITE_UNKNOWN;
    if (Succeeded(api->ColAttributes(m_statement, column, SQL_COLUMN_UPDATABLE, nullptr, 0, nullptr, &attribute))) {
      field->readOnly = attribute == SQL_ATTR_READONLY;
    }
    if (IsReadOnly()) field->readOnly = true;
    m_fields.push_back(std::move(field));
  }
  return true;
}

void CMVBRecordset::LoadRow() {
  for (size_t i = 0; i < m_fields.size(); ++i) {
    CMVBValue value = m_buffers.Value(static_cast<SQLSMALLINT>(i));
    m_fields[i]->m_fetched = value;
    m_fields[i]->m_value = std::move(value);
  }
}

bool CMVBRecordset::ScrollFetch(SQLUSMALLINT orientation, SQLLEN offset) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  m_buffers.Clear();
  SQLRETURN rc = (orientation == SQL_FETCH_NEXT && !((FetchMask() & SQL_FD_FETCH_NEXT) && m_scrollAvailable))
                     ? api->Fetch(m_statement)
                     : api->ExtendedFetch(m_statement, orientation, offset, nullptr, &m_rowStatus);
  if (!Succeeded(rc)) return false;
  LoadRow();
  return true;
}

bool CMVBRecordset::MoveNext() {
  if (!m_statement) return false;
  (void)Update();
  if (m_eof) return false;
  if (ScrollFetch(SQL_FETCH_NEXT, 1)) {
    m_bof = false;
    return true;
  }
  m_eof = true;
  return false;
}

bool CMVBRecordset::MoveFirst() {
  if (!m_statement) return false;
  (void)Update();
  if (!Scrollable() || !(FetchMask() & SQL_FD_FETCH_FIRST) || !m_scrollAvailable) return false;
  if (ScrollFetch(SQL_FETCH_FIRST, 1)) {
    m_bof = m_eof = false;
    return true;
  }
  m_bof = true;
  return false;
}

bool CMVBRecordset::MoveLast() {
  if (!m_statement) return false;
  (void)Update();
  if (!Scrollable() || !(FetchMask() & SQL_FD_FETCH_LAST) || !m_scrollAvailable) return false;
  if (ScrollFetch(SQL_FETCH_LAST, 1)) {
    m_bof = m_eof = false;
    return true;
  }
  m_eof = true;
  return false;
}

bool CMVBRecordset::MovePrevious() {
  if (!m_statement) return false;
  (void)Update();
  if (m_bof || !Scrollable() || !(FetchMask() & SQL_FD_FETCH_PRIOR) || !m_scrollAvailable) return false;
  if (ScrollFetch(SQL_FETCH_PRIOR, 1)) {
    m_eof = false;
    return true;
  }
  m_bof = true;
  return false;
}

bool CMVBRecordset::Move(SQLLEN rows, SQLLEN start) {
  if (start == 0 && (rows == 0 || rows == 1)) return MoveNext();
  if (!m_statement || !m_scrollAvailable) return false;
  (void)Update();
  const SQLLEN target = rows + start;
  bool fetched;
  if (start > 0) {
    if (target <= 0 || !Scrollable() || !(FetchMask() & SQL_FD_FETCH_ABSOLUTE)) return false;
    fetched = ScrollFetch(SQL_FETCH_ABSOLUTE, target);
  } else if (start < 0) {
    return false;
  } else {
    if (!Scrollable() || !(FetchMask() & SQL_FD_FETCH_RELATIVE)) return false;
    fetched = ScrollFetch(SQL_FETCH_RELATIVE, rows);
  }
  if (fetched) {
    m_bof = m_eof = false;
    return true;
  }
  if (target < 0) m_bof = true;
  if (target > 0) m_eof = true;
  return false;
}

std::optional<std::u16string> CMVBRecordset::GetFromTable() const {
  const std::u16string& s = m_source;
  // The keyword FROM as a word, in any letter case.
  size_t at = std::u16string::npos;
  for (size_t i = 0; i + 4 <= s.size(); ++i) {
    if (mv::EqualsNoCase(std::u16string_view(s).substr(i, 4), u"FROM") && (i == 0 || IsBlank(s[i - 1])) &&
        (i + 4 == s.size() || IsBlank(s[i + 4]))) {
      at = i;
      break;
    }
  }
  std::u16string quote = u"\"";
  if (auto* connection = const_cast<CMVBRecordset*>(this)->GetConnection()) quote = connection->DriverInfo().quoteChar;
  if (at == std::u16string::npos) return Unquoted(s, quote);
  size_t begin = at + 4;
  while (begin < s.size() && IsBlank(s[begin])) ++begin;
  size_t end = begin;
  bool inQuote = false;
  while (end < s.size()) {
    char16_t c = s[end];
    if (quote.size() == 1 && c == quote[0]) inQuote = !inQuote;
    if (!inQuote && (IsBlank(c) || c == u';' || c == u',')) break;
    ++end;
  }
  if (end < s.size() && s[end] == u',') return std::nullopt;
  // "a , b": a comma after blanks still lists several tables.
  size_t next = end;
  while (next < s.size() && IsBlank(s[next])) ++next;
  if (next < s.size() && s[next] == u',') return std::nullopt;
  if (end == begin) return std::nullopt;
  return Unquoted(s.substr(begin, end - begin), quote);
}

CMVBTableDef* CMVBRecordset::TableDefOf(const std::u16string& table) const {
  auto* connection = const_cast<CMVBRecordset*>(this)->GetConnection();
  return connection && !table.empty() ? connection->FindTableDef(table) : nullptr;
}

std::u16string CMVBRecordset::RowCondition(const std::u16string& table, std::vector<CMVBValue>& parameters) {
  std::u16string condition;
  auto add = [&](const std::u16string& column, const CMVBField& field) {
    if (!field.searchable) return;
    if (!condition.empty()) condition += u" AND ";
    condition += QuoteIdentifier(column);
    if (field.GetFetchedValue().IsEmpty()) {
      condition += u" IS NULL";
    } else {
      condition += u" = ?";
      parameters.push_back(field.GetFetchedValue());
    }
  };
  CMVBTableDef* tableDef = TableDefOf(table);
  const MVBIndexInfo* key = tableDef ? tableDef->FindUniqueIndex() : nullptr;
  bool keyComplete = key != nullptr;
  if (key) {
    for (const auto& column : key->columns) keyComplete = keyComplete && FindField(column) != nullptr;
  }
  if (keyComplete) {
    for (const auto& column : key->columns) add(column, *FindField(column));
  } else {
    for (const auto& field : m_fields) add(field->GetName(), *field);
  }
  return condition;
}

int CMVBRecordset::RunEdit(const std::u16string& sql, const std::vector<CMVBValue>& parameters) {
  return ExecuteSql(nullptr, sql, parameters, &m_rowsAffected);
}

bool CMVBRecordset::AddNew() {
  if (!m_statement || !IsConnected(true) || IsReadOnly()) return false;
  if (GetDriverType() != 0) return true;
  std::optional<std::u16string> table = GetFromTable();
  if (!table || TableDefOf(*table) == nullptr) return false;
  (void)Update();  // a pending edit of the current row is written first
  for (auto& field : m_fields) {
    field->m_value.Clear();
    field->m_fetched.Clear();
  }
  m_adding = true;
  m_bof = m_eof = false;
  return true;
}

bool CMVBRecordset::Update() {
  if (!m_statement || !IsConnected(true) || IsReadOnly() || GetDriverType() != 0) return false;
  std::optional<std::u16string> table = GetFromTable();
  if (!table) return false;
  std::vector<CMVBValue> parameters;
  std::u16string sql;
  if (m_adding) {
    std::u16string columns, values;
    for (const auto& field : m_fields) {
      if (field->readOnly || !field->IsChanged()) continue;
      if (!columns.empty()) {
        columns += u", ";
        values += u", ";
      }
      columns += QuoteIdentifier(field->GetName());
      values += u"?";
      parameters.push_back(field->GetValue());
    }
    m_adding = false;
    if (columns.empty()) {
      // A row with nothing written: every writable column is NULL.
      for (const auto& field : m_fields) {
        if (field->readOnly) continue;
        if (!columns.empty()) {
          columns += u", ";
          values += u", ";
        }
        columns += QuoteIdentifier(field->GetName());
        values += u"NULL";
      }
    }
    sql = u"INSERT INTO " + QuoteIdentifier(*table) + u" (" + columns + u") VALUES (" + values + u")";
    if (int code = RunEdit(sql, parameters); code != mv::db::kOk) RaiseDatabaseError(code);
    if (m_rowCount >= 0) ++m_rowCount;
  } else {
    std::u16string assignments;
    for (const auto& field : m_fields) {
      if (field->readOnly || !field->IsChanged()) continue;
      if (!assignments.empty()) assignments += u", ";
      assignments += QuoteIdentifier(field->GetName()) + u" = ?";
      parameters.push_back(field->GetValue());
    }
    if (assignments.empty() || m_bof || m_eof) return false;
    std::u16string condition = RowCondition(*table, parameters);
    if (condition.empty()) return false;  // no column can name the row
    sql = u"UPDATE " + QuoteIdentifier(*table) + u" SET " + assignments + u" WHERE " + condition;
    if (int code = RunEdit(sql, parameters); code != mv::db::kOk) RaiseDatabaseError(code);
  }
  for (auto& field : m_fields) field->m_fetched = field->m_value;
  return true;
}

bool CMVBRecordset::Delete() {
  if (!m_statement || !IsConnected(true) || IsReadOnly() || GetDriverType() != 0) return false;
  if (m_adding) {
    // The new row was never written: dropping it deletes nothing.
    m_adding = false;
    return true;
  }
  if (m_bof || m_eof) return false;
  std::optional<std::u16string> table = GetFromTable();
  if (!table) return false;
  std::vector<CMVBValue> parameters;
  std::u16string condition = RowCondition(*table, parameters);
  if (condition.empty()) return false;
  std::u16string sql = u"DELETE FROM " + QuoteIdentifier(*table) + u" WHERE " + condition;
  if (int code = RunEdit(sql, parameters); code != mv::db::kOk) RaiseDatabaseError(code);
  // The deleted row's values must not be written back by the move.
  for (auto& field : m_fields) field->m_value = field->m_fetched;
  if (!MoveNext() && m_eof) (void)MovePrevious();
  if (m_rowCount >= 0) {
    --m_rowCount;
    if (m_rowCount == 0) m_bof = m_eof = true;
  }
  return true;
}
