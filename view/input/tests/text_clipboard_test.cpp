// Clipboard transfers of the in-place editor: what a copy leaves on the
// system clipboard, cut and paste as undoable edits, and pasting rich text,
// Unicode text and ANSI text written by other programs.
#include <gtest/gtest.h>

#include <string>

#include "view/input/tests/text_edit_fixture.h"
#include "view/input/text_clipboard.h"

namespace mv::testing {
namespace {

using TextClipboardTest = TextEditTest;

std::vector<std::uint8_t> Utf16Bytes(std::u16string_view s) {
  std::vector<std::uint8_t> out;
  for (const char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

std::vector<std::uint8_t> Bytes(std::string_view s) {
  std::vector<std::uint8_t> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

std::string AsString(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST_F(TextClipboardTest, CopyWritesRichUnicodeAndAnsiText) {
  CMVCharCommand bold;
  bold.type = CMVCharCommand::kStyle;
  bold.first = 0;
  bold.end = 5;
  bold.value = CharFormatSet::kBold;
  host.text->ApplyCharCommand(bold);
  tracker().SetSelection(0, 7, true);
  Press('C', false, true);

  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), Utf16Bytes(u"Hello w"));
  EXPECT_EQ(ClipboardBytes(CF_TEXT), Bytes("Hello w"));
  const std::string rtf = AsString(ClipboardBytes(mv::RtfClipboardFormat()));
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\b"), std::string::npos) << "the bold run travels as rich text";
  EXPECT_NE(rtf.find("Hello"), std::string::npos);
  EXPECT_EQ(Text(), kText) << "copying changes nothing";

  // Nothing selected: the clipboard keeps what it had.
  Caret(3);
  EXPECT_FALSE(tracker().Copy());
  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), Utf16Bytes(u"Hello w"));
}

TEST_F(TextClipboardTest, CutAndPasteAreUndoableAndKeepTheFormat) {
  CMVCharCommand size;
  size.type = CMVCharCommand::kSize;
  size.first = 0;
  size.end = 5;
  size.value = 24;
  host.text->ApplyCharCommand(size);
  tracker().SetSelection(0, 6, true);
  Press('X', false, true);
  EXPECT_EQ(Text(), u"world\nsecond line");
  EXPECT_EQ(Start(), 0);

  Press(VK_END, false, true);
  Press('V', false, true);
  EXPECT_EQ(Text(), u"world\nsecond lineHello ");
  EXPECT_EQ(End(), 23) << "the caret after the pasted text";
  const CharFormatSet* pasted = host.text->GetCharacter(host.text->GetCharacterIndex(18));
  EXPECT_EQ(pasted->GetSize(), 24) << "rich text is preferred, so the format comes along";

  ASSERT_TRUE(host.document.Undo());
  EXPECT_EQ(Text(), u"world\nsecond line");
  ASSERT_TRUE(host.document.Undo());
  EXPECT_EQ(Text(), kText);
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(0))->GetSize(), 24);
}

TEST_F(TextClipboardTest, PastedPlainTextLosesItsCarriageReturns) {
  PutOnClipboard({{CF_UNICODETEXT, Utf16Bytes(u"one\r\ntwo\r")}});
  tracker().SetSelection(6, 11, true);  // "world"
  ASSERT_TRUE(tracker().Paste());
  EXPECT_EQ(Text(), u"Hello one\ntwo\nsecond line");
  EXPECT_EQ(Start(), 13);
  ASSERT_TRUE(host.document.Undo());
  EXPECT_EQ(Text(), kText);
}

TEST_F(TextClipboardTest, PastesRichTextOfAnotherProgram) {
  PutOnClipboard({{mv::RtfClipboardFormat(),
                   Bytes("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs40\\b Big\\b0\\fs20  small}")}});
  Caret(0);
  ASSERT_TRUE(tracker().PasteFormat(mv::RtfClipboardFormat()));
  EXPECT_EQ(Text().substr(0, 9), u"Big small");
  const CharFormatSet* big = host.text->GetCharacter(host.text->GetCharacterIndex(0));
  const CharFormatSet* small = host.text->GetCharacter(host.text->GetCharacterIndex(5));
  EXPECT_EQ(big->GetSize(), 20);
  EXPECT_EQ(big->GetStyle() & CharFormatSet::kBold, CharFormatSet::kBold);
  EXPECT_EQ(small->GetSize(), 10);
  EXPECT_EQ(small->GetStyle() & CharFormatSet::kBold, 0);
}

TEST_F(TextClipboardTest, AnsiTextIsReadInItsLocalesCodePage) {
  // Cyrillic bytes of code page 1251 with a Russian locale (0x0419).
  PutOnClipboard({{CF_TEXT, Bytes("\xCF\xF0\xE8")}, {CF_LOCALE, {0x19, 0x04, 0, 0}}});
  Caret(0);
  ASSERT_TRUE(tracker().PasteFormat(CF_TEXT));
  EXPECT_EQ(Text().substr(0, 3), u"\u041F\u0440\u0438");
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(0))->GetLanguage(), 204) << "RUSSIAN_CHARSET";
  EXPECT_FALSE(tracker().PasteFormat(CF_BITMAP)) << "not a text format";
}

TEST_F(TextClipboardTest, TextFormatsOnTheClipboard) {
  struct Case {
    const char* name;
    std::vector<UINT> formats;
    UINT best;
  };
  const UINT rtf = mv::RtfClipboardFormat();
  const Case kCases[] = {
      {"rich text first", {CF_TEXT, CF_UNICODETEXT, rtf}, rtf},
      {"then Unicode", {CF_UNICODETEXT}, CF_UNICODETEXT},
      {"OEM text alone", {CF_OEMTEXT}, CF_UNICODETEXT},  // the clipboard offers the text forms of each other
      {"no text", {CF_BITMAP}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<UINT, std::vector<std::uint8_t>>> formats;
    for (const UINT f : c.formats) formats.push_back({f, Bytes("x")});
    PutOnClipboard(formats);
    EXPECT_EQ(mv::GetBestTextClipboardFormat(), c.best);
  }
  for (const UINT f : {UINT{CF_TEXT}, UINT{CF_OEMTEXT}, UINT{CF_UNICODETEXT}, rtf}) {
    EXPECT_TRUE(mv::IsTextClipboardFormat(f));
  }
  EXPECT_FALSE(mv::IsTextClipboardFormat(CF_BITMAP));
  EXPECT_FALSE(mv::IsTextClipboardFormat(CF_LOCALE));
}

}  // namespace
}  // namespace mv::testing
