// Text edits with undo: runs and paragraphs follow the string, successive
// typing folds into one undo step, and every undo and redo returns the text
// to the exact stored form it had.
#include <gtest/gtest.h>

#include "core/dc/index_decoder.h"
#include "model/text/tests/text_fixture.h"

namespace {

using mv::testing::StoredBytes;
using mv::testing::TextTest;

class TextEditTest : public TextTest {
 protected:
  // A text "abc\ndefg\nhijkl" (14 characters) with runs 3, 4, 7 and
  // paragraphs 4, 5, 5 whose formats differ.
  void MakeFormattedText() {
    text->SetTextString(u"abc\ndefg\nhijkl", -1);
    SplitRuns({3, 4, 7});
    SplitParagraphs({4, 5, 5});
  }
};

TEST_F(TextEditTest, EditsKeepRunsAndParagraphsAlignedAndUndoToTheSameBytes) {
  struct Case {
    const char* name;
    std::int32_t start, end;
    std::u16string inserted;
    std::u16string want;
    std::vector<std::int32_t> runs, paragraphs;
    int command;  // the text-edit command recorded
  };
  const Case kCases[] = {
      {"insert inside a run", 1, 1, u"XY", u"aXYbc\ndefg\nhijkl", {5, 4, 7}, {6, 5, 5}, 193},
      {"insert at a run's end continues it", 3, 3, u"X", u"abcX\ndefg\nhijkl", {4, 4, 7}, {5, 5, 5}, 193},
      {"insert at the end of the text", 14, 14, u"!", u"abc\ndefg\nhijkl!", {3, 4, 8}, {4, 5, 6}, 193},
      {"delete inside a run", 4, 6, u"", u"abc\nfg\nhijkl", {3, 2, 7}, {4, 3, 5}, 195},
      {"delete a whole run", 3, 7, u"", u"abcg\nhijkl", {3, 7}, {5, 5}, 195},
      {"delete across a line feed merges paragraphs", 2, 6, u"", u"abfg\nhijkl", {2, 1, 7}, {5, 5}, 195},
      {"delete everything", 0, 14, u"", u"", {0}, {0}, 195},
      {"replace across a line feed", 2, 5, u"Z", u"abZefg\nhijkl", {3, 2, 7}, {7, 5}, 197},
      {"end -1 means the end", 9, -1, u"Q", u"abc\ndefg\nQ", {3, 4, 3}, {4, 5, 1}, 197},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    MakeFormattedText();
    const auto before = StoredBytes(*text);
    ASSERT_TRUE(Edit(c.start, c.end, c.inserted));
    EXPECT_EQ(text->GetString(), c.want);
    EXPECT_EQ(RunCounts(), c.runs);
    EXPECT_EQ(ParagraphCounts(), c.paragraphs);
    ASSERT_NE(LastEditRecord(), nullptr);
    const auto types = LastGroupTypes();
    EXPECT_EQ(types.back(), c.command);
    const auto after = StoredBytes(*text);

    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
    Redo();
    EXPECT_EQ(StoredBytes(*text), after);
    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
  }
}

TEST_F(TextEditTest, ReplayingEachCommandRecordsItsPair) {
  // (kind of the edit, command recorded, command recorded by its undo)
  struct Case {
    const char* name;
    std::int32_t start, end;
    std::u16string inserted;
    int kind;
    int recorded, inverse;
  };
  const Case kCases[] = {
      {"ordinary insertion", 2, 2, u"xy", 0, 193, 192},
      {"ordinary deletion", 2, 4, u"", 0, 195, 194},
      {"ordinary replacement", 2, 4, u"q", 0, 197, 196},
      {"editor insertion", 2, 2, u"xy", 192, 193, 192},
      {"editor removal", 2, 3, u"", 193, 192, 193},
      {"selection removal", 2, 4, u"", 194, 195, 194},
      {"selection replacement", 2, 4, u"q", 196, 197, 196},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    text->SetTextString(u"0123456789", -1);
    text->NormaliseFormatCounts(nullptr);
    const auto before = StoredBytes(*text);
    ASSERT_TRUE(Edit(c.start, c.end, c.inserted, false, c.kind));
    EXPECT_EQ(LastGroupTypes().back(), c.recorded);
    const auto after = StoredBytes(*text);
    Undo();
    EXPECT_EQ(StoredBytes(*text), before);
    // The undone group now holds the inverse commands, the text edit first.
    Redo();
    EXPECT_EQ(StoredBytes(*text), after);
    Undo();
    ASSERT_TRUE(undo.CanRedo());
    MVUndoGroup* redoGroup = undo.TakeForRedo();
    bool found = false;
    for (const auto& command : *redoGroup) found = found || command->GetType() == c.inverse;
    EXPECT_TRUE(found);
    Replay(*redoGroup);
    EXPECT_EQ(StoredBytes(*text), after);
  }
}

TEST_F(TextEditTest, TypingFoldsIntoOneUndoStep) {
  text->SetTextString(u"Hello world", -1);
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  ASSERT_TRUE(Edit(5, 5, u"a", true));
  ASSERT_TRUE(Edit(6, 6, u"b", true));
  ASSERT_TRUE(Edit(7, 7, u"c", true));
  EXPECT_EQ(text->GetString(), u"Helloabc world");
  EXPECT_EQ(undo.GetGroupCount(), 1);
  const MVTextEditRecord* record = LastEditRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->start, 5);
  EXPECT_EQ(record->end, 8);
  EXPECT_EQ(RunCounts(), std::vector<std::int32_t>{14});

