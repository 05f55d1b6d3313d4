// The formula parser: recursive descent over the grammar of the formula
// language with its fourteen precedence levels. Constant subexpressions are
// folded while parsing and never emitted; code for everything else is
// emitted as each construct is recognised, in postfix order.
#include <cmath>
#include <utility>

#include "core/mv_value.h"
#include "formula/formula_compiler.h"
#include "formula/formula_functions.h"
#include "formula/formula_internal.h"
#include "formula/opcode_table.h"

namespace mv {
namespace {

struct SyntaxError {};
struct TooDeep {};

// Nesting beyond this fails the formula instead of exhausting the stack.
constexpr int kMaxNesting = 2000;

struct Operand {
  bool constant = false;
  bool call = false;  // the constant holds the value of a call (_PI()): no unit may follow
  MVValue value;      // when constant
};

int BinaryPrecedence(int opcode) {
  switch (opcode) {
    case 24: return 1;   // IMP
    case 23: return 2;   // EQV
    case 28: return 3;   // XOR
    case 27: return 4;   // OR
    case 22: return 5;   // AND
    case 29: case 30: case 31: case 32: case 33: case 34: return 7;
    case 21: return 8;   // &
    case 14: case 15: return 9;
    case 25: return 10;  // MOD
    case 18: return 11;  // "\"
    case 16: case 17: return 12;
    case 19: return 14;  // ^
    default: return 0;
  }
}

constexpr int kNotPrecedence = 6;
constexpr int kSignPrecedence = 13;

// Folds `left op right` with the value operations, keeping the kinds the
// language gives constant results.
void Fold(MVValue& left, int opcode, MVValue& right) {
  switch (opcode) {
    case 14: left.Add(right); break;
    case 15: left.Subtract(right); break;
    case 16: left.Multiply(right); break;
    case 17: left.Divide(right); break;
    case 25: left.Modulo(right); break;
    case 18:
      left.Divide(right);
      if (left.GetTag() == MVValue::kFloat || left.GetTag() == MVValue::kDouble) {
        const double q = left.GetTag() == MVValue::kFloat ? left.GetFloat() : left.GetDouble();
        left.SetInt(SaturatedInt32(q));
      } else {
        left.ChangeType(MVValue::kInt);
      }
      break;
    case 19:
      left.Power(right);
      left.ChangeType(MVValue::kDouble);
      break;
    case 29: left.Less(right); break;
    case 30: left.Greater(right); break;
    case 31: left.LessEqual(right); break;
    case 32: left.GreaterEqual(right); break;
    case 33: left.Equal(right); break;
    case 34: left.NotEqual(right); break;
    case 22:
    case 27:
    case 28:
    case 23:
      if (opcode == 22) left.And(right);
      if (opcode == 27) left.Or(right);
      if (opcode == 28) left.Xor(right);
      if (opcode == 23) left.Eqv(right);
      if (left.GetTag() != MVValue::kBool) left.ChangeType(MVValue::kInt);
      break;
    case 24:
      left.Imp(right);
      left.ChangeType(MVValue::kInt);
      break;
    case 21:
      left.JoinText(right);
      left.ChangeType(MVValue::kText);
      break;
    default: break;
  }
}

class Parser {
 public:
  explicit Parser(CMVTableCompiler& c) : m_c(c) { Advance(); }

  void Formula() {
    if (m_tok.kind == TokenKind::kSemicolon) {
      Advance();
      DependencyList();
      return;
    }
    if (IsOperator(33)) {
      Advance();
      m_c.GetFormula()->SetFlag(CMVFormula::kLocked);
    }
    Operand top = Expression(1);
    if (top.constant) m_c.EmitConstant(std::move(top.value));
    if (m_tok.kind == TokenKind::kSemicolon) {
      Advance();
      DependencyList();
      return;
    }
    ExpectEnd();
  }

 private:
  void Advance() { m_c.Scanner().Next(m_tok); }
  bool IsOperator(int opcode) const { return m_tok.kind == TokenKind::kOperator && m_tok.number == opcode; }
  bool IsChar(char c) const { return m_tok.kind == TokenKind::kChar && m_tok.number == c; }
  void Expect(char c) {
    if (!IsChar(c)) throw SyntaxError{};
    Advance();
  }
  void ExpectSemicolon() {
    if (m_tok.kind != TokenKind::kSemicolon) throw SyntaxError{};
    Advance();
  }
  // The formula ends at its line end; anything after it is an error.
  void ExpectEnd() {
    if (m_tok.kind != TokenKind::kEol || !m_c.Scanner().AtEnd()) throw SyntaxError{};
  }

