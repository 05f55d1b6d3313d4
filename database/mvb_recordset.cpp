#include "database/mvb_recordset.h"

#include <algorithm>
#include <cstring>

#include "database/fb_api.h"
#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_index.h"
#include "database/mvb_querydef.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

namespace {
bool IsRecordsetBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
}  // namespace

CMVBRecordset::CMVBRecordset(CMVBBaseConnect* connection, std::u16string name, std::u16string source, int cursorType)
    : CMVBBase(connection, std::move(name)),
      m_source(std::move(source)),
      m_cursorType(cursorType),
      m_fields(std::make_unique<CMVBCollection>(this, CMVBCollection::kFields)) {
  m_fields->SetFilled();
  SetProperty(u"BOF", CMVBValue::Boolean(true), true);
  SetProperty(u"EOF", CMVBValue::Boolean(true), true);
}

CMVBRecordset::~CMVBRecordset() {
  // A pending edit is written on the way out; a failure cannot be reported
  // from here, and the engine keeps the driver's record of it.
  try {
    Close();
  } catch (...) {
    CloseStatement();
  }
}

void CMVBRecordset::Close() {
  if (m_fbResult != nullptr) CloseFrontBase();
  if (m_statement == nullptr) return;
  try {
    (void)Update();
  } catch (...) {
    CloseStatement();
    throw;
  }
  CloseStatement();
}

void CMVBRecordset::CloseStatement() {
  if (m_statement == nullptr) return;
  FreeStatement(m_statement, true);
  m_statement = nullptr;
  SetBOF(true);
  SetEOF(true);
  m_rowStatus = 0;
  m_rowCount = -1;
  m_rowsAffected = -1;
  m_adding = false;
  m_buffers.Release();
  m_fields->Clear();
}

void CMVBRecordset::CloseFromScript() {
  if (!IsOpen()) RaiseDatabaseError(mv::db::kRecordsetNotOpen);
  Close();
  if (CMVBCollection* recordsets = GetContainingCollection()) (void)recordsets->MoveToPending(this);
}

std::uint32_t CMVBRecordset::FetchMask() {
  CMVBBaseConnect* connection = GetConnection();
  return connection ? connection->DriverInfo().fetchDirections : 0;
}

bool CMVBRecordset::ExtendedFetchAvailable() {
  if (m_extendedFetch < 0) m_extendedFetch = SupportsFunction(SQL_API_SQLEXTENDEDFETCH) ? 1 : 0;
  return m_extendedFetch == 1;
}

int CMVBRecordset::Open() {
  if (IsOpen()) return mv::db::kRecordsetAlreadyOpen;
  m_fields->Clear();
  switch (GetDriverType()) {
    case 0: return OpenOdbc();
    case 1: return OpenFrontBase();
    default: return mv::db::kCantOpenRecordset;
  }
}

