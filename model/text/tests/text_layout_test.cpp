// Line breaking, tab stops, spacing, alignment and the natural sizes of a
// text. The breaking cases use a width cache of 10 units per character, so
// that the expected line ends and widths can be read off the strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/render_dc.h"
#include "model/text/installed_fonts.h"
#include "model/text/tests/text_fixture.h"
#include "model/text/text_font_cache.h"

namespace mv::testing {
namespace {

class TextLayoutTest : public TextTest {
 protected:
  // Wraps `s` at `wrapWidth` with every character 10 wide.
  CMVTextLineList Wrap(const std::u16string& s, double wrapWidth) {
    text->SetTextString(s.c_str(), static_cast<std::int32_t>(s.size()));
    cache = CMVTextWidthCache();
    cache.EnsureSize(static_cast<std::int32_t>(s.size()));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(s.size()); ++i) cache.At(i) = s[i] == u'\n' ? 0 : 10;
    CMVTextLineList lines;
    text->LayoutLines(lines, cache, s, wrapWidth);
    return lines;
  }
  static std::vector<std::int32_t> Ends(const CMVTextLineList& lines) {
    std::vector<std::int32_t> ends;
    for (std::int32_t i = 0; i < lines.GetCount(); ++i) ends.push_back(lines.At(i).end);
    return ends;
  }
  static std::vector<double> Widths(const CMVTextLineList& lines) {
    std::vector<double> widths;
    for (std::int32_t i = 0; i < lines.GetCount(); ++i) widths.push_back(lines.At(i).width);
    return widths;
  }

