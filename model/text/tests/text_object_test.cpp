// The text object: creation from the document's defaults, copies, the
// stored form, its cells by property number and what a changed cell
// invalidates.
#include "model/text/text_object.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/dc/index_decoder.h"
#include "model/shapes/tests/formula_description.h"
#include "model/text/tests/text_fixture.h"

namespace {

using mv::testing::StoredBytes;
using mv::testing::TextTest;

class TextObjectTest : public TextTest {
 protected:
  // Three runs, two paragraphs, two tab stops and a formula on a run cell.
  void MakeRichText() {
    text->SetTextString(u"first line\nsecond", -1);
    SplitRuns({5, 6, 6});
    SplitParagraphs({11, 6});
    text->GetCharacter(1)->SetStyle(CharFormatSet::kBold | CharFormatSet::kItalic);
    text->GetCharacter(1)->SetAlpha(40);
    text->GetCharacter(2)->SetHyperlink(3);
    text->GetCharacter(2)->SetSpacing(1.5);
    text->GetParagraph(1)->leftIndent.SetFloat(20);
    text->EditTextBlock().backgroundAlpha.SetByte(30);
    CMVTabStop tab;
    tab.position.SetFloat(40);
    text->InsertTabStop(0, tab, nullptr);
    tab.position.SetFloat(80);
    tab.alignment.SetByte(3);
    text->InsertTabStop(1, tab, nullptr);
    ASSERT_TRUE(text->SetFormula(nullptr, &text->GetCharacter(0)->size, 86, u"Width/10", true, false));
  }

