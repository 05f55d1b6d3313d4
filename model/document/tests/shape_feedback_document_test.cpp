// A shape on a document's page drawn the way the view draws it while it is
// edited: lines in the colour of a coloured layer, the drag feedback of each
// kind of drag, the rows flagged for redraw, and the bounds the view unites.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_drag_flags.h"
#include "model/shapes/view_drawing_options.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Sets the view's switches for one test and puts them back.
class ViewSwitches {
 public:
  ViewSwitches(bool wysiwyg, bool outline) {
    mv::WysiwygDrawing() = wysiwyg;
    mv::OutlineFeedback() = outline;
  }
  ~ViewSwitches() {
    mv::WysiwygDrawing() = false;
    mv::OutlineFeedback() = false;
  }
};

class ShapeFeedbackDocument : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 120;

  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  CMVShape& Styled(std::unique_ptr<CMVShape> made) {
    made->SetShadowPattern(nullptr, 0);
    made->SetLineRGB(nullptr, RGB(0, 0, 200));
    made->SetLineWeight(nullptr, 1);
    made->SetFillPattern(nullptr, 1);
    made->SetFillRGB(nullptr, RGB(0, 200, 0));
    return static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  }

  // A filled rectangle (x0, y0)-(x1, y1) drawn from its top-left corner
  // down the left side first.
  CMVShape& Rect(double x0, double y0, double x1, double y1) {
    auto made = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), (x0 + x1) / 2,
                                       (y0 + y1) / 2, x1 - x0, y1 - y0);
    made->Init();
    made->AddRectangleGeometry(x0, y0, x1, y1);
    return Styled(std::move(made));
  }

  CMVShape& Ellipse(double x0, double y0, double x1, double y1) {
    auto made = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), (x0 + x1) / 2,
                                       (y0 + y1) / 2, x1 - x0, y1 - y0);
    made->Init();
    made->AddEllipseGeometry(x0, y0, x1, y1);
    return Styled(std::move(made));
  }

  template <typename F>
  std::unique_ptr<dctest::BitmapDevice> Draw(F&& draw) {
    auto device = std::make_unique<dctest::BitmapDevice>(kWidth, kHeight);
    CMVPortDC dc(&tables, device->dc());
    CMVTool tool(254, 254, &dc);  // one pixel per unit
    draw(tool);
    return device;
  }

  // Whether any pixel within 1 of (x, y) passes `test`.
  template <typename Test>
  static bool Near(const dctest::BitmapDevice& device, int x, int y, Test test) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (test(device.Pixel(x + dx, y + dy))) return true;
    return false;
  }
  static bool Inked(COLORREF p) { return p != kWhite; }
  static bool Reddish(COLORREF p) { return GetRValue(p) > 150 && GetBValue(p) < 100; }
  static bool Bluish(COLORREF p) { return GetBValue(p) > 150 && GetRValue(p) < 100; }

  CIndexDecoder tables;
  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(ShapeFeedbackDocument, AColouredLayerColoursTheLinesWhileTheyAreDrawn) {
  CMVShape& shape = Rect(20, 20, 120, 80);
  const std::int32_t layer = doc.AddLayer(nullptr);
  (void)shape.SetLayer(nullptr, layer);
  ASSERT_EQ(shape.GetLayer(), layer);
  CMVLayer& record = *doc.FindLayer(layer);
  record.SetColor(MV_COLOR(mv::RgbColorCode(RGB(230, 0, 0))));

  auto plain = Draw([&](CMVTool& tool) { EXPECT_TRUE(shape.PaintText(tool, CMVShape::kDrawAll)); });
  EXPECT_TRUE(Near(*plain, 70, 20, Bluish)) << "an uncoloured layer leaves the line alone";

  ASSERT_TRUE(record.SetColored(nullptr, true));
  auto coloured = Draw([&](CMVTool& tool) { EXPECT_TRUE(shape.PaintText(tool, CMVShape::kDrawAll)); });
  EXPECT_TRUE(Near(*coloured, 70, 20, Reddish));
  EXPECT_FALSE(Near(*coloured, 70, 20, Bluish));
  EXPECT_EQ(shape.LineGroup().lineColor.GetValue().GetCode(), mv::RgbColorCode(RGB(0, 0, 200)))
      << "the line colour is put back";
  EXPECT_EQ(coloured->Pixel(70, 50), RGB(0, 200, 0)) << "the fill keeps its colour";

  // The drag feedback takes the layer colour only in WYSIWYG mode.
  const ViewSwitches outline(false, true);
  auto quick = Draw([&](CMVTool& tool) {
    CMVPen pen(1, 1, RGB(0, 0, 200), 0);
    tool.GetDC()->SelectPen(&pen);
    shape.DrawOutline(tool);
    tool.GetDC()->SelectPen(nullptr);
  });
  EXPECT_TRUE(Near(*quick, 70, 20, Bluish));
  const ViewSwitches wysiwyg(true, false);
  auto real = Draw([&](CMVTool& tool) { shape.DrawOutline(tool); });
  EXPECT_TRUE(Near(*real, 70, 20, Reddish));
}

