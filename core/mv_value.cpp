#include "core/mv_value.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "core/mv_color.h"
#include "core/number_text.h"

namespace mv {
namespace {
std::int32_t g_valueError = 0;
}  // namespace

std::int32_t GetValueError() { return g_valueError; }
void SetValueError(std::int32_t code) { g_valueError = code; }

}  // namespace mv

namespace {

// Owned objects are allocated without throwing: a failed allocation leaves an
// absent text or colour, which every operation accepts.
std::u16string* NewText(std::u16string_view text) { return new (std::nothrow) std::u16string(text); }
MV_COLOR* NewColor(std::uint32_t code) { return new (std::nothrow) MV_COLOR(code); }

bool IsPlain(std::int16_t tag) { return tag >= MVValue::kByte && tag <= MVValue::kColor; }

// Colour to bool tests the no-colour bit, the mirror of bool to colour (TRUE
// gives palette index 0, FALSE no colour): a switched-off or absent colour is
// FALSE, every other colour TRUE.
bool ColorToBool(const MV_COLOR* c) { return c != nullptr && !c->IsNone(); }

}  // namespace

MVValue::MVValue(MVValue&& other) noexcept
    : m_payload(other.m_payload), m_aux(other.m_aux), m_tag(other.m_tag) {
  other.m_payload.raw = 0;
  other.m_tag = kEmpty;
  other.m_aux = 0;
}

MVValue::MVValue(std::uint64_t raw, std::int16_t tag) : m_tag(tag) {
  m_payload.raw = raw;
  if (tag == kText && m_payload.text != nullptr) m_payload.text = NewText(*m_payload.text);
  if (tag == kColor && m_payload.color != nullptr) m_payload.color = NewColor(m_payload.color->GetCode());
}

MVValue& MVValue::AssignOwned(const MVValue& other) {
  if (this == &other) return *this;
  if (m_tag == kText && other.m_tag == kText && m_payload.text && other.m_payload.text) {
    *m_payload.text = *other.m_payload.text;
  } else if (m_tag == kColor && other.m_tag == kColor && m_payload.color && other.m_payload.color) {
    m_payload.color->SetCode(other.m_payload.color->GetCode());
  } else {
    FreeOwned();
    CopyFrom(other);
  }
  m_tag = other.m_tag;
  m_aux = other.m_aux;
  return *this;
}

MVValue& MVValue::operator=(MVValue&& other) noexcept {
  if (this == &other) return *this;
  FreeOwned();
  m_payload = other.m_payload;
  m_tag = other.m_tag;
  m_aux = other.m_aux;
  other.m_payload.raw = 0;
  other.m_tag = kEmpty;
  other.m_aux = 0;
  return *this;
}

void MVValue::CopyFrom(const MVValue& other) {
  m_payload = other.m_payload;
  if (other.m_tag == kText && other.m_payload.text) m_payload.text = NewText(*other.m_payload.text);
  if (other.m_tag == kColor && other.m_payload.color) m_payload.color = NewColor(other.m_payload.color->GetCode());
  m_tag = other.m_tag;
  m_aux = other.m_aux;
}

void MVValue::FreeOwnedObject() {
  if (m_tag == kText) {
    delete m_payload.text;
    m_payload.text = nullptr;
  } else if (m_tag == kColor) {
    delete m_payload.color;
    m_payload.color = nullptr;
  }
}

void MVValue::Clear() {
  FreeOwned();
  m_payload.raw = 0;
  m_tag = kEmpty;
  m_aux = 0;
}


void MVValue::SetString(const std::u16string& text) {
  if (m_tag == kText && m_payload.text) {
    *m_payload.text = text;
  } else {
    FreeOwned();
    m_payload.text = NewText(text);
  }
  m_tag = kText;
  m_aux = 0;
}

void MVValue::SetText(std::u16string_view text) {
  FreeOwned();
  m_payload.text = NewText(text);
  m_tag = kText;
  m_aux = 0;
}

void MVValue::SetColor(const MV_COLOR& color) {
  FreeOwned();
  m_payload.color = NewColor(color.GetCode());
  m_tag = kColor;
  m_aux = 0;
}

void MVValue::SetUnboundRef(std::int32_t first, std::int32_t second, std::int16_t tag, std::int32_t aux) {
  FreeOwned();
  m_payload.ids[0] = first;
  m_payload.ids[1] = second;
  m_tag = tag;
  m_aux = aux;
}

// ---------------------------------------------------------------------------
// Conversion matrix

