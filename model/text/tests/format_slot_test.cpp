// Shared run and paragraph records: equal plain records become one record,
// a record the graph or a script may know stays the text's own, and a write
// through one text never reaches another.
#include "model/text/format_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/text_attribute_groups.h"
#include "model/text/char_format_set.h"
#include "model/text/tests/text_fixture.h"

namespace {

using mv::testing::StoredBytes;
using mv::testing::TextTest;

// A record's stored values (writing changes nothing, though the cells'
// writers take them as changeable).
std::vector<std::uint8_t> Bytes(const CharFormatSet& record) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  EXPECT_TRUE(const_cast<CharFormatSet&>(record).Serialize(ar).ok());
  return out.Take();
}

std::vector<std::uint8_t> Bytes(const CMVParaProps& record) {
  auto& r = const_cast<CMVParaProps&>(record);
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  for (CMVProperty* cell : {static_cast<CMVProperty*>(&r.charCount), static_cast<CMVProperty*>(&r.leftIndent),
                            static_cast<CMVProperty*>(&r.rightIndent), static_cast<CMVProperty*>(&r.firstIndent),
                            static_cast<CMVProperty*>(&r.spaceBefore), static_cast<CMVProperty*>(&r.spaceAfter),
                            static_cast<CMVProperty*>(&r.lineSpacing), static_cast<CMVProperty*>(&r.horizontalAlign)}) {
    EXPECT_TRUE(cell->Serialize(ar).ok());
  }
  for (CMVProperty* cell : r.BulletCells()) EXPECT_TRUE(cell->Serialize(ar).ok());
  return out.Take();
}

// A run as imported texts carry it, changed by `edit`.
FormatSlot<CharFormatSet> RunSlot(const std::function<void(CharFormatSet&)>& edit = {}) {
  auto run = std::make_unique<CharFormatSet>();
  run->SetCount(5);
  run->SetSize(8);
  run->SetFont(2);
  if (edit) edit(*run);
  return FormatSlot<CharFormatSet>(std::move(run));
}

FormatSlot<CMVParaProps> ParagraphSlot(const std::function<void(CMVParaProps&)>& edit = {}) {
  auto paragraph = std::make_unique<CMVParaProps>();
  paragraph->charCount.SetLong(5);
  paragraph->horizontalAlign.SetByte(CMVParaProps::kCentre);
  if (edit) edit(*paragraph);
  return FormatSlot<CMVParaProps>(std::move(paragraph));
}

TEST(FormatSlotTest, EqualPlainRecordsShareOneRecordThatReadsAsTheirOwn) {
  FormatSlot<CharFormatSet> a = RunSlot(), b = RunSlot();
  const auto bytes = Bytes(a.Read());
  a.Share();
  b.Share();
  ASSERT_TRUE(a.IsShared());
  ASSERT_TRUE(b.IsShared());
  EXPECT_EQ(&a.Read(), &b.Read());
  EXPECT_EQ(Bytes(a.Read()), bytes);
  // Reading through the const accessors leaves the record shared.
  EXPECT_EQ(std::as_const(a)->GetSize(), 8);
  EXPECT_TRUE(a.IsShared());

  FormatSlot<CMVParaProps> p = ParagraphSlot(), q = ParagraphSlot();
  p.Share();
  q.Share();
  EXPECT_TRUE(p.IsShared());
  EXPECT_EQ(&p.Read(), &q.Read());
}

// `other`, differing from the shared `base` in one stored value, shares a
// record of its own values.
template <class T>
void ExpectSharedApart(const FormatSlot<T>& base, FormatSlot<T> other) {
  const auto bytes = Bytes(other.Read());
  ASSERT_NE(bytes, Bytes(base.Read()));
  other.Share();
  EXPECT_TRUE(other.IsShared());
  EXPECT_NE(&other.Read(), &base.Read());
  EXPECT_EQ(Bytes(other.Read()), bytes);
}

