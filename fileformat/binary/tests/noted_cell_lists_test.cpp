// The noted cells listed on several threads: each owner must get what
// listing it alone gives, an object that had no connection cells must keep
// none, and a large drawing must open with its formulas bound, to what it
// was saved as.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/noted_cell_lists.h"
#include "fileformat/binary/tests/drawing_fixture.h"
#include "fileformat/binary/tests/noted_object_read.h"
#include "model/document/mv_page.h"
#include "model/shapes/place_object.h"

namespace {

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HasGlue(const mv::FormulaOwner& entry) {
  CMVPlaceObject* placed = entry.owner->AsPlaceObject();
  return placed != nullptr && placed->GetConnectCellsIfAny() != nullptr;
}

class NotedCellListsTest : public mv::test::DrawingFixture {
 protected:
  // The fixture's drawing and rows of boxes, every other one with a text
  // and formulas, every fifth one with a rounding formula, every third one with a connection point that a
  // connector from the box before is glued to: owners enough for several
  // threads' blocks, of every kind the listing meets.
  std::string SavedLargeDrawing(const char* name) {
    Build();
    CMVPage& plan = *doc.GetPageAt(0);
    doc.BeginChange(false);
    CMVShape* previous = nullptr;
    for (int i = 0; i < 1500; ++i) {
      const double x = 100 + (i % 30) * 60, y = 700 + (i / 30) * 40;
      CMVShape& box = Box(plan, x, y, 40, 20);
      if (i % 2 == 0) {
        AddText(box, u"Box");
        EXPECT_TRUE(box.SetFormula(nullptr, box.GetCell(2, 0, 0), 2, u"Width*0.5", true, false));
        CMVText& text = *box.GetTextBlockIfAny();
        EXPECT_TRUE(text.SetFormula(nullptr, text.GetCell(29, 0, 0), 29, u"TextWidth*0.5", true, false));
      }
      // A formula in a cell numbered past the connection cells: listing
      // a box that has none walks past them and makes them.
      if (i % 5 == 1) {
        EXPECT_TRUE(box.SetFormula(nullptr, box.GetCell(148, 0, 0), 148, u"Height*0.1", true, false));
      }
      if (i % 3 == 0) {
        (void)box.AddConnectionPointAt(nullptr, MVDPoint{x + 40, y + 10}, -1);
        if (previous != nullptr) GlueConnector(plan, *previous, box);
        previous = &box;
      }
    }
    (void)doc.EndChange(false);
    const std::string path = folder.File(name);
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }
};

TEST_F(NotedCellListsTest, GivesEachOwnerWhatListingItAloneGives) {
  const std::string path = SavedLargeDrawing("large.mvd");
  CMVDocument read;
  mv::FormulaNotes notes(nullptr);
  ASSERT_NO_FATAL_FAILURE(mv::test::ReadObjectsNotingFormulas(path, read, notes));
  const std::vector<mv::FormulaOwner> owners = mv::DocumentFormulaOwners(read);
  ASSERT_GT(owners.size(), 2048u);
  std::vector<bool> glued;
  for (const mv::FormulaOwner& entry : owners) glued.push_back(HasGlue(entry));
  // Listing a box without connection cells makes them: the threads' lists
  // must leave none behind.
  ASSERT_NE(std::count(glued.begin(), glued.end(), false), 0);
  for (const unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    const std::vector<mv::NotedCells> listed = mv::ListNotedCells(owners, notes, threads);
    ASSERT_EQ(listed.size(), owners.size());
    std::size_t withCells = 0;
    for (std::size_t k = 0; k < owners.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(HasGlue(owners[k]), glued[k]);
      const auto noted = notes.Of(*owners[k].owner);
      ASSERT_EQ(listed[k].noted, noted.has_value());
      if (!noted) continue;
      EXPECT_EQ(listed[k].cells, mv::OwnCellsAmong(*owners[k].owner, *noted));
      if (!listed[k].cells.empty()) ++withCells;
    }
    EXPECT_GT(withCells, 1500u);
  }
}

TEST_F(NotedCellListsTest, LargeDrawingOpensBoundToWhatWasSaved) {
  const std::string path = SavedLargeDrawing("large.mvd");
  CMVDocument read;
  ASSERT_TRUE(mv::LoadDocumentFile(read, path).ok());
  std::size_t bound = 0;
  mv::ForEachFormulaCells(mv::DocumentFormulaOwners(read), [&](const mv::FormulaOwner&, auto& cells) {
    for (const auto& [cell, number] : cells) {
      EXPECT_FALSE(cell->GetFormula()->HasFlag(CMVFormula::kUnbound)) << number;
      ++bound;
    }
  });
  EXPECT_GT(bound, 3000u);
  const std::string again = folder.File("again.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(read, again).ok());
  EXPECT_EQ(FileBytes(again), FileBytes(path));
}

}  // namespace
