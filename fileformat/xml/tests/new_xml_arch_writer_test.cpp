#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"

namespace {

std::string WriterTempPath(const char* name) { return (std::filesystem::path(MV_TEST_BINARY_DIR) / name).string(); }

std::string WriterSlurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NewXmlArchWrite, LayoutAndFormats) {
  CNewXmlArch arch;
  ASSERT_TRUE(arch.OpenMemoryOutput());
  arch.WriteStartTag("Root");
  arch.WriteAttrInt("Version", 201);
  arch.CloseStartTag();
  arch.EndLine();
  arch.WriteStartTag("Item");
  arch.WriteAttrDouble("X", 1.5);
  arch.WriteAttrLong("N", -3);
  arch.WriteAttrString("Skipped", nullptr);
  arch.WriteAttrString(nullptr, u"skipped");
  arch.WriteAttrConst("C", "a<b");
  arch.WriteAttrUnescaped("U", "&amp;");
  arch.CloseEmptyTag();
  arch.EndLine();
  arch.WriteStartTag("Values");
  arch.CloseStartTag();
  arch.WriteTextDouble(-0.1);
  arch.WriteRaw(" ");
  arch.WriteTextLong(123456789L);
  arch.WriteRaw(" ");
  arch.WriteTextInt(-7);
  arch.WriteTextString(u"");
  arch.WriteEndTag("Values");
  arch.WriteEndTag("Root");
  ASSERT_TRUE(arch.Close());
  EXPECT_EQ(arch.GetMemoryOutput(),
            "<?xml version='1.0' encoding='utf-8'?> \n"
            "<Root Version='201'>\r\n"
            "\t<Item X='1.5000000000000000' N='-3' C='a&lt;b' U='&amp;'/>\r\n"
            "\t<Values>-0.1000000000000000 123456789 -7</Values>\r\n"
            "</Root>\r\n");
}

TEST(NewXmlArchWrite, Escaping) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string value;    // as an attribute value or WriteTextString
    std::string content;  // through the entity encoder alone
  };
  const Case kCases[] = {
      {"markup", u"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
      {"quotes", u"it's \"x\"", "it&apos;s &quot;x&quot;", "it's \"x\""},
      {"non-ASCII as character references", u"\u00E9\u20AC\U0001F600", "&#xE9;&#x20AC;&#x1F600;",
       "&#xE9;&#x20AC;&#x1F600;"},
      {"carriage return", u"a\rb", "a&#13;b", "a&#13;b"},
      {"line break and tab survive in values", u"a\nb\tc", "a&#10;b&#9;c", "a\nb\tc"},
      {"control characters travel as private use", std::u16string(u"a\u0001b") + u'\0', "a&#xE001;b&#xE000;",
       "a&#xE001;b&#xE000;"},
  };
  CNewXmlArch arch;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(arch.Escape(c.text, true), c.value);
    EXPECT_EQ(arch.Escape(c.text, false), c.content);
  }
}

// A code unit, at the start, in the second group of eight and in the tail
// of a plain text, is copied as it stands exactly when it needs no
// reference, and otherwise escaped as it is alone: the plain test that
// takes characters eight at a time agrees with the one a character. The
// units: every one below 0x180, and every low byte under high bytes that
// a test of the low byte alone or a signed comparison would take amiss.
TEST(NewXmlArchWrite, CodeUnitsAreCopiedOrEscapedAsAlone) {
  std::vector<char16_t> units;
  for (std::uint32_t unit = 0; unit < 0x180; ++unit) units.push_back(static_cast<char16_t>(unit));
  for (const std::uint32_t high : {0x01u, 0x7Fu, 0x80u, 0xD8u, 0xFFu})
    for (std::uint32_t low = 0; low < 0x100; ++low) units.push_back(static_cast<char16_t>(high << 8 | low));
  const auto plain = [](char16_t c) { return c >= 0x20 && c < 0x7F && c != u'&' && c != u'<' && c != u'>' && c != u'\'' && c != u'"'; };
  const std::u16string filler = u"abcdefghijklmnopqrst";
  CNewXmlArch arch;
  for (const bool quotes : {true, false}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{19}}) {
      for (const char16_t c : units) {
        const std::uint32_t unit = c;
        std::u16string text = filler;
        text[at] = c;
        const std::string before(filler.begin(), filler.begin() + static_cast<std::ptrdiff_t>(at));
        const std::string after(filler.begin() + static_cast<std::ptrdiff_t>(at) + 1, filler.end());
        const std::string want = before + (plain(c) ? std::string(1, static_cast<char>(c)) : arch.Escape(std::u16string(1, c), quotes)) + after;
        std::string got = "<";
        arch.AppendEscaped(got, text, quotes);
        if (got != "<" + want) {
          ADD_FAILURE() << "code unit " << unit << " at " << at << (quotes ? " in a value" : " in text") << ": " << got;
          return;
        }
      }
    }
  }
}

