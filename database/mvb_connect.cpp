#include "database/mvb_connect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database/fb_api.h"
#include "database/mvb_columns.h"
#include "database/mvb_engine.h"
#include "database/mvb_querydef.h"
#include "database/mvb_recordset.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

std::optional<std::u16string> ConnectStringValue(const std::u16string& connect, std::u16string_view key) {
  size_t at = connect.find(key);
  if (at == std::u16string::npos) return std::nullopt;
  size_t begin = at + key.size();
  while (begin < connect.size() && (connect[begin] == u' ' || connect[begin] == u'\t')) ++begin;
  size_t end = connect.find(u';', begin);
  if (end == std::u16string::npos) end = connect.size();
  return connect.substr(begin, end - begin);
}

CMVBBaseConnect::CMVBBaseConnect(CMVBWorkspace* workspace, std::u16string name, bool exclusive, bool readOnly)
    : CMVBBase(workspace, std::move(name)),
      m_queryDefs(std::make_unique<CMVBCollection>(this, CMVBCollection::kQueryDefs)),
      m_recordsets(std::make_unique<CMVBCollection>(this, CMVBCollection::kRecordsets)) {
  SetFlag(kReadOnly, readOnly);
  SetFlag(kExclusive, exclusive);
  SetProperty(u"Transactions", CMVBValue::Integer(0), true);
  SetProperty(u"CommitBehavior", CMVBValue::Integer(0), true);
  SetProperty(u"RollbackBehavior", CMVBValue::Integer(0), true);
  SetProperty(u"IsolationLevels", CMVBValue::Long(0), true);
  SetProperty(u"ConformanceLevel", CMVBValue::Long(0), true);
  SetProperty(u"CursorTypes", CMVBValue::Long(1), true);
  SetProperty(u"DriverVersion", CMVBValue::Double(0.0), true);
}

CMVBBaseConnect::~CMVBBaseConnect() {
  m_recordsets->Clear();
  m_queryDefs->Clear();
  Disconnect();
}

CMVBEngine* CMVBBaseConnect::GetEngine() {
  CMVBEngine* engine = CMVBBase::GetEngine();
  if (engine) engine->SetConnectionHandle(m_hdbc);
  return engine;
}

bool CMVBBaseConnect::IsConnected(bool) {
  switch (GetDriverType()) {
    case 0: return m_connected;
    case 1: return m_fbConnection != nullptr;
    default: return false;
  }
}

std::u16string CMVBBaseConnect::GetUserName() {
  if (!m_userName.empty()) return m_userName;
  return m_parent ? m_parent->GetUserName() : std::u16string();
}

int CMVBBaseConnect::Open(const std::u16string& connect) {
  CMVBEngine* engine = GetEngine();
  if (engine == nullptr || engine->BindClient() != mv::db::kOk) return mv::db::kCantInitDriver;
  CMVBWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return mv::db::kCantInitDriver;
  if (IsConnected(false)) return mv::db::kAlreadyConnected;
  switch (GetDriverType()) {
    case 0: return OpenOdbc(*workspace, connect);
    case 1: return OpenFrontBase(*workspace, connect);
    default: return mv::db::kOk;
  }
}