  Undo();
  EXPECT_EQ(text->GetString(), u"Hello world");
  EXPECT_EQ(StoredBytes(*text), before);
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(TextEditTest, TypingElsewhereOrWithoutMergeMakesANewStep) {
  text->SetTextString(u"0123456789012345678901", -1);
  text->NormaliseFormatCounts(nullptr);
  ASSERT_TRUE(Edit(10, 10, u"a", true));
  ASSERT_TRUE(Edit(20, 20, u"b", true));  // not where the typing went on
  ASSERT_TRUE(Edit(21, 21, u"c", false));  // no merge asked
  EXPECT_EQ(undo.GetGroupCount(), 3);
  const MVTextEditRecord* record = LastEditRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->start, 21);
  EXPECT_EQ(record->end, 22);
}

TEST_F(TextEditTest, BackspacesFoldIntoOneRemovalOfTheCharactersInOrder) {
  text->SetTextString(u"abcdef", -1);
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  ASSERT_TRUE(Edit(4, 5, u"", false, 193));  // removes 'e'
  ASSERT_TRUE(Edit(3, 4, u"", true, 193));   // then 'd', ending where 'e' was
  EXPECT_EQ(text->GetString(), u"abcf");
  EXPECT_EQ(undo.GetGroupCount(), 1);
  const MVTextEditRecord* record = LastEditRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->start, 3);
  EXPECT_EQ(record->text, u"de");
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
}

TEST_F(TextEditTest, ReplacementsNeverFold) {
  text->SetTextString(u"abcdef", -1);
  text->NormaliseFormatCounts(nullptr);
  ASSERT_TRUE(Edit(0, 1, u"x", true));
  ASSERT_TRUE(Edit(1, 2, u"y", true));
  EXPECT_EQ(undo.GetGroupCount(), 2);
}

TEST_F(TextEditTest, RefusedEditsChangeNothing) {
  text->SetTextString(u"abc", -1);
  text->NormaliseFormatCounts(nullptr);
  const auto before = StoredBytes(*text);
  struct Case {
    const char* name;
    std::int32_t start, end;
    std::u16string inserted;
  };
  const Case kCases[] = {
      {"nothing removed or inserted", 1, 1, u""},
      {"start past the end", 4, 4, u"x"},
      {"end past the end", 1, 9, u""},
      {"end before start", 2, 1, u"x"},
      {"negative start", -1, 1, u"x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Edit(c.start, c.end, c.inserted));
    EXPECT_EQ(StoredBytes(*text), before);
  }
  EXPECT_FALSE(undo.CanUndo());

  // A locked TheText refuses every edit.
  ASSERT_TRUE(text->SetFormula(nullptr, &text->TextCell(), CMVText::kTheText, u"Width", true, false));
  ASSERT_TRUE(text->TextCell().HasFormula());
  text->TextCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  EXPECT_FALSE(Edit(0, 1, u"x"));
  EXPECT_EQ(text->GetString(), u"abc");
}

TEST_F(TextEditTest, AnEditDropsTheFormulaOfTheTextAndUndoBringsItBack) {
  text->SetTextString(u"100", -1);
  text->NormaliseFormatCounts(nullptr);
  ASSERT_TRUE(text->SetFormula(nullptr, &text->TextCell(), CMVText::kTheText, u"Width", true, false));
  ASSERT_TRUE(text->TextCell().HasFormula());
  ASSERT_TRUE(Edit(3, 3, u"0"));
  EXPECT_FALSE(text->TextCell().HasFormula());
  EXPECT_EQ(text->GetString(), u"1000");
  const auto types = LastGroupTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), CMVCommand::kFormula), types.end());
  Undo();
  EXPECT_TRUE(text->TextCell().HasFormula());
  EXPECT_EQ(text->GetString(), u"100");
}

