// Text-block commands, whole formats on ranges of runs and paragraphs, the
// entry operations and renumbering: the cells each one changes, and undo
// giving back the stored form the text had.
#include <gtest/gtest.h>

#include <functional>

#include "core/formula_engine.h"
#include "core/hyperlink_book.h"
#include "core/remap_table.h"
#include "model/text/tests/text_fixture.h"
#include "model/text/text_block_commands.h"

namespace {

using mv::testing::StoredBytes;

class TextBlockCommandTest : public mv::testing::TextTest {
 protected:
  // "abc\ndef\nghi": three runs (sizes 10, 11, 12) and three paragraphs.
  void MakeRichText() {
    text->SetTextString(u"abc\ndef\nghi", -1);
    text->NormaliseFormatCounts(nullptr);
    SplitRuns({4, 4, 3});
    SplitParagraphs({4, 4, 3});
  }
  std::vector<std::uint8_t> Styles() const {
    std::vector<std::uint8_t> styles;
    for (std::int32_t i = 0; i < text->GetCharacterCount(); ++i) styles.push_back(text->GetCharacter(i)->GetStyle());
    return styles;
  }
};

TEST_F(TextBlockCommandTest, TextBlockCommandsSetTheirCellAndUndoRestoresTheStoredForm) {
  const MV_COLOR red(kColorRgb | 0x0000FF);
  CMVTextBlockProps props;
  props.verticalAlign.SetByte(2);
  props.topMargin.SetFloat(1);
  props.bottomMargin.SetFloat(2);
  props.leftMargin.SetFloat(3);
  props.rightMargin.SetFloat(4);
  props.background.SetColor(red);
  props.backgroundAlpha.SetByte(40);   // not applied by the whole-block command
  props.defaultTabStop.SetFloat(99);   // nor is this
  struct Case {
    const char* name;
    CMVTextBlockCommand command;
    std::function<void(CMVTextBlockProps&)> check;
  };
  const auto command = [&](int type, std::uint8_t value, double real) {
    CMVTextBlockCommand c;
    c.type = type;
    c.value = value;
    c.real = real;
    c.color = &red;
    c.props = &props;
    return c;
  };
  const Case kCases[] = {
      {"vertical align", command(172, 2, 0), [](auto& b) { EXPECT_EQ(b.verticalAlign.GetByte(), 2); }},
      {"top margin", command(173, 0, 5.5), [](auto& b) { EXPECT_FLOAT_EQ(b.topMargin.GetFloat(), 5.5f); }},
      {"bottom margin", command(174, 0, 6), [](auto& b) { EXPECT_FLOAT_EQ(b.bottomMargin.GetFloat(), 6); }},
      {"left margin", command(175, 0, 7), [](auto& b) { EXPECT_FLOAT_EQ(b.leftMargin.GetFloat(), 7); }},
      {"right margin", command(176, 0, 8), [](auto& b) { EXPECT_FLOAT_EQ(b.rightMargin.GetFloat(), 8); }},
      {"background", command(177, 0, 0), [&](auto& b) { EXPECT_EQ(b.background.GetColor().GetCode(), red.GetCode()); }},
      {"background alpha", command(287, 30, 0), [](auto& b) { EXPECT_EQ(b.backgroundAlpha.GetByte(), 30); }},
      {"whole block", command(178, 0, 0),
       [&](auto& b) {
         EXPECT_EQ(b.verticalAlign.GetByte(), 2);
         EXPECT_FLOAT_EQ(b.topMargin.GetFloat(), 1);
         EXPECT_FLOAT_EQ(b.bottomMargin.GetFloat(), 2);
         EXPECT_FLOAT_EQ(b.leftMargin.GetFloat(), 3);
         EXPECT_FLOAT_EQ(b.rightMargin.GetFloat(), 4);
         EXPECT_EQ(b.background.GetColor().GetCode(), red.GetCode());
         EXPECT_NE(b.backgroundAlpha.GetByte(), 40);
         EXPECT_NE(b.defaultTabStop.GetFloat(), 99);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    MakeRichText();
    const auto before = StoredBytes(*text);
    Act([&](CMVUndoManager* u) {
      CMVTextBlockCommand command = c.command;
      command.undo = u;
      ApplyTextBlockCommand(*text, command);
    });
    c.check(text->EditTextBlock());
    // The whole block records each cell under its own command type.
    for (int type : LastGroupTypes()) {
      if (c.command.type == CMVTextBlockCommand::kTextBlockProps) {
        EXPECT_TRUE(type >= CMVTextBlockCommand::kVerticalAlign && type <= CMVTextBlockCommand::kBackground) << type;
      } else {
        EXPECT_EQ(type, c.command.type);
      }
    }
    EXPECT_NE(StoredBytes(*text), before);
    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
  }
}

TEST_F(TextBlockCommandTest, UnknownTypesAndLockedCellsChangeNothing) {
  MakeRichText();
  ASSERT_TRUE(text->SetFormula(nullptr, &text->EditTextBlock().topMargin, 34, u"Width/50", true, false));
  text->TextBlock().topMargin.GetFormula()->SetFlag(CMVFormula::kLocked);
  const auto before = StoredBytes(*text);
  CMVTextBlockCommand c;
  c.type = 171;
  c.real = 9;
  ApplyTextBlockCommand(*text, c);
  EXPECT_EQ(StoredBytes(*text), before);
  CMVTextBlockProps props;
  props.topMargin.SetFloat(9);
  props.leftMargin.SetFloat(9);
  const float lockedTop = text->TextBlock().topMargin.GetFloat();
  ApplyTextBlockProps(*text, props, nullptr);
  EXPECT_FLOAT_EQ(text->TextBlock().topMargin.GetFloat(), lockedTop);
  EXPECT_TRUE(text->TextBlock().topMargin.HasFormula());
  EXPECT_FLOAT_EQ(text->TextBlock().leftMargin.GetFloat(), 9);
}

TEST_F(TextBlockCommandTest, SwitchingTheBackgroundOffKeepsItsColour) {
  const MV_COLOR red(kColorRgb | 0x0000FF);
  const MV_COLOR none(kColorNone);
  const MV_COLOR blue(kColorRgb | 0xFF0000);
  SetBackground(*text, red, nullptr);
  SetBackground(*text, none, nullptr);
  EXPECT_EQ(text->TextBlock().background.GetColor().GetCode(), red.GetCode() | kColorNone);
  SetBackground(*text, blue, nullptr);
  EXPECT_EQ(text->TextBlock().background.GetColor().GetCode(), blue.GetCode());
}

TEST_F(TextBlockCommandTest, WholeFormatsOnRunAndParagraphRanges) {
  CharFormatSet format;
  format.SetSize(30);
  format.SetStyle(CharFormatSet::kItalic);
  CMVParaProps para;
  para.horizontalAlign.SetByte(CMVParaProps::kRight);
  para.leftIndent.SetFloat(5);
  para.bullet.SetByte(CMVParaProps::kCharBullet);
  para.bulletSize.SetShort(150);
  para.bulletColor.SetColor(MV_COLOR(kColorRgb | 0x0000FF));
  struct Case {
    const char* name;
    std::int32_t first, last;
    std::vector<std::int16_t> sizes;
    std::vector<std::uint8_t> aligns;
    std::vector<std::int16_t> bulletSizes;  // 0: no bullet
  };
  const Case kCases[] = {
      {"all (last -1)", 0, -1, {30, 30, 30}, {2, 2, 2}, {150, 150, 150}},
      {"middle only", 1, 1, {10, 30, 12}, {0, 2, 2}, {0, 150, 0}},
      {"from the second", 1, -1, {10, 30, 30}, {0, 2, 2}, {0, 150, 150}},
      {"first after last", 2, 1, {10, 11, 12}, {0, 1, 2}, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    MakeRichText();
    const auto before = StoredBytes(*text);
    Act([&](CMVUndoManager* u) {
      ApplyCharFormatSet(*text, c.first, c.last, format, u);
      ApplyParaProps(*text, c.first, c.last, para, u);
    });
    std::vector<std::int16_t> sizes, bulletSizes;
    std::vector<std::uint8_t> aligns;
    for (std::int32_t i = 0; i < 3; ++i) {
      sizes.push_back(text->GetCharacter(i)->GetSize());
      aligns.push_back(text->GetParagraph(i)->horizontalAlign.GetByte());
      const CMVParaProps& p = *text->GetParagraph(i);
      bulletSizes.push_back(p.HasBullet() ? p.bulletSize.GetShort() : std::int16_t{0});
      EXPECT_EQ(text->GetCharacter(i)->GetCount(), 4 - (i == 2));  // counts untouched
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(aligns, c.aligns);
    EXPECT_EQ(bulletSizes, c.bulletSizes);
    if (undo.CanUndo()) Undo();
    EXPECT_EQ(StoredBytes(*text), before);
  }
}

TEST_F(TextBlockCommandTest, EntryOperations) {
  const MV_COLOR green(kColorRgb | 0x00FF00);
  struct Case {
    const char* name;
    std::function<void(CMVUndoManager*)> op;
    std::function<void()> check;
  };
  const Case kCases[] = {
      {"bold off, then underline on",
       [&](CMVUndoManager* u) {
         SetCharBold(*text, false, u, 0, 4);
         SetCharUnderline(*text, true, u, 0, 4);
       },
       [&] { EXPECT_EQ(Styles(), (std::vector<std::uint8_t>{0x06, 0x03, 0x03})); }},
      {"italic off on the last two runs", [&](CMVUndoManager* u) { SetCharItalic(*text, false, u, 4, 0); },
       [&] { EXPECT_EQ(Styles(), (std::vector<std::uint8_t>{0x03, 0x01, 0x01})); }},
      {"size in the middle of a run", [&](CMVUndoManager* u) { SetCharSize(*text, 20, u, 1, 2); },
       [&] {
         EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{1, 1, 2, 4, 3}));
         EXPECT_EQ(text->GetCharacter(1)->GetSize(), 20);
       }},
      {"font", [&](CMVUndoManager* u) { SetCharFont(*text, 3, u, 4, 8); },
       [&] { EXPECT_EQ(text->GetCharacter(1)->GetFont(), 3); }},
      {"colour", [&](CMVUndoManager* u) { SetCharColor(*text, green, u, 8, 11); },
       [&] { EXPECT_EQ(text->GetCharacter(2)->GetColor().GetCode(), green.GetCode()); }},
      {"centre", [&](CMVUndoManager* u) { SetParaAlignCenter(*text, u, 2, 2); },
       [&] { EXPECT_EQ(text->GetParagraph(0)->horizontalAlign.GetByte(), CMVParaProps::kCentre); }},
      {"right and left",
       [&](CMVUndoManager* u) {
         SetParaAlignRight(*text, u, 0, 0);
         SetParaAlignLeft(*text, u, 8, 11);
       },
       [&] {
         EXPECT_EQ(text->GetParagraph(0)->horizontalAlign.GetByte(), CMVParaProps::kRight);
         EXPECT_EQ(text->GetParagraph(2)->horizontalAlign.GetByte(), CMVParaProps::kLeft);
       }},
      {"line spacing 150 percent", [&](CMVUndoManager* u) { SetLineSpacingPercent(*text, 150, u, 0, 0); },
       [&] { EXPECT_FLOAT_EQ(text->GetParagraph(1)->lineSpacing.GetFloat(), -150); }},
      {"line spacing absolute", [&](CMVUndoManager* u) { SetLineSpacing(*text, 4.5, u, 0, 3); },
       [&] { EXPECT_FLOAT_EQ(text->GetParagraph(0)->lineSpacing.GetFloat(), 4.5f); }},
      {"margins and top alignment",
       [&](CMVUndoManager* u) {
         SetTopMargin(*text, 1, u);
         SetBottomMargin(*text, 2, u);
         SetLeftMargin(*text, 3, u);
         SetRightMargin(*text, 4, u);
         SetVerticalAlignTop(*text, u);
       },
       [&] {
         const CMVTextBlockProps& b = text->TextBlock();
         EXPECT_EQ(b.verticalAlign.GetByte(), 0);
         EXPECT_FLOAT_EQ(b.topMargin.GetFloat() + b.bottomMargin.GetFloat(), 3);
         EXPECT_FLOAT_EQ(b.leftMargin.GetFloat() + b.rightMargin.GetFloat(), 7);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    MakeRichText();
    for (std::int32_t i = 0; i < 3; ++i) text->GetCharacter(i)->SetStyle(0x03);
    text->EditTextBlock().verticalAlign.SetByte(1);
    const auto before = StoredBytes(*text);
    Act(c.op);
    c.check();
    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
  }
}

TEST_F(TextBlockCommandTest, EqualHyperlinksShareOneIdentifierAndTheShapeFollowsThem) {
  MakeRichText();
  CMVHyperLink a;
  a.SetUrlTarget(u"http://example.org/a");
  CMVHyperLink b;
  b.SetUrlTarget(u"http://example.org/a");
  Act([&](CMVUndoManager* u) {
    EXPECT_TRUE(SetCharHyperlink(*text, a, u, 0, 3));
    EXPECT_TRUE(SetCharHyperlink(*text, b, u, 8, 11));
  });
  const std::int32_t id = text->GetHyperlinkAt(0);
  EXPECT_NE(id, 0);
  EXPECT_EQ(text->GetHyperlinkAt(9), id);
  EXPECT_EQ(text->GetHyperlinkAt(5), 0);
  EXPECT_EQ(document.book.GetLinkCount(), 1);
  EXPECT_EQ(paint->GetDoubleClick(), 4);

  CMVPaint loose(nullptr, 2);
  auto orphan = CMVText::CreateForPaint(loose);
  orphan->SetTextString(u"abc", -1);
  const auto before = StoredBytes(*orphan);
  EXPECT_FALSE(SetCharHyperlink(*orphan, a, nullptr, 0, 3));
  EXPECT_EQ(StoredBytes(*orphan), before);
}

TEST_F(TextBlockCommandTest, HyperlinkCommandWithoutIdentifierLeavesTheDoubleClick) {
  MakeRichText();
  const std::uint8_t was = paint->GetDoubleClick();
  CMVCharCommand c;
  c.type = CMVCharCommand::kHyperlink;
  c.first = 0;
  c.end = 3;
  ApplyHyperlinkCommand(*text, c);
  EXPECT_EQ(paint->GetDoubleClick(), was);
  c.value = 5;
  ApplyHyperlinkCommand(*text, c);
  EXPECT_EQ(text->GetHyperlinkAt(1), 5);
  EXPECT_EQ(paint->GetDoubleClick(), 4);
}

TEST_F(TextBlockCommandTest, RemapRenumbersEachRunOnce) {
  MakeRichText();
  const std::int32_t fonts[] = {3, 7, 5};
  const std::int32_t links[] = {1, 2, 0};
  for (std::int32_t i = 0; i < 3; ++i) {
    text->GetCharacter(i)->SetFont(fonts[i]);
    text->GetCharacter(i)->SetHyperlink(links[i]);
  }
  mv::RemapTable remap;
  remap.fontPairs = {{3, 7}, {7, 9}};
  remap.hyperlinkPairs = {{1, 2}, {2, 8}};
  struct Case {
    const char* name;
    std::uint8_t flags;
    std::vector<std::int32_t> fonts, links;
  };
  const Case kCases[] = {
      {"nothing flagged", 0, {3, 7, 5}, {1, 2, 0}},
      {"fonts", mv::RemapTable::kFontsChanged, {7, 9, 5}, {1, 2, 0}},
      {"links", mv::RemapTable::kHyperlinksChanged, {3, 7, 5}, {2, 8, 0}},
  };
  const auto before = StoredBytes(*text);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::int32_t i = 0; i < 3; ++i) {
      text->GetCharacter(i)->SetFont(fonts[i]);
      text->GetCharacter(i)->SetHyperlink(links[i]);
    }
    remap.flags = c.flags;
    RemapFontsAndLinks(*text, remap);
    std::vector<std::int32_t> gotFonts, gotLinks;
    for (std::int32_t i = 0; i < 3; ++i) {
      gotFonts.push_back(text->GetCharacter(i)->GetFont());
      gotLinks.push_back(text->GetCharacter(i)->GetHyperlink());
    }
    EXPECT_EQ(gotFonts, c.fonts);
    EXPECT_EQ(gotLinks, c.links);
  }
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(TextBlockCommandTest, DefaultCharFormatIsStoredAsAnRgbColour) {
  MakeRichText();
  mv::DefaultCharFormat format;
  format.color = 0xF0123456;  // the top bits are replaced by the RGB kind
  format.size = 24;
  format.style = CharFormatSet::kBold;
  format.pos = 1;
  format.font = 2;
  SetDefaultCharFormat(*text, format);
  const CharFormatSet& run = *text->GetCharacter(0);
  EXPECT_EQ(run.GetColor().GetCode(), 0x10123456u);
  EXPECT_EQ(run.GetSize(), 24);
  EXPECT_EQ(run.GetStyle(), CharFormatSet::kBold);
  EXPECT_EQ(run.GetPos(), 1);
  EXPECT_EQ(run.GetFont(), 2);
  EXPECT_EQ(text->GetCharacter(1)->GetSize(), 11);
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(TextBlockCommandTest, StylesBindTheGroupsTheyCarryAndUndoUnbinds) {
  MakeRichText();
  const auto before = StoredBytes(*text);
  mv::AppliedStyle charOnly{u"Accent", 0x10};
  Act([&](CMVUndoManager* u) { ApplyStyle(*text, &charOnly, u); });
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_TRUE(text->GetCharacter(i)->font.HasFormula());
  EXPECT_FALSE(text->GetParagraph(0)->horizontalAlign.HasFormula());
  EXPECT_FALSE(text->TextBlock().verticalAlign.HasFormula());
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);

  // Only the character group binds runs.
  mv::AppliedStyle otherGroups{u"Accent", 0x60};
  ApplyStyle(*text, &otherGroups, nullptr);
  EXPECT_FALSE(text->GetCharacter(0)->font.HasFormula());
  ApplyStyle(*text, &charOnly, nullptr);
  ApplyStyle(*text, nullptr, nullptr);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_FALSE(text->GetCharacter(i)->font.HasFormula());
}

}  // namespace
