#include "database/mvb_connect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database/mvb_columns.h"
#include "database/mvb_engine.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

namespace {

std::u16string Trimmed(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == u' ' || text[b] == u'\t')) ++b;
  while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t')) --e;
  return std::u16string(text.substr(b, e - b));
}

}  // namespace

MVBConnectString::MVBConnectString(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find(u'=', i);
    size_t semi = text.find(u';', i);
    if (eq == std::u16string::npos || (semi != std::u16string::npos && semi < eq)) {
      // A part without "=" names nothing: skip it.
      i = semi == std::u16string::npos ? text.size() : semi + 1;
      continue;
    }
    std::u16string key = Trimmed(std::u16string_view(text).substr(i, eq - i));
    size_t v = eq + 1;
    while (v < text.size() && text[v] == u' ') ++v;
    std::u16string value;
    if (v < text.size() && text[v] == u'{') {
      // Braced values may hold ';'; "}}" stands for one '}'.
      size_t p = v + 1;
      while (p < text.size()) {
        if (text[p] == u'}') {
          if (p + 1 < text.size() && text[p + 1] == u'}') {
            value.push_back(u'}');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        value.push_back(text[p++]);
      }
      size_t next = text.find(u';', p);
      i = next == std::u16string::npos ? text.size() : next + 1;
    } else {
      size_t end = text.find(u';', v);
      if (end == std::u16string::npos) end = text.size();
      value = Trimmed(std::u16string_view(text).substr(v, end - v));
      i = end + 1;
    }
    m_pairs.emplace_back(std::move(key), std::move(value));
  }
}

std::optional<std::u16string> MVBConnectString::Get(std::u16string_view key) const {
  for (const auto& [k, v] : m_pairs) {
    if (mv::EqualsNoCase(k, key)) return v;
  }
  return std::nullopt;
}

CMVBBaseConnect::CMVBBaseConnect(CMVBWorkspace* workspace, std::u16string name, bool exclusive, bool readOnly)
    : CMVBBase(workspace, std::move(name)) {
  if (readOnly) m_flags |= kReadOnly;
  if (exclusive) m_flags |= kExclusive;
}

CMVBBaseConnect::~CMVBBaseConnect() { CMVBBaseConnect::Close(); }

CMVBEngine* CMVBBaseConnect::GetEngine() {
  CMVBEngine* engine = CMVBBase::GetEngine();
  if (engine) engine->SetConnectionHandle(m_hdbc);
  return engine;
}

std::u16string CMVBBaseConnect::QuoteIdentifier(const std::u16string& name) {
  const std::u16string& q = m_info.quoteChar;
  std::u16string out = q;
  for (size_t i = 0; i < name.size(); ++i) {
    // A quote inside the name is doubled so that it cannot end the identifier.
    if (name.compare(i, q.size(), q) == 0) {
      out += q;
      out += q;
      i += q.size() - 1;
    } else {
      out.push_back(name[i]);
    }
  }
  return out + q;
}

int CMVBBaseConnect::Open(const std::u16string& connect) {
  CMVBEngine* engine = GetEngine();
  if (engine == nullptr) return mv::db::kCantInitDriver;
  if (int code = engine->BindClientLibrary(); code != mv::db::kOk) return code;
  CMVBWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return mv::db::kCantInitDriver;
  if (IsConnected(false)) return mv::db::kAlreadyConnected;
  if (GetDriverType() != 0) return mv::db::kOk;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return mv::db::kCantInitDriver;

  if (workspace->GetEnvironmentHandle() == nullptr) {
    SQLRETURN rc = api->AllocEnv(workspace->EnvironmentHandleSlot());
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) return mv::db::kOdbcError;
  }
  GetEngine();  // the workspace's environment is the current one from here on
  SQLRETURN rc = api->AllocConnect(&m_hdbc);
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
    m_hdbc = nullptr;
    return mv::db::kOdbcError;
  }
  GetEngine();

  MVBConnectString parts(connect);
  std::int64_t loginTimeout = workspace->GetLoginTimeout();
  if (auto text = parts.Get(u"LOGINTIMEOUT")) loginTimeout = mv::ParseInt(*text).value_or(0);
  if (loginTimeout > 0) (void)api->SetConnectOption(SQL_LOGIN_TIMEOUT, static_cast<SQLULEN>(loginTimeout));
  const bool dsnLess = !parts.Get(u"DSN") && (parts.Get(u"DRIVER") || parts.Get(u"FILEDSN"));
  if (connect.empty() || dsnLess) {
    // An empty string asks the driver manager to complete the connection
    // with the user; a driver-based string connects without asking.
    std::u16string input = connect;
    SQLWCHAR output[1024] = {};
    SQLSMALLINT outputLength = 0;
    rc = api->DriverConnect(nullptr, Wide(input), SQL_NTS, output, 1024, &outputLength,
                            connect.empty() ? SQL_DRIVER_COMPLETE_REQUIRED : SQL_DRIVER_NOPROMPT);
    if (Succeeded(rc)) {
      m_connected = true;
      m_connect = reinterpret_cast<const char16_t*>(output);
      ReadDriverInfo();
      return mv::db::kOk;
    }
    Close();
    return rc == SQL_NO_DATA ? mv::db::kUserCancelled : mv::db::kCantConnect;
  }

  std::optional<std::u16string> dsn = parts.Get(u"DSN");
  if (!dsn) {
    Close();
    return mv::db::kCantConnect;
  }
  std::u16string user = parts.Get(u"UID").value_or(GetUserName());
  std::u16string password = parts.Get(u"PWD").value_or(workspace->GetPassword());
  std::u16string source = *dsn;
  rc = api->Connect(Wide(source), SQL_NTS, Wide(user), SQL_NTS, Wide(password), SQL_NTS);
  if (!Succeeded(rc)) {
    Close();
    return mv::db::kCantConnect;
  }
  m_connected = true;
  m_connect = connect;
  ReadDriverInfo();
  return mv::db::kOk;
}

