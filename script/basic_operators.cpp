// Operators of MVBasic on value cells: promotion of both operands to one type,
// then the per-type operation. Integer results that outgrow their type move to
// the next wider type instead of overflowing.
#include <cmath>
#include <cstdint>

#include "script/basic_value.h"

#include "script/basic_like.h"

using namespace mv;

namespace {

bool ReadsAsNumber(const CBValue& v) {
  const int t = v.GetType();
  if (t <= kTypeDouble) return true;
  if (IsStringType(t)) {
    const std::u16string* s = v.TextPtr();
    if (!s) return false;
    std::size_t used = 0;
    LeadingDouble(*s, &used);
    return used > 0;
  }
  return false;
}

void ZeroEmpty(CBValue& v, int type) {
  CBValue& c = v.Deref();
  if (c.GetType() != kTypeVariant) return;
  c.ReleasePayload();
  if (IsStringType(type)) {
    c.u.s = new std::u16string;
  }
  c.vtype = static_cast<std::uint8_t>(type);
  if (c.type != kTypeVariant) c.type = static_cast<std::uint8_t>(type);
  c.flags |= kFlagAssigned;
}

// Brings both operands to one type for +; returns it.
int PromoteAdd(CBValue& l, CBValue& r) {
  int lt = l.GetType(), rt = r.GetType();
  if (lt == kTypeVariant && rt == kTypeVariant) {
    ZeroEmpty(l, kTypeLong);
    ZeroEmpty(r, kTypeLong);
    return kTypeLong;
  }
  if (lt == kTypeVariant) ZeroEmpty(l, lt = rt);
  if (rt == kTypeVariant) ZeroEmpty(r, rt = lt);
  if (lt == rt) return lt;
  CBValue& lo = lt < rt ? l : r;
  CBValue& hi = lt < rt ? r : l;
  const int hiT = std::max(lt, rt);
  const int loT = std::min(lt, rt);
  if (hiT < kTypeStringObject) {
    lo.ChangeType(hiT);
    return hiT;
  }
  if (hiT <= kTypeString && loT <= kTypeString) {
    if (IsStringType(loT) || !ReadsAsNumber(hi)) {
      lo.ChangeType(hiT);
      return hiT;
    }
    lo.ChangeType(kTypeDouble);
    hi.ChangeType(kTypeDouble);
    return kTypeDouble;
  }
  RaiseValueError(13);
  return -1;
}

int PromoteArithmetic(CBValue& l, CBValue& r) {
  int lt = l.GetType(), rt = r.GetType();
  if (lt == kTypeVariant) ZeroEmpty(l, lt = kTypeLong);
  if (rt == kTypeVariant) ZeroEmpty(r, rt = kTypeLong);
  const int hiT = std::max(lt, rt);
  if (hiT > kTypeString) {
    RaiseValueError(13);
    return -1;
  }
  if (lt == rt && !IsStringType(lt)) return lt;
  if (hiT < kTypeStringObject) {
    (lt < rt ? l : r).ChangeType(hiT);
    return hiT;
  }
  // Two texts of one kind, or anything with a StringObject, compute in
  // Double; a String (a literal or a fixed-length text) next to a number or
  // a StringObject computes in Long.
  const int common = (lt == rt || hiT == kTypeStringObject) ? kTypeDouble : kTypeLong;
  l.ChangeType(common);
  r.ChangeType(common);
  return common;
}

int PromoteInteger(CBValue& l, CBValue& r) {
  int lt = l.GetType(), rt = r.GetType();
  if (lt == kTypeVariant) ZeroEmpty(l, lt = kTypeLong);
  if (rt == kTypeVariant) ZeroEmpty(r, rt = kTypeLong);
  if (lt > kTypeLong || rt > kTypeLong) {
    if (lt > kTypeString || rt > kTypeString) {
      RaiseValueError(13);
      return -1;
    }
    l.ChangeType(kTypeLong);
    r.ChangeType(kTypeLong);
    return kTypeLong;
  }
  const int hiT = std::max(lt, rt);
  l.ChangeType(hiT);
  r.ChangeType(hiT);
  return hiT;
}

// Stores an integer result in the narrowest of the operand type and its wider types.
void StoreIntResult(CBValue& l, int type, std::int64_t v) {
  if (type == kTypeBoolean) type = kTypeInteger;
  if (type == kTypeByte && (v < 0 || v > 255)) type = kTypeInteger;
  if (type == kTypeInteger && (v < -32768 || v > 32767)) type = kTypeLong;
  if (type == kTypeLong && (v < INT32_MIN || v > INT32_MAX)) {
    l.StoreDouble(static_cast<double>(v));
    return;
  }
  l.StoreInt(type, v);
}

void StoreFloatResult(CBValue& l, int type, double v) {
  if (type == kTypeSingle) {
    const float f = static_cast<float>(v);
    if (std::isfinite(f) || !std::isfinite(v)) {
      l.StoreDouble(f, kTypeSingle);
    } else {
      l.StoreDouble(v, kTypeDouble);
    }
  } else {
    l.StoreDouble(v, type == kTypeDate ? kTypeDate : kTypeDouble);
  }
  l.CheckOverflow();
}

void Join(CBValue& l, CBValue& r, bool keepObjectKind) {
  CBValue& lc = l.Deref();
  const int kind = keepObjectKind && lc.GetType() == kTypeStringObject ? kTypeStringObject : kTypeString;
  if (lc.GetType() != kind) lc.ChangeType(kind);
  if (!lc.u.s) lc.u.s = new std::u16string;
  std::u16string right = r.ToText();
  const std::size_t cap = kind == kTypeString ? kMaxStringLength : kMaxStringObjectLength;
  // Lengths are added in 64 bits; a join past the cap is refused.
  if (static_cast<std::uint64_t>(lc.u.s->size()) + right.size() > cap) {
    RaiseValueError(14);
    return;
  }
  lc.u.s->append(right);
  lc.flags |= kFlagAssigned;
}

void Arith(BinaryOp op, CBValue& l, CBValue& r) {
  const int t = op == BinaryOp::kAdd ? PromoteAdd(l, r) : PromoteArithmetic(l, r);
  if (t < 0) return;
  if (IsStringType(t)) {
    if (op == BinaryOp::kAdd) Join(l, r, true);
    return;
  }
  if (IsIntegerType(t)) {
    const std::int64_t a = l.Deref().u.i, b = r.Deref().u.i;
    switch (op) {
      case BinaryOp::kAdd: StoreIntResult(l, t, a + b); return;
      case BinaryOp::kSubtract: StoreIntResult(l, t, a - b); return;
      case BinaryOp::kMultiply: StoreIntResult(l, t, a * b); return;
      default: break;
    }
    return;
  }
  const double a = l.Deref().u.d, b = r.Deref().u.d;
  double v = 0;
  switch (op) {
    case BinaryOp::kAdd: v = a + b; break;
    case BinaryOp::kSubtract: v = a - b; break;
    case BinaryOp::kMultiply: v = a * b; break;
    default: break;
  }
  StoreFloatResult(l, t, v);
}

void Divide(CBValue& l, CBValue& r, bool integer) {
  const int t = PromoteArithmetic(l, r);
  if (t < 0) return;
  const double b = r.AsDouble();
  if (b == 0.0) {
    RaiseValueError(11);
    return;
  }
  const double a = l.AsDouble();
  if (!integer) {
    const int rt = (t == kTypeByte || t == kTypeBoolean || t == kTypeInteger || t == kTypeSingle) ? kTypeSingle : kTypeDouble;
    StoreFloatResult(l, rt, a / b);
    return;
  }
  if (IsIntegerType(t)) {
    StoreIntResult(l, t == kTypeByte ? kTypeByte : t, l.Deref().u.i / r.Deref().u.i);
    return;
  }
  const double q = std::trunc(a / b);
  if (!std::isfinite(q)) {
    RaiseValueError(6);
    return;
  }
  StoreIntResult(l, kTypeLong, static_cast<std::int64_t>(q));
}

void Modulo(CBValue& l, CBValue& r) {
  const int t = PromoteInteger(l, r);
  if (t < 0) return;
  const std::int64_t b = r.Deref().u.i;
  if (b == 0) {
    RaiseValueError(11);
    return;
  }
  StoreIntResult(l, t, l.Deref().u.i % b);
}

void Power(CBValue& l, CBValue& r) {
  const double a = l.AsDouble(), b = r.AsDouble();
  if (l.GetType() > kTypeString || r.GetType() > kTypeString) {
    RaiseValueError(13);
    return;
  }
  if (a == 0.0 && b < 0) {
    RaiseValueError(11);
    return;
  }
  const double v = std::pow(a, b);
  l.StoreDouble(v);
  if (!std::isfinite(v)) RaiseValueError(6);
}

void Logical(BinaryOp op, CBValue& l, CBValue& r) {
  const int lt = l.GetType(), rt = r.GetType();
  if (lt > kTypeString || rt > kTypeString) {
    RaiseValueError(13);
    return;
  }
  auto apply = [op](std::int64_t a, std::int64_t b) -> std::int64_t {
    switch (op) {
      case BinaryOp::kAnd: return a & b;
      case BinaryOp::kOr: return a | b;
      case BinaryOp::kXor: return a ^ b;
      case BinaryOp::kEqv: return ~(a ^ b);
      case BinaryOp::kImp: return (~a) | b;
      default: return 0;
    }
  };
  if (lt == kTypeBoolean && rt == kTypeBoolean) {
    l.StoreBoolean(apply(l.Deref().u.i, r.Deref().u.i) & 1);
    return;
  }
  // A Boolean next to another value acts as all ones or all zeros.
  auto bits = [](CBValue& v) -> std::int64_t {
    if (v.GetType() == kTypeBoolean) return v.Deref().u.i ? -1 : 0;
    return static_cast<std::int32_t>(v.AsInt64());
  };
  const std::int64_t a = bits(l), b = bits(r);
  // Two values of wider types that both come out as 0 combine as Booleans.
  if (lt > kTypeLong && rt > kTypeLong && a == 0 && b == 0) {
    l.Deref().ReleasePayload();
    l.StoreBoolean(apply(0, 0) & 1);
    return;
  }
  l.StoreInt(kTypeLong, static_cast<std::int32_t>(apply(a, b)));
}

void Compare(BinaryOp op, CBValue& l, CBValue& r) {
  const int lt = l.GetType(), rt = r.GetType();
  const bool ls = IsStringType(lt), rs = IsStringType(rt);
  bool asText;
  if (ls && rs) {
    asText = true;
  } else if (ls || rs) {
    const CBValue& s = ls ? l : r;
    const int other = ls ? rt : lt;
    asText = other > kTypeString || (other != kTypeVariant && !ReadsAsNumber(s)) || other == kTypeVariant;
  } else {
    asText = false;
  }
  if ((lt > kTypeString && lt != kTypeVariant) || (rt > kTypeString && rt != kTypeVariant)) {
    RaiseValueError(13);
    return;
  }
  int c;
  if (asText) {
    const std::u16string a = l.ToText(), b = r.ToText();
    c = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    const double a = l.AsDouble(), b = r.AsDouble();
    c = a < b ? -1 : (a > b ? 1 : 0);
  }
  bool result = false;
  switch (op) {
    case BinaryOp::kLess: result = c < 0; break;
    case BinaryOp::kGreater: result = c > 0; break;
    case BinaryOp::kLessEqual: result = c <= 0; break;
    case BinaryOp::kGreaterEqual: result = c >= 0; break;
    case BinaryOp::kEqual: result = c == 0; break;
    case BinaryOp::kNotEqual: result = c != 0; break;
    default: break;
  }
  l.Deref().ReleasePayload();
  CBValue& lc = l.Deref();
  lc.type = lc.type == kTypeVariant ? kTypeVariant : kTypeBoolean;
  lc.StoreBoolean(result);
}

}  // namespace

