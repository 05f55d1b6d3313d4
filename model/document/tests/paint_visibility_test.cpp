// Whether a tool paints an object with a text block: the text reaching past
// the object lets it paint there, an exclusion of the object never does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/dc/mv_tool.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"
#include "model/text/text_object.h"

namespace {

class PaintVisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CMVText::RegisterTextBlockMaker();
    page = &doc.AddPage(u"Page-1");
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                MVDPoint{50, 25}, 100, 50);
    paint->Init();
    box = static_cast<CMVDrawPaint*>(&doc.AddObject(std::move(paint), *page, -1, nullptr));
    text = static_cast<CMVText*>(box->EnsureTextBlock());
    text->SetTextString(u"words", -1);
    tool.SetScale(1, 1);
  }
  void TearDown() override { mv::RegisterTextBlockMaker(nullptr); }

  // Only the device rectangle `r` is visible and to be repainted.
  void Repaint(const RECT& r) {
    tool.m_invalid.RemoveAll();
    tool.SetVisibleRect(r, false);
    tool.InvalidateVisibleArea();
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
  CMVText* text = nullptr;
  CMVTool tool;
};

TEST_F(PaintVisibilityTest, ExcludedObjectStaysOutWhereverItsTextLies) {
  const MVDPoint size = tool.DocToDeviceSize(MVDPoint{400, 400});
  Repaint(RECT{-static_cast<LONG>(size.x), -static_cast<LONG>(size.y), static_cast<LONG>(size.x),
               static_cast<LONG>(size.y)});
  ASSERT_TRUE(box->IsVisibleInTool(tool, 0));

  // The way the drawing view names a dragged shape to its painters: the
  // placed part and the whole object.
  const std::vector<const void*> byPart{static_cast<const void*>(static_cast<CMVPlaceObject*>(box))};
  const std::vector<const void*> byBoth{byPart[0], dynamic_cast<const void*>(box)};
  for (const auto* excluded : {&byPart, &byBoth}) {
    tool.m_exclusions = excluded;
    EXPECT_FALSE(box->IsVisibleInTool(tool, 0));
    EXPECT_FALSE(box->IsVisibleInTool(tool, 1));
  }
  tool.m_exclusions = nullptr;

  // Text wider than the object: a repaint of a strip beside the object that
  // the text crosses paints the object, unless it is excluded.
  text->WidthCell().SetDouble(400);
  text->RecalcBounds();
  MVDRect outer = text->GetBoundsIn(nullptr), inner = box->GetBoundsIn(nullptr);
  outer.Normalize();
  inner.Normalize();
  ASSERT_GT(outer.right, inner.right + 50);
  const double middle = (outer.top + outer.bottom) / 2;
  const POINT a = tool.DocToDevice(MVDPoint{inner.right + 20, middle - 2}, false);
  const POINT b = tool.DocToDevice(MVDPoint{inner.right + 40, middle + 2}, false);
  Repaint(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
  EXPECT_TRUE(box->IsVisibleInTool(tool, 0)) << "the text lies there";
  tool.m_exclusions = &byPart;
  EXPECT_FALSE(box->IsVisibleInTool(tool, 0));
  tool.m_exclusions = nullptr;
}

}  // namespace