int CMVBRecordset::OpenOdbc() {
  CMVBBaseConnect* connection = GetConnection();
  if (connection == nullptr || !IsConnected(true)) return mv::db::kNotConnected;
  m_statement = AllocateStatement();
  CMVBOdbcApi* api = GetOdbcApi();
  if (m_statement == nullptr || api == nullptr) return mv::db::kOdbcError;
  const std::uint32_t cursors = static_cast<std::uint32_t>(connection->GetCursorTypes());

  // Cursor type: the asked type, or the next weaker one the driver offers.
  auto tryCursor = [&](std::uint32_t bit, SQLULEN type) {
    return (cursors & bit) != 0 && Succeeded(api->SetStmtOption(m_statement, SQL_CURSOR_TYPE, type));
  };
  bool set = false;
  const auto asked = static_cast<SQLULEN>(m_cursorType);
  if (asked == SQL_CURSOR_DYNAMIC) set = tryCursor(SQL_SO_DYNAMIC, SQL_CURSOR_DYNAMIC);
  if (!set && (asked == SQL_CURSOR_DYNAMIC || asked == SQL_CURSOR_KEYSET_DRIVEN)) {
    set = tryCursor(SQL_SO_KEYSET_DRIVEN, SQL_CURSOR_KEYSET_DRIVEN);
  }
  if (!set && asked >= SQL_CURSOR_KEYSET_DRIVEN) set = tryCursor(SQL_SO_STATIC, SQL_CURSOR_STATIC);
  if (!set && asked <= SQL_CURSOR_STATIC && (cursors & SQL_SO_FORWARD_ONLY)) {
    (void)api->SetStmtOption(m_statement, SQL_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY);
  }

  // Concurrency: read-only connections give read-only recordsets.
  if (connection->HasFlag(kReadOnly)) {
    (void)api->SetStmtOption(m_statement, SQL_CONCURRENCY, SQL_CONCUR_READ_ONLY);
    SetFlag(kReadOnly, true);
  } else {
    std::uint32_t c = connection->DriverInfo().scrollConcurrency;
    if (c == 0) c = SQL_SCCO_READ_ONLY;
    auto tryConcurrency = [&](std::uint32_t bit, SQLULEN value) {
      if ((c & bit) && Succeeded(api->SetStmtOption(m_statement, SQL_CONCURRENCY, value))) c = 0;
    };
    if (!connection->HasFlag(kExclusive)) {
      tryConcurrency(SQL_SCCO_OPT_ROWVER, SQL_CONCUR_ROWVER);
      tryConcurrency(SQL_SCCO_OPT_VALUES, SQL_CONCUR_VALUES);
    }
    tryConcurrency(SQL_SCCO_LOCK, SQL_CONCUR_LOCK);
    if (c & SQL_SCCO_READ_ONLY) (void)api->SetStmtOption(m_statement, SQL_CONCURRENCY, SQL_CONCUR_READ_ONLY);
    SetFlag(kReadOnly, (c & SQL_SCCO_READ_ONLY) != 0);
  }
  (void)api->SetStmtOption(m_statement, SQL_BIND_TYPE, SQL_BIND_BY_COLUMN);
  (void)api->SetStmtOption(m_statement, SQL_ROWSET_SIZE, 1);
  (void)api->SetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, &m_rowStatus, SQL_IS_POINTER);

  if (!ExecuteSource() || !BuildFields()) {
    CloseStatement();
    return mv::db::kOdbcError;
  }
  SetBOF(true);
  SetEOF(false);
  (void)MoveNext();
  return mv::db::kOk;
}

namespace {
// Rows fetched per call after the first, which alone is fetched at open.
constexpr int kFbBatchRows = 64;
}  // namespace

int CMVBRecordset::OpenFrontBase() {
  const std::u16string text = GetSqlText();
  if (text.empty()) return mv::db::kEmptyStatement;
  CMVBFbApi* fb = GetFrontBaseApi();
  CMVBBaseConnect* connection = GetConnection();
  if (fb == nullptr || connection == nullptr) return mv::db::kFrontBaseError;
  CMVBFbApi::MetaData result = fb->ExecuteDirect(connection->GetNativeConnection(), text);
  // A failing statement leaves the recordset without rows.
  if (fb->ErrorCount(result) != 0) {
    fb->Release(result);
    return mv::db::kOk;
  }
  m_fbResult = result;
  m_fbRows = fb->FetchRows(connection->GetNativeConnection(), result, 1);
  m_fbRow = 0;
  if (!BuildFrontBaseFields()) {
    CloseFrontBase();
    return mv::db::kFrontBaseError;
  }
  // The client reads forward only, and nothing is written back through it.
  m_cursorType = SQL_CURSOR_FORWARD_ONLY;
  SetFlag(kReadOnly, true);
  if (fb->RowCount(m_fbRows) > 0) {
    SetBOF(false);
    SetEOF(false);
    LoadFrontBaseRow();
  }
  return mv::db::kOk;
}

bool CMVBRecordset::BuildFrontBaseFields() {
  CMVBFbApi* fb = GetFrontBaseApi();
  const int count = m_fbRows ? fb->ColumnCount(m_fbRows) : fb->ResultColumnCount(m_fbResult);
  for (int i = 0; i < count; ++i) {
    CMVBFbApi::ColumnInfo info;
    if (!fb->DescribeColumn(m_fbResult, i, info)) return false;
    std::int16_t type = -1;  // kept empty: read in no layout the layer knows
    switch (FbColumnKindOf(info.typeName)) {
      case FbColumnKind::kInteger: type = mvdbLong; break;
      case FbColumnKind::kDouble: type = mvdbDouble; break;
      case FbColumnKind::kText: type = mvdbText; break;
      case FbColumnKind::kUnread: break;
    }
    auto* field = new CMVBFieldRecset(this, info.name, type, info.length, static_cast<std::int16_t>(info.scale));
    field->SetFlag(kReadOnly, true);
    if (m_fields->Append(field, true) != mv::db::kOk) {
      delete field;
      return false;
    }
  }
  return true;
}

