// Value cells, conversions, dates and the format engine.
#include <gtest/gtest.h>

#include <cmath>

#include "script/basic_dates.h"
#include "script/basic_error.h"
#include "script/basic_format.h"
#include "script/basic_locale.h"
#include "script/basic_scanner.h"
#include "script/basic_value.h"
#include "script/tests/basic_test_support.h"

using namespace mv;

namespace {

class ValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PinLocale();
    TheError().ClearCurrent();
  }
  void TearDown() override { TheError().ClearCurrent(); }
  int PendingError() {
    const int n = TheError().Pending() ? TheError().Current().number : 0;
    TheError().ClearCurrent();
    return n;
  }
};

std::string Text(const CBValue& v) { return Utf16ToUtf8(v.ToText()); }

TEST_F(ValueTest, NumericConversions) {
  struct Case {
    const char* name;
    CBValue from;
    int to;
    std::int64_t want;
    int error;
  };
  const Case kCases[] = {
      {"2.5 to Integer rounds to even", CBValue::Double(2.5), kTypeInteger, 2, 0},
      {"3.5 to Integer rounds to even", CBValue::Double(3.5), kTypeInteger, 4, 0},
      {"-2.5 to Integer", CBValue::Double(-2.5), kTypeInteger, -2, 0},
      {"Date 2.5 rounds away from zero", CBValue::Date(2.5), kTypeInteger, 3, 0},
      {"Single 0.5 to Byte", CBValue::Single(0.5f), kTypeByte, 0, 0},
      {"True to Long is 1", CBValue::Boolean(true), kTypeLong, 1, 0},
      {"-1 to Byte overflows", CBValue::Integer(-1), kTypeByte, 0, 6},
      {"300.0 to Byte overflows", CBValue::Double(300), kTypeByte, 0, 6},
      {"70000 to Integer overflows", CBValue::Long(70000), kTypeInteger, 0, 6},
      {"leading integer of text", CBValue::Text(u"  -17abc"), kTypeLong, -17, 0},
      {"letters first give 0", CBValue::Text(u"abc12"), kTypeLong, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CBValue v = c.from;
    v.ChangeType(c.to);
    const int error = PendingError();
    EXPECT_EQ(error, c.error);
    if (!c.error) {
      EXPECT_EQ(v.GetType(), c.to);
      EXPECT_EQ(v.AsInt64(), c.want);
    }
  }
}

TEST_F(ValueTest, TextForms) {
  EXPECT_EQ(Text(CBValue::Boolean(true)), "TRUE");
  EXPECT_EQ(Text(CBValue::Single(1.0f / 3)), "0.3333333");
  EXPECT_EQ(Text(CBValue::Double(0.1 + 0.2)), "0.3");
  EXPECT_EQ(Text(CBValue::Date(37988.5)), "1/2/2004 12:00:00");
  EXPECT_EQ(Text(CBValue::Date(0.5)), "12:00:00");
  CBValue empty;
  empty.ChangeType(kTypeString);
  EXPECT_EQ(empty.TextPtr(), nullptr);
}

TEST_F(ValueTest, ArraysAndObjectsHaveNoNumberOrText) {
  CBValue v;
  auto array = std::make_unique<CBArray>(kTypeLong, nullptr, 0);
  const std::int64_t counts[] = {3};
  ASSERT_TRUE(array->Redim(counts, 1));
  v.StoreArray(std::move(array));
  v.ChangeType(kTypeString);
  EXPECT_EQ(PendingError(), 13);
  EXPECT_NE(v.ArrayPtr(), nullptr) << "the array survives a refused conversion";
  v.ChangeType(kTypeLong);
  EXPECT_EQ(PendingError(), 13);
}

TEST_F(ValueTest, HandlesShowTheirLow32Bits) {
  CBValue p = CBValue::Pointer(reinterpret_cast<void*>(std::uintptr_t{0x1A2B}));
  p.ChangeType(kTypeString);
  EXPECT_EQ(Text(p), "&H1A2B");
  EXPECT_EQ(PendingError(), 0);
}

TEST_F(ValueTest, NullIsOnlyNull) {
  EXPECT_TRUE(CBValue::Null().IsNull());
  EXPECT_FALSE(CBValue().IsNull());
  EXPECT_FALSE(CBValue::Integer(0).IsNull());
  EXPECT_FALSE(CBValue::Double(0).IsNull());
  EXPECT_FALSE(CBValue::Text(u"").IsNull());
  EXPECT_EQ(VarTypeOf(CBValue().GetType()), 0);
  EXPECT_EQ(VarTypeOf(kTypeBoolean), 11);
  EXPECT_EQ(TypeOfVarType(17), kTypeByte);
}

TEST_F(ValueTest, OperatorsPromote) {
  struct Case {
    const char* name;
    CBValue l, r;
    BinaryOp op;
    int type;
    double want;
  };
  const Case kCases[] = {
      {"Bytes add into Integer", CBValue::Byte(200), CBValue::Byte(100), BinaryOp::kAdd, kTypeInteger, 300},
      {"Bytes subtract into Integer", CBValue::Byte(100), CBValue::Byte(200), BinaryOp::kSubtract, kTypeInteger, -100},
      {"Integers add into Long", CBValue::Integer(30000), CBValue::Integer(30000), BinaryOp::kAdd, kTypeLong, 60000},
      {"Longs add into Double", CBValue::Long(2000000000), CBValue::Long(2000000000), BinaryOp::kAdd, kTypeDouble, 4e9},
      {"Long integer division", CBValue::Long(7), CBValue::Long(2), BinaryOp::kIntDivide, kTypeLong, 3},
      {"Double integer division", CBValue::Double(7.5), CBValue::Long(2), BinaryOp::kIntDivide, kTypeLong, 3},
      {"numeric text adds as Double", CBValue::Text(u"12"), CBValue::Long(3), BinaryOp::kAdd, kTypeDouble, 15},
      {"True And 5", CBValue::Boolean(true), CBValue::Long(5), BinaryOp::kAnd, kTypeLong, 5},
      {"True Xor 5", CBValue::Boolean(true), CBValue::Long(5), BinaryOp::kXor, kTypeLong, -6},
      {"True Eqv 5", CBValue::Boolean(true), CBValue::Long(5), BinaryOp::kEqv, kTypeLong, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CBValue l = c.l, r = c.r;
    ApplyBinary(c.op, l, r);
    EXPECT_EQ(PendingError(), 0);
    EXPECT_EQ(l.GetType(), c.type);
    EXPECT_DOUBLE_EQ(l.AsDouble(), c.want);
  }
}

TEST_F(ValueTest, OperatorErrors) {
  CBValue zero = CBValue::Long(0);
  CBValue a = CBValue::Long(10);
  ApplyBinary(BinaryOp::kMod, a, zero);
  EXPECT_EQ(PendingError(), 11);
  CBValue b = CBValue::Long(0), m = CBValue::Long(-1);
  ApplyBinary(BinaryOp::kPower, b, m);
  EXPECT_EQ(PendingError(), 11);
  CBValue big = CBValue::Double(1e308), ten = CBValue::Double(10);
  ApplyBinary(BinaryOp::kMultiply, big, ten);
  EXPECT_EQ(PendingError(), 6);
  CBValue minusInf = CBValue::Double(-1e308);
  ApplyBinary(BinaryOp::kMultiply, minusInf, ten);
  EXPECT_EQ(PendingError(), 6) << "minus infinity is an overflow too";
}

TEST_F(ValueTest, FixedLengthStrings) {
  CBValue fixed;
  fixed.type = fixed.vtype = kTypeString;
  fixed.fixedLength = 3;
  fixed.u.s = new std::u16string(u"   ");
  fixed.Assign(CBValue::Text(u"abcde"));
  EXPECT_EQ(Text(fixed), "abc");
  fixed.Assign(CBValue::Text(u"x"));
  EXPECT_EQ(Text(fixed), "x  ");
}

// ---------------------------------------------------------------------------
// Dates

TEST_F(ValueTest, SerialsAndParts) {
  CBDateParts p;
  p.year = 2004; p.month = 1; p.day = 2; p.hour = 12;
  EXPECT_DOUBLE_EQ(p.ToSerial(), 37988.5);
  p.Clear();
  p.year = 1899; p.month = 12; p.day = 29; p.hour = 6;
  EXPECT_DOUBLE_EQ(p.ToSerial(), -1.25);
  p.FromSerial(-1.25);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
  p.year = 2005; p.month = 2; p.day = 30; p.hour = 0;
  CBDateParts carried;
  carried.FromSerial(p.ToSerial());
  EXPECT_EQ(carried.month, 3);
  EXPECT_EQ(carried.day, 2);
}

TEST_F(ValueTest, TimeJustBeforeMidnightCarriesIntoNextDay) {
  CBDateParts p;
  p.FromSerial(37988.9999999);
  EXPECT_EQ(p.day, 3);
  EXPECT_EQ(p.hour, 0);
  EXPECT_EQ(p.minute, 0);
  EXPECT_EQ(p.second, 0);
  EXPECT_TRUE(p.IsValid());
}

TEST_F(ValueTest, ParsesDateTexts) {
  struct Case {
    const char16_t* text;
    bool ok;
    int year, month, day, hour, minute;
  };
  const Case kCases[] = {
      {u"1/2/05", true, 2005, 1, 2, 0, 0},
      {u"1/2/45", true, 1945, 1, 2, 0, 0},
      {u"1/2/2005 10:20 PM", true, 2005, 1, 2, 22, 20},
      {u"1/2/2005 12:15 AM", true, 2005, 1, 2, 12, 15},
      {u"17.05.2005", true, 2005, 5, 17, 0, 0},
      {u"Jan 5,2005 10:11:12", true, 2005, 1, 5, 10, 11},
      {u"10:20", true, 1899, 12, 30, 10, 20},
      {u"10", false, 0, 0, 0, 0, 0},
      {u"Foo 5,2005 10:11:12", false, 0, 0, 0, 0, 0},
      {u"1/2/2005 10:20 PMPMPMPM", false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    CBDateParts p;
    ASSERT_EQ(p.ParseText(c.text), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.month, c.month);
    EXPECT_EQ(p.day, c.day);
    EXPECT_EQ(p.hour, c.hour);
    EXPECT_EQ(p.minute, c.minute);
  }
}

TEST_F(ValueTest, WeekOfYearFirstFullWeek) {
  // 2007 starts on a Monday: with weeks from Sunday, Jan 1-6 belong to week 52.
  CBDateParts p;
  p.year = 2007; p.month = 1; p.day = 6;
  p.ComputeWeekday();
  EXPECT_EQ(p.WeekOfYear(1, 3), 52);
  p.day = 7;
  p.ComputeWeekday();
  EXPECT_EQ(p.WeekOfYear(1, 3), 1);
}

// ---------------------------------------------------------------------------
// Format engine

TEST_F(ValueTest, DatePatterns) {
  struct Case {
    const char16_t* pattern;
    const char* want;
  };
  const Case kCases[] = {
      {u"yyyy-mm-dd hh:nn", "2004-01-02 12:00"},
      {u"h:mm AM/PM", "12:00 PM"},
      {u"h:m", "12:0"},
      {u"m/d", "1/2"},
      {u"q", "1"},
      {u"y", "002"},
      {u"dddd, mmmm d", "Friday, January 2"},
      {u"ddd mmm", "Fri Jan"},
      {u"100% \\d", "100% d"},
      {u"hh A/P", "12 P"},
      {u"Medium Date", "02-Jan-04"},
      {u"Short Time", "12:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern));
    CBValue v = CBValue::Date(37988.5);
    FormatDate(v, c.pattern, 1, 1);
    EXPECT_EQ(Text(v), c.want);
  }
  CBValue timeOnly = CBValue::Date(0.5);
  FormatDate(timeOnly, u"", 1, 1);
  EXPECT_EQ(Text(timeOnly), "12:00:00 PM");
  CBValue dateOnly = CBValue::Date(37988);
  FormatDate(dateOnly, u"", 1, 1);
  EXPECT_EQ(Text(dateOnly), "1/2/2004");
  CBValue general = CBValue::Date(37988.5);
  FormatDateTime(general, 0);
  EXPECT_EQ(Text(general), "1/2/2004 12:00:00 PM");
  CBValue bad = CBValue::Date(1);
  FormatDateTime(bad, 5);
  EXPECT_EQ(PendingError(), 5);
}

TEST_F(ValueTest, StringPatterns) {
  struct Case {
    const char16_t* value;
    const char16_t* pattern;
    const char* want;
  };
  const Case kCases[] = {
      {u"ab", u"@@@@", "  ab"},
      {u"ab", u"!@@@@", "ab  "},
      {u"abcde", u"@@", "abcde"},
      {u"abcde", u"!@@", "de"},
      {u"ab", u">@@@", " AB"},
      {u"ab", u"&&&&", "ab"},
      {u"5551234", u"@@@-@@@@", "555-1234"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern));
    CBValue v = CBValue::Text(c.value);
    FormatString(v, c.pattern);
    EXPECT_EQ(Text(v), c.want);
  }
}

TEST_F(ValueTest, LocaleNumbers) {
  CBValue v = CBValue::Double(1234.5);
  FormatNumberLocale(v, 2, -1, -1, -1);
  EXPECT_EQ(Text(v), "1,234.50");
  v = CBValue::Double(-1234.5);
  FormatNumberLocale(v, 2, -1, -1, -1);
  EXPECT_EQ(Text(v), "(1,234.50)");
  v = CBValue::Double(0.25);
  FormatNumberLocale(v, 3, 0, 0, 0);
  EXPECT_EQ(Text(v), ".250");
  v = CBValue::Double(1e20);
  FormatNumberLocale(v, 0, -1, 0, -1);
  EXPECT_EQ(Text(v), "100,000,000,000,000,000,000");
  v = CBValue::Text(u"not a number");
  FormatNumberLocale(v, 2, -1, -1, -1);
  EXPECT_EQ(PendingError(), 13) << "errors are raised, not returned as text";
}

TEST_F(ValueTest, PinnedLocaleDecidesSeparators) {
  BasicLocale::Install(BasicLocale::FromIcu("de_DE"));
  CBValue v = CBValue::Double(1234.5);
  FormatNumberLocale(v, 2, -1, 0, -1);
  EXPECT_EQ(Text(v), "1.234,50");
  EXPECT_EQ(Text(CBValue::Date(37988.5)), "2.1.2004 12:00:00");
  CBDateParts p;
  ASSERT_TRUE(p.ParseText(u"17.05.2005"));
  EXPECT_EQ(p.month, 5);
  test::PinLocale();
  EXPECT_EQ(Text(CBValue::Date(37988)), "1/2/2004");
}

TEST_F(ValueTest, IcuPatternsTranslate) {
  EXPECT_EQ(Utf16ToUtf8(IcuPatternToBasic(u"M/d/yy")), "m/d/yy");
  EXPECT_EQ(Utf16ToUtf8(IcuPatternToBasic(u"h:mm:ss a")), "h:nn:ss AMPM");
  EXPECT_EQ(Utf16ToUtf8(IcuPatternToBasic(u"EEEE, d. MMMM y")), "dddd, d. mmmm yyyy");
}

TEST(ErrorText, MessagesAndPlaceholders) {
  EXPECT_EQ(Utf16ToUtf8(FormatErrorMessage(5, nullptr)), "Illegal method or procedure  call");
  const std::u16string name = u"x";
  EXPECT_EQ(Utf16ToUtf8(FormatErrorMessage(25, &name)), "Undefined symbol 'x'");
  EXPECT_EQ(Utf16ToUtf8(FormatErrorMessage(25, nullptr)), "Undefined symbol ");
  const std::u16string db = u"no table";
  EXPECT_EQ(Utf16ToUtf8(FormatErrorMessage(90, &db)), "Database error: no table");
  for (int n : {0, 46, 100, -1}) EXPECT_EQ(Utf16ToUtf8(ErrorText(n)), "Undefined internal error");
}

}  // namespace
