#include "database/mvb_field.h"

#include <cstring>

#include "database/mvb_columns.h"
#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_index.h"
#include "database/mvb_recordset.h"
#include "database/mvb_tabledef.h"
#include "database/odbc_api.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/utf16.h"

CMVBField::CMVBField(CMVBBase* parent, std::u16string name, std::int16_t type, std::int32_t size, std::int16_t scale)
    : CMVBBase(parent, std::move(name)) {
  SetProperty(u"ForeignName", CMVBValue::Text(u""));
  SetProperty(u"Required", CMVBValue::Boolean(false));
  SetProperty(u"SourceTable", CMVBValue::Text(u""), true);
  SetProperty(u"SourceField", CMVBValue::Text(u""), true);
  SetProperty(u"Type", CMVBValue::Integer(type));
  SetProperty(u"Size", CMVBValue::Long(size));
  SetProperty(u"Scale", CMVBValue::Integer(scale));
}

void CMVBField::SetSource(const std::u16string& table, const std::u16string& column) {
  SetProperty(u"SourceTable", CMVBValue::Text(table));
  SetProperty(u"SourceField", CMVBValue::Text(table + (table.empty() ? u"" : u".") + QuoteIdentifier(column)));
}

namespace {
[[noreturn]] void RaiseNoValue() { RaiseDatabaseError(mv::db::kNotApplicable); }
}  // namespace

void CMVBField::SetAsString(const std::u16string&) { RaiseNoValue(); }
std::u16string CMVBField::GetAsString() { RaiseNoValue(); }
void CMVBField::SetAsLong(std::int32_t) { RaiseNoValue(); }
std::int32_t CMVBField::GetAsLong() { RaiseNoValue(); }
void CMVBField::SetAsDouble(double) { RaiseNoValue(); }
double CMVBField::GetAsDouble() { RaiseNoValue(); }
void CMVBField::SetAsBoolean(bool) { RaiseNoValue(); }
bool CMVBField::GetAsBoolean() { RaiseNoValue(); }
bool CMVBField::GetMoreData() { RaiseNoValue(); }

std::u16string CMVBField::GetColumnDefinition() {
  const std::int16_t sqlType =
      MVBTypeMap::Lookup(MVBTypeMap::kDataType, MVBTypeMap::kSqlType, GetType(), MVBTypeMap::kMaskAll);
  std::u16string typeName = sqlType != 0 ? GetTypeName(sqlType, GetSize(), 0) : std::u16string();
  if (typeName.empty()) RaiseDatabaseErrorText(FormatErrorText(mv::db::kTypeNotSupported, mv::FormatInt(GetType())));
  return QuoteIdentifier(GetName()) + u" " + typeName + (IsRequired() ? u" NOT NULL" : u"");
}

int CMVBField::CreateInDatabase() {
  CMVBBase* owner = GetParent(true);
  if (owner == nullptr || owner->GetParent(true) == nullptr) return mv::db::kOk;
  switch (owner->GetKind()) {
    case CMVBCollection::kTableDef: {
      auto* table = static_cast<CMVBTableDef*>(owner);
      // A table not yet created takes its columns with CREATE TABLE.
      return table->InDatabase() ? table->AddColumn(*this) : mv::db::kOk;
    }
    case CMVBCollection::kIndex: {
      auto* index = static_cast<CMVBIndex*>(owner);
      CMVBTableDef* table = index->GetTable();
      // Only an index that exists is rebuilt with the new column.
      if (table == nullptr || !table->InDatabase() || index->GetParent(true) == nullptr ||
          index->GetContainingCollection()->IndexOfItem(index) < 0) {
        return mv::db::kOk;
      }
      if (index->IsPrimary()) {
        (void)index->DropConstraint();
        return index->AddPrimaryKey();
      }
      (void)index->DropIndex();
      return index->CreateIndexStatement();
    }
    case CMVBCollection::kRelation: {
      auto* relation = static_cast<CMVBRelation*>(owner);
      if (relation->GetContainingCollection()->IndexOfItem(relation) < 0) return mv::db::kOk;
      relation->DropForeignKey();
      return relation->AddForeignKey();
    }
    default:
      return 1;  // a recordset's fields come from its statement only
  }
}

