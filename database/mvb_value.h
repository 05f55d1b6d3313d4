// The tagged value of the database layer (properties, field values, bound
// parameters) and the table that relates script data types, ODBC SQL types,
// ODBC C types and value tags.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class CMVBValue {
 public:
  enum Tag : std::uint16_t {
    kEmpty = 0,
    kBoolean = 1,
    kByte = 2,
    kInteger = 3,     // signed 16-bit
    kInteger32 = 4,   // integer held in 32 bits
    kLong = 5,
    kSingle = 6,
    kDouble = 7,
    kTextBuffer = 8,
    kText = 9,
  };

  CMVBValue() = default;
  static CMVBValue Boolean(bool v) { return CMVBValue(kBoolean, Payload(v)); }
  static CMVBValue Byte(std::uint8_t v) { return CMVBValue(kByte, Payload(v)); }
  static CMVBValue Integer(std::int16_t v) { return CMVBValue(kInteger, Payload(v)); }
  static CMVBValue Integer32(std::int32_t v) { return CMVBValue(kInteger32, Payload(v)); }
  static CMVBValue Long(std::int32_t v) { return CMVBValue(kLong, Payload(v)); }
  static CMVBValue Single(float v) { return CMVBValue(kSingle, Payload(v)); }
  static CMVBValue Double(double v) { return CMVBValue(kDouble, Payload(v)); }
  static CMVBValue Text(std::u16string v) { return CMVBValue(kTextBuffer, Payload(std::move(v))); }

  Tag GetTag() const { return m_tag; }
  bool IsEmpty() const { return m_tag == kEmpty; }
  void Clear() { *this = CMVBValue(); }

  // Conversions; an empty value gives 0, false or empty text.
  bool ToBoolean() const;
  std::uint8_t ToByte() const;
  std::int16_t ToInteger() const;
  std::int32_t ToLong() const;
  float ToSingle() const;
  double ToDouble() const;
  std::u16string ToText() const;
  // The value converted to `tag` (empty stays empty).
  [[nodiscard]] CMVBValue ConvertedTo(Tag tag) const;

  // Same tag and equal payload; texts compare exactly.
  bool operator==(const CMVBValue& other) const;

 private:
  using Payload = std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, float, double,
                               std::u16string>;
  CMVBValue(Tag tag, Payload payload) : m_tag(tag), m_payload(std::move(payload)) {}
  // Integers truncate through the 64-bit nearest value: floor(x + 0.5).
  std::int64_t ToInt64() const;

  Tag m_tag = kEmpty;
  Payload m_payload;
};

// Script data-type constants.
enum MVBDataType : std::int16_t {
  mvdbBoolean = 1,
  mvdbByte = 2,
  mvdbInteger = 3,
  mvdbLong = 4,
  mvdbCurrency = 5,
  mvdbSingle = 6,
  mvdbDouble = 7,
  mvdbDate = 8,
  mvdbBinary = 9,
  mvdbText = 10,
  mvdbLongBinary = 11,
  mvdbMemo = 12,
  mvdbGUID = 15,
  mvdbBigInt = 16,
  mvdbVarBinary = 17,
  mvdbChar = 18,
  mvdbNumeric = 19,
  mvdbDecimal = 20,
  mvdbFloat = 21,
  mvdbTime = 22,
  mvdbTimeStamp = 23,
};

// Cursor options of OPENRECORDSET.
enum MVBCursorOption : int {
  mvdbCursorForwardOnly = 1,
  mvdbCursorKeyset = 2,
  mvdbCursorDynamic = 4,
  mvdbCursorStatic = 16,
};

namespace MVBTypeMap {
enum Column : int { kDataType = 0, kSqlType = 1, kCType = 2, kTag = 3 };
inline constexpr int kMaskAll = 15;
inline constexpr int kMaskNarrow = 3;
// The `to` column of the first row whose `from` column equals `key` and whose
// flags share a bit with `mask`; 0 when none.
std::int16_t Lookup(Column from, Column to, std::int16_t key, int mask);
// Bytes of a column buffer for a C type, column size and SQL type (at most 10240).
std::int32_t BufferSize(std::int16_t cType, std::uint64_t columnSize, std::int16_t sqlType);
// The SQL types tried, in order, for a type the data source may not offer.
std::vector<std::int16_t> Fallbacks(std::int16_t sqlType);
// The ODBC cursor type for a set of cursor options.
int CursorTypeFromOptions(int options);
}  // namespace MVBTypeMap