// Every stored value tells records apart, bit for bit.
TEST(FormatSlotTest, ADifferingStoredValueKeepsRecordsApart) {
  const struct {
    const char* name;
    std::function<void(CharFormatSet&)> edit;
  } runs[] = {
      {"count", [](CharFormatSet& r) { r.SetCount(6); }},
      {"style", [](CharFormatSet& r) { r.SetStyle(CharFormatSet::kBold); }},
      {"language", [](CharFormatSet& r) { r.SetLanguage(2); }},
      {"size", [](CharFormatSet& r) { r.SetSize(9); }},
      {"font", [](CharFormatSet& r) { r.SetFont(3); }},
      {"color", [](CharFormatSet& r) { r.SetColor(MV_COLOR(kColorRgb | 0x0000FF)); }},
      {"pos", [](CharFormatSet& r) { r.SetPos(1); }},
      {"spacing", [](CharFormatSet& r) { r.SetSpacing(0.5); }},
      {"negative zero spacing", [](CharFormatSet& r) { r.SetSpacing(-0.0); }},
      {"hyperlink", [](CharFormatSet& r) { r.SetHyperlink(4); }},
      {"alpha", [](CharFormatSet& r) { r.SetAlpha(30); }},
  };
  FormatSlot<CharFormatSet> base = RunSlot();
  base.Share();
  for (const auto& c : runs) {
    SCOPED_TRACE(c.name);
    ExpectSharedApart(base, RunSlot(c.edit));
  }

  const struct {
    const char* name;
    std::function<void(CMVParaProps&)> edit;
  } paragraphs[] = {
      {"count", [](CMVParaProps& p) { p.charCount.SetLong(6); }},
      {"left indent", [](CMVParaProps& p) { p.leftIndent.SetFloat(1); }},
      {"right indent", [](CMVParaProps& p) { p.rightIndent.SetFloat(1); }},
      {"first indent", [](CMVParaProps& p) { p.firstIndent.SetFloat(-0.0f); }},
      {"space before", [](CMVParaProps& p) { p.spaceBefore.SetFloat(1); }},
      {"space after", [](CMVParaProps& p) { p.spaceAfter.SetFloat(1); }},
      {"line spacing", [](CMVParaProps& p) { p.lineSpacing.SetFloat(-1.2f); }},
      {"alignment", [](CMVParaProps& p) { p.horizontalAlign.SetByte(CMVParaProps::kRight); }},
      {"bullet", [](CMVParaProps& p) { p.bullet.SetByte(CMVParaProps::kCharBullet); }},
      {"bullet character", [](CMVParaProps& p) { p.bulletChar.SetInt(u'*'); }},
      {"bullet font", [](CMVParaProps& p) { p.bulletFont.SetInt(3); }},
      {"bullet size", [](CMVParaProps& p) { p.bulletSize.SetShort(150); }},
      {"bullet colour", [](CMVParaProps& p) { p.bulletColor.SetColor(MV_COLOR(kColorRgb | 0x00FF00)); }},
  };
  FormatSlot<CMVParaProps> paragraph = ParagraphSlot();
  paragraph.Share();
  for (const auto& c : paragraphs) {
    SCOPED_TRACE(c.name);
    ExpectSharedApart(paragraph, ParagraphSlot(c.edit));
  }
}

// A formula, a graph flag or a reference handed out ties the record to its
// text: it keeps its address.
TEST(FormatSlotTest, RecordsTheGraphOrAScriptMayKnowStayOwn) {
  std::shared_ptr<const void> token;
  const struct {
    const char* name;
    std::function<void(CharFormatSet&)> edit;
  } runs[] = {
      {"formula", [](CharFormatSet& r) { (void)r.size.NewFormulaState(); }},
      {"source of a formula", [](CharFormatSet& r) { r.font.SetSource(); }},
      {"auxiliary", [](CharFormatSet& r) { r.color.SetAuxiliary(); }},
      {"counted source", [](CharFormatSet& r) { r.count.SetSource(); }},
      {"hyperlink source", [](CharFormatSet& r) { r.hyperlink.SetSource(); }},
      {"script reference", [&token](CharFormatSet& r) { token = r.LifetimeToken().lock(); }},
  };
  FormatSlot<CharFormatSet> plain = RunSlot();
  plain.Share();
  for (const auto& c : runs) {
    SCOPED_TRACE(c.name);
    FormatSlot<CharFormatSet> slot = RunSlot(c.edit);
    const CharFormatSet* own = &slot.Read();
    slot.Share();
    EXPECT_FALSE(slot.IsShared());
    EXPECT_EQ(&slot.Read(), own);
  }

  FormatSlot<CMVParaProps> referenced = ParagraphSlot([&token](CMVParaProps& p) { token = p.LifetimeToken().lock(); });
  FormatSlot<CMVParaProps> sourced = ParagraphSlot([](CMVParaProps& p) { p.charCount.SetSource(); });
  for (FormatSlot<CMVParaProps>* slot : {&referenced, &sourced}) {
    const CMVParaProps* own = &slot->Read();
    slot->Share();
    EXPECT_FALSE(slot->IsShared());
    EXPECT_EQ(&slot->Read(), own);
  }
}