void CMVBBaseConnect::ReadDriverInfo() {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return;
  auto text = [&](SQLUSMALLINT type) {
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(api->GetInfo(type, buffer, sizeof buffer, &length))) return std::u16string();
    return mv::Utf8ToUtf16(std::string_view(buffer, strnlen(buffer, sizeof buffer - 1)));
  };
  auto number32 = [&](SQLUSMALLINT type) {
    SQLUINTEGER value = 0;
    SQLSMALLINT length = 0;
    return Succeeded(api->GetInfo(type, &value, sizeof value, &length)) ? value : 0u;
  };
  auto number16 = [&](SQLUSMALLINT type) {
    SQLUSMALLINT value = 0;
    SQLSMALLINT length = 0;
    return Succeeded(api->GetInfo(type, &value, sizeof value, &length)) ? value : 0;
  };
  m_info.dbmsName = text(SQL_DBMS_NAME);
  m_info.driverName = text(SQL_DRIVER_NAME);
  std::u16string quote = text(SQL_IDENTIFIER_QUOTE_CHAR);
  m_info.quoteChar = quote.empty() || quote == u" " ? u"\"" : quote;
  m_info.transactions = number16(SQL_TXN_CAPABLE);
  m_info.isolationLevels = number32(SQL_TXN_ISOLATION_OPTION);
  m_info.cursorTypes = number32(SQL_SCROLL_OPTIONS);
  m_info.scrollConcurrency = number32(SQL_SCROLL_CONCURRENCY);
  m_info.fetchDirections = number32(SQL_FETCH_DIRECTION);
}

void CMVBBaseConnect::Disconnect() {
  if (m_hdbc == nullptr) return;
  CMVBOdbcApi* api = GetOdbcApi();  // makes this connection current
  if (api != nullptr) {
    if (m_connected) {
      if (IsInTransaction()) (void)CommitTrans();
      (void)api->Disconnect();
    }
    (void)api->FreeConnect();
  }
  if (CMVBEngine* engine = CMVBBase::GetEngine()) engine->SetConnectionHandle(nullptr);
  m_hdbc = nullptr;
  m_connected = false;
}

void CMVBBaseConnect::Close() {
  m_recordsets.clear();
  m_connect.clear();
  // A handle allocated for a connection that never came up is freed too.
  Disconnect();
}