void CMVBRecordset::LoadFrontBaseRow() {
  CMVBFbApi* fb = GetFrontBaseApi();
  void* const* row = fb->RowAt(m_fbRows, m_fbRow);
  const int columns = fb->ColumnCount(m_fbRows);
  for (int i = 0; i < GetFieldCount(); ++i) {
    CMVBFieldRecset* field = GetField(i);
    const void* cell = row != nullptr && i < columns ? row[i] : nullptr;
    CMVBValue value;
    if (cell != nullptr) {
      switch (field->GetType()) {
        case mvdbLong: {
          std::int32_t number;
          std::memcpy(&number, cell, sizeof number);
          value = CMVBValue::Long(number);
          break;
        }
        case mvdbDouble: {
          double number;
          std::memcpy(&number, cell, sizeof number);
          value = CMVBValue::Double(number);
          break;
        }
        case mvdbText: value = CMVBValue::Text(FbWiden(static_cast<const char*>(cell))); break;
        default: break;
      }
    }
    field->SetFetchedValue(std::move(value));
  }
}

bool CMVBRecordset::FrontBaseMoveNext() {
  if (IsEOF()) return false;
  CMVBFbApi* fb = GetFrontBaseApi();
  CMVBBaseConnect* connection = GetConnection();
  if (fb == nullptr || connection == nullptr) return false;
  if (++m_fbRow >= fb->RowCount(m_fbRows)) {
    fb->ReleaseRows(m_fbRows);
    m_fbRows = fb->FetchRows(connection->GetNativeConnection(), m_fbResult, kFbBatchRows);
    m_fbRow = 0;
    if (fb->RowCount(m_fbRows) == 0) {
      SetEOF(true);
      return false;
    }
  }
  SetBOF(false);
  LoadFrontBaseRow();
  return true;
}

void CMVBRecordset::CloseFrontBase() {
  if (CMVBFbApi* fb = GetFrontBaseApi()) {
    fb->ReleaseRows(m_fbRows);
    fb->Release(m_fbResult);
  }
  m_fbRows = m_fbResult = nullptr;
  m_fbRow = 0;
  SetBOF(true);
  SetEOF(true);
  SetFlag(kReadOnly, false);
  m_fields->Clear();
}

namespace {
template <typename T>
T* FindMember(CMVBCollection& collection, std::u16string_view name) {
  return static_cast<T*>(collection.GetByName(name));
}
}  // namespace

std::u16string CMVBRecordset::GetSqlText() {
  CMVBBaseConnect* connection = GetConnection();
  if (connection == nullptr) return m_source;
  if (auto* query = FindMember<CMVBQueryDef>(connection->QueryDefs(), m_source)) return query->GetSQL();
  if (connection->GetKind() == CMVBCollection::kDatabase) {
    if (CMVBTableDef* table = static_cast<CMVBDatabase*>(connection)->FindTableDef(m_source)) return table->GetSQL();
  }
  return m_source;
}

bool CMVBRecordset::ExecuteSource() {
  if (m_statement == nullptr) return false;
  CMVBBaseConnect* connection = GetConnection();
  if (connection == nullptr) return false;
  if (auto* query = FindMember<CMVBQueryDef>(connection->QueryDefs(), m_source)) {
    if (query->ExecuteOn(m_statement) != mv::db::kOk) return false;
  } else {
    const std::u16string text = GetSqlText();
    if (text.empty() || ExecuteSql(m_statement, text) != mv::db::kOk) return false;
  }
  m_rowsAffected = GetRowCount();
  return true;
}

bool CMVBRecordset::BuildFields() {
  CMVBOdbcApi* api = GetOdbcApi();
  SQLSMALLINT count = 0;
  if (m_statement == nullptr || api == nullptr || !Succeeded(api->NumResultCols(m_statement, &count))) return false;
  m_buffers.Make(count);
  m_fields->Clear();
  const bool longData = SupportsFunction(SQL_API_SQLGETDATA);
  for (int i = 0; i < count; ++i) {
    auto* field = new CMVBFieldRecset(this, u"");
    if (!field->Describe(m_statement, i) || !field->Bind(m_statement, i, m_buffers, longData)) {
      delete field;
      CloseStatement();
      return false;
    }
    if (IsReadOnly()) field->SetFlag(kReadOnly, true);
    if (m_fields->Append(field, true) != mv::db::kOk) {
      delete field;
      CloseStatement();
      return false;
    }
  }
  return true;
}

