// The native writer and reader learn an object's formula cells from its
// stored form instead of listing every cell it has. Over a drawing with
// formulas in every kind of owner (guides, shapes, geometry and text rows,
// a text cell answering two numbers, glued connectors of both kinds, a
// group, its members and its guide, a picture), they must find what the
// listing finds: the writer unbinds the same formulas (the same bytes as
// when listing unbinds them all first), and the reader offers the same
// cells with the same numbers in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/tests/drawing_fixture.h"
#include "fileformat/binary/tests/noted_object_read.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/shapes/guide.h"

namespace {

using mv::test::ReadAll;

class FormulaCellWatchTest : public mv::test::DrawingFixture {
 protected:
  void Formula(CMVSIOwner& owner, int number, int row, int section, const std::u16string& text) {
    CMVProperty* cell = owner.GetCell(number, row, section);
    ASSERT_NE(cell, nullptr) << number;
    ASSERT_TRUE(owner.SetFormula(nullptr, cell, number, text, true, false)) << number;
  }

  void BuildWithFormulas() {
    Build();
    CMVPage& plan = *doc.GetPageAt(0);
    auto* guide = doc.AddServiceObject(CMVGuide::CreateGuide(&plan, static_cast<std::uint32_t>(doc.NewObjectId()), 0,
                                                             300, 0),
                                       plan, -1)
                      .AsGuide();
    auto* groupGuide = doc.AddServiceObject(
                              CMVGuide::CreateGuide(group, static_cast<std::uint32_t>(doc.NewObjectId()), 10, 20, 1.5),
                              *group, -1)
                           .AsGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(groupGuide, nullptr);
    (void)doc.AddObject(CMVSmartConnector::CreateBetween(&plan, static_cast<std::uint32_t>(doc.NewObjectId()), to, from),
                        plan, -1, nullptr);
    doc.BeginChange(false);
    Formula(*guide, 4, 0, 0, u"GPinY+3");
    Formula(*groupGuide, 5, 0, 0, u"GPinX*2");
    Formula(*from, 2, 0, 0, u"Width*0.5");
    Formula(*from, 15, 1, 0, u"Height*0.25");
    Formula(*from, 44, 0, 0, u"Width/40");
    CMVText& gate = *from->GetTextBlockIfAny();
    Formula(gate, 29, 0, 0, u"TextWidth*0.5");
    Formula(gate, 86, 0, 0, u"Height/4");
    // Answered as 6 and as 133: listed under 6.
    Formula(gate, 6, 0, 0, u"Width<0");
    Formula(*group, 3, 0, 0, u"Width*0");
    CMVPaint& shed = *group->GetChild(1)->AsPaint();
    Formula(shed, 1, 0, 0, u"Height*2");
    Formula(*shed.GetTextBlockIfAny(), 27, 0, 0, u"Height*0.5");
    Formula(*group->GetChild(0)->AsPaint(), 44, 0, 0, u"Width/10");
    // Another object's cells: by section and row, and as a whole.
    std::int32_t fromId = 0;
    ASSERT_TRUE(from->GetObjectId(fromId));
    const std::u16string shape = u"ShapeID" + mv::test::Decimal(fromId);
    Formula(*to, 3, 0, 0, shape + u".Geometry1.Y2+" + shape + u".Width");
    // The same cells again, from another formula of the same object: the
    // writer finds them once for the object, not once per formula.
    Formula(*to, 44, 0, 0, shape + u".Width+" + shape + u".Geometry1.Y2*2");
    (void)doc.EndChange(false);
  }

  using Found = std::vector<std::tuple<std::size_t, CMVProperty*, int>>;

  static Found FormulaCells(const std::vector<mv::FormulaOwner>& owners, const mv::FormulaNotes* notes) {
    Found found;
    std::size_t index = 0;
    mv::ForEachFormulaCells(
        owners,
        [&](const mv::FormulaOwner&, std::vector<std::pair<CMVProperty*, int>>& cells) {
          for (const auto& [cell, number] : cells) found.emplace_back(index, cell, number);
          ++index;
        },
        notes);
    return found;
  }

  // The owner's formula-taking cell under `number`, as the notes are told of it.
  static CMVLinkProperty* LinkCell(CMVSIOwner& owner, int number) {
    CMVProperty* cell = owner.GetCell(number, 0, 0);
    EXPECT_TRUE(cell != nullptr && cell->IsKindOf(mv::type::kLinkProperty)) << number;
    return static_cast<CMVLinkProperty*>(cell);
  }

  // Three owners of the built drawing and formula-taking cells of theirs,
  // for the notes' tests to tell them of.
  struct NotedOwners {
    CMVSIOwner& a;
    CMVSIOwner& b;
    CMVSIOwner& c;
    CMVLinkProperty* a1;
    CMVLinkProperty* a2;
    CMVLinkProperty* b1;
    CMVLinkProperty* c1;
    CMVLinkProperty* c2;
  };
  NotedOwners BuildNotedOwners() {
    Build();
    return {*from, *to, *connector, LinkCell(*from, 1), LinkCell(*from, 2), LinkCell(*to, 1),
            LinkCell(*connector, 1), LinkCell(*connector, 2)};
  }

