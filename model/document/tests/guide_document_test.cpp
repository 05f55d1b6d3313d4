// Guides in a document: shapes glued to a guide (by a cell reference or by
// the guide-glue function) follow it when it moves, and undo puts guide and
// shapes back; adding and deleting guides are undoable steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "core/dc/mv_tool.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/guide.h"

namespace {

class GuideDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  CMVGuide& AddGuide(double x, double y, double angle) {
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    return *doc.AddServiceObject(CMVGuide::CreateGuide(page, id, x, y, angle), *page, -1).AsGuide();
  }

  CMVDrawPaint& AddRect(std::unique_ptr<CMVDrawPaint> paint) {
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  void Glue(CMVPlaceObject& object, CMVDoubleProp& cell, int number, const std::u16string& text) {
    doc.BeginChange(true);
    ASSERT_TRUE(object.SetCellFormula(doc.GetRecordingUndo(), &cell, number, text, true, false));
    object.PropagateCellChange(&cell);
    (void)doc.EndChange(false);
  }

  void MoveGuide(CMVGuide& guide, MVDPoint offset) {
    doc.BeginChange(true);
    guide.MoveBy(offset, doc.GetRecordingUndo());
    (void)doc.EndChange(false);
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(GuideDocumentTest, GlueFormulasFollowTheGuideAndUndoPutsBothBack) {
  CMVGuide& level = AddGuide(0, 300, 0);
  ASSERT_EQ(doc.FindServiceObjectById(static_cast<std::int32_t>(level.GetObjectIdValue())), &level);
  ASSERT_EQ(page->GetServiceAt(0), &level);

  // A rectangle whose pin y reads the guide's pin cell directly.
  const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
  CMVDrawPaint& byReference = AddRect(std::make_unique<CMVDrawPaint>(page, id, MVDPoint{100, 50}, 40, 20));
  const std::string reference = "ServiceID" + std::to_string(level.GetObjectIdValue()) + ".GPinY";
  Glue(byReference, byReference.PinYCell(), 5, std::u16string(reference.begin(), reference.end()));
  EXPECT_DOUBLE_EQ(byReference.GetPinY(), 300);

  // A rectangle whose bottom edge (handle 6) sits on the guide through the
  // guide-glue function: its pin is 10 above (height 20, local pin 10).
  const auto id2 = static_cast<std::uint32_t>(doc.NewObjectId());
  CMVDrawPaint& byFunction = AddRect(std::make_unique<CMVDrawPaint>(page, id2, MVDPoint{400, 50}, 40, 20));
  const std::string text = "_GLUETOSERVICE(" + std::to_string(level.GetObjectIdValue()) + ";6)";
  Glue(byFunction, byFunction.PinYCell(), 5, std::u16string(text.begin(), text.end()));
  EXPECT_DOUBLE_EQ(byFunction.GetPinY(), 290);
  EXPECT_EQ(byFunction.GetGuideIdY(), static_cast<std::int32_t>(level.GetObjectIdValue()));
  EXPECT_EQ(byFunction.GetGuidePointY(), 6);
  EXPECT_TRUE(byFunction.IsGluedToGuide(6));

  MoveGuide(level, {25, 100});
  EXPECT_DOUBLE_EQ(level.GetPinX(), 25);
  EXPECT_DOUBLE_EQ(level.GetPinY(), 400);
  EXPECT_DOUBLE_EQ(byReference.GetPinY(), 400) << "follows after recalculation";
  EXPECT_DOUBLE_EQ(byFunction.GetPinY(), 390);
  EXPECT_DOUBLE_EQ(byFunction.GetPinX(), 400) << "a level guide holds only y";

  ASSERT_TRUE(doc.Undo());
  EXPECT_DOUBLE_EQ(level.GetPinX(), 0);
  EXPECT_DOUBLE_EQ(level.GetPinY(), 300);
  EXPECT_DOUBLE_EQ(byReference.GetPinY(), 300);
  EXPECT_DOUBLE_EQ(byFunction.GetPinY(), 290);

  ASSERT_TRUE(doc.Redo());
  EXPECT_DOUBLE_EQ(level.GetPinY(), 400);
  EXPECT_DOUBLE_EQ(byFunction.GetPinY(), 390);
}

TEST_F(GuideDocumentTest, LayersDecideWhetherAGuideIsHit) {
  const std::int32_t layer = doc.AddLayer(nullptr);
  ASSERT_TRUE(doc.SetActiveLayer(nullptr, layer));
  CMVGuide& guide = AddGuide(0, 300, 0);
  EXPECT_EQ(guide.GetLayer(), layer) << "new guides go on the active layer";
  CMVTool tool(254, 254, nullptr);
  const MVDPoint onLine{50, 300};
  EXPECT_EQ(guide.HitTestPoint(tool, onLine), &guide);

  ASSERT_TRUE(doc.SetLayerLocked(nullptr, layer, true));
  EXPECT_EQ(guide.HitTestPoint(tool, onLine), nullptr) << "locked layer";
  EXPECT_TRUE(guide.IsShown(tool, 0)) << "a locked layer still shows its guides";

  ASSERT_TRUE(doc.SetLayerLocked(nullptr, layer, false));
  ASSERT_TRUE(doc.SetLayerVisible(nullptr, layer, false));
  EXPECT_EQ(guide.HitTestPoint(tool, onLine), nullptr) << "hidden layer";
  EXPECT_FALSE(guide.IsShown(tool, 0));
  EXPECT_TRUE(guide.IsShown(tool, 1)) << "forced drawing";
}

// Records which service objects the document announced as leaving.
struct RemovalWatcher : IMVDocumentObserver {
  void OnServiceObjectRemoving(CMVServiceObj& object) override { removed.push_back(&object); }
  std::vector<CMVServiceObj*> removed;
};

TEST_F(GuideDocumentTest, AddingAGuideIsOneUndoStep) {
  doc.BeginChange(true);
  const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
  CMVServiceObj& guide = doc.AddServiceObject(CMVGuide::CreateGuide(page, id, 0, 300, 0), *page, -1,
                                              doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ASSERT_EQ(page->GetServiceCount(), 1);

  RemovalWatcher watcher;
  doc.AddObserver(&watcher);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(page->GetServiceCount(), 0);
  EXPECT_EQ(doc.FindServiceObjectById(static_cast<std::int32_t>(id)), nullptr);
  EXPECT_EQ(watcher.removed, std::vector<CMVServiceObj*>{&guide}) << "views hear before it goes";

  ASSERT_TRUE(doc.Redo());
  ASSERT_EQ(page->GetServiceCount(), 1);
  EXPECT_EQ(page->GetServiceAt(0), &guide) << "the same object comes back";
  EXPECT_EQ(doc.FindServiceObjectById(static_cast<std::int32_t>(id)), &guide);
  doc.RemoveObserver(&watcher);
}

TEST_F(GuideDocumentTest, DeletingAGuideLetsGlueGoAndUndoGluesAgain) {
  CMVGuide& first = AddGuide(0, 100, 0);
  CMVGuide& level = AddGuide(0, 300, 0);
  CMVGuide& last = AddGuide(500, 0, 1.57079632675);
  const auto levelId = static_cast<std::int32_t>(level.GetObjectIdValue());
  const auto rectId = static_cast<std::uint32_t>(doc.NewObjectId());
  CMVDrawPaint& glued = AddRect(std::make_unique<CMVDrawPaint>(page, rectId, MVDPoint{400, 50}, 40, 20));
  const std::string text = "_GLUETOSERVICE(" + std::to_string(levelId) + ";6)";
  Glue(glued, glued.PinYCell(), 5, std::u16string(text.begin(), text.end()));
  ASSERT_DOUBLE_EQ(glued.GetPinY(), 290);

  RemovalWatcher watcher;
  doc.AddObserver(&watcher);
  doc.BeginChange(true);
  ASSERT_TRUE(doc.DeleteServiceObject(level, *page, doc.GetRecordingUndo()));
  (void)doc.EndChange(false);
  EXPECT_EQ(watcher.removed, std::vector<CMVServiceObj*>{&level});
  EXPECT_EQ(page->GetServiceCount(), 2);
  EXPECT_EQ(doc.FindServiceObjectById(levelId), nullptr);
  EXPECT_FALSE(glued.PinYCell().HasFormula()) << "the glue formula went with the guide";
  EXPECT_DOUBLE_EQ(glued.GetPinY(), 290) << "the shape stays where it was";
  EXPECT_FALSE(doc.DeleteServiceObject(level, *page, nullptr)) << "no longer in the page";

  ASSERT_TRUE(doc.Undo());
  ASSERT_EQ(page->GetServiceCount(), 3);
  EXPECT_EQ(page->GetServiceAt(0), &first);
  EXPECT_EQ(page->GetServiceAt(1), &level) << "back in its place";
  EXPECT_EQ(page->GetServiceAt(2), &last);
  EXPECT_EQ(doc.FindServiceObjectById(levelId), &level);
  EXPECT_TRUE(glued.PinYCell().HasFormula());

  ASSERT_TRUE(doc.Redo());  // the deletion again
  EXPECT_EQ(page->GetServiceCount(), 2);
  EXPECT_FALSE(glued.PinYCell().HasFormula());

  ASSERT_TRUE(doc.Undo());
  MoveGuide(level, {0, 50});
  EXPECT_DOUBLE_EQ(glued.GetPinY(), 340) << "glued again: follows the guide";
  doc.RemoveObserver(&watcher);
}

TEST_F(GuideDocumentTest, DeletingWithoutUndoFreesTheGuide) {
  CMVGuide& guide = AddGuide(0, 100, 0);
  const auto id = static_cast<std::int32_t>(guide.GetObjectIdValue());
  ASSERT_TRUE(doc.DeleteServiceObject(guide, *page, nullptr));
  EXPECT_EQ(page->GetServiceCount(), 0);
  EXPECT_EQ(doc.FindServiceObjectById(id), nullptr);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
