// Handlers of the operators and of the numeric and logical functions.
#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/geometry.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "core/number_text.h"
#include "formula/formula_evaluator.h"
#include "formula/formula_internal.h"
#include "platform/base/runtime_random.h"

namespace mv {
namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;

using Pos = std::uint32_t;

bool IsText(const MVValue& v) { return v.GetTag() == MVValue::kText; }

double AsDouble(MVValue& v) {
  v.ChangeType(MVValue::kDouble);
  return v.GetDouble();
}

// Two operands in written order; the right one is evaluated first.
void TwoOperands(const CMVFormula& f, Pos& pos, MVValue& a, MVValue& b) {
  EvaluateOperand(f, pos, b);
  EvaluateOperand(f, pos, a);
}

// The operators whose two-double case Binary computes itself, named apart
// from the operator: the sanitizer build takes a comparison of member
// pointers for no constant expression.
enum class DoubleCase { kNone, kAdd, kSubtract, kMultiply };

template <void (MVValue::*Op)(MVValue&), bool TextToBool = false, DoubleCase Doubles = DoubleCase::kNone>
void Binary(const CMVFormula& f, Pos& pos, MVValue& result) {
  const bool reversed = f.Items()[pos].opcode >= 35;
  MVValue right;
  if (reversed) {
    EvaluateOperand(f, pos, result);
    EvaluateOperand(f, pos, right);
  } else {
    EvaluateOperand(f, pos, right);
    EvaluateOperand(f, pos, result);
  }
  if (TextToBool) {
    if (IsText(result)) result.ChangeType(MVValue::kBool);
    if (IsText(right)) right.ChangeType(MVValue::kBool);
  }
  if constexpr (Doubles != DoubleCase::kNone) {
    // Two doubles, nearly every operand pair of a drawing's formulas: the
    // operator's own double case, without its call and promotion.
    if (result.GetTag() == MVValue::kDouble && right.GetTag() == MVValue::kDouble) {
      const double a = result.GetDouble(), b = right.GetDouble();
      if constexpr (Doubles == DoubleCase::kAdd) result.SetDouble(a + b);
      else if constexpr (Doubles == DoubleCase::kSubtract) result.SetDouble(a - b);
      else result.SetDouble(a * b);
      return;
    }
  }
  (result.*Op)(right);
}

void IntegerDivide(const CMVFormula& f, Pos& pos, MVValue& result) {
  Binary<&MVValue::Divide>(f, pos, result);
  if (result.GetTag() == MVValue::kFloat || result.GetTag() == MVValue::kDouble) {
    const double q = result.GetTag() == MVValue::kFloat ? result.GetFloat() : result.GetDouble();
    result.SetInt(SaturatedInt32(q));
  } else if (result.GetTag() > MVValue::kInt) {
    result.ChangeType(MVValue::kInt);
  }
}

void PowerOp(const CMVFormula& f, Pos& pos, MVValue& result) {
  const bool reversed = f.Items()[pos].opcode >= 35;
  MVValue right;
  if (reversed) {
    EvaluateOperand(f, pos, result);
    EvaluateOperand(f, pos, right);
  } else {
    EvaluateOperand(f, pos, right);
    EvaluateOperand(f, pos, result);
  }
  result.ChangeType(MVValue::kDouble);
  right.ChangeType(MVValue::kDouble);
  result.Power(right);
}

void Negate(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  MVValue minusOne = MVValue::Short(-1);
  result.Multiply(minusOne);
}

void NotOp(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.Not();
}

// Runs a C library function, turning a reported range or domain error into
// error 1.
template <typename Fn>
void LibraryCall(MVValue& result, Fn fn) {
  errno = 0;
  std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  const double r = fn();
  if (errno != 0 || std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) {
    SetValueError(1);
    errno = 0;
  }
  result.SetDouble(r);
}

template <double (*Fn)(double)>
void Unary(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const double x = AsDouble(result);
  LibraryCall(result, [x] { return Fn(x); });
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }
double Atan(double x) { return std::atan2(x, 1.0); }

void Abs(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  if (!IsText(result)) result.SetDouble(std::fabs(AsDouble(result)));
}

void Fabs(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  if (IsText(result)) return;
  const double x = AsDouble(result);
  result.SetDouble(x != 0 ? std::fabs(x) : 1.0);
}

template <bool Cosine>
void ArcCosSin(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const double x = AsDouble(result);
  if (!(x >= -1 && x <= 1)) {
    SetValueError(1);
    return;
  }
  result.SetDouble(Cosine ? std::acos(x) : std::asin(x));
}

template <bool Natural>
void Log(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const double x = AsDouble(result);
  if (!(x > 0)) {
    SetValueError(1);
    return;
  }
  result.SetDouble(Natural ? std::log(x) : std::log10(x));
}

void Sqrt(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const double x = AsDouble(result);
  if (x < 0) {
    SetValueError(1);
    return;
  }
  LibraryCall(result, [x] { return std::sqrt(x); });
}

void Atan2(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue x;
  TwoOperands(f, pos, result, x);
  const double yv = AsDouble(result), xv = AsDouble(x);
  LibraryCall(result, [=] { return std::atan2(yv, xv); });
}

void Hyp(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue b;
  TwoOperands(f, pos, result, b);
  const double av = AsDouble(result), bv = AsDouble(b);
  LibraryCall(result, [=] { return std::hypot(av, bv); });
}

void Ang360(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.SetDouble(NormalizeAngle(AsDouble(result)));
}

void Deg(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.SetDouble(AsDouble(result) / kPi * 180);
}

void Rad(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.SetDouble(AsDouble(result) * kPi * 0.005555555555555556);
}

void Rand(const CMVFormula&, Pos&, MVValue& result) { result.SetInt(mv::RuntimeRandom()); }

void Sign(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const double x = AsDouble(result);
  if (x < 0) result.SetShort(-1);
  else if (x > 0) result.SetShort(1);
}

void Floor(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const double x = AsDouble(result);
  const double fl = std::floor(x);
  result.SetDouble(x > 0 && (fl + 1) - x <= 1e-9 ? fl + 1 : fl);
}

// _AND(, _OR(, _XOR(: a single text operand gives the other one back.
template <void (MVValue::*Op)(MVValue&)>
void LogicFunction(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue b;
  TwoOperands(f, pos, result, b);
  if (IsText(result) != IsText(b)) {
    if (IsText(result)) result = std::move(b);
    return;
  }
  if (IsText(result)) {
    result.ChangeType(MVValue::kBool);
    b.ChangeType(MVValue::kBool);
  }
  (result.*Op)(b);
}

void NotFunction(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kBool);
  result.Not();
}

