#include "database/mvb_querydef.h"

#include <cstring>

#include "database/mvb_connect.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

namespace {
// The catalog and schema usage bit of procedure calls.
constexpr std::uint32_t kUseProcedureCall = 2;
}  // namespace

CMVBQueryDef::CMVBQueryDef(CMVBBase* parent, std::u16string name, std::u16string sql)
    : CMVBBaseDef(parent, std::move(name)),
      m_parameters(std::make_unique<CMVBCollection>(this, CMVBCollection::kParameters)) {
  SetProperty(u"SQL", CMVBValue::Text(std::move(sql)));
  // Parameters come with the procedure list, never from a refresh of their own.
  m_parameters->SetFilled();
}

CMVBQueryDef::~CMVBQueryDef() { m_parameters->Clear(); }

CMVBParameter* CMVBQueryDef::CreateParameter(std::u16string name, std::int16_t direction, std::int16_t type,
                                             std::int32_t size, std::int16_t scale) {
  return AddPending(*m_parameters,
                    std::make_unique<CMVBParameter>(this, std::move(name), direction, type, size, scale));
}

void CMVBQueryDef::CloseFromScript() { RaiseDatabaseError(mv::db::kQueryNotOpen); }

bool CMVBQueryDef::IsLocal() {
  CMVBBaseConnect* connection = GetConnection();
  return connection != nullptr && !connection->SupportsProcedures();
}

std::u16string CMVBQueryDef::GetCallText() {
  // A data source without procedures keeps the statement here: it runs as
  // written, its markers taking the parameters.
  if (IsLocal()) return GetSqlProperty();
  std::u16string markers;
  bool returnValue = false;
  for (int i = 0; i < m_parameters->GetCount(); ++i) {
    switch (m_parameters->At<CMVBParameter>(i)->GetDirection()) {
      case SQL_PARAM_INPUT:
      case SQL_PARAM_INPUT_OUTPUT:
      case SQL_PARAM_OUTPUT:
        markers += markers.empty() ? u"?" : u", ?";
        break;
      case SQL_RESULT_COL: break;
      case SQL_RETURN_VALUE:
        if (returnValue) return {};
        returnValue = true;
        break;
      default: return {};
    }
  }
  std::u16string text = returnValue ? u"{?=CALL " : u"{CALL ";
  text += QualifyName(GetName(), GetCatalog(), kUseProcedureCall, GetSchema(), kUseProcedureCall);
  if (!markers.empty()) text += u"(" + markers + u")";
  return text + u"}";
}

int CMVBQueryDef::ExecuteOn(SQLHSTMT statement) {
  const std::u16string text = GetCallText();
  if (text.empty()) return mv::db::kEmptyStatement;
  m_parametersPending = true;
  return ExecuteSql(statement, text);
}

int CMVBQueryDef::BindParameters(SQLHSTMT statement) {
  if (!m_parametersPending) return mv::db::kOk;
  m_parametersPending = false;
  return BindAllParameters(statement);
}

int CMVBQueryDef::BindAllParameters(SQLHSTMT statement) {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  for (int i = 0; i < m_parameters->GetCount(); ++i) {
    if (!m_parameters->At<CMVBParameter>(i)->Bind(statement, i)) return mv::db::kOdbcError;
  }
  return mv::db::kOk;
}

void CMVBQueryDef::AfterExecute(SQLHSTMT, SQLRETURN) {
  for (int i = 0; i < m_parameters->GetCount(); ++i) m_parameters->At<CMVBParameter>(i)->TakeOutput();
}