  std::unique_ptr<CMVText> ReadBack(const std::vector<std::uint8_t>& bytes, std::int32_t version,
                                    mv::Status* status = nullptr) {
    auto copy = std::make_unique<CMVText>(*paint);
    mv::LeReader in(bytes);
    mv::ObjectStream ar(in, version);
    const mv::Status s = copy->Serialize(ar);
    if (status) *status = s;
    return copy;
  }
};

TEST_F(TextObjectTest, ANewTextStartsFromTheDocumentDefaults) {
  document.defaultChar.SetSize(12);
  document.defaultChar.SetColor(MV_COLOR(kColorRgb | 0xFF));
  document.defaultChar.SetCount(99);
  document.defaultBlock.defaultTabStop.SetFloat(100);
  (void)document.defaultBlock.AddTabStop();
  auto fresh = CMVText::CreateForPaint(*paint);
  ASSERT_EQ(fresh->GetCharacterCount(), 1);
  ASSERT_EQ(fresh->GetParagraphCount(), 1);
  EXPECT_EQ(fresh->GetCharacter(0)->GetSize(), 12);
  EXPECT_EQ(fresh->GetCharacter(0)->GetColor().GetCode(), kColorRgb | 0xFF);
  EXPECT_EQ(fresh->GetCharacter(0)->GetCount(), 0);
  EXPECT_EQ(fresh->GetString(), u"");
  EXPECT_EQ(fresh->TextBlock().defaultTabStop.GetFloat(), 100.0f);
  EXPECT_EQ(fresh->GetTabStopCount(), 1);
  // The frame is the shape's: pin in the middle, the shape's size.
  EXPECT_DOUBLE_EQ(fresh->GetWidth(), 100);
  EXPECT_DOUBLE_EQ(fresh->GetHeight(), 50);

  document.useDefaults = false;
  auto plain = CMVText::CreateForPaint(*paint);
  EXPECT_EQ(plain->GetCharacter(0)->GetSize(), 10);
  EXPECT_EQ(plain->TextBlock().defaultTabStop.GetFloat(), 127.0f);
  EXPECT_EQ(plain->TextBlock().background.GetValue().GetCode() & kColorNone, kColorNone);
}

TEST_F(TextObjectTest, StoredFormReadsBackToTheSameBytes) {
  MakeRichText();
  const auto bytes = StoredBytes(*text);
  auto copy = ReadBack(bytes, mv::kFormatVersionCurrent);
  EXPECT_EQ(StoredBytes(*copy), bytes);
  EXPECT_EQ(copy->GetString(), text->GetString());
  ASSERT_EQ(copy->GetCharacterCount(), 3);
  EXPECT_TRUE(copy->GetCharacter(0)->size.HasFormula());
  EXPECT_EQ(copy->GetCharacter(1)->GetAlpha(), 40);
  EXPECT_EQ(copy->GetCharacter(2)->GetHyperlink(), 3);
  ASSERT_EQ(copy->GetTabStopCount(), 2);
  EXPECT_EQ(copy->TextBlock().GetTabStop(1).position.GetFloat(), 80.0f);
  EXPECT_EQ(copy->TextBlock().GetTabStop(1).alignment.GetByte(), 3);
}

TEST_F(TextObjectTest, SavingReportsTheFontsAndHyperlinksInUse) {
  MakeRichText();
  text->GetCharacter(1)->SetFont(4);
  (void)StoredBytes(*text);
  EXPECT_EQ(document.usedFonts, (std::set<std::int32_t>{0, 4}));
  EXPECT_EQ(document.usedLinks, (std::set<std::int32_t>{3}));
}

TEST_F(TextObjectTest, OlderArchivesHaveNoAlphaCells) {
  MakeRichText();
  const auto bytes = StoredBytes(*text, CharFormatSet::kAlphaVersion);
  mv::Status status;
  auto copy = ReadBack(bytes, CharFormatSet::kAlphaVersion, &status);
  ASSERT_TRUE(status.ok());
  // Written always, read only from newer archives: the older reader stops
  // short of them and they keep their initial values.
  EXPECT_EQ(copy->GetCharacter(1)->GetAlpha(), 0);
  EXPECT_EQ(copy->TextBlock().backgroundAlpha.GetByte(), 0);
  EXPECT_EQ(copy->GetString(), text->GetString());
}

TEST_F(TextObjectTest, BulletsAreStoredFromTheirVersionOnAndOlderFilesReadWithout) {
  MakeRichText();
  CMVParaProps& p = *text->GetParagraph(1);
  p.bullet.SetByte(CMVParaProps::kCharBullet);
  p.bulletChar.SetInt(0x263A);
  p.bulletFont.SetInt(4);
  p.bulletSize.SetShort(150);
  p.bulletColor.SetColor(MV_COLOR(kColorRgb | 0xFF0000));

  const auto current = StoredBytes(*text);
  auto copy = ReadBack(current, mv::kFormatVersionCurrent);
  EXPECT_EQ(StoredBytes(*copy), current);
  const CMVParaProps& q = *copy->GetParagraph(1);
  EXPECT_TRUE(q.HasBullet());
  EXPECT_EQ(q.bulletChar.GetInt(), 0x263A);
  EXPECT_EQ(q.bulletFont.GetInt(), 4);
  EXPECT_EQ(q.bulletSize.GetShort(), 150);
  EXPECT_EQ(q.bulletColor.GetColor().GetCode(), kColorRgb | 0xFF0000);
  EXPECT_FALSE(copy->GetParagraph(0)->HasBullet());

  // The version before bullets has no room for them: its paragraphs read
  // with none and everything after them still lines up.
  const std::int32_t older = mv::kFormatVersionBullets - 1;
  const auto old = StoredBytes(*text, older);
  mv::Status status;
  auto fromOld = ReadBack(old, older, &status);
  ASSERT_TRUE(status.ok());
  EXPECT_FALSE(fromOld->GetParagraph(1)->HasBullet());
  EXPECT_EQ(fromOld->GetParagraph(1)->bulletChar.GetInt(), CMVParaProps::kDefaultBulletChar);
  EXPECT_EQ(fromOld->GetParagraph(1)->leftIndent.GetFloat(), 20.0f);
  EXPECT_EQ(fromOld->GetString(), text->GetString());
  EXPECT_EQ(fromOld->TextBlock().GetTabStop(1).position.GetFloat(), 80.0f);
  EXPECT_EQ(StoredBytes(*fromOld, older), old);
}

TEST_F(TextObjectTest, DamagedStoredFormsFailWithoutHarm) {
  MakeRichText();
  const auto bytes = StoredBytes(*text);
  for (std::size_t cut : {std::size_t{0}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    mv::Status status;
    auto copy = ReadBack({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)},
                         mv::kFormatVersionCurrent, &status);
    EXPECT_FALSE(status.ok());
  }
  // A huge run count is refused before anything is allocated.
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(text->CMVPlaceObject::Serialize(ar).ok());
  auto header = out.Take();
  header.insert(header.end(), {0xFF, 0xFF, 0xFF, 0x7F});
  mv::Status status;
  (void)ReadBack(header, mv::kFormatVersionCurrent, &status);
  EXPECT_FALSE(status.ok());
}

TEST_F(TextObjectTest, AStoredTextWithoutRunsGetsOneDefaultRun) {
  auto blank = std::make_unique<CMVText>(*paint);  // not initialised: empty lists
  const auto bytes = StoredBytes(*blank);
  mv::Status status;
  auto copy = ReadBack(bytes, mv::kFormatVersionCurrent, &status);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(copy->GetCharacterCount(), 1);
  EXPECT_EQ(copy->GetParagraphCount(), 1);
}

TEST_F(TextObjectTest, CopiesCarryEveryList) {
  MakeRichText();
  auto copy = std::make_unique<CMVText>(*paint);
  copy->CopyFrom(*text);
  EXPECT_EQ(StoredBytes(*copy), StoredBytes(*text));
  EXPECT_NE(copy->GetCharacter(0), text->GetCharacter(0));
  ASSERT_EQ(copy->GetTabStopCount(), 2);
  EXPECT_NE(&copy->TextBlock().GetTabStop(0), &text->TextBlock().GetTabStop(0));
}

TEST_F(TextObjectTest, CellsByPropertyNumber) {
  MakeRichText();
  EXPECT_EQ(text->GetCell(1, 0, 0), &paint->WidthCell());
  EXPECT_EQ(text->GetCell(26, 0, 0), &text->WidthCell());
  EXPECT_EQ(text->GetCell(6, 0, 0), text->GetCell(133, 0, 0));
  EXPECT_EQ(text->GetCell(6, 0, 0), &text->FlipXCell());
  EXPECT_EQ(text->GetCell(42, 0, 0), &text->TextCell());
  EXPECT_EQ(text->GetCell(157, 0, 0), &text->CharPropEventCell());
  EXPECT_EQ(text->GetCell(39, 0, 0), &text->TextBlock().defaultTabStop);
  EXPECT_EQ(text->GetCell(22, 0, 0), nullptr);  // not one-dimensional
  EXPECT_EQ(text->GetCell(138, 0, 0), nullptr);
  EXPECT_EQ(text->GetCell(86, 1, 0), &text->GetCharacter(1)->size);
  EXPECT_EQ(text->GetCell(165, 2, 0), &text->GetCharacter(2)->alpha);
  EXPECT_EQ(text->GetCell(86, 3, 0), nullptr);
  EXPECT_EQ(text->GetCell(97, 1, 0), &text->GetParagraph(1)->horizontalAlign);
  EXPECT_EQ(text->GetCell(41, 1, 0), &text->TextBlock().GetTabStop(1).position);
  EXPECT_EQ(text->GetCell(41, 2, 0), nullptr);
  EXPECT_EQ(text->GetCell(143, 0, 0), &paint->HyperlinkCell());

  int row = -1;
  EXPECT_EQ(text->FindNumber(&text->GetCharacter(2)->spacing, nullptr, &row), 92);
  EXPECT_EQ(row, 2);
}

// The shape's protection and miscellaneous cells, answered through its
// text: reads and listings of the text leave the shape without cells of
// its own, a write through the text makes them in the shape.
TEST_F(TextObjectTest, TheShapesUnmadeCellsStayUnmadeThroughItsText) {
  MakeRichText();
  ASSERT_FALSE(paint->HasSettingCells());
  EXPECT_TRUE(text->GetBoolByNumber(73));
  EXPECT_FALSE(text->GetBoolByNumber(62));
  for (const auto& [cell, number] : text->ListCells()) EXPECT_FALSE(number >= 55 && number <= 73) << number;
  EXPECT_FALSE(paint->HasSettingCells());
  const CMVProperty* made = text->GetCell(62, 0, 0);
  EXPECT_TRUE(paint->HasSettingCells());
  EXPECT_EQ(made, &paint->Protection().lockDelete);
  EXPECT_EQ(static_cast<CMVSIOwner&>(*text).UnmadeCell(62), nullptr);
}

// The text-block cells (margins, alignment, background, tabs): reads of
// every kind answer the shared defaults without making the text's own
// group, and so do copies, styles without the group, a default tab step and
// the walks over every cell; a cell asked for by number (as a formula
// reading it asks), a tab stop or a changed value makes it. The stored form
// is the same either way, and a read that finds only defaults makes none.
TEST_F(TextObjectTest, TextBlockCellsAreMadeOnTheFirstWriteOnly) {
  const CMVTextBlockProps& defaults = CMVTextBlockProps::Defaults();
  text->SetTextString(u"plain", -1);
  text->NormaliseFormatCounts(nullptr);
  EXPECT_DOUBLE_EQ(text->GetTopMargin(), 0);
  EXPECT_DOUBLE_EQ(text->GetDoubleByNumber(39), CMVTextBlockProps::kDefaultTabStop);
  EXPECT_TRUE(text->GetColorByNumber(38)->IsNone());
  EXPECT_TRUE(text->HasNoFormulaByNumber(164));
  EXPECT_EQ(text->ReadCell(34, 0, 0), &defaults.topMargin);
  EXPECT_EQ(text->GetCell(40, 0, 0), nullptr);
  for (const auto& [cell, number] : text->ListCells())
    EXPECT_FALSE((number >= 33 && number <= 41) || number == 164) << number;
  text->UpdateLayout();
  text->NotifyAllChanged();
  text->RecompileTextFormulas();
  const mv::AppliedStyle runsOnly{u"Accent", 0x10};
  text->ApplyTextStyle(&runsOnly, nullptr);
  text->ApplyTextStyle(nullptr, nullptr);
  CMVTabsCommand defaultStep;
  defaultStep.flags = CMVTabsCommand::kDefaultGiven;
  defaultStep.defaultTabStop = CMVTextBlockProps::kDefaultTabStop;
  text->ApplyTabsCommand(defaultStep, nullptr);
  auto copy = std::make_unique<CMVText>(*paint);
  copy->CopyFrom(*text);
  EXPECT_FALSE(text->HasTextBlockCells());
  EXPECT_FALSE(copy->HasTextBlockCells());
  const std::vector<std::uint8_t> plain = StoredBytes(*text);
  const auto size = text->GetCharacter(0)->GetSize();

  // A formula reading a margin asks for the cell by number: the group is
  // made and the graph links the real cell, whose changes the formula follows.
  ASSERT_TRUE(text->SetFormula(nullptr, &text->GetCharacter(0)->size, 86, u"TopMargin*2", true, false));
  ASSERT_TRUE(text->HasTextBlockCells());
  EXPECT_EQ(text->GetCell(34, 0, 0), &text->TextBlock().topMargin);
  Act([&](CMVUndoManager* u) { (void)text->SetFloat(&text->EditTextBlock().topMargin, 34, 6, u, 0); });
  EXPECT_EQ(text->GetCharacter(0)->GetSize(), 12);
  bool listed = false;
  for (const auto& [cell, number] : text->ListCells()) listed |= number == 34 && cell == &text->TextBlock().topMargin;
  EXPECT_TRUE(listed);
  EXPECT_DOUBLE_EQ(defaults.topMargin.GetDouble(), 0);
  copy->CopyFrom(*text);
  ASSERT_TRUE(copy->HasTextBlockCells());
  EXPECT_DOUBLE_EQ(copy->GetTopMargin(), 6);

  // Made cells back at their defaults store as none; texts read back in
  // turns with and without a changed block make a group for the changed
  // ones only (the reader's spare group passes from one to the next).
  text->EditTextBlock().topMargin.SetFloat(0);
  (void)text->RemoveFormula(&text->GetCharacter(0)->size, 86, 0, nullptr);
  text->GetCharacter(0)->SetSize(size);
  EXPECT_EQ(StoredBytes(*text), plain);
  copy->EditTextBlock().background.SetColor(MV_COLOR(kColorRgb | 0xFF));
  const std::vector<std::uint8_t> changed = StoredBytes(*copy);
  for (const auto& [bytes, made] :
       {std::pair{plain, false}, std::pair{changed, true}, std::pair{plain, false}, std::pair{changed, true}}) {
    std::unique_ptr<CMVText> read = ReadBack(bytes, mv::kFormatVersionCurrent);
    EXPECT_EQ(read->HasTextBlockCells(), made);
    EXPECT_DOUBLE_EQ(read->GetTopMargin(), made ? 6 : 0);
    EXPECT_EQ(StoredBytes(*read), bytes);
  }

  // A tab stop is kept in the group.
  auto tabbed = CMVText::CreateForPaint(*paint);
  CMVTabStop tab;
  tab.position.SetFloat(40);
  tabbed->InsertTabStop(0, tab, nullptr);
  ASSERT_TRUE(tabbed->HasTextBlockCells());
  EXPECT_EQ(tabbed->GetCell(41, 0, 0), &tabbed->TextBlock().GetTabStop(0).position);
}

TEST_F(TextObjectTest, AChangedCellInvalidatesWhatDependsOnIt) {
  MakeRichText();
  struct Case {
    const char* name;
    CMVProperty* cell;
    bool widthsValid, linesValid;
    std::uint32_t flags;
  };
  const Case kCases[] = {
      {"run size", &text->GetCharacter(1)->size, false, true, CMVText::kRunsChanged | CMVText::kLayoutRefresh},
      {"run count", &text->GetCharacter(0)->count, false, true, CMVText::kRunsChanged | CMVText::kLayoutRefresh},
      {"paragraph alignment", &text->GetParagraph(0)->horizontalAlign, true, false,
       CMVText::kParagraphsChanged | CMVText::kLayoutRefresh},
      {"margin", &text->EditTextBlock().leftMargin, true, false, CMVText::kParagraphsChanged | CMVText::kLayoutRefresh},
      {"tab position", &text->EditTextBlock().GetTabStop(0).position, true, false,
       CMVText::kParagraphsChanged | CMVText::kLayoutRefresh},
      {"the string", &text->TextCell(), false, true, CMVText::kStringChanged | CMVText::kLayoutRefresh},
      {"height", &text->HeightCell(), true, false, CMVText::kParagraphsChanged | CMVText::kLayoutRefresh},
      {"width", &text->WidthCell(), true, true, CMVText::kLayoutRefresh},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    text->SetCachesValid();
    text->ClearTextFlags(0xFFFFFFFFu);
    EXPECT_TRUE(text->OnCellChanged(c.cell));
    EXPECT_EQ(text->IsWidthCacheValid(), c.widthsValid);
    EXPECT_EQ(text->IsLineListValid(), c.linesValid);
    EXPECT_EQ(text->GetTextFlags(), c.flags);
  }
}

TEST_F(TextObjectTest, ALayoutIsMadeByTheFirstLayoutOrMeasure) {
  MakeRichText();
  // Made, edited, copied or read: never laid out, the text reads as
  // holding no lines, no advances and an empty extent.
  auto copy = CMVText::CreateForPaint(*paint);
  copy->AssignFrom(*text);
  for (const CMVText* t : {text.get(), copy.get()}) {
    EXPECT_FALSE(t->HasLayout());
    EXPECT_FALSE(t->IsWidthCacheValid());
    EXPECT_FALSE(t->IsLineListValid());
    EXPECT_EQ(t->Lines().GetCount(), 0);
    EXPECT_EQ(t->Widths().GetSize(), 0);
    EXPECT_TRUE(t->GetTextBounds().IsEmpty());
  }
  // A measure makes the advances, not the lines; a layout both.
  EXPECT_GT(text->GetTextWidth(text->GetString()), 0);
  EXPECT_TRUE(text->HasLayout());
  EXPECT_TRUE(text->IsWidthCacheValid());
  EXPECT_FALSE(text->IsLineListValid());
  text->UpdateLayout();
  EXPECT_TRUE(text->IsLineListValid());
  EXPECT_GT(text->Lines().GetCount(), 0);
  EXPECT_FALSE(text->GetTextBounds().IsEmpty());
  // An edit invalidates the layout it has; a copy or a read of a laid-out
  // text makes none.
  text->GetCharacter(1)->SetSize(20);
  EXPECT_TRUE(text->OnCellChanged(&text->GetCharacter(1)->size));
  EXPECT_FALSE(text->IsWidthCacheValid());
  text->UpdateLayout();
  auto laterCopy = CMVText::CreateForPaint(*paint);
  laterCopy->AssignFrom(*text);
  EXPECT_FALSE(laterCopy->HasLayout());
  mv::Status status;
  const auto read = ReadBack(StoredBytes(*text), mv::kFormatVersionCurrent, &status);
  ASSERT_TRUE(status.ok());
  EXPECT_FALSE(read->HasLayout());
  // Laid out again, the copy and the read text hold the lines the text has.
  laterCopy->UpdateLayout();
  read->UpdateLayout();
  EXPECT_EQ(laterCopy->Lines().GetCount(), text->Lines().GetCount());
  EXPECT_EQ(read->Lines().GetCount(), text->Lines().GetCount());
  EXPECT_DOUBLE_EQ(read->GetTextBounds().Width(), text->GetTextBounds().Width());
}

TEST_F(TextObjectTest, SettingARunCellThroughTheSetterRaisesCharPropEvent) {
  MakeRichText();
  document.graph.Begin();
  text->SetCachesValid();
  EXPECT_TRUE(text->SetShort(&text->GetCharacter(1)->size, 86, 14, nullptr, 157));
  EXPECT_FALSE(text->IsWidthCacheValid());
  // The shape saw both the run's cell and the event cell change.
  const auto& pending = document.graph.GetPending();
  EXPECT_NE(std::find(pending.begin(), pending.end(), static_cast<CMVSIOwner*>(paint.get())), pending.end());
  EXPECT_TRUE(document.graph.End());
  EXPECT_EQ(text->GetCharacter(1)->GetSize(), 14);
}

TEST_F(TextObjectTest, InsertingWithUndoRecordsTheIndexAndUndoRemovesIt) {
  MakeRichText();
  const auto before = StoredBytes(*text);
  Act([&](CMVUndoManager* u) {
    text->InsertParagraph(1, std::make_unique<CMVParaProps>(), u);
    text->InsertCharacter(3, std::make_unique<CharFormatSet>(), u);
    CMVTabStop tab;
    tab.position.SetFloat(60);
    text->InsertTabStop(1, tab, u);
  });
  EXPECT_EQ(LastGroupTypes(), (std::vector<int>{187, 186, 188}));
  EXPECT_EQ(text->TextBlock().GetTabStop(1).position.GetFloat(), 60.0f);
  EXPECT_EQ(text->TextBlock().GetTabStop(2).position.GetFloat(), 80.0f);
  Undo();
  EXPECT_EQ(StoredBytes(*text), before);
}

// A text keeps its first run and paragraph in room of its own: records
// inserted and removed anywhere, past that room and back to one, leave the
// very records given, in order.
TEST_F(TextObjectTest, RunsAndParagraphsKeepTheirRecordsThroughInsertsAndRemovals) {
  std::vector<CharFormatSet*> runs{text->GetCharacter(0)};
  std::vector<CMVParaProps*> paragraphs{text->GetParagraph(0)};
  const auto expectLists = [&](const char* step) {
    ASSERT_EQ(text->GetCharacterCount(), static_cast<std::int32_t>(runs.size())) << step;
    ASSERT_EQ(text->GetParagraphCount(), static_cast<std::int32_t>(paragraphs.size())) << step;
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(text->GetCharacter(static_cast<int>(i)), runs[i]) << step;
    for (std::size_t i = 0; i < paragraphs.size(); ++i)
      EXPECT_EQ(text->GetParagraph(static_cast<int>(i)), paragraphs[i]) << step;
  };
  // Positions past the end are clamped to it, as the text's edits rely on.
  const struct {
    const char* step;
    bool insert;
    int at;
  } steps[] = {
      {"before the first", true, 0}, {"at the end", true, 2},   {"in the middle", true, 1},
      {"past the end", true, 9},     {"the first", false, 0},   {"the last", false, 3},
      {"a middle one", false, 1},    {"down to one", false, 0}, {"into one again", true, 1},
  };
  for (const auto& s : steps) {
    if (s.insert) {
      const auto at = static_cast<std::size_t>(std::min<int>(s.at, static_cast<int>(runs.size())));
      auto run = std::make_unique<CharFormatSet>();
      auto paragraph = std::make_unique<CMVParaProps>();
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), run.get());
      paragraphs.insert(paragraphs.begin() + static_cast<std::ptrdiff_t>(at), paragraph.get());
      text->InsertCharacter(s.at, std::move(run), nullptr);
      text->InsertParagraph(s.at, std::move(paragraph), nullptr);
    } else {
      const auto at = static_cast<std::size_t>(s.at);
      text->RemoveCharacter(s.at, nullptr);
      text->RemoveParagraph(s.at, nullptr);
      runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(at));
      paragraphs.erase(paragraphs.begin() + static_cast<std::ptrdiff_t>(at));
    }
    expectLists(s.step);
  }
}

