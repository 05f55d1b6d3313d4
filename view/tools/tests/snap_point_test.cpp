// Point snapping: the snap radius from the document's sensitivity at
// different zooms, the grid, guides, and the points of other shapes.
#include "view/tools/tests/snap_fixture.h"

namespace {

using mv::testing::SnapDocumentTest;

struct PointCase {
  const char* name;
  std::uint32_t flags;
  MVDPoint in;
  MVDPoint out;
  int code;
};

class SnapPointTest : public SnapDocumentTest {
 protected:
  void Check(const PointCase& c) {
    SCOPED_TRACE(c.name);
    doc.SetSnapFlags(CMVDocument::kSnapOn | c.flags);
    MVDPoint p = c.in;
    EXPECT_EQ(snapping->SnapPoint(p), c.code);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
  }
};

TEST_F(SnapPointTest, GridRadiusFollowsSensitivityAndZoomWithAFloorOfTenUnits) {
  struct Case {
    const char* name;
    std::int16_t sensitivity;
    double zoom;
    MVDPoint first;
    MVDPoint in;
    MVDPoint out;
    int code;
  };
  // 96 dpi: 5 pixels are 13.2 units at 100 % and 6.6 (raised to 10) at 200 %.
  const Case cases[] = {
      {"12 units away at 100 %", 5, 1, {0, 0}, {112, 388}, {100, 400}, 3},
      {"12 units away at 200 %", 5, 2, {0, 0}, {112, 388}, {112, 388}, 0},
      {"9 units away at 200 %", 5, 2, {0, 0}, {109, 391}, {100, 400}, 3},
      {"sensitivity 1 still reaches 10 units", 1, 1, {0, 0}, {109, 391}, {100, 400}, 3},
      {"one axis only", 5, 1, {0, 0}, {112, 350}, {100, 350}, 3},
      {"lines counted from the grid origin", 5, 1, {30, 30}, {128, 350}, {130, 350}, 3},
      {"x beyond the page stays", 5, 1, {0, 0}, {2205, 103}, {2205, 100}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.SetSnapSensitivity(c.sensitivity);
    view->SetZoom(c.zoom);
    view->gridFirst = c.first;
    doc.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
    MVDPoint p = c.in;
    EXPECT_EQ(snapping->SnapPoint(p), c.code);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
  }
}

TEST_F(SnapPointTest, GuidesMoveThePointWithTheirOwnCode) {
  CMVGuide& level = Guide(0, 300, 0);
  (void)Guide(400, 0, kUpright);
  (void)Guide(700, 0, 0.3);
  (void)Guide(0, 510, 0);
  const PointCase cases[] = {
      {"level guide", CMVDocument::kSnapGuides, {555, 305}, {555, 300}, 255},
      {"upright guide", CMVDocument::kSnapGuides, {405, 555}, {400, 555}, 255},
      {"a turned guide counts by its x", CMVDocument::kSnapGuides, {708, 555}, {700, 555}, 255},
      {"out of reach", CMVDocument::kSnapGuides, {555, 320}, {555, 320}, 0},
      {"a guide near the grid line wins", CMVDocument::kSnapGrid | CMVDocument::kSnapGuides, {555, 503}, {555, 510}, 3},
      {"beyond five times the grid distance it loses", CMVDocument::kSnapGrid | CMVDocument::kSnapGuides,
       {555, 501}, {555, 500}, 3},
  };
  view->gridStep = 100;
  for (const PointCase& c : cases) Check(c);

  view->selection = {&level};
  Check({"a selected guide is no target", CMVDocument::kSnapGuides, {555, 305}, {555, 305}, 0});
}

TEST_F(SnapPointTest, PointsOfOtherShapes) {
  // Frame (1020, 1020) - (1220, 1120); a connection point at (1070, 1095).
  CMVShape& box = Box(1020, 1020, 200, 100);
  ASSERT_GE(box.AddConnectionPointAt(nullptr, {1070, 1095}, -1), 0);
  struct Case {
    const char* name;
    std::uint32_t flags;
    int tool;
    int operation;
    MVDPoint in;
    MVDPoint out;
    int code;
  };
  namespace op = mv::mouse_op;
  const Case cases[] = {
      {"vertex", CMVDocument::kSnapVertices, 0, op::kMove, {1026, 1114}, {1020, 1120}, 3},
      {"no vertex near a side's middle", CMVDocument::kSnapVertices, 0, op::kResize, {1115, 1026}, {1115, 1026}, 0},
      {"handle at a side's middle", CMVDocument::kSnapHandles, 0, op::kResize, {1115, 1026}, {1120, 1020}, 3},
      {"the frame's centre", CMVDocument::kSnapHandles, 0, op::kResize, {1125, 1066}, {1120, 1070}, 3},
      {"outline", CMVDocument::kSnapGeometry, 0, op::kResize, {1160, 1027}, {1160, 1020}, 3},
      {"connection point while drawing a line", CMVDocument::kSnapConnectionPoints, 6, op::kDrawLine,
       {1075, 1090}, {1070, 1095}, 3},
      {"no connection point for the pointer tool", CMVDocument::kSnapConnectionPoints, 0, op::kDrawLine,
       {1075, 1090}, {1075, 1090}, 0},
      {"connection point while moving, whatever bit 7", CMVDocument::kSnapVertices, 0, op::kMove, {1075, 1090},
       {1070, 1095}, 3},
      {"side middle for the connector tool", CMVDocument::kSnapConnectionPoints, 12, op::kDrawLine, {1214, 1064},
       {1220, 1070}, 3},
      {"a vertex wins over a nearer grid line", CMVDocument::kSnapGrid | CMVDocument::kSnapVertices, 0, op::kMove,
       {1008, 1008}, {1020, 1020}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->toolMode = c.tool;
    view->mouseOperation = c.operation;
    Check({c.name, c.flags, c.in, c.out, c.code});
  }

  view->selection = {&box};
  Check({"a selected shape is no target", CMVDocument::kSnapVertices, {1026, 1114}, {1026, 1114}, 0});
  view->selection.clear();
  (void)doc.AddLayer(nullptr);
  ASSERT_TRUE(doc.SetLayerVisible(nullptr, box.GetLayer(), false));
  Check({"a shape on a hidden layer is no target", CMVDocument::kSnapVertices, {1026, 1114}, {1026, 1114}, 0});
}

TEST_F(SnapPointTest, ZoomGesturesNeverSnap) {
  view->mouseOperation = mv::mouse_op::kZoomRectangle;
  Check({"zoom rectangle", CMVDocument::kSnapGrid, {112, 388}, {112, 388}, 0});
}

TEST_F(SnapPointTest, AltInvertsTheDocumentSetting) {
  doc.SetSnapFlags(CMVDocument::kSnapOn);
  EXPECT_TRUE(snapping->IsSnapActive());
  view->alt = true;
  EXPECT_FALSE(snapping->IsSnapActive());
  doc.SetSnapEnabled(false, nullptr);
  EXPECT_TRUE(snapping->IsSnapActive());
}

}  // namespace