TEST_F(ShapeFeedbackDocument, OutlineFeedbackByViewSwitches) {
  CMVShape& shape = Ellipse(20, 20, 120, 80);
  struct Case {
    const char* name;
    bool wysiwyg;
    bool outline;
    bool frameCorner;  // the frame's corner is drawn
    bool ellipseTop;   // the ellipse's top is drawn
    bool filled;       // the inside is filled
  };
  const Case kCases[] = {
      {"the frame", false, false, true, true, false},
      {"the geometry's outline", false, true, false, true, false},
      {"the real picture", true, false, false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ViewSwitches switches(c.wysiwyg, c.outline);
    auto device = Draw([&](CMVTool& tool) { shape.DrawOutline(tool); });
    EXPECT_EQ(Near(*device, 22, 20, Inked), c.frameCorner);
    EXPECT_EQ(Near(*device, 70, 20, Inked), c.ellipseTop);
    EXPECT_EQ(device->Pixel(70, 50) == RGB(0, 200, 0), c.filled);
  }
}

TEST_F(ShapeFeedbackDocument, VertexDragsDrawOnlyTheRowsBeingEdited) {
  // An open path along the top, right and bottom of (20, 20)-(120, 70).
  auto made = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), 70, 45, 100, 50);
  made->Init();
  made->LocPinXCell().SetDouble(50);
  made->LocPinYCell().SetDouble(25);
  (void)made->SetSectionStart(0, 0, 0);
  for (MVDPoint p : {MVDPoint{100, 0}, MVDPoint{100, 50}, MVDPoint{0, 50}}) (void)made->AppendLineTo(p.x, p.y);
  made->RebuildGeometryCaches();
  CMVShape& shape = Styled(std::move(made));

  MVGeometryHandle corner;
  corner.kind = MVGeometryHandle::kVertex;
  corner.key1 = 0;
  corner.key2 = 2;  // the vertex at (120, 70): the right and bottom rows change
  const std::vector<MVGeometryHandle> hits{corner};
  mv::DragStepData begin;
  begin.point = {120, 70};
  begin.hits = &hits;
  CMVPlaceObject& placed = shape;
  doc.BeginChange(true);
  ASSERT_NE(placed.BeginDrag(doc.GetRecordingUndo(), 0, 26, begin), 0);

  auto feedback = Draw([&](CMVTool& tool) { shape.DrawOutline(tool); });
  EXPECT_TRUE(Near(*feedback, 120, 45, Inked)) << "the right side";
  EXPECT_TRUE(Near(*feedback, 70, 70, Inked)) << "the bottom";
  EXPECT_FALSE(Near(*feedback, 70, 20, Inked)) << "the top is not edited";

  CMVTool tool;
  (void)placed.EndDrag(doc.GetRecordingUndo(), &tool);
  (void)doc.EndChange(false);
}

TEST_F(ShapeFeedbackDocument, FlaggedRowsRedrawOnceExceptThoseBeingEdited) {
  CMVShape& shape = Rect(20, 20, 120, 80);
  CMVGeometrySection& section = *shape.GetSection(0);
  ASSERT_EQ(section.GetSegmentCount(), 5);
  shape.FlagAllSegments();
  EXPECT_EQ(section.GetSegment(0)->GetKindByte() & mv::drag::kRedraw, 0) << "the start row is never flagged";
  mv::drag::SetFlag(section.GetSegment(1), mv::drag::kEdited);  // the left side is being dragged

  auto first = Draw([&](CMVTool& tool) { shape.DrawFlaggedSegments(tool); });
  EXPECT_FALSE(Near(*first, 20, 50, Inked)) << "left side: being edited";
  EXPECT_TRUE(Near(*first, 70, 80, Inked)) << "bottom";
  EXPECT_TRUE(Near(*first, 120, 50, Inked)) << "right side";
  EXPECT_TRUE(Near(*first, 70, 20, Inked)) << "top";
  EXPECT_EQ(first->Pixel(70, 50), kWhite) << "no fill";
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(section.GetSegment(r)->GetKindByte() & mv::drag::kRedraw, 0) << r;
  EXPECT_NE(section.GetSegment(1)->GetKindByte() & mv::drag::kRedraw, 0) << "an edited row keeps its flag";

  auto second = Draw([&](CMVTool& tool) { shape.DrawFlaggedSegments(tool); });
  EXPECT_FALSE(Near(*second, 70, 80, Inked)) << "drawn once";
}

TEST_F(ShapeFeedbackDocument, GeometryBoundsOnThePageAndInAnotherFrame) {
  CMVShape& shape = Ellipse(20, 20, 120, 80);
  MVDRect rect(0, 0, 0, 0);
  shape.UnionGeometryBounds(rect, nullptr);
  EXPECT_NEAR(rect.left, 0, 0.5);
  EXPECT_NEAR(rect.right, 120, 0.5);
  EXPECT_NEAR(rect.bottom, 80, 0.5);

  // In the local space of a frame whose origin lies at (100, 10): the
  // rectangle starts empty at that origin.
  CMVShape& frame = Rect(100, 10, 140, 30);
  rect = MVDRect(0, 0, 0, 0);
  shape.UnionGeometryBounds(rect, &frame);
  EXPECT_NEAR(rect.left, -80, 0.5);
  EXPECT_NEAR(rect.top, 0, 0.5);
  EXPECT_NEAR(rect.right, 20, 0.5);
  EXPECT_NEAR(rect.bottom, 70, 0.5);
}

}  // namespace
