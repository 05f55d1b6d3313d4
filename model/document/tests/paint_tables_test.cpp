// The property tables of objects on a document's page: their rows point at
// the objects' live cells, edits made through those cells are undone like
// any other edit, and building a table leaves the cells' formulas working.
#include <gtest/gtest.h>

#include <memory>

#include "core/mv_command.h"
#include "core/mv_property.h"
#include "core/si_table.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"

namespace {

class PaintTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                MVDPoint{50, 20}, 100, 40);
    paint->Init();
    box = static_cast<CMVDrawPaint*>(&doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  // Runs `edit` as one recorded change of the document.
  template <typename Edit>
  void Change(Edit edit) {
    doc.BeginChange(true);
    edit(doc.GetRecordingUndo());
    (void)doc.EndChange(false);
  }

  static const CMVTablePropertyCell& PropertyAt(const CMVSITable& table, int row, int column) {
    const CMVTableCell* cell = table.GetCellAt(row, column);
    EXPECT_NE(cell, nullptr) << "row " << row << " column " << column;
    EXPECT_TRUE(cell && cell->IsPropertyCell());
    return static_cast<const CMVTablePropertyCell&>(*cell);
  }
  static std::u16string CaptionAt(const CMVSITable& table, int row, int column) {
    const CMVTableCell* cell = table.GetCellAt(row, column);
    return cell && !cell->IsPropertyCell() ? cell->GetText(false, false, 0, 0) : u"<none>";
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
};

TEST_F(PaintTablesTest, ConnectionRowsShowTheLiveCellsAndTheirEditsUndo) {
  EXPECT_EQ(box->GetPropertyTable(CMVPaint::kSectionConnections), nullptr) << "no rows: no table";
  Change([&](CMVUndoManager* undo) {
    (void)box->AddConnectionPointAt(undo, {25, 10}, -1);
    (void)box->AddConnectionPointAt(undo, {75, 30}, -1);
  });

  std::unique_ptr<CMVSITable> table = box->GetPropertyTable(CMVPaint::kSectionConnections);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetTitle(), u"Connect");
  EXPECT_EQ(CaptionAt(*table, 0, 0), u"X");
  EXPECT_EQ(CaptionAt(*table, 0, 1), u"Y");
  ASSERT_EQ(table->GetRowCount(), 3);
  for (int row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    CMVPointRow* point = box->GetConnectionPointAt(row - 1);
    EXPECT_EQ(CaptionAt(*table, row, 0), row == 1 ? u"1" : u"2");
    EXPECT_EQ(PropertyAt(*table, row, 1).GetCell(), &point->x);
    EXPECT_EQ(PropertyAt(*table, row, 1).GetPropertyNumber(), 83);
    EXPECT_EQ(PropertyAt(*table, row, 1).GetKind(), CMVTablePropertyCell::kLength);
    EXPECT_EQ(PropertyAt(*table, row, 2).GetCell(), &point->y);
    EXPECT_EQ(PropertyAt(*table, row, 2).GetPropertyNumber(), 84);
  }

  // The rows' formulas follow the size again once the table is built.
  Change([&](CMVUndoManager* undo) { ASSERT_TRUE(box->SetWidth(undo, 200)); });
  EXPECT_DOUBLE_EQ(box->GetConnectionPointAt(0)->x.GetDouble(), 50);

  // An edit through the table's cell goes through the owner's typed setter.
  const CMVTablePropertyCell& y2 = PropertyAt(*table, 2, 2);
  Change([&](CMVUndoManager* undo) {
    EXPECT_TRUE(box->SetDouble(y2.GetCell(), y2.GetPropertyNumber(), 7.5, undo, CMVCommand::kSetDouble));
  });
  EXPECT_DOUBLE_EQ(y2.GetCell()->GetDouble(), 7.5);
  ASSERT_TRUE(doc.Undo());
  EXPECT_DOUBLE_EQ(y2.GetCell()->GetDouble(), 30);
  ASSERT_TRUE(doc.Undo());  // the width
  ASSERT_TRUE(doc.Undo());  // both rows
  EXPECT_EQ(box->GetConnectionPointCount(), 0);
  EXPECT_EQ(box->GetPropertyTable(CMVPaint::kSectionConnections), nullptr);
}

