// RTF and plain-text transfer of shape text: what the copy forms hold, what
// pasting does to the text, and a formatted text surviving the round trip.
#include <gtest/gtest.h>

#include <map>

#include "core/dc/index_decoder.h"
#include "model/text/rtf_converter.h"
#include "model/text/tests/text_fixture.h"
#include "model/text/text_rtf_transfer.h"

namespace {

using mv::testing::StoredBytes;

class FakeClipboard final : public mv::ITextClipboard {
 public:
  std::size_t GetDataSize(std::string_view format) override {
    auto it = data.find(std::string(format));
    return it == data.end() ? 0 : it->second.size();
  }
  bool GetData(std::string_view format, void* buffer, std::size_t size) override {
    auto it = data.find(std::string(format));
    if (failReads || it == data.end() || it->second.size() != size) return false;
    std::copy(it->second.begin(), it->second.end(), static_cast<char*>(buffer));
    return true;
  }
  bool PutBytes(std::string_view format, const void* bytes, std::size_t size) override {
    data[std::string(format)] = std::string(static_cast<const char*>(bytes), size);
    return true;
  }
  std::optional<std::u16string> GetUnicodeText() override { return unicode; }
  std::optional<std::u16string> GetAnsiText() override { return ansi; }
  bool SetUnicodeText(std::u16string_view text) override {
    unicode = std::u16string(text);
    return true;
  }
  bool SetAnsiText(std::u16string_view text, std::uint8_t set) override {
    ansi = std::u16string(text);
    charset = set;
    return true;
  }

  std::map<std::string, std::string> data;
  std::optional<std::u16string> unicode, ansi;
  std::uint8_t charset = 0;
  bool failReads = false;
};

struct RunFormat {
  std::int32_t count;
  std::int32_t font;
  std::int16_t size;
  std::uint32_t color;
  std::uint8_t style;
  std::uint8_t pos;
  bool operator==(const RunFormat&) const = default;
};

void PrintTo(const RunFormat& r, std::ostream* os) {
  *os << "{count " << r.count << ", font " << r.font << ", size " << r.size << ", color " << std::hex << r.color
      << std::dec << ", style " << int(r.style) << ", pos " << int(r.pos) << "}";
}

class TextRtfTransferTest : public mv::testing::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    arial = decoder.AddFont(u"Arial");
    times = decoder.AddFont(u"Times New Roman");
    document.decoder = &decoder;
  }

  static std::vector<RunFormat> Runs(CMVText& t) {
    std::vector<RunFormat> runs;
    for (std::int32_t i = 0; i < t.GetCharacterCount(); ++i) {
      const CharFormatSet& r = *t.GetCharacter(i);
      runs.push_back({t.GetCharacterCount() == 1 ? t.GetLength() : r.GetCount(), r.GetFont(), r.GetSize(),
                      r.GetColor().GetCode(), r.GetStyle(), r.GetPos()});
    }
    return runs;
  }

  // Sets the string and the runs of `formats` (counts adding up to it).
  void MakeText(CMVText& t, std::u16string_view s, const std::vector<RunFormat>& formats) {
    t.SetTextString(s.data(), static_cast<std::int32_t>(s.size()));
    t.NormaliseFormatCounts(nullptr);
    for (std::size_t i = 1; i < formats.size(); ++i) {
      t.InsertCharacter(static_cast<std::int32_t>(i), std::make_unique<CharFormatSet>(), nullptr);
    }
    for (std::size_t i = 0; i < formats.size(); ++i) {
      CharFormatSet& r = *t.GetCharacter(static_cast<std::int32_t>(i));
      const RunFormat& f = formats[i];
      r.SetCount(f.count);
      r.SetFont(f.font);
      r.SetSize(f.size);
      r.SetColor(MV_COLOR(f.color));
      r.SetStyle(f.style);
      r.SetPos(f.pos);
    }
  }

  std::int32_t Import(const std::string& rtf, std::int32_t start = 0, std::int32_t end = -1) {
    std::int32_t inserted = 0;
    Act([&](CMVUndoManager* u) { inserted = ImportRtfIntoText(rtf.data(), rtf.size(), *text, u, start, end); });
    return inserted;
  }

  CIndexDecoder decoder;
  int arial = 0;
  int times = 0;
};

constexpr std::uint32_t kRed = kColorRgb | 0x0000FF;
constexpr std::uint32_t kBlue = kColorRgb | 0xFF0000;
constexpr std::uint32_t kGreen = kColorRgb | 0x008000;
constexpr std::uint32_t kBlack = kColorRgb;

