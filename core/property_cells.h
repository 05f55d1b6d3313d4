// The typed cells: eleven formula-capable value classes (CMVDoubleProp ...
// CMVQuickStringProp, CMVEventProp) and six reference classes without a
// formula link (CMVRefDoubleProp ...). Each value type's conversions are
// written once, as a traits struct, and shared by both families.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/mv_color.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/number_text.h"
#include "core/object_stream.h"
#include "platform/base/byte_stream.h"

// A text object with its own virtual destructor around a UTF-16 string.
class CQuickString {
 public:
  CQuickString() = default;
  explicit CQuickString(std::u16string text) : m_text(std::move(text)) {}
  CQuickString(const CQuickString&) = default;
  CQuickString& operator=(const CQuickString&) = default;
  virtual ~CQuickString() = default;
  const std::u16string& Str() const { return m_text; }
  std::u16string& Str() { return m_text; }

 private:
  std::u16string m_text;
};

namespace mv::cell {

inline std::u16string& TextOf(std::u16string& v) { return v; }
inline const std::u16string& TextOf(const std::u16string& v) { return v; }
inline std::u16string& TextOf(CQuickString& v) { return v.Str(); }
inline const std::u16string& TextOf(const CQuickString& v) { return v.Str(); }

inline MV_COLOR ColorOfInteger(std::int64_t n) { return MV_COLOR(ColorCodeFromInteger(n)); }

// Reals (double and float cells): integers by truncation toward zero.
template <typename T, std::int16_t Tag>
struct RealTraits {
  using Value = T;
  static constexpr std::int16_t kTag = Tag;
  static bool GetBool(T v) { return v != 0; }
  static std::uint8_t GetByte(T v) { return static_cast<std::uint8_t>(TruncToInt64(v)); }
  static std::int16_t GetShort(T v) { return static_cast<std::int16_t>(TruncToInt64(v)); }
  static std::int32_t GetInt(T v) { return static_cast<std::int32_t>(TruncToInt64(v)); }
  static float GetFloat(T v) { return static_cast<float>(v); }
  static double GetDouble(T v) { return v; }
  static std::u16string GetText(T v) { return FormatG(v); }
  static std::u16string GetExactText(T v) { return FormatFixed(v, 15); }
  static MV_COLOR GetColor(T v) { return ColorOfInteger(GetInt(v)); }
  static void SetBool(T& v, bool x) { v = x ? 1 : 0; }
  static void SetByte(T& v, std::uint8_t x) { v = x; }
  static void SetShort(T& v, std::int16_t x) { v = x; }
  static void SetInt(T& v, std::int32_t x) { v = static_cast<T>(x); }
  static void SetFloat(T& v, float x) { v = x; }
  static void SetDouble(T& v, double x) { v = static_cast<T>(x); }
  static void SetText(T& v, std::u16string_view x) { v = static_cast<T>(LeadingReal(x)); }
  static void SetColor(T& v, const MV_COLOR& x) { SetInt(v, x.GetNumber()); }
  static void Assign(T& v, const MVValue& x) { v = Tag == MVValue::kFloat ? x.GetFloat() : static_cast<T>(x.GetDouble()); }
  static void Write(ObjectStream& ar, T v) {
    if constexpr (Tag == MVValue::kFloat) ar.Out().F32(v); else ar.Out().F64(v);
  }
  static void Read(ObjectStream& ar, T& v) {
    if constexpr (Tag == MVValue::kFloat) v = ar.In().F32(); else v = ar.In().F64();
  }
  // The stored value's size, and Read from bytes at hand.
  static constexpr std::size_t kStoredSize = Tag == MVValue::kFloat ? 4 : 8;
  static void Decode(const std::uint8_t* p, T& v) {
    if constexpr (Tag == MVValue::kFloat) v = std::bit_cast<float>(LoadLe32(p)); else v = std::bit_cast<double>(LoadLe64(p));
  }
};

// Integers (byte, short, int and long cells): narrowing keeps the low bits.
template <typename T, std::int16_t Tag>
struct IntegerTraits {
  using Value = T;
  static constexpr std::int16_t kTag = Tag;
  static bool GetBool(T v) { return v != 0; }
  static std::uint8_t GetByte(T v) { return static_cast<std::uint8_t>(v); }
  static std::int16_t GetShort(T v) { return static_cast<std::int16_t>(v); }
  static std::int32_t GetInt(T v) { return static_cast<std::int32_t>(v); }
  static float GetFloat(T v) { return static_cast<float>(v); }
  static double GetDouble(T v) { return v; }
  static std::u16string GetText(T v) { return FormatInt(v); }
  static std::u16string GetExactText(T v) { return FormatInt(v); }
  static MV_COLOR GetColor(T v) { return ColorOfInteger(GetInt(v)); }
  static void SetBool(T& v, bool x) { v = x ? 1 : 0; }
  static void SetByte(T& v, std::uint8_t x) { v = static_cast<T>(x); }
  static void SetShort(T& v, std::int16_t x) { v = static_cast<T>(x); }
  static void SetInt(T& v, std::int32_t x) { v = static_cast<T>(x); }
  static void SetFloat(T& v, float x) { v = static_cast<T>(TruncToInt64(x)); }
  static void SetDouble(T& v, double x) { v = static_cast<T>(TruncToInt64(x)); }
  static void SetText(T& v, std::u16string_view x) { v = static_cast<T>(LeadingInteger(x)); }
  static void SetColor(T& v, const MV_COLOR& x) { v = static_cast<T>(x.GetNumber()); }
  static void Assign(T& v, const MVValue& x) {
    if constexpr (Tag == MVValue::kByte) v = x.GetByte();
    else if constexpr (Tag == MVValue::kShort) v = x.GetShort();
    else v = x.GetInt();
  }
  static void Write(ObjectStream& ar, T v) {
    if constexpr (sizeof(T) == 1) ar.Out().U8(v);
    else if constexpr (sizeof(T) == 2) ar.Out().I16(v);
    else ar.Out().I32(v);
  }
  static void Read(ObjectStream& ar, T& v) {
    if constexpr (sizeof(T) == 1) v = ar.In().U8();
    else if constexpr (sizeof(T) == 2) v = ar.In().I16();
    else v = ar.In().I32();
  }
  static constexpr std::size_t kStoredSize = sizeof(T);
  static void Decode(const std::uint8_t* p, T& v) {
    if constexpr (sizeof(T) == 1) v = p[0];
    else if constexpr (sizeof(T) == 2) v = static_cast<std::int16_t>(LoadLe16(p));
    else v = static_cast<std::int32_t>(LoadLe32(p));
  }
};

// Bool cells store one byte, 0 or 1.
struct BoolTraits : IntegerTraits<std::uint8_t, MVValue::kBool> {
  static std::uint8_t GetByte(std::uint8_t v) { return v ? 1 : 0; }
  static std::int16_t GetShort(std::uint8_t v) { return v ? 1 : 0; }
  static std::int32_t GetInt(std::uint8_t v) { return v ? 1 : 0; }
  static float GetFloat(std::uint8_t v) { return v ? 1.0f : 0.0f; }
  static double GetDouble(std::uint8_t v) { return v ? 1.0 : 0.0; }
  static std::u16string GetText(std::uint8_t v) { return v ? u"TRUE" : u"FALSE"; }
  static std::u16string GetExactText(std::uint8_t v) { return GetText(v); }
  static MV_COLOR GetColor(std::uint8_t v) { return ColorOfInteger(GetInt(v)); }
  static void SetBool(std::uint8_t& v, bool x) { v = x ? 1 : 0; }
  static void SetByte(std::uint8_t& v, std::uint8_t x) { v = x != 0; }
  static void SetShort(std::uint8_t& v, std::int16_t x) { v = x != 0; }
  static void SetInt(std::uint8_t& v, std::int32_t x) { v = x != 0; }
  static void SetFloat(std::uint8_t& v, float x) { v = x != 0.0f; }
  static void SetDouble(std::uint8_t& v, double x) { v = x != 0.0; }
  static void SetText(std::uint8_t& v, std::u16string_view x) {
    v = EqualsIgnoreAsciiCase(x, u"TRUE") || LeadingInteger(x) != 0;
  }
  static void SetColor(std::uint8_t& v, const MV_COLOR& x) { v = x.GetNumber() != 0; }
  static void Assign(std::uint8_t& v, const MVValue& x) { v = x.GetBool(); }
  static void Read(ObjectStream& ar, std::uint8_t& v) { v = ar.In().U8() != 0; }
  static void Decode(const std::uint8_t* p, std::uint8_t& v) { v = p[0] != 0; }
};

// The reference bool cell reads only "TRUE" as true (the text 1 is FALSE).
struct RefBoolTraits : BoolTraits {
  static void SetText(std::uint8_t& v, std::u16string_view x) { v = EqualsIgnoreAsciiCase(x, u"TRUE"); }
};

struct ColorTraits {
  using Value = MV_COLOR;
  static constexpr std::int16_t kTag = MVValue::kColor;
  static bool GetBool(const MV_COLOR& v) { return v.GetNumber() != 0; }
  static std::uint8_t GetByte(const MV_COLOR& v) { return static_cast<std::uint8_t>(v.GetNumber()); }
  static std::int16_t GetShort(const MV_COLOR& v) { return static_cast<std::int16_t>(v.GetNumber()); }
  static std::int32_t GetInt(const MV_COLOR& v) { return v.GetNumber(); }
  static float GetFloat(const MV_COLOR& v) { return static_cast<float>(v.GetNumber()); }
  static double GetDouble(const MV_COLOR& v) { return v.GetNumber(); }
  static std::u16string GetText(const MV_COLOR& v) { return v.FormatText(); }
  static std::u16string GetExactText(const MV_COLOR& v) { return v.FormatText(); }
  static MV_COLOR GetColor(const MV_COLOR& v) { return MV_COLOR(v.GetCode()); }
  static void SetBool(MV_COLOR& v, bool x) { v.SetCode(x ? 0x10FFFFFFu : 0x10000000u); }
  static void SetByte(MV_COLOR& v, std::uint8_t x) { v.SetCode(x); }
  static void SetShort(MV_COLOR& v, std::int16_t x) { v.SetCode(ColorCodeFromInteger(x)); }
  static void SetInt(MV_COLOR& v, std::int32_t x) { v.SetCode(ColorCodeFromInteger(x)); }
  static void SetFloat(MV_COLOR& v, float x) { SetDouble(v, x); }
  static void SetDouble(MV_COLOR& v, double x) {
    const std::int64_t n = TruncToInt64(x);
    v.SetCode(x <= 255 ? ColorCodeFromInteger(n) : kColorRgb | (static_cast<std::uint32_t>(n) & 0x00FFFFFFu));
  }
  static void SetText(MV_COLOR& v, std::u16string_view x) { v.ParseText(x); }
  static void SetColor(MV_COLOR& v, const MV_COLOR& x) { v.SetCode(x.GetCode()); }
  static void Assign(MV_COLOR& v, const MVValue& x) {
    if (x.GetColorPtr()) v.SetCode(x.GetColorPtr()->GetCode()); else v.SetNone(true);
  }
  static void Write(ObjectStream& ar, const MV_COLOR& v) { ar.Out().U32(v.GetCode()); }
  static void Read(ObjectStream& ar, MV_COLOR& v) { v.SetCode(ar.In().U32()); }
  static constexpr std::size_t kStoredSize = 4;
  static void Decode(const std::uint8_t* p, MV_COLOR& v) { v.SetCode(LoadLe32(p)); }
};

template <typename V>
struct StringTraits {
  using Value = V;
  static constexpr std::int16_t kTag = MVValue::kText;
  static bool GetBool(const V& v) { return EqualsIgnoreAsciiCase(TextOf(v), u"TRUE"); }
  static std::uint8_t GetByte(const V& v) { return static_cast<std::uint8_t>(LeadingInteger(TextOf(v))); }
  static std::int16_t GetShort(const V& v) { return static_cast<std::int16_t>(LeadingInteger(TextOf(v))); }
  static std::int32_t GetInt(const V& v) { return static_cast<std::int32_t>(LeadingInteger(TextOf(v))); }
  static float GetFloat(const V& v) { return static_cast<float>(LeadingReal(TextOf(v))); }
  static double GetDouble(const V& v) { return LeadingReal(TextOf(v)); }
  static std::u16string GetText(const V& v) { return TextOf(v); }
  static std::u16string GetExactText(const V& v) { return TextOf(v); }
  static MV_COLOR GetColor(const V& v) {
    MV_COLOR c(0);
    c.ParseText(TextOf(v));
    return c;
  }
  static void SetBool(V& v, bool x) { TextOf(v) = x ? u"TRUE" : u"FALSE"; }
  // "%c": one character; the byte 0 ends the text at once.
  static void SetByte(V& v, std::uint8_t x) { TextOf(v) = x ? std::u16string(1, WidenCp1252(x)) : std::u16string(); }
  static void SetShort(V& v, std::int16_t x) { TextOf(v) = FormatInt(x); }
  static void SetInt(V& v, std::int32_t x) { TextOf(v) = FormatInt(x); }
  static void SetFloat(V& v, float x) { TextOf(v) = FormatFixed(x, 6); }
  static void SetDouble(V& v, double x) { TextOf(v) = FormatFixed(x, 6); }
  static void SetText(V& v, std::u16string_view x) { TextOf(v) = x; }
  static void SetColor(V& v, const MV_COLOR& x) { TextOf(v) = x.FormatText(); }
  static void Assign(V& v, const MVValue& x) { TextOf(v) = x.GetTextPtr() ? *x.GetTextPtr() : std::u16string(); }
  static void Write(ObjectStream& ar, const V& v) { ar.WriteString(TextOf(v)); }
  static void Read(ObjectStream& ar, V& v) { TextOf(v) = ar.ReadString(); }
};

// The typed operations of one value type on top of a cell family.
template <typename Derived, typename Traits, typename Base>
class TypedCell : public Base {
 public:
  using Value = typename Traits::Value;