void CMVBRecordset::FetchColumns() {
  for (int i = 0; i < m_buffers.Count() && i < GetFieldCount(); ++i) (void)GetField(i)->Fetch(m_statement, i, m_buffers);
}

bool CMVBRecordset::ScrollFetch(SQLUSMALLINT orientation, SQLLEN offset) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  m_buffers.Clear();
  const bool plain = orientation == SQL_FETCH_NEXT && !((FetchMask() & SQL_FD_FETCH_NEXT) && ExtendedFetchAvailable());
  SQLRETURN rc = plain ? api->Fetch(m_statement)
                       : api->ExtendedFetch(m_statement, orientation, offset, nullptr, &m_rowStatus);
  if (Succeeded(rc)) return true;
  // SQL_NO_DATA is told apart by the caller through the flags it sets.
  m_rowStatus = rc == SQL_NO_DATA ? SQL_ROW_NOROW : m_rowStatus;
  return false;
}

bool CMVBRecordset::MoveNext() {
  if (m_statement == nullptr) return m_fbResult != nullptr && FrontBaseMoveNext();
  (void)Update();
  if (IsEOF()) return false;
  if (ScrollFetch(SQL_FETCH_NEXT, 1)) {
    SetBOF(false);
    FetchColumns();
    return true;
  }
  SetEOF(true);
  return false;
}

bool CMVBRecordset::MoveFirst() {
  if (m_statement == nullptr) return false;
  (void)Update();
  if (!Scrollable() || !(FetchMask() & SQL_FD_FETCH_FIRST) || !ExtendedFetchAvailable()) return false;
  if (ScrollFetch(SQL_FETCH_FIRST, 1)) {
    SetBOF(false);
    SetEOF(false);
    FetchColumns();
    return true;
  }
  SetBOF(true);
  return false;
}

bool CMVBRecordset::MoveLast() {
  if (m_statement == nullptr) return false;
  (void)Update();
  if (!Scrollable() || !(FetchMask() & SQL_FD_FETCH_LAST) || !ExtendedFetchAvailable()) return false;
  if (ScrollFetch(SQL_FETCH_LAST, 1)) {
    SetBOF(false);
    SetEOF(false);
    FetchColumns();
    return true;
  }
  SetEOF(true);
  return false;
}

bool CMVBRecordset::MovePrevious() {
  if (m_statement == nullptr) return false;
  (void)Update();
  if (IsBOF() || !Scrollable() || !(FetchMask() & SQL_FD_FETCH_PRIOR) || !ExtendedFetchAvailable()) return false;
  if (ScrollFetch(SQL_FETCH_PRIOR, 1)) {
    SetEOF(false);
    FetchColumns();
    return true;
  }
  SetBOF(true);
  return false;
}

bool CMVBRecordset::Move(SQLLEN rows, SQLLEN start) {
  if (start == 0 && (rows == 0 || rows == 1)) return MoveNext();
  if (m_statement == nullptr || !ExtendedFetchAvailable()) return false;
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
    SetBOF(false);
    SetEOF(false);
    FetchColumns();
    return true;
  }
  if (target < 0) SetBOF(true);
  if (target > 0) SetEOF(true);
  return false;
}

bool CMVBRecordset::CanMove(int direction) {
  if (direction == 0 || direction == 1) return true;
  if (!Scrollable()) return false;
  return (static_cast<std::uint32_t>(direction) & ~FetchMask()) == 0;
}

SQLLEN CMVBRecordset::GetRowCount() {
  if (m_rowCount == -1 && m_statement != nullptr) {
    CMVBOdbcApi* api = GetOdbcApi();
    SQLLEN count = -1;
    if (api != nullptr && Succeeded(api->RowCount(m_statement, &count))) m_rowCount = count;
  }
  return m_rowCount;
}

