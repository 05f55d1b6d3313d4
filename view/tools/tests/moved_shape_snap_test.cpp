// Snapping of moved shapes: which points of the moved set are offered, how
// the answers of corners and of midpoints and centres are weighed, and how
// the corrected pointer carries into the next step.
#include "view/tools/tests/snap_fixture.h"

namespace {

using mv::testing::SnapDocumentTest;

class MovedShapeSnapTest : public SnapDocumentTest {
 protected:
  void SetUp() override {
    SnapDocumentTest::SetUp();
    doc.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGuides);
    view->press = {500, 500};
  }

  // One step of a selection move with the pointer at `pointer`; the shapes
  // move by the corrected step as the view moves them.
  MVDPoint Step(MVDPoint pointer) {
    view->current = pointer;
    snapping->CollectMovedSet(view->selection);
    const MVDPoint step = snapping->SnapMovedSelection();
    for (CMVCommonObj* object : view->selection) object->MoveBy(step, nullptr);
    return step;
  }

  static void ExpectPoint(MVDPoint actual, MVDPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
  }
};

TEST_F(MovedShapeSnapTest, AboveTheLimitOnlyTheBoundingBoxSnaps) {
  // A row of squares; the one at 350 lands 2 short of a guide, the set's
  // bounding box nowhere near one.
  (void)Guide(358, 0, kUpright);
  for (const double left : {100, 200, 350, 450, 550, 650}) view->selection.push_back(&Box(left, 100, 50, 50));
  struct Case {
    const char* name;
    std::size_t moved;
    MVDPoint step;
  };
  const Case cases[] = {{"six shapes: the bounding box", 6, {10, 0}}, {"five shapes: each shape", 5, {8, 0}}};
  const auto all = view->selection;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->selection.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.moved));
    snapping->BeginPointerTrack();
    view->current = {510, 500};
    snapping->CollectMovedSet(view->selection);
    EXPECT_EQ(snapping->GetMovedSetCount(), static_cast<int>(c.moved));
    ExpectPoint(snapping->SnapMovedSelection(), c.step);
    ExpectPoint(view->current, {500 + c.step.x, 500});
  }
}

TEST_F(MovedShapeSnapTest, AStrongerTargetBeatsANearerWeakerOne) {
  doc.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGuides | CMVDocument::kSnapVertices);
  // The top-left corner lies 2 from another shape's vertex (code 3), the
  // top-right 6 from a guide (code 255).
  (void)Box(20, 20, 82, 82);
  (void)Guide(246, 0, kUpright);
  view->selection = {&Box(100, 100, 140, 100)};
  ExpectPoint(Step({500, 500}), {6, 0});
}

TEST_F(MovedShapeSnapTest, CornersWinTiesWithTheCentre) {
  view->selection = {&Box(100, 100, 140, 100)};
  // Only the centre (and side middles) reach the level guide: theirs counts.
  (void)Guide(0, 153, 0);
  ExpectPoint(Step({500, 500}), {0, 3});
  // The centre now lies on that guide (distance 0); a right corner reaches
  // an upright guide 4 away with the same code, and the corner wins.
  (void)Guide(244, 0, kUpright);
  ExpectPoint(Step({500, 503}), {4, 0});
}

TEST_F(MovedShapeSnapTest, AltMovesExactlyWithThePointer) {
  (void)Guide(358, 0, kUpright);
  view->selection = {&Box(350, 100, 50, 50)};
  view->alt = true;
  ExpectPoint(Step({510, 500}), {10, 0});
  ExpectPoint(view->current, {510, 500});
}

TEST_F(MovedShapeSnapTest, AMovedLevelGuideSnapsOnlyAcross) {
  doc.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  view->selection = {&Guide(98, 297, 0)};
  ExpectPoint(Step({500, 500}), {0, 3});
}

TEST_F(MovedShapeSnapTest, CorrectionsDoNotAccumulate) {
  (void)Guide(358, 0, kUpright);
  view->selection = {&Box(350, 100, 50, 50)};
  ExpectPoint(Step({510, 500}), {8, 0});
  // The next raw step counts from the corrected pointer (508), and the
  // shape left the guide's reach.
  ExpectPoint(Step({530, 500}), {22, 0});
  ExpectPoint(view->current, {530, 500});
}

TEST_F(MovedShapeSnapTest, ObjectsBoundsIncludeEveryObject) {
  CMVShape& a = Box(100, 100, 50, 50);
  CMVShape& b = Box(300, 20, 40, 200);
  std::vector<CMVCommonObj*> objects{&a, &b};
  MVDRect bounds;
  GetObjectsBounds(objects, bounds);
  EXPECT_EQ(bounds.left, 100);
  EXPECT_EQ(bounds.top, 20);
  EXPECT_EQ(bounds.right, 340);
  EXPECT_EQ(bounds.bottom, 220);
  objects.clear();
  GetObjectsBounds(objects, bounds);
  EXPECT_GT(bounds.left, bounds.right) << "nothing extended it";
}

}  // namespace