  bool IsKindOf(int typeCode) const override { return typeCode == Derived::kTypeCode || Base::IsKindOf(typeCode); }
  int GetTypeCode() const override { return Derived::kTypeCode; }

  bool GetBool() const override { return Traits::GetBool(m_value); }
  std::uint8_t GetByte() const override { return Traits::GetByte(m_value); }
  std::int16_t GetShort() const override { return Traits::GetShort(m_value); }
  std::int32_t GetInt() const override { return Traits::GetInt(m_value); }
  std::int32_t GetLong() const override { return Traits::GetInt(m_value); }
  float GetFloat() const override { return Traits::GetFloat(m_value); }
  double GetDouble() const override { return Traits::GetDouble(m_value); }
  std::u16string GetText() const override { return Traits::GetText(m_value); }
  std::u16string GetExactText() const override { return Traits::GetExactText(m_value); }
  MV_COLOR GetColor() const override { return Traits::GetColor(m_value); }
  void SetBool(bool v) override { Traits::SetBool(m_value, v); }
  void SetByte(std::uint8_t v) override { Traits::SetByte(m_value, v); }
  void SetShort(std::int16_t v) override { Traits::SetShort(m_value, v); }
  void SetInt(std::int32_t v) override { Traits::SetInt(m_value, v); }
  void SetLong(std::int32_t v) override { Traits::SetInt(m_value, v); }
  void SetFloat(float v) override { Traits::SetFloat(m_value, v); }
  void SetDouble(double v) override { Traits::SetDouble(m_value, v); }
  void SetText(std::u16string_view v) override { Traits::SetText(m_value, v); }
  void SetColor(const MV_COLOR& v) override { Traits::SetColor(m_value, v); }