  void DependencyList() {
    m_c.SetDependencyMode(true);
    while (m_tok.kind != TokenKind::kEol) {
      if (!Reference()) throw SyntaxError{};
      if (m_tok.kind == TokenKind::kSemicolon) {
        Advance();
        continue;
      }
      break;
    }
    ExpectEnd();
  }

  Operand Expression(int minPrecedence) {
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(depth) {
        if (++d > kMaxNesting) throw TooDeep{};
      }
      ~Depth() { --d; }
    } depth(m_depth);
    Operand left = Unary();
    for (;;) {
      if (m_tok.kind != TokenKind::kOperator) return left;
      const int opcode = m_tok.number;
      const int precedence = BinaryPrecedence(opcode);
      if (precedence == 0 || precedence < minPrecedence) return left;
      Advance();
      Operand right = Expression(precedence + 1);
      Combine(left, opcode, right);
    }
  }

  void Combine(Operand& left, int opcode, Operand& right) {
    if (left.constant && right.constant) {
      Fold(left.value, opcode, right.value);
      left.call = left.call || right.call;
      return;
    }
    if (right.constant) {
      m_c.EmitConstant(std::move(right.value));
      m_c.EmitOp(opcode);
    } else if (left.constant) {
      m_c.EmitConstant(std::move(left.value));
      m_c.EmitOp(OppositeOrderOpcode(opcode));
    } else {
      m_c.EmitOp(opcode);
    }
    left.constant = false;
    left.value.Clear();
  }

  Operand Unary() {
    if (IsOperator(26)) {
      Advance();
      Operand x = Expression(kNotPrecedence + 1);
      if (x.constant) {
        x.value.Not();
        if (x.value.GetTag() != MVValue::kBool) x.value.ChangeType(MVValue::kInt);
      } else {
        m_c.EmitOp(26);
      }
      return x;
    }
    if (IsOperator(15) || IsOperator(14)) {
      const bool minus = IsOperator(15);
      Advance();
      Operand x = Expression(kSignPrecedence + 1);
      if (minus) {
        if (x.constant) {
          MVValue zero = MVValue::Byte(0);
          zero.Subtract(x.value);
          x.value = std::move(zero);
        } else {
          m_c.EmitOp(20);
        }
      }
      return x;
    }
    return Primary();
  }

  // A unit word after a constant (deg and rad also as the function words).
  int UnitAfterConstant() const {
    if (m_tok.kind == TokenKind::kUnit) return m_tok.number;
    if (m_tok.kind == TokenKind::kFunction) {
      const FunctionDef& f = GetFunction(m_tok.number);
      if (f.opcode == 65) return 14;
      if (f.opcode == 71) return 13;
    }
    return -1;
  }

  Operand WithUnit(Operand x) {
    const int row = UnitAfterConstant();
    if (row < 0) return x;
    if (x.call) throw SyntaxError{};
    Advance();
    m_c.EmitConstant(std::move(x.value));
    m_c.ApplyUnit(row);
    return Operand{};
  }

  Operand Primary() {
    Operand x;
    switch (m_tok.kind) {
      case TokenKind::kInteger:
        x.constant = true;
        x.value.SetInt(m_tok.integer);
        Advance();
        return WithUnit(std::move(x));
      case TokenKind::kReal:
        x.constant = true;
        x.value.SetDouble(m_tok.real);
        Advance();
        return WithUnit(std::move(x));
      case TokenKind::kBoolean:
        x.constant = true;
        x.value.SetBool(m_tok.integer != 0);
        Advance();
        return WithUnit(std::move(x));
      case TokenKind::kString:
        x.constant = true;
        x.value.SetText(m_tok.text);
        Advance();
        return WithUnit(std::move(x));
      default: break;
    }
    if (IsChar('(')) {
      Advance();
      x = Expression(1);
      Expect(')');
      if (x.constant) return WithUnit(std::move(x));
      m_c.EmitOp(12);
      return x;
    }
    if (m_tok.kind == TokenKind::kFunction) {
      // _PI() folds like a number, so that its printed value compiles back
      // into the same code; being a call, it takes no unit.
      if (GetFunction(m_tok.number).kind == FunctionKind::kPi) {
        Advance();
        Expect('(');
        Expect(')');
        x.constant = true;
        x.call = true;
        x.value.SetDouble(3.1415926535);
        return WithUnit(std::move(x));
      }
      Function(m_c.GetCurrentObject());
      return x;
    }
    if (!Reference()) throw SyntaxError{};
    return x;
  }