  CMVTextWidthCache cache;
};

TEST_F(TextLayoutTest, BreaksLines) {
  struct Case {
    const char* name;
    std::u16string text;
    double wrapWidth;
    std::vector<std::int32_t> ends;
    std::vector<double> widths;
  };
  const Case kCases[] = {
      {"words: the space stays on the first line", u"aaa bbb ccc", 75, {4, 11}, {40, 70}},
      {"a word longer than the line breaks inside", u"abcdefghij", 35, {3, 6, 9, 10}, {30, 30, 30, 10}},
      {"a compound breaks after its hyphen", u"well-known x", 75, {5, 12}, {50, 70}},
      {"line feeds end lines; a final one adds an empty line", u"ab\ncd\n", 1000, {3, 6, 6}, {20, 20, 0}},
      {"no room: one character per line", u"abc", 0, {1, 2, 3}, {10, 10, 10}},
      {"an empty text has one empty line", u"", 100, {0}, {0}},
      {"a tab is a break opportunity", u"ab\tcd", 140, {3, 5}, {127, 20}},
      {"a tab that does not fit starts the next line", u"abcdefghijklm\tx", 200, {13, 15}, {130, 137}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CMVTextLineList lines = Wrap(c.text, c.wrapWidth);
    EXPECT_EQ(Ends(lines), c.ends);
    EXPECT_EQ(Widths(lines), c.widths);
  }
}

TEST_F(TextLayoutTest, FlagsLinesByParagraph) {
  const CMVTextLineList lines = Wrap(u"aaa bbb\ncc", 45);
  ASSERT_EQ(lines.GetCount(), 3);
  EXPECT_EQ(lines.At(0).flags, CMVTextLine::kFirstOfParagraph | CMVTextLine::kPlainSpacing);
  EXPECT_EQ(lines.At(1).flags, CMVTextLine::kEndsParagraph | CMVTextLine::kPlainSpacing);
  EXPECT_EQ(lines.At(2).flags, CMVTextLine::kFirstOfParagraph | CMVTextLine::kPlainSpacing);
  EXPECT_EQ(lines.GetLineEndCaret(1), 7);
  EXPECT_DOUBLE_EQ(lines.GetRightEdge(1), lines.At(1).x + 30 + 16);
}

TEST_F(TextLayoutTest, TabStopsAlignWhatFollows) {
  struct Case {
    const char* name;
    std::uint8_t alignment;
    std::u16string text;
    double tabAdvance;  // what the tab keeps
    double width;
  };
  const Case kCases[] = {
      {"left stop", 0, u"\tabc", 100, 130},
      {"right stop: the letters end at it", 1, u"\tabc", 70, 100},
      {"centre stop: the letters centre on it", 2, u"\tabc", 85, 115},
      {"decimal stop: the point stands at it", 3, u"\t12.5", 80, 120},
      {"comma stop", 4, u"\t12,5", 80, 120},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    while (text->GetTabStopCount() > 0) text->RemoveTabStop(0, nullptr);
    CMVTabStop stop;
    stop.alignment.SetByte(c.alignment);
    stop.position.SetDouble(100);
    text->InsertTabStop(0, stop, nullptr);
    const CMVTextLineList lines = Wrap(c.text, 1000);
    EXPECT_DOUBLE_EQ(cache.At(0), c.tabAdvance);
    EXPECT_DOUBLE_EQ(lines.At(0).width, c.width);
  }
}

TEST_F(TextLayoutTest, DefaultTabStopsAndTheirAbsence) {
  text->EditTextBlock().defaultTabStop.SetDouble(127);
  EXPECT_DOUBLE_EQ(text->NextTabStop(130, nullptr), 254);
  EXPECT_DOUBLE_EQ(text->NextTabStop(254, nullptr), 381);
  EXPECT_DOUBLE_EQ(text->NextTabStop(0, nullptr), 127);
  // A default stop of 0 gives a tab no advance instead of dividing by zero.
  text->EditTextBlock().defaultTabStop.SetDouble(0);
  EXPECT_DOUBLE_EQ(text->NextTabStop(130, nullptr), 130);
}

TEST_F(TextLayoutTest, PlacesLinesByIndentAlignmentAndSpacing) {
  text->EditTextBlock().leftMargin.SetDouble(5);
  text->EditTextBlock().rightMargin.SetDouble(5);
  text->EditTextBlock().topMargin.SetDouble(7);
  CMVParaProps& p = *text->GetParagraph(0);
  p.firstIndent.SetDouble(20);

  CMVTextLineList lines = Wrap(u"aaa bbb ccc", 75);  // room 45 first, 65 after
  ASSERT_EQ(lines.GetCount(), 3);
  EXPECT_EQ(Ends(lines), (std::vector<std::int32_t>{4, 8, 11}));
  EXPECT_DOUBLE_EQ(lines.At(0).x, 25);  // margin + first indent
  EXPECT_DOUBLE_EQ(lines.At(1).x, 5);   // continuation lines start at the margin
  EXPECT_DOUBLE_EQ(lines.At(0).y, 7);
  const double natural = lines.At(0).metrics->lineHeight;
  EXPECT_DOUBLE_EQ(lines.At(0).height, natural);
  EXPECT_DOUBLE_EQ(lines.At(1).y, 7 + natural);

  p.firstIndent.SetDouble(0);
  struct Align {
    std::uint8_t alignment;
    double x;
  };
  for (const Align a : {Align{1, 5 + (75 - 20) / 2.0}, Align{2, 5 + 75 - 20}}) {
    p.horizontalAlign.SetByte(a.alignment);
    EXPECT_DOUBLE_EQ(Wrap(u"ab", 85).At(0).x, a.x);
  }
  p.horizontalAlign.SetByte(1);
  // Wider than its room: drawn from the left.
  EXPECT_DOUBLE_EQ(Wrap(u"ab", 15).At(0).x, 5);

  p.horizontalAlign.SetByte(0);
  p.lineSpacing.SetDouble(-150);
  lines = Wrap(u"a", 85);
  EXPECT_DOUBLE_EQ(lines.At(0).height, natural * 1.5);
  EXPECT_EQ(lines.At(0).flags & CMVTextLine::kPlainSpacing, 0);
  p.lineSpacing.SetDouble(50);
  EXPECT_DOUBLE_EQ(Wrap(u"a", 85).At(0).height, 50);
}

TEST_F(TextLayoutTest, BulletStandsAtTheFirstLineAndPushesItsText) {
  text->EditTextBlock().leftMargin.SetDouble(5);
  text->EditTextBlock().rightMargin.SetDouble(0);
  CMVParaProps& p = *text->GetParagraph(0);
  p.bullet.SetByte(CMVParaProps::kCharBullet);
  // "aaa bbb" wraps; "\n\n" leaves an empty paragraph; "ccc" a last one.
  const std::u16string s = u"aaa bbb\n\nccc";
  text->SetTextString(s.c_str(), static_cast<std::int32_t>(s.size()));
  CMVTextBullet bullet;
  ASSERT_TRUE(text->LayoutBullet(0, p, nullptr, bullet));
  const double advance = bullet.advance;
  ASSERT_GT(advance, 0);
  ASSERT_LT(advance, 40);
  EXPECT_EQ(bullet.glyph, u'\u2022');
  EXPECT_FALSE(text->LayoutBullet(8, p, nullptr, bullet)) << "an empty paragraph shows no bullet";

  struct Case {
    const char* name;
    double left, first;
    double bulletX, firstX, nextX;
  };
  const Case kCases[] = {
      // The text keeps to the left indent, the bullet hangs in front.
      {"hanging indent", 40, -40, 5, 45, 45},
      // No room in front: the text moves past the bullet and a gap.
      {"no indent", 0, 0, 5, 5 + advance * 1.5, 5},
      {"first-line indent", 10, 20, 35, 35 + advance * 1.5, 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    p.leftIndent.SetDouble(c.left);
    p.firstIndent.SetDouble(c.first);
    ASSERT_TRUE(text->LayoutBullet(0, p, nullptr, bullet));
    EXPECT_NEAR(bullet.x, c.bulletX, 1e-9);
    // Room for "aaa " but not "aaa bbb" on the first line.
    const CMVTextLineList lines = Wrap(s, c.firstX + 60);
    ASSERT_EQ(lines.GetCount(), 4);
    EXPECT_EQ(Ends(lines), (std::vector<std::int32_t>{4, 8, 9, 12}));
    EXPECT_NEAR(lines.At(0).x, c.firstX, 1e-9);
    EXPECT_NEAR(lines.At(1).x, c.nextX, 1e-9) << "a wrapped line has no bullet";
    EXPECT_NEAR(lines.At(3).x, c.firstX, 1e-9) << "every paragraph of the record has its bullet";
    EXPECT_NEAR(lines.At(2).x, 5 + c.left + c.first, 1e-9) << "the empty paragraph is not pushed";
  }

  // Without a bullet the same paragraph starts at its first-line indent.
  p.bullet.SetByte(CMVParaProps::kNoBullet);
  EXPECT_NEAR(Wrap(s, 200).At(0).x, 5 + 10 + 20, 1e-9);
}

TEST_F(TextLayoutTest, BulletTakesItsCellsOverTheFirstCharacter) {
  text->SetTextString(u"ab", 2);
  SplitRuns({1, 1});
  text->GetCharacter(0)->SetSize(20);
  text->GetCharacter(0)->SetColor(MV_COLOR(kColorRgb | 0x00FF00));
  text->GetCharacter(0)->SetStyle(CharFormatSet::kBold | CharFormatSet::kUnderline);
  CMVParaProps& p = *text->GetParagraph(0);
  p.bullet.SetByte(CMVParaProps::kCharBullet);
  CMVTextBullet plain;
  ASSERT_TRUE(text->LayoutBullet(0, p, nullptr, plain));
  EXPECT_EQ(plain.format.GetSize(), 20);
  EXPECT_EQ(plain.format.GetColor().GetCode(), kColorRgb | 0x00FF00);
  EXPECT_EQ(plain.format.GetStyle(), CharFormatSet::kBold) << "no underline under a bullet";

  p.bulletSize.SetShort(50);
  p.bulletColor.SetColor(MV_COLOR(kColorRgb | 0x0000FF));
  p.bulletChar.SetInt(u'-');
  CMVTextBullet styled;
  ASSERT_TRUE(text->LayoutBullet(0, p, nullptr, styled));
  EXPECT_EQ(styled.format.GetSize(), 10);
  EXPECT_EQ(styled.format.GetColor().GetCode(), kColorRgb | 0x0000FF);
  EXPECT_EQ(styled.glyph, u'-');
  EXPECT_GT(styled.advance, 0);
  EXPECT_LT(styled.advance, plain.advance);
}

TEST_F(TextLayoutTest, SpacesParagraphsButNotAboveTheFirst) {
  text->SetTextString(u"ab\ncd", 5);
  SplitParagraphs({3, 2});
  for (std::int32_t i = 0; i < 2; ++i) {
    text->GetParagraph(i)->horizontalAlign.SetByte(0);
    text->GetParagraph(i)->spaceBefore.SetDouble(30);
    text->GetParagraph(i)->spaceAfter.SetDouble(11);
    text->GetParagraph(i)->lineSpacing.SetDouble(40);
  }
  const CMVTextLineList lines = Wrap(u"ab\ncd", 500);
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_DOUBLE_EQ(lines.At(0).y, 0);
  EXPECT_DOUBLE_EQ(lines.At(1).y, 40 + 11 + 30);
}

TEST_F(TextLayoutTest, AlignsVertically) {
  Place(*text, 50, 25, 100, 50, 50, 25);
  text->GetParagraph(0)->lineSpacing.SetDouble(20);
  text->EditTextBlock().bottomMargin.SetDouble(4);
  text->EditTextBlock().verticalAlign.SetByte(1);
  EXPECT_DOUBLE_EQ(Wrap(u"a", 100).At(0).y, (50 - 4 - 20) / 2.0);
  text->EditTextBlock().verticalAlign.SetByte(2);
  EXPECT_DOUBLE_EQ(Wrap(u"a", 100).At(0).y, 50 - 4 - 20);
  // Taller than the frame: the first lines rise above the top.
  EXPECT_LT(Wrap(u"a\nb\nc\nd", 100).At(0).y, 0);
}

TEST_F(TextLayoutTest, LineTakesItsTallestRunButNotTheNextParagraphs) {
  text->SetTextString(u"ab\ncd", 5);
  SplitRuns({3, 2});
  text->GetCharacter(0)->SetSize(24);
  text->GetCharacter(1)->SetSize(10);
  const CMVTextLineList lines = Wrap(u"ab\ncd", 500);
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(lines.At(0).metrics->size, 24);
  EXPECT_EQ(lines.At(1).metrics->size, 10);
  EXPECT_GT(lines.At(0).height, lines.At(1).height);
}

// Real measurements on the measuring context.
TEST_F(TextLayoutTest, MeasuresCharactersAtTheirSize) {
  text->SetTextString(u"aa", 2);
  SplitRuns({1, 1});
  text->GetCharacter(0)->SetSize(10);
  text->GetCharacter(1)->SetSize(20);
  text->UpdateLayout();
  const double small = text->Widths().At(0);
  // An advance of 1139/2048 em at 10 points, in 0.1 mm.
  EXPECT_NEAR(small, 1139.0 / 2048 * 10 * 254 / 72, 0.3);
  EXPECT_NEAR(text->Widths().At(1), 2 * small, 0.02);
  text->GetCharacter(1)->SetSpacing(5);
  text->GetCharacter(1)->SetSize(10);
  text->InsertCharacter(2, std::make_unique<CharFormatSet>(), nullptr);  // invalidates the advances
  text->RemoveCharacter(2, nullptr);
  text->UpdateLayout();
  EXPECT_NEAR(text->Widths().At(1) - text->Widths().At(0), 5 * 254.0 / CMVRenderDC::Shared().GetDpiX(), 1e-9);
}

// Advances kept per font on the shared context are those the device gives:
// each text is measured there twice (the second time from what was kept),
// among more fonts than are kept at once, and on a context of its own.
TEST_F(TextLayoutTest, KeptAdvancesAreTheDevicesOwn) {
  CIndexDecoder decoder;
  CIndexDecoder::SetInstalledFonts(MachineFontList());
  document.decoder = &decoder;
  struct Case {
    std::u16string text;
    std::u16string face;
    std::int32_t size;
    std::uint8_t style;
    double spacing;
  };
  const std::vector<Case> cases = {
      {u"Box 12345", u"Arial", 8, 0, 0},
      {u"Box 12345", u"Arial", 8, CharFormatSet::kBold, 0},
      {u"Box 12345", u"Arial", 8, CharFormatSet::kItalic, 0},
      {u"Box 12345", u"Arial", 8, CharFormatSet::kUnderline, 0},
      {u"Box 12345", u"Arial", 30, 0, 0},
      {u"iiii WWWW\tmm.", u"Times New Roman", 12, 0, 0},
      {u"iiii WWWW\tmm.", u"Courier New", 12, 0, 0},
      {u"Calibri wide\nand narrow", u"Calibri", 11, 0, 2},
      {u"Cambria \u00e9t\u00e9 \u2014 \u03a9\u4e2d", u"Cambria", 14, CharFormatSet::kBold, 0},
      {u"Nowhere face", u"Nowhere Grotesk Unknown", 9, 0, 0},
      {u"~`!@#$%^&*()_+{}|:<>?", u"Arial", 8, 0, 0},
      {u"", u"Arial", 8, 0, 0},
  };
  CMVRenderDC own;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "pass " << pass << ", " << std::string(c.text.begin(), c.text.end()));
      text->SetTextString(c.text.c_str(), static_cast<std::int32_t>(c.text.size()));
      text->NormaliseFormatCounts(nullptr);
      CharFormatSet* run = text->GetCharacter(0);
      run->SetFont(decoder.AddFont(c.face));
      run->SetSize(c.size);
      run->SetStyle(c.style);
      run->SetSpacing(c.spacing);
      CMVTextWidthCache kept, device;
      text->MeasureCharWidths(c.text, kept, nullptr, 0, -1, &decoder);
      text->MeasureCharWidths(c.text, device, &own, 0, -1, &decoder);
      const auto length = static_cast<std::int32_t>(c.text.size());
      for (std::int32_t i = 0; i < length; ++i) EXPECT_EQ(kept.At(i), device.At(i)) << "character " << i;
      if (length > 0) {
        EXPECT_GT(device.SumWidths(0, length), 0);
      }
    }
  }
  document.decoder = nullptr;
  CIndexDecoder::SetInstalledFonts(nullptr);
}

