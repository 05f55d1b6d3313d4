// Expressions of the MVBasic compiler: operator precedence, constant
// folding and atoms.
#include "script/basic_compiler_internal.h"

#include "script/basic_dates.h"

using namespace mv;
using namespace mv::compiling;

namespace mv::compiling {

int BinaryOpcode(int tok) {
  switch (tok) {
    case '+': return kOpAdd;
    case '-': return kOpSubtract;
    case '*': return kOpMultiply;
    case kTokSlash: return kOpDivide;
    case kTokBackslash: return kOpIntDivide;
    case kTokCaret: return kOpPower;
    case kTokAmp: return kOpStrCat;
    case kTokAnd: return kOpAnd;
    case kTokOr: return kOpOr;
    case kTokXor: return kOpXor;
    case kTokEqv: return kOpEqv;
    case kTokImp: return kOpImp;
    case kTokMod: return kOpMod;
    case kTokIs: return kOpIs;
    case kTokLike: return kOpLike;
    case kTokLt: return kOpLess;
    case kTokGt: return kOpGreater;
    case kTokLe: return kOpLessEqual;
    case kTokGe: return kOpGreaterEqual;
    case kTokEq: return kOpEqual;
    case kTokNe: return kOpNotEqual;
    default: return -1;
  }
}

BinaryOp OpOf(int opcode) {
  switch (opcode) {
    case kOpAdd: return BinaryOp::kAdd;
    case kOpSubtract: return BinaryOp::kSubtract;
    case kOpMultiply: return BinaryOp::kMultiply;
    case kOpDivide: return BinaryOp::kDivide;
    case kOpIntDivide: return BinaryOp::kIntDivide;
    case kOpPower: return BinaryOp::kPower;
    case kOpStrCat: return BinaryOp::kJoin;
    case kOpAnd: return BinaryOp::kAnd;
    case kOpOr: return BinaryOp::kOr;
    case kOpXor: return BinaryOp::kXor;
    case kOpEqv: return BinaryOp::kEqv;
    case kOpImp: return BinaryOp::kImp;
    case kOpMod: return BinaryOp::kMod;
    case kOpIs: return BinaryOp::kIs;
    case kOpLike: return BinaryOp::kLike;
    case kOpLess: return BinaryOp::kLess;
    case kOpGreater: return BinaryOp::kGreater;
    case kOpLessEqual: return BinaryOp::kLessEqual;
    case kOpGreaterEqual: return BinaryOp::kGreaterEqual;
    case kOpEqual: return BinaryOp::kEqual;
    default: return BinaryOp::kNotEqual;
  }
}

}  // namespace mv::compiling

// ---------------------------------------------------------------------------
// Expressions

void BasicCompiler::Materialize(Expr& e) {
  if (!e.isConst) return;
  EmitPushConstant(e.value);
  e.isConst = false;
}

void BasicCompiler::ParseValue() {
  Expr e = ParseExpr();
  Materialize(e);
}

bool BasicCompiler::ParseConstExpr(CBValue* value) {
  const std::size_t before = m_program.m_code.size();
  Expr e = ParseExpr();
  if (!e.isConst) {
    // Drop the code of a non-constant expression.
    m_program.m_code.resize(before);
    return false;
  }
  *value = std::move(e.value);
  return true;
}

BasicCompiler::Expr BasicCompiler::Binary(int opcode, Expr left, Expr right) {
  if (left.isConst && right.isConst) {
    ApplyBinary(OpOf(opcode), left.value, right.value);
    if (opcode == kOpIntDivide) left.value.ChangeType(kTypeLong);
    return left;
  }
  Expr result;
  if (left.isConst) {
    // The right operand's code is already out: push the left and swap.
    Materialize(left);
    Emit(opcode - kOpAdd + kOpReversedBase);
  } else {
    Materialize(right);
    Emit(opcode);
  }
  return result;
}

BasicCompiler::Expr BasicCompiler::ParseExpr() { return ParseImp(); }

#define MV_BINARY_LEVEL(Name, Next, ...)                       \
  BasicCompiler::Expr BasicCompiler::Name() {                  \
    Expr left = Next();                                        \
    for (;;) {                                                 \
      const int tok = m_tok.code;                              \
      bool match = false;                                      \
      const int toks[] = {__VA_ARGS__};                      \
      for (int t : toks) match = match || tok == t;   \
      if (!match) return left;                                 \
      Advance();                                               \
      Expr right = Next();                                     \
      left = Binary(BinaryOpcode(tok), std::move(left), std::move(right)); \
    }                                                          \
  }