TEST_F(TextRtfTransferTest, FormattedTextSurvivesTheRoundTrip) {
  CMVPaint sourcePaint(&page, 2);
  auto source = CMVText::CreateForPaint(sourcePaint);
  const std::vector<RunFormat> formats = {
      {6, arial, 10, kRed, CharFormatSet::kBold, 0},
      {4, times, 20, kBlue, CharFormatSet::kItalic | CharFormatSet::kStrikeOut, 1},
      {6, arial, 12, kGreen, CharFormatSet::kUnderline | CharFormatSet::kShadow, 2},
      {3, times, 9, kBlack, CharFormatSet::kOutline, 0},
  };
  MakeText(*source, u"Hello\nbig World\nend", formats);
  const std::string rtf = WriteTextAsRtf(*source, 0, -1);
  ASSERT_FALSE(rtf.empty());

  text->SetTextString(u"old", -1);
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  EXPECT_EQ(Import(rtf), 19);
  EXPECT_EQ(text->GetString(), u"Hello\nbig World\nend");
  EXPECT_EQ(Runs(*text), formats);
  // Paragraphs are the line-feed ends; the middle one is still whole.
  std::int32_t paraStart = 7, paraEnd = 7;
  text->ExpandToParagraphs(paraStart, paraEnd);
  EXPECT_EQ(paraStart, 6);
  EXPECT_EQ(paraEnd, 16);

  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
}