TEST(NewXmlArchWrite, IndentationDepthIsCapped) {
  CNewXmlArch arch;
  ASSERT_TRUE(arch.OpenMemoryOutput());
  for (int i = 0; i < 300; ++i) {
    arch.WriteStartTag("e");
    arch.CloseStartTag();
    arch.EndLine();
  }
  arch.WriteStartTag("leaf");
  arch.CloseEmptyTag();
  EXPECT_EQ(arch.GetDepth(), 300);
  ASSERT_TRUE(arch.Close());
  const std::string& out = arch.GetMemoryOutput();
  EXPECT_NE(out.find("\n" + std::string(256, '\t') + "<leaf/>"), std::string::npos);
  EXPECT_EQ(out.find(std::string(257, '\t')), std::string::npos);
}

// Reads back everything a dialect may write.
class EchoTags : public CTagTable {
 public:
  bool RegisterTags() override {
    bool ok = RegisterTag("Doc", "NULL", nullptr, CTagItem::kKeepAttributes);
    ok = RegisterTag("Item", "Doc", nullptr, CTagItem::kKeepAttributes | CTagItem::kKeepText) && ok;
    return ok;
  }
  int GetDialect() const override { return 9002; }
};

TEST(NewXmlArchWrite, FileRoundTrip) {
  const std::u16string tricky = u"Quote ' and \" & <tag>\r\nline\ttab \u00E9\u4E2D\U0001F600 \u0007bell";
  const std::string path = WriterTempPath("round_trip.xml");
  {
    CNewXmlArch arch;
    ASSERT_TRUE(arch.OpenFile(path));
    EXPECT_EQ(arch.GetFilePath(), path);
    arch.WriteStartTag("Doc");
    arch.WriteAttrText("Name", tricky);
    arch.WriteAttrNarrow("Narrow", "caf\xE9");
    arch.CloseStartTag();
    arch.EndLine();
    arch.WriteStartTag("Item");
    arch.WriteAttrInt("IX", 3);
    arch.CloseStartTag();
    arch.WriteTextString(tricky);
    arch.WriteEndTag("Item");
    arch.WriteStartTag("Item");
    arch.WriteAttrInt("IX", 4);
    arch.CloseStartTag();
    arch.WriteTextNarrow("\x80 5");
    arch.WriteCharacters(u"!?", 1);
    arch.WriteEndTag("Item");
    arch.WriteEndTag("Doc");
    ASSERT_TRUE(arch.Close());
  }
  EXPECT_EQ(WriterSlurp(path).rfind("<?xml version='1.0' encoding='utf-8'?> \n<Doc Name='Quote &apos; and", 0), 0u);

  EchoTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  CNewXmlArch arch(path);
  ASSERT_TRUE(arch.IsLoading());
  ASSERT_TRUE(arch.Parse(tags)) << arch.GetMessages();
  EXPECT_EQ(arch.GetMessages(), "");
  // Attribute values come back whole; the control character in element text
  // comes back too (attributes keep its private-use stand-in).
  std::u16string attributeWant = tricky;
  attributeWant[attributeWant.find(u'\u0007')] = u'\uE007';
  EXPECT_EQ(*arch.GetElementCell("Doc")->FindAttribute("Name"), attributeWant);
  EXPECT_EQ(*arch.GetElementCell("Doc")->FindAttribute("Narrow"), u"caf\u00E9");
  const CNewParamCell* item = arch.GetElementCell("Item");
  EXPECT_EQ(*item->FindAttribute("IX"), u"4");
  EXPECT_EQ(item->GetText(), u"\u20AC 5!");
}

TEST(NewXmlArchWrite, FirstItemRoundTrip) {
  const std::u16string tricky = u"a\r\nb & 'c' \u0007";
  CNewXmlArch writer;
  ASSERT_TRUE(writer.OpenMemoryOutput());
  writer.WriteStartTag("Doc");
  writer.CloseStartTag();
  writer.WriteStartTag("Item");
  writer.CloseStartTag();
  writer.WriteTextString(tricky);
  writer.WriteEndTag("Item");
  writer.WriteEndTag("Doc");
  ASSERT_TRUE(writer.Close());
  const std::string xml = writer.GetMemoryOutput();
  EchoTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  CNewXmlArch reader;
  ASSERT_TRUE(reader.OpenMemory(xml.data(), xml.size()));
  ASSERT_TRUE(reader.Parse(tags)) << reader.GetMessages();
  EXPECT_EQ(reader.GetElementCell("Item")->GetText(), tricky);
}

TEST(NewXmlArchWrite, FailedOpenLeavesNothing) {
  CNewXmlArch arch;
  EXPECT_FALSE(arch.OpenFile(WriterTempPath("no_such_folder/out.xml")));
  EXPECT_FALSE(arch.IsOpen());
  EXPECT_FALSE(arch.Close());
  arch.WriteStartTag("ignored");  // writing without an open file does nothing
  EXPECT_EQ(arch.GetMemoryOutput(), "");
}

}  // namespace

namespace {

// A writer that throws half way leaves the file it was replacing as it was,
// though the archive's destructor closes it.
TEST(NewXmlArchWrite, ExceptionWhileWritingKeepsTheTarget) {
  const std::string path = WriterTempPath("thrown.xml");
  { std::ofstream(path, std::ios::binary) << "<old/>"; }
  try {
    CNewXmlArch archive;
    ASSERT_TRUE(archive.OpenFile(path));
    archive.WriteStartTag("Doc");
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<old/>");
  std::filesystem::remove(path);
}

}  // namespace