int CMVBBaseConnect::OpenOdbc(CMVBWorkspace& workspace, const std::u16string& connect) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return mv::db::kCantInitDriver;
  if (workspace.GetEnvironmentHandle() == nullptr) {
    SQLRETURN rc = api->AllocEnv(workspace.EnvironmentHandleSlot());
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) return mv::db::kOdbcError;
  }
  GetEngine();  // the workspace's environment is the current one from here on
  SQLRETURN rc = api->AllocConnect(&m_hdbc);
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
    m_hdbc = nullptr;
    return mv::db::kOdbcError;
  }
  GetEngine();

  if (connect.empty()) {
    // The driver manager asks the user for a data source.
    std::u16string input;
    SQLWCHAR output[256] = {};
    SQLSMALLINT outputLength = 0;
    rc = api->DriverConnect(nullptr, Wide(input), SQL_NTS, output, 256, &outputLength, SQL_DRIVER_COMPLETE_REQUIRED);
    if (Succeeded(rc)) {
      m_connected = true;
      m_connect = reinterpret_cast<const char16_t*>(output);
      ReadDriverInfo();
      return mv::db::kOk;
    }
    if (rc == SQL_NO_DATA) {
      Close();
      return mv::db::kUserCancelled;
    }
  }
  std::optional<std::u16string> dsn = ConnectStringValue(connect, u"DSN=");
  std::u16string user = ConnectStringValue(connect, u"UID=").value_or(workspace.GetUserName());
  std::u16string password = ConnectStringValue(connect, u"PWD=").value_or(workspace.GetPassword());
  std::int64_t loginTimeout = workspace.GetLoginTimeout();
  if (auto text = ConnectStringValue(connect, u"LOGINTIMEOUT=")) loginTimeout = mv::ParseInt(*text).value_or(0);
  // An over-long value would be cut by the driver: refuse it instead.
  if (!dsn || dsn->size() > kMaxConnectValue || user.size() > kMaxConnectValue ||
      password.size() > kMaxConnectValue) {
    Close();
    return mv::db::kCantConnect;
  }
  if (loginTimeout > 0) (void)api->SetConnectOption(SQL_LOGIN_TIMEOUT, static_cast<SQLULEN>(loginTimeout));
  rc = api->Connect(Wide(*dsn), SQL_NTS, Wide(user), SQL_NTS, Wide(password), SQL_NTS);
  if (!Succeeded(rc)) {
    Close();
    return mv::db::kCantConnect;
  }
  m_connected = true;
  m_connect = connect;
  ReadDriverInfo();
  return mv::db::kOk;
}

int CMVBBaseConnect::OpenFrontBase(CMVBWorkspace& workspace, const std::u16string& connect) {
  CMVBFbApi* fb = GetFrontBaseApi();
  if (fb == nullptr) return mv::db::kCantInitDriver;
  const std::u16string host = ConnectStringValue(connect, u"SERVER=").value_or(u"");
  const std::u16string database = ConnectStringValue(connect, u"DATABASE=").value_or(GetName());
  SetProperty(u"PhysicalName", CMVBValue::Text(database));
  const std::u16string databasePassword = ConnectStringValue(connect, u"DBPWD=").value_or(workspace.GetPassword());
  const std::u16string user = ConnectStringValue(connect, u"UID=").value_or(GetUserName());
  const std::u16string userPassword = ConnectStringValue(connect, u"USERPWD=").value_or(workspace.GetPassword());
  for (const std::u16string* value : {&host, &database, &databasePassword, &user, &userPassword}) {
    if (value->size() > kMaxConnectValue) return mv::db::kCantConnect;
  }
  m_fbConnection = fb->ConnectToDatabase(database, host, databasePassword);
  if (m_fbConnection != nullptr) {
    CMVBFbApi::MetaData session = fb->CreateSession(m_fbConnection, user, userPassword);
    const bool ok = fb->ErrorCount(session) == 0;
    fb->Release(session);
    if (ok) {
      m_connect = connect;
      return mv::db::kOk;
    }
    fb->CloseAndRelease(m_fbConnection);
    m_fbConnection = nullptr;
  }
  return mv::db::kCantConnect;
}

namespace {

bool IsPlainIdentifier(const std::u16string& name) {
  if (name.empty() || (name[0] >= u'0' && name[0] <= u'9')) return false;
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
}

std::u16string WithCase(std::u16string text, std::uint16_t rule) {
  for (char16_t& c : text) {
    if (rule == SQL_IC_UPPER) c = mv::ToUpper(c);
    if (rule == SQL_IC_LOWER) c = mv::ToLower(c);
  }
  return text;
}

}  // namespace

