// MVValue: the one typed value of the document model. Cells hand values out
// and take them in as MVValues, compiled formulas keep their operands in them
// and the evaluator computes with them. Numbers live in the 8-byte payload
// (no heap allocation); only texts and colours are owned heap objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class MV_COLOR;
class CMVSIOwner;
class CMVProperty;

namespace mv {

// The process-wide value error code: 0 none, 1 set by formula functions,
// 2 division or remainder by zero / zero to a negative power, 3 a negative
// base to a fractional power or text that is not a colour. Value operations
// only ever set it; a cell clears it before evaluating its formula.
// Main thread only, like everything in the model.
std::int32_t GetValueError();
void SetValueError(std::int32_t code);

}  // namespace mv

class MVValue {
 public:
  // Tags. 9-28 occur only as operands inside compiled formulas.
  static constexpr std::int16_t kEmpty = 0;
  static constexpr std::int16_t kByte = 1;
  static constexpr std::int16_t kBool = 2;
  static constexpr std::int16_t kShort = 3;
  static constexpr std::int16_t kInt = 4;
  static constexpr std::int16_t kFloat = 5;
  static constexpr std::int16_t kDouble = 6;
  static constexpr std::int16_t kText = 7;
  static constexpr std::int16_t kColor = 8;
  static constexpr std::int16_t kObject = 9;           // bound object reference (not owned)
  static constexpr std::int16_t kCellRef = 10;         // 10-18: bound cell reference, 10 + value tag
  static constexpr std::int16_t kUnboundCellRef = 19;  // 19-27: unbound cell reference, bound tag + 9
  static constexpr std::int16_t kUnboundObject = 28;   // unbound object reference

  MVValue() = default;
  // Numbers and references copy as they are, in line: formula items are
  // copied by the hundred thousand. Texts and colours copy what they own.
  MVValue(const MVValue& other) : m_payload(other.m_payload), m_aux(other.m_aux), m_tag(other.m_tag) {
    if (OwnsObject(m_tag)) CopyFrom(other);
  }
  MVValue(MVValue&& other) noexcept;
  // From a raw payload and a tag (aux 0). For tags 7 and 8 `raw` holds a
  // pointer to a text or colour that is copied, not adopted.
  MVValue(std::uint64_t raw, std::int16_t tag);
  MVValue& operator=(const MVValue& other) {
    if (OwnsObject(m_tag) || OwnsObject(other.m_tag)) return AssignOwned(other);
    m_payload = other.m_payload;
    m_aux = other.m_aux;
    m_tag = other.m_tag;
    return *this;
  }
  MVValue& operator=(MVValue&& other) noexcept;
  ~MVValue() { FreeOwned(); }

  static MVValue Byte(std::uint8_t v) { MVValue x; x.SetByte(v); return x; }
  static MVValue Bool(bool v) { MVValue x; x.SetBool(v); return x; }
  static MVValue Short(std::int16_t v) { MVValue x; x.SetShort(v); return x; }
  static MVValue Int(std::int32_t v) { MVValue x; x.SetInt(v); return x; }
  static MVValue Float(float v) { MVValue x; x.SetFloat(v); return x; }
  static MVValue Double(double v) { MVValue x; x.SetDouble(v); return x; }
  static MVValue Text(std::u16string_view v) { MVValue x; x.SetText(v); return x; }
  static MVValue Color(const MV_COLOR& v) { MVValue x; x.SetColor(v); return x; }
  static MVValue AbsentText() { MVValue x; x.ChangeType(kText); return x; }

  void Clear();
  void SetByte(std::uint8_t v) { SetPlain(kByte).u8 = v; }
  void SetBool(bool v) { SetPlain(kBool).u8 = v ? 1 : 0; }
  void SetShort(std::int16_t v) { SetPlain(kShort).i16 = v; }
  void SetInt(std::int32_t v) { SetPlain(kInt).i32 = v; }
  void SetFloat(float v) { SetPlain(kFloat).f32 = v; }
  void SetDouble(double v) { SetPlain(kDouble).f64 = v; }
  void SetObject(CMVSIOwner* owner) {
    SetPlain(kObject).raw = 0;
    m_payload.object = owner;
  }
  void SetString(const std::u16string& text);
  void SetText(std::u16string_view text);
  void SetColor(const MV_COLOR& color);
  // Reference operands of compiled formulas (tags 10-18 and 19-27, 28).
  void SetCellRef(CMVProperty* cell, std::int16_t tag, std::int32_t aux) {
    SetPlain(tag).raw = 0;
    m_payload.cell = cell;
    m_aux = aux;
  }
  void SetUnboundRef(std::int32_t first, std::int32_t second, std::int16_t tag, std::int32_t aux);