TEST_F(TextEditTest, SetTextReplacesTheWholeText) {
  MakeFormattedText();
  Act([&](CMVUndoManager* u) { EXPECT_TRUE(text->SetText(u"new", u)); });
  EXPECT_EQ(text->GetString(), u"new");
  EXPECT_EQ(RunCounts(), std::vector<std::int32_t>{3});
  EXPECT_EQ(ParagraphCounts(), std::vector<std::int32_t>{3});
  Act([&](CMVUndoManager* u) { EXPECT_TRUE(text->SetText(u"", u)); });
  EXPECT_EQ(text->GetString(), u"");
}

TEST_F(TextEditTest, TypingAfterAHyperlinkJoinsTheNextRun) {
  MakeFormattedText();
  text->GetCharacter(0)->SetHyperlink(7);
  ASSERT_TRUE(Edit(3, 3, u"X"));
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{3, 5, 7}));
  text->GetCharacter(0)->SetHyperlink(0);
  ASSERT_TRUE(Edit(3, 3, u"Y"));
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{4, 5, 7}));
}

TEST_F(TextEditTest, DeletingEverythingClearsARemainingHyperlinkWithItsLook) {
  text->SetTextString(u"www.example.com", -1);
  text->NormaliseFormatCounts(nullptr);
  CharFormatSet& run = *text->GetCharacter(0);
  Act([&](CMVUndoManager* u) { mv::SetRunHyperlink(*text, run, 4, u); });
  EXPECT_EQ(run.GetStyle() & CharFormatSet::kUnderline, CharFormatSet::kUnderline);
  EXPECT_EQ(run.color.GetValue().GetCode(), mv::kTextLinkColor);
  const auto linked = StoredBytes(*text);
  ASSERT_TRUE(Edit(0, -1, u""));
  EXPECT_EQ(run.GetHyperlink(), 0);
  EXPECT_EQ(run.GetStyle() & CharFormatSet::kUnderline, 0);
  EXPECT_EQ(run.color.GetValue().GetCode(), document.defaultChar.color.GetValue().GetCode());
  Undo();
  EXPECT_EQ(StoredBytes(*text), linked);
}

TEST_F(TextEditTest, ListRemovalsUndoToTheSameBytes) {
  MakeFormattedText();
  CMVTabStop tab;
  tab.position.SetFloat(50);
  text->InsertTabStop(0, tab, nullptr);
  tab.position.SetFloat(90);
  tab.alignment.SetByte(2);
  text->InsertTabStop(1, tab, nullptr);
  const auto before = StoredBytes(*text);
  Act([&](CMVUndoManager* u) {
    text->RemoveCharacter(1, u);
    text->RemoveParagraph(0, u);
    text->RemoveTabStop(0, u);
    text->RemoveCharacter(7, u);  // outside the list: ignored
  });
  EXPECT_EQ(text->GetCharacterCount(), 2);
  EXPECT_EQ(text->GetParagraphCount(), 2);
  ASSERT_EQ(text->GetTabStopCount(), 1);
  EXPECT_EQ(text->TextBlock().GetTabStop(0).position.GetFloat(), 90.0f);
  EXPECT_EQ(LastGroupTypes(), (std::vector<int>{183, 184, 185}));
  const auto after = StoredBytes(*text);
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
  Redo();
  EXPECT_EQ(StoredBytes(*text), after);
}

TEST_F(TextEditTest, NormalisingBringsCountsInLineWithTheString) {
  MakeFormattedText();
  text->SetTextString(u"abc\ndefg\nhijklmn", -1);  // two characters longer
  text->NormaliseFormatCounts(nullptr);
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{3, 4, 9}));
  EXPECT_EQ(ParagraphCounts(), (std::vector<std::int32_t>{4, 5, 7}));
  text->SetTextString(u"abc\nde", -1);
  text->NormaliseFormatCounts(nullptr);
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(ParagraphCounts(), (std::vector<std::int32_t>{4, 2}));
}

