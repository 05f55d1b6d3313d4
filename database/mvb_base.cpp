#include "database/mvb_base.h"

#include <string>

#include "database/fb_api.h"
#include "database/mvb_columns.h"
#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

CMVBBase::CMVBBase(CMVBBase* parent, std::u16string name)
    : m_parent(parent), m_properties(std::make_unique<CMVBProperties>()) {
  m_properties->SetOwner(this);
  SetName(std::move(name));
}

CMVBBase::~CMVBBase() = default;

CMVBOdbcApi* CMVBBase::GetOdbcApi() {
  CMVBEngine* engine = GetEngine();
  return engine ? engine->GetOdbcApi() : nullptr;
}

CMVBFbApi* CMVBBase::GetFrontBaseApi() {
  CMVBEngine* engine = GetEngine();
  return engine ? engine->GetFrontBaseApi() : nullptr;
}

bool CMVBBase::GetUnicodeSupport() {
  CMVBEngine* engine = GetEngine();
  return engine != nullptr && engine->GetUnicodeSupport();
}

void CMVBBase::ReportError(std::unique_ptr<CMVBError> record) {
  if (m_parent) m_parent->ReportError(std::move(record));
}

bool CMVBBase::IsConnected(bool throughCollection) {
  CMVBBase* above = GetParent(throughCollection);
  return above != nullptr && above->IsConnected(throughCollection);
}

CMVBBase* CMVBBase::GetParent(bool throughCollection) const {
  if (!throughCollection) return m_parent;
  return m_collection ? m_collection->GetOwner() : nullptr;
}

void CMVBBase::PropagateProperty(const CMVBProperty& property) {
  for (CMVBCollection* collection : ChildCollections()) {
    for (int i = 0; i < collection->GetCount(); ++i) {
      auto copy = std::make_unique<CMVBProperty>(property);
      CMVBProperty* raw = copy.release();
      try {
        collection->GetAt(i)->Properties().Add(raw);
      } catch (...) {
        if (collection->GetAt(i)->Properties().IndexOfItem(raw) < 0) delete raw;
        throw;
      }
    }
  }
}

std::u16string CMVBBase::QuoteIdentifier(const std::u16string& name) {
  CMVBBaseConnect* connection = GetConnection();
  return connection ? connection->QuoteIdentifier(name) : name;
}

std::u16string CMVBBase::QualifyName(const std::u16string& table, const std::u16string& catalog,
                                     std::uint32_t catalogBit, const std::u16string& schema, std::uint32_t schemaBit) {
  CMVBBaseConnect* connection = GetConnection();
  return connection ? connection->QualifyName(table, catalog, catalogBit, schema, schemaBit) : table;
}

std::u16string CMVBBase::QualifyTableName(const std::u16string& table, const std::u16string& catalog,
                                          const std::u16string& schema) {
  CMVBBaseConnect* connection = GetConnection();
  return connection ? connection->QualifyTableName(table, catalog, schema) : table;
}

std::u16string CMVBBase::GetTypeName(std::int16_t sqlType, std::int32_t size, std::int16_t scale) {
  CMVBBaseConnect* connection = GetConnection();
  return connection ? connection->GetTypeName(sqlType, size, scale) : std::u16string();
}

CMVBValue CMVBBase::GetProperty(std::u16string_view name) const {
  CMVBProperty* property = FindProperty(name);
  return property ? property->GetValue() : CMVBValue();
}

void CMVBBase::SetProperty(const std::u16string& name, CMVBValue value, bool readOnly) {
  if (CMVBProperty* property = FindProperty(name)) {
    property->Assign(std::move(value));
    return;
  }
  auto* property = new CMVBProperty(name, std::move(value), false, !readOnly);
  if (int code = m_properties->Append(property, true); code != mv::db::kOk) {
    delete property;
    RaiseDatabaseError(code);
  }
}

std::u16string CMVBBase::GetName() const { return GetProperty(u"Name").ToText(); }

CMVBProperty* CMVBBase::CreateProperty(std::u16string name, std::u16string value, bool readOnly, bool inheritable) {
  auto* property = new CMVBProperty(std::move(name), CMVBValue::Text(std::move(value)), inheritable, !readOnly);
  if (int code = m_properties->Append(property, false); code != mv::db::kOk) {
    delete property;
    RaiseDatabaseError(code);
  }
  return property;
}

std::u16string FormatErrorText(int code, const std::u16string& argument) {
  std::u16string text = GetErrorText(code) ? GetErrorText(code) : GetErrorText(mv::db::kUnknownError);
  for (const char16_t* placeholder : {u"%s", u"%d"}) {
    size_t at = text.find(placeholder);
    if (at != std::u16string::npos) return text.replace(at, 2, argument);
  }
  return text;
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
  // Long texts go as long data, so that no driver cuts them at a varchar size.
  const SQLSMALLINT sqlType = slot.text.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
  return api.BindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType,
                           std::max<SQLULEN>(slot.text.size(), 1), 0, slot.text.data(),
                           static_cast<SQLLEN>(slot.text.size()), &slot.indicator);
}

}  // namespace

int CMVBBase::ExecuteSql(SQLHSTMT statement, const std::u16string& text, const std::vector<CMVBValue>& parameters,
                         SQLLEN* rowCount) {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  if (GetDriverType() == 1) {
    CMVBFbApi* fb = GetFrontBaseApi();
    CMVBBaseConnect* connection = GetConnection();
    if (fb == nullptr || connection == nullptr) return mv::db::kFrontBaseError;
    if (!parameters.empty()) return mv::db::kNotSupported;  // the client takes SQL text only
    return fb->ExecuteAndCommit(connection->GetNativeConnection(), text);
  }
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
  if (int code = BindParameters(statement); code != mv::db::kOk) {
    if (own) FreeStatement(statement, true);
    return code;
  }
  std::u16string sql = text;
  SQLRETURN rc = api->ExecDirect(statement, Wide(sql), SQL_NTS);
  AfterExecute(statement, rc);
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

bool CMVBBase::BindResultColumns(SQLHSTMT statement, ColumnBuffers& buffers, const std::vector<SQLUSMALLINT>& columns) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  SQLSMALLINT count = 0;
  if (!Succeeded(api->NumResultCols(statement, &count)) || count <= 0) return false;
  if (!columns.empty()) count = static_cast<SQLSMALLINT>(columns.size());
  buffers.Make(count);
  const int mask = GetUnicodeSupport() ? MVBTypeMap::kMaskAll : MVBTypeMap::kMaskNarrow;
  for (SQLSMALLINT i = 0; i < count; ++i) {
    const auto column = columns.empty() ? static_cast<SQLUSMALLINT>(i + 1) : columns[static_cast<size_t>(i)];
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

int CMVBBase::ReadCatalog(const CatalogCall& call, std::vector<std::vector<CMVBValue>>& rows) {
  rows.clear();
  if (!IsConnected(true)) return mv::db::kNotConnected;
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
