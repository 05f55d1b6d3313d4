#include "model/geometry/arrow_draw_paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/mv_command.h"
#include "core/object_stream.h"
#include "core/si_table.h"
#include "core/undo_manager.h"
#include "model/shapes/tests/paint_fixture.h"

namespace {

using mv::testing::PaintDocument;
using mv::testing::PaintPage;

class ArrowCellsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }

  std::unique_ptr<CMVArrowDrawPaint> Make() {
    auto o = std::make_unique<CMVArrowDrawPaint>(&page, ++lastId);
    mv::testing::Place(*o, 50, 25, 100, 50, 50, 25);
    return o;
  }

  template <typename Change>
  MVUndoGroup Recorded(Change change) {
    CMVUndoManager undo;
    undo.Begin();
    document.graph.Begin();
    change(&undo);
    EXPECT_TRUE(document.graph.End());
    MVUndoGroup group;
    (void)undo.End(&group);
    return group;
  }

  static std::vector<std::uint8_t> Stored(CMVArrowDrawPaint& object) {
    mv::LeWriter out;
    mv::ObjectStream writer(out, 1008);
    EXPECT_TRUE(object.Serialize(writer).ok());
    return out.Data();
  }

  PaintDocument document;
  PaintPage page{&document};
  std::uint32_t lastId = 0;
};

TEST_F(ArrowCellsTest, ReadsListingsCopiesAndDefaultsMakeNone) {
  const CMVArrowCells& defaults = CMVArrowCells::Defaults();
  auto o = Make();
  EXPECT_EQ(o->GetLineBegin(), 0);
  EXPECT_EQ(o->GetLineEnd(), 0);
  EXPECT_EQ(o->GetLineEndsSize(), 0);
  EXPECT_EQ(o->GetCornersRounding(), 0);
  EXPECT_EQ(o->GetLongByNumber(CMVArrowDrawPaint::kLineEndNumber), 0);
  EXPECT_TRUE(o->HasNoFormulaByNumber(CMVArrowDrawPaint::kCornersRoundingNumber));
  EXPECT_EQ(o->ReadCell(CMVArrowDrawPaint::kLineBeginNumber, 0, 0), &defaults.lineBegin);
  EXPECT_EQ(o->ReadCell(CMVArrowDrawPaint::kCornersRoundingNumber, 0, 0), &defaults.cornersRounding);
  for (const auto& [cell, number] : o->ListCells())
    EXPECT_FALSE((number >= 46 && number <= 48) || number == 148) << number;
  o->PropagatePaintCells(nullptr);
  o->RecompileFormulas(nullptr);
  o->RecompileEventFormulas();
  o->RecalcBounds();
  (void)o->BuildLinePropertiesTable();
  const mv::AppliedStyle fillOnly{u"Accent", 4};
  (void)Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(&fillOnly, undo); });
  (void)Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(nullptr, undo); });
  auto copy = Make();
  copy->CopyFrom(*o);
  copy->CopyArrowCellsFrom(*o);
  EXPECT_FALSE(o->HasArrowCells());
  EXPECT_FALSE(copy->HasArrowCells());
  EXPECT_TRUE(defaults.IsDefault());
}