std::int32_t TextLength(const MVValue& v) {
  const std::u16string* t = v.GetTextPtr();
  return t ? static_cast<std::int32_t>(t->size()) : 0;
}

template <bool Maximum>
void MinMax(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue b;
  TwoOperands(f, pos, result, b);
  if (IsText(result) != IsText(b)) {
    if (IsText(result)) result = std::move(b);
    return;
  }
  if (IsText(result)) {
    const std::int32_t la = TextLength(result), lb = TextLength(b);
    result.SetInt(Maximum ? std::max(la, lb) : std::min(la, lb));
    return;
  }
  MVValue less = result;
  MVValue right = b;
  less.Less(right);
  const bool aLessB = less.GetBool();
  if (Maximum ? aLessB : !aLessB) result = std::move(b);
}

void Pow(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue b;
  TwoOperands(f, pos, result, b);
  const bool ta = IsText(result), tb = IsText(b);
  if (!ta && !tb) return result.Power(b);
  if (ta && tb) return result.ChangeType(MVValue::kDouble);
  if (ta) result = std::move(b);
}

void ModFunction(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue b;
  TwoOperands(f, pos, result, b);
  if (IsText(result) != IsText(b)) {
    if (IsText(result)) result = std::move(b);
    return;
  }
  result.Modulo(b);
}

double NormalizedPositive(double a) {
  a = NormalizeAngle(a);
  return a < 0 ? a + kTwoPi : a;
}

