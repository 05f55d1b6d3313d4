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