bool CMVBBaseConnect::BeginTrans(int isolationLevel) {
  if (!IsConnected(false) || m_info.transactions == 0) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  if (isolationLevel >= 1) {
    if ((static_cast<std::uint32_t>(isolationLevel) & m_info.isolationLevels) == 0) return false;
    if (!Succeeded(api->SetConnectOption(SQL_TXN_ISOLATION, static_cast<SQLULEN>(isolationLevel)))) return false;
  }
  return Succeeded(api->SetConnectOption(SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
}

bool CMVBBaseConnect::IsInTransaction() {
  if (!IsConnected(false) || m_info.transactions == 0) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  SQLULEN autoCommit = 0;  // a driver may write 32 or 64 bits
  return Succeeded(api->GetConnectOption(SQL_AUTOCOMMIT, &autoCommit)) && autoCommit == SQL_AUTOCOMMIT_OFF;
}

namespace {
bool EndTransaction(CMVBBaseConnect& connection, SQLUSMALLINT completion) {
  if (!connection.IsConnected(false) || connection.DriverInfo().transactions == 0) return false;
  CMVBOdbcApi* api = connection.GetOdbcApi();
  if (api == nullptr) return false;
  SQLULEN autoCommit = 0;
  if (!Succeeded(api->GetConnectOption(SQL_AUTOCOMMIT, &autoCommit))) autoCommit = 0;
  if (autoCommit != SQL_AUTOCOMMIT_OFF) return true;
  if (!Succeeded(api->Transact(completion))) return false;
  (void)api->SetConnectOption(SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  return true;
}
}  // namespace

bool CMVBBaseConnect::CommitTrans() { return EndTransaction(*this, SQL_COMMIT); }
bool CMVBBaseConnect::RollbackTrans() { return EndTransaction(*this, SQL_ROLLBACK); }

SQLLEN CMVBBaseConnect::Execute(const std::u16string& sql, const std::vector<CMVBValue>& parameters) {
  if (!IsConnected(false)) RaiseDatabaseError(mv::db::kNotConnected);
  SQLLEN rows = -1;
  int code = ExecuteSql(nullptr, sql, parameters, &rows);
  if (code != mv::db::kOk) RaiseDatabaseError(code);
  return rows;
}

CMVBRecordset* CMVBBaseConnect::OpenRecordset(const std::u16string& source, int options) {
  if (!IsConnected(false)) RaiseDatabaseError(mv::db::kNotConnected);
  char name[32];
  std::snprintf(name, sizeof name, "Recordset_%d", GetRecordsetCount());
  m_recordsets.push_back(std::make_unique<CMVBRecordset>(this, mv::Utf8ToUtf16(name), source,
                                                         MVBTypeMap::CursorTypeFromOptions(options)));
  CMVBRecordset* recordset = m_recordsets.back().get();
  int code = recordset->Open();
  if (code != mv::db::kOk) {
    m_recordsets.pop_back();
    RaiseDatabaseError(code);
  }
  return recordset;
}

CMVBRecordset* CMVBBaseConnect::GetRecordsetAt(int index) {
  if (index < 0 || index >= GetRecordsetCount()) return nullptr;
  return m_recordsets[static_cast<size_t>(index)].get();
}

void CMVBBaseConnect::RemoveRecordset(CMVBRecordset* recordset) {
  std::erase_if(m_recordsets, [&](const auto& r) { return r.get() == recordset; });
}

int CMVBBaseConnect::ReadCatalog(const CatalogCall& call, std::vector<std::vector<CMVBValue>>& rows) {
  rows.clear();
  if (!IsConnected(false)) return mv::db::kNotConnected;
  SQLHSTMT statement = AllocateStatement();
  CMVBOdbcApi* api = GetOdbcApi();
  if (statement == nullptr || api == nullptr) return mv::db::kOdbcError;
  int code = mv::db::kOdbcError;
  ColumnBuffers buffers;
  if (Succeeded(call(*api, statement)) && BindResultColumns(statement, buffers)) {
    for (;;) {
      buffers.Clear();
      SQLRETURN rc = api->Fetch(statement);
      if (rc == SQL_NO_DATA) {
        code = mv::db::kOk;
        break;
      }
      if (!Succeeded(rc)) break;
      std::vector<CMVBValue> row;
      for (SQLSMALLINT i = 0; i < buffers.Count(); ++i) row.push_back(buffers.Value(i));
      rows.push_back(std::move(row));
    }
  }
  FreeStatement(statement, true);
  return code;
}

std::vector<std::u16string> CMVBBaseConnect::TableNames() {
  std::vector<std::vector<CMVBValue>> rows;
  std::vector<std::u16string> names;
  std::u16string type = u"TABLE";
  if (ReadCatalog(
          [&](CMVBOdbcApi& api, SQLHSTMT s) {
            return api.Tables(s, nullptr, 0, nullptr, 0, nullptr, 0, Wide(type), SQL_NTS);
          },
          rows) != mv::db::kOk) {
    return names;
  }
  for (const auto& row : rows) {
    if (row.size() > 2) names.push_back(row[2].ToText());  // TABLE_NAME
  }
  return names;
}

std::u16string CMVBBaseConnect::GetTypeName(std::int16_t sqlType, std::int32_t size, std::int16_t scale) {
  if (!IsConnected(false) || !SupportsFunction(SQL_API_SQLGETTYPEINFO)) return {};
  for (std::int16_t candidate : MVBTypeMap::Fallbacks(sqlType)) {
    std::vector<std::vector<CMVBValue>> rows;
    if (ReadCatalog([&](CMVBOdbcApi& api, SQLHSTMT s) { return api.GetTypeInfo(s, candidate); }, rows) !=
        mv::db::kOk) {
      continue;
    }
    for (const auto& row : rows) {
      // 1 TYPE_NAME, 3 COLUMN_SIZE, 6 CREATE_PARAMS, 14 MINIMUM_SCALE, 15 MAXIMUM_SCALE.
      if (row.size() < 6 || row[0].IsEmpty()) continue;
      const std::u16string params = row[5].ToText();
      const std::int32_t columnSize = row[2].IsEmpty() ? size : row[2].ToLong();
      const bool twoParams = params.find(u',') != std::u16string::npos;
      const std::int32_t minScale = row.size() > 13 && !row[13].IsEmpty() ? row[13].ToLong() : scale;
      const std::int32_t maxScale = row.size() > 14 && !row[14].IsEmpty() ? row[14].ToLong() : scale;
      if (!(params.empty() || columnSize >= size) || !(!twoParams || maxScale >= scale)) continue;
      std::u16string name = row[0].ToText();
      if (params.empty()) return name;
      size_t open = name.find(u'(');
      std::u16string prefix = name.substr(0, open), suffix;
      if (open != std::u16string::npos) {
        size_t close = name.find(u')', open);
        if (close != std::u16string::npos) suffix = name.substr(close + 1);
      }
      std::u16string arguments = mv::FormatInt(size);
      if (twoParams) arguments += u"," + mv::FormatInt(std::max<std::int32_t>(scale, minScale));
      return prefix + u"(" + arguments + u")" + suffix;
    }
  }
  return {};
}

CMVBDatabase::~CMVBDatabase() { CMVBDatabase::Close(); }

void CMVBDatabase::Close() {
  m_tableDefs.clear();
  m_tableDefsListed = false;
  CMVBBaseConnect::Close();
}

int CMVBDatabase::RefreshTableDefs() {
  if (!IsConnected(false)) return mv::db::kNotConnected;
  std::vector<std::u16string> names = TableNames();
  m_tableDefs.clear();
  for (auto& name : names) m_tableDefs.push_back(std::make_unique<CMVBTableDef>(this, std::move(name)));
  m_tableDefsListed = true;
  return mv::db::kOk;
}

int CMVBDatabase::GetTableDefCount() {
  if (!m_tableDefsListed) (void)RefreshTableDefs();
  return static_cast<int>(m_tableDefs.size());
}

CMVBTableDef* CMVBDatabase::GetTableDefAt(int index) {
  if (index < 0 || index >= GetTableDefCount()) return nullptr;
  return m_tableDefs[static_cast<size_t>(index)].get();
}

std::unique_ptr<CMVBTableDef> CMVBDatabase::CreateTableDef(std::u16string name) {
  return std::make_unique<CMVBTableDef>(this, std::move(name));
}

CMVBTableDef& CMVBDatabase::AppendTableDef(std::unique_ptr<CMVBTableDef> tableDef) {
  if (!IsConnected(false)) RaiseDatabaseError(mv::db::kNotConnected);
  if (!m_tableDefsListed) (void)RefreshTableDefs();
  if (int code = tableDef->CreateTable(); code != mv::db::kOk) RaiseDatabaseError(code);
  m_tableDefs.push_back(std::move(tableDef));
  return *m_tableDefs.back();
}

void CMVBDatabase::DeleteTableDef(const std::u16string& name) {
  if (!IsConnected(false)) RaiseDatabaseError(mv::db::kNotConnected);
  CMVBTableDef* table = FindTableDef(name);
  if (table == nullptr) {
    std::u16string text = GetErrorText(mv::db::kItemNotFound);
    text.replace(text.find(u"%s"), 2, name);
    RaiseDatabaseErrorText(text);
  }
  (void)ExecuteSql(nullptr, u"DROP TABLE " + QuoteIdentifier(table->GetName()), {}, nullptr);
  std::erase_if(m_tableDefs, [&](const auto& t) { return t.get() == table; });
}

CMVBTableDef* CMVBDatabase::FindTableDef(const std::u16string& name) {
  for (auto& t : m_tableDefs) {
    if (mv::EqualsNoCase(t->GetName(), name)) return t.get();
  }
  return nullptr;
}