TEST_F(TextObjectTest, DetachingLeavesNoCellInTheGraph) {
  MakeRichText();
  // Formulas elsewhere that read the text's cells make them sources.
  ASSERT_TRUE(text->SetFormula(nullptr, &text->GetCharacter(1)->alpha, 165, u"Char.Alpha3", true, false));
  ASSERT_TRUE(text->GetCharacter(2)->alpha.IsSource());
  text->DetachAllProperties();
  EXPECT_FALSE(text->GetCharacter(2)->alpha.IsSource());
  EXPECT_TRUE(document.graph.GetDependents(&text->GetCharacter(2)->alpha).empty());
  EXPECT_TRUE(document.graph.GetDependents(&paint->WidthCell()).empty());
}

TEST(CharFormatSetTest, ClearDifferingMask) {
  struct Case {
    const char* name;
    void (*change)(CharFormatSet&);
    std::uint32_t want;
  };
  const Case kCases[] = {
      {"bold and size", [](CharFormatSet& s) { s.SetStyle(CharFormatSet::kBold); s.SetSize(14); },
       CharFormatSet::kMaskAll & ~(0x01u | CharFormatSet::kMaskSize)},
      {"font", [](CharFormatSet& s) { s.SetFont(3); }, CharFormatSet::kMaskAll & ~CharFormatSet::kMaskFont},
      {"character set", [](CharFormatSet& s) { s.SetLanguage(128); },
       CharFormatSet::kMaskAll & ~CharFormatSet::kMaskCharset},
      {"colour", [](CharFormatSet& s) { s.SetColor(MV_COLOR(3)); },
       CharFormatSet::kMaskAll & ~CharFormatSet::kMaskColor},
      {"position", [](CharFormatSet& s) { s.SetPos(1); }, CharFormatSet::kMaskAll & ~CharFormatSet::kMaskPos},
      {"spacing", [](CharFormatSet& s) { s.SetSpacing(0.25); },
       CharFormatSet::kMaskAll & ~CharFormatSet::kMaskSpacing},
      {"alpha and hyperlink are not compared", [](CharFormatSet& s) { s.SetAlpha(50); s.SetHyperlink(2); },
       CharFormatSet::kMaskAll},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CharFormatSet a, b;
    c.change(b);
    std::uint32_t mask = CharFormatSet::kMaskAll;
    a.ClearDifferingMask(b, mask);
    EXPECT_EQ(mask, c.want);
  }
}