  const Value& GetValue() const { return m_value; }

 protected:
  Value m_value{};
};

// A formula-capable value cell.
template <typename Derived, typename Traits>
class LinkValueCell : public TypedCell<Derived, Traits, CMVLinkProperty> {
  using Typed = TypedCell<Derived, Traits, CMVLinkProperty>;

 public:
  mv::Status Serialize(ObjectStream& ar) override {
    if constexpr (requires { Traits::kStoredSize; }) {
      // A cell without formula, nearly every cell read: its presence byte 0
      // and its value, decoded from one check for room.
      if (ar.IsLoading()) {
        LeReader& in = ar.In();
        constexpr std::size_t kSize = 1 + Traits::kStoredSize;
        if (const std::uint8_t* p = in.Peek(kSize); p != nullptr && p[0] == 0) {
          // Skipped before the value is stored (the bytes stay in place): a
          // store into the cell may alias the reader, whose room check the
          // skip would then make again.
          in.Skip(kSize);
          Traits::Decode(p + 1, this->m_value);
          return mv::Status::Ok();
        }
      }
    }
    return SerializeWithLink(ar);
  }
  std::unique_ptr<CMVProperty> Clone() const override {
    auto copy = std::make_unique<Derived>();
    copy->CopyFrom(*this);
    return copy;
  }
  void CopyFrom(const CMVProperty& source) override {
    if (source.GetTypeCode() != Derived::kTypeCode || &source == this) return;
    const auto& typed = static_cast<const Derived&>(source);
    this->CopyLinkFrom(typed);
    this->m_value = typed.GetValue();
  }
  void AssignValue(MVValue& value) override {
    value.ChangeType(Traits::kTag);
    Traits::Assign(this->m_value, value);
  }