// A face the machine lacks is measured in the stand-in that draws it (the
// metric-compatible face fontconfig names), not in the default face.
TEST_F(TextLayoutTest, MissingFacesMeasureInTheirStandIn) {
  CIndexDecoder decoder;
  CIndexDecoder::SetInstalledFonts(MachineFontList());
  document.decoder = &decoder;
  const std::u16string s = u"Illuminating wide margins";
  auto measure = [&](const std::u16string& face) {
    text->SetTextString(s.c_str(), static_cast<std::int32_t>(s.size()));
    text->NormaliseFormatCounts(nullptr);
    text->GetCharacter(0)->SetFont(decoder.AddFont(face));
    text->GetCharacter(0)->SetSize(24);
    text->UpdateLayout(&decoder);
    return text->Widths().SumWidths(0, static_cast<std::int32_t>(s.size()));
  };
  EXPECT_EQ(decoder.GetUsableFontEntry(decoder.AddFont(u"Calibri")).FaceName(), u"Carlito");
  EXPECT_EQ(decoder.GetUsableFontEntry(decoder.AddFont(u"Cambria")).FaceName(), u"Caladea");
  const double calibri = measure(u"Calibri"), carlito = measure(u"Carlito"), arial = measure(u"Arial");
  EXPECT_DOUBLE_EQ(calibri, carlito);
  EXPECT_GT(std::abs(calibri - arial), 0.05 * arial) << "Calibri is narrower than Arial";
  // A face without a configured stand-in takes the machine's own choice.
  const std::u16string unknown = decoder.GetUsableFontEntry(decoder.AddFont(u"Nowhere Grotesk Unknown")).FaceName();
  EXPECT_NE(unknown, u"Nowhere Grotesk Unknown");
  EXPECT_NE(MachineFontList()->FindFace(unknown), nullptr);
  EXPECT_DOUBLE_EQ(measure(u"Nowhere Grotesk Unknown"), measure(unknown));
  document.decoder = nullptr;
  CIndexDecoder::SetInstalledFonts(nullptr);
}