void MVValue::ConvertTo(std::int16_t newTag) {
  if (!IsPlain(newTag)) {
    if (m_tag != kEmpty) Clear();
    m_tag = newTag;
    m_aux = 0;
    return;
  }
  if (!IsPlain(m_tag)) {
    m_payload.raw = 0;  // tags 0 and 9-28 own nothing
    m_tag = newTag;
    m_aux = 0;
    return;
  }

  // Read the source as one of: integer, real, text, colour.
  enum class Kind { kInteger, kReal, kText, kColor } kind;
  std::int64_t n = 0;
  double d = 0;
  std::u16string* text = nullptr;
  MV_COLOR* color = nullptr;
  switch (m_tag) {
    case kByte: kind = Kind::kInteger; n = m_payload.u8; break;
    case kBool: kind = Kind::kInteger; n = m_payload.u8; break;
    case kShort: kind = Kind::kInteger; n = m_payload.i16; break;
    case kInt: kind = Kind::kInteger; n = m_payload.i32; break;
    case kFloat: kind = Kind::kReal; d = m_payload.f32; break;
    case kDouble: kind = Kind::kReal; d = m_payload.f64; break;
    case kText: kind = Kind::kText; text = m_payload.text; break;
    default: kind = Kind::kColor; color = m_payload.color; break;
  }
  const std::int16_t from = m_tag;
  Payload out{0};

  switch (kind) {
    case Kind::kInteger:
      switch (newTag) {
        case kByte: out.u8 = static_cast<std::uint8_t>(n); break;
        case kBool: out.u8 = n != 0; break;
        case kShort: out.i16 = static_cast<std::int16_t>(n); break;
        case kInt: out.i32 = static_cast<std::int32_t>(n); break;
        case kFloat: out.f32 = static_cast<float>(n); break;
        case kDouble: out.f64 = static_cast<double>(n); break;
        case kText:
          out.text = NewText(from == kBool ? std::u16string(n ? u"TRUE" : u"FALSE") : mv::FormatInt(n));
          break;
        default:
          if (from == kBool) {
            out.color = NewColor(n ? 0 : kColorNone);
          } else {
            out.color = NewColor(ColorCodeFromInteger(n));
          }
          break;
      }
      break;
    case Kind::kReal:
      switch (newTag) {
        case kByte: out.u8 = static_cast<std::uint8_t>(mv::RoundToInt64(d)); break;
        case kBool: out.u8 = d != 0.0; break;
        case kShort: out.i16 = static_cast<std::int16_t>(mv::RoundToInt64(d)); break;
        case kInt: out.i32 = static_cast<std::int32_t>(mv::RoundToInt64(d)); break;
        case kFloat: out.f32 = static_cast<float>(d); break;
        case kDouble: out.f64 = d; break;
        case kText: out.text = NewText(mv::FormatG(d)); break;
        default: out.color = NewColor(ColorCodeFromInteger(mv::RoundToInt64(d))); break;
      }
      break;
    case Kind::kText: {
      const std::u16string_view t = text ? std::u16string_view(*text) : std::u16string_view();
      switch (newTag) {
        case kByte: out.u8 = t.empty() ? 0 : static_cast<std::uint8_t>(t[0]); break;
        case kBool: out.u8 = !t.empty(); break;
        case kShort: out.i16 = static_cast<std::int16_t>(mv::LeadingInteger(t)); break;
        case kInt: out.i32 = static_cast<std::int32_t>(mv::LeadingInteger(t)); break;
        case kFloat: out.f32 = static_cast<float>(mv::LeadingReal(t)); break;
        case kDouble: out.f64 = mv::LeadingReal(t); break;
        default: {
          MV_COLOR parsed;
          if (text) parsed.ParseText(t);
          out.color = NewColor(parsed.GetCode());
          break;
        }
      }
      delete text;
      break;
    }
    case Kind::kColor: {
      const std::int32_t number = color ? color->GetNumber() : 0;
      switch (newTag) {
        case kByte: out.u8 = static_cast<std::uint8_t>(number); break;
        case kBool: out.u8 = ColorToBool(color); break;
        case kShort: out.i16 = static_cast<std::int16_t>(number); break;
        case kInt: out.i32 = number; break;
        case kFloat: out.f32 = static_cast<float>(number); break;
        case kDouble: out.f64 = number; break;
        default: out.text = NewText(color ? color->FormatText() : std::u16string()); break;
      }
      delete color;
      break;
    }
  }
  // Only the bytes of the new type are written; the rest keep what they held.
  switch (newTag) {
    case kByte:
    case kBool: m_payload.u8 = out.u8; break;
    case kShort: m_payload.i16 = out.i16; break;
    case kInt: m_payload.i32 = out.i32; break;
    case kFloat: m_payload.f32 = out.f32; break;
    default: m_payload.raw = out.raw; break;
  }
  m_tag = newTag;
  m_aux = 0;
}

