#include "database/mvb_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "platform/base/utf16.h"

namespace {

std::u16string Ascii(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return out;
}

// The leading decimal integer of a text (optional blanks and sign), 0 when
// the text does not start with a number.
std::int64_t LeadingInteger(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

std::int64_t Nearest(double x) {
  double n = std::floor(x + 0.5);
  if (!(n >= -9.2e18 && n <= 9.2e18)) return 0;  // NaN and out of range read as 0
  return static_cast<std::int64_t>(n);
}

}  // namespace

std::int64_t CMVBValue::ToInt64() const {
  switch (m_tag) {
    case kBoolean: return std::get<bool>(m_payload) ? 1 : 0;
    case kByte: return std::get<std::uint8_t>(m_payload);
    case kInteger: return std::get<std::int16_t>(m_payload);
    case kInteger32:
    case kLong: return std::get<std::int32_t>(m_payload);
    case kSingle: return Nearest(std::get<float>(m_payload));
    case kDouble: return Nearest(std::get<double>(m_payload));
    case kTextBuffer:
    case kText: return LeadingInteger(std::get<std::u16string>(m_payload));
    case kEmpty: break;
  }
  return 0;
}

bool CMVBValue::ToBoolean() const {
  switch (m_tag) {
    case kBoolean: return std::get<bool>(m_payload);
    case kSingle: return std::get<float>(m_payload) != 0.0f;
    case kDouble: return std::get<double>(m_payload) != 0.0;
    case kTextBuffer:
    case kText: {
      const auto& text = std::get<std::u16string>(m_payload);
      return !text.empty() && !mv::EqualsNoCase(text, u"false");
    }
    default: return ToInt64() != 0;
  }
}

std::uint8_t CMVBValue::ToByte() const { return static_cast<std::uint8_t>(ToInt64() & 0xFF); }
std::int16_t CMVBValue::ToInteger() const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(ToInt64())); }
std::int32_t CMVBValue::ToLong() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt64())); }
float CMVBValue::ToSingle() const { return static_cast<float>(ToDouble()); }

double CMVBValue::ToDouble() const {
  switch (m_tag) {
    case kSingle: return std::get<float>(m_payload);
    case kDouble: return std::get<double>(m_payload);
    case kTextBuffer:
    case kText: {
      // Decimal text in the C locale; a text that is no number reads as 0.
      std::string narrow = mv::Utf16ToUtf8(std::get<std::u16string>(m_payload));
      const char* begin = narrow.c_str();
      while (*begin == ' ' || *begin == '\t') ++begin;
      char* end = nullptr;
      double value = std::strtod(begin, &end);
      return end == begin ? 0.0 : value;
    }
    default: return static_cast<double>(ToInt64());
  }
}

std::u16string CMVBValue::ToText() const {
  char buffer[64];
  switch (m_tag) {
    case kEmpty: return {};
    case kBoolean: return std::get<bool>(m_payload) ? u"TRUE" : u"FALSE";
    case kSingle:
    case kDouble: std::snprintf(buffer, sizeof buffer, "%f", ToDouble()); return Ascii(buffer);
    case kTextBuffer:
    case kText: return std::get<std::u16string>(m_payload);
    default: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(ToInt64())); return Ascii(buffer);
  }
}

CMVBValue CMVBValue::ConvertedTo(Tag tag) const {
  if (m_tag == kEmpty) return {};
  switch (tag) {
    case kBoolean: return Boolean(ToBoolean());
    case kByte: return Byte(ToByte());
    case kInteger: return Integer(ToInteger());
    case kInteger32: return Integer32(ToLong());
    case kLong: return Long(ToLong());
    case kSingle: return Single(ToSingle());
    case kDouble: return Double(ToDouble());
    case kTextBuffer: return Text(ToText());
    case kText: return CMVBValue(kText, Payload(ToText()));
    case kEmpty: break;
  }
  return {};
}

bool CMVBValue::operator==(const CMVBValue& other) const {
  return m_tag == other.m_tag && m_payload == other.m_payload;
}

