// The clickable areas exporters collect from objects on a document's page:
// the object's frame when it carries a hyperlink, its text block's frame
// when the block does not cover the object, and nothing for hidden text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/hyperlink_book.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/link_area.h"
#include "model/text/text_object.h"

namespace {

class PaintLinkAreasTest : public ::testing::Test {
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
    CMVHyperLink link;
    linkId = doc.GetHyperlinkBook()->AddLink(link);
    ASSERT_NE(linkId, 0);
  }
  void TearDown() override { mv::RegisterTextBlockMaker(nullptr); }

  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
  std::int32_t linkId = 0;
};

TEST_F(PaintLinkAreasTest, FrameAndTextAreasFollowLinksAndText) {
  std::vector<CMVTextLinkArea> areas;
  EXPECT_EQ(box->CollectHyperlinkAreas(areas, nullptr), 0) << "no link, no text";
  EXPECT_TRUE(areas.empty());

  box->SetHyperlink(linkId, nullptr);
  ASSERT_EQ(box->CollectHyperlinkAreas(areas, nullptr), 1);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].link, doc.GetHyperlinkBook()->FindLink(linkId));
  ASSERT_EQ(areas[0].polygon.size(), 5u);
  EXPECT_EQ(areas[0].polygon.front().x, areas[0].polygon.back().x);
  EXPECT_EQ(areas[0].polygon.front().y, areas[0].polygon.back().y);
  double maxX = 0;
  for (const MVDPoint& p : areas[0].polygon) maxX = std::max(maxX, p.x);
  EXPECT_NEAR(maxX, 100, 1e-9);

  // A text block smaller than the object gets an area of its own.
  CMVText& text = *static_cast<CMVText*>(box->EnsureTextBlock());
  text.SetTextString(u"link", -1);
  text.WidthCell().SetDouble(40);
  areas.clear();
  EXPECT_EQ(box->CollectHyperlinkAreas(areas, nullptr), 2);
  EXPECT_EQ(box->CollectTextAreas(areas, nullptr, true), 0) << "no link: no frame area";
  box->EditMisc().showText.SetBool(false);
  EXPECT_EQ(box->CollectTextAreas(areas, doc.GetHyperlinkBook()->FindLink(linkId), true), 0) << "hidden text";
}

// A shape's link areas follow its sections, not its frame: a triangle's
// area is the triangle; a shape that draws nothing of its own gives its
// text's frame only.
TEST_F(PaintLinkAreasTest, ShapeAreasFollowTheSectionOutlines) {
  auto made = CMVShape::CreateAtPoint(page, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 100);
  CMVShape& triangle = static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  ASSERT_NE(triangle.SetSectionStart(0, 0, 100), nullptr);
  triangle.AppendLineTo(100, 100);
  triangle.AppendLineTo(50, 0);
  triangle.AppendLineTo(0, 100);
  triangle.FitToGeometryNoUndo();
  triangle.SetHyperlink(linkId, nullptr);
  triangle.LineGroup().linePattern.SetLong(1);
  ASSERT_NEAR(triangle.GetWidth(), 100, 1e-6);

  std::vector<CMVTextLinkArea> areas;
  ASSERT_EQ(triangle.CollectHyperlinkAreas(areas, nullptr), 1);
  EXPECT_EQ(areas[0].link, doc.GetHyperlinkBook()->FindLink(linkId));
  const std::vector<MVDPoint>& outline = areas[0].polygon;
  const auto has = [&](MVDPoint local) {
    const MVDPoint page = triangle.LocalToWorld(local);
    return std::any_of(outline.begin(), outline.end(), [&](const MVDPoint& p) {
      return std::abs(p.x - page.x) < 1e-6 && std::abs(p.y - page.y) < 1e-6;
    });
  };
  const CMVGeometrySection& section = *triangle.GetSection(0);
  for (int r = 0; r < section.GetSegmentCount(); ++r) EXPECT_TRUE(has(section.GetSegment(r)->GetEndPoint())) << r;
  // The frame's corners off the outline are not in the area.
  EXPECT_FALSE(has({0, 0}));
  EXPECT_FALSE(has({100, 0}));

  // Neither line nor fill: no outline, but the text's frame stands in.
  triangle.LineGroup().linePattern.SetLong(0);
  triangle.EditFill().pattern.SetLong(0);
  areas.clear();
  EXPECT_EQ(triangle.CollectHyperlinkAreas(areas, nullptr), 0);
  CMVText& text = *static_cast<CMVText*>(triangle.EnsureTextBlock());
  text.SetTextString(u"go", -1);
  ASSERT_EQ(triangle.CollectHyperlinkAreas(areas, nullptr), 1);
  EXPECT_EQ(areas[0].polygon.size(), 5u) << "the text block's frame";
  areas.clear();
  triangle.SetHyperlink(0, nullptr);
  EXPECT_EQ(triangle.CollectHyperlinkAreas(areas, nullptr), 0) << "no link";
}

}  // namespace