void Gravity(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue lo, hi;
  EvaluateOperand(f, pos, hi);
  EvaluateOperand(f, pos, lo);
  EvaluateOperand(f, pos, result);
  const double angle = NormalizedPositive(AsDouble(result));
  const double l = NormalizedPositive(AsDouble(lo)), h = NormalizedPositive(AsDouble(hi));
  const double m = std::min(l, h) - 1e-8, big = std::max(l, h);
  result.SetDouble(m < angle && angle < big - 1e-8 ? kPi : 0.0);
}

// Whole part of v toward zero, or false when it leaves the 32-bit range.
bool Trunc32(double v, double& out) {
  const double t = std::trunc(v);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;
  out = t;
  return true;
}

double RoundValue(double v) { return v >= 0 ? v + 0.5000001 : v - 0.5000001; }

template <bool Rounding>
void CutRound(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue nv;
  TwoOperands(f, pos, result, nv);
  const double x = AsDouble(result);
  nv.ChangeType(MVValue::kInt);
  const std::int32_t n = nv.GetInt();
  if (n > 9 || n < -9) {
    SetValueError(1);
    return;
  }
  const double d = std::pow(10.0, std::abs(n));
  double t = 0;
  const double scaled = n >= 0 ? x * d : x / d;
  if (!Trunc32(Rounding ? RoundValue(scaled) : scaled, t)) {
    SetValueError(1);
    return;
  }
  result.SetDouble(n > 0 ? t / d : n < 0 ? t * d : t);
}

}  // namespace

void RegisterMathOperations(OperationHandler* table) {
  const OperationHandler binary[] = {
      Binary<&MVValue::Add, false, DoubleCase::kAdd>,
      Binary<&MVValue::Subtract, false, DoubleCase::kSubtract>,
      Binary<&MVValue::Multiply, false, DoubleCase::kMultiply>,
      Binary<&MVValue::Divide>,   IntegerDivide,                  PowerOp,
      Binary<&MVValue::JoinText>, Binary<&MVValue::And, true>,    Binary<&MVValue::Eqv>,
      Binary<&MVValue::Imp>,      Binary<&MVValue::Modulo>,       Binary<&MVValue::Or, true>,
      Binary<&MVValue::Xor, true>, Binary<&MVValue::Less>,        Binary<&MVValue::Greater>,
      Binary<&MVValue::LessEqual>, Binary<&MVValue::GreaterEqual>, Binary<&MVValue::Equal>,
      Binary<&MVValue::NotEqual>};
  const int written[] = {14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34};
  for (int i = 0; i < 19; ++i) {
    table[written[i]] = binary[i];
    table[35 + i] = binary[i];
  }
  table[20] = Negate;
  table[26] = NotOp;
  table[54] = Abs;
  table[55] = ArcCosSin<true>;
  table[56] = LogicFunction<&MVValue::And>;
  table[57] = Ang360;
  table[58] = ArcCosSin<false>;
  table[59] = Unary<Atan>;
  table[60] = Atan2;
  table[61] = NotFunction;
  table[62] = LogicFunction<&MVValue::Or>;
  table[63] = Unary<Cos>;
  table[64] = Unary<Cosh>;
  table[65] = Deg;
  table[66] = Log<true>;
  table[67] = Log<false>;
  table[68] = MinMax<true>;
  table[69] = MinMax<false>;
  table[70] = Pow;
  table[71] = Rad;
  table[72] = Rand;
  table[73] = Sign;
  table[74] = Unary<Sin>;
  table[75] = Unary<Sinh>;
  table[76] = Sqrt;
  table[77] = Unary<Tan>;
  table[78] = Unary<Tanh>;
  table[83] = Hyp;
  table[84] = Fabs;
  table[92] = ModFunction;
  table[93] = Floor;
  table[102] = LogicFunction<&MVValue::Xor>;
  table[103] = Gravity;
  table[114] = CutRound<false>;
  table[115] = CutRound<true>;
}

std::int32_t SaturatedInt32(double quotient) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(TruncToInt64(quotient), INT32_MIN, INT32_MAX));
}

}  // namespace mv