namespace MVBTypeMap {
namespace {

struct Row {
  std::int16_t columns[4];
  std::uint8_t flags;
};

// clang-format off
const Row kRows[] = {
    {{mvdbBoolean, SQL_BIT, SQL_C_BIT, 1}, 3},
    {{mvdbByte, SQL_TINYINT, SQL_C_STINYINT, 2}, 3},
    {{mvdbByte, SQL_TINYINT, SQL_C_UTINYINT, 2}, 2},
    {{mvdbInteger, SQL_SMALLINT, SQL_C_SSHORT, 3}, 3},
    {{mvdbInteger, SQL_SMALLINT, SQL_C_USHORT, 3}, 2},
    {{mvdbInteger, SQL_INTEGER, SQL_C_SLONG, 4}, 3},
    {{mvdbInteger, SQL_INTEGER, SQL_C_ULONG, 4}, 2},
    {{mvdbLong, SQL_INTEGER, SQL_C_SLONG, 5}, 3},
    {{mvdbLong, SQL_INTEGER, SQL_C_ULONG, 5}, 2},
    {{mvdbSingle, SQL_REAL, SQL_C_FLOAT, 6}, 3},
    {{mvdbFloat, SQL_FLOAT, SQL_C_DOUBLE, 7}, 3},
    {{mvdbDouble, SQL_DOUBLE, SQL_C_DOUBLE, 7}, 3},
    {{mvdbDecimal, SQL_DECIMAL, SQL_C_CHAR, 9}, 3},
    {{mvdbNumeric, SQL_NUMERIC, SQL_C_CHAR, 9}, 3},
    {{mvdbBigInt, SQL_BIGINT, SQL_C_CHAR, 9}, 3},
    {{mvdbCurrency, SQL_DECIMAL, SQL_C_CHAR, 9}, 7},
    {{mvdbCurrency, SQL_DECIMAL, SQL_C_WCHAR, 9}, 15},
    {{mvdbChar, SQL_WCHAR, SQL_C_CHAR, 9}, 3},
    {{mvdbChar, SQL_WCHAR, SQL_C_WCHAR, 9}, 15},
    {{mvdbText, SQL_WVARCHAR, SQL_C_CHAR, 9}, 3},
    {{mvdbText, SQL_WVARCHAR, SQL_C_WCHAR, 9}, 15},
    {{mvdbText, SQL_WLONGVARCHAR, SQL_C_CHAR, 9}, 3},
    {{mvdbText, SQL_WLONGVARCHAR, SQL_C_WCHAR, 9}, 15},
    {{mvdbChar, SQL_CHAR, SQL_C_CHAR, 9}, 3},
    {{mvdbChar, SQL_CHAR, SQL_C_WCHAR, 9}, 15},
    {{mvdbText, SQL_VARCHAR, SQL_C_CHAR, 9}, 3},
    {{mvdbText, SQL_VARCHAR, SQL_C_WCHAR, 9}, 15},
    {{mvdbText, SQL_LONGVARCHAR, SQL_C_CHAR, 9}, 3},
    {{mvdbText, SQL_LONGVARCHAR, SQL_C_WCHAR, 9}, 15},
    {{mvdbBinary, SQL_BINARY, SQL_C_CHAR, 9}, 3},
    {{mvdbBinary, SQL_BINARY, SQL_C_WCHAR, 9}, 15},
    {{mvdbVarBinary, SQL_VARBINARY, SQL_C_CHAR, 9}, 3},
    {{mvdbVarBinary, SQL_VARBINARY, SQL_C_WCHAR, 9}, 15},
    {{mvdbLongBinary, SQL_LONGVARBINARY, SQL_C_CHAR, 9}, 3},
    {{mvdbLongBinary, SQL_LONGVARBINARY, SQL_C_WCHAR, 9}, 15},
    {{mvdbMemo, SQL_VARBINARY, SQL_C_CHAR, 9}, 3},
    {{mvdbMemo, SQL_VARBINARY, SQL_C_WCHAR, 9}, 15},
    {{mvdbDate, SQL_DATE, SQL_C_CHAR, 9}, 3},
    {{mvdbDate, SQL_DATE, SQL_C_WCHAR, 9}, 15},
    {{mvdbTime, SQL_TIME, SQL_C_CHAR, 9}, 3},
    {{mvdbTime, SQL_TIME, SQL_C_WCHAR, 9}, 15},
    {{mvdbTimeStamp, SQL_TIMESTAMP, SQL_C_CHAR, 9}, 3},
    {{mvdbTimeStamp, SQL_TIMESTAMP, SQL_C_WCHAR, 9}, 15},
    {{mvdbGUID, SQL_GUID, SQL_C_CHAR, 9}, 3},
    {{mvdbGUID, SQL_GUID, SQL_C_WCHAR, 9}, 15},
};
// clang-format on
static_assert(std::size(kRows) == 45);

}  // namespace

std::int16_t Lookup(Column from, Column to, std::int16_t key, int mask) {
  if (from == kTag && key == CMVBValue::kTextBuffer) key = CMVBValue::kText;
  for (const Row& row : kRows) {
    if (row.columns[from] == key && (row.flags & mask) != 0) return row.columns[to];
  }
  return 0;
}

std::int32_t BufferSize(std::int16_t cType, std::uint64_t columnSize, std::int16_t sqlType) {
  std::uint64_t unit = 0;
  switch (cType) {
    case SQL_C_CHAR: case SQL_C_STINYINT: case SQL_C_UTINYINT: case SQL_C_BIT: case SQL_C_BINARY: unit = 1; break;
    case SQL_C_SSHORT: case SQL_C_USHORT: case SQL_C_WCHAR: unit = 2; break;
    case SQL_C_FLOAT: case SQL_C_SLONG: case SQL_C_ULONG: unit = 4; break;
    case SQL_C_DOUBLE: unit = 8; break;
    default: break;
  }
  std::uint64_t extra = 11;
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: case SQL_BIT: case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
      extra = 1; break;
    case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT: extra = 2; break;
    case SQL_NUMERIC: case SQL_DECIMAL: extra = 3; break;
    default: break;
  }
  constexpr std::uint64_t kMax = 10240;
  std::uint64_t size;
  if (cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY) {
    // A driver may report an unknown size as huge; cap before multiplying.
    size = unit * (std::min(columnSize, kMax) + extra);
  } else {
    size = unit + 1;
  }
  return static_cast<std::int32_t>(std::min(size, kMax));
}