std::u16string CMVBBaseConnect::QuoteIdentifier(const std::u16string& name) {
  if (name.empty()) return {};
  // A data source without a quote character gets plain names as they are;
  // any other name is quoted the standard way, so that no name can change
  // what the statement does.
  char16_t quote = m_info.quoteChar;
  if (quote == 0 && IsPlainIdentifier(name)) return WithCase(name, m_info.identifierCase);
  if (quote == 0) quote = u'"';
  std::u16string out(1, quote);
  for (char16_t c : name) {
    if (c == quote) out.push_back(quote);  // doubled, so that it cannot end the identifier
    out.push_back(c);
  }
  out.push_back(quote);
  return WithCase(std::move(out), m_info.quotedIdentifierCase);
}

std::u16string CMVBBaseConnect::QualifyTableName(const std::u16string& table, const std::u16string& catalog,
                                                 const std::u16string& schema) {
  if (table.empty()) return {};
  std::u16string catalogPart;
  // A catalog without a separator to write it with is left out.
  if (!catalog.empty() && m_info.catalogSeparator != 0) {
    catalogPart = m_info.catalogLocation == SQL_CL_START
                      ? QuoteIdentifier(catalog) + m_info.catalogSeparator
                      : std::u16string(1, m_info.catalogSeparator) + QuoteIdentifier(catalog);
  }
  std::u16string schemaPart = schema.empty() ? std::u16string() : QuoteIdentifier(schema) + u".";
  if (m_info.catalogLocation == SQL_CL_START) return catalogPart + schemaPart + QuoteIdentifier(table);
  return schemaPart + QuoteIdentifier(table) + catalogPart;
}

std::u16string CMVBBaseConnect::QualifyName(const std::u16string& table, const std::u16string& catalog,
                                            std::uint32_t catalogBit, const std::u16string& schema,
                                            std::uint32_t schemaBit) {
  return QualifyTableName(table, (m_info.catalogUsage & catalogBit) ? catalog : std::u16string(),
                          (m_info.schemaUsage & schemaBit) ? schema : std::u16string());
}

int CMVBBaseConnect::GetDriverKind() {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr || !m_connected) return 0;
  char name[256] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(api->GetInfo(SQL_DRIVER_NAME, name, sizeof name, &length)) || length <= 0) return 0;
  if (std::strcmp(name, "SQLSRV32.DLL") == 0) return 1;
  if (std::strcmp(name, "IBINT13.DLL") == 0) return 2;
  return 3;
}

