#include "core/mv_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "core/mv_color.h"

namespace {

std::u16string TextOf(const MVValue& v) {
  return v.GetTextPtr() ? *v.GetTextPtr() : std::u16string(u"<absent>");
}

struct ValueErrorGuard {
  ValueErrorGuard() { mv::SetValueError(0); }
  ~ValueErrorGuard() { mv::SetValueError(0); }
};

TEST(MVValueTest, NumericValuesFitInTheRecordWithoutHeap) {
  static_assert(sizeof(MVValue) == 16);
  MVValue v = MVValue::Double(2.5);
  EXPECT_EQ(v.GetTag(), MVValue::kDouble);
  EXPECT_EQ(v.GetAux(), 0);
}

TEST(MVValueTest, ChangeTypeMatrixToNumbers) {
  struct Case {
    const char* name;
    MVValue from;
    std::int16_t to;
    double want;
  };
  const Case kCases[] = {
      {"double 2.5 to int rounds away", MVValue::Double(2.5), MVValue::kInt, 3},
      {"double -2.5 to int rounds away", MVValue::Double(-2.5), MVValue::kInt, -3},
      {"double 300.7 to byte keeps low bits", MVValue::Double(300.7), MVValue::kByte, 45},
      {"double -2.7 to int", MVValue::Double(-2.7), MVValue::kInt, -3},
      {"int 300 to byte", MVValue::Int(300), MVValue::kByte, 44},
      {"int 70000 to short", MVValue::Int(70000), MVValue::kShort, 4464},
      {"short -1 to byte", MVValue::Short(-1), MVValue::kByte, 255},
      {"byte 200 to short zero-extends", MVValue::Byte(200), MVValue::kShort, 200},
      {"short -5 to int sign-extends", MVValue::Short(-5), MVValue::kInt, -5},
      {"bool to double", MVValue::Bool(true), MVValue::kDouble, 1},
      {"float to double exact", MVValue::Float(0.5f), MVValue::kDouble, 0.5},
      {"double nan to int is 0", MVValue::Double(NAN), MVValue::kInt, 0},
      {"double huge to int keeps low bits of saturation", MVValue::Double(1e300), MVValue::kInt, -1},
      {"text 12abc to int", MVValue::Text(u"12abc"), MVValue::kInt, 12},
      {"text abc to int", MVValue::Text(u"abc"), MVValue::kInt, 0},
      {"text with blanks and sign", MVValue::Text(u"  -42x"), MVValue::kShort, -42},
      {"text A to byte", MVValue::Text(u"A"), MVValue::kByte, 65},
      {"text real to double", MVValue::Text(u" 1.5e2xyz"), MVValue::kDouble, 150},
      {"absent text to double", MVValue::AbsentText(), MVValue::kDouble, 0},
      {"colour index to int", MVValue::Color(MV_COLOR(7)), MVValue::kInt, 7},
      {"colour rgb to int", MVValue::Color(MV_COLOR(0x10000102)), MVValue::kInt, 0x102},
      {"colour switched-off index to int", MVValue::Color(MV_COLOR(0x80000005)), MVValue::kInt, 5},
      {"empty to int", MVValue(), MVValue::kInt, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MVValue v = c.from;
    v.ChangeType(c.to);
    ASSERT_EQ(v.GetTag(), c.to);
    double got = 0;
    switch (c.to) {
      case MVValue::kByte: got = v.GetByte(); break;
      case MVValue::kShort: got = v.GetShort(); break;
      case MVValue::kInt: got = v.GetInt(); break;
      case MVValue::kFloat: got = v.GetFloat(); break;
      default: got = v.GetDouble(); break;
    }
    EXPECT_DOUBLE_EQ(got, c.want);
  }
}

// To its own tag a value keeps its payload bit for bit and drops its aux;
// an operand's tag is no value's, and is cleared even to itself.
TEST(MVValueTest, ChangeTypeToTheSameTag) {
  MVValue nan = MVValue::Double(std::nan("7"));
  MVValue negativeZero = MVValue::Double(-0.0);
  MVValue integer = MVValue::Int(-9);
  MVValue text = MVValue::Text(u"kept");
  MVValue cellRef;
  cellRef.SetCellRef(reinterpret_cast<CMVProperty*>(std::uintptr_t{0x1000}), MVValue::kCellRef + MVValue::kDouble, 4);
  struct Case {
    const char* name;
    MVValue* value;
    bool keepsPayload;
  };
  const Case kCases[] = {
      {"nan", &nan, true}, {"negative zero", &negativeZero, true}, {"int", &integer, true},
      {"text", &text, true}, {"cell reference", &cellRef, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.value->SetAux(5);
    const std::int16_t tag = c.value->GetTag();
    const std::uint64_t raw = c.value->GetRaw();
    c.value->ChangeType(tag);
    EXPECT_EQ(c.value->GetTag(), tag);
    EXPECT_EQ(c.value->GetAux(), 0);
    EXPECT_EQ(c.value->GetRaw(), c.keepsPayload ? raw : 0u);
  }
  EXPECT_EQ(*text.GetTextPtr(), u"kept");
}

TEST(MVValueTest, ChangeTypeMatrixToBoolTextAndColour) {
  MVValue v = MVValue::Text(u"");
  v.ChangeType(MVValue::kBool);
  EXPECT_FALSE(v.GetBool());
  v = MVValue::Text(u"FALSE");
  v.ChangeType(MVValue::kBool);
  EXPECT_TRUE(v.GetBool());

  struct TextCase {
    const char* name;
    MVValue from;
    std::u16string want;
  };
  const TextCase kTexts[] = {
      {"bool true", MVValue::Bool(true), u"TRUE"},
      {"bool false", MVValue::Bool(false), u"FALSE"},
      {"double 0.1", MVValue::Double(0.1), u"0.1"},
      {"double six digits", MVValue::Double(1234567.0), u"1.23457e+06"},
      {"float", MVValue::Float(2.5f), u"2.5"},
      {"int", MVValue::Int(-17), u"-17"},
      {"byte", MVValue::Byte(255), u"255"},
      {"colour index off", MVValue::Color(MV_COLOR(0x80000005)), u"-5"},
      {"colour rgb", MVValue::Color(MV_COLOR(0x10030201)), u"_RGB(1;2;3)"},
  };
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    MVValue t = c.from;
    t.ChangeType(MVValue::kText);
    EXPECT_EQ(TextOf(t), c.want);
  }

  MVValue empty;
  empty.ChangeType(MVValue::kText);
  EXPECT_EQ(empty.GetTextPtr(), nullptr) << "empty to text gives an absent text";
  MVValue empty2;
  empty2.ChangeType(MVValue::kColor);
  EXPECT_EQ(empty2.GetColorPtr(), nullptr);

  struct ColorCase {
    const char* name;
    MVValue from;
    std::uint32_t want;
  };
  const ColorCase kColors[] = {
      {"int 300 gives rgb", MVValue::Int(300), 0x1000012C},
      {"int -5 gives index 5 off", MVValue::Int(-5), 0x80000005},
      {"int 7 gives index 7", MVValue::Int(7), 7},
      {"byte is the index", MVValue::Byte(200), 200},
      {"bool true index 0", MVValue::Bool(true), 0},
      {"bool false no colour", MVValue::Bool(false), 0x80000000},
      {"double rounds first", MVValue::Double(255.6), 0x10000100},
      {"text rgb", MVValue::Text(u"rgb(1;2;3)"), 0x10030201},
      {"absent text gives code 0", MVValue::AbsentText(), 0},
      {"unreadable text is switched off", MVValue::Text(u"blue"), 0x80000000},
  };
  for (const ColorCase& c : kColors) {
    SCOPED_TRACE(c.name);
    MVValue x = c.from;
    x.ChangeType(MVValue::kColor);
    ASSERT_NE(x.GetColorPtr(), nullptr);
    EXPECT_EQ(x.GetColorPtr()->GetCode(), c.want);
  }

  // Colour to bool tests the no-colour bit.
  MVValue on = MVValue::Color(MV_COLOR(0));
  on.ChangeType(MVValue::kBool);
  EXPECT_TRUE(on.GetBool());
  MVValue off = MVValue::Color(MV_COLOR(0x80000003));
  off.ChangeType(MVValue::kBool);
  EXPECT_FALSE(off.GetBool());
}

TEST(MVValueTest, CopiesOwnIndependentTextsAndColours) {
  MVValue a = MVValue::Text(u"abc");
  MVValue c = a;
  a.SetText(u"changed");
  EXPECT_EQ(TextOf(c), u"abc");
  MVValue col = MVValue::Color(MV_COLOR(5));
  MVValue col2 = col;
  col.Clear();
  ASSERT_NE(col2.GetColorPtr(), nullptr);
  EXPECT_EQ(col2.GetColorPtr()->GetCode(), 5u);
  // Assigning a text over a text keeps one object per value.
  MVValue d = MVValue::Text(u"x");
  d = c;
  c.SetText(u"y");
  EXPECT_EQ(TextOf(d), u"abc");
  d = MVValue::Int(3);
  EXPECT_EQ(d.GetTag(), MVValue::kInt);
}

struct ArithCase {
  const char* name;
  std::function<void(MVValue&, MVValue&)> op;
  MVValue left, right;
  std::int16_t wantTag;
  double wantNumber;
  int wantError;
};

double NumberOf(const MVValue& v) {
  switch (v.GetTag()) {
    case MVValue::kByte: return v.GetByte();
    case MVValue::kBool: return v.GetBool();
    case MVValue::kShort: return v.GetShort();
    case MVValue::kInt: return v.GetInt();
    case MVValue::kFloat: return v.GetFloat();
    case MVValue::kDouble: return v.GetDouble();
    default: return NAN;
  }
}

TEST(MVValueTest, ArithmeticPromotionAndResults) {
  auto add = [](MVValue& a, MVValue& b) { a.Add(b); };
  auto sub = [](MVValue& a, MVValue& b) { a.Subtract(b); };
  auto mul = [](MVValue& a, MVValue& b) { a.Multiply(b); };
  auto div = [](MVValue& a, MVValue& b) { a.Divide(b); };
  auto mod = [](MVValue& a, MVValue& b) { a.Modulo(b); };
  auto pow = [](MVValue& a, MVValue& b) { a.Power(b); };
  const ArithCase kCases[] = {
      {"int overflow becomes double", add, MVValue::Int(2147483647), MVValue::Int(1), MVValue::kDouble, 2147483648.0, 0},
      {"short overflow becomes int", add, MVValue::Short(32767), MVValue::Short(1), MVValue::kInt, 32768, 0},
      {"byte sum above 255 becomes short", add, MVValue::Byte(200), MVValue::Byte(100), MVValue::kShort, 300, 0},
      {"byte sum stays byte", add, MVValue::Byte(2), MVValue::Byte(3), MVValue::kByte, 5, 0},
      {"bool plus byte promotes to bool then short", add, MVValue::Bool(true), MVValue::Byte(5), MVValue::kShort, 2, 0},
      {"empty counts as int", add, MVValue(), MVValue::Int(4), MVValue::kInt, 4, 0},
      {"float sum is double", add, MVValue::Float(0.5f), MVValue::Float(0.25f), MVValue::kDouble, 0.75, 0},
      {"int plus double", add, MVValue::Int(1), MVValue::Double(0.5), MVValue::kDouble, 1.5, 0},
      {"byte difference wraps", sub, MVValue::Byte(3), MVValue::Byte(5), MVValue::kByte, 254, 0},
      {"bool difference is short", sub, MVValue::Bool(false), MVValue::Bool(true), MVValue::kShort, -1, 0},
      {"text minus int is double", sub, MVValue::Text(u"7"), MVValue::Int(2), MVValue::kDouble, 5, 0},
      {"int underflow becomes double", sub, MVValue::Int(-2147483647 - 1), MVValue::Int(1), MVValue::kDouble, -2147483649.0, 0},
      {"byte product above 255 is short", mul, MVValue::Byte(20), MVValue::Byte(20), MVValue::kShort, 400, 0},
      {"byte product negative as short keeps low bits", mul, MVValue::Byte(255), MVValue::Byte(255), MVValue::kByte, 1, 0},
      {"int product overflow", mul, MVValue::Int(65536), MVValue::Int(65536), MVValue::kDouble, 4294967296.0, 0},
      {"text times int is double", mul, MVValue::Text(u"3"), MVValue::Int(4), MVValue::kDouble, 12, 0},
      {"int divide is double", div, MVValue::Int(7), MVValue::Int(2), MVValue::kDouble, 3.5, 0},
      {"short divide via float", div, MVValue::Short(7), MVValue::Short(2), MVValue::kDouble, 3.5, 0},
      {"divide by zero sets 2", div, MVValue::Int(7), MVValue::Int(0), MVValue::kDouble, 7, 2},
      {"short divide by zero keeps floats", div, MVValue::Short(7), MVValue::Short(0), MVValue::kFloat, 7, 2},
      {"int remainder keeps dividend sign", mod, MVValue::Int(-7), MVValue::Int(3), MVValue::kInt, -1, 0},
      {"int min remainder -1", mod, MVValue::Int(-2147483647 - 1), MVValue::Int(-1), MVValue::kInt, 0, 0},
      {"short remainder", mod, MVValue::Short(7), MVValue::Short(4), MVValue::kShort, 3, 0},
      {"byte remainder by zero", mod, MVValue::Byte(7), MVValue::Byte(0), MVValue::kByte, 7, 2},
      {"bool remainder", mod, MVValue::Bool(true), MVValue::Bool(true), MVValue::kShort, 0, 0},
      {"bool remainder by FALSE", mod, MVValue::Bool(true), MVValue::Bool(false), MVValue::kBool, 1, 2},
      {"double remainder goes through int", mod, MVValue::Double(7.4), MVValue::Double(2.6), MVValue::kInt, 1, 0},
      {"power", pow, MVValue::Int(2), MVValue::Int(10), MVValue::kDouble, 1024, 0},
      {"negative base fractional exponent", pow, MVValue::Int(-8), MVValue::Double(1.0 / 3), MVValue::kDouble, -8, 3},
      {"zero to negative power", pow, MVValue::Int(0), MVValue::Int(-1), MVValue::kDouble, 0, 2},
      {"negative base integral exponent", pow, MVValue::Int(-2), MVValue::Int(3), MVValue::kDouble, -8, 0},
  };
  for (const ArithCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ValueErrorGuard guard;
    MVValue l = c.left, r = c.right;
    c.op(l, r);
    EXPECT_EQ(l.GetTag(), c.wantTag);
    EXPECT_DOUBLE_EQ(NumberOf(l), c.wantNumber);
    EXPECT_EQ(mv::GetValueError(), c.wantError);
  }
}

TEST(MVValueTest, TextAndColourArithmetic) {
  MVValue a = MVValue::Int(5), b = MVValue::Text(u"x");
  a.Add(b);
  EXPECT_EQ(TextOf(a), u"5x");

  MVValue absent = MVValue::AbsentText(), t = MVValue::Text(u"t");
  absent.Add(t);
  EXPECT_EQ(TextOf(absent), u"t");
  MVValue t2 = MVValue::Text(u"keep"), none = MVValue::AbsentText();
  t2.JoinText(none);
  EXPECT_EQ(TextOf(t2), u"keep");

  MVValue j = MVValue::Double(1.5), k = MVValue::Bool(true);
  j.JoinText(k);
  EXPECT_EQ(TextOf(j), u"1.5TRUE");

  MVValue c1 = MVValue::Color(MV_COLOR(250)), c2 = MVValue::Int(10);
  c1.Add(c2);
  EXPECT_EQ(c1.GetColorPtr()->GetCode(), 4u) << "number plus colour adds colours";

  MVValue absentColor;
  absentColor.ChangeType(MVValue::kColor);
  MVValue rgb = MVValue::Color(MV_COLOR(0x10000010));
  absentColor.Subtract(rgb);
  ASSERT_NE(absentColor.GetColorPtr(), nullptr);
  EXPECT_EQ(absentColor.GetColorPtr()->GetCode(), 0u) << "index 0 minus rgb: mixed kinds change nothing";

  MVValue m = MVValue::Color(MV_COLOR(0x10000010)), f = MVValue::Color(MV_COLOR(3));
  m.Multiply(f);
  EXPECT_EQ(m.GetColorPtr()->GetCode(), 0x10000010u);

  MVValue s = MVValue::Text(u"abcdef");
  s.Left(2);
  EXPECT_EQ(TextOf(s), u"ab");
  s = MVValue::Text(u"abcdef");
  s.Right(-1);
  EXPECT_EQ(TextOf(s), u"");
  s = MVValue::Text(u"abcdef");
  s.Right(3);
  EXPECT_EQ(TextOf(s), u"def");
  s.Left(10);
  EXPECT_EQ(TextOf(s), u"def");
  MVValue n = MVValue::Int(12345);
  n.Left(2);
  EXPECT_EQ(n.GetInt(), 12345);
}

TEST(MVValueTest, Comparisons) {
  struct Case {
    const char* name;
    MVValue left, right;
    bool less, equal, notEqual, greaterEqual;
  };
  const Case kCases[] = {
      {"numbers", MVValue::Int(1), MVValue::Double(2), true, false, true, false},
      {"text is case-sensitive", MVValue::Text(u"a"), MVValue::Text(u"A"), false, false, true, true},
      {"text and number compare as numbers", MVValue::Text(u"10"), MVValue::Int(9), false, false, true, true},
      {"equal texts", MVValue::Text(u"ab"), MVValue::Text(u"ab"), false, true, false, true},
      {"absent text is FALSE with everything", MVValue::AbsentText(), MVValue::Text(u""), false, false, false, false},
      {"nan", MVValue::Double(NAN), MVValue::Double(1), false, false, true, false},
      {"colours by unsigned code", MVValue::Color(MV_COLOR(0x80000000)), MVValue::Color(MV_COLOR(1)), false, false, true, true},
      {"colour and number", MVValue::Color(MV_COLOR(7)), MVValue::Int(7), false, true, false, true},
      {"empty counts as double zero", MVValue(), MVValue::Int(0), false, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto run = [&](void (MVValue::*op)(MVValue&)) {
      MVValue l = c.left, r = c.right;
      (l.*op)(r);
      EXPECT_EQ(l.GetTag(), MVValue::kBool);
      return l.GetBool();
    };
    EXPECT_EQ(run(&MVValue::Less), c.less);
    EXPECT_EQ(run(&MVValue::Equal), c.equal);
    EXPECT_EQ(run(&MVValue::NotEqual), c.notEqual);
    EXPECT_EQ(run(&MVValue::GreaterEqual), c.greaterEqual);
  }
}

TEST(MVValueTest, LogicalOperators) {
  using Op = void (MVValue::*)(MVValue&);
  struct Case {
    const char* name;
    Op op;
    MVValue left, right;
    std::int16_t wantTag;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"TRUE And 12", &MVValue::And, MVValue::Bool(true), MVValue::Int(12), MVValue::kInt, 12},
      {"FALSE And 12", &MVValue::And, MVValue::Bool(false), MVValue::Int(12), MVValue::kInt, 0},
      {"FALSE Or 12", &MVValue::Or, MVValue::Bool(false), MVValue::Int(12), MVValue::kInt, 12},
      {"TRUE Or 12", &MVValue::Or, MVValue::Bool(true), MVValue::Int(12), MVValue::kInt, -1},
      {"TRUE Xor 12", &MVValue::Xor, MVValue::Bool(true), MVValue::Int(12), MVValue::kInt, -13},
      {"12 Eqv FALSE", &MVValue::Eqv, MVValue::Int(12), MVValue::Bool(false), MVValue::kInt, -13},
      {"TRUE Imp 12", &MVValue::Imp, MVValue::Bool(true), MVValue::Int(12), MVValue::kInt, 12},
      {"12 Imp TRUE", &MVValue::Imp, MVValue::Int(12), MVValue::Bool(true), MVValue::kInt, -1},
      {"ints bitwise and", &MVValue::And, MVValue::Int(6), MVValue::Int(3), MVValue::kInt, 2},
      {"ints eqv", &MVValue::Eqv, MVValue::Int(6), MVValue::Int(3), MVValue::kInt, ~(6 ^ 3)},
      {"ints imp", &MVValue::Imp, MVValue::Int(6), MVValue::Int(3), MVValue::kInt, ~6 | 3},
      {"bools and", &MVValue::And, MVValue::Bool(true), MVValue::Bool(false), MVValue::kBool, 0},
      {"bools eqv", &MVValue::Eqv, MVValue::Bool(false), MVValue::Bool(false), MVValue::kBool, 1},
      {"bools imp", &MVValue::Imp, MVValue::Bool(true), MVValue::Bool(false), MVValue::kBool, 0},
      {"bools xor", &MVValue::Xor, MVValue::Bool(true), MVValue::Bool(false), MVValue::kBool, 1},
      {"reals are plain ints", &MVValue::And, MVValue::Double(3.0), MVValue::Double(5.0), MVValue::kInt, 1},
      {"zero real stays bitwise", &MVValue::Or, MVValue::Double(0.0), MVValue::Double(5.0), MVValue::kInt, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MVValue l = c.left, r = c.right;
    (l.*c.op)(r);
    EXPECT_EQ(l.GetTag(), c.wantTag);
    EXPECT_EQ(c.wantTag == MVValue::kBool ? l.GetBool() : l.GetInt(), c.want);
  }

  MVValue n = MVValue::Int(0);
  n.Not();
  EXPECT_EQ(n.GetInt(), -1);
  MVValue t = MVValue::Text(u"");
  t.Not();
  EXPECT_EQ(t.GetTag(), MVValue::kBool);
  EXPECT_TRUE(t.GetBool());
  MVValue b = MVValue::Bool(true);
  b.Not();
  EXPECT_FALSE(b.GetBool());
  MVValue d = MVValue::Double(2.4);
  d.Not();
  EXPECT_EQ(d.GetInt(), ~2);
}

TEST(MVValueTest, RawConstructorCopiesOwnedObjects) {
  std::u16string text = u"raw";
  std::uint64_t raw = 0;
  const std::u16string* p = &text;
  static_assert(sizeof(p) == sizeof(raw));
  std::memcpy(&raw, &p, sizeof raw);
  MVValue v(raw, MVValue::kText);
  ASSERT_NE(v.GetTextPtr(), nullptr);
  EXPECT_NE(v.GetTextPtr(), &text) << "copied, not adopted";
  EXPECT_EQ(*v.GetTextPtr(), u"raw");
  MVValue n(0x4045000000000000ull, MVValue::kDouble);
  EXPECT_DOUBLE_EQ(n.GetDouble(), 42.0);
  MVValue absent(0, MVValue::kColor);
  EXPECT_EQ(absent.GetColorPtr(), nullptr);
}

TEST(MVValueTest, ErrorCodeIsNeverCleared) {
  ValueErrorGuard guard;
  MVValue a = MVValue::Int(1), zero = MVValue::Int(0);
  a.Divide(zero);
  MVValue b = MVValue::Int(1), two = MVValue::Int(2);
  b.Divide(two);
  EXPECT_EQ(mv::GetValueError(), 2);
}

}  // namespace