  // The stored form without formula, for ReadWithoutFormulas: a presence
  // byte 0, then the value, decoded from `p` as Serialize reads it.
  using StoredTraits = Traits;
  static constexpr bool kStoresPresence = true;
  void DecodeStoredValue(const std::uint8_t* p) { Traits::Decode(p, this->m_value); }

 private:
  // Out of line so that the fast path above needs no full stack frame.
  [[gnu::noinline]] mv::Status SerializeWithLink(ObjectStream& ar) {
    mv::Status link = CMVLinkProperty::Serialize(ar);
    if (!link.ok()) return link;
    if (ar.IsLoading()) {
      Traits::Read(ar, this->m_value);
      return ar.Check();
    }
    Traits::Write(ar, this->m_value);
    return mv::Status::Ok();
  }
};

// A reference value cell: a value and a flags word, no formula.
template <typename Derived, typename Traits>
class RefValueCell : public TypedCell<Derived, Traits, CMVRefProperty> {
 public:
  mv::Status Serialize(ObjectStream& ar) override {
    if (ar.IsLoading()) {
      Traits::Read(ar, this->m_value);
      return ar.Check();
    }
    Traits::Write(ar, this->m_value);
    return mv::Status::Ok();
  }
  std::unique_ptr<CMVProperty> Clone() const override {
    auto copy = std::make_unique<Derived>();
    copy->CopyValueFrom(*this);
    return copy;
  }
  void CopyValueFrom(const CMVProperty& source) override {
    if (source.GetTypeCode() != Derived::kTypeCode) return;
    this->m_value = static_cast<const Derived&>(source).GetValue();
  }

