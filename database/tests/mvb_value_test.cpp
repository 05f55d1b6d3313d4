#include "database/mvb_value.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "database/mvb_error.h"
#include "script/basic_error.h"

TEST(MVBValue, ConversionsFollowTheTable) {
  EXPECT_FALSE(CMVBValue::Text(u"FALSE").ToBoolean());
  EXPECT_FALSE(CMVBValue::Text(u"false").ToBoolean());
  EXPECT_FALSE(CMVBValue::Text(u"False").ToBoolean());
  EXPECT_TRUE(CMVBValue::Text(u"0").ToBoolean());
  EXPECT_FALSE(CMVBValue::Text(u"").ToBoolean());
  EXPECT_EQ(CMVBValue::Double(2.5).ToInteger(), 3);
  EXPECT_EQ(CMVBValue::Double(-2.5).ToInteger(), -2);
  EXPECT_EQ(CMVBValue::Double(300.0).ToByte(), 44);
  EXPECT_EQ(CMVBValue::Text(u"12abc").ToLong(), 12);
  EXPECT_EQ(CMVBValue::Text(u"abc").ToLong(), 0);
  EXPECT_EQ(CMVBValue::Long(70000).ToInteger(), 4464);
  EXPECT_EQ(CMVBValue::Boolean(true).ToText(), u"TRUE");
  EXPECT_EQ(CMVBValue::Double(1.5).ToText(), u"1.500000");
  EXPECT_EQ(CMVBValue::Long(-7).ToText(), u"-7");
  EXPECT_DOUBLE_EQ(CMVBValue::Text(u"2.25").ToDouble(), 2.25);
  EXPECT_TRUE(CMVBValue().ToText().empty());
}

TEST(MVBValue, EqualityNeedsTheSameTag) {
  EXPECT_EQ(CMVBValue(), CMVBValue());
  EXPECT_EQ(CMVBValue::Text(u"a"), CMVBValue::Text(u"a"));
  EXPECT_FALSE(CMVBValue::Text(u"a") == CMVBValue::Text(u"A"));
  EXPECT_FALSE(CMVBValue::Long(1) == CMVBValue::Integer32(1));
  EXPECT_EQ(CMVBValue::Text(u"7").ConvertedTo(CMVBValue::kLong), CMVBValue::Long(7));
  EXPECT_TRUE(CMVBValue().ConvertedTo(CMVBValue::kLong).IsEmpty());
}

TEST(MVBTypeMap, LookupAndBufferSizes) {
  using namespace MVBTypeMap;
  EXPECT_EQ(Lookup(kSqlType, kCType, SQL_WCHAR, kMaskAll), SQL_C_CHAR);
  EXPECT_EQ(Lookup(kSqlType, kCType, SQL_WCHAR, kMaskNarrow), SQL_C_CHAR);
  EXPECT_EQ(Lookup(kTag, kCType, CMVBValue::kTextBuffer, kMaskAll), SQL_C_CHAR);
  EXPECT_EQ(Lookup(kSqlType, kCType, SQL_INTEGER, kMaskAll), SQL_C_SLONG);
  EXPECT_EQ(Lookup(kDataType, kSqlType, mvdbDouble, kMaskAll), SQL_DOUBLE);
  EXPECT_EQ(Lookup(kSqlType, kCType, 12345, kMaskAll), 0);
  EXPECT_EQ(BufferSize(SQL_C_SLONG, 10, SQL_INTEGER), 5);
  EXPECT_EQ(BufferSize(SQL_C_CHAR, 20000, SQL_VARCHAR), 10240);
  EXPECT_EQ(BufferSize(SQL_C_CHAR, 10, SQL_VARCHAR), 11);
  EXPECT_EQ(BufferSize(SQL_C_CHAR, 10, SQL_DECIMAL), 13);
  EXPECT_EQ(CursorTypeFromOptions(mvdbCursorForwardOnly | mvdbCursorStatic), SQL_CURSOR_FORWARD_ONLY);
  EXPECT_EQ(CursorTypeFromOptions(mvdbCursorStatic | mvdbCursorKeyset), SQL_CURSOR_STATIC);
  EXPECT_EQ(CursorTypeFromOptions(mvdbCursorDynamic), SQL_CURSOR_DYNAMIC);
}

TEST(MVBError, TextsAndRaisedScriptErrors) {
  EXPECT_EQ(std::u16string(GetErrorText(3)), u"ODBC error");
  EXPECT_EQ(std::u16string(GetErrorText(10)), u"The method or property\tcan't be applied to the object");
  EXPECT_EQ(GetErrorText(0), nullptr);
  EXPECT_EQ(GetErrorText(33), nullptr);
  struct Case {
    int code;
    const char16_t* text;
  };
  const Case kCases[] = {
      {7, u"The item \"%s\" is not found in the collection"},  // placeholder left as it is
      {36, u"Unknown error"},                                   // no text of its own
      {13, u"Can't establish connection to database"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    try {
      RaiseDatabaseError(c.code);
      ADD_FAILURE() << "nothing raised";
    } catch (const CBException& e) {
      EXPECT_EQ(e.Code(), 90);
      EXPECT_EQ(e.Text(), c.text);
    }
  }
}