int CMVBQueryDef::CreateProcedure() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  if (IsLocal()) return mv::db::kOk;
  std::u16string declarations;
  for (int i = 0; i < m_parameters->GetCount(); ++i) {
    auto* parameter = m_parameters->At<CMVBParameter>(i);
    const std::int16_t sqlType =
        MVBTypeMap::Lookup(MVBTypeMap::kDataType, MVBTypeMap::kSqlType, parameter->GetType(), MVBTypeMap::kMaskAll);
    const std::u16string typeName = sqlType ? GetTypeName(sqlType, parameter->GetSize(), 0) : std::u16string();
    if (typeName.empty()) {
      RaiseDatabaseErrorText(FormatErrorText(mv::db::kTypeNotSupported, mv::FormatInt(parameter->GetType())));
    }
    std::u16string name = parameter->GetName();
    if (name.empty() || name[0] != u'@') name = u"@" + name;
    const std::int16_t direction = parameter->GetDirection();
    declarations += (i ? u", " : u"") + QuoteIdentifier(name) + u" " + typeName +
                    (direction == SQL_PARAM_INPUT_OUTPUT || direction == SQL_PARAM_OUTPUT ? u" OUTPUT" : u"");
  }
  std::u16string text = u"CREATE PROC " + QualifyName(GetName(), GetCatalog(), kUseProcedureCall, GetSchema(),
                                                      kUseProcedureCall);
  if (!declarations.empty()) text += u" (" + declarations + u")";
  return ExecuteSql(nullptr, text + u" AS " + GetSqlProperty());
}

int CMVBQueryDef::DropProcedure() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  if (IsLocal()) return mv::db::kOk;
  return ExecuteSql(nullptr, u"DROP PROC " + QualifyName(GetName(), GetCatalog(), kUseProcedureCall, GetSchema(),
                                                         kUseProcedureCall));
}

int CMVBQueryDef::ReadParameters() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  m_parameters->ClearMembers();
  std::vector<std::vector<CMVBValue>> rows;
  std::u16string catalog = GetCatalog(), schema = GetSchema(), name = GetName();
  int code = ReadCatalog(
      [&](CMVBOdbcApi& api, SQLHSTMT s) {
        return api.ProcedureColumns(s, catalog.empty() ? nullptr : Wide(catalog), catalog.empty() ? 0 : SQL_NTS,
                                    schema.empty() ? nullptr : Wide(schema), schema.empty() ? 0 : SQL_NTS, Wide(name),
                                    SQL_NTS, nullptr, 0);
      },
      rows);
  if (code != mv::db::kOk) return code;
  for (const auto& row : rows) {
    // 4 column name, 5 column type, 6 data type, 8 column size, 10 decimal digits.
    if (row.size() < 10 || row[3].IsEmpty()) continue;
    auto* parameter = new CMVBParameter(
        this, row[3].ToText(), row[4].ToInteger(),
        MVBTypeMap::Lookup(MVBTypeMap::kSqlType, MVBTypeMap::kDataType, row[5].ToInteger(), MVBTypeMap::kMaskAll),
        row[7].ToLong(), row[9].ToInteger());
    if (int append = m_parameters->Append(parameter, true); append != mv::db::kOk) {
      delete parameter;
      m_parameters->ClearMembers();
      return append;
    }
  }
  return mv::db::kOk;
}

CMVBParameter::CMVBParameter(CMVBQueryDef* queryDef, std::u16string name, std::int16_t direction, std::int16_t type,
                             std::int32_t size, std::int16_t scale)
    : CMVBBase(queryDef, std::move(name)) {
  SetProperty(u"Description", CMVBValue::Integer(direction));
  SetProperty(u"Type", CMVBValue::Integer(type));
  SetProperty(u"Size", CMVBValue::Long(size));
  SetProperty(u"Scale", CMVBValue::Integer(scale));
}