TEST_F(TextLayoutTest, NaturalSizesIncludeMargins) {
  ITextBlockMeasure* block = text->GetTextBlock();
  ASSERT_EQ(block, text.get());
  text->EditTextBlock().leftMargin.SetDouble(20);
  text->EditTextBlock().rightMargin.SetDouble(30);
  text->EditTextBlock().topMargin.SetDouble(10);
  text->EditTextBlock().bottomMargin.SetDouble(15);

  const std::u16string s = u"wide line\nab";
  const double width = block->GetTextWidth(s);
  EXPECT_NEAR(width, text->Widths().SumWidths(0, 9) + 50, 1e-9);
  EXPECT_TRUE(text->Widths().IsFor(text.get(), s));

  const double lineHeight = CMVTextFontCache::Instance().Lookup(*text->GetCharacter(0), nullptr)->lineHeight;
  EXPECT_NEAR(block->GetTextHeight(s, width), 2 * lineHeight + 25, 1e-4);
  // Narrower than the first line: it wraps after "wide ".
  EXPECT_NEAR(block->GetTextHeight(s, width - 1), 3 * lineHeight + 25, 1e-4);
  EXPECT_DOUBLE_EQ(block->GetTextHeight(u"", 100), lineHeight + 25);

  // The drawing scale multiplies characters and margins alike.
  document.docScale.SetDouble(2);
  EXPECT_NEAR(block->GetTextWidth(u"wide line"), 2 * width, 1e-6);
}