// ---------------------------------------------------------------------------
// Arithmetic

namespace {

// An empty operand takes the stated tag with its payload as it is (a cleared
// empty value thus acts as zero).
void EmptyAs(MVValue& v, std::int16_t tag) {
  if (v.GetTag() == MVValue::kEmpty) {
    MVValue raw(v.GetRaw(), tag);
    v = raw;
  }
}

void PromoteBoth(MVValue& a, MVValue& b, std::int16_t tag) {
  a.ChangeType(tag);
  b.ChangeType(tag);
}

bool FitsInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

}  // namespace

void MVValue::AppendText(const MVValue& right) {
  if (right.m_tag != kText || right.m_payload.text == nullptr) return;
  if (m_payload.text == nullptr) {
    m_payload.text = NewText(*right.m_payload.text);
  } else {
    m_payload.text->append(*right.m_payload.text);
  }
}

void MVValue::Add(MVValue& right) {
  EmptyAs(*this, kInt);
  EmptyAs(right, kInt);
  const std::int16_t hi = std::max(m_tag, right.m_tag);
  PromoteBoth(*this, right, hi > kColor ? kDouble : hi);
  switch (m_tag) {
    case kByte: {
      const int sum = m_payload.u8 + right.m_payload.u8;
      if (sum > 255) SetShort(static_cast<std::int16_t>(sum)); else m_payload.u8 = static_cast<std::uint8_t>(sum);
      break;
    }
    case kBool: SetShort(static_cast<std::int16_t>(m_payload.u8 + right.m_payload.u8)); break;
    case kShort: {
      const std::int32_t sum = m_payload.i16 + right.m_payload.i16;
      if (sum < -32768 || sum > 32767) SetInt(sum); else m_payload.i16 = static_cast<std::int16_t>(sum);
      break;
    }
    case kInt: {
      const double sum = static_cast<double>(m_payload.i32) + right.m_payload.i32;
      if (FitsInt32(sum)) m_payload.i32 = static_cast<std::int32_t>(sum); else SetDouble(sum);
      break;
    }
    case kFloat: SetDouble(static_cast<double>(m_payload.f32) + static_cast<double>(right.m_payload.f32)); break;
    case kDouble: m_payload.f64 += right.m_payload.f64; break;
    case kText: AppendText(right); break;
    case kColor:
      if (right.m_payload.color == nullptr) break;
      if (m_payload.color == nullptr) {
        m_payload.color = NewColor(right.m_payload.color->GetCode());
      } else {
        m_payload.color->Add(*right.m_payload.color);
      }
      break;
    default: break;
  }
}

void MVValue::PromoteNumeric(MVValue& a, MVValue& b) {
  EmptyAs(a, kInt);
  EmptyAs(b, kInt);
  const std::int16_t hi = std::max(a.m_tag, b.m_tag);
  PromoteBoth(a, b, hi == kText || hi > kColor ? kDouble : hi);
}

void MVValue::Subtract(MVValue& right) {
  PromoteNumeric(*this, right);
  switch (m_tag) {
    case kByte: m_payload.u8 = static_cast<std::uint8_t>(m_payload.u8 - right.m_payload.u8); break;
    case kBool: SetShort(static_cast<std::int16_t>(m_payload.u8 - right.m_payload.u8)); break;
    case kShort: {
      const std::int32_t diff = m_payload.i16 - right.m_payload.i16;
      if (diff < -32768 || diff > 32767) SetInt(diff); else m_payload.i16 = static_cast<std::int16_t>(diff);
      break;
    }
    case kInt: {
      const double diff = static_cast<double>(m_payload.i32) - right.m_payload.i32;
      if (FitsInt32(diff)) m_payload.i32 = static_cast<std::int32_t>(diff); else SetDouble(diff);
      break;
    }
    case kFloat: SetDouble(static_cast<double>(m_payload.f32) - static_cast<double>(right.m_payload.f32)); break;
    case kDouble: m_payload.f64 -= right.m_payload.f64; break;
    case kColor:
      if (right.m_payload.color == nullptr) break;
      if (m_payload.color == nullptr) m_payload.color = NewColor(0);
      if (m_payload.color) m_payload.color->Subtract(*right.m_payload.color);
      break;
    default: break;
  }
}