MV_BINARY_LEVEL(ParseImp, ParseEqv, kTokImp)
MV_BINARY_LEVEL(ParseEqv, ParseXor, kTokEqv)
MV_BINARY_LEVEL(ParseXor, ParseOr, kTokXor)
MV_BINARY_LEVEL(ParseOr, ParseAnd, kTokOr)
MV_BINARY_LEVEL(ParseAnd, ParseNot, kTokAnd)
MV_BINARY_LEVEL(ParseCompare, ParseConcat, kTokEq, kTokNe, kTokLt, kTokGt, kTokLe, kTokGe, kTokIs, kTokLike)
MV_BINARY_LEVEL(ParseConcat, ParseAdd, kTokAmp)
MV_BINARY_LEVEL(ParseAdd, ParseMod, '+', '-')
MV_BINARY_LEVEL(ParseMod, ParseIntDiv, kTokMod)
MV_BINARY_LEVEL(ParseIntDiv, ParseMul, kTokBackslash)
MV_BINARY_LEVEL(ParseMul, ParseUnary, '*', kTokSlash)

#undef MV_BINARY_LEVEL

BasicCompiler::Expr BasicCompiler::ParseNot() {
  if (!Accept(kTokNot)) return ParseCompare();
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  if (!EnterNesting()) return Expr();
  Expr e = ParseNot();
  if (e.isConst) {
    ApplyNot(e.value);
  } else {
    Emit(kOpNot);
  }
  return e;
}

BasicCompiler::Expr BasicCompiler::ParseUnary() {
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  if (!EnterNesting()) return Expr();
  if (Accept('-')) {
    Expr e = ParseUnary();
    if (e.isConst) {
      ApplyNegate(e.value);
    } else {
      Emit(kOpNegate);
    }
    return e;
  }
  if (Accept('+')) return ParseUnary();
  return ParsePower();
}

BasicCompiler::Expr BasicCompiler::ParsePower() {
  Expr base = ParseAtom();
  if (m_tok.code != kTokCaret) return base;
  Advance();
  Expr exponent;
  if (Accept('-')) {
    exponent = ParsePower();
    if (exponent.isConst) ApplyNegate(exponent.value);
    else Emit(kOpNegate);
  } else {
    exponent = ParsePower();
  }
  return Binary(kOpPower, std::move(base), std::move(exponent));
}

BasicCompiler::Expr BasicCompiler::ParseAtom() {
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  Expr e;
  if (!EnterNesting()) return e;
  e.isConst = true;
  switch (m_tok.code) {
    case kTokIntLit:
      e.value = CBValue::Long(static_cast<std::int32_t>(m_tok.intValue));
      Advance();
      return e;
    case kTokFloatLit:
      e.value = CBValue::Double(m_tok.floatValue);
      Advance();
      return e;
    case kTokBoolLit:
      e.value = CBValue::Boolean(m_tok.intValue != 0);
      Advance();
      return e;
    case kTokStringLit:
      e.value = CBValue::Text(m_tok.text);
      Advance();
      return e;
    case kTokHash: {
      std::u16string text;
      if (!m_scanners.back()->scanner->ReadDateLiteral(&text)) {
        SyntaxError();
        return e;
      }
      CBDateParts parts;
      if (!parts.ParseText(text)) CompileError(2, nullptr);
      e.value = CBValue::Date(parts.IsValid() ? parts.ToSerial() : 0.0);
      Advance();
      return e;
    }
    case kTokNull:
      e.value = CBValue::Null();
      Advance();
      return e;
    case kTokEmpty:
      Advance();
      return e;
    case kTokNothing:
      e.value = CBValue::Nothing();
      Advance();
      return e;
    case '(': {
      Advance();
      Expr inner = ParseExpr();
      Expect(')');
      return inner;
    }
    case kTokAddressOf: {
      Advance();
      if (m_tok.code != kTokIdent) {
        SyntaxError();
        return e;
      }
      CFunctionItem* proc = m_program.FindSymbol(NormaliseName(m_tok.name));
      if (!proc) CompileError(35, nullptr);
      // An opaque handle of the procedure.
      e.value = CBValue::Pointer(proc);
      Advance();
      return e;
    }
    case kTokSpc:
    case kTokTabParen:
      // Outside Print, Spc(n) and Tab(n) are the built-in functions.
      m_tok.name = m_tok.code == kTokSpc ? "SPC" : "TAB";
      m_tok.code = kTokIdent;
      [[fallthrough]];
    case kTokIdent: {
      // A named constant folds like a literal.
      CSymbolItem* s = FindVariable(NormaliseName(m_tok.name), false);
      if (s && s->IsConstant()) {
        e.value = FoldedConstant(s->value);
        Advance();
        return e;
      }
      e.isConst = false;
      Access access = ParseReference();
      if (!m_abort) FinishValue(access);
      return e;
    }
    default:
      SyntaxError();
      return e;
  }
}
