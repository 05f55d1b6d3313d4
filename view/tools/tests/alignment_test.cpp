// Object alignment of a dragged selection and rotation snapping: the
// corrections they store and the alignment segments they leave.
#include <cmath>

#include "view/tools/tests/snap_fixture.h"

namespace {

using mv::testing::SnapDocumentTest;

class AlignmentTest : public SnapDocumentTest {
 protected:
  void SetUp() override {
    SnapDocumentTest::SetUp();
    doc.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapObjects | CMVDocument::kSnapGrid);
  }

  std::vector<AlignmentSegment> OfKind(std::int32_t kind) const {
    std::vector<AlignmentSegment> out;
    for (const AlignmentSegment& s : snapping->GetAlignmentSegments()) {
      if (s.kind == kind) out.push_back(s);
    }
    return out;
  }

  // 5 pixels at 96 dpi and 100 %, a third of it.
  const double threshold = 5 * 254.0 / 96 / 3;
};

TEST_F(AlignmentTest, LeftEdgesAlignWithOneSegmentOverhangingBoth) {
  (void)Box(400, 400, 200, 100);
  CMVShape& dragged = Box(300, 700, 100, 100);
  view->selection = {&dragged};
  // The dragged left edge ends half the threshold right of the other's.
  const double dx = 100 + threshold / 2;
  snapping->AlignSelectionToObjects(dx, 0);

  EXPECT_TRUE(snapping->IsAlignmentActive());
  EXPECT_NEAR(snapping->GetAlignmentCorrection().x, -threshold / 2, 1e-9);
  EXPECT_EQ(snapping->GetAlignmentCorrection().y, 0);
  ASSERT_EQ(snapping->GetAlignmentSegments().size(), 1u);
  const AlignmentSegment& s = snapping->GetAlignmentSegments()[0];
  EXPECT_EQ(s.kind, AlignmentSegment::kShape);
  EXPECT_EQ(s.x1, 400);
  EXPECT_EQ(s.x2, 400);
  EXPECT_EQ(s.y1, 850) << "50 below the dragged shape";
  EXPECT_EQ(s.y2, 350) << "50 above the other";
  EXPECT_FALSE(view->invalidated.empty());

  // SnapPoint applies the corrected axis and snaps the other as usual.
  MVDPoint p{1000, 1503};
  EXPECT_EQ(snapping->SnapPoint(p), 3);
  EXPECT_NEAR(p.x, 1000 - threshold / 2, 1e-9);
  EXPECT_EQ(p.y, 1500);
}

TEST_F(AlignmentTest, BothAxesCorrectedSkipEveryOtherTarget) {
  (void)Box(400, 400, 200, 100);
  (void)Guide(0, 1503, 0);
  CMVShape& dragged = Box(300, 300, 100, 100);
  view->selection = {&dragged};
  // Left and top edges both end 2 past the other shape's.
  snapping->AlignSelectionToObjects(102, 102);
  EXPECT_DOUBLE_EQ(snapping->GetAlignmentCorrection().x, -2);
  EXPECT_DOUBLE_EQ(snapping->GetAlignmentCorrection().y, -2);

  doc.SetSnapFlags(doc.GetSnapFlags() | CMVDocument::kSnapGuides);
  MVDPoint p{1000, 1500};
  EXPECT_EQ(snapping->SnapPoint(p), 3);
  EXPECT_DOUBLE_EQ(p.x, 998) << "neither grid";
  EXPECT_DOUBLE_EQ(p.y, 1498) << "nor guide";
}

TEST_F(AlignmentTest, SeveralDraggedShapesShowTheirAlignedExtent) {
  (void)Box(400, 400, 200, 100);
  CMVShape& first = Box(300, 700, 50, 50);
  CMVShape& second = Box(360, 760, 40, 40);
  view->selection = {&first, &second};
  snapping->AlignSelectionToObjects(100 + threshold / 2, 0);
  EXPECT_NEAR(snapping->GetAlignmentCorrection().x, -threshold / 2, 1e-9);
  const auto extent = OfKind(AlignmentSegment::kSpacing);
  ASSERT_EQ(extent.size(), 4u);
  MVDRect box;
  MVQuad(MVDPoint{extent[0].x1, extent[0].y1}, MVDPoint{extent[1].x2, extent[1].y2}).GetBounds(box, true);
  EXPECT_NEAR(box.left, 400, 1e-9);
  EXPECT_NEAR(box.right, 500, 1e-9);
  EXPECT_EQ(box.top, 700);
  EXPECT_EQ(box.bottom, 800);
}

TEST_F(AlignmentTest, ResizingAlignsOnlyTheDraggedEdge) {
  (void)Box(400, 400, 200, 100);
  struct Case {
    const char* name;
    double left;  // of the resized shape, 100 wide
    double dx;
  };
  // The right edge (handle 3) ends 2.2 short of the other's right edge; in
  // the second case the fixed left edge already lies on the other's.
  const Case cases[] = {{"free right edge", 300, 197.8}, {"left edge already aligned", 400, 97.8}};
  view->mouseOperation = mv::mouse_op::kResize;
  view->draggedHandle = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVShape& resized = Box(c.left, 700, 100, 100);
    view->selection = {&resized};
    snapping->AlignSelectionToObjects(c.dx, 0);
    EXPECT_NEAR(snapping->GetAlignmentCorrection().x, 2.2, 1e-9);
    const auto segments = OfKind(AlignmentSegment::kShape);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back().x1, 600);
    ASSERT_TRUE(doc.RemoveObjectFrom(resized, *page, nullptr));
  }
}

