// The glyphs of connection and control points drawn into a bitmap, the way
// the drawing view asks a page, a group or one object for them, the anchor
// lines of dragged control points, and control points glued where they are
// dropped.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/mv_opcodes.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/guide.h"
#include "platform/gdi/gdi.h"

namespace {

// The glyph source: the mask column black, then one colour per style, so
// that the middle pixel of a drawn glyph tells its style.
constexpr COLORREF kStyle1 = RGB(255, 0, 0);
constexpr COLORREF kStyle2 = RGB(255, 255, 0);
constexpr COLORREF kStyle4 = RGB(0, 160, 0);
constexpr COLORREF kStyle5 = RGB(0, 0, 255);
constexpr COLORREF kPaper = RGB(255, 255, 255);

class RowPointGlyphs : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 160;

  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    for (const auto& [column, color] : {std::pair{11, kStyle1}, std::pair{22, kStyle2}, std::pair{44, kStyle4},
                                        std::pair{55, kStyle5}}) {
      const RECT r{column, 0, column + 11, 200};
      ::FillSolidRect(glyphs.dc(), &r, color);
    }
    // The box spans (60, 40)-(140, 80).
    box = &Box(100, 60, 80, 40);
    Change([&] {
      (void)box->AddConnectionPointAt(nullptr, {140, 60}, -1);
      (void)box->AddConnectionPointAt(nullptr, {100, 40}, -1);
    });
  }

  template <typename F>
  void Change(F&& f) {
    doc.BeginChange(false);
    f();
    (void)doc.EndChange(false);
  }

  CMVDrawPaint& Box(double x, double y, double w, double h) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()), MVDPoint{x, y},
                                                w, h);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  // Runs `draw` on a fresh white bitmap at one pixel per unit, the whole
  // bitmap visible and to be repainted.
  template <typename F>
  std::unique_ptr<dctest::BitmapDevice> Draw(F&& draw, const std::vector<const void*>* exclusions = nullptr) {
    auto device = std::make_unique<dctest::BitmapDevice>(kWidth, kHeight);
    CMVPortDC dc(&tables, device->dc());
    CMVTool tool(254, 254, &dc);
    tool.m_handleDC = &glyphDC;
    tool.m_exclusions = exclusions;
    tool.SetVisibleRect(RECT{0, 0, kWidth, kHeight}, false);
    tool.InvalidateVisibleArea();
    draw(tool);
    return device;
  }

  CIndexDecoder tables;
  dctest::BitmapDevice glyphs{70, 200, RGB(0, 0, 0)};
  CMVPortDC glyphDC{&tables, glyphs.dc()};
  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
};

TEST_F(RowPointGlyphs, ConnectionPointsInTheirStylesWhereTheyCanShow) {
  const std::vector<mv::PartSelection> secondSelected{{16, 1}, {16, 7}, {32, 0}};
  auto plain = Draw([&](CMVTool& tool) { box->DrawConnectionPoints(tool, secondSelected, false); });
  EXPECT_EQ(plain->Pixel(140, 60), kStyle1);
  EXPECT_EQ(plain->Pixel(100, 40), kStyle5) << "selected: drawn again highlighted";
  EXPECT_EQ(plain->Pixel(100, 60), kPaper);

  auto highlighted = Draw([&](CMVTool& tool) { box->DrawConnectionPoints(tool, {}, true); });
  EXPECT_EQ(highlighted->Pixel(140, 60), kStyle4);
  EXPECT_EQ(highlighted->Pixel(100, 40), kStyle4);

  const std::vector<const void*> skip{box};
  auto excluded = Draw([&](CMVTool& tool) { box->DrawConnectionPoints(tool, {}, true); }, &skip);
  EXPECT_EQ(excluded->Pixel(140, 60), kPaper) << "the tool does not paint the object";

  const std::int32_t layer = doc.AddLayer(nullptr);
  (void)box->SetLayer(nullptr, layer);
  ASSERT_EQ(box->GetLayer(), layer);
  doc.FindLayer(layer)->SetFlags(0);
  auto hidden = Draw([&](CMVTool& tool) { box->DrawConnectionPoints(tool, {}, true); });
  EXPECT_EQ(hidden->Pixel(140, 60), kPaper) << "hidden layer";
}

