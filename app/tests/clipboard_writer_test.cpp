#include "app/clipboard_writer.h"

#include <gtest/gtest.h>

#include "app/app_messages.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { mv::ResetWindowSystem(); }
  void TearDown() override { mv::ResetWindowSystem(); }
};

TEST_F(Clipboard, CopyAndPasteThroughTheWriter) {
  mv::RegisterAppNames();
  const UINT objectFormat = mv::GetAppClipboardFormats().object;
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

}  // namespace