bool CMVBParameter::Bind(SQLHSTMT statement, int position) {
  const std::int16_t direction = GetDirection();
  if (direction == SQL_RESULT_COL) return true;
  if (direction < SQL_PARAM_INPUT || direction > SQL_RETURN_VALUE) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  std::int16_t sqlType = MVBTypeMap::Lookup(MVBTypeMap::kDataType, MVBTypeMap::kSqlType, GetType(), MVBTypeMap::kMaskAll);
  // The value's own kind decides for an input of a type the table lacks.
  const bool input = direction == SQL_PARAM_INPUT;
  CMVBValue value = m_value;
  const bool number = value.GetTag() != CMVBValue::kText && value.GetTag() != CMVBValue::kTextBuffer;
  const bool real = value.GetTag() == CMVBValue::kSingle || value.GetTag() == CMVBValue::kDouble;
  if (!input) {
    // Outputs are prepared as the declared type says.
    const std::int16_t tag =
        MVBTypeMap::Lookup(MVBTypeMap::kDataType, MVBTypeMap::kTag, GetType(), MVBTypeMap::kMaskAll);
    value = tag ? value.ConvertedTo(static_cast<CMVBValue::Tag>(tag)) : value;
  }
  const SQLSMALLINT ioType = direction == SQL_RETURN_VALUE ? SQL_PARAM_OUTPUT : direction;
  m_indicator = 0;
  m_bound = 0;
  if (value.IsEmpty() && input) {
    m_indicator = SQL_NULL_DATA;
    if (sqlType == 0) sqlType = SQL_VARCHAR;
    if (!Succeeded(api->BindParameter(statement, static_cast<SQLUSMALLINT>(position + 1), ioType, SQL_C_CHAR, sqlType,
                                      1, 0, nullptr, 0, &m_indicator))) {
      return false;
    }
  } else if (value.GetTag() != CMVBValue::kEmpty && number && !real) {
    m_integer = value.ToLong();
    m_bound = 1;
    if (sqlType == 0) sqlType = SQL_BIGINT;
    if (!Succeeded(api->BindParameter(statement, static_cast<SQLUSMALLINT>(position + 1), ioType, SQL_C_SBIGINT,
                                      sqlType, 19, 0, &m_integer, 0, &m_indicator))) {
      return false;
    }
  } else if (real) {
    m_real = value.ToDouble();
    m_bound = 2;
    if (sqlType == 0) sqlType = SQL_DOUBLE;
    if (!Succeeded(api->BindParameter(statement, static_cast<SQLUSMALLINT>(position + 1), ioType, SQL_C_DOUBLE,
                                      sqlType, 15, 0, &m_real, 0, &m_indicator))) {
      return false;
    }
  } else {
    // Text, and outputs of a type without a number: a buffer of the
    // declared size, capped as column buffers are.
    m_narrow = mv::Utf16ToUtf8(value.ToText());
    const size_t capacity = std::max<size_t>(
        m_narrow.size() + 1, input ? 0 : static_cast<size_t>(MVBTypeMap::BufferSize(SQL_C_CHAR, std::max(GetSize(), 0),
                                                                                     sqlType)));
    m_narrow.resize(capacity, '\0');
    m_indicator = input ? static_cast<SQLLEN>(std::strlen(m_narrow.c_str())) : 0;
    m_bound = 3;
    if (sqlType == 0) sqlType = SQL_VARCHAR;
    if (!Succeeded(api->BindParameter(statement, static_cast<SQLUSMALLINT>(position + 1), ioType, SQL_C_CHAR, sqlType,
                                      std::max<SQLULEN>(capacity, 1), 0, m_narrow.data(),
                                      static_cast<SQLLEN>(capacity), &m_indicator))) {
      return false;
    }
  }
  SetFlag(kBound, true);
  return true;
}

void CMVBParameter::TakeOutput() {
  const std::int16_t direction = GetDirection();
  if (!HasFlag(kBound) || direction == SQL_PARAM_INPUT || direction == SQL_RESULT_COL) return;
  if (m_indicator == SQL_NULL_DATA) {
    m_value.Clear();
    return;
  }
  switch (m_bound) {
    case 1: m_value = CMVBValue::Long(static_cast<std::int32_t>(m_integer)); break;
    case 2: m_value = CMVBValue::Double(m_real); break;
    case 3: m_value = CMVBValue::Text(mv::Utf8ToUtf16(m_narrow.c_str())); break;
    default: break;
  }
}