  using Cells = std::vector<CMVProperty*>;
  static std::optional<Cells> NotedCells(const mv::FormulaNotes& notes, const CMVSIOwner& owner) {
    const auto noted = notes.Of(owner);
    if (!noted) return std::nullopt;
    return Cells(noted->begin(), noted->end());
  }
};

// The writer puts the identifier form together from the bound code without
// changing it: each cell keeps the very formula it had, or its shared code,
// with the same items and flags.
TEST_F(FormulaCellWatchTest, TheWriterUnbindsWhatListingUnbinds) {
  BuildWithFormulas();
  const std::string listed = folder.File("listed.mvd");
  const std::string watched = folder.File("watched.mvd");
  {
    mv::UnboundForWriting unbound(mv::DocumentFormulaOwners(doc));
    ASSERT_TRUE(mv::SaveDocumentFile(doc, listed).ok());
  }
  struct Held {
    CMVProperty* cell;
    const CMVFormula* code;  // the shared code, or the cell's own formula
    std::unique_ptr<CMVFormula> items;
    std::uint8_t flags;
  };
  const auto held = [this] {
    std::vector<Held> cells;
    for (const auto& [index, cell, number] : FormulaCells(mv::DocumentFormulaOwners(doc), nullptr)) {
      const CMVFormula* code = cell->GetSharedCode() != nullptr ? cell->GetSharedCode() : cell->GetFormula();
      cells.push_back({cell, code, CMVFormula::MakeCopy(*code), cell->GetFormulaFlags()});
    }
    return cells;
  };
  const std::vector<Held> before = held();
  ASSERT_TRUE(mv::SaveDocumentFile(doc, watched).ok());
  const std::vector<Held> after = held();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].cell, before[i].cell);
    EXPECT_EQ(after[i].code, before[i].code);
    EXPECT_TRUE(mv::SameCode(after[i].items->Items(), before[i].items->Items()));
    EXPECT_EQ(after[i].flags, before[i].flags);
  }
  const std::vector<std::uint8_t> expected = ReadAll(listed), saved = ReadAll(watched);
  const auto diff = std::mismatch(expected.begin(), expected.end(), saved.begin(), saved.end());
  EXPECT_TRUE(diff.first == expected.end() && diff.second == saved.end())
      << "first difference at offset " << (diff.first - expected.begin()) << " of " << expected.size();
  for (const auto& [index, cell, number] : FormulaCells(mv::DocumentFormulaOwners(doc), nullptr)) {
    EXPECT_FALSE(cell->GetFormula()->HasFlag(CMVFormula::kUnbound)) << "bound again after saving: " << number;
  }
}

// Cells whose code is shared (the formulas reading only their object's
// size and placement) are written from the shared code: the same bytes as
// when every cell holds bound code of its own. The writer puts each code's
// form together once for each flags it is written with (the boxes' local
// pins share one, and Width*0.5 is written plain and guarded).
TEST_F(FormulaCellWatchTest, SharedCodeIsWrittenAsOwnCodeIs) {
  BuildWithFormulas();
  doc.BeginChange(false);
  Formula(*to, 2, 0, 0, u"Width*0.5");
  CMVProperty& guarded = *to->GetCell(2, 0, 0);
  guarded.SetFormulaFlags(static_cast<std::uint8_t>(guarded.GetFormulaFlags() | CMVFormula::kGuarded));
  (void)doc.EndChange(false);
  ASSERT_EQ(guarded.GetSharedCode(), from->GetCell(2, 0, 0)->GetSharedCode());
  ASSERT_NE(guarded.GetFormulaFlags(), from->GetCell(2, 0, 0)->GetFormulaFlags());
  const auto sharing = [this] {
    std::vector<CMVProperty*> cells;
    for (const auto& [index, cell, number] : FormulaCells(mv::DocumentFormulaOwners(doc), nullptr))
      if (cell->GetSharedCode() != nullptr) cells.push_back(cell);
    return cells;
  };
  const std::vector<CMVProperty*> shared = sharing();
  ASSERT_GE(shared.size(), 4u) << "Width*0.5, TextWidth*0.5, Height*2, the boxes' local pins";
  const std::string fromShared = folder.File("shared.mvd");
  const std::string fromOwn = folder.File("own.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, fromShared).ok());
  // A group's stored form holds its members': written under another object
  // than their own, those cells get code of their own. The others share on.
  EXPECT_GE(sharing().size(), shared.size() / 2);
  for (CMVProperty* cell : shared) ASSERT_NE(cell->GetFormula(), nullptr);
  ASSERT_TRUE(sharing().empty());
  ASSERT_TRUE(mv::SaveDocumentFile(doc, fromOwn).ok());
  const std::vector<std::uint8_t> expected = ReadAll(fromOwn), saved = ReadAll(fromShared);
  const auto diff = std::mismatch(expected.begin(), expected.end(), saved.begin(), saved.end());
  EXPECT_TRUE(diff.first == expected.end() && diff.second == saved.end())
      << "first difference at offset " << (diff.first - expected.begin()) << " of " << expected.size();

  // Read back, the same formulas share their code again.
  CMVDocument read;
  ASSERT_TRUE(mv::LoadDocumentFile(read, fromShared).ok());
  std::size_t readShared = 0;
  for (const auto& [index, cell, number] : FormulaCells(mv::DocumentFormulaOwners(read), nullptr))
    readShared += cell->GetSharedCode() != nullptr ? 1 : 0;
  EXPECT_EQ(readShared, shared.size());
}

TEST_F(FormulaCellWatchTest, TheReaderOffersTheCellsListingFinds) {
  BuildWithFormulas();
  const std::string path = folder.File("plan.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());

  CMVDocument read;
  mv::FormulaNotes notes;
  ASSERT_NO_FATAL_FAILURE(mv::test::ReadObjectsNotingFormulas(path, read, notes));

  const std::vector<mv::FormulaOwner> owners = mv::DocumentFormulaOwners(read);
  const Found listed = FormulaCells(owners, nullptr);
  // The second time the cells are found under the numbers objects of their
  // class held formulas under the first time, not by walking every number.
  for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(FormulaCells(owners, &notes), listed) << "pass " << pass;
  // The drawing reaches every kind of owner: the listing finds a formula in
  // each (and in the text cell under its first number).
  std::vector<int> numbers;
  for (const auto& [index, cell, number] : listed) numbers.push_back(number);
  for (int number : {4, 5, 2, 15, 44, 29, 86, 6, 3, 1, 27, 10, 129}) {
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), number), numbers.end()) << number;
  }
  EXPECT_EQ(std::find(numbers.begin(), numbers.end(), 133), numbers.end());
}