namespace mv {

void ApplyBinary(BinaryOp op, CBValue& left, CBValue& right) {
  switch (op) {
    case BinaryOp::kAdd:
    case BinaryOp::kSubtract:
    case BinaryOp::kMultiply: Arith(op, left, right); return;
    case BinaryOp::kDivide: Divide(left, right, false); return;
    case BinaryOp::kIntDivide: Divide(left, right, true); return;
    case BinaryOp::kPower: Power(left, right); return;
    case BinaryOp::kMod: Modulo(left, right); return;
    case BinaryOp::kJoin: Join(left, right, true); return;
    case BinaryOp::kAnd:
    case BinaryOp::kOr:
    case BinaryOp::kXor:
    case BinaryOp::kEqv:
    case BinaryOp::kImp: Logical(op, left, right); return;
    case BinaryOp::kIs: {
      const int lt = left.GetType(), rt = right.GetType();
      const bool objects = (lt == kTypeObject || lt == kTypePointer || lt == kTypeArray) &&
                           (rt == kTypeObject || rt == kTypePointer || rt == kTypeArray);
      const bool same = objects && left.Deref().u.p == right.Deref().u.p;
      left.Deref().ReleasePayload();
      left.StoreBoolean(same);
      return;
    }
    case BinaryOp::kLike: {
      const std::u16string text = left.ToText(), pattern = right.ToText();
      const bool match = MatchLike(text, pattern);
      left.Deref().ReleasePayload();
      left.StoreBoolean(match);
      return;
    }
    default: Compare(op, left, right); return;
  }
}

void ApplyNegate(CBValue& value) {
  CBValue& c = value.Deref();
  int t = c.GetType();
  if (t == kTypeVariant) {
    ZeroEmpty(c, kTypeLong);
    t = kTypeLong;
  }
  if (IsStringType(t)) {
    c.ChangeType(kTypeDouble);
    t = kTypeDouble;
  }
  if (IsIntegerType(t)) {
    StoreIntResult(c, t == kTypeByte ? kTypeInteger : t, -c.u.i);
  } else if (t >= kTypeSingle && t <= kTypeDate) {
    c.StoreDouble(-c.u.d, t);
  } else {
    RaiseValueError(13);
  }
}

void ApplyNot(CBValue& value) {
  CBValue& c = value.Deref();
  const int t = c.GetType();
  if (t == kTypeObject) {
    const bool none = c.u.p == nullptr;
    c.ReleasePayload();
    c.type = kTypeVariant;
    c.StoreBoolean(none);
  } else if (t == kTypeBoolean) {
    c.StoreBoolean(c.u.i == 0);
  } else if (t > kTypeString) {
    RaiseValueError(13);
  } else {
    const std::int64_t v = c.AsInt64();
    if (c.type != kTypeVariant) c.type = kTypeVariant;
    c.ReleasePayload();
    c.StoreInt(kTypeLong, static_cast<std::int32_t>(~v));
  }
}

}  // namespace mv
