// Run and paragraph queries over a text of runs 3, 4, 5.
#include <gtest/gtest.h>

#include "model/text/tests/text_fixture.h"

namespace {

class TextQueriesTest : public mv::testing::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    text->SetTextString(u"abc\ndefghijk", -1);  // 12 characters
    SplitRuns({3, 4, 5});
    SplitParagraphs({4, 8});
  }
};

TEST_F(TextQueriesTest, PositionsToRuns) {
  const std::int32_t kWant[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
  for (std::int32_t position = 0; position < 14; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(text->GetCharacterIndex(position), kWant[position]);
  }
  EXPECT_EQ(text->GetParagraphIndex(3), 0);
  EXPECT_EQ(text->GetParagraphIndex(4), 1);
  EXPECT_EQ(text->GetCharacter(3), nullptr);
  EXPECT_EQ(text->GetCharacter(-1), nullptr);

  struct Case {
    std::int32_t position, startIndex, endIn, want, wantEnd;
  };
  const Case kCases[] = {{5, 1, 3, 1, 7}, {5, 0, 0, 1, 7}, {0, 0, 0, 0, 3}, {11, 2, 7, 2, 12}, {40, 0, 0, 2, 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.position << " from " << c.startIndex);
    std::int32_t end = c.endIn;
    EXPECT_EQ(text->FindRun(c.position, c.startIndex, end), c.want);
    EXPECT_EQ(end, c.wantEnd);
  }
}

TEST_F(TextQueriesTest, ASingleRunCoversTheWholeText) {
  auto fresh = CMVText::CreateForPaint(*paint);
  fresh->SetTextString(u"twenty-five characters..", -1);
  EXPECT_EQ(fresh->GetCharacterIndex(20), 0);
  std::int32_t end = 0;
  EXPECT_EQ(fresh->FindRun(20, 0, end), 0);
  EXPECT_EQ(end, fresh->GetLength());  // a count of 0 means the whole text
}

TEST_F(TextQueriesTest, CommonCharacterFormat) {
  text->GetCharacter(1)->SetStyle(CharFormatSet::kBold);
  struct Case {
    const char* name;
    std::int32_t first, end;
    int wantRun;
    std::uint32_t wantMask;
  };
  const std::uint32_t all = CharFormatSet::kMaskAll;
  const Case kCases[] = {
      {"caret between runs takes the left run", 3, 3, 0, all},
      {"range starting at a run's end is compared over the next runs only", 3, 7, 1, all},
      {"range over two runs", 2, 5, 0, all & ~(0x01u | CharFormatSet::kMaskSize)},
      {"range over all runs", 0, 12, 0, all & ~(0x01u | CharFormatSet::kMaskSize)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::uint32_t mask = 0;
    EXPECT_EQ(text->GetCommonCharFormat(c.first, c.end, mask), text->GetCharacter(c.wantRun));
    EXPECT_EQ(mask, c.wantMask);
  }
  // After a hyperlink the caret takes the format of what follows.
  text->GetCharacter(0)->SetHyperlink(2);
  std::uint32_t mask = 0;
  EXPECT_EQ(text->GetCommonCharFormat(3, 3, mask), text->GetCharacter(1));
}

TEST_F(TextQueriesTest, CommonParagraphFormat) {
  std::uint32_t mask = 0;
  // Right after the line feed that ends paragraph 0: paragraph 1.
  EXPECT_EQ(text->GetCommonParaFormat(4, 4, mask), text->GetParagraph(1));
  EXPECT_EQ(mask, 0x7Fu);
  EXPECT_EQ(text->GetCommonParaFormat(1, 6, mask), text->GetParagraph(0));
  EXPECT_EQ(mask, 0x7Eu);  // alignments 0 and 1 differ
}

TEST_F(TextQueriesTest, HyperlinkRangesAndIteration) {
  text->GetCharacter(1)->SetHyperlink(9);
  text->GetCharacter(2)->SetHyperlink(9);
  for (std::int32_t position : {3, 6, 11}) {
    SCOPED_TRACE(position);
    std::int32_t start = -1, end = -1;
    EXPECT_EQ(text->GetHyperlinkRange(position, start, end), 9);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 12);
  }
  std::int32_t start = -1, end = -1;
  EXPECT_EQ(text->GetHyperlinkRange(1, start, end), 0);
  EXPECT_EQ(start, -1);

  CMVText::HyperlinkIterator it;
  EXPECT_EQ(text->FirstHyperlinkRun(it), 9);
  EXPECT_EQ(it.run, 1);
  EXPECT_EQ(it.start, 3);
  it.start += text->GetCharacter(it.run)->GetCount();
  EXPECT_EQ(text->NextHyperlinkRun(it), 9);
  EXPECT_EQ(it.start, 7);
  EXPECT_EQ(text->NextHyperlinkRun(it), 0);
  EXPECT_TRUE(text->HasHyperlinks());
  EXPECT_TRUE(text->UsesHyperlink(9));
  EXPECT_FALSE(text->UsesHyperlink(8));
}

// The document keeps a hyperlink while a shape or any run of its text refers
// to it, asking through the common object's query.
TEST_F(TextQueriesTest, AShapeUsesTheHyperlinksOfItsTextRuns) {
  text->GetCharacter(1)->SetHyperlink(9);
  paint->SetTextBlock(std::move(text));
  CMVCommonObj& block = *paint->GetTextBlockIfAny();
  EXPECT_TRUE(block.UsesHyperlink(9));
  EXPECT_TRUE(paint->UsesHyperlink(9));
  EXPECT_FALSE(paint->UsesHyperlink(8));
  paint->SetHyperlink(8, nullptr);
  EXPECT_TRUE(paint->UsesHyperlink(8));
}

TEST_F(TextQueriesTest, LargestRunAndAlignmentSigns) {
  EXPECT_EQ(text->GetLargestRun(0, 5), text->GetCharacter(1));
  EXPECT_EQ(text->GetLargestRun(0, 12), text->GetCharacter(2));
  text->GetCharacter(2)->SetSize(11);
  EXPECT_EQ(text->GetLargestRun(0, 12), text->GetCharacter(1));  // the earlier of equal sizes

  int h = 0, v = 0;
  text->EditTextBlock().verticalAlign.SetByte(2);
  text->GetAlignmentSigns(h, v, nullptr);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(v, -1);
  text->GetAlignmentSigns(h, v, text->GetParagraph(1));  // centred
  EXPECT_EQ(h, 0);
}

}  // namespace

