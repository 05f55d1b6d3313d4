// A shape's sections in the shape property grid: one geometry table per
// section with a row per segment, the arrow-ended line table, and the list
// of every section in the grid's order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/si_table.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/transformer.h"

namespace {

class TablesTestPage : public CMVPaintOwner, public mv::WorldTransformer {
 public:
  CMVSIOwner* GetDocument() override { return nullptr; }
  CMVSIOwner* GetMasterDoc() override { return nullptr; }
  CMVSIOwner* GetPage() override { return nullptr; }
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }
  std::uint32_t NewObjectId() override { return ++lastId; }
  std::uint32_t lastId = 0;
};

const CMVTablePropertyCell* Property(const CMVSITable& table, int row, int column) {
  const CMVTableCell* cell = table.GetCellAt(row, column);
  return cell && cell->IsPropertyCell() ? static_cast<const CMVTablePropertyCell*>(cell) : nullptr;
}

std::u16string Caption(const CMVSITable& table, int row, int column) {
  const CMVTableCell* cell = table.GetCellAt(row, column);
  return cell && !cell->IsPropertyCell() ? cell->GetText(false, false, 0, 0) : u"<none>";
}

class ShapeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    shape = CMVShape::CreateInRect(&page, page.NewObjectId(), 50, 25, 100, 50);
    CMVGeometrySection& first = *shape->GetSection(0);
    auto line = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kLine, nullptr);
    line->SetEndPoint(100, 0);
    first.AppendSegment(std::move(line));
    first.AppendSegment(std::make_unique<CMVLineSegment>(mv::IGeometryRow::kEllipticArc, nullptr, MVDPoint{50, 30}));
    (void)shape->AddEmptySection();
  }

  TablesTestPage page;
  std::unique_ptr<CMVShape> shape;
};

TEST_F(ShapeTablesTest, EachSectionListsItsRowsWithTheCellsOfTheirKind) {
  std::vector<std::unique_ptr<CMVSITable>> tables;
  shape->AppendGeometryTables(tables);
  ASSERT_EQ(tables.size(), 2u);
  const CMVSITable& first = *tables[0];
  EXPECT_EQ(first.GetKind(), 64u);
  EXPECT_EQ(first.GetTitle(), u"Geometry1");
  EXPECT_EQ(tables[1]->GetTitle(), u"Geometry2");
  EXPECT_EQ(Caption(first, 1, 0), u"Visible");
  ASSERT_NE(Property(first, 1, 3), nullptr);
  EXPECT_EQ(Property(first, 1, 3)->GetCell(), &shape->GetSection(0)->GetFilledCell());
  EXPECT_EQ(Property(first, 1, 3)->GetKind(), 4);
  EXPECT_EQ(Caption(first, 2, 5), u"C");

  struct Row {
    int row;
    const char16_t* caption;
    int cells;  // property cells after the caption
  };
  const Row rows[] = {{3, u"1.Start", 2}, {4, u"2.LineTo", 2}, {5, u"3.EllipseTo", 6}};
  ASSERT_EQ(first.GetRowCount(), 6);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(Caption(first, r.row, 0), r.caption);
    EXPECT_EQ(first.GetRow(r.row)->GetCellCount(), 1 + r.cells);
  }
  // The elliptic row: X and Y lengths, then A, B lengths, C a plain number, D an angle.
  const int numbers[] = {14, 15, 16, 17, 18, 19};
  const int kinds[] = {1, 1, 1, 1, 0, 2};
  for (int i = 0; i < 6; ++i) {
    const CMVTablePropertyCell* cell = Property(first, 5, i + 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetPropertyNumber(), numbers[i]);
    EXPECT_EQ(cell->GetKind(), kinds[i]);
  }
  EXPECT_EQ(Property(first, 4, 1)->GetCell(), shape->GetSection(0)->GetSegment(1)->GetXCell());
}

TEST_F(ShapeTablesTest, LineTableShowsTheEndsAndTheListKeepsTheGridOrder) {
  std::unique_ptr<CMVSITable> line = shape->GetPropertyTable(2);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetTitle(), u"Line Properties");
  ASSERT_EQ(line->GetRowCount(), 5);
  EXPECT_EQ(Caption(*line, 1, 2), u"LineBegin");
  // The shared default while the shape has made no line-end cells.
  EXPECT_EQ(Property(*line, 3, 3)->GetCell(), &shape->ArrowCells().lineEndsSize);
  EXPECT_FALSE(shape->HasArrowCells());
  (void)shape->LineEndsSizeCell();
  EXPECT_EQ(Property(*shape->GetPropertyTable(2), 3, 3)->GetCell(), &shape->LineEndsSizeCell());
  EXPECT_EQ(Property(*line, 3, 1)->GetKind(), CMVTablePropertyCell::kColor);
  EXPECT_EQ(Caption(*line, 4, 0), u"LineAlpha");
  EXPECT_EQ(line->GetRow(4)->GetCellCount(), 2);

  std::vector<std::unique_ptr<CMVSITable>> all;
  EXPECT_TRUE(shape->ListSectionTables(all));
  std::vector<std::uint32_t> kinds;
  for (const auto& table : all) kinds.push_back(table->GetKind());
  EXPECT_EQ(kinds, (std::vector<std::uint32_t>{1, 64, 64, 2, 4, 8, 32}));
}

}  // namespace