void CMVBField::DropFromDatabase() {
  CMVBBase* owner = GetParent(true);
  if (owner == nullptr) return;
  switch (owner->GetKind()) {
    case CMVBCollection::kTableDef: {
      auto* table = static_cast<CMVBTableDef*>(owner);
      if (table->InDatabase()) table->DropColumn(*this);
      break;
    }
    case CMVBCollection::kIndex: static_cast<CMVBIndex*>(owner)->RebuildWithoutField(); break;
    case CMVBCollection::kRelation: static_cast<CMVBRelation*>(owner)->RebuildWithoutField(); break;
    default: break;
  }
}

CMVBFieldRecset::CMVBFieldRecset(CMVBBase* recordset, std::u16string name, std::int16_t type, std::int32_t size,
                                 std::int16_t scale)
    : CMVBField(recordset, std::move(name), type, size, scale),
      m_sqlType(MVBTypeMap::Lookup(MVBTypeMap::kDataType, MVBTypeMap::kSqlType, type, MVBTypeMap::kMaskAll)) {
  // A driver that cannot tell leaves the column usable in a condition.
  SetFlag(kSearchable, true);
}

namespace {
CMVBRecordset* RecordsetOf(const CMVBBase& field) {
  CMVBBase* owner = field.GetParent(true);
  return owner && owner->GetKind() == CMVBCollection::kRecordset ? static_cast<CMVBRecordset*>(owner) : nullptr;
}
}  // namespace

void CMVBFieldRecset::CheckAccess(bool writing) {
  if (!IsConnected(true)) RaiseDatabaseError(mv::db::kNotConnected);
  if (writing && HasFlag(kReadOnly)) RaiseDatabaseError(mv::db::kPropertyReadOnly);
  CMVBRecordset* recordset = RecordsetOf(*this);
  if (recordset == nullptr || recordset->IsBOF() || recordset->IsEOF()) RaiseDatabaseError(mv::db::kEndOfRecordset);
}

void CMVBFieldRecset::Store(CMVBValue value) {
  CheckAccess(true);
  // A value keeps the kind the column gave it.
  m_value = m_value.IsEmpty() ? std::move(value) : value.ConvertedTo(m_value.GetTag());
}

void CMVBFieldRecset::SetAsString(const std::u16string& value) { Store(CMVBValue::Text(value)); }
void CMVBFieldRecset::SetAsLong(std::int32_t value) { Store(CMVBValue::Long(value)); }
void CMVBFieldRecset::SetAsDouble(double value) { Store(CMVBValue::Double(value)); }
void CMVBFieldRecset::SetAsBoolean(bool value) { Store(CMVBValue::Boolean(value)); }

std::u16string CMVBFieldRecset::GetAsString() {
  CheckAccess(false);
  return m_value.ToText();
}
std::int32_t CMVBFieldRecset::GetAsLong() {
  CheckAccess(false);
  return m_value.ToLong();
}
double CMVBFieldRecset::GetAsDouble() {
  CheckAccess(false);
  return m_value.ToDouble();
}
bool CMVBFieldRecset::GetAsBoolean() {
  CheckAccess(false);
  return m_value.ToBoolean();
}

bool CMVBFieldRecset::GetMoreData() {
  CMVBRecordset* recordset = RecordsetOf(*this);
  return recordset != nullptr && recordset->GetMoreData(*this);
}

