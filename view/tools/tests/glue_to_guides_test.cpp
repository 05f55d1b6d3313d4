// Glue to guides: the formulas written at the end of an edit, which guide
// and handle they name, and shapes following the guide afterwards.
#include <array>

#include "view/tools/tests/snap_fixture.h"

namespace {

using mv::testing::SnapDocumentTest;

class GlueToGuidesTest : public SnapDocumentTest {
 protected:
  void SetUp() override {
    SnapDocumentTest::SetUp();
    doc.SetSnapFlags(CMVDocument::kGlueToGuides);
  }

  // The end of an edit: the glue inside the document's change bracket.
  void GlueAtEndOfEdit(CMVPlaceObject& shape) {
    doc.BeginChange(true);
    snapping->GlueToServicePoints(&shape);
    (void)doc.EndChange(false);
  }

  void MoveGuide(CMVGuide& guide, MVDPoint offset) {
    doc.BeginChange(true);
    guide.MoveBy(offset, doc.GetRecordingUndo());
    (void)doc.EndChange(false);
  }

  static std::int32_t IdOf(const CMVGuide& guide) { return static_cast<std::int32_t>(guide.GetObjectIdValue()); }

  // Half a pixel at 96 dpi and 100 %.
  const double halfPixel = 0.5 * 254 / 96;
};

TEST_F(GlueToGuidesTest, ABoxGluesByItsNearestHandleAndFollowsTheGuide) {
  CMVGuide& level = Guide(0, 500, 0);
  CMVShape& box = Box(200, 380, 100, 120 - halfPixel);
  ASSERT_TRUE(box.LocPinYCell().HasFormula());
  GlueAtEndOfEdit(box);

  EXPECT_EQ(box.GetGuideIdY(), IdOf(level));
  EXPECT_EQ(box.GetGuidePointY(), 4) << "the bottom handles tie; the lowest index wins";
  EXPECT_FALSE(box.LocPinYCell().HasFormula());
  EXPECT_EQ(box.GetGuideIdX(), -1) << "no upright guide";
  EXPECT_NEAR(box.LocalToWorld(box.GetHandlePoint(6)).y, 500, 1e-9) << "pulled onto the guide";
  EXPECT_EQ(view->refreshed.size(), 1u);

  MoveGuide(level, {30, 100});
  EXPECT_NEAR(box.LocalToWorld(box.GetHandlePoint(6)).y, 600, 1e-9);
  EXPECT_NEAR(box.LocalToWorld(box.GetHandlePoint(6)).x, 200, 1e-9);

  ASSERT_TRUE(doc.Undo());
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(box.PinYCell().HasFormula()) << "undo takes the glue away";
  EXPECT_TRUE(box.LocPinYCell().HasFormula());
}

TEST_F(GlueToGuidesTest, WhichGuideAndHandleWin) {
  struct Case {
    const char* name;
    double firstY, secondY;  // two level guides, in page order
    double boxTop;           // a 100 x 100 box
    int wantGuide;           // 0 first, 1 second, -1 none
    int wantHandle;
  };
  const Case cases[] = {
      {"equal distances: the earlier guide", 505, 495, 400, 0, 4},
      {"the nearer guide", 510, 497, 400, 1, 4},
      {"top handles", 398, 2000, 400, 0, 0},
      {"out of reach", 520, 2000, 400, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVGuide& first = Guide(0, c.firstY, 0);
    CMVGuide& second = Guide(0, c.secondY, 0);
    CMVShape& box = Box(200, c.boxTop, 100, 100);
    GlueAtEndOfEdit(box);
    const std::array<CMVGuide*, 2> guides{&first, &second};
    EXPECT_EQ(box.GetGuideIdY(), c.wantGuide < 0 ? -1 : IdOf(*guides[c.wantGuide]));
    EXPECT_EQ(box.GetGuidePointY(), c.wantHandle);
    ASSERT_TRUE(doc.RemoveObjectFrom(box, *page, nullptr));
    (void)page->DetachService(first);
    (void)page->DetachService(second);
  }
}

TEST_F(GlueToGuidesTest, ATurnedGuideCountsAsUpright) {
  CMVGuide& turned = Guide(300, 0, 0.3);
  CMVShape& box = Box(303, 400, 100, 100);
  GlueAtEndOfEdit(box);
  EXPECT_EQ(box.GetGuideIdX(), IdOf(turned));
  EXPECT_EQ(box.GetGuidePointX(), 0);
  EXPECT_EQ(box.GetGuideIdY(), -1);
}

TEST_F(GlueToGuidesTest, AConnectorGluesOnlyItsFreeEnd) {
  CMVShape& box = Box(100, 100, 100, 100);
  CMVConnector& connector = ConnectorFrom(box, {1004, 800});
  CMVGuide& upright = Guide(1000, 0, kUpright);
  CMVEndPointCells& ends = *connector.GetEndPointCells();
  const CMVFormula* beginFormula = ends.beginX.GetFormula();
  ASSERT_NE(beginFormula, nullptr) << "the glued begin follows the box by formula";
  GlueAtEndOfEdit(connector);

  EXPECT_EQ(ends.beginX.GetFormula(), beginFormula) << "BeginX keeps its formula";
  EXPECT_TRUE(ends.endX.HasFormula());
  EXPECT_NEAR(connector.GetEndPoint().x, 1000, 1e-9);
  MoveGuide(upright, {50, 0});
  EXPECT_NEAR(connector.GetEndPoint().x, 1050, 1e-9) << "the end follows the guide";
  EXPECT_NEAR(connector.GetEndPoint().y, 800, 1e-9);
}

TEST_F(GlueToGuidesTest, ALineEndFollowsTheGuideItEndedOn) {
  CMVGuide& level = Guide(0, 500, 0);
  CMVShape& line = Line({100, 497}, {300, 520});
  GlueAtEndOfEdit(line);
  EXPECT_NEAR(line.GetBeginPoint().y, 500, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().y, 520, 1e-9) << "out of reach";
  MoveGuide(level, {0, -100});
  EXPECT_NEAR(line.GetBeginPoint().y, 400, 1e-9);
  EXPECT_NEAR(line.GetBeginPoint().x, 100, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().y, 520, 1e-9);
}

TEST_F(GlueToGuidesTest, InsideAGroupOnlyBoxesGlue) {
  (void)Guide(0, 500, 0);
  CMVShape& line = Line({100, 498}, {300, 498});
  CMVShape& box = Box(400, 402, 100, 100);
  doc.BeginChange(false);
  ASSERT_NE(doc.GroupObjects({&line, &box}, nullptr), nullptr);
  (void)doc.EndChange(false);

  CMVEndPointCells& ends = *line.GetEndPointCells();
  const CMVFormula* beginY = ends.beginY.GetFormula();
  const CMVFormula* endY = ends.endY.GetFormula();
  GlueAtEndOfEdit(line);
  EXPECT_EQ(ends.beginY.GetFormula(), beginY);
  EXPECT_EQ(ends.endY.GetFormula(), endY);
  EXPECT_TRUE(view->refreshed.empty()) << "nothing written for the line";
  GlueAtEndOfEdit(box);
  EXPECT_EQ(box.GetGuidePointY(), 4);
  // The page's guide meets the box where the page sees it, whatever the
  // group's own coordinates.
  EXPECT_NEAR(box.LocalToWorld(box.GetHandlePoint(4)).y, 500, 1e-6);
}

TEST_F(GlueToGuidesTest, NothingGluesWithTheSettingOff) {
  doc.SetGlueToGuides(false, nullptr);
  (void)Guide(0, 500, 0);
  CMVShape& box = Box(200, 400, 100, 100);
  GlueAtEndOfEdit(box);
  EXPECT_EQ(box.GetGuideIdY(), -1);
  EXPECT_TRUE(view->refreshed.empty());
}

TEST_F(GlueToGuidesTest, ResizedShapesGlueByTheGivenHandles) {
  CMVGuide& level = Guide(0, 402, 0);
  CMVGuide& upright = Guide(498, 0, kUpright);
  CMVShape& box = Box(200, 400, 300, 100);
  // As the text editor calls it after fitting the box to its text.
  const auto glue = [&](std::span<const int> handles, CViewSnapping::GuideAxis axis) {
    doc.BeginChange(true);
    snapping->GlueToGuidesByPoints(&box, handles, axis);
    (void)doc.EndChange(false);
  };
  const int bottomRow[] = {6, 5, 4};
  glue(bottomRow, CViewSnapping::GuideAxis::kHorizontal);
  EXPECT_EQ(box.GetGuideIdY(), -1) << "the bottom row lies nowhere near";
  const int topRow[] = {2, 1, 0};
  glue(topRow, CViewSnapping::GuideAxis::kHorizontal);
  EXPECT_EQ(box.GetGuideIdY(), IdOf(level));
  EXPECT_EQ(box.GetGuidePointY(), 2) << "the first listed handle in reach";
  const int rightColumn[] = {2, 3, 4};
  glue(rightColumn, CViewSnapping::GuideAxis::kVertical);
  EXPECT_EQ(box.GetGuideIdX(), IdOf(upright));
  EXPECT_EQ(box.GetGuidePointX(), 2);
  const MVDPoint corner = box.LocalToWorld(box.GetHandlePoint(2));
  EXPECT_NEAR(corner.x, 498, 1e-9);
  EXPECT_NEAR(corner.y, 402, 1e-9);
}

}  // namespace