TEST_F(RowPointGlyphs, ControlPointsShowByBehaviourAndBinding) {
  Change([&] {
    (void)box->AddControlPointAt(nullptr, {70, 50}, -1);
    (void)box->AddControlPointAt(nullptr, {120, 70}, -1);
    box->GetControlPointAt(1)->xBehaviour.SetByte(6);  // hidden and fixed along x
  });
  // A new point's behaviour formulas read Width and Height, so it counts as
  // bound; with plain values it is free.
  CMVControlPoint& first = *box->GetControlPointAt(0);
  ASSERT_TRUE(box->IsControlBound(0));
  (void)box->DropFormula(nullptr, &first.x, 76);
  (void)box->DropFormula(nullptr, &first.y, 77);
  ASSERT_FALSE(box->IsControlXBound(0));
  box->EditMisc().showCtrlHandles.SetBool(true);
  auto plain = Draw([&](CMVTool& tool) { box->DrawControlPoints(tool, {}, false); });
  EXPECT_EQ(plain->Pixel(70, 50), kStyle2);
  EXPECT_EQ(plain->Pixel(120, 70), kPaper) << "behaviour 6 is not shown";

  auto selected = Draw([&](CMVTool& tool) { box->DrawControlPoints(tool, {{32, 0}, {32, 1}}, true); });
  EXPECT_EQ(selected->Pixel(70, 50), kStyle5);
  EXPECT_EQ(selected->Pixel(120, 70), kPaper);

  // Bound to other cells on both axes: style 4 however it is drawn.
  Change([&] {
    ASSERT_TRUE(box->SetCellFormula(nullptr, &first.x, 76, u"Width*0.125", true, false));
    ASSERT_TRUE(box->SetCellFormula(nullptr, &first.y, 77, u"Height*0.25", true, false));
    box->PropagateCellChange(&first.x);
    box->PropagateCellChange(&first.y);
  });
  ASSERT_TRUE(box->IsControlBound(0));
  auto bound = Draw([&](CMVTool& tool) { box->DrawControlPoints(tool, {{32, 0}}, false); });
  EXPECT_EQ(bound->Pixel(70, 50), kStyle4);

  box->EditMisc().showCtrlHandles.SetBool(false);
  auto off = Draw([&](CMVTool& tool) { box->DrawControlPoints(tool, {{32, 0}}, true); });
  EXPECT_EQ(off->Pixel(70, 50), kPaper);
}

TEST_F(RowPointGlyphs, AnchorLinesJoinMovedControlPointsToTheirAnchors) {
  Change([&] { (void)box->AddControlPointAt(nullptr, {120, 50}, -1); });
  box->EditMisc().showCtrlHandles.SetBool(true);
  CMVControlPoint& row = *box->GetControlPointAt(0);
  const auto inked = [](const dctest::BitmapDevice& device, int x0, int x1, int y) {
    int count = 0;
    for (int x = x0; x <= x1; ++x) count += device.Pixel(x, y) != kPaper;
    return count;
  };
  auto still = Draw([&](CMVTool& tool) { box->DrawAnchorLines(tool, {{32, 0}}); });
  EXPECT_EQ(inked(*still, 60, 140, 50), 0) << "the anchor follows the point";

  // The anchor stays behind at local x 10 (page 70) while the point is at 120.
  (void)box->DropFormula(nullptr, &row.xDyn, 78);
  row.xDyn.SetDouble(10);
  auto moved = Draw([&](CMVTool& tool) { box->DrawAnchorLines(tool, {{32, 0}}); });
  EXPECT_GE(inked(*moved, 72, 118, 50), 45);
  EXPECT_EQ(inked(*moved, 125, 140, 50), 0);
  auto unselected = Draw([&](CMVTool& tool) { box->DrawAnchorLines(tool, {{16, 0}}); });
  EXPECT_EQ(inked(*unselected, 60, 140, 50), 0);
}