TEST_F(AlignmentTest, EqualSpacingInAColumn) {
  CMVShape& top = Box(400, 200, 100, 100);
  (void)top;
  (void)Box(400, 400, 100, 100);
  CMVShape& dragged = Box(400, 700, 100, 100);
  view->selection = {&dragged};
  // Gaps 100 (between the two) and 103 (to the dragged shape).
  snapping->AlignSelectionToObjects(0, -97);

  EXPECT_EQ(snapping->GetAlignmentCorrection().x, 0);
  EXPECT_DOUBLE_EQ(snapping->GetAlignmentCorrection().y, -3);
  const auto spacing = OfKind(AlignmentSegment::kSpacing);
  ASSERT_EQ(spacing.size(), 4u);
  const double expected[] = {600, 500, 400, 300};  // dragged top, both edges of the middle one, top one's bottom
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(spacing[i].y1, expected[i]);
    EXPECT_DOUBLE_EQ(spacing[i].y2, expected[i]);
  }
  EXPECT_EQ(OfKind(AlignmentSegment::kShape).size(), 2u) << "both lie on the dragged left edge";
}

// Each case puts one would-be target whose left edge the dragged shape
// comes near; none of them may align it.
class NoTargetTest : public AlignmentTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoTargetTest, IsNeitherAlignedWithNorMarked) {
  CMVShape& dragged = Box(300, 700, 100, 100);
  view->selection = {&dragged};
  switch (GetParam()) {
    case 0:  // a connector
      (void)Connector({400, 300}, {400, 450});
      break;
    case 1: {  // a shape on a hidden layer
      CMVShape& hidden = Box(400, 400, 200, 100);
      (void)doc.AddLayer(nullptr);
      ASSERT_TRUE(doc.SetLayerVisible(nullptr, hidden.GetLayer(), false));
      break;
    }
    case 2:  // a shape outside the window
      (void)Box(400, 400, 200, 100);
      view->visible = RECT{0, 0, 120, 120};
      break;
    default:  // another selected shape
      view->selection.push_back(&Box(400, 400, 200, 100));
      break;
  }
  snapping->AlignSelectionToObjects(100 + threshold / 2, 0);
  EXPECT_FALSE(snapping->IsAlignmentActive());
  EXPECT_TRUE(OfKind(AlignmentSegment::kShape).empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, NoTargetTest, ::testing::Values(0, 1, 2, 3));

TEST_F(AlignmentTest, NothingAlignsWhileIdle) {
  (void)Box(400, 400, 200, 100);
  CMVShape& dragged = Box(300, 700, 100, 100);
  view->selection = {&dragged};
  view->mouseOperation = mv::mouse_op::kIdle;
  snapping->AlignSelectionToObjects(100 + threshold / 2, 0);
  EXPECT_FALSE(snapping->IsAlignmentActive());
  EXPECT_TRUE(snapping->GetAlignmentSegments().empty());
}

TEST_F(AlignmentTest, RotationTakesTheAngleOfANearShape) {
  CMVShape& turned = Box(300, 300, 200, 100, 30 * kDegree);
  (void)Box(900, 900, 200, 100, 45 * kDegree);
  view->selection = {&turned};

  double delta = 14 * kDegree;
  EXPECT_TRUE(snapping->SnapRotationToObjects(delta));
  EXPECT_NEAR(delta, 15 * kDegree, 1e-12) << "ends at exactly 45 degrees";
  EXPECT_EQ(OfKind(AlignmentSegment::kShape).size(), 2u);

  delta = 10 * kDegree;
  EXPECT_FALSE(snapping->SnapRotationToObjects(delta));
  EXPECT_EQ(delta, 10 * kDegree);

  delta = 14 * kDegree;
  view->wholeRotation = true;
  EXPECT_FALSE(snapping->SnapRotationToObjects(delta));
}

TEST_F(AlignmentTest, RotationSegmentRunsAlongTheTurnedEdge) {
  CMVShape& turned = Box(300, 300, 200, 100, 45 * kDegree);
  (void)Box(900, 900, 200, 100, 45 * kDegree);
  view->selection = {&turned};
  double delta = kDegree;
  ASSERT_TRUE(snapping->SnapRotationToObjects(delta));
  EXPECT_NEAR(delta, 0, 1e-12);
  ASSERT_EQ(snapping->GetAlignmentSegments().size(), 2u);
  // The first lies along an edge of the selected shape, 50 beyond each end.
  const AlignmentSegment& s = snapping->GetAlignmentSegments()[0];
  EXPECT_NEAR(std::hypot(s.x2 - s.x1, s.y2 - s.y1), 300, 1e-9);
  EXPECT_NEAR(std::fabs(std::atan2(s.y2 - s.y1, s.x2 - s.x1)), 135 * kDegree, 1e-9);
  const MVDPoint centre = turned.LocalToWorld(turned.GetLocalCentre());
  const MVDPoint mid{(s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2};
  EXPECT_NEAR(std::hypot(mid.x - centre.x, mid.y - centre.y), 50, 1e-9) << "half the height from the centre";
}

}  // namespace