namespace {

TEST_F(TextQueriesTest, TextAsBytesInTheCodePagesOfTheRuns) {
  text->SetTextString(u"\xe9\x436", -1);  // e acute, Cyrillic zhe
  for (std::int32_t i = text->GetCharacterCount() - 1; i > 0; --i) text->RemoveCharacter(i, nullptr);
  SplitRuns({1, 1});
  text->GetCharacter(1)->SetLanguage(204);  // Cyrillic: code page 1251
  char buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(text->TextToMultiByte(buffer, sizeof buffer), 2);
  EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xE9);
  EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0xE6);
  EXPECT_EQ(buffer[2], 0);
  // A full buffer gets no terminator; no buffer, nothing.
  char one[1] = {1};
  EXPECT_EQ(text->TextToMultiByte(one, 1), 1);
  EXPECT_EQ(static_cast<unsigned char>(one[0]), 0xE9);
  EXPECT_EQ(text->TextToMultiByte(nullptr, 8), 0);
}

TEST_F(TextQueriesTest, PlacementNumbersAreRecordedUnderTextNumbers) {
  ASSERT_TRUE(text->SetFormula(nullptr, &text->WidthCell(), 26, u"Width*0.5", true, false));
  CMVUndoManager local;
  local.Begin();
  // Number 1 names the text block's width as 26 in the formula record.
  EXPECT_TRUE(text->SetDouble(&text->WidthCell(), 1, 30, &local, 260));
  ASSERT_GE(local.GetRecordingGroup()->size(), 1u);
  auto* formula = dynamic_cast<MVFormulaRecord*>(local.GetRecordingGroup()->front()->GetSaved());
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(formula->number, 26);
}

}  // namespace