  // The stored form, for ReadWithoutFormulas: the value alone.
  using StoredTraits = Traits;
  static constexpr bool kStoresPresence = false;
  void DecodeStoredValue(const std::uint8_t* p) { Traits::Decode(p, this->m_value); }
};

using DoubleTraits = RealTraits<double, MVValue::kDouble>;
using FloatTraits = RealTraits<float, MVValue::kFloat>;
using ByteTraits = IntegerTraits<std::uint8_t, MVValue::kByte>;
using ShortTraits = IntegerTraits<std::int16_t, MVValue::kShort>;
using IntTraits = IntegerTraits<std::int32_t, MVValue::kInt>;
using TextTraits = StringTraits<std::u16string>;
using QuickTextTraits = StringTraits<CQuickString>;

// `serialize` of each cell in turn, up to the first failure, which is
// answered. The cells keep their own final classes: a run of cells every
// object stores then costs no virtual call apiece.
template <class Serialize, class Cell, class... Rest>
Status EachCell(const Serialize& serialize, Cell& cell, Rest&... rest) {
  if (Status s = serialize(cell); !s.ok()) return s;
  if constexpr (sizeof...(Rest) == 0) {
    return Status::Ok();
  } else {
    return EachCell(serialize, rest...);
  }
}

// A cell whose stored form without formula has a fixed size (not a text).
template <class Cell>
concept FixedStoredCell = requires { Cell::StoredTraits::kStoredSize; };

template <FixedStoredCell Cell>
constexpr std::size_t FixedStoredSize() {
  return (Cell::kStoresPresence ? 1 : 0) + Cell::StoredTraits::kStoredSize;
}

// Reading: the stored forms of `cells` from one check for room, where none
// holds a formula (each presence byte 0), as reading them one by one reads
// them; false, nothing read, where one holds a formula or the bytes are not
// at hand, for the caller to read them one by one. A run of cells stored
// by every object costs then neither a check nor a call apiece.
template <FixedStoredCell... Cells>
bool ReadWithoutFormulas(LeReader& in, Cells&... cells) {
  constexpr std::size_t kCount = sizeof...(Cells);
  static constexpr std::array<std::size_t, kCount> kSizes{FixedStoredSize<Cells>()...};
  static constexpr std::array<bool, kCount> kPresence{Cells::kStoresPresence...};
  // Where each cell's form begins; the last entry is the run's size.
  static constexpr std::array<std::size_t, kCount + 1> kAt = [] {
    std::array<std::size_t, kCount + 1> at{};
    for (std::size_t i = 0; i < kCount; ++i) at[i + 1] = at[i] + kSizes[i];
    return at;
  }();
  const std::uint8_t* p = in.Peek(kAt[kCount]);
  if (p == nullptr) return false;
  for (std::size_t i = 0; i < kCount; ++i) {
    if (kPresence[i] && p[kAt[i]] != 0) return false;
  }
  // Skipped before the values are stored (see LinkValueCell::Serialize).
  in.Skip(kAt[kCount]);
  std::size_t i = 0;
  ((cells.DecodeStoredValue(p + kAt[i] + (kPresence[i] ? 1 : 0)), ++i), ...);
  return true;
}

// Each cell's stored form in turn (see EachCell); a run of fixed-size
// cells without formulas read at once (see ReadWithoutFormulas).
template <class... Cells>
Status SerializeEach(ObjectStream& ar, Cells&... cells) {
  if constexpr ((FixedStoredCell<Cells> && ...)) {
    if (ar.IsLoading() && ReadWithoutFormulas(ar.In(), cells...)) return Status::Ok();
  }
  return EachCell([&ar](auto& cell) { return cell.Serialize(ar); }, cells...);
}

}  // namespace mv::cell