TEST_F(ArrowCellsTest, FirstWriteMakesThemAndTheStoredFormStaysTheSame) {
  auto o = Make();
  const std::vector<std::uint8_t> before = Stored(*o);

  // The first setter makes them; its undo record holds the made cell.
  CMVUndoManager undo;
  undo.Begin();
  o->SetLineEnd(&undo, 4);
  ASSERT_TRUE(o->HasArrowCells());
  EXPECT_EQ(o->GetLineEnd(), 4);
  EXPECT_EQ(CMVArrowCells::Defaults().lineEnd.GetLong(), 0);
  ASSERT_EQ(undo.GetRecordingGroup()->size(), 1u);
  EXPECT_EQ(undo.GetRecordingGroup()->back()->GetType(), CMVArrowDrawPaint::kCmdLineEnd);
  auto* saved = dynamic_cast<MVValueRecord<std::int32_t>*>(undo.GetRecordingGroup()->back()->GetSaved());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->cell, &o->ArrowCells().lineEnd);
  saved->cell->SetLong(saved->old);
  EXPECT_EQ(Stored(*o), before) << "made cells back at their defaults store as none";
  o->SetLineEnd(nullptr, 4);

  // Copies take the made cells; a head marks the bounds stale through them.
  auto copy = Make();
  copy->CopyFrom(*o);
  ASSERT_TRUE(copy->HasArrowCells());
  EXPECT_EQ(copy->GetLineEnd(), 4);
  copy->ClearChanged();
  EXPECT_TRUE(copy->OnCellChanged(&copy->LineEndCell()));
  EXPECT_NE(copy->GetChangeFlags() & CMVPlaceObject::kBoundsStale, 0u);
  const std::vector<std::uint8_t> headed = Stored(*copy);
  // Made cells are listed and answer their number.
  EXPECT_EQ(o->GetCell(CMVArrowDrawPaint::kLineEndNumber, 0, 0), &o->ArrowCells().lineEnd);
  bool listed = false;
  for (const auto& [cell, number] : o->ListCells()) listed |= number == 47 && cell == &o->ArrowCells().lineEnd;
  EXPECT_TRUE(listed);

  // A read of defaults only makes none, in turns with reads that make them;
  // a rounding of -0 is no default and reads back as it was stored.
  auto negativeZero = Make();
  negativeZero->CornersRoundingCell().SetDouble(-0.0);
  const std::vector<std::uint8_t> signedZero = Stored(*negativeZero);
  for (const auto& [data, end] : {std::pair{before, 0}, std::pair{headed, 4}, std::pair{before, 0},
                                  std::pair{signedZero, 0}, std::pair{before, 0}}) {
    CMVArrowDrawPaint read(nullptr, 0);
    mv::LeReader in(data);
    mv::ObjectStream reader(in, 1008);
    ASSERT_TRUE(read.Serialize(reader).ok());
    EXPECT_EQ(read.HasArrowCells(), data != before);
    EXPECT_EQ(read.GetLineEnd(), end);
    EXPECT_EQ(Stored(read), data);
  }
  CMVArrowDrawPaint read(nullptr, 0);
  mv::LeReader in(signedZero);
  mv::ObjectStream reader(in, 1008);
  ASSERT_TRUE(read.Serialize(reader).ok());
  EXPECT_TRUE(std::signbit(read.GetCornersRoundingValue()));
}

TEST_F(ArrowCellsTest, CellsAskedForByNumberOrByAStyleWithLineEndsAreMade) {
  for (const int number : {CMVArrowDrawPaint::kLineBeginNumber, CMVArrowDrawPaint::kLineEndNumber,
                           CMVArrowDrawPaint::kLineEndsSizeNumber, CMVArrowDrawPaint::kCornersRoundingNumber}) {
    auto asked = Make();
    const CMVProperty* made = asked->GetCell(number, 0, 0);
    ASSERT_TRUE(asked->HasArrowCells()) << number;
    EXPECT_EQ(made, const_cast<CMVArrowCells&>(asked->ArrowCells()).Cell(number)) << number;
  }
  for (auto set : {+[](CMVArrowDrawPaint& o) { o.SetLineBegin(nullptr, 0); },
                   +[](CMVArrowDrawPaint& o) { o.SetLineEndsSize(nullptr, 2); },
                   +[](CMVArrowDrawPaint& o) { o.SetLineEnds(nullptr, 3); },
                   +[](CMVArrowDrawPaint& o) { o.SetCornersRounding(nullptr, 5); }}) {
    auto o = Make();
    set(*o);
    EXPECT_TRUE(o->HasArrowCells());
  }
  auto styled = Make();
  const mv::AppliedStyle all{u"Accent", 0x0F};
  (void)Recorded([&](CMVUndoManager* undo) { styled->ApplyStyle(&all, undo); });
  EXPECT_TRUE(styled->HasArrowCells());
  // Dropping the style of an object with made cells keeps them.
  (void)Recorded([&](CMVUndoManager* undo) { styled->ApplyStyle(nullptr, undo); });
  EXPECT_TRUE(styled->HasArrowCells());
  for (int number : {46, 47, 48}) EXPECT_TRUE(styled->HasNoFormulaByNumber(number)) << number;
}

}  // namespace
