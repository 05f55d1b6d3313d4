#include "core/util/clipboard_writer.h"

#include <gtest/gtest.h>

#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { mv::ResetWindowSystem(); }
  void TearDown() override { mv::ResetWindowSystem(); }
};

TEST_F(Clipboard, CopyAndPasteThroughTheWriter) {
  const UINT objectFormat = ::RegisterClipboardFormatW(u"Mavelin2 Object");
  const std::uint8_t fragment[] = {1, 2, 3, 4, 5, 6};
  {
    ClipboardWriter writer;
    ASSERT_TRUE(writer.Open(nullptr));
    EXPECT_TRUE(writer.Empty());
    EXPECT_TRUE(writer.SetData(objectFormat, fragment, sizeof fragment));
    EXPECT_TRUE(writer.SetUnicodeText(u"Shape text"));
    // Leaving the scope closes the clipboard.
  }
  ClipboardWriter reader;
  ASSERT_TRUE(reader.Open(nullptr)) << "the writer closed it";
  EXPECT_TRUE(ClipboardWriter::IsFormatAvailable(objectFormat));
  EXPECT_EQ(reader.GetDataSize(objectFormat), sizeof fragment);
  std::uint8_t head[4] = {};
  EXPECT_TRUE(reader.GetData(objectFormat, head, sizeof head));
  EXPECT_EQ(head[3], 4) << "only the buffer's size is copied";
  EXPECT_FALSE(reader.GetData(objectFormat, nullptr, 4));
  std::u16string text;
  EXPECT_TRUE(reader.GetUnicodeText(text));
  EXPECT_EQ(text, u"Shape text");
  EXPECT_TRUE(reader.Close());
  EXPECT_FALSE(reader.IsOpen());
}

TEST_F(Clipboard, UnicodeTextStopsAtTheFirstZero) {
  ClipboardWriter writer;
  ASSERT_TRUE(writer.Open(nullptr));
  const std::uint8_t padded[] = {'a', 0, 'b', 0, 0, 0, 'z', 0, 0, 0};
  ASSERT_TRUE(writer.SetData(CF_UNICODETEXT, padded, sizeof padded));
  std::u16string text;
  EXPECT_TRUE(writer.GetUnicodeText(text));
  EXPECT_EQ(text, u"ab");
  EXPECT_EQ(writer.GetDataSize(0xC7FF), 0u) << "a format with no data";
}
TEST_F(Clipboard, NarrowTextTravelsWithTheLocaleOfItsCodePage) {
  struct Case {
    const char* name;
    int charset;            // -1: none given
    std::u16string text;
    bool locale;            // CF_LOCALE put beside the text
    int readCharset;        // what a reader learns of it
    std::u16string readBack;
  };
  constexpr int kRussian = 204, kSymbol = 2;
  const Case kCases[] = {
      {"Cyrillic in code page 1251", kRussian, u"\u041F\u0440\u0438", true, kRussian, u"\u041F\u0440\u0438"},
      {"no character set: the program's code page, no locale", -1, u"caf\u00E9", false, -1, u"caf\u00E9"},
      {"a character set no locale uses", kSymbol, u"abc", false, -1, u"abc"},
      {"a character the code page lacks", -1, u"a\u041Fb", false, -1, u"a?b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ClipboardWriter writer;
    ASSERT_TRUE(writer.Open(nullptr));
    ASSERT_TRUE(writer.Empty());
    ASSERT_TRUE(writer.SetAnsiText(c.text, c.charset));
    EXPECT_EQ(ClipboardWriter::IsFormatAvailable(CF_LOCALE), c.locale);
    std::u16string text;
    int charset = 0;
    ASSERT_TRUE(writer.GetAnsiText(text, &charset));
    EXPECT_EQ(text, c.readBack);
    EXPECT_EQ(charset, c.readCharset);
  }
  // Bytes of code page 1251 read under a Russian locale of another program.
  ClipboardWriter writer;
  ASSERT_TRUE(writer.Open(nullptr));
  ASSERT_TRUE(writer.Empty());
  const std::uint8_t cyrillic[] = {0xCF, 0xF0, 0xE8, 0}, russian[] = {0x19, 0x04, 0, 0};
  ASSERT_TRUE(writer.SetData(CF_TEXT, cyrillic, sizeof cyrillic));
  ASSERT_TRUE(writer.SetData(CF_LOCALE, russian, sizeof russian));
  std::u16string text;
  ASSERT_TRUE(writer.GetAnsiText(text));
  EXPECT_EQ(text, u"\u041F\u0440\u0438");
}

}  // namespace