#define MV_DECLARE_CELL(Name, Family, Traits, Code)            \
  class Name final : public mv::cell::Family<Name, mv::cell::Traits> { \
   public:                                                     \
    static constexpr int kTypeCode = Code;                     \
  }

MV_DECLARE_CELL(CMVBoolProp, LinkValueCell, BoolTraits, 6);
MV_DECLARE_CELL(CMVByteProp, LinkValueCell, ByteTraits, 7);
MV_DECLARE_CELL(CMVShortProp, LinkValueCell, ShortTraits, 8);
MV_DECLARE_CELL(CMVIntProp, LinkValueCell, IntTraits, 9);
MV_DECLARE_CELL(CMVLongProp, LinkValueCell, IntTraits, 10);
MV_DECLARE_CELL(CMVFloatProp, LinkValueCell, FloatTraits, 11);
MV_DECLARE_CELL(CMVDoubleProp, LinkValueCell, DoubleTraits, 12);
MV_DECLARE_CELL(CMVStringProp, LinkValueCell, TextTraits, 13);
MV_DECLARE_CELL(CMVColorProp, LinkValueCell, ColorTraits, 17);
MV_DECLARE_CELL(CMVRefBoolProp, RefValueCell, RefBoolTraits, 18);
MV_DECLARE_CELL(CMVRefShortProp, RefValueCell, ShortTraits, 20);
MV_DECLARE_CELL(CMVRefIntProp, RefValueCell, IntTraits, 21);
MV_DECLARE_CELL(CMVRefLongProp, RefValueCell, IntTraits, 22);
MV_DECLARE_CELL(CMVRefDoubleProp, RefValueCell, DoubleTraits, 24);
MV_DECLARE_CELL(CMVRefStringProp, RefValueCell, TextTraits, 25);

