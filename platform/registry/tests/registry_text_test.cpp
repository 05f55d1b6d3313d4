#include "platform/registry/registry_text.h"

#include <gtest/gtest.h>

#include "platform/base/utf16.h"

namespace mv {
namespace {

std::u16string Script(std::u16string_view body) {
  return std::u16string(kRegScriptHeader) + u"\r\n\r\n" + std::u16string(body);
}

TEST(RegistryTextTest, ParsesEveryForm) {
  auto ops = ParseRegText(Script(u"; defaults\r\n"
                                 u"[HKEY_CURRENT_USER\\Software\\Halvard]\r\n"
                                 u"@=\"default\"\r\n"
                                 u"\"Path\"=\"C:\\\\Program Files\\\\\"\r\n"
                                 u"\"Quote\"=\"say \\\"hi\\\"\"\r\n"
                                 u"\"Count\"=dword:0000000A\r\n"
                                 u"\"Rect\"=hex:00,01,\\\r\n"
                                 u"  02 , ff\r\n"
                                 u"\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
                                 u"\"Gone\"=-\r\n"
                                 u"[-HKEY_CURRENT_USER\\Software\\Old]\r\n"),
                          kRegScriptHeader);
  ASSERT_TRUE(ops.ok()) << ops.error().message;
  ASSERT_EQ(ops->size(), 9u);
  const auto& v = *ops;
  EXPECT_EQ(v[0].kind, RegTextOp::Kind::kKey);
  EXPECT_EQ(v[0].root, u"HKEY_CURRENT_USER");
  EXPECT_EQ(v[0].keyPath, u"Software\\Halvard");
  EXPECT_EQ(v[1].value.name, u"");
  EXPECT_EQ(v[1].value.data, RegStringData(u"default"));
  EXPECT_EQ(v[2].value.data, RegStringData(u"C:\\Program Files\\"));  // trailing \\ is no continuation
  EXPECT_EQ(v[3].value.data, RegStringData(u"say \"hi\""));
  EXPECT_EQ(v[4].value.type, REG_DWORD);
  EXPECT_EQ(v[4].value.data, RegDwordData(10));
  EXPECT_EQ(v[5].value.type, REG_BINARY);
  EXPECT_EQ(v[5].value.data, (std::vector<std::uint8_t>{0, 1, 2, 0xFF}));
  EXPECT_EQ(v[6].value.type, REG_MULTI_SZ);
  EXPECT_EQ(RegDataToMultiString(v[6].value.data), std::vector<std::u16string>{u"a"});
  EXPECT_EQ(v[7].kind, RegTextOp::Kind::kDeleteValue);
  EXPECT_EQ(v[7].value.name, u"Gone");
  EXPECT_EQ(v[8].kind, RegTextOp::Kind::kDeleteKey);
  EXPECT_EQ(v[8].keyPath, u"Software\\Old");
}

TEST(RegistryTextTest, ErrorsNameTheLine) {
  struct Case {
    const char* name;
    std::u16string text;
    const char* want;
  };
  const Case kCases[] = {
      {"no header", u"[HKEY_CURRENT_USER\\A]\n", "line 1: expected the header"},
      {"empty", u"", "empty text"},
      {"value before key", Script(u"\"a\"=\"b\"\n"), "line 3: value outside a key"},
      {"bad dword", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123456789\n"), "line 4: dword"},
      {"bad hex", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\"=hex:1,02\n"), "line 4: hex data"},
      {"trailing comma", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\n"), "line 4: hex data ends"},
      {"continuation at end", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\\\n"), "hex data continues"},
      {"unterminated", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\n"), "line 4: unterminated"},
      {"junk", Script(u"[HKEY_CURRENT_USER\\A]\nfoo\n"), "line 4: not a key"},
      {"open bracket", Script(u"[HKEY_CURRENT_USER\\A\n"), "line 3: a key line must end"},
      {"no equals", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\" \"b\"\n"), "line 4: expected '='"},
      {"unknown data", Script(u"[HKEY_CURRENT_USER\\A]\n\"a\"=qword:1\n"), "line 4: unknown value data"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto ops = ParseRegText(c.text, kRegScriptHeader);
    ASSERT_FALSE(ops.ok());
    EXPECT_NE(ops.error().message.find(c.want), std::string::npos) << ops.error().message;
  }
}

TEST(RegistryTextTest, EveryValueSurvivesFormatAndParse) {
  const std::u16string withControls = u"tab\there\nnew line \xD800 lone";
  const RegValue kValues[] = {
      {u"", REG_SZ, RegStringData(u"default")},
      {u"Path \"quoted\" \\ name", REG_SZ, RegStringData(withControls)},
      {u"NoTerminator", REG_SZ, {0x41, 0x00}},
      {u"Odd", REG_SZ, {0x41, 0x00, 0x00}},
      {u"Inner NUL", REG_SZ, {0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}},
      {u"Expand", REG_EXPAND_SZ, RegStringData(u"%HOME%\\x")},
      {u"Multi", REG_MULTI_SZ, RegMultiStringData(std::vector<std::u16string>{u"a", u"b c", u"\"d\""})},
      {u"EmptyMulti", REG_MULTI_SZ, RegMultiStringData(std::vector<std::u16string>{})},
      {u"MultiWithHole", REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
      {u"Dword", REG_DWORD, RegDwordData(0xFFFFFFFF)},
      {u"ShortDword", REG_DWORD, {1, 2}},
      {u"Binary", REG_BINARY, std::vector<std::uint8_t>(100, 0xAB)},
      {u"EmptyBinary", REG_BINARY, {}},
      {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"None", REG_NONE, {}},
      {u"\u00C9t\u00E9 \U0001F600", 0x12345678, {9}},
  };
  std::u16string text = Script(u"[HKEY_CURRENT_USER\\K]\n");
  for (const RegValue& v : kValues) text += FormatRegValue(v) + u"\n";
  // Through UTF-8, as the store keeps it.
  const std::string utf8 = Utf16ToUtf8(text);
  auto ops = ParseRegText(DecodeRegText(std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size())),
                          kRegScriptHeader);
  ASSERT_TRUE(ops.ok()) << ops.error().message;
  ASSERT_EQ(ops->size(), std::size(kValues) + 1);
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    SCOPED_TRACE(Utf16ToUtf8(kValues[i].name));
    const RegValue& got = (*ops)[i + 1].value;
    EXPECT_EQ(got.name, kValues[i].name);
    EXPECT_EQ(got.type, kValues[i].type);
    EXPECT_EQ(got.data, kValues[i].data);
  }
  // Clean text stays readable.
  EXPECT_EQ(FormatRegValue(kValues[5]), u"\"Expand\"=expand:\"%HOME%\\\\x\"");
  EXPECT_EQ(FormatRegValue(kValues[6]), u"\"Multi\"=multi:\"a\",\"b c\",\"\\\"d\\\"\"");
  EXPECT_EQ(FormatRegValue(kValues[9]), u"\"Dword\"=dword:ffffffff");
}

TEST(RegistryTextTest, DecodesUtf16AndUtf8Marks) {
  const std::vector<std::uint8_t> utf16 = {0xFF, 0xFE, 'W', 0, 0xE9, 0};
  EXPECT_EQ(DecodeRegText(utf16), u"W\u00E9");
  const std::vector<std::uint8_t> utf8 = {0xEF, 0xBB, 0xBF, 'W', 0xC3, 0xA9};
  EXPECT_EQ(DecodeRegText(utf8), u"W\u00E9");
}

}  // namespace
}  // namespace mv