  // A value of the tag asked for, most often a number, stays as it is, in
  // line: arithmetic asks for its operands' common tag each time.
  void ChangeType(std::int16_t newTag) {
    if (newTag == m_tag && newTag >= kByte && newTag <= kColor) {
      m_aux = 0;
      return;
    }
    ConvertTo(newTag);
  }

  std::int16_t GetTag() const { return m_tag; }
  std::int32_t GetAux() const { return m_aux; }
  void SetAux(std::int32_t aux) { m_aux = aux; }
  bool IsEmpty() const { return m_tag == kEmpty; }

  // Raw payload readers: no conversion; the caller knows the tag.
  std::uint8_t GetByte() const { return m_payload.u8; }
  bool GetBool() const { return m_payload.u8 != 0; }
  std::int16_t GetShort() const { return m_payload.i16; }
  std::int32_t GetInt() const { return m_payload.i32; }
  float GetFloat() const { return m_payload.f32; }
  double GetDouble() const { return m_payload.f64; }
  // Null for an absent text or colour, or when the tag is another one.
  const std::u16string* GetTextPtr() const { return m_tag == kText ? m_payload.text : nullptr; }
  const MV_COLOR* GetColorPtr() const { return m_tag == kColor ? m_payload.color : nullptr; }
  CMVSIOwner* GetObject() const { return m_tag == kObject ? m_payload.object : nullptr; }
  CMVProperty* GetCellRef() const {
    return m_tag >= kCellRef && m_tag < kUnboundCellRef ? m_payload.cell : nullptr;
  }
  std::int32_t GetFirstId() const { return m_payload.ids[0]; }
  std::int32_t GetSecondId() const { return m_payload.ids[1]; }
  std::uint64_t GetRaw() const { return m_payload.raw; }

  // Arithmetic; the left operand (this) receives the result, the right one
  // may be converted by the type promotion.
  void Add(MVValue& right);
  void Subtract(MVValue& right);
  void Multiply(MVValue& right);
  void Divide(MVValue& right);
  void Modulo(MVValue& right);
  void Power(MVValue& right);
  void JoinText(MVValue& right);
  void Left(int n);
  void Right(int n);
  void Less(MVValue& right);
  void LessEqual(MVValue& right);
  void Greater(MVValue& right);
  void GreaterEqual(MVValue& right);
  void Equal(MVValue& right);
  void NotEqual(MVValue& right);
  void And(MVValue& right);
  void Or(MVValue& right);
  void Xor(MVValue& right);
  void Eqv(MVValue& right);
  void Imp(MVValue& right);
  void Not();

 private:
  union Payload {
    std::uint64_t raw;
    std::uint8_t u8;
    std::int16_t i16;
    std::int32_t i32;
    float f32;
    double f64;
    std::u16string* text;
    MV_COLOR* color;
    CMVSIOwner* object;
    CMVProperty* cell;
    std::int32_t ids[2];
  };
  Payload& SetPlain(std::int16_t tag) {
    FreeOwned();
    m_tag = tag;
    m_aux = 0;
    return m_payload;
  }
  // ChangeType to another tag, or from or to a tag that is not a value's.
  void ConvertTo(std::int16_t newTag);
  enum class Compare { kLess, kLessEqual, kGreater, kGreaterEqual, kEqual, kNotEqual };
  enum class Logic { kAnd, kOr, kXor, kEqv, kImp };

  // Numbers never touch the heap: only texts and colours are freed.
  static bool OwnsObject(std::int16_t tag) { return tag == kText || tag == kColor; }
  void FreeOwned() {
    if (OwnsObject(m_tag)) FreeOwnedObject();
  }
  // Copy assignment where either side holds a text or colour.
  MVValue& AssignOwned(const MVValue& other);
  void FreeOwnedObject();
  void CopyFrom(const MVValue& other);
  void SetResultBool(bool v);
  void Comparison(MVValue& right, Compare op);
  void Logical(MVValue& right, Logic op);
  void AppendText(const MVValue& right);
  // Promotion to a common tag for Subtract, Multiply and Divide.
  static void PromoteNumeric(MVValue& a, MVValue& b);

  // The tag last: the two bytes after it are tail padding that a formula
  // item holding a value fills with its own fields (core/mv_formula.h).
  Payload m_payload{0};
  std::int32_t m_aux = 0;
  std::int16_t m_tag = kEmpty;
};