void MVValue::Multiply(MVValue& right) {
  PromoteNumeric(*this, right);
  switch (m_tag) {
    case kByte: {
      const auto product = static_cast<std::uint16_t>(m_payload.u8 * right.m_payload.u8);
      const auto asShort = static_cast<std::int16_t>(product);
      if (asShort > 255) SetShort(asShort); else m_payload.u8 = static_cast<std::uint8_t>(product);
      break;
    }
    case kBool: SetShort(static_cast<std::int16_t>(m_payload.u8 * right.m_payload.u8)); break;
    case kShort: {
      const std::int32_t product = m_payload.i16 * right.m_payload.i16;
      if (product < -32768 || product > 32767) SetInt(product); else m_payload.i16 = static_cast<std::int16_t>(product);
      break;
    }
    case kInt: {
      const double product = static_cast<double>(m_payload.i32) * right.m_payload.i32;
      if (FitsInt32(product)) m_payload.i32 = static_cast<std::int32_t>(product); else SetDouble(product);
      break;
    }
    case kFloat: SetDouble(static_cast<double>(m_payload.f32) * static_cast<double>(right.m_payload.f32)); break;
    case kDouble: m_payload.f64 *= right.m_payload.f64; break;
    default: break;  // colours: the left value stays as it is
  }
}

void MVValue::Divide(MVValue& right) {
  PromoteNumeric(*this, right);
  if (m_tag >= kByte && m_tag <= kShort) {
    PromoteBoth(*this, right, kFloat);
  } else if (m_tag != kFloat && m_tag != kDouble) {
    PromoteBoth(*this, right, kDouble);
  }
  const double divisor = m_tag == kFloat ? right.m_payload.f32 : right.m_payload.f64;
  if (divisor == 0.0) {
    mv::SetValueError(2);
    return;
  }
  const double dividend = m_tag == kFloat ? m_payload.f32 : m_payload.f64;
  SetDouble(dividend / divisor);
}

void MVValue::Modulo(MVValue& right) {
  EmptyAs(*this, kInt);
  EmptyAs(right, kInt);
  const std::int16_t hi = std::max(m_tag, right.m_tag);
  PromoteBoth(*this, right, hi <= kInt ? hi : kInt);
  switch (m_tag) {
    case kByte:
      if (right.m_payload.u8 == 0) { mv::SetValueError(2); return; }
      m_payload.u8 = static_cast<std::uint8_t>(m_payload.u8 % right.m_payload.u8);
      break;
    case kBool:
      if (right.m_payload.u8 == 0) { mv::SetValueError(2); return; }
      SetShort(0);
      break;
    case kShort:
      if (right.m_payload.i16 == 0) { mv::SetValueError(2); return; }
      m_payload.i16 = static_cast<std::int16_t>(m_payload.i16 % right.m_payload.i16);
      break;
    default:
      if (right.m_payload.i32 == 0) { mv::SetValueError(2); return; }
      // 64-bit so that INT_MIN % -1 is 0 instead of a trap.
      m_payload.i32 = static_cast<std::int32_t>(static_cast<std::int64_t>(m_payload.i32) % right.m_payload.i32);
      break;
  }
}

void MVValue::Power(MVValue& right) {
  PromoteBoth(*this, right, kDouble);
  const double base = m_payload.f64, exponent = right.m_payload.f64;
  if (base == 0.0 && exponent < 0.0) {
    mv::SetValueError(2);
    return;
  }
  if (base < 0.0 && exponent != std::ceil(exponent)) {
    mv::SetValueError(3);
    return;
  }
  m_payload.f64 = std::pow(base, exponent);
}

void MVValue::JoinText(MVValue& right) {
  ChangeType(kText);
  right.ChangeType(kText);
  AppendText(right);
}

void MVValue::Left(int n) {
  if (m_tag != kText || m_payload.text == nullptr) return;
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  if (count < m_payload.text->size()) m_payload.text->resize(count);
}

void MVValue::Right(int n) {
  if (m_tag != kText || m_payload.text == nullptr) return;
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  if (count < m_payload.text->size()) m_payload.text->erase(0, m_payload.text->size() - count);
}

// ---------------------------------------------------------------------------
// Comparisons and logic

void MVValue::SetResultBool(bool v) {
  FreeOwned();
  m_payload.raw = 0;
  m_payload.u8 = v ? 1 : 0;
  m_tag = kBool;
  m_aux = 0;
}