TEST(CharFormatSetTest, CopyAndSpacing) {
  CharFormatSet a;
  a.SetSpacing(0.1);  // stored as float
  EXPECT_EQ(a.spacing.GetFloat(), 0.1f);
  a.SetFont(4);
  a.SetCount(9);
  a.SetHyperlink(6);
  a.SetAlpha(70);
  CharFormatSet b;
  b.CopyFrom(a);
  EXPECT_EQ(b.GetFont(), 4);
  EXPECT_EQ(b.GetCount(), 9);
  EXPECT_EQ(b.GetHyperlink(), 6);
  EXPECT_EQ(b.GetAlpha(), 70);
  EXPECT_EQ(b.spacing.GetFloat(), 0.1f);
  EXPECT_TRUE(b.OwnsCell(&b.alpha));
  EXPECT_FALSE(b.OwnsCell(&a.alpha));
}

TEST(CharFormatSetTest, FontReferencesOutsideTheTableAreEmpty) {
  CIndexDecoder decoder;
  const int arial = decoder.AddFont(u"Arial");
  CharFormatSet run;
  run.SetFont(arial);
  EXPECT_EQ(run.GetFontRef(decoder).FaceName(), u"Arial");
  run.SetFont(arial + 5);
  EXPECT_EQ(run.GetFontRef(decoder).FaceName(), CIndexDecoder::DefaultFontEntry().FaceName());
}

}  // namespace