bool CMVBRecordset::MoreResults() {
  CMVBOdbcApi* api = GetOdbcApi();
  if (m_statement == nullptr || api == nullptr || !SupportsFunction(SQL_API_SQLMORERESULTS)) return false;
  if (!Succeeded(api->MoreResults(m_statement))) return false;
  size_t semicolon = m_source.find(u';');
  if (semicolon != std::u16string::npos) {
    size_t begin = semicolon + 1;
    while (begin < m_source.size() && IsRecordsetBlank(m_source[begin])) ++begin;
    m_source = m_source.substr(begin);
  }
  (void)GetRowCount();
  if (!BuildFields()) return false;
  SetBOF(true);
  SetEOF(false);
  return MoveNext();
}

bool CMVBRecordset::GetMoreData(CMVBFieldRecset& field) {
  if (field.HasFlag(kBound) || m_statement == nullptr || !field.HasMoreData()) return false;
  int position = m_fields->IndexOfItem(&field);
  if (position < 0) return false;
  return field.Fetch(m_statement, position, m_buffers, true);
}

std::optional<std::u16string> CMVBRecordset::GetFromTable() const {
  const std::u16string& s = m_source;
  // The keyword as written in upper case, the first occurrence.
  size_t at = s.find(u"FROM");
  if (at == std::u16string::npos) return s;
  size_t begin = at + 4;
  while (begin < s.size() && IsRecordsetBlank(s[begin])) ++begin;
  size_t end = begin;
  while (end < s.size() && !IsRecordsetBlank(s[end]) && s[end] != u';') ++end;
  const size_t comma = s.find(u',', begin);
  if (comma != std::u16string::npos && (end == s.size() || comma < end)) return std::nullopt;
  // "a , b" lists several tables too.
  size_t next = end;
  while (next < s.size() && IsRecordsetBlank(s[next])) ++next;
  if (next < s.size() && s[next] == u',') return std::nullopt;
  if (end == begin) return std::nullopt;
  std::u16string name = s.substr(begin, end - begin);
  // A quoted name is read back unquoted ("a""b" is a"b).
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') {
    std::u16string plain;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
      plain.push_back(name[i]);
      if (name[i] == u'"' && i + 2 < name.size() && name[i + 1] == u'"') ++i;
    }
    return plain;
  }
  return name;
}

bool CMVBRecordset::IsTableOfDatabase(const std::u16string& table) const {
  CMVBBase* parent = GetParent();
  return !table.empty() && parent != nullptr && parent->GetKind() == CMVBCollection::kDatabase &&
         static_cast<CMVBDatabase*>(parent)->FindTableDef(table) != nullptr;
}

CMVBTableDef* CMVBRecordset::RowTableDef() const {
  CMVBBase* parent = GetParent();
  if (parent == nullptr || parent->GetKind() != CMVBCollection::kDatabase) return nullptr;
  std::optional<std::u16string> table = GetFromTable();
  return table ? static_cast<CMVBDatabase*>(parent)->FindTableDef(*table) : nullptr;
}

std::u16string CMVBRecordset::GetIndexCondition(CMVBIndex& index, std::vector<CMVBValue>& parameters) {
  std::u16string condition;
  for (int i = 0; i < index.Fields().GetCount(); ++i) {
    const std::u16string name = index.Fields().GetAt(i)->GetName();
    CMVBFieldRecset* field = FindField(name);
    // A key column the recordset does not show cannot name the row.
    if (field == nullptr) return {};
    if (!field->HasFlag(kSearchable)) continue;
    if (!condition.empty()) condition += u" AND ";
    condition += QuoteIdentifier(name);
    if (field->GetFetchedValue().IsEmpty()) {
      condition += u" IS NULL";
    } else {
      condition += u" = ?";
      parameters.push_back(field->GetFetchedValue());
    }
  }
  return condition;
}

std::u16string CMVBRecordset::GetFieldsCondition(CMVBTableDef* table, std::vector<CMVBValue>& parameters) {
  std::u16string condition;
  for (int i = 0; i < GetFieldCount(); ++i) {
    CMVBFieldRecset* field = GetField(i);
    // Each column is named by its own name: the table's column at the same
    // position is another column whenever the statement chose its columns.
    if (!field->HasFlag(kSearchable)) continue;
    if (table != nullptr && table->Fields().GetByName(field->GetName()) == nullptr) continue;
    if (!condition.empty()) condition += u" AND ";
    condition += QuoteIdentifier(field->GetName());
    if (field->GetFetchedValue().IsEmpty()) {
      condition += u" IS NULL";
    } else {
      condition += u" = ?";
      parameters.push_back(field->GetFetchedValue());
    }
  }
  return condition;
}