  // cell_name, object_path cell_name, or an object function (with or
  // without a path). False when the token starts none of them.
  bool Reference() {
    bool path = false;
    while (m_tok.kind == TokenKind::kPath) {
      const int step = m_tok.number;
      Advance();
      std::int32_t n = 0;
      if (step != 11) {
        if (m_tok.kind != TokenKind::kInteger) throw SyntaxError{};
        n = m_tok.integer;
        Advance();
      }
      if (m_tok.kind != TokenKind::kDot) throw SyntaxError{};
      Advance();
      switch (step) {
        case 11: m_c.StepParent(); break;
        case 6: m_c.StepChild(n); break;
        case 9: m_c.StepObjectId(n); break;
        case 7: m_c.StepServiceId(n); break;
        case 8: m_c.StepShapeId(n); break;
        default: break;
      }
      path = true;
    }
    if (m_tok.kind == TokenKind::kFunction) {
      if (GetFunction(m_tok.number).kind != FunctionKind::kObject && path) throw SyntaxError{};
      Function(m_c.GetCurrentObject());
      return true;
    }
    if (m_tok.kind == TokenKind::kCell) return CellWord(path), true;
    if (m_tok.kind == TokenKind::kGeometry) return GeometryCell(), true;
    if (m_tok.kind == TokenKind::kSection) return SectionCell(), true;
    if (path) throw SyntaxError{};
    return false;
  }

  void CellWord(bool path) {
    const int number = m_tok.number;
    Advance();
    if (IsChar('(')) {
      // TextWidth(, TextHeight(, PageName(, PageWidth( and PageHeight( are calls.
      const char* name = number == 26 ? "TEXTWIDTH"
                         : number == 27 ? "TEXTHEIGHT"
                         : number == 125 ? "PAGENAME"
                         : number == kPageWidthWord ? "PAGEWIDTH"
                         : number == kPageHeightWord ? "PAGEHEIGHT"
                                                     : nullptr;
      if (!name) throw SyntaxError{};
      const int index = FindFunction(name);
      if (path && GetFunction(index).kind != FunctionKind::kObject) throw SyntaxError{};
      Call(index, m_c.GetCurrentObject());
      return;
    }
    if (number == kPageWidthWord) return m_c.EmitPageSize(120);
    if (number == kPageHeightWord) return m_c.EmitPageSize(121);
    m_c.EmitCell(number);
  }

  std::int32_t Integer() {
    if (m_tok.kind != TokenKind::kInteger) throw SyntaxError{};
    const std::int32_t v = m_tok.integer;
    Advance();
    return v;
  }

  int Field() {
    // Hyperlink is a cell word that also serves as a field.
    if (m_tok.kind == TokenKind::kCell && m_tok.number == 143) {
      Advance();
      return -143;
    }
    if (m_tok.kind != TokenKind::kField) throw SyntaxError{};
    const int f = m_tok.number;
    Advance();
    return f;
  }

  void GeometryCell() {
    Advance();
    const std::int32_t section = Integer();
    if (m_tok.kind != TokenKind::kDot) throw SyntaxError{};
    Advance();
    const int field = Field();
    if (field >= kFieldX && field <= kFieldD) {
      const std::int32_t row = Integer();
      return m_c.EmitCell(14 + field - kFieldX, section, row);
    }
    if (field == kFieldVisible) return m_c.EmitCell(20, section);
    if (field == kFieldFilled) return m_c.EmitCell(21, section);
    throw SyntaxError{};
  }

  static int SectionFieldNumber(int section, int field) {
    struct Entry {
      int section, field, number;
    };
    static const Entry kEntries[] = {
        {kVariables, kFieldX, 74},          {kVariables, kFieldY, 75},          {kControls, kFieldX, 76},
        {kControls, kFieldY, 77},           {kControls, kFieldXDyn, 78},        {kControls, kFieldYDyn, 79},
        {kControls, kFieldXBehavior, 80},   {kControls, kFieldYBehavior, 81},   {kControls, kFieldComment, 82},
        {kConnect, kFieldX, 83},            {kConnect, kFieldY, 84},            {kChar, kFieldFont, 85},
        {kChar, kFieldSize, 86},            {kChar, kFieldColor, 87},           {kChar, kFieldAlpha, 165},
        {kChar, kFieldStyle, 88},           {kChar, kFieldCharCount, 89},       {kChar, kFieldPos, 90},
        {kChar, kFieldSet, 91},             {kChar, kFieldSpacing, 92},         {kChar, -143, 93},
        {kPara, kFieldFirstInd, 94},        {kPara, kFieldLeftInd, 95},         {kPara, kFieldRightInd, 96},
        {kPara, kFieldHAlign, 97},          {kPara, kFieldCharCount, 98},       {kPara, kFieldBeforeInd, 99},
        {kPara, kFieldAfterInd, 100},       {kPara, kFieldBetweenLn, 101},      {kActions, kFieldAction, 102},
        {kActions, kFieldMenu, 103},        {kActions, kFieldPrompt, 104},      {kActions, kFieldChecked, 105},
        {kActions, kFieldDisabled, 106},    {kCustomProp, kFieldLabel, 107},    {kCustomProp, kFieldPrompt, 108},
        {kCustomProp, kFieldType, 109},     {kCustomProp, kFieldFormat, 110},   {kCustomProp, kFieldValue, 111},
        {kCustomProp, kFieldInvisible, 112}, {kCustomProp, kFieldVerify, 113},  {kTab, kFieldAlign, 40},
        {kTab, kFieldPos, 41},
    };
    for (const Entry& e : kEntries)
      if (e.section == section && e.field == field) return e.number;
    return 0;
  }