void CMVBBaseConnect::ReadDriverInfo() {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr || !m_connected) return;
  auto text = [&](SQLUSMALLINT type, SQLSMALLINT capacity, std::u16string& out) {
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, 0);
    SQLSMALLINT length = 0;
    if (!Succeeded(api->GetInfo(type, buffer.data(), capacity, &length)) || length <= 0) return false;
    out = mv::Utf8ToUtf16(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size() - 1)));
    return true;
  };
  auto number32 = [&](SQLUSMALLINT type, std::uint32_t& out) {
    SQLUINTEGER value = 0;
    SQLSMALLINT length = 0;
    if (Succeeded(api->GetInfo(type, &value, sizeof value, &length)) && value != 0) out = value;
  };
  auto number16 = [&](SQLUSMALLINT type, std::uint16_t& out) {
    SQLUSMALLINT value = 0;
    SQLSMALLINT length = 0;
    if (Succeeded(api->GetInfo(type, &value, sizeof value, &length)) && value != 0) out = value;
  };
  auto property16 = [&](SQLUSMALLINT type, const std::u16string& name) {
    std::uint16_t value = 0;
    number16(type, value);
    if (value != 0) SetProperty(name, CMVBValue::Integer(static_cast<std::int16_t>(value)), true);
  };
  auto property32 = [&](SQLUSMALLINT type, const std::u16string& name) {
    std::uint32_t value = 0;
    number32(type, value);
    if (value != 0) SetProperty(name, CMVBValue::Long(static_cast<std::int32_t>(value)), true);
  };
  std::u16string answer;
  if (text(SQL_USER_NAME, 256, answer)) m_userName = answer;
  number32(SQL_SCROLL_CONCURRENCY, m_info.scrollConcurrency);
  property32(SQL_SCROLL_OPTIONS, u"CursorTypes");
  number32(SQL_FETCH_DIRECTION, m_info.fetchDirections);
  number32(SQL_POS_OPERATIONS, m_info.positionedOperations);
  number32(SQL_POSITIONED_STATEMENTS, m_info.positionedStatements);
  property16(SQL_TXN_CAPABLE, u"Transactions");
  property32(SQL_TXN_ISOLATION_OPTION, u"IsolationLevels");
  number16(SQL_CURSOR_COMMIT_BEHAVIOR, m_info.cursorCommit);
  number16(SQL_CURSOR_ROLLBACK_BEHAVIOR, m_info.cursorRollback);
  if (HasFlag(kReadOnly)) {
    (void)api->SetConnectOption(SQL_ACCESS_MODE, SQL_MODE_READ_ONLY);
  } else {
    char readOnly[2] = {};
    SQLSMALLINT length = 0;
    const bool read = Succeeded(api->GetInfo(SQL_DATA_SOURCE_READ_ONLY, readOnly, sizeof readOnly, &length));
    SetFlag(kReadOnly, !read || length != 1 || readOnly[0] == 'Y');
  }
  if (text(SQL_DRIVER_ODBC_VER, 6, answer)) {
    SetProperty(u"DriverVersion", CMVBValue::Double(mv::ParseDouble(answer).value_or(0.0)), true);
  }
  {
    SQLUSMALLINT apiLevel = 2, sqlLevel = 0;
    SQLSMALLINT length = 0;
    if (!Succeeded(api->GetInfo(SQL_ODBC_API_CONFORMANCE, &apiLevel, sizeof apiLevel, &length))) apiLevel = 2;
    if (Succeeded(api->GetInfo(SQL_ODBC_SQL_CONFORMANCE, &sqlLevel, sizeof sqlLevel, &length))) {
      SetProperty(u"ConformanceLevel", CMVBValue::Long(std::min(apiLevel, sqlLevel)), true);
    }
  }
  if (text(SQL_IDENTIFIER_QUOTE_CHAR, 2, answer) && answer[0] != u' ') m_info.quoteChar = answer[0];
  if (text(SQL_CATALOG_NAME_SEPARATOR, 2, answer)) m_info.catalogSeparator = answer[0];
  number16(SQL_CATALOG_LOCATION, m_info.catalogLocation);
  number32(SQL_CATALOG_USAGE, m_info.catalogUsage);
  number32(SQL_SCHEMA_USAGE, m_info.schemaUsage);
  number16(SQL_IDENTIFIER_CASE, m_info.identifierCase);
  number16(SQL_QUOTED_IDENTIFIER_CASE, m_info.quotedIdentifierCase);
  number16(SQL_MAX_IDENTIFIER_LEN, m_info.maxIdentifier);
  number16(SQL_MAX_CATALOG_NAME_LEN, m_info.maxCatalogName);
  number16(SQL_MAX_SCHEMA_NAME_LEN, m_info.maxSchemaName);
  number16(SQL_MAX_TABLE_NAME_LEN, m_info.maxTableName);
  number16(SQL_MAX_COLUMN_NAME_LEN, m_info.maxColumnName);
  number16(SQL_MAX_CURSOR_NAME_LEN, m_info.maxCursorName);
  if (text(SQL_PROCEDURES, 2, answer)) m_info.procedures = answer == u"Y";
}

std::int32_t CMVBBaseConnect::GetIsolationLevels() {
  std::int32_t levels = GetProperty(u"IsolationLevels").ToLong();
  if (levels != 0 || !IsConnected(false)) return levels;
  CMVBOdbcApi* api = GetOdbcApi();
  SQLUINTEGER value = 0;
  SQLSMALLINT length = 0;
  if (api == nullptr || !Succeeded(api->GetInfo(SQL_DEFAULT_TXN_ISOLATION, &value, sizeof value, &length))) return 0;
  return static_cast<std::int32_t>(value);
}

