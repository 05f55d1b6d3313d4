#include "database/mvb_columns.h"

#include <cstring>
#include <string>

#include <sqlext.h>
#include <sqlucode.h>

#include "platform/base/utf16.h"

void ColumnBuffers::Make(SQLSMALLINT count) {
  m_columns.clear();
  m_columns.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void ColumnBuffers::Clear() {
  for (Column& c : m_columns) {
    if (c.buffer) std::memset(c.buffer.get(), 0, static_cast<size_t>(c.size));
  }
}

namespace {
template <typename T>
T Read(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

CMVBValue ColumnBuffers::Value(SQLSMALLINT i) const {
  if (i < 0 || i >= Count()) return {};
  const Column& c = At(i);
  if (!c.buffer || c.indicator == SQL_NULL_DATA) return {};
  const unsigned char* p = c.buffer.get();
  switch (c.cType) {
    case SQL_C_BIT: return CMVBValue::Boolean(p[0] != 0);
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT: return CMVBValue::Byte(p[0]);
    case SQL_C_SSHORT:
    case SQL_C_USHORT: return CMVBValue::Integer(Read<std::int16_t>(p));
    case SQL_C_SLONG:
    case SQL_C_ULONG: return CMVBValue::Long(Read<std::int32_t>(p));
    case SQL_C_FLOAT: return CMVBValue::Single(Read<float>(p));
    case SQL_C_DOUBLE: return CMVBValue::Double(Read<double>(p));
    case SQL_C_WCHAR: {
      size_t units = static_cast<size_t>(c.size) / 2;
      const char16_t* text = reinterpret_cast<const char16_t*>(p);
      size_t n = 0;
      while (n + 1 < units && text[n] != 0) ++n;
      return CMVBValue::Text(std::u16string(text, n));
    }
    default: {
      // Character data, and everything the table binds as characters.
      size_t n = strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(c.size) - 1);
      return CMVBValue::Text(mv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(p), n)));
    }
  }
}

namespace {
template <typename T>
void Write(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
}  // namespace

bool ColumnBuffers::Store(SQLSMALLINT i, const CMVBValue& value) {
  if (i < 0 || i >= Count()) return false;
  Column& c = At(i);
  if (!c.buffer) return false;
  if (value.IsEmpty()) {
    c.indicator = SQL_NULL_DATA;
    return true;
  }
  unsigned char* p = c.buffer.get();
  switch (c.cType) {
    case SQL_C_BIT: p[0] = value.ToBoolean() ? 1 : 0; c.indicator = 1; return true;
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT: p[0] = value.ToByte(); c.indicator = 1; return true;
    case SQL_C_SSHORT:
    case SQL_C_USHORT: Write(p, value.ToInteger()); c.indicator = 2; return true;
    case SQL_C_SLONG:
    case SQL_C_ULONG: Write(p, value.ToLong()); c.indicator = 4; return true;
    case SQL_C_FLOAT: Write(p, value.ToSingle()); c.indicator = 4; return true;
    case SQL_C_DOUBLE: Write(p, value.ToDouble()); c.indicator = 8; return true;
    case SQL_C_WCHAR: {
      const std::u16string text = value.ToText();
      const SQLLEN bytes = static_cast<SQLLEN>(text.size() * 2);
      if (bytes + 2 > c.size) return false;
      std::memcpy(p, text.data(), static_cast<size_t>(bytes));
      p[bytes] = p[bytes + 1] = 0;
      c.indicator = bytes;
      return true;
    }
    default: {
      const std::string text = mv::Utf16ToUtf8(value.ToText());
      if (static_cast<SQLLEN>(text.size()) + 1 > c.size) return false;
      std::memcpy(p, text.data(), text.size());
      p[text.size()] = 0;
      c.indicator = static_cast<SQLLEN>(text.size());
      return true;
    }
  }
}