std::vector<std::int16_t> Fallbacks(std::int16_t sqlType) {
  switch (sqlType) {
    case SQL_GUID: return {SQL_GUID};
    case SQL_WLONGVARCHAR: return {SQL_WLONGVARCHAR, SQL_LONGVARCHAR};
    case SQL_WVARCHAR: return {SQL_WVARCHAR, SQL_WCHAR, SQL_WLONGVARCHAR, SQL_VARCHAR, SQL_CHAR, SQL_LONGVARCHAR};
    case SQL_WCHAR: return {SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR, SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR};
    case SQL_BIT: return {SQL_BIT, SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY};
    case SQL_TINYINT:
      return {SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT, SQL_DECIMAL, SQL_NUMERIC, SQL_FLOAT, SQL_REAL, SQL_DOUBLE};
    case SQL_BIGINT: return {SQL_BIGINT, SQL_DECIMAL, SQL_NUMERIC, SQL_FLOAT, SQL_REAL, SQL_DOUBLE};
    case SQL_LONGVARBINARY: return {SQL_LONGVARBINARY};
    case SQL_VARBINARY: return {SQL_VARBINARY, SQL_BINARY, SQL_LONGVARBINARY};
    case SQL_BINARY: return {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY};
    case SQL_LONGVARCHAR: return {SQL_LONGVARCHAR, SQL_WLONGVARCHAR};
    case SQL_CHAR: return {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR};
    case SQL_NUMERIC:
      return {SQL_NUMERIC, SQL_DECIMAL, SQL_FLOAT, SQL_DOUBLE, SQL_REAL, SQL_BIGINT, SQL_INTEGER, SQL_SMALLINT, SQL_TINYINT};
    case SQL_DECIMAL:
      return {SQL_DECIMAL, SQL_NUMERIC, SQL_FLOAT, SQL_DOUBLE, SQL_REAL, SQL_BIGINT, SQL_INTEGER, SQL_SMALLINT, SQL_TINYINT};
    case SQL_INTEGER: return {SQL_INTEGER, SQL_BIGINT, SQL_DECIMAL, SQL_NUMERIC, SQL_FLOAT, SQL_REAL, SQL_DOUBLE};
    case SQL_SMALLINT:
      return {SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT, SQL_DECIMAL, SQL_NUMERIC, SQL_FLOAT, SQL_REAL, SQL_DOUBLE};
    case SQL_FLOAT: return {SQL_FLOAT, SQL_DOUBLE};
    case SQL_REAL: return {SQL_REAL, SQL_FLOAT, SQL_DOUBLE};
    case SQL_DOUBLE: return {SQL_DOUBLE, SQL_FLOAT};
    case SQL_DATE: return {SQL_DATE, SQL_TIMESTAMP};
    case SQL_TIME: return {SQL_TIME, SQL_TIMESTAMP};
    case SQL_TIMESTAMP: return {SQL_TIMESTAMP};
    case SQL_VARCHAR: return {SQL_VARCHAR, SQL_CHAR, SQL_LONGVARCHAR, SQL_WVARCHAR, SQL_WCHAR, SQL_WLONGVARCHAR};
    default: return {};
  }
}

int CursorTypeFromOptions(int options) {
  if (options & mvdbCursorForwardOnly) return SQL_CURSOR_FORWARD_ONLY;
  if (options & mvdbCursorStatic) return SQL_CURSOR_STATIC;
  if (options & mvdbCursorKeyset) return SQL_CURSOR_KEYSET_DRIVEN;
  if (options & mvdbCursorDynamic) return SQL_CURSOR_DYNAMIC;
  return SQL_CURSOR_FORWARD_ONLY;
}

}  // namespace MVBTypeMap