TEST_F(RowPointGlyphs, PagesDrawTheirMembersPointsAndTheSelection) {
  CMVDrawPaint& member = Box(240, 60, 40, 40);
  CMVDrawPaint& other = Box(290, 60, 20, 20);
  Change([&] { (void)member.AddConnectionPointAt(nullptr, {220, 70}, -1); });
  doc.BeginChange(true);
  CMVGroup* group = doc.GroupObjects({&member, &other}, doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ASSERT_NE(group, nullptr);

  const std::vector<const CMVPaint*> skipBox{box};
  auto shallow = Draw([&](CMVTool& tool) { page->DrawConnectionPoints(tool, skipBox, false); });
  EXPECT_EQ(shallow->Pixel(140, 60), kPaper) << "excepted";
  EXPECT_EQ(shallow->Pixel(220, 70), kPaper) << "inside a group";
  auto deep = Draw([&](CMVTool& tool) { page->DrawConnectionPoints(tool, {}, true); });
  EXPECT_EQ(deep->Pixel(140, 60), kStyle1);
  EXPECT_EQ(deep->Pixel(220, 70), kStyle1);

  // The first object of the selection is the primary one: highlighted, with
  // its selected point.
  auto selection = Draw([&](CMVTool& tool) {
    CMVMasterGroup::DrawSelectedConnectionPoints(tool, {box, &member}, {{16, 1}});
  });
  EXPECT_EQ(selection->Pixel(140, 60), kStyle4);
  EXPECT_EQ(selection->Pixel(100, 40), kStyle5);
  EXPECT_EQ(selection->Pixel(220, 70), kStyle1);
}

TEST_F(RowPointGlyphs, DroppedControlPointsFollowAConnectionPointOrAGuide) {
  CMVDrawPaint& target = Box(250, 100, 40, 40);  // (230, 80)-(270, 120)
  Change([&] {
    (void)target.AddConnectionPointAt(nullptr, {270, 90}, -1);
    (void)box->AddControlPointAt(nullptr, {70, 50}, -1);
    (void)box->AddControlPointAt(nullptr, {80, 50}, -1);
  });
  // The view's control-point drag ends on the target's connection point.
  const std::vector<mv::PartSelection> first{{32, 0}};
  Change([&] {
    ASSERT_EQ(box->BeginDrag(CMVPaint::kDragControls, &first, nullptr), 1);
    EXPECT_EQ(box->EndDrag(CMVPaint::kDragControls, &first, &target, {16, 0}, nullptr), 1);
  });
  EXPECT_EQ(box->GetDragKind(), -1);
  MVDPoint at;
  ASSERT_TRUE(box->GetControlPointPosition(0, at));
  EXPECT_NEAR(at.x, 270, 1e-9);
  EXPECT_NEAR(at.y, 90, 1e-9);
  Change([&] { target.MoveBy({-20, 10}, nullptr); });
  ASSERT_TRUE(box->GetControlPointPosition(0, at));
  EXPECT_NEAR(at.x, 250, 1e-9);
  EXPECT_NEAR(at.y, 100, 1e-9);

  // A drop on the frame of a shape, not on a connection point, glues nothing.
  Change([&] { (void)box->GlueControlPoints({{32, 1}}, &target, {8192, 5}, nullptr); });
  EXPECT_FALSE(box->GetControlPointAt(1)->x.FormulaUses(mv::op::kShapeId));

  // A level guide holds the point's y and keeps its x.
  const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
  CMVGuide& guide = *doc.AddServiceObject(CMVGuide::CreateGuide(page, id, 0, 150, 0), *page, -1).AsGuide();
  Change([&] { (void)box->GlueControlPoints({{32, 1}}, &guide, {}, nullptr); });
  ASSERT_TRUE(box->GetControlPointPosition(1, at));
  EXPECT_NEAR(at.x, 80, 1e-9);
  EXPECT_NEAR(at.y, 150, 1e-9);
  Change([&] { guide.MoveBy({0, -20}, nullptr); });
  ASSERT_TRUE(box->GetControlPointPosition(1, at));
  EXPECT_NEAR(at.y, 130, 1e-9);
}

}  // namespace