namespace {

TEST_F(TextObjectTest, StylesBindUnlockedRunCellsAndUnbindingKeepsValues) {
  text->SetTextString(u"styled", -1);
  CharFormatSet& run = *text->GetCharacter(0);
  run.SetSize(14);
  ASSERT_TRUE(text->SetFormula(nullptr, &run.size, 86, u"Width/7", true, false));
  run.size.GetFormula()->SetFlag(CMVFormula::kLocked);
  run.ApplyStyleFormulas(std::u16string(u"Accent"), *text, nullptr);
  EXPECT_TRUE(run.font.HasFormula());
  EXPECT_TRUE(run.color.HasFormula());
  EXPECT_TRUE(run.alpha.HasFormula());
  EXPECT_EQ(text->GetCellFormulaText(run.size), u"=Width/7");  // locked: left alone
  run.SetFont(3);
  run.ApplyStyleFormulas(std::nullopt, *text, nullptr);
  EXPECT_FALSE(run.font.HasFormula());
  EXPECT_EQ(run.GetFont(), 3);
  EXPECT_TRUE(run.alpha.HasFormula());  // alpha is not unbound
  EXPECT_TRUE(run.size.HasFormula());
}

}  // namespace

namespace {

TEST_F(TextObjectTest, RecompilingKeepsEveryFormula) {
  MakeRichText();
  ASSERT_TRUE(text->SetFormula(nullptr, &text->EditTextBlock().GetTabStop(1).position, 41, u"Tab.Pos1*2", true, false));
  text->RecompileTextFormulas();
  EXPECT_EQ(text->GetCellFormulaText(text->GetCharacter(0)->size), u"Width/10");
  EXPECT_EQ(text->GetCellFormulaText(text->TextBlock().GetTabStop(1).position), u"Tab.Pos1*2");
}

}  // namespace