std::u16string CMVBRecordset::GetRowCondition(std::vector<CMVBValue>& parameters) {
  CMVBTableDef* table = RowTableDef();
  if (table != nullptr) {
    // The key and the columns are read from the catalogue if nobody asked yet.
    table->Indexes().EnsureFilled();
    table->Fields().EnsureFilled();
    if (CMVBIndex* key = table->FindUniqueIndex()) {
      std::vector<CMVBValue> keyParameters;
      std::u16string condition = GetIndexCondition(*key, keyParameters);
      if (!condition.empty()) {
        parameters.insert(parameters.end(), keyParameters.begin(), keyParameters.end());
        return condition;
      }
    }
  }
  return GetFieldsCondition(table, parameters);
}

std::optional<std::u16string> CMVBRecordset::CursorName() {
  CMVBBaseConnect* connection = GetConnection();
  CMVBOdbcApi* api = GetOdbcApi();
  if (connection == nullptr || api == nullptr || !SupportsFunction(SQL_API_SQLGETCURSORNAME)) return std::nullopt;
  std::vector<SQLWCHAR> name(static_cast<size_t>(connection->DriverInfo().maxCursorName) + 2, 0);
  SQLSMALLINT length = 0;
  if (!Succeeded(api->GetCursorName(m_statement, name.data(), static_cast<SQLSMALLINT>(name.size() - 1), &length))) {
    return std::nullopt;
  }
  return std::u16string(reinterpret_cast<const char16_t*>(name.data()));
}

bool CMVBRecordset::ConnectedForEdit() {
  return m_statement != nullptr && IsConnected(false) && !IsReadOnly() && GetDriverType() == 0;
}

bool CMVBRecordset::AddNew() {
  if (!ConnectedForEdit()) return false;
  std::optional<std::u16string> table = GetFromTable();
  if (!table || !IsTableOfDatabase(*table)) return false;
  (void)Update();  // a pending edit of the current row is written first
  for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->ClearValues();
  m_adding = true;
  SetBOF(false);
  SetEOF(false);
  return true;
}

bool CMVBRecordset::Update() {
  if (!ConnectedForEdit()) return false;
  std::optional<std::u16string> table = GetFromTable();
  if (!table) return false;
  std::vector<CMVBValue> parameters;
  if (m_adding) {
    m_adding = false;
    std::u16string columns, values;
    for (int i = 0; i < GetFieldCount(); ++i) {
      CMVBFieldRecset* field = GetField(i);
      if (field->HasFlag(kReadOnly) || !field->IsChanged()) continue;
      columns += (columns.empty() ? u"" : u", ") + QuoteIdentifier(field->GetName());
      values += values.empty() ? u"?" : u", ?";
      parameters.push_back(field->GetValue());
    }
    // A row with nothing written still gets inserted, with the defaults.
    const std::u16string sql = columns.empty()
                                   ? u"INSERT INTO " + QuoteIdentifier(*table) + u" DEFAULT VALUES"
                                   : u"INSERT INTO " + QuoteIdentifier(*table) + u" (" + columns + u") VALUES (" +
                                         values + u")";
    if (int code = ExecuteSql(nullptr, sql, parameters, &m_rowsAffected); code != mv::db::kOk) {
      RaiseDatabaseError(code);
    }
    if (m_rowCount >= 0) ++m_rowCount;
    for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->AcceptValue();
    return true;
  }
  if (IsBOF() || IsEOF()) return false;
  std::u16string assignments;
  for (int i = 0; i < GetFieldCount(); ++i) {
    CMVBFieldRecset* field = GetField(i);
    if (field->HasFlag(kReadOnly) || !field->IsChanged()) continue;
    assignments += (assignments.empty() ? u"" : u", ") + QuoteIdentifier(field->GetName()) + u" = ?";
    parameters.push_back(field->GetValue());
  }
  if (assignments.empty()) return false;
  const std::u16string text = u"UPDATE " + QuoteIdentifier(*table) + u" SET " + assignments + u" WHERE ";
  CMVBBaseConnect* connection = GetConnection();
  if (connection && (connection->DriverInfo().positionedStatements & SQL_PS_POSITIONED_UPDATE)) {
    if (std::optional<std::u16string> cursor = CursorName()) {
      if (ExecuteSql(nullptr, text + u"CURRENT OF " + QuoteIdentifier(*cursor), parameters, &m_rowsAffected) ==
          mv::db::kOk) {
        for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->AcceptValue();
        return true;
      }
    }
  }
  if (SetPosUpdate()) {
    for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->AcceptValue();
    return true;
  }
  const std::u16string condition = GetRowCondition(parameters);
  if (condition.empty()) return false;  // no column can name the row
  if (int code = ExecuteSql(nullptr, text + condition, parameters, &m_rowsAffected); code != mv::db::kOk) {
    RaiseDatabaseError(code);
  }
  for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->AcceptValue();
  return true;
}