TEST_F(TextLayoutTest, TextWithoutFormatsMeasuresAsEmpty) {
  CMVText bare(*paint);  // not initialised: no runs, no paragraphs
  EXPECT_EQ(bare.GetTextWidth(u"abc"), 0);
  EXPECT_EQ(bare.GetTextHeight(u"abc", 100), 0);
  bare.UpdateLayout();
  EXPECT_EQ(bare.Lines().GetCount(), 0);
}

TEST_F(TextLayoutTest, UpdateLayoutRewrapsOnlyWhenNeeded) {
  Place(*text, 50, 25, 100, 50, 50, 25);
  text->SetTextString(u"some words to wrap here", -1);
  text->UpdateLayout();
  EXPECT_TRUE(text->IsLineListValid());
  EXPECT_GT(text->Lines().GetCount(), 1);
  EXPECT_DOUBLE_EQ(text->Lines().GetWrapWidth(), 100);
  // A height measured at another width leaves those lines; the next layout
  // re-wraps at Width.
  (void)text->GetTextHeight(text->GetString(), 1000);
  EXPECT_EQ(text->Lines().GetCount(), 1);
  text->UpdateLayout();
  EXPECT_DOUBLE_EQ(text->Lines().GetWrapWidth(), 100);
  EXPECT_GT(text->Lines().GetCount(), 1);
  const MVDRect bounds = text->GetTextBounds();
  EXPECT_DOUBLE_EQ(bounds.top, 0);
  EXPECT_LE(bounds.right, 100);
}

}  // namespace
}  // namespace mv::testing