TEST(FormatSlotTest, AWriterGetsAnOwnCopyAndTheOthersKeepTheShared) {
  FormatSlot<CharFormatSet> a = RunSlot(), b = RunSlot(), c = RunSlot();
  for (FormatSlot<CharFormatSet>* slot : {&a, &b, &c}) slot->Share();
  const auto bytes = Bytes(b.Read());

  CharFormatSet* own = a.get();
  EXPECT_FALSE(a.IsShared());
  EXPECT_NE(own, &b.Read());
  EXPECT_EQ(Bytes(*own), bytes);
  own->SetSize(20);
  EXPECT_EQ(b.Read().GetSize(), 8);

  b->SetStyle(CharFormatSet::kItalic);  // the non-const accessor writes too
  EXPECT_FALSE(b.IsShared());
  EXPECT_TRUE(c.IsShared());
  EXPECT_EQ(Bytes(c.Read()), bytes);

  // The last holder's record leaves the slot as its own.
  std::unique_ptr<CharFormatSet> taken = c.release();
  EXPECT_FALSE(c);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(Bytes(*taken), bytes);
  // And an equal record shared later starts a new one with the same values.
  FormatSlot<CharFormatSet> d = RunSlot();
  d.Share();
  EXPECT_EQ(Bytes(d.Read()), bytes);
}

TEST(FormatSlotTest, CopiesHoldTheSharedRecordOrCopyTheOwn) {
  FormatSlot<CharFormatSet> shared = RunSlot();
  shared.Share();
  const auto bytes = Bytes(shared.Read());
  FormatSlot<CharFormatSet> copy = shared.Copied();
  EXPECT_TRUE(copy.IsShared());
  EXPECT_EQ(&copy.Read(), &shared.Read());
  copy->SetSize(30);
  EXPECT_TRUE(shared.IsShared());
  EXPECT_EQ(Bytes(shared.Read()), bytes);
  // The original outlives its copies' holds, and they its.
  FormatSlot<CharFormatSet> second = shared.Copied();
  shared = FormatSlot<CharFormatSet>();
  EXPECT_EQ(Bytes(second.Read()), bytes);

  FormatSlot<CharFormatSet> own = RunSlot([](CharFormatSet& r) { r.font.SetSource(); });
  own.Share();
  FormatSlot<CharFormatSet> ownCopy = own.Copied();
  EXPECT_FALSE(ownCopy.IsShared());
  EXPECT_NE(&ownCopy.Read(), &own.Read());
  EXPECT_EQ(Bytes(ownCopy.Read()), Bytes(own.Read()));
  EXPECT_FALSE(FormatSlot<CharFormatSet>().Copied());
}

// A text of `paint` read from `bytes`, as the binary reader reads one.
std::unique_ptr<CMVText> ReadText(CMVPaint& paint, const std::vector<std::uint8_t>& bytes) {
  auto copy = std::make_unique<CMVText>(paint);
  mv::LeReader in(bytes);
  mv::ObjectStream ar(in, mv::kFormatVersionCurrent);
  EXPECT_TRUE(copy->Serialize(ar).ok());
  return copy;
}

// Texts read from one stored form share their records; an undoable edit, a
// formula or a removal on one text leaves the other as it was.
TEST_F(TextTest, TextsSharingRecordsChangeOneAtATime) {
  text->SetTextString(u"Box 1", -1);
  text->GetCharacter(0)->SetCount(5);
  text->GetCharacter(0)->SetSize(8);
  text->GetParagraph(0)->horizontalAlign.SetByte(CMVParaProps::kCentre);
  const auto bytes = StoredBytes(*text);
  const auto readBack = [&] { return ReadText(*paint, bytes); };
  auto first = readBack();
  auto second = readBack();
  ASSERT_EQ(StoredBytes(*first), bytes);

  Act([&](CMVUndoManager* u) {
    EXPECT_TRUE(first->SetShort(&first->GetCharacter(0)->size, 86, 20, u, 157));
    EXPECT_TRUE(first->SetByte(&first->GetParagraph(0)->horizontalAlign, 97, CMVParaProps::kRight, u, 157));
  });
  EXPECT_EQ(first->GetCharacter(0)->GetSize(), 20);
  EXPECT_EQ(StoredBytes(*second), bytes);
  Undo();
  EXPECT_EQ(StoredBytes(*first), bytes);

  ASSERT_TRUE(first->SetFormula(nullptr, &first->GetCharacter(0)->size, 86, u"Width/10", true, false));
  EXPECT_TRUE(first->GetCharacter(0)->size.HasFormula());
  EXPECT_FALSE(second->GetCharacter(0)->size.HasFormula());
  first->RemoveFromGraph(nullptr);

  auto copy = std::make_unique<CMVText>(*paint);
  copy->CopyFrom(*second);
  EXPECT_EQ(StoredBytes(*copy), bytes);
  copy->GetCharacter(0)->SetSize(30);
  copy->GetParagraph(0)->horizontalAlign.SetByte(CMVParaProps::kRight);
  EXPECT_EQ(StoredBytes(*second), bytes);
  copy->RemoveFromGraph(nullptr);

  Act([&](CMVUndoManager* u) {
    second->InsertCharacter(1, std::make_unique<CharFormatSet>(), u);
    second->RemoveCharacter(0, u);
  });
  EXPECT_NE(StoredBytes(*second), bytes);
  Undo();
  EXPECT_EQ(StoredBytes(*second), bytes);
  second->RemoveFromGraph(nullptr);
}

