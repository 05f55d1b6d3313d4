// Format commands on character ranges, paragraphs and tab stops: the lists
// split where the range ends, only the entries inside change, and undo gives
// back the stored form the text had.
#include <gtest/gtest.h>

#include "core/util/charset_coverage.h"
#include "model/text/tests/text_fixture.h"

namespace {

using mv::testing::StoredBytes;

class TextFormatTest : public mv::testing::TextTest {
 protected:
  void ApplyChar(CMVCharCommand command) {
    Act([&](CMVUndoManager* u) {
      command.undo = u;
      text->ApplyCharCommand(command);
    });
  }
  std::vector<std::uint8_t> Styles() const {
    std::vector<std::uint8_t> styles;
    for (std::int32_t i = 0; i < text->GetCharacterCount(); ++i) styles.push_back(text->GetCharacter(i)->GetStyle());
    return styles;
  }
  static CMVCharCommand Bold(std::int32_t first, std::int32_t end) {
    CMVCharCommand c;
    c.type = CMVCharCommand::kStyleBits;
    c.first = first;
    c.end = end;
    c.value = (CharFormatSet::kBold << 16) | CharFormatSet::kBold;
    return c;
  }
};

TEST_F(TextFormatTest, BoldRangesSplitRunsAndUndoJoinsThemAgain) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> runs;
    std::int32_t first, end;
    std::vector<std::int32_t> want;
    std::vector<std::uint8_t> wantStyles;
  };
  const Case kCases[] = {
      {"middle of one run", {20}, 5, 10, {5, 5, 10}, {0, 1, 0}},
      {"across three runs", {10, 10, 10}, 3, 17, {3, 7, 7, 3, 10}, {0, 1, 1, 0, 0}},
      {"on run boundaries", {10, 10, 10}, 10, 20, {10, 10, 10}, {0, 1, 0}},
      {"to the end (end 0)", {10, 10, 10}, 15, 0, {10, 5, 5, 10}, {0, 0, 1, 1}},
      {"the whole text", {10, 10, 10}, 0, 0, {10, 10, 10}, {1, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    std::int32_t length = 0;
    for (std::int32_t n : c.runs) length += n;
    text->SetTextString(std::u16string(static_cast<std::size_t>(length), u'x').c_str(), length);
    text->NormaliseFormatCounts(nullptr);
    if (c.runs.size() > 1) SplitRuns(c.runs);
    for (std::int32_t i = 0; i < text->GetCharacterCount(); ++i) text->GetCharacter(i)->SetSize(10);
    const auto before = StoredBytes(*text);
    ApplyChar(Bold(c.first, c.end));
    EXPECT_EQ(RunCounts(), c.want);
    EXPECT_EQ(Styles(), c.wantStyles);
    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
  }
}

TEST_F(TextFormatTest, AttributeCommands) {
  text->SetTextString(u"abcdef", -1);
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  const MV_COLOR red(kColorRgb | 0xFF);
  CharFormatSet format;
  format.SetSize(18);
  format.SetStyle(CharFormatSet::kItalic);
  format.SetSpacing(2);
  format.SetAlpha(25);
  struct Case {
    const char* name;
    CMVCharCommand command;
    bool (*check)(const CharFormatSet&);
  };
  const Case kCases[] = {
      {"style byte", {CMVCharCommand::kStyle, 0, 0, nullptr, 6, 0, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.GetStyle() == 6; }},
      {"size", {CMVCharCommand::kSize, 0, 0, nullptr, 24, 0, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.GetSize() == 24; }},
      {"size step up", {CMVCharCommand::kSizeStep, 0, 0, nullptr, 1, 0, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.GetSize() == 11; }},
      {"size step down", {CMVCharCommand::kSizeStep, 0, 0, nullptr, 0, 0, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.GetSize() == 9; }},
      {"colour", {CMVCharCommand::kColor, 0, 0, nullptr, 0, 0, &red, nullptr},
       [](const CharFormatSet& r) { return r.GetColor().GetCode() == (kColorRgb | 0xFF); }},
      {"position", {CMVCharCommand::kPos, 0, 0, nullptr, 2, 0, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.GetPos() == 2; }},
      {"spacing", {CMVCharCommand::kSpacing, 0, 0, nullptr, 0, 1.25, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.spacing.GetFloat() == 1.25f; }},
      {"alpha", {CMVCharCommand::kAlpha, 0, 0, nullptr, 60, 0, nullptr, nullptr},
       [](const CharFormatSet& r) { return r.GetAlpha() == 60; }},
      {"whole format", {CMVCharCommand::kFormatSet, 0, 0, nullptr, 0, 0, nullptr, &format},
       [](const CharFormatSet& r) {
         return r.GetSize() == 18 && r.GetStyle() == CharFormatSet::kItalic && r.spacing.GetFloat() == 2.0f &&
                r.GetAlpha() == 25;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ApplyChar(c.command);
    EXPECT_TRUE(c.check(*text->GetCharacter(0)));
    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
  }
}

TEST_F(TextFormatTest, SizeStepsStopAtTheEndsOfTheList) {
  text->SetTextString(u"ab", -1);
  CharFormatSet& run = *text->GetCharacter(0);
  run.SetSize(72);
  ApplyChar({CMVCharCommand::kSizeStep, 0, 0, nullptr, 1, 0, nullptr, nullptr});
  EXPECT_EQ(run.GetSize(), 72);
  run.SetSize(6);
  ApplyChar({CMVCharCommand::kSizeStep, 0, 0, nullptr, 0, 0, nullptr, nullptr});
  EXPECT_EQ(run.GetSize(), 6);
}

TEST_F(TextFormatTest, HyperlinksTakeTheLinkLookOnlyWhileTheDocumentMarksThem) {
  text->SetTextString(u"see here", -1);
  text->NormaliseFormatCounts(nullptr);
  ApplyChar({CMVCharCommand::kHyperlink, 4, 8, nullptr, 5, 0, nullptr, nullptr});
  ASSERT_EQ(RunCounts(), (std::vector<std::int32_t>{4, 4}));
  CharFormatSet& linked = *text->GetCharacter(1);
  EXPECT_EQ(linked.GetHyperlink(), 5);
  EXPECT_EQ(linked.GetStyle(), CharFormatSet::kUnderline);
  EXPECT_EQ(linked.GetColor().GetCode(), mv::kTextLinkColor);
  EXPECT_EQ(text->GetCharacter(0)->GetHyperlink(), 0);

  document.marksLinks = false;
  ApplyChar({CMVCharCommand::kHyperlink, 0, 4, nullptr, 6, 0, nullptr, nullptr});
  EXPECT_EQ(text->GetCharacter(0)->GetHyperlink(), 6);
  EXPECT_EQ(text->GetCharacter(0)->GetStyle(), 0);
  EXPECT_EQ(text->GetCharacter(0)->GetColor().GetCode(), 0u);
}

TEST_F(TextFormatTest, ALanguageCommandSkipsRunsTheSetCannotShow) {
  ASSERT_TRUE(CharsetCoversChar(u'\x3b1', 161));   // Greek alpha in the Greek set
  ASSERT_FALSE(CharsetCoversChar(u'\x436', 161));  // Cyrillic zhe is not
  text->SetTextString(u"\x3b1\x3b2\x436", -1);
  text->NormaliseFormatCounts(nullptr);
  SplitRuns({2, 1});
  ApplyChar({CMVCharCommand::kLanguage, 0, 0, nullptr, 161, 0, nullptr, nullptr});
  EXPECT_EQ(text->GetCharacter(0)->GetLanguage(), 161);
  EXPECT_EQ(text->GetCharacter(1)->GetLanguage(), 0);
}

TEST_F(TextFormatTest, ParagraphCommandsSplitRecordsAtLineFeeds) {
  text->SetTextString(u"one\ntwo\nthree", -1);  // one record for three paragraphs
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  Act([&](CMVUndoManager* u) {
    CMVParaCommand c;
    c.type = CMVParaCommand::kAlign;
    c.first = 5;
    c.end = 5;  // a caret in "two"
    c.value = CMVParaProps::kCentre;
    c.undo = u;
    text->ApplyParaCommand(c);
    c.type = CMVParaCommand::kLeftIndent;
    c.real = 30;
    text->ApplyParaCommand(c);
  });
  EXPECT_EQ(ParagraphCounts(), (std::vector<std::int32_t>{4, 4, 5}));
  EXPECT_EQ(text->GetParagraph(0)->horizontalAlign.GetByte(), CMVParaProps::kLeft);
  EXPECT_EQ(text->GetParagraph(1)->horizontalAlign.GetByte(), CMVParaProps::kCentre);
  EXPECT_EQ(text->GetParagraph(1)->leftIndent.GetFloat(), 30.0f);
  EXPECT_EQ(text->GetParagraph(2)->horizontalAlign.GetByte(), CMVParaProps::kLeft);
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
}

TEST_F(TextFormatTest, TabsCommandReplacesTheListAndUndoesIt) {
  for (float position : {10.0f, 20.0f, 30.0f, 40.0f}) {
    CMVTabStop tab;
    tab.position.SetFloat(position);
    text->InsertTabStop(text->GetTabStopCount(), tab, nullptr);
  }
  const auto before = StoredBytes(*text);
  CMVTabsCommand c;
  c.flags = CMVTabsCommand::kDefaultGiven | CMVTabsCommand::kListGiven;
  c.defaultTabStop = 50;
  c.tabs = {{1, 15}, {2, 25}};
  Act([&](CMVUndoManager* u) { text->ApplyTabsCommand(c, u); });
  ASSERT_EQ(text->GetTabStopCount(), 2);
  EXPECT_EQ(text->TextBlock().GetTabStop(0).position.GetFloat(), 15.0f);
  EXPECT_EQ(text->TextBlock().GetTabStop(1).alignment.GetByte(), 2);
  EXPECT_EQ(text->TextBlock().defaultTabStop.GetFloat(), 50.0f);
  const auto after = StoredBytes(*text);
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
  Redo();
  EXPECT_EQ(StoredBytes(*text), after);

  c.flags = CMVTabsCommand::kListGiven;
  c.tabs = {{0, 5}, {0, 6}, {3, 7}};
  Act([&](CMVUndoManager* u) { text->ApplyTabsCommand(c, u); });
  ASSERT_EQ(text->GetTabStopCount(), 3);
  EXPECT_EQ(text->TextBlock().GetTabStop(2).alignment.GetByte(), 3);
  Undo();
  EXPECT_EQ(StoredBytes(*text), after);
}

}  // namespace
