// Arrowheads: the catalogue, placement and cut-back on polylines, bounds,
// hit testing, the crossing searches and the index decoder's selection.
#include "core/dc/arrowhead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/meta_dc.h"

namespace {

constexpr double kPi = 3.1415926535;

const CMVArrow& Head(int number) { return ArrowCatalogue()[static_cast<std::size_t>(number - 1)]; }

TEST(ArrowCatalogue, SpotChecksOfEveryFamily) {
  ASSERT_EQ(ArrowCatalogue().size(), static_cast<std::size_t>(kArrowCatalogueSize));
  struct Case {
    int number;
    int attach;
    bool keepLine;
    MVIRect bounds;
    std::vector<int> pointCounts;  // per polygon: start point + pieces' points
    std::vector<bool> filled;
  };
  const Case kCases[] = {
      {1, 20, true, {0, -20, 20, 20}, {3}, {false}},            // open arrow
      {4, 40, false, {0, -20, 40, 20}, {4}, {true}},            // filled triangle
      {6, 45, false, {0, -20, 45, 20}, {4}, {true}},            // swept head
      {8, 35, false, {0, -20, 40, 20}, {7}, {true}},            // barbed head
      {9, 15, true, {-15, -15, 15, 15}, {2}, {false}},          // slash
      {10, 3, false, {0, -16, 3, 16}, {2}, {false}},            // bar
      {12, 15, false, {-15, -15, 15, 15}, {181}, {true}},       // dot: 180 arc points
      {13, 15, false, {-15, -15, 15, 15}, {181}, {false}},      // ring
      {14, 15, false, {-15, -15, 15, 15}, {4}, {true}},         // square
      {26, 30, false, {0, -15, 60, 15}, {5}, {true}},           // diamond
      {27, 60, false, {0, -15, 60, 15}, {5}, {false}},          // outlined diamond attaches at its far end
      {29, 40, false, {3, -18, 40, 18}, {4, 2}, {false, false}},
      {30, 15, true, {0, -10, 15, 10}, {4, 3}, {false, false}},
      {35, 40, true, {0, -15, 40, 15}, {2, 2, 2}, {false, false, false}},
      {39, 60, false, {0, -15, 60, 15}, {8}, {false}},          // crow's foot
      {43, 30, true, {0, -15, 30, 0}, {4}, {true}},             // half head
      {46, 30, false, {0, 0, 30, 15}, {4}, {false}},
      {47, 60, false, {0, -15, 60, 15}, {3, 2, 181}, {false, false, false}},
      {57, 60, false, {-15, -15, 60, 15}, {181, 2, 2, 2, 2}, {false, false, false, false, false}},
      {60, 45, false, {-15, -15, 45, 15}, {181, 4}, {true, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    const CMVArrow& head = Head(c.number);
    EXPECT_EQ(head.GetAttach().x, c.attach);
    EXPECT_EQ(head.GetAttach().y, 0);
    EXPECT_EQ(head.KeepsLine(), c.keepLine);
    EXPECT_EQ(head.GetBounds().left, c.bounds.left);
    EXPECT_EQ(head.GetBounds().top, c.bounds.top);
    EXPECT_EQ(head.GetBounds().right, c.bounds.right);
    EXPECT_EQ(head.GetBounds().bottom, c.bounds.bottom);
    ASSERT_EQ(head.Polys().size(), c.pointCounts.size());
    for (std::size_t i = 0; i < c.pointCounts.size(); ++i) {
      EXPECT_EQ(head.Polys()[i].GetPointCount(), c.pointCounts[i]) << "polygon " << i;
      EXPECT_EQ(head.Polys()[i].IsFilled(), c.filled[i]) << "polygon " << i;
    }
  }
}

TEST(ArrowCatalogue, CirclesRunFromTheirRightmostPointTowardsNegativeY) {
  // Head 48: a circle of radius 15 around (45, 0) after the fork.
  const ArrowPoly& circle = Head(48).Polys()[1];
  const std::vector<MVDPoint> pts = circle.GetPoints({0, 0}, 0);
  ASSERT_EQ(pts.size(), 181u);
  EXPECT_NEAR(pts.front().x, 60, 1e-9);
  EXPECT_NEAR(pts.back().x, 60, 1e-6);
  EXPECT_NEAR(pts.back().y, 0, 1e-6);
  // A quarter of the way round (45 of 180 steps of two degrees): the top.
  EXPECT_NEAR(pts[45].x, 45, 1e-6);
  EXPECT_NEAR(pts[45].y, -15, 1e-6);
  // Rotation and origin apply to the start point as to the pieces.
  const std::vector<MVDPoint> turned = circle.GetPoints({100, 10}, kPi / 2);
  EXPECT_NEAR(turned.front().x, 100, 1e-6);
  EXPECT_NEAR(turned.front().y, 70, 1e-6);
}

TEST(ArrowCatalogue, ArcPieceEdgeCases) {
  struct Case {
    const char* name;
    MVIRect box;
    int sweep;
    int points;
  };
  const Case kCases[] = {
      {"flat box", {0, 0, 10, 0}, 90, 0},
      {"no sweep", {0, 0, 10, 10}, 0, 0},
      {"one degree", {0, 0, 10, 10}, 1, 1},
      {"quarter", {0, 0, 10, 10}, 90, 45},
      {"negative sweep", {0, 0, 10, 10}, -91, 45},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrowPoly poly(false, 10, 5);
    poly.AddArc(c.box, 0, static_cast<std::int16_t>(c.sweep));
    EXPECT_EQ(poly.GetPointCount(), 1 + c.points);
    EXPECT_EQ(static_cast<int>(poly.GetPoints({0, 0}, 0).size()), 1 + c.points);
  }
  // Device points are rotated, scaled, moved and rounded half away from zero.
  ArrowPathSegmentLine line(10, -3);
  POINT out[1];
  POINT* cursor = out;
  line.AppendDevicePoints(cursor, {0.5, 0}, 0.25, 0);
  EXPECT_EQ(cursor, out + 1);
  EXPECT_EQ(out[0].x, 3);   // 2.5 + 0.5 = 3.0
  EXPECT_EQ(out[0].y, -1);  // -0.75 away from zero
}

TEST(ArrowSize, FactorsAndScaledGeometry) {
  const double kFactors[] = {0.5, 0.75, 1.0, 1.5, 2.0, 1.0, 1.0};
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(ArrowSizeFactor(i == 6 ? -1 : i), kFactors[i]) << i;
  const MVDRect r = Head(6).GetScaledBounds(4);
  EXPECT_DOUBLE_EQ(r.left, 0);
  EXPECT_DOUBLE_EQ(r.top, -40);
  EXPECT_DOUBLE_EQ(r.right, 90);
  EXPECT_DOUBLE_EQ(r.bottom, 40);
  EXPECT_DOUBLE_EQ(Head(6).GetScaledAttachPoint(0).x, 22.5);
}

struct PlaceCase {
  const char* name;
  int head;
  bool atBegin;
  int sizeIndex;
  double unitScale;
  std::vector<MVDPoint> line;
  MVDPoint wantCut;
  double wantAngle;
  bool wantFound;
  std::vector<MVDPoint> wantLine;  // after CutPolyline
};

TEST(ArrowPlacement, PlaceAndTrimOnPolylines) {
  const double kBend = std::atan2(std::sqrt(1600.0 - 100.0), 10.0);
  const PlaceCase kCases[] = {
      {"end of a straight line", 4, false, 2, 1, {{0, 0}, {100, 0}}, {60, 0}, kPi, true, {{0, 0}, {60, 0}}},
      {"small size", 4, false, 0, 1, {{0, 0}, {100, 0}}, {80, 0}, kPi, true, {{0, 0}, {80, 0}}},
      {"unit scale", 4, false, 2, 0.4, {{0, 0}, {100, 0}}, {84, 0}, kPi, true, {{0, 0}, {84, 0}}},
      {"keep-line head", 3, false, 2, 1, {{0, 0}, {100, 0}}, {60, 0}, kPi, true, {{0, 0}, {100, 0}}},
      {"begin", 4, true, 2, 1, {{0, 0}, {100, 0}}, {40, 0}, 0, true, {{40, 0}, {100, 0}}},
      {"begin across a bend", 4, true, 2, 1, {{0, 0}, {10, 0}, {10, 100}},
       {10, std::sqrt(1500.0)}, kBend, true, {{10, std::sqrt(1500.0)}, {10, 100}}},
      {"end across a bend", 4, false, 2, 1, {{0, 0}, {0, 100}, {10, 100}},
       {0, 100 - std::sqrt(1500.0)}, std::atan2(-std::sqrt(1500.0), -10.0), true,
       {{0, 0}, {0, 100 - std::sqrt(1500.0)}}},
      {"tiny piece at the tip is skipped", 4, false, 2, 1, {{0, 0}, {100, 0}, {100 + 5e-7, 0}},
       {60 + 5e-7, 0}, kPi, true, {{0, 0}, {60 + 5e-7, 0}}},
      {"line shorter than the head", 4, false, 2, 1, {{0, 0}, {10, 0}}, {10, 0}, kPi, false, {{0, 0}, {10, 0}}},
      {"short line at the begin", 4, true, 2, 1, {{5, 5}, {5, 25}}, {5, 5}, kPi / 2, false, {{5, 5}, {5, 25}}},
      {"degenerate short line", 4, true, 2, 1, {{5, 5}, {5, 5}}, {5, 5}, 0.25, false, {{5, 5}, {5, 5}}},
      {"single point", 4, false, 2, 1, {{7, 8}}, {7, 8}, 0.25, false, {{7, 8}}},
  };
  for (const PlaceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<MVDPoint> pts = c.line;
    int count = static_cast<int>(pts.size());
    ArrowPlacement r;
    r.defaultAngle = 0.25;
    const CMVArrow& head = Head(c.head);
    head.PlaceOnPolyline(c.unitScale, pts.data(), count, c.atBegin, c.sizeIndex, r);
    EXPECT_EQ(count, static_cast<int>(c.line.size())) << "Place leaves the line alone";
    EXPECT_NEAR(r.cut.x, c.wantCut.x, 1e-9);
    EXPECT_NEAR(r.cut.y, c.wantCut.y, 1e-9);
    EXPECT_NEAR(r.angle, c.wantAngle, 1e-9);
    EXPECT_EQ(r.Found(), c.wantFound);
    EXPECT_DOUBLE_EQ(r.scale, ArrowSizeFactor(c.sizeIndex) * c.unitScale);
    const MVDPoint tip = c.atBegin ? c.line.front() : c.line.back();
    EXPECT_EQ(r.tip.x, tip.x);
    EXPECT_EQ(r.tip.y, tip.y);
    head.CutPolyline(pts.data(), count, c.atBegin, r.param, r.index, r.cut);
    ASSERT_EQ(count, static_cast<int>(c.wantLine.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(pts[static_cast<std::size_t>(i)].x, c.wantLine[static_cast<std::size_t>(i)].x, 1e-9) << i;
      EXPECT_NEAR(pts[static_cast<std::size_t>(i)].y, c.wantLine[static_cast<std::size_t>(i)].y, 1e-9) << i;
    }
  }
}

TEST(ArrowPlacement, CutNowShortensAtOnceAndEmptyLinesAreLeftAlone) {
  std::vector<MVDPoint> pts = {{0, 0}, {50, 0}, {100, 0}};
  int count = 3;
  ArrowPlacement r;
  r.cutNow = true;
  Head(2).PlaceOnPolyline(1, pts.data(), count, false, 2, r);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(r.index, 2);
  EXPECT_NEAR(pts[2].x, 80, 1e-9);

  int none = 0;
  ArrowPlacement empty;
  Head(2).PlaceOnPolyline(1, pts.data(), none, true, 2, empty);
  EXPECT_FALSE(empty.Found());
  EXPECT_EQ(none, 0);
  Head(2).CutPolyline(pts.data(), none, false, 0.5, 0, {1, 1});
  EXPECT_EQ(none, 0) << "an index past the line is ignored";
  int two = 2;
  Head(2).CutPolyline(pts.data(), two, false, 0.5, -1, {1, 1});
  EXPECT_EQ(two, 2);
}

TEST(ArrowBounds, QuickEstimateAndPlacedHead) {
  const double s = std::sqrt(0.5);
  MVDPoint lo{1e9, 1e9}, hi{-1e9, -1e9};
  Head(1).ExtendBoundsAtTip(lo, hi, {0, 0}, 2);
  EXPECT_NEAR(lo.x, -40 * s, 1e-6);
  EXPECT_NEAR(lo.y, -60 * s, 1e-6);
  EXPECT_NEAR(hi.x, 60 * s, 1e-6);
  EXPECT_NEAR(hi.y, 40 * s, 1e-6);

  struct Shift : mv::PointTransformer {
    MVDPoint LocalToWorld(const MVDPoint& p) const override { return {p.x + 10, p.y + 5}; }
  } shift;
  lo = {1e9, 1e9};
  hi = {-1e9, -1e9};
  Head(4).ExtendBoundsByPlacedHead(lo, hi, {100, 0}, kPi, 3, &shift);
  EXPECT_NEAR(lo.x, 100 - 60 + 10, 1e-6);
  EXPECT_NEAR(lo.y, -30 + 5, 1e-6);
  EXPECT_NEAR(hi.x, 110, 1e-6);
  EXPECT_NEAR(hi.y, 35, 1e-6);
}

TEST(ArrowBounds, HeadAngleOnFlattenedOutlines) {
  const std::vector<MVDPoint> bend = {{0, 0}, {30, 0}, {30, 100}};
  EXPECT_NEAR(Head(4).HeadAngleOnPoints(bend.data(), 3, true, 2, 9), std::atan2(std::sqrt(700.0), 30.0), 1e-9);
  EXPECT_NEAR(Head(4).HeadAngleOnPoints(bend.data(), 3, false, 2, 9), -kPi / 2, 1e-9);
  const std::vector<MVDPoint> inside = {{0, 0}, {0, 0}, {0, 5}};
  EXPECT_NEAR(Head(4).HeadAngleOnPoints(inside.data(), 3, true, 2, 9), kPi / 2, 1e-9);
  const std::vector<MVDPoint> still = {{3, 3}, {3, 3}};
  EXPECT_EQ(Head(4).HeadAngleOnPoints(still.data(), 2, true, 2, 9), 9);
}

TEST(ArrowHitTest, EdgesInsidesAndSizes) {
  struct Case {
    const char* name;
    int head;
    int sizeIndex;
    double tolerance;
    MVDPoint point;
    bool hit;
  };
  // Every head sits at the origin pointing along +x (angle 0).
  const Case kCases[] = {
      {"inside a filled triangle", 4, 2, 1, {30, 5}, true},
      {"beside it", 4, 2, 1, {30, 18}, false},
      {"near its edge", 4, 2, 1, {30, 15.5}, true},
      {"inside a filled square (closing edge)", 14, 2, 0.5, {-5, 3}, true},
      {"inside an outlined ring", 13, 2, 0.5, {0, 0}, false},
      {"on the ring", 13, 2, 0.5, {0, 15.2}, true},
      {"inside a filled dot", 12, 2, 0.5, {3, 3}, true},
      {"double size, inside", 4, 4, 2, {60, 29}, true},
      {"double size, tolerance halved", 4, 4, 2, {60, 33}, false},
      {"double size, wider tolerance", 4, 4, 3, {60, 33}, true},
      {"open head, between its strokes", 3, 2, 1, {30, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Head(c.head).HitTestPlaced(c.tolerance, c.point, {0, 0}, 0, c.sizeIndex), c.hit);
  }
  // Placed at the end of a line from the origin to (100, 0): pointing back.
  const std::vector<std::vector<MVDPoint>> line = {{{100, 0}}};
  EXPECT_TRUE(Head(4).HitTestOnPolylines(1, {80, 0}, {100, 0}, line, {0, 0}, 2));
  EXPECT_FALSE(Head(4).HitTestOnPolylines(1, {120, 0}, {100, 0}, line, {0, 0}, 2))
      << "past the tip, on the head's axis";
  EXPECT_FALSE(Head(4).HitTestOnPolylines(1, {99, 0}, {100, 0}, {{{101, 0}}}, {100.5, 0}, 2))
      << "no crossing, no hit";
}

TEST(ArrowCrossings, ForwardAndBackwardNumberThePolylines) {
  const std::vector<std::vector<MVDPoint>> lines = {{{50, 0}, {100, 0}}, {{100, 100}}};
  MVDPoint at;
  EXPECT_EQ(Head(4).FindCrossingForward(lines, {0, 0}, {0, 0}, at, 2), 1);
  EXPECT_NEAR(at.x, 40, 1e-9);
  EXPECT_EQ(Head(4).FindCrossingForward(lines, {0, 0}, {100, 50}, at, 2), 2);
  EXPECT_NEAR(at.x, 100, 1e-9);
  EXPECT_NEAR(at.y, 90, 1e-9);
  EXPECT_EQ(Head(4).FindCrossingForward(lines, {0, 0}, {500, 500}, at, 2), -1);

  EXPECT_EQ(Head(4).FindCrossingBackward(lines, {200, 100}, {100, 100}, at, 2), 3);
  EXPECT_NEAR(at.x, 140, 1e-9);
  EXPECT_EQ(Head(4).FindCrossingBackward(lines, {200, 100}, {100, 50}, at, 2), 2);
  EXPECT_NEAR(at.y, 10, 1e-9);
  EXPECT_EQ(Head(4).FindCrossingBackward(lines, {200, 100}, {50, -30}, at, 2), 1);
  EXPECT_NEAR(at.x, 50 + std::sqrt(700.0), 1e-9);
  // Walking back there is no piece before the first point.
  EXPECT_EQ(Head(4).FindCrossingBackward(lines, {200, 100}, {0, 0}, at, 2), -1);
}

TEST(CIndexDecoderArrows, CatalogueThenDocumentHeads) {
  CIndexDecoder tables;
  EXPECT_EQ(&tables.GetArrow(0), &ArrowCatalogue()[0]);
  EXPECT_EQ(&tables.GetArrow(59), &ArrowCatalogue()[59]);
  for (int index : {-1, 60, 61, 1000}) EXPECT_EQ(&tables.GetArrow(index), &ArrowCatalogue()[0]) << index;
  CMVArrow own;
  own.SetAttach(7, 0);
  EXPECT_EQ(tables.AddArrow(own), 61);
  EXPECT_EQ(tables.GetArrow(61).GetAttach().x, 7);
  EXPECT_EQ(&tables.GetArrow(62), &ArrowCatalogue()[0]);
  EXPECT_EQ(&CIndexDecoder::GetBuiltInArrow(61), &ArrowCatalogue()[0]);
}

}  // namespace
