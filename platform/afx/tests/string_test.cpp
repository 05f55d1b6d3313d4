// CString members and formatting.
#include "platform/afx/afx_string.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringTest, ExtractionClampsOutOfRange) {
  const CString s(u"Hello, World");
  EXPECT_EQ(s.Mid(7), u"World");
  EXPECT_EQ(s.Mid(7, 3), u"Wor");
  EXPECT_EQ(s.Mid(20), u"");
  EXPECT_EQ(s.Mid(-3, 2), u"He");
  EXPECT_EQ(s.Left(5), u"Hello");
  EXPECT_EQ(s.Left(100), s);
  EXPECT_EQ(s.Right(5), u"World");
  EXPECT_EQ(s.Right(-1), u"");
  EXPECT_EQ(s.SpanIncluding(u"eHl"), u"Hell");
  EXPECT_EQ(s.SpanExcluding(u",;"), u"Hello");
}

TEST(CStringTest, SearchAndReplace) {
  CString s(u"a.b.c");
  EXPECT_EQ(s.Find(u'.'), 1);
  EXPECT_EQ(s.Find(u'.', 2), 3);
  EXPECT_EQ(s.Find(u'x'), -1);
  EXPECT_EQ(s.Find(u"b.c"), 2);
  EXPECT_EQ(s.Find(u'.', 99), -1);
  EXPECT_EQ(s.ReverseFind(u'.'), 3);
  EXPECT_EQ(s.FindOneOf(u"cb"), 2);
  EXPECT_EQ(s.Replace(u".", u"::"), 2);
  EXPECT_EQ(s, u"a::b::c");
  EXPECT_EQ(s.Replace(u'a', u'A'), 1);
  EXPECT_EQ(s.Replace(u"", u"x"), 0) << "an empty pattern replaces nothing";
  EXPECT_EQ(s.Remove(u':'), 4);
  EXPECT_EQ(s, u"Abc");
  s.Insert(1, u"--");
  s.Insert(100, u'!');
  EXPECT_EQ(s, u"A--bc!");
  s.Delete(1, 2);
  EXPECT_EQ(s, u"Abc!");
}

TEST(CStringTest, CaseTrimAndCompare) {
  CString s(u"  \t\u00e9t\u00c9 Stra\u00dfe \r\n");
  s.Trim();
  EXPECT_EQ(s, u"\u00e9t\u00c9 Stra\u00dfe");
  CString upper = s;
  upper.MakeUpper();
  EXPECT_EQ(upper, u"\u00c9T\u00c9 STRA\u00dfE") << "case mapping keeps the length";
  EXPECT_EQ(upper.CompareNoCase(s), 0);
  EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
  EXPECT_GT(CString(u"b").CompareNoCase(u"A"), 0);
  CString t(u"xxabcxx");
  t.Trim(u'x');
  EXPECT_EQ(t, u"abc");
  t = u"--=abc=";
  t.TrimLeft(u"-=");
  t.TrimRight(u'=');
  EXPECT_EQ(t, u"abc");
  EXPECT_TRUE(CString(u"a") < CString(u"b"));
  EXPECT_EQ(CString(u"x") + u"y" + u'z', u"xyz");
}

TEST(CStringTest, BufferAccess) {
  CString s(u"abc");
  char16_t* buffer = s.GetBuffer(10);
  buffer[0] = u'x';
  buffer[1] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"x");
  buffer = s.GetBufferSetLength(4);
  std::u16string_view(u"wxyz").copy(buffer, 4);
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"wx");
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(CStringTest, Tokenize) {
  const CString s(u";;a;b c;;");
  int pos = 0;
  std::vector<std::u16string> tokens;
  for (CString t = s.Tokenize(u"; ", pos); pos != -1; t = s.Tokenize(u"; ", pos)) tokens.push_back(t.Str());
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST(CStringTest, Format) {
  struct Case {
    const char* name;
    CString got;
    const char16_t* want;
  };
  auto f = [](const char16_t* format, const auto&... args) {
    CString s;
    s.Format(format, args...);
    return s;
  };
  const CString name(u"Page-1");
  const Case kCases[] = {
      {"CString for %s", f(u"[%s]", name), u"[Page-1]"},
      {"narrow %S", f(u"%S", "utf8 \xc3\xa9"), u"utf8 \u00e9"},
      {"width and left", f(u"[%5d|%-5d|%05d]", 42, 42, -42), u"[   42|42   |-0042]"},
      {"hex and I64", f(u"%x %X %#x %I64d", 255, 255, 255, std::int64_t{1} << 40), u"ff FF 0xff 1099511627776"},
      {"negative int as %x", f(u"%08X", -1), u"FFFFFFFF"},
      {"unsigned", f(u"%u", 4000000000u), u"4000000000"},
      {"fixed", f(u"%.2f|%8.3f|%f", 3.14159, -2.5, 1.0), u"3.14|  -2.500|1.000000"},
      {"general", f(u"%g %g %G", 0.0001, 1e20, 1e-10), u"0.0001 1e+20 1E-10"},
      {"star width and precision", f(u"[%*.*f]", 8, 1, 2.25), u"[     2.2]"},
      {"char and percent", f(u"%c%c 100%%", u'o', 'k'), u"ok 100%"},
      {"precision cuts text", f(u"%.3s", name), u"Pag"},
      {"missing argument", f(u"%d-%s"), u"0-"},
      {"number for %s", f(u"%s", 12), u"12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.Str(), std::u16string(c.want));
  }
}

}  // namespace
