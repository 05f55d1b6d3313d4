// The document's own undo and redo of changes made by the text engine and
// by connectors: text edits replay through the text library, and a shape
// that leaves the page lets go of the connector ends glued to it until undo
// brings it back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/resource_table.h"
#include "model/shapes/draw_paint.h"
#include "model/text/text_object.h"

namespace {

class DocumentReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  CMVDrawPaint& Rect(double x, double y, double w, double h) {
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    auto paint = std::make_unique<CMVDrawPaint>(page, id, MVDPoint{x, y}, w, h);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(DocumentReplayTest, TextEditsUndoAndRedoThroughTheDocument) {
  CMVDrawPaint& shape = Rect(100, 100, 80, 40);
  std::unique_ptr<CMVText> text = CMVText::CreateForPaint(shape);
  text->SetTextString(u"Hello", -1);
  text->NormaliseFormatCounts(nullptr);

  doc.BeginChange(true);
  CMVTextEdit edit(5, 5, u" world", 6, doc.GetRecordingUndo(), 0, nullptr, false, false);
  ASSERT_TRUE(text->ReplaceRange(edit, false));
  (void)doc.EndChange(false);
  EXPECT_EQ(text->GetString(), u"Hello world");

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(text->GetString(), u"Hello");
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(text->GetString(), u"Hello world");
}

TEST_F(DocumentReplayTest, RemovingAGluedShapeReleasesTheEndUntilUndo) {
  CMVDrawPaint& from = Rect(100, 100, 40, 40);
  CMVDrawPaint& to = Rect(400, 100, 40, 40);
  doc.BeginChange(false);
  const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
  auto made = CMVConnector::CreateBetween(page, id, &from, &to);
  ASSERT_NE(made, nullptr);
  CMVPaint& connector = doc.AddObject(std::move(made), *page, -1, nullptr);
  (void)doc.EndChange(false);

  auto* table = dynamic_cast<CMVConnectionTable*>(doc.GetConnectionTable());
  ASSERT_NE(table, nullptr) << "the document keeps its own table";
  const auto toId = static_cast<std::int32_t>(to.GetObjectIdValue());
  const auto connectorId = static_cast<std::int32_t>(connector.GetObjectIdValue());
  ASSERT_TRUE(table->IsGlued(toId));

  doc.BeginChange(true);
  ASSERT_TRUE(doc.RemoveObjectFrom(to, *page, doc.GetRecordingUndo()));
  (void)doc.EndChange(false);
  EXPECT_FALSE(table->IsGlued(toId));
  EXPECT_FALSE(table->HasEndTarget(connectorId, toId));

  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(table->IsGlued(toId));
  EXPECT_TRUE(table->HasEndTarget(connectorId, toId));
}

TEST_F(DocumentReplayTest, GeometrySectionEditsUndoAndRedoThroughTheDocument) {
  const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
  auto made = std::make_unique<CMVShape>(page, id, MVDPoint{100, 100}, 80, 40);
  made->Init();
  made->AddRectangleGeometry(0, 0, 80, 40);
  auto& shape = static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  const int before = shape.GetSectionCount();

  doc.BeginChange(true);
  shape.InsertDiagonalSection(doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ASSERT_EQ(shape.GetSectionCount(), before + 1);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(shape.GetSectionCount(), before);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(shape.GetSectionCount(), before + 1);
}

TEST_F(DocumentReplayTest, PicturesKeepTheirDataInTheDocumentsResourceTable) {
  const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
  auto picture = std::make_unique<CMVRasterPicture>(page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_TRUE(picture->InitFromPixels(pixels, MVDPoint{100, 100}, MVDPoint{20, 20}, 2, 2, 8, 0));
  EXPECT_EQ(doc.GetResourceTable()->GetCount(), 1u);
  (void)doc.AddObject(std::move(picture), *page, -1, nullptr);
  EXPECT_EQ(doc.GetTextIndexDecoder(), &doc.GetIndexDecoder());
}

}  // namespace
