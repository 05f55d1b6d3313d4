// Replacing an object: the newcomer stands where the old one stood, under
// its identifier and name, and whatever read the old object (a formula, a
// glued connector) reads the newcomer; undo and redo swap them back and
// forth.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"

namespace {

class ReplaceObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  std::unique_ptr<CMVDrawPaint> NewBox(double x, double y, double w, double h) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()), MVDPoint{x, y}, w, h);
    paint->Init();
    return paint;
  }
  CMVDrawPaint& Box(double x, double y, double w, double h) {
    return static_cast<CMVDrawPaint&>(doc.AddObject(NewBox(x, y, w, h), *page, -1, nullptr));
  }
  void MoveTo(CMVPaint& object, double x, double y) {
    doc.BeginChange(true);
    object.MoveTo(x, y, doc.GetRecordingUndo());
    (void)doc.EndChange(false);
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(ReplaceObjectTest, TheNewcomerTakesPlaceIdentityAndReaders) {
  CMVDrawPaint& from = Box(100, 100, 80, 40);
  CMVDrawPaint& old = Box(400, 300, 120, 60);
  CMVDrawPaint& top = Box(900, 900, 10, 10);
  ASSERT_TRUE(old.SetName(nullptr, u"Old one"));
  const auto oldId = static_cast<std::int32_t>(old.GetObjectIdValue());
  const std::uint32_t oldSubId = old.GetSubIdValue();

  // A box whose PinY reads the old object's PinX, and a connector glued to it.
  CMVDrawPaint& reader = Box(700, 100, 40, 40);
  doc.BeginChange(true);
  const std::string text = "ShapeID" + std::to_string(oldId) + ".GPinX";
  ASSERT_TRUE(reader.SetCellFormula(doc.GetRecordingUndo(), &reader.PinYCell(), 5,
                                    std::u16string(text.begin(), text.end()), true, false));
  reader.PropagateCellChange(&reader.PinYCell());
  (void)doc.EndChange(false);
  ASSERT_DOUBLE_EQ(reader.GetPinY(), 400);
  doc.BeginChange(false);
  auto made = CMVSmartConnector::CreateBetween(page, static_cast<std::uint32_t>(doc.NewObjectId()), &from, &old);
  auto& connector = static_cast<CMVSmartConnector&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  (void)doc.EndChange(false);
  const MVDPoint endBefore = connector.GetEndPoint();

  doc.BeginChange(true);
  CMVPaint* placed = doc.ReplaceObject(old, NewBox(0, 0, 30, 30), doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(placed, &old);
  EXPECT_EQ(page->GetMembers()[1], placed) << "in the old object's place";
  EXPECT_EQ(page->GetMembers()[2], &top);
  EXPECT_EQ(static_cast<std::int32_t>(placed->GetObjectIdValue()), oldId);
  EXPECT_EQ(placed->GetSubIdValue(), oldSubId);
  EXPECT_EQ(doc.FindShapeById(oldId), placed);
  EXPECT_EQ(placed->NameCell().GetText(), u"Old one");
  EXPECT_DOUBLE_EQ(placed->GetPinX(), 400);
  EXPECT_DOUBLE_EQ(placed->GetPinY(), 300);
  EXPECT_DOUBLE_EQ(placed->GetWidth(), 120);
  EXPECT_DOUBLE_EQ(placed->GetHeight(), 60);
  EXPECT_NEAR(connector.GetEndPoint().x, endBefore.x, 1e-6) << "the connector stays on the same spot";

  MoveTo(*placed, 600, 500);
  EXPECT_DOUBLE_EQ(reader.GetPinY(), 600) << "the formula reads the newcomer";
  EXPECT_NEAR(connector.GetEndPoint().x - endBefore.x, 200, 1e-6) << "the connector follows the newcomer";
  ASSERT_TRUE(doc.Undo());  // the move

  ASSERT_TRUE(doc.Undo());  // the replacement
  EXPECT_EQ(page->GetMembers()[1], &old);
  EXPECT_EQ(doc.FindShapeById(oldId), &old);
  MoveTo(old, 450, 300);
  EXPECT_DOUBLE_EQ(reader.GetPinY(), 450) << "the formula reads the old object again";
  EXPECT_NEAR(connector.GetEndPoint().x - endBefore.x, 50, 1e-6);
  ASSERT_TRUE(doc.Undo());

  ASSERT_TRUE(doc.Redo());  // the move of the old one again
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(page->GetMembers()[1], &old);
}

TEST_F(ReplaceObjectTest, RedoSwapsInTheSameNewcomer) {
  CMVDrawPaint& old = Box(400, 300, 120, 60);
  doc.BeginChange(true);
  CMVPaint* placed = doc.ReplaceObject(old, NewBox(0, 0, 30, 30), doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(page->GetMembers()[0], &old);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(page->GetMembers()[0], placed);
  EXPECT_DOUBLE_EQ(placed->GetWidth(), 120);
}

TEST_F(ReplaceObjectTest, AnObjectOutsideAnyContainerIsNotReplaced) {
  std::unique_ptr<CMVDrawPaint> loose = NewBox(0, 0, 10, 10);
  EXPECT_EQ(doc.ReplaceObject(*loose, NewBox(0, 0, 30, 30), nullptr), nullptr);
  CMVDrawPaint& old = Box(400, 300, 120, 60);
  EXPECT_EQ(doc.ReplaceObject(old, nullptr, nullptr), nullptr);
  EXPECT_EQ(page->GetMembers()[0], &old);
}

}  // namespace