  void SectionCell() {
    const int section = m_tok.number;
    Advance();
    if (m_tok.kind != TokenKind::kDot) throw SyntaxError{};
    Advance();
    const int number = SectionFieldNumber(section, Field());
    if (number == 0) throw SyntaxError{};
    const std::int32_t row = Integer();
    m_c.EmitCell(number, 0, row);
  }

  void Argument() {
    Operand a = Expression(1);
    if (a.constant) m_c.EmitConstant(std::move(a.value));
  }

  void Arguments(int count) {
    for (int i = 0; i < count; ++i) {
      if (i > 0) ExpectSemicolon();
      Argument();
    }
  }

  void Function(CMVSIOwner* object) {
    const int index = m_tok.number;
    Advance();
    Call(index, object);
  }

  // The call after the function word; `object` is what an object function
  // acts on (the path's object or the formula's own).
  void Call(int index, CMVSIOwner* object) {
    const FunctionDef& f = GetFunction(index);
    Expect('(');
    switch (f.kind) {
      case FunctionKind::kPlain:
        Arguments(f.argc);
        Expect(')');
        m_c.EmitOp(f.opcode);
        return;
      case FunctionKind::kEllipse:
        Arguments(f.argc);
        Expect(')');
        m_c.EmitObjectFunction(f.opcode, m_c.GetCurrentObject());
        return;
      case FunctionKind::kIf:
        Argument();
        m_c.BeginIfBranches();
        ExpectSemicolon();
        Argument();
        m_c.CloseIfValue();
        ExpectSemicolon();
        Argument();
        Expect(')');
        m_c.CloseIf();
        return;
      case FunctionKind::kPi:
        Expect(')');
        m_c.EmitConstant(MVValue::Double(3.1415926535));
        return;
      case FunctionKind::kDateTime:
        Expect(')');
        m_c.EmitDateTime(f.opcode);
        return;
      case FunctionKind::kDocCell:
        Expect(')');
        m_c.EmitCell(f.cell);
        return;
      case FunctionKind::kPageSize:
        Expect(')');
        m_c.EmitPageSize(f.cell);
        return;
      case FunctionKind::kStyled:
        Argument();
        Expect(')');
        m_c.EmitStyled(f.opcode, f.cell, f.cellKind);
        return;
      case FunctionKind::kObject: break;
    }
    int remaining = f.argc;
    if (f.argc == 0 && f.lead == LeadArgument::kNone) {
      Expect(')');
      m_c.StepQualifier();
    } else {
      m_c.StepQualifier();
      if (f.lead == LeadArgument::kString) {
        if (m_tok.kind != TokenKind::kString) throw SyntaxError{};
        m_c.EmitConstant(MVValue::Text(m_tok.text));
        Advance();
        for (; remaining > 0; --remaining) {
          ExpectSemicolon();
          Argument();
        }
      } else if (f.lead == LeadArgument::kTwoIntegers) {
        const std::int32_t service = Integer();
        ExpectSemicolon();
        const std::int32_t n = Integer();
        m_c.EmitConstant(MVValue::Int(service));
        m_c.EmitConstant(MVValue::Int(n));
      } else {
        Arguments(f.argc);
      }
      Expect(')');
    }
    m_c.EmitObjectFunction(f.opcode, object);
  }

  CMVTableCompiler& m_c;
  FormulaToken m_tok;
  int m_depth = 0;
};

}  // namespace

int ParseFormula(CMVTableCompiler& compiler) {
  try {
    Parser parser(compiler);
    parser.Formula();
    return 0;
  } catch (const SyntaxError&) {
    return 1;
  } catch (const TooDeep&) {
    return 2;
  }
}

}  // namespace mv