#undef MV_DECLARE_CELL

class CMVQuickStringProp final : public mv::cell::LinkValueCell<CMVQuickStringProp, mv::cell::QuickTextTraits> {
 public:
  static constexpr int kTypeCode = 14;
  // Removes `remove` characters at `position` (at most those up to the end)
  // and puts the `count` given characters in their place. Needs 0 <=
  // position <= length; a bad position or a negative count or remove
  // changes nothing.
  void ReplaceChars(std::int32_t position, const char16_t* characters, std::int32_t count, std::int32_t remove);
};

// A cell that holds only the formula of a script event: every getter gives
// FALSE, 0, 0.0 or an empty text, every setter is ignored, and evaluating
// does nothing (the script bridge runs the formula's text).
class CMVEventProp final : public CMVLinkProperty {
 public:
  static constexpr int kTypeCode = 15;
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVLinkProperty::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

  bool GetBool() const override { return false; }
  std::uint8_t GetByte() const override { return 0; }
  std::int16_t GetShort() const override { return 0; }
  std::int32_t GetInt() const override { return 0; }
  std::int32_t GetLong() const override { return 0; }
  float GetFloat() const override { return 0; }
  double GetDouble() const override { return 0; }
  std::u16string GetText() const override { return {}; }
  std::u16string GetExactText() const override { return {}; }
  MV_COLOR GetColor() const override { return MV_COLOR(0); }
  void SetBool(bool) override {}
  void SetByte(std::uint8_t) override {}
  void SetShort(std::int16_t) override {}
  void SetInt(std::int32_t) override {}
  void SetLong(std::int32_t) override {}
  void SetFloat(float) override {}
  void SetDouble(double) override {}
  void SetText(std::u16string_view) override {}
  void SetColor(const MV_COLOR&) override {}
  void Evaluate() override {}
  std::unique_ptr<CMVProperty> Clone() const override {
    auto copy = std::make_unique<CMVEventProp>();
    copy->CopyFrom(*this);
    return copy;
  }
  void CopyFrom(const CMVProperty& source) override {
    if (source.GetTypeCode() == kTypeCode && &source != this) CopyLinkFrom(static_cast<const CMVEventProp&>(source));
  }
  void AssignValue(MVValue&) override {}
};

// A byte cell and a float cell built and destroyed as a unit.
struct BytePropPair {
  CMVByteProp byteCell;
  CMVFloatProp floatCell;
};
