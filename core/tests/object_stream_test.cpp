#include "core/object_stream.h"

#include <gtest/gtest.h>


namespace {

TEST(ObjectStreamTest, ArchiveStringsInBothGenerations) {
  struct Case {
    const char* name;
    std::int32_t version;
    std::u16string text;
    std::vector<std::uint8_t> bytes;
    std::u16string readBack;
  };
  const Case kCases[] = {
      {"utf-16", mv::kFormatVersionCurrent, u"A\u20ac", {4, 0, 0, 0, 'A', 0, 0xAC, 0x20}, u"A\u20ac"},
      {"empty", mv::kFormatVersionCurrent, u"", {0, 0, 0, 0}, u""},
      {"code page 1252", 37, u"\u20acx\u00e9", {3, 0, 0, 0, 0x80, 'x', 0xE9}, u"\u20acx\u00e9"},
      {"unmappable becomes ?", 37, u"\u4e00", {1, 0, 0, 0, '?'}, u"?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    mv::LeWriter out;
    mv::ObjectStream w(out, c.version);
    w.WriteString(c.text);
    EXPECT_EQ(out.Data(), c.bytes);
    mv::LeReader in(c.bytes);
    mv::ObjectStream r(in, c.version);
    EXPECT_EQ(r.ReadString(), c.readBack);
    EXPECT_TRUE(r.Check().ok());
  }
  const std::vector<std::uint8_t> tooLong = {9, 0, 0, 0, 'a', 0};
  mv::LeReader in(tooLong);
  mv::ObjectStream r(in, mv::kFormatVersionCurrent);
  EXPECT_EQ(r.ReadString(), u"");
  EXPECT_FALSE(r.Check().ok());
}

}  // namespace