void CMVBBaseConnect::Disconnect() {
  if (m_fbConnection != nullptr) {
    if (CMVBFbApi* fb = GetFrontBaseApi()) fb->CloseAndRelease(m_fbConnection);
    m_fbConnection = nullptr;
  }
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
  // Recordsets write their pending edits while the connection still stands.
  m_recordsets->Clear();
  m_queryDefs->Clear();
  m_connect.clear();
  Disconnect();
}

bool CMVBBaseConnect::BeginTrans(int isolationLevel) {
  if (!IsConnected(false) || !GetTransactions()) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  if (isolationLevel >= 1) {
    if ((isolationLevel & GetProperty(u"IsolationLevels").ToLong()) == 0) return false;
    if (!Succeeded(api->SetConnectOption(SQL_TXN_ISOLATION, static_cast<SQLULEN>(isolationLevel)))) return false;
  }
  return Succeeded(api->SetConnectOption(SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
}

bool CMVBBaseConnect::IsInTransaction() {
  if (!IsConnected(false) || !GetTransactions()) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  SQLULEN autoCommit = 0;  // a driver may write 32 or 64 bits
  return Succeeded(api->GetConnectOption(SQL_AUTOCOMMIT, &autoCommit)) && autoCommit == SQL_AUTOCOMMIT_OFF;
}

namespace {
bool EndTransaction(CMVBBaseConnect& connection, SQLUSMALLINT completion) {
  if (!connection.IsConnected(false) || !connection.GetTransactions()) return false;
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
  if (!IsConnected(false)) {
    if (GetKind() != CMVBCollection::kDatabase) RaiseDatabaseError(mv::db::kNotConnected);
    (void)Open(m_connect);  // a closed database tries to open again
  }
  char name[32];
  std::snprintf(name, sizeof name, "Recordset_%d", m_recordsets->GetCount());
  auto* recordset =
      new CMVBRecordset(this, mv::Utf8ToUtf16(name), source, MVBTypeMap::CursorTypeFromOptions(options));
  if (int code = m_recordsets->Append(recordset, true); code != mv::db::kOk) {
    delete recordset;
    RaiseDatabaseError(code);
  }
  if (int code = recordset->Open(); code != mv::db::kOk) {
    (void)m_recordsets->Remove(recordset, true);
    RaiseDatabaseError(code);
  }
  return recordset;
}

CMVBQueryDef* CMVBBaseConnect::CreateQueryDef(std::u16string name, std::u16string sql) {
  return AddPending(*m_queryDefs, std::make_unique<CMVBQueryDef>(this, std::move(name), std::move(sql)));
}

int CMVBBaseConnect::ListTables(std::vector<TableRecord>& tables) {
  tables.clear();
  std::vector<std::vector<CMVBValue>> rows;
  std::u16string type = u"TABLE";
  int code = ReadCatalog(
      [&](CMVBOdbcApi& api, SQLHSTMT s) {
        return api.Tables(s, nullptr, 0, nullptr, 0, nullptr, 0, Wide(type), SQL_NTS);
      },
      rows);
  if (code != mv::db::kOk) return code;
  for (const auto& row : rows) {
    if (row.size() < 3 || row[2].IsEmpty()) continue;
    tables.push_back({row[0].ToText(), row[1].ToText(), row[2].ToText()});
  }
  return mv::db::kOk;
}

std::u16string CMVBBaseConnect::GetTypeName(std::int16_t sqlType, std::int32_t size, std::int16_t scale) {
  if (!IsConnected(false) || !SupportsFunction(SQL_API_SQLGETTYPEINFO)) return {};
  const bool scales = GetDriverVersion() >= 2;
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
      const std::int32_t minScale = scales && row.size() > 13 && !row[13].IsEmpty() ? row[13].ToLong() : scale;
      const std::int32_t maxScale = scales && row.size() > 14 && !row[14].IsEmpty() ? row[14].ToLong() : scale;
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