void MVValue::Comparison(MVValue& right, Compare op) {
  EmptyAs(*this, kDouble);
  EmptyAs(right, kDouble);
  int order = 0;  // -1, 0, 1; `comparable` false when any comparison is FALSE
  bool comparable = true;
  if (m_tag == kColor || right.m_tag == kColor) {
    PromoteBoth(*this, right, kColor);
    if (!m_payload.color || !right.m_payload.color) {
      comparable = false;
    } else {
      const std::uint32_t a = m_payload.color->GetCode(), b = right.m_payload.color->GetCode();
      order = a < b ? -1 : (a > b ? 1 : 0);
    }
  } else if (m_tag == kText && right.m_tag == kText) {
    if (!m_payload.text || !right.m_payload.text) {
      comparable = false;
    } else {
      const int c = m_payload.text->compare(*right.m_payload.text);
      order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  } else {
    PromoteBoth(*this, right, kDouble);
    const double a = m_payload.f64, b = right.m_payload.f64;
    if (std::isnan(a) || std::isnan(b)) {
      SetResultBool(op == Compare::kNotEqual);
      return;
    }
    order = a < b ? -1 : (a > b ? 1 : 0);
  }
  bool result = false;
  if (comparable) {
    switch (op) {
      case Compare::kLess: result = order < 0; break;
      case Compare::kLessEqual: result = order <= 0; break;
      case Compare::kGreater: result = order > 0; break;
      case Compare::kGreaterEqual: result = order >= 0; break;
      case Compare::kEqual: result = order == 0; break;
      case Compare::kNotEqual: result = order != 0; break;
    }
  }
  SetResultBool(result);
}

void MVValue::Less(MVValue& r) { Comparison(r, Compare::kLess); }
void MVValue::LessEqual(MVValue& r) { Comparison(r, Compare::kLessEqual); }
void MVValue::Greater(MVValue& r) { Comparison(r, Compare::kGreater); }
void MVValue::GreaterEqual(MVValue& r) { Comparison(r, Compare::kGreaterEqual); }
void MVValue::Equal(MVValue& r) { Comparison(r, Compare::kEqual); }
void MVValue::NotEqual(MVValue& r) { Comparison(r, Compare::kNotEqual); }

// Two bools combine logically; anything else combines bitwise as ints, a
// former bool acting as a mask (TRUE all bits, FALSE none). Operands that are
// both reals, texts or colours are plain ints here too: they take no further
// step to bool, so 0.0 AND 5.0 is the bitwise 0 & 5 like 3.0 AND 5.0 is 3 & 5.
void MVValue::Logical(MVValue& right, Logic op) {
  const bool leftBool = m_tag == kBool, rightBool = right.m_tag == kBool;
  if (leftBool && rightBool) {
    const bool a = m_payload.u8 != 0, b = right.m_payload.u8 != 0;
    bool r = false;
    switch (op) {
      case Logic::kAnd: r = a && b; break;
      case Logic::kOr: r = a || b; break;
      case Logic::kXor: r = a != b; break;
      case Logic::kEqv: r = a == b; break;
      case Logic::kImp: r = !a || b; break;
    }
    SetBool(r);
    return;
  }
  EmptyAs(*this, kInt);
  EmptyAs(right, kInt);
  PromoteBoth(*this, right, kInt);
  std::int32_t a = m_payload.i32, b = right.m_payload.i32;
  if (leftBool) a = a ? -1 : 0;
  if (rightBool) b = b ? -1 : 0;
  std::int32_t r = 0;
  switch (op) {
    case Logic::kAnd: r = a & b; break;
    case Logic::kOr: r = a | b; break;
    case Logic::kXor: r = a ^ b; break;
    case Logic::kEqv: r = ~(a ^ b); break;
    case Logic::kImp: r = ~a | b; break;
  }
  SetInt(r);
}

void MVValue::And(MVValue& r) { Logical(r, Logic::kAnd); }
void MVValue::Or(MVValue& r) { Logical(r, Logic::kOr); }
void MVValue::Xor(MVValue& r) { Logical(r, Logic::kXor); }
void MVValue::Eqv(MVValue& r) { Logical(r, Logic::kEqv); }
void MVValue::Imp(MVValue& r) { Logical(r, Logic::kImp); }

void MVValue::Not() {
  if (m_tag == kText) {
    ChangeType(kBool);
    m_payload.u8 = m_payload.u8 ? 0 : 1;
  } else if (m_tag == kBool) {
    m_payload.u8 = m_payload.u8 ? 0 : 1;
  } else {
    if (m_tag != kInt) ChangeType(kInt);
    m_payload.i32 = ~m_payload.i32;
  }
}