// An installed Latin face and a Japanese-capable face, the fallback table
// naming the latter for character set 128; the process-wide lists are put
// back afterwards.
class TextFallbackTest : public TextEditTest {
 protected:
  void SetUp() override {
    TextEditTest::SetUp();
    auto latin = std::make_shared<MVInstalledFont>();
    latin->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"Latin Sans"});
    latin->charsets = {0};
    auto japanese = std::make_shared<MVInstalledFont>();
    japanese->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"Kana Gothic"});
    japanese->charsets = {0, 128};
    std::vector<std::shared_ptr<const MVInstalledFont>> fonts = {latin, japanese};
    decoder.SetFontList(fonts, CIndexDecoder::DefaultFaceName());
    CIndexDecoder::SetInstalledFonts(std::make_shared<MVInstalledFontList>(fonts));
    CIndexDecoder::SetCharsetFallbacks({{128, u"Kana Gothic"}});
    document.decoder = &decoder;
    text->SetTextString(u"abcdef", -1);
    text->NormaliseFormatCounts(nullptr);
  }
  void TearDown() override {
    CIndexDecoder::SetInstalledFonts(nullptr);
    CIndexDecoder::SetCharsetFallbacks({});
  }
  CIndexDecoder decoder;
};

TEST_F(TextFallbackTest, JapaneseTypedIntoALatinRunGetsARunOfItsOwn) {
  const auto before = StoredBytes(*text);
  ASSERT_TRUE(Edit(3, 3, u"\x3042"));
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{3, 1, 3}));
  EXPECT_EQ(text->GetCharacter(1)->GetLanguage(), 128);
  EXPECT_EQ(text->GetCharacter(1)->GetFont(), 1);
  EXPECT_EQ(text->GetCharacter(2)->GetLanguage(), 0);  // the rest of the word keeps its format
  ASSERT_TRUE(Edit(4, 4, u"\x3044"));  // right after it: the Japanese run grows
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{3, 2, 3}));
  ASSERT_TRUE(Edit(8, 8, u"g"));  // Latin needs nothing new
  EXPECT_EQ(RunCounts(), (std::vector<std::int32_t>{3, 2, 4}));
  Undo();
  Undo();
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
}

TEST_F(TextFallbackTest, ATextOfOnlyJapaneseChangesItsOwnRun) {
  ASSERT_TRUE(Edit(0, -1, u""));
  const auto empty = StoredBytes(*text);
  ASSERT_TRUE(Edit(0, 0, u"\x3042\x3044"));
  EXPECT_EQ(RunCounts(), std::vector<std::int32_t>{2});
  EXPECT_EQ(text->GetCharacter(0)->GetLanguage(), 128);
  Undo();
  EXPECT_EQ(StoredBytes(*text), empty);
}

TEST_F(TextEditTest, TypedAddressesBecomeHyperlinks) {
  struct Case {
    const char* name;
    std::u16string typed;
    std::int32_t linkStart, linkEnd;  // -1: no link
  };
  const Case kCases[] = {
      {"a web address followed by a space", u"see www.example.com now", 4, 19},
      {"six characters qualify", u"go www.ab", 3, 9},
      {"five characters do not", u"go www.a", -1, -1},
      {"prefixes keep their letter case", u"go WWW.example.com", -1, -1},
      {"mail", u"mailto:someone@example.com", 0, 26},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    undo.Clear();
    ASSERT_TRUE(Edit(0, 0, c.typed));
    bool linked = false;
    Act([&](CMVUndoManager* u) { linked = text->AutoLinkUrls(0, -1, u); });
    EXPECT_EQ(linked, c.linkStart >= 0);
    if (c.linkStart < 0) {
      EXPECT_FALSE(text->HasHyperlinks());
      continue;
    }
    std::int32_t start = -1, end = -1;
    const std::int32_t id = text->GetHyperlinkRange(c.linkStart, start, end);
    EXPECT_NE(id, 0);
    EXPECT_EQ(start, c.linkStart);
    EXPECT_EQ(end, c.linkEnd);
    ASSERT_NE(document.book.FindLink(id), nullptr);
    EXPECT_EQ(*document.book.FindLink(id)->GetTargetString(), c.typed.substr(static_cast<std::size_t>(c.linkStart),
                                                                      static_cast<std::size_t>(c.linkEnd - c.linkStart)));
  }
  SetUp();
  ASSERT_TRUE(Edit(0, 0, u"www.example.com"));
  document.marksLinks = false;
  EXPECT_FALSE(text->AutoLinkUrls(0, -1, nullptr));
}

TEST_F(TextEditTest, ExpandToParagraphs) {
  text->SetTextString(u"ab\ncd\nef", -1);  // line feeds at 2 and 5
  struct Case {
    std::int32_t start, end, wantStart, wantEnd;
  };
  const Case kCases[] = {{3, 3, 3, 6}, {0, 2, 0, 3}, {7, 8, 6, 8}, {4, 4, 3, 6}, {8, 8, 6, 8}, {0, 8, 0, 8}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    std::int32_t start = c.start, end = c.end;
    text->ExpandToParagraphs(start, end);
    EXPECT_EQ(start, c.wantStart);
    EXPECT_EQ(end, c.wantEnd);
  }
}

}  // namespace