TEST_F(PaintTablesTest, ProtectionTableLocksUndoAndReleaseTheObject) {
  std::unique_ptr<CMVSITable> table = box->GetPropertyTable(CMVPaint::kTableProtection);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetTitle(), u"Protection");
  ASSERT_EQ(table->GetRowCount(), 8);
  EXPECT_EQ(table->GetRow(7)->GetCellCount(), 2) << "the last row holds LockVertex alone";
  struct Pair {
    int row, column;
    const char16_t* caption;
    const CMVProperty* cell;
    int number;
  };
  // Showing the table makes no cells: it shows the shared defaults.
  EXPECT_FALSE(box->HasSettingCells());
  const CMVProtectionCells& p = CMVSettingCells::Defaults().protection;
  const Pair pairs[] = {
      {1, 0, u"LockWidth", &p.lockWidth, 55},   {1, 2, u"LockFlipX", &p.lockFlipX, 66},
      {3, 2, u"LockRotate", &p.lockRotate, 61}, {5, 2, u"LockAspect", &p.lockAspect, 59},
      {6, 2, u"LockCalcWH", &p.lockCalcWH, 60}, {7, 0, u"LockVertex", &p.lockVertex, 65},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.caption, pair.caption + std::char_traits<char16_t>::length(pair.caption)));
    EXPECT_EQ(CaptionAt(*table, pair.row, pair.column), pair.caption);
    EXPECT_EQ(PropertyAt(*table, pair.row, pair.column + 1).GetCell(), pair.cell);
    EXPECT_EQ(PropertyAt(*table, pair.row, pair.column + 1).GetPropertyNumber(), pair.number);
    EXPECT_EQ(PropertyAt(*table, pair.row, pair.column + 1).GetKind(), 4);
  }

  // LockWidth set by its table cell's number refuses a new width until
  // undone; the defaults stay as they were.
  const CMVTablePropertyCell& lockWidth = PropertyAt(*table, 1, 1);
  Change([&](CMVUndoManager* undo) {
    EXPECT_TRUE(box->SetSettingBool(undo, lockWidth.GetPropertyNumber(), true, 97));
  });
  EXPECT_TRUE(box->HasSettingCells());
  EXPECT_FALSE(p.lockWidth.GetBool());
  EXPECT_FALSE(box->SetWidth(nullptr, 300));
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(box->Protection().lockWidth.GetBool());
  EXPECT_TRUE(box->SetWidth(nullptr, 300));
}

TEST_F(PaintTablesTest, KindsTheObjectLacksFallBackToThePlacement) {
  struct Case {
    const char* name;
    std::uint32_t kind;
    const char16_t* title;  // null: no table
    int rows;               // including the caption row
  };
  const Case cases[] = {
      {"transform", 1, u"Transform", 6},
      {"miscellaneous", 32, u"Miscellaneous", 5},
      {"line", 2, u"Line Properties", 3},
      {"fill", 4, u"Fill Format", 6},
      {"end points of a box", 0x2000, nullptr, 0},
      {"glue of a box", 0x40000, nullptr, 0},
      {"text field without text", 0x8000, nullptr, 0},
      {"empty custom properties", 0x10000, nullptr, 0},
      {"unknown kind", 0x100000, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMVSITable> table = box->GetPropertyTable(c.kind);
    if (c.title == nullptr) {
      EXPECT_EQ(table, nullptr);
      continue;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetKind(), c.kind);
    EXPECT_EQ(table->GetTitle(), c.title);
    EXPECT_EQ(table->GetRowCount(), c.rows);
  }

  // A line shows its end points and glue.
  box->SetLine(0, 0, 30, 40);
  std::unique_ptr<CMVSITable> ends = box->GetPropertyTable(0x2000);
  ASSERT_NE(ends, nullptr);
  EXPECT_EQ(PropertyAt(*ends, 2, 3).GetCell(), &box->GetEndPointCells()->endY);
  std::unique_ptr<CMVSITable> glue = box->GetPropertyTable(0x40000);
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(PropertyAt(*glue, 1, 3).GetPropertyNumber(), 130);

  // The grid's list of every section keeps its order and skips the empty ones.
  std::vector<std::unique_ptr<CMVSITable>> all;
  EXPECT_TRUE(box->ListSectionTables(all));
  std::vector<std::uint32_t> kinds;
  for (const auto& table : all) kinds.push_back(table->GetKind());
  EXPECT_EQ(kinds, (std::vector<std::uint32_t>{0x2000, 1, 0x40000, 2, 4, 8, 32}));
}

}  // namespace
