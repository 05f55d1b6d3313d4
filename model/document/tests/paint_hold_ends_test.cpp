// A line's end dragged over a box on a document's page: holding glues it to
// the box, letting go leaves an automatically routed end where the cursor
// was and unglues it.
#include <gtest/gtest.h>

#include <memory>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"

namespace {

class PaintHoldEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    box = &Add(std::make_unique<CMVDrawPaint>(page, NewId(), MVDPoint{200, 100}, 40, 20));
    auto line = std::make_unique<CMVDrawPaint>(page, NewId());
    line->Init();
    line->SetLine(0, 0, 50, 0);
    this->line = &static_cast<CMVDrawPaint&>(doc.AddObject(std::move(line), *page, -1, nullptr));
  }

  std::uint32_t NewId() { return static_cast<std::uint32_t>(doc.NewObjectId()); }
  CMVDrawPaint& Add(std::unique_ptr<CMVDrawPaint> paint) {
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
  CMVDrawPaint* line = nullptr;
};

TEST_F(PaintHoldEndsTest, HoldGluesTheEndAndLettingGoUnglues) {
  const CMVGlueTarget centre{CMVGlueTarget::kShapeCentre, 5, box};
  CMVConnectCells& glue = *line->GetConnectCellsIfAny();
  EXPECT_FALSE(line->HoldBegin(centre, {0, 0}, 0)) << "nothing held yet";

  EXPECT_TRUE(line->HoldBegin(centre, {190, 100}, 1));
  EXPECT_TRUE(line->IsBeginHeld());
  EXPECT_FALSE(line->IsEndHeld());
  EXPECT_EQ(glue.objBegin.GetLong(), static_cast<std::int32_t>(box->GetObjectIdValue()));
  EXPECT_EQ(glue.typeBegin.GetByte(), 5);
  EXPECT_FALSE(line->HoldBegin(centre, {190, 100}, 1)) << "mode 1 holds once";

  EXPECT_TRUE(line->HoldBegin(centre, {150, 60}, 0));
  EXPECT_FALSE(line->IsBeginHeld());
  EXPECT_EQ(glue.objBegin.GetLong(), -1);
  EXPECT_EQ(glue.typeBegin.GetByte(), 255);
  EXPECT_DOUBLE_EQ(line->GetEndPointCells()->beginX.GetDouble(), 150);
  EXPECT_DOUBLE_EQ(line->GetEndPointCells()->beginY.GetDouble(), 60);
  EXPECT_FALSE(line->HoldBegin(centre, {150, 60}, 0));

  // The end of an end drag ends the hold too.
  EXPECT_TRUE(line->HoldEnd(centre, {210, 100}, 2));
  EXPECT_TRUE(line->IsEndHeld());
  EXPECT_TRUE(line->DropEndPoint(nullptr, nullptr, nullptr));
  EXPECT_FALSE(line->IsEndHeld());
}

}  // namespace