// The notes answer for any owner in any order as they were taken: an owner
// set again after others noted cells is listed instead, one set again with
// nothing noted in between goes on with its run, one never set has none.
TEST_F(FormulaCellWatchTest, NotesAnswerInAnyOrder) {
  const auto [a, b, c, a1, a2, b1, c1, c2] = BuildNotedOwners();
  const auto cells = NotedCells;
  mv::FormulaNotes notes;
  notes.SetOwner(&a);
  notes.Formula(a, *a1);
  notes.SetOwner(nullptr);
  notes.SetOwner(&b);  // nothing noted: a goes on with its run
  notes.SetOwner(&a);
  notes.Formula(a, *a2);
  notes.SetOwner(&c);
  notes.Formula(c, *c1);
  notes.SetOwner(&b);  // c noted cells since: b, set again, is listed
  notes.Formula(b, *b1);
  notes.SetOwner(nullptr);
  const std::vector<std::pair<const CMVSIOwner*, std::optional<Cells>>> expected = {
      {&a, Cells{a1, a2}}, {&b, std::nullopt}, {&c, Cells{c1}}, {group, std::nullopt}};
  // Asked for in reading order, backwards, and again out of order.
  for (const std::vector<std::size_t>& order : {std::vector<std::size_t>{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 0, 2, 0, 3}}) {
    for (const std::size_t i : order) EXPECT_EQ(cells(notes, *expected[i].first), expected[i].second) << i;
  }
  EXPECT_EQ(notes.Count(), 3u);
}

// Asking before the read is over answers what was noted so far, and what is
// noted after comes in too; a listed owner's cells count up to the run that
// made it listed.
TEST_F(FormulaCellWatchTest, NotesTakenAfterALookUpCount) {
  const auto [a, b, c, a1, a2, b1, c1, c2] = BuildNotedOwners();
  for (CMVLinkProperty* cell : {a1, a2, b1, c1, c2}) ASSERT_NE(cell, nullptr);
  const auto cells = NotedCells;
  mv::FormulaNotes notes;
  notes.SetOwner(&a);
  notes.Formula(a, *a1);
  notes.SetOwner(&b);
  notes.Formula(b, *b1);
  EXPECT_EQ(cells(notes, a), Cells{a1});
  EXPECT_EQ(notes.Count(), 2u);
  notes.SetOwner(&a);  // b noted cells since: a is listed, a2 not counted
  notes.Formula(a, *a2);
  notes.SetOwner(&c);
  notes.Formula(c, *c1);
  EXPECT_EQ(cells(notes, c), Cells{c1});
  notes.Formula(c, *c2);
  notes.SetOwner(nullptr);
  notes.Formula(c, *a1);  // no owner set: not noted
  EXPECT_EQ(cells(notes, a), std::nullopt);
  EXPECT_EQ(cells(notes, b), Cells{b1});
  EXPECT_EQ(cells(notes, c), (Cells{c1, c2}));
  EXPECT_EQ(notes.Count(), 4u);
}

}  // namespace