bool CMVBRecordset::SetPosUpdate() {
  // Drivers without positioned statements may still update the row the
  // cursor stands on through the bound columns.
  CMVBBaseConnect* connection = GetConnection();
  CMVBOdbcApi* api = GetOdbcApi();
  if (connection == nullptr || api == nullptr || !(connection->DriverInfo().positionedOperations & SQL_POS_UPDATE) ||
      !SupportsFunction(SQL_API_SQLSETPOS)) {
    return false;
  }
  for (int i = 0; i < GetFieldCount(); ++i) {
    CMVBFieldRecset* field = GetField(i);
    const bool write = !field->HasFlag(kReadOnly) && field->IsChanged();
    if (!field->HasFlag(kBound)) {
      if (write) return false;  // an unbound long value cannot go this way
      continue;
    }
    const auto column = static_cast<SQLSMALLINT>(i);
    if (!write) {
      m_buffers.At(column).indicator = SQL_COLUMN_IGNORE;
    } else if (!m_buffers.Store(column, field->GetValue())) {
      return false;
    }
  }
  m_rowStatus = 0;
  if (!Succeeded(api->SetPos(m_statement, 1, SQL_UPDATE, SQL_LOCK_NO_CHANGE))) return false;
  if (!Succeeded(api->RowCount(m_statement, &m_rowsAffected))) m_rowsAffected = -1;
  return true;
}

bool CMVBRecordset::Delete() {
  if (!ConnectedForEdit()) return false;
  if (m_adding) {
    // The new row was never written: dropping it deletes nothing.
    m_adding = false;
    for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->AcceptValue();
    return true;
  }
  if (IsBOF() || IsEOF()) return false;
  CMVBBaseConnect* connection = GetConnection();
  CMVBOdbcApi* api = GetOdbcApi();
  bool deleted = false;
  if (connection && api && (connection->DriverInfo().positionedOperations & SQL_POS_DELETE) &&
      SupportsFunction(SQL_API_SQLSETPOS)) {
    m_rowStatus = 0;
    if (Succeeded(api->SetPos(m_statement, 1, SQL_DELETE, SQL_LOCK_NO_CHANGE)) && m_rowStatus == SQL_ROW_DELETED) {
      if (!Succeeded(api->RowCount(m_statement, &m_rowsAffected))) m_rowsAffected = -1;
      deleted = true;
    }
  }
  if (!deleted) {
    std::optional<std::u16string> table = GetFromTable();
    if (!table) return false;
    const std::u16string text = u"DELETE FROM " + QuoteIdentifier(*table) + u" WHERE ";
    if (connection && (connection->DriverInfo().positionedStatements & SQL_PS_POSITIONED_DELETE)) {
      if (std::optional<std::u16string> cursor = CursorName()) {
        deleted = ExecuteSql(nullptr, text + u"CURRENT OF " + QuoteIdentifier(*cursor), {}, &m_rowsAffected) ==
                  mv::db::kOk;
      }
    }
    if (!deleted) {
      std::vector<CMVBValue> parameters;
      const std::u16string condition = GetRowCondition(parameters);
      if (condition.empty()) return false;
      if (int code = ExecuteSql(nullptr, text + condition, parameters, &m_rowsAffected); code != mv::db::kOk) {
        RaiseDatabaseError(code);
      }
    }
  }
  // The deleted row's values must not be written back by the move.
  for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->RevertValue();
  if (!MoveNext() && IsEOF()) (void)MovePrevious();
  if (m_rowCount >= 0) {
    --m_rowCount;
    if (m_rowCount == 0) {
      SetBOF(true);
      SetEOF(true);
    }
  }
  return true;
}
