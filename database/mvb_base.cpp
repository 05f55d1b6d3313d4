#include "database/mvb_base.h"

#include <string>

#include "database/mvb_columns.h"
#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

CMVBOdbcApi* CMVBBase::GetOdbcApi() {
  CMVBEngine* engine = GetEngine();
  return engine ? engine->GetOdbcApi() : nullptr;
}

bool CMVBBase::GetUnicodeSupport() {
  CMVBEngine* engine = GetEngine();
  return engine != nullptr && engine->GetUnicodeSupport();
}

void CMVBBase::ReportError(std::unique_ptr<CMVBError> record) {
  if (m_parent) m_parent->ReportError(std::move(record));
}

std::u16string CMVBBase::QuoteIdentifier(const std::u16string& name) {
  CMVBBaseConnect* connection = GetConnection();
  return connection ? connection->QuoteIdentifier(name) : name;
}

SQLHSTMT CMVBBase::AllocateStatement() {
  if (!IsConnected(true)) return nullptr;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return nullptr;
  SQLHSTMT statement = nullptr;
  SQLRETURN rc = api->AllocStmt(&statement);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return nullptr;
  CMVBWorkspace* workspace = GetWorkspace();
  if (workspace && workspace->GetQueryTimeout() != 0) {
    (void)api->SetStmtOption(statement, SQL_QUERY_TIMEOUT, static_cast<SQLULEN>(workspace->GetQueryTimeout()));
  }
  return statement;
}

void CMVBBase::FreeStatement(SQLHSTMT statement, bool drop) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr || statement == nullptr) return;
  (void)api->FreeStmt(statement, SQL_RESET_PARAMS);
  (void)api->FreeStmt(statement, SQL_UNBIND);
  (void)api->FreeStmt(statement, SQL_CLOSE);
  if (drop) (void)api->FreeStmt(statement, SQL_DROP);
}

bool CMVBBase::SupportsFunction(SQLUSMALLINT function) {
  if (!IsConnected(true)) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  SQLUSMALLINT supported = 0;
  (void)api->GetFunctions(function, &supported);
  return supported != 0;
}

namespace {

// Parameter storage that stays put while the statement runs.
struct BoundParameter {
  std::string text;     // UTF-8 for text values
  std::int64_t integer = 0;
  double real = 0;
  SQLLEN indicator = 0;
};

SQLRETURN BindOne(CMVBOdbcApi& api, SQLHSTMT statement, SQLUSMALLINT number, const CMVBValue& value,
                  BoundParameter& slot) {
  switch (value.GetTag()) {
    case CMVBValue::kEmpty:
      slot.indicator = SQL_NULL_DATA;
      return api.BindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                               &slot.indicator);
    case CMVBValue::kBoolean:
    case CMVBValue::kByte:
    case CMVBValue::kInteger:
    case CMVBValue::kInteger32:
    case CMVBValue::kLong:
      slot.integer = value.ToLong();
      slot.indicator = 0;
      return api.BindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &slot.integer,
                               0, &slot.indicator);
    case CMVBValue::kSingle:
    case CMVBValue::kDouble:
      slot.real = value.ToDouble();
      slot.indicator = 0;
      return api.BindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &slot.real, 0,
                               &slot.indicator);
    case CMVBValue::kTextBuffer:
    case CMVBValue::kText:
      break;
  }
  slot.text = mv::Utf16ToUtf8(value.ToText());
  slot.indicator = static_cast<SQLLEN>(slot.text.size());
  return api.BindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                           std::max<SQLULEN>(slot.text.size(), 1), 0, slot.text.data(),
                           static_cast<SQLLEN>(slot.text.size()), &slot.indicator);
}

}  // namespace

int CMVBBase::ExecuteSql(SQLHSTMT statement, const std::u16string& text, const std::vector<CMVBValue>& parameters,
                         SQLLEN* rowCount) {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  if (GetDriverType() != 0) return mv::db::kOk;
  if (text.empty()) return mv::db::kEmptyStatement;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return mv::db::kOdbcError;
  const bool own = statement == nullptr;
  if (own) statement = AllocateStatement();
  if (statement == nullptr) return mv::db::kOdbcError;

  std::vector<BoundParameter> slots(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (!Succeeded(BindOne(*api, statement, static_cast<SQLUSMALLINT>(i + 1), parameters[i], slots[i]))) {
      if (own) FreeStatement(statement, true);
      return mv::db::kOdbcError;
    }
  }
  std::u16string sql = text;
  SQLRETURN rc = api->ExecDirect(statement, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS);
  // The parameters' storage ends here: unbind it before it goes.
  if (!parameters.empty()) (void)api->FreeStmt(statement, SQL_RESET_PARAMS);
  if (!Succeeded(rc)) {
    if (own) FreeStatement(statement, true);
    return mv::db::kOdbcError;
  }
  if (rowCount) {
    SQLLEN count = -1;
    if (!Succeeded(api->RowCount(statement, &count))) count = -1;
    *rowCount = count;
  }
  if (own) FreeStatement(statement, true);
  return mv::db::kOk;
}

bool CMVBBase::BindResultColumns(SQLHSTMT statement, ColumnBuffers& buffers) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  SQLSMALLINT count = 0;
  if (!Succeeded(api->NumResultCols(statement, &count)) || count <= 0) return false;
  buffers.Make(count);
  const int mask = GetUnicodeSupport() ? MVBTypeMap::kMaskAll : MVBTypeMap::kMaskNarrow;
  for (SQLSMALLINT i = 0; i < count; ++i) {
    const auto column = static_cast<SQLUSMALLINT>(i + 1);
    SQLWCHAR name[256];
    SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Succeeded(api->DescribeCol(statement, column, name, 256, &nameLength, &sqlType, &size, &decimals,
                                    &nullable))) {
      continue;
    }
    SQLLEN length = 0;
    if (Succeeded(api->ColAttributes(statement, column, SQL_COLUMN_LENGTH, nullptr, 0, nullptr, &length)) &&
        length >= 0 && size >= static_cast<SQLULEN>(length)) {
      size = static_cast<SQLULEN>(length);
    }
    ColumnBuffers::Column& c = buffers.At(i);
    c.cType = MVBTypeMap::Lookup(MVBTypeMap::kSqlType, MVBTypeMap::kCType, sqlType, mask);
    if (c.cType == 0) c.cType = SQL_C_CHAR;  // types outside the table arrive as text
    c.sqlType = sqlType;
    c.size = MVBTypeMap::BufferSize(c.cType, size, sqlType);
    if (c.cType == SQL_C_CHAR && c.size < 64) c.size = 64;  // room for any number written as text
    c.buffer.reset(new (std::nothrow) unsigned char[static_cast<size_t>(c.size)]());
    if (!c.buffer ||
        !Succeeded(api->BindCol(statement, column, c.cType, c.buffer.get(), c.size, &c.indicator))) {
      c.buffer.reset();
      c.size = 0;
    }
  }
  return true;
}