bool CMVBFieldRecset::Describe(SQLHSTMT statement, int column) {
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  const auto number = static_cast<SQLUSMALLINT>(column + 1);
  CMVBBaseConnect* connection = GetConnection();
  const SQLSMALLINT nameCapacity =
      static_cast<SQLSMALLINT>(connection ? connection->DriverInfo().maxColumnName : 256) + 1;
  std::vector<SQLWCHAR> name(static_cast<size_t>(nameCapacity) + 1, 0);
  SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = 0;
  SQLULEN size = 0;
  if (!Succeeded(api->DescribeCol(statement, number, name.data(), nameCapacity, &nameLength, &sqlType, &size,
                                  &decimals, &nullable))) {
    return false;
  }
  SetName(reinterpret_cast<const char16_t*>(name.data()));
  m_sqlType = sqlType;
  // Text attributes arrive as the entry point chosen for them writes them.
  const bool wide = GetUnicodeSupport();
  auto text = [&](SQLUSMALLINT attribute) {
    alignas(SQLWCHAR) char buffer[514] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(api->ColAttributes(statement, number, attribute, buffer, sizeof buffer - 2, &length, nullptr))) {
      return std::u16string();
    }
    if (!wide) return mv::Utf8ToUtf16(buffer);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
  };
  const std::u16string catalog = text(SQL_COLUMN_QUALIFIER_NAME);
  const std::u16string schema = text(SQL_COLUMN_OWNER_NAME);
  const std::u16string table = text(SQL_COLUMN_TABLE_NAME);
  SetSource(QualifyTableName(table, catalog, schema), GetName());
  SQLLEN number16 = 0;
  const bool money =
      Succeeded(api->ColAttributes(statement, number, SQL_COLUMN_MONEY, nullptr, 0, nullptr, &number16)) &&
      number16 != 0;
  SetProperty(u"Type", CMVBValue::Integer(MVBTypeMap::Lookup(MVBTypeMap::kSqlType, MVBTypeMap::kDataType, sqlType,
                                                             money ? 7 : 3)));
  SQLLEN length = 0;
  if (Succeeded(api->ColAttributes(statement, number, SQL_COLUMN_LENGTH, nullptr, 0, nullptr, &length)) &&
      length >= 0 && static_cast<SQLULEN>(length) < size) {
    size = static_cast<SQLULEN>(length);
  }
  SetProperty(u"Size", CMVBValue::Long(static_cast<std::int32_t>(std::min<SQLULEN>(size, 0x7fffffff))));
  SetProperty(u"Scale", CMVBValue::Integer(decimals));
  SetProperty(u"Required", CMVBValue::Boolean(nullable == SQL_NO_NULLS));
  SQLLEN attribute = 0;
  if (Succeeded(api->ColAttributes(statement, number, SQL_COLUMN_SEARCHABLE, nullptr, 0, nullptr, &attribute))) {
    SetFlag(kSearchable, attribute != SQL_UNSEARCHABLE);
  }
  if (Succeeded(api->ColAttributes(statement, number, SQL_COLUMN_UPDATABLE, nullptr, 0, nullptr, &attribute))) {
    SetFlag(kReadOnly, attribute == SQL_ATTR_READONLY);
  }
  return true;
}

namespace {
constexpr std::int32_t kLongDataLimit = 10240;

SQLLEN UnitSize(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_WCHAR: case SQL_C_SSHORT: case SQL_C_USHORT: return 2;
    case SQL_C_SLONG: case SQL_C_ULONG: case SQL_C_FLOAT: return 4;
    case SQL_C_DOUBLE: return 8;
    default: return 1;
  }
}
}  // namespace