TEST_F(TextRtfTransferTest, CopiedRunsWriteTheirFormatWordsOnce) {
  MakeText(*text, u"boldplain", {{4, arial, 10, kBlack, CharFormatSet::kBold, 0}, {5, arial, 10, kBlack, 0, 0}});
  FakeClipboard clipboard;
  ASSERT_TRUE(CopyTextAsRtf(clipboard, *text, 0, 9));
  const std::string& rtf = clipboard.data[std::string(mv::kRtfClipboardFormat)];
  EXPECT_NE(rtf.find("\\f0\\fs20\\cf0\\b bold"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\b0 plain"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\f1"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\cf1"), std::string::npos) << rtf;
  EXPECT_NE(rtf.back(), '\0');

  // A part of the text starts inside the first run.
  ASSERT_TRUE(CopyTextAsRtf(clipboard, *text, 2, 6));
  const std::string& part = clipboard.data[std::string(mv::kRtfClipboardFormat)];
  EXPECT_NE(part.find("\\b ld"), std::string::npos) << part;
  EXPECT_NE(part.find("\\b0 pl}"), std::string::npos) << part;
}

TEST_F(TextRtfTransferTest, LineEndsBecomeSingleLineFeedsAndRunsStayOnTheirCharacters) {
  MakeText(*text, u"ab\r\ncd\rx", {{4, arial, 10, kBlack, CharFormatSet::kBold, 0}, {4, arial, 10, kBlack, 0, 0}});
  text->GetCharacter(0)->SetLanguage(204);
  FakeClipboard clipboard;
  ASSERT_TRUE(CopyTextAsRtf(clipboard, *text, 0, -1));
  ASSERT_TRUE(CopyTextAsUnicode(clipboard, *text, 0, 8));
  ASSERT_TRUE(CopyTextAsAnsi(clipboard, *text, 0, 8));
  const std::string& rtf = clipboard.data[std::string(mv::kRtfClipboardFormat)];
  EXPECT_NE(rtf.find("ab\\par\r\n\\f1\\b0 cd\\par\r\nx"), std::string::npos) << rtf;
  EXPECT_EQ(clipboard.unicode, u"ab\ncd\nx");
  EXPECT_EQ(clipboard.ansi, u"ab\ncd\nx");
  EXPECT_EQ(clipboard.charset, 204);
}

TEST_F(TextRtfTransferTest, PastingMissingOrEmptyDataChangesNothing) {
  text->SetTextString(u"keep", -1);
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  FakeClipboard clipboard;
  EXPECT_EQ(PasteRtfIntoText(clipboard, *text, &undo, 0, -1), 0);
  EXPECT_EQ(PasteUnicodeTextIntoText(clipboard, *text, &undo, 0, -1), 0);
  EXPECT_EQ(PasteAnsiTextIntoText(clipboard, *text, &undo, 0, -1), 0);
  clipboard.unicode = u"";
  EXPECT_EQ(PasteUnicodeTextIntoText(clipboard, *text, &undo, 0, -1), 0);
  clipboard.data[std::string(mv::kRtfClipboardFormat)] = "{\\rtf1 x}";
  clipboard.failReads = true;
  EXPECT_EQ(PasteRtfIntoText(clipboard, *text, &undo, 0, -1), 0);
  // Readable RTF without text leaves the range it was to replace.
  clipboard.failReads = false;
  for (const char* empty : {"\n", "{\\rtf1 }"}) {
    clipboard.data[std::string(mv::kRtfClipboardFormat)] = empty;
    EXPECT_EQ(PasteRtfIntoText(clipboard, *text, &undo, 1, 3), 0) << empty;
  }
  EXPECT_EQ(StoredBytes(*text), before);
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(TextRtfTransferTest, PastingPlainTextDropsCarriageReturns) {
  text->SetTextString(u"0123", -1);
  text->NormaliseFormatCounts(nullptr);
  FakeClipboard clipboard;
  struct Case {
    const char* name;
    bool ansi;
    std::u16string data;
    std::int32_t start, end;
    std::int32_t want;
    std::u16string result;
  };
  const Case kCases[] = {
      {"unicode over a range", false, u"a\r\nb", 1, 3, 3, u"0a\nb3"},
      {"ansi to the end", true, u"\rxy\r", 2, -1, 2, u"01xy"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    text->SetTextString(u"0123", -1);
    text->NormaliseFormatCounts(nullptr);
    (c.ansi ? clipboard.ansi : clipboard.unicode) = c.data;
    const std::int32_t got = c.ansi ? PasteAnsiTextIntoText(clipboard, *text, nullptr, c.start, c.end)
                                    : PasteUnicodeTextIntoText(clipboard, *text, nullptr, c.start, c.end);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(text->GetString(), c.result);
  }
}

TEST_F(TextRtfTransferTest, ImportedAttributesStartWhereTheRtfFormatsBegin) {
  text->SetTextString(u"x", -1);
  text->NormaliseFormatCounts(nullptr);
  text->GetCharacter(0)->SetSize(8);
  struct Case {
    const char* name;
    std::string rtf;
    std::u16string result;
    std::vector<RunFormat> runs;
  };
  const Case kCases[] = {
      {"colour table starting with an empty entry",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 red}", u"red",
       {{3, 0, 12, kRed, 0, 0}}},
      {"plain text before the first format word",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}lead\\f0\\fs40\\b tail}", u"leadtail",
       {{4, 0, 8, 0, 0, 0}, {4, 1, 20, 0, CharFormatSet::kBold, 0}}},
      {"unknown face",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Nowhere Sans;}}\\f0\\fs20\\super up\\nosupersub\\sub dn}", u"updn",
       {{2, -1, 10, 0, 0, 1}, {2, -1, 10, 0, 0, 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    text->SetTextString(u"x", -1);
    text->NormaliseFormatCounts(nullptr);
    while (text->GetCharacterCount() > 1) text->RemoveCharacter(1, nullptr);
    CharFormatSet& first = *text->GetCharacter(0);
    first.SetSize(8);
    first.SetFont(0);
    first.SetStyle(0);
    first.SetPos(0);
    first.SetColor(MV_COLOR(0));
    undo.Clear();
    EXPECT_EQ(Import(c.rtf), static_cast<std::int32_t>(c.result.size()));
    EXPECT_EQ(text->GetString(), c.result);
    EXPECT_EQ(Runs(*text), c.runs);
  }
}

TEST(RunRtfEffectsTest, StyleAndPositionMapToEffects) {
  struct Case {
    std::uint8_t style, pos;
    int effects;
  };
  const Case kCases[] = {
      {CharFormatSet::kBold | CharFormatSet::kItalic, 0, RTF_BOLD | RTF_ITALIC},
      {CharFormatSet::kUnderline, 1, RTF_UNDERLINE | RTF_SUPERSCRIPT},
      {CharFormatSet::kStrikeOut | CharFormatSet::kOutline | CharFormatSet::kShadow, 2,
       RTF_STRIKE | RTF_OUTLINE | RTF_SHADOW | RTF_SUBSCRIPT},
      {0, 3, 0},
  };
  for (const Case& c : kCases) {
    CharFormatSet run;
    run.SetStyle(c.style);
    run.SetPos(c.pos);
    EXPECT_EQ(GetRunRtfEffects(run), c.effects) << int(c.style) << "/" << int(c.pos);
  }
  std::u16string s = u"\ra\r\nb\r";
  RemoveCarriageReturns(s);
  EXPECT_EQ(s, u"a\nb");
}

}  // namespace