namespace {

// The shape owns the text block it is given and answers it as its text.
TEST_F(TextObjectTest, AShapeOwnsTheTextBlockItIsGiven) {
  CMVText* given = text.get();
  paint->SetTextBlock(std::move(text));
  EXPECT_EQ(paint->GetTextBlockIfAny(), given);
  paint->SetTextBlock(nullptr);
  EXPECT_EQ(paint->GetTextBlockIfAny(), nullptr);
}

}  // namespace

namespace {

// Stored documents keep formulas with identifiers in place of cell
// addresses: a text formula reading its shape's cells, its own or both
// comes back from that form unchanged, reading the same cells.
TEST_F(TextObjectTest, FormulasReadingTheShapeUnbindAndRebind) {
  MakeRichText();
  (void)paint->AddConnectionPointAt(nullptr, MVDPoint{30, 10}, -1);  // local (30, 10)
  struct Case {
    const char* name;
    CMVProperty* cell;
    int number;
    std::u16string formula;
  };
  const Case kCases[] = {
      {"shape's single cell", &text->WidthCell(), 26, u"Width*0.5"},
      {"shape's row", &text->PinXCell(), 31, u"Connect.X1+Connect.Y1"},
      {"own cells and the shape's", &text->EditTextBlock().leftMargin, 36, u"Tab.Pos1/8+TextWidth/100+Height"},
      {"run cell", &text->GetCharacter(0)->size, 86, u"Width/10"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(text->SetFormula(nullptr, c.cell, c.number, c.formula, true, false));
    c.cell->Evaluate();
    const std::u16string before = text->GetCellFormulaText(*c.cell);
    const double value = c.cell->GetDouble();
    CMVFormula* formula = c.cell->GetFormula();
    ASSERT_TRUE(text->UnbindReferences(formula));
    EXPECT_TRUE(formula->HasFlag(CMVFormula::kUnbound));
    text->BindReferences(formula);
    EXPECT_FALSE(formula->HasFlag(CMVFormula::kUnbound));
    EXPECT_EQ(text->GetCellFormulaText(*c.cell), before);
    c.cell->Invalidate();
    c.cell->Evaluate();
    EXPECT_DOUBLE_EQ(c.cell->GetDouble(), value);
  }
}

}  // namespace

namespace mv::testing {
namespace {

// The text's own default local-pin formulas name its own size cells: they go
// to identifier form and back, and still follow the text's size, not the
// shape's.
TEST_F(TextTest, DefaultLocalPinFormulasUnbindAndRebind) {
  struct Case {
    const char* name;
    CMVProperty* cell;
    CMVProperty* size;
    int sizeNumber;
    std::u16string formula;
  };
  const Case kCases[] = {
      {"LocPinX", &text->LocPinXCell(), &text->WidthCell(), 26, u"TextWidth*0.5"},
      {"LocPinY", &text->LocPinYCell(), &text->HeightCell(), 27, u"TextHeight*0.5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVFormula* formula = c.cell->GetFormula();
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(text->GetCellFormulaText(*c.cell), c.formula);
    ASSERT_TRUE(text->UnbindReferences(formula));
    text->BindReferences(formula);
    EXPECT_EQ(text->GetCellFormulaText(*c.cell), c.formula);
    Act([&](CMVUndoManager* u) { (void)text->SetDouble(c.size, c.sizeNumber, 40, u, 0); });
    c.cell->Evaluate();
    EXPECT_DOUBLE_EQ(c.cell->GetDouble(), 20) << "follows the text's own size";
  }
}

// A text block's frame follows its own shape: its four frame formulas read
// the shape's cells ("Width", not "Parent.Width", which names the shape's
// container), stay out of the graph (the shape re-decides them itself) and
// are built exactly as compiling their text leaves them. Its move event
// follows nothing.
TEST_F(TextTest, NewTextBlockFollowsItsShape) {
  auto fresh = CMVText::CreateForPaint(*paint);
  EXPECT_FALSE(fresh->EventMoveCell().HasFormula());
  const auto describe = [&](CMVProperty& cell) {
    return mv::testing::DescribeFormula(cell, fresh.get(), document.graph, {&paint->WidthCell(), &paint->HeightCell()});
  };
  const std::tuple<CMVProperty*, int, std::u16string_view> kCases[] = {
      {&fresh->PinXCell(), 4, u"Width*0.5"},
      {&fresh->PinYCell(), 5, u"Height*0.5"},
      {&fresh->WidthCell(), 1, u"_HYP(Width*1.0;Height*0.0)"},
      {&fresh->HeightCell(), 2, u"_HYP(Width*0.0;Height*1.0)"},
  };
  for (const auto& [cell, number, formula] : kCases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(fresh->GetCellFormulaText(*cell), formula);
    EXPECT_TRUE(cell->IsGuarded());
    const std::string built = describe(*cell);
    EXPECT_TRUE(built.ends_with(" reads")) << built;
    const std::uint8_t flags = cell->GetFormula()->GetFlags();
    (void)fresh->DropFormula(nullptr, cell, number);
    ASSERT_TRUE(fresh->SetCellFormula(nullptr, cell, number, formula, false, false));
    cell->GetFormula()->SetFlags(flags);
    EXPECT_EQ(built, describe(*cell));
  }
}

// Objects made one after another share the default formulas the first one
// built (a text block's frame and local pin, a shape's local pin): each
// later object takes the kept code and ends as building left the first, its
// own source and auxiliary bits kept. Each object is made in a thread of
// its own (a fresh keep) or after a plain one in the same thread.
TEST_F(TextTest, LaterObjectsEndWithTheDefaultFormulasTheFirstBuilt) {
  const auto made = [&](bool afterAnother, bool sourceAndAuxiliary) {
    std::vector<std::string> out;
    std::thread([&] {
      if (afterAnother) {
        auto first = CMVText::CreateForPaint(*paint);
        first->RemoveFromGraph(nullptr);
        CMVPaint firstShape(&page, 20);
        Place(firstShape, 20, 10, 40, 20, 20, 10);
        firstShape.Init();
        firstShape.RemoveFromGraph(nullptr);
      }
      auto fresh = std::make_unique<CMVText>(*paint);
      CMVPaint shape(&page, 21);
      if (sourceAndAuxiliary) {
        fresh->PinXCell().SetSource();
        fresh->HeightCell().SetAuxiliary();
        fresh->LocPinYCell().SetSource();
        shape.LocPinXCell().SetAuxiliary();
      }
      fresh->Init();
      Place(shape, 20, 10, 40, 20, 20, 10);
      shape.Init();
      const auto describe = [&](CMVProperty& cell, const CMVSIOwner* owner) {
        const auto& link = static_cast<CMVLinkProperty&>(cell);
        out.push_back(mv::testing::DescribeFormula(cell, owner, document.graph,
                                                   {&paint->WidthCell(), &paint->HeightCell(), &fresh->WidthCell(),
                                                    &fresh->HeightCell(), &shape.WidthCell(), &shape.HeightCell()}) +
                      " shared " + std::to_string(link.GetSharedRecord() != nullptr) + " source " +
                      std::to_string(cell.IsSource()) + " auxiliary " + std::to_string(cell.IsAuxiliary()));
      };
      for (CMVProperty* cell : {&fresh->PinXCell(), &fresh->PinYCell(), &fresh->WidthCell(), &fresh->HeightCell(),
                                &fresh->LocPinXCell(), &fresh->LocPinYCell()}) {
        describe(*cell, fresh.get());
      }
      describe(shape.LocPinXCell(), &shape);
      describe(shape.LocPinYCell(), &shape);
      fresh->RemoveFromGraph(nullptr);
      shape.RemoveFromGraph(nullptr);
    }).join();
    return out;
  };
  for (const bool sourceAndAuxiliary : {false, true}) {
    SCOPED_TRACE(sourceAndAuxiliary);
    const std::vector<std::string> built = made(false, sourceAndAuxiliary);
    EXPECT_EQ(made(true, sourceAndAuxiliary), built);
    EXPECT_TRUE(built[0].ends_with("shared 1 source " + std::to_string(sourceAndAuxiliary) + " auxiliary 0"))
        << built[0];
    EXPECT_TRUE(built[7].ends_with(" reads 5 shared 1 source 0 auxiliary 0")) << built[7];
  }
  // A resized text keeps its own constants, then the kept ones return.
  auto wide = std::make_unique<CMVText>(*paint);
  wide->WidthCell().SetDouble(paint->GetWidth() * 2);
  wide->Init();
  EXPECT_EQ(wide->GetCellFormulaText(wide->WidthCell()), u"_HYP(Width*2.0;Height*0.0)");
  auto plain = CMVText::CreateForPaint(*paint);
  EXPECT_EQ(plain->GetCellFormulaText(plain->WidthCell()), u"_HYP(Width*1.0;Height*0.0)");
  EXPECT_EQ(plain->GetCellFormulaText(plain->PinYCell()), u"Height*0.5");
  paint->WidthCell().SetDouble(300);
  paint->HeightCell().SetDouble(80);
  for (CMVText* t : {wide.get(), plain.get()}) {
    for (CMVDoubleProp* cell : {&t->WidthCell(), &t->HeightCell(), &t->PinXCell(), &t->PinYCell()}) {
      cell->Invalidate();
      cell->Evaluate();
    }
  }
  EXPECT_DOUBLE_EQ(wide->GetWidth(), 600);
  EXPECT_DOUBLE_EQ(plain->GetWidth(), 300);
  EXPECT_DOUBLE_EQ(plain->GetHeight(), 80);
  EXPECT_DOUBLE_EQ(plain->GetPinX(), 150);
  EXPECT_DOUBLE_EQ(plain->GetPinY(), 40);
  wide->RemoveFromGraph(nullptr);
  plain->RemoveFromGraph(nullptr);
}

// A shape in a group: its text block is placed against the shape, whatever
// the group's size, and centre- and bottom-aligned lines stay inside it.
TEST_F(TextTest, TextOfAGroupedShapeSitsInsideItsShape) {
  auto group = std::make_unique<CMVPaint>(&page, 10);
  Place(*group, 200, 167.7, 400, 335.4, 200, 167.7);
  auto shape = std::make_unique<CMVPaint>(group.get(), 11);
  Place(*shape, 100, 60, 100, 70.6, 50, 35.3);
  shape->SetTextBlock(CMVText::CreateForPaint(*shape));
  CMVText& block = *shape->GetTextBlockIfAny();
  block.GetParagraph(0)->lineSpacing.SetDouble(20);

  // The values come from the graph and the shape's own re-deciding.
  const auto check = [&](double height) {
    EXPECT_DOUBLE_EQ(block.GetHeight(), height);
    EXPECT_DOUBLE_EQ(block.GetWidth(), 100);
    EXPECT_DOUBLE_EQ(block.GetPinY(), height / 2);
    for (std::uint8_t align : {std::uint8_t{1}, std::uint8_t{2}}) {
      SCOPED_TRACE(align);
      block.EditTextBlock().verticalAlign.SetByte(align);
      CMVTextWidthCache cache;
      cache.EnsureSize(1);
      cache.At(0) = 10;
      CMVTextLineList lines;
      block.LayoutLines(lines, cache, u"a", block.GetWidth());
      const CMVTextLine& line = lines.At(0);
      const double top = block.LocalToParent({0, line.y}).y;
      const double bottom = block.LocalToParent({0, line.y + line.height}).y;
      EXPECT_GE(top, 0);
      EXPECT_LE(bottom, height + 1e-9);
      EXPECT_NEAR(bottom, align == 2 ? height : (height + 20) / 2, 1e-9);
    }
  };
  check(70.6);
  Act([&](CMVUndoManager* u) { ASSERT_TRUE(group->SetHeight(u, 500)); });
  check(70.6);
  Act([&](CMVUndoManager* u) { ASSERT_TRUE(shape->SetHeight(u, 90)); });
  check(90);
  Undo();
  check(70.6);
}

}  // namespace
}  // namespace mv::testing