bool CMVBFieldRecset::Bind(SQLHSTMT statement, int column, ColumnBuffers& buffers, bool longData) {
  if (column >= buffers.Count()) return false;
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  ColumnBuffers::Column& c = buffers.At(static_cast<SQLSMALLINT>(column));
  const int mask = GetUnicodeSupport() ? MVBTypeMap::kMaskAll : MVBTypeMap::kMaskNarrow;
  c.cType = MVBTypeMap::Lookup(MVBTypeMap::kSqlType, MVBTypeMap::kCType, m_sqlType, mask);
  if (c.cType == 0) c.cType = SQL_C_CHAR;  // types outside the table arrive as text
  c.sqlType = m_sqlType;
  const std::int32_t oldSize = GetSize();
  const SQLLEN unit = UnitSize(c.cType);
  c.size = MVBTypeMap::BufferSize(c.cType, static_cast<std::uint64_t>(std::max(oldSize, 0)), m_sqlType);
  if (c.cType == SQL_C_CHAR && c.size < 64) c.size = 64;  // room for any number written as text
  SetProperty(u"Size", CMVBValue::Long(static_cast<std::int32_t>(c.size / unit)));
  c.buffer.reset(new (std::nothrow) unsigned char[static_cast<size_t>(c.size)]());
  if (!c.buffer) {
    c.size = 0;
    SetProperty(u"Size", CMVBValue::Long(0));
    return false;
  }
  if (oldSize <= kLongDataLimit || !longData) {
    if (!Succeeded(api->BindCol(statement, static_cast<SQLUSMALLINT>(column + 1), c.cType, c.buffer.get(), c.size,
                                &c.indicator))) {
      c.buffer.reset();
      c.size = 0;
      SetProperty(u"Size", CMVBValue::Long(0));
      return false;
    }
    SetFlag(kBound, true);
  }
  return true;
}

bool CMVBFieldRecset::Fetch(SQLHSTMT statement, int column, ColumnBuffers& buffers, bool nextPiece) {
  if (column >= buffers.Count()) return false;
  ColumnBuffers::Column& c = buffers.At(static_cast<SQLSMALLINT>(column));
  if (!c.buffer || c.size == 0) return false;
  if (HasFlag(kBound)) {
    m_value = buffers.Value(static_cast<SQLSMALLINT>(column));
    m_fetched = m_value;
    return true;
  }
  // A long column is read a buffer at a time: the whole value may be far
  // larger than memory allows.
  CMVBOdbcApi* api = GetOdbcApi();
  if (api == nullptr) return false;
  const SQLLEN terminator = c.cType == SQL_C_CHAR ? 1 : c.cType == SQL_C_WCHAR ? 2 : 0;
  if (!nextPiece) {
    m_moreData = false;
    m_partialChar.clear();
  }
  SQLRETURN rc;
  do {
    rc = api->GetData(statement, static_cast<SQLUSMALLINT>(column + 1), c.cType, c.buffer.get(), c.size, &c.indicator);
  } while (rc == SQL_STILL_EXECUTING);
  m_moreData = false;
  if (!Succeeded(rc)) return false;
  if (c.indicator == SQL_NULL_DATA) {
    // NULL: the field is empty, not left with the previous row's value.
    std::memset(c.buffer.get(), 0, static_cast<size_t>(c.size));
    m_value.Clear();
    m_fetched.Clear();
    return true;
  }
  const SQLLEN room = c.size - terminator;
  m_moreData = rc == SQL_SUCCESS_WITH_INFO && (c.indicator == SQL_NO_TOTAL || c.indicator > room);
  const SQLLEN piece = std::max<SQLLEN>(0, std::min(m_moreData ? room : c.indicator, room));
  std::string bytes(reinterpret_cast<const char*>(c.buffer.get()), static_cast<size_t>(piece));
  switch (c.cType) {
    case SQL_C_CHAR: {
      // A character cut at the piece's end is completed by the next piece.
      bytes.insert(0, m_partialChar);
      m_partialChar.clear();
      if (m_moreData) {
        size_t start = bytes.size();
        while (start > 0 && bytes.size() - start < 4 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0) {
          const auto lead = static_cast<unsigned char>(bytes[start - 1]);
          const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
          if (length > bytes.size() - (start - 1)) {
            m_partialChar = bytes.substr(start - 1);
            bytes.resize(start - 1);
          }
        }
      }
      m_value = CMVBValue::Text(mv::Utf8ToUtf16(bytes));
      break;
    }
    case SQL_C_WCHAR:
      m_value = CMVBValue::Text(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2));
      break;
    default:
      // Other types fit one buffer: read them as the bound columns are.
      c.indicator = piece;
      m_value = buffers.Value(static_cast<SQLSMALLINT>(column));
      break;
  }
  std::memset(c.buffer.get(), 0, static_cast<size_t>(c.size));
  m_fetched = m_value;
  return true;
}