// Laying a text out only reads its paragraphs: texts read from one stored
// form keep sharing the record (a drawing's first paint lays out every text)
// and are laid out as a text with its own record is.
TEST_F(TextTest, LayingOutKeepsSharedRecordsShared) {
  text->SetTextString(u"Box 1 with a name too long for one line", -1);
  text->GetCharacter(0)->SetCount(39);
  text->GetCharacter(0)->SetSize(8);
  CMVParaProps& own = *text->GetParagraph(0);
  own.horizontalAlign.SetByte(CMVParaProps::kCentre);
  own.leftIndent.SetDouble(30);
  own.spaceBefore.SetDouble(20);
  const auto bytes = StoredBytes(*text);
  auto first = ReadText(*paint, bytes);
  auto second = ReadText(*paint, bytes);
  ASSERT_EQ(first->ReadParagraph(0), second->ReadParagraph(0)) << "read texts share one record";

  text->UpdateLayout();
  first->UpdateLayout();
  second->UpdateLayout();
  EXPECT_EQ(first->ReadParagraph(0), second->ReadParagraph(0)) << "the layout made a record the text's own";
  EXPECT_EQ(second->ReadParagraph(1), nullptr);
  ASSERT_GT(text->Lines().GetCount(), 1) << "the indent and wrap are read from the paragraph";
  ASSERT_EQ(first->Lines().GetCount(), text->Lines().GetCount());
  for (std::int32_t i = 0; i < text->Lines().GetCount(); ++i) {
    EXPECT_EQ(first->Lines().At(i).end, text->Lines().At(i).end) << i;
    EXPECT_EQ(first->Lines().At(i).width, text->Lines().At(i).width) << i;
  }
  const MVDRect a = first->GetTextBounds(), b = text->GetTextBounds();
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
  EXPECT_EQ(StoredBytes(*first), bytes);
  first->RemoveFromGraph(nullptr);
  second->RemoveFromGraph(nullptr);
}

// Laying a text out and asking which link lies under the pointer only read
// the runs: texts read from one stored form keep sharing the record while
// they are drawn and the pointer passes over them, and answer the link the
// record holds.
TEST_F(TextTest, LayingOutAndHoveringKeepSharedRunsShared) {
  text->SetTextString(u"Linked", -1);
  text->GetCharacter(0)->SetCount(6);
  text->GetCharacter(0)->SetHyperlink(7);
  const auto bytes = StoredBytes(*text);
  auto first = ReadText(*paint, bytes);
  auto second = ReadText(*paint, bytes);
  ASSERT_EQ(first->ReadCharacter(0), second->ReadCharacter(0)) << "read texts share one record";
  ASSERT_EQ(first->ReadCharacter(1), nullptr);

  first->UpdateLayout();
  EXPECT_EQ(first->ReadCharacter(0), second->ReadCharacter(0)) << "the layout made the record the text's own";
  ASSERT_GT(first->Lines().GetCount(), 0);
  const CMVTextLine& line = first->Lines().At(0);
  const double x = line.x + first->Widths().SumWidths(0, 2) + first->Widths().At(2) / 2;
  const MVDPoint over = first->LocalToWorld(MVDPoint{x, line.y + line.height / 2});
  EXPECT_EQ(first->GetHyperlinkAtPoint(over, nullptr), 7);
  EXPECT_EQ(first->GetHyperlinkAt(3), 7);
  std::int32_t start = -1, end = -1;
  EXPECT_EQ(first->GetHyperlinkRange(3, start, end), 7);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(first->ReadCharacter(0), second->ReadCharacter(0)) << "a hover made the record the text's own";
  EXPECT_EQ(StoredBytes(*first), bytes);
  first->RemoveFromGraph(nullptr);
  second->RemoveFromGraph(nullptr);
}

}  // namespace
