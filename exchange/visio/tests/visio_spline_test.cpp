// B-spline evaluation and its cubic pieces checked against points computed
// here from the Cox-de Boor basis functions; spline and NURBS rows of a
// drawing checked against their control points.
#include "exchange/visio/visio_bspline.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/geometry_row.h"
#include "core/mv_property.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"

namespace {

using Spline = mv::visio::BSpline<double, 2>;
using Point = std::array<double, 2>;

// N_{i,p}(u) by the recursive definition, 0/0 taken as 0; the last knot
// belongs to the last non-empty span.
double Basis(const std::vector<double>& t, int i, int p, double u) {
  if (p == 0) {
    if (t[i] <= u && u < t[i + 1]) return 1;
    return u == t.back() && t[i] < t[i + 1] && t[i + 1] == t.back() ? 1 : 0;
  }
  double value = 0;
  if (t[i + p] != t[i]) value += (u - t[i]) / (t[i + p] - t[i]) * Basis(t, i, p - 1, u);
  if (t[i + p + 1] != t[i + 1]) value += (t[i + p + 1] - u) / (t[i + p + 1] - t[i + 1]) * Basis(t, i + 1, p - 1, u);
  return value;
}

Point Reference(const std::vector<Point>& points, const std::vector<double>& weights, const std::vector<double>& t,
                int p, double u) {
  double x = 0, y = 0, w = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double b = Basis(t, static_cast<int>(i), p, u) * weights[i];
    x += b * points[i][0];
    y += b * points[i][1];
    w += b;
  }
  return {x / w, y / w};
}

Point Bezier(const Point& a, const Point& b, const Point& c, const Point& d, double s) {
  const double r = 1 - s;
  return {r * r * r * a[0] + 3 * r * r * s * b[0] + 3 * r * s * s * c[0] + s * s * s * d[0],
          r * r * r * a[1] + 3 * r * r * s * b[1] + 3 * r * s * s * c[1] + s * s * s * d[1]};
}

const std::vector<Point> kPoints = {{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}, {7, 4}};
const std::vector<double> kKnots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};

TEST(VisioBSpline, EvaluationFollowsTheBasisFunctions) {
  struct Case {
    const char* label;
    std::vector<double> weights;
  };
  const Case kCases[] = {
      {"plain", {1, 1, 1, 1, 1, 1}},
      {"equal weights change nothing", {2, 2, 2, 2, 2, 2}},
      {"rational", {1, 0.5, 2, 1, 3, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const Spline spline(kPoints, c.weights, kKnots, 3);
    ASSERT_TRUE(spline.IsValid());
    for (double u = 0; u <= 3.0001; u += 0.125) {
      const Point want = Reference(kPoints, c.weights, kKnots, 3, u);
      const Point got = spline.Evaluate(u).Cartesian();
      EXPECT_NEAR(got[0], want[0], 1e-9) << "u " << u;
      EXPECT_NEAR(got[1], want[1], 1e-9) << "u " << u;
    }
  }
}

TEST(VisioBSpline, CubicPiecesTraceTheCurve) {
  // Knots in any unit: the files' own run to 15 and more, in uneven spans.
  const std::vector<double> kUneven = {0, 0, 0, 0, 0.5, 4, 9.65, 9.65, 9.65, 9.65};
  for (const std::vector<double>& knots : {kKnots, kUneven}) {
    const Spline spline(kPoints, {}, knots, 3);
    std::vector<Point> pieces;
    ASSERT_TRUE(spline.ToBezier(pieces));
    // Start, then three points for each of the three knot spans.
    ASSERT_EQ(pieces.size(), 10u);
    for (int span = 0; span < 3; ++span) {
      const double from = knots[3 + span], to = knots[4 + span];
      for (double s = 0; s <= 1.0001; s += 0.25) {
        const Point want = Reference(kPoints, std::vector<double>(6, 1.0), knots, 3, from + s * (to - from));
        const Point got = Bezier(pieces[3 * span], pieces[3 * span + 1], pieces[3 * span + 2], pieces[3 * span + 3], s);
        EXPECT_NEAR(got[0], want[0], 1e-9) << "last knot " << knots.back() << ", span " << span << " at " << s;
        EXPECT_NEAR(got[1], want[1], 1e-9) << "last knot " << knots.back() << ", span " << span << " at " << s;
      }
    }
  }
}

TEST(VisioBSpline, InvalidSplinesGiveNothing) {
  std::vector<Point> pieces{{9, 9}};
  EXPECT_FALSE(Spline(kPoints, {}, {0, 0, 1}, 3).ToBezier(pieces)) << "too few knots";
  EXPECT_TRUE(pieces.empty());
  EXPECT_FALSE(Spline({{0, 0}}, {}, {0, 0, 1, 1}, 2).ToBezier(pieces)) << "one point";
  const auto outside = Spline(kPoints, {}, kKnots, 3).Evaluate(5);
  EXPECT_EQ(outside.x[0], 0);
  EXPECT_EQ(outside.w, 1);
  // An inner knot repeated degree + 1 times: empty spans divide by nothing.
  const Spline repeated({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, {}, {0, 0, 0, 1, 1, 1, 2, 2}, 2);
  ASSERT_TRUE(repeated.IsValid());
  ASSERT_TRUE(repeated.ToBezier(pieces));
  for (const Point& p : pieces) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
}

class VisioSplineRows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::test::InstallReaderServices(); }
  VisioSplineRows() { static_cast<void>(doc.AddPage(u"Page-1")); }

  // One 4 x 4 in shape whose geometry starts at (0, 0) with `rows`.
  const CMVGeometrySection* Read(const std::string& rows) {
    const std::string xml =
        "<VisioDocument><Pages><Page ID='0'><PageSheet><PageProps><PageWidth>10</PageWidth><PageHeight>10</PageHeight>"
        "</PageProps></PageSheet><Shapes><Shape ID='1'><XForm><Width>4</Width><Height>4</Height></XForm>"
        "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>" +
        rows + "</Geom></Shape></Shapes></Page></Pages></VisioDocument>";
    const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
    EXPECT_TRUE(result.ok()) << result.error().message;
    auto* shape = dynamic_cast<CMVShape*>(doc.GetPageAt(0)->GetPaintAt(0));
    return shape && shape->GetSectionCount() == 1 ? shape->GetSection(0) : nullptr;
  }

  // Row kinds and, in inches with y up, the X, Y, A, B of each row.
  static void Expect(const CMVGeometrySection& section, const std::vector<int>& kinds,
                     const std::vector<std::array<double, 4>>& cells) {
    ASSERT_EQ(section.GetSegmentCount(), static_cast<int>(kinds.size()));
    for (int i = 0; i < section.GetSegmentCount(); ++i) {
      SCOPED_TRACE(i);
      CMVSegment* row = section.GetSegment(i);
      EXPECT_EQ(row->GetRowKind(), kinds[static_cast<std::size_t>(i)]);
      const auto& want = cells[static_cast<std::size_t>(i)];
      EXPECT_NEAR(row->GetXCell()->GetDouble() / 254, want[0], 1e-9);
      EXPECT_NEAR(4 - row->GetYCell()->GetDouble() / 254, want[1], 1e-9);
      if (kinds[static_cast<std::size_t>(i)] == mv::IGeometryRow::kStart) continue;
      if (kinds[static_cast<std::size_t>(i)] == mv::IGeometryRow::kLine) continue;
      EXPECT_NEAR(row->GetACell()->GetDouble() / 254, want[2], 1e-9);
      EXPECT_NEAR(4 - row->GetBCell()->GetDouble() / 254, want[3], 1e-9);
    }
  }

  CMVDocument doc;
};

// Control points (0, 0), (1, 2), (3, 3), (4, 0) with the knots 0 0 0 0 1 1
// 1 1: one cubic piece whose control points are those points.
const std::vector<int> kOnePiece = {mv::IGeometryRow::kStart, mv::IGeometryRow::kSplineStart,
                                    mv::IGeometryRow::kSpline};
const std::vector<std::array<double, 4>> kOnePieceCells = {{0, 0, 0, 0}, {0, 0, 1, 2}, {4, 0, 3, 3}};

TEST_F(VisioSplineRows, SplineStartAndKnotsGiveTheirBezierPieces) {
  const CMVGeometrySection* section =
      Read("<SplineStart IX='2'><X>1</X><Y>2</Y><A>0</A><B>0</B><C>1</C><D>3</D></SplineStart>"
           "<SplineKnot IX='3'><X>3</X><Y>3</Y><A>0</A></SplineKnot><SplineKnot IX='4'><X>4</X><Y>0</Y><A>0</A></SplineKnot>");
  ASSERT_NE(section, nullptr);
  Expect(*section, kOnePiece, kOnePieceCells);
}

TEST_F(VisioSplineRows, NurbsRowGivesTheSamePieces) {
  // Types 1: the formula's coordinates are inches.
  const CMVGeometrySection* section =
      Read("<NURBSTo IX='2'><X>4</X><Y>0</Y><A>0</A><B>1</B><C>0</C><D>1</D>"
           "<E>NURBS(1, 3, 1, 1, 1, 2, 0, 1, 3, 3, 0, 1)</E></NURBSTo>");
  ASSERT_NE(section, nullptr);
  Expect(*section, kOnePiece, kOnePieceCells);
}

TEST_F(VisioSplineRows, NurbsTypeZeroScalesTheFormulasPointsByTheShape) {
  // Fractions of the 4 in shape: (0.25, 0.5) and (0.75, 0.75); X and Y are
  // not scaled.
  const CMVGeometrySection* section =
      Read("<NURBSTo IX='2'><X>4</X><Y>0</Y><A>0</A><B>1</B><C>0</C><D>1</D>"
           "<E>NURBS(1, 3, 0, 0, 0.25, 0.5, 0, 1, 0.75, 0.75, 0, 1)</E></NURBSTo>");
  ASSERT_NE(section, nullptr);
  Expect(*section, kOnePiece, kOnePieceCells);
}

TEST_F(VisioSplineRows, LinearSplineGivesNoRowsAndTheNextRowsConvert) {
  const CMVGeometrySection* section =
      Read("<SplineStart IX='2'><X>1</X><Y>2</Y><A>0</A><B>0</B><C>1</C><D>1</D></SplineStart>"
           "<SplineKnot IX='3'><X>3</X><Y>3</Y><A>0.5</A></SplineKnot><LineTo IX='4'><X>2</X><Y>1</Y></LineTo>");
  ASSERT_NE(section, nullptr);
  Expect(*section, {mv::IGeometryRow::kStart, mv::IGeometryRow::kLine}, {{0, 0, 0, 0}, {2, 1, 0, 0}});
}

TEST_F(VisioSplineRows, LineBetweenKnotsEndsTheSpline) {
  // Degree 2, points (0,0) (1,2) (3,3), knots 0 0 0 1 1 1: one quadratic,
  // drawn as a cubic; then the line.
  const CMVGeometrySection* section =
      Read("<SplineStart IX='2'><X>1</X><Y>2</Y><A>0</A><B>0</B><C>1</C><D>2</D></SplineStart>"
           "<SplineKnot IX='3'><X>3</X><Y>3</Y><A>0</A></SplineKnot><LineTo IX='4'><X>4</X><Y>0</Y></LineTo>"
           "<SplineKnot IX='5'><X>9</X><Y>9</Y><A>0</A></SplineKnot>");
  ASSERT_NE(section, nullptr);
  // Degree elevation: the cubic's inner points are 1/3 and 2/3 of the way
  // from the ends to the middle control point.
  Expect(*section,
         {mv::IGeometryRow::kStart, mv::IGeometryRow::kSplineStart, mv::IGeometryRow::kSpline, mv::IGeometryRow::kLine},
         {{0, 0, 0, 0}, {0, 0, 2.0 / 3, 4.0 / 3}, {3, 3, 5.0 / 3, 7.0 / 3}, {4, 0, 0, 0}});
}

TEST_F(VisioSplineRows, ALongSplineGivesOnePiecePerKnotAndEndsOnItsLastPoint) {
  // A clamped cubic through 20,000 knots: 0 four times, 1 ... 19,998, then
  // 20,000 four times. Every distinct knot after the first ends a piece.
  constexpr int kKnotRows = 20000;
  std::string rows = "<SplineStart IX='2'><X>0.001</X><Y>1</Y><A>0</A><B>0</B><C>20000</C><D>3</D></SplineStart>";
  for (int i = 0; i < kKnotRows; ++i) {
    const int knot = i < 2 ? 0 : i - 1;
    rows += "<SplineKnot IX='" + std::to_string(i + 3) + "'><X>" + std::to_string(0.0001 * (i + 2)) + "</X><Y>" +
            std::to_string(1 + i % 2) + "</Y><A>" + std::to_string(knot) + "</A></SplineKnot>";
  }
  const CMVGeometrySection* section = Read(rows);
  ASSERT_NE(section, nullptr);
  // The last span is twice as long as the others: its knot starts the
  // spline anew (one more row).
  ASSERT_EQ(section->GetSegmentCount(), kKnotRows + 2);
  EXPECT_EQ(section->GetSegment(1)->GetRowKind(), mv::IGeometryRow::kSplineStart);
  CMVSegment* last = section->GetSegment(section->GetSegmentCount() - 1);
  EXPECT_EQ(last->GetRowKind(), mv::IGeometryRow::kSpline);
  EXPECT_NEAR(last->GetXCell()->GetDouble() / 254, 0.0001 * (kKnotRows + 1), 1e-9);
  EXPECT_NEAR(4 - last->GetYCell()->GetDouble() / 254, 2, 1e-9);
}

TEST_F(VisioSplineRows, UnevenKnotsKeepTheCurve) {
  // Knots 0 0 0 0 1 3 3 3 3: the second piece spans twice the parameter of
  // the first, so the handles at their joint differ in length.
  const std::vector<Point> points = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {4, 1}};
  const std::vector<double> knots = {0, 0, 0, 0, 1, 3, 3, 3, 3};
  const CMVGeometrySection* section =
      Read("<SplineStart IX='2'><X>1</X><Y>2</Y><A>0</A><B>0</B><C>3</C><D>3</D></SplineStart>"
           "<SplineKnot IX='3'><X>2</X><Y>3</Y><A>0</A></SplineKnot><SplineKnot IX='4'><X>3</X><Y>0</Y><A>0</A>"
           "</SplineKnot><SplineKnot IX='5'><X>4</X><Y>1</Y><A>1</A></SplineKnot>");
  ASSERT_NE(section, nullptr);
  // The pieces as drawn: a knot leaves along the mirror of its incoming
  // handle, a spline start along its own handle.
  const auto inches = [](CMVSegment* row, bool handle) {
    return handle ? Point{row->GetACell()->GetDouble() / 254, 4 - row->GetBCell()->GetDouble() / 254}
                  : Point{row->GetXCell()->GetDouble() / 254, 4 - row->GetYCell()->GetDouble() / 254};
  };
  std::vector<std::array<Point, 4>> pieces;
  for (int i = 1; i < section->GetSegmentCount(); ++i) {
    CMVSegment* row = section->GetSegment(i);
    if (row->GetRowKind() != mv::IGeometryRow::kSpline) continue;
    CMVSegment* previous = section->GetSegment(i - 1);
    const Point from = inches(previous, false);
    Point leave = inches(previous, true);
    if (previous->GetRowKind() == mv::IGeometryRow::kSpline) leave = {2 * from[0] - leave[0], 2 * from[1] - leave[1]};
    pieces.push_back({from, leave, inches(row, true), inches(row, false)});
  }
  ASSERT_EQ(pieces.size(), 2u);
  const double spans[2][2] = {{0, 1}, {1, 3}};
  for (std::size_t k = 0; k < 2; ++k) {
    for (const double s : {0.25, 0.5, 0.75}) {
      SCOPED_TRACE(std::to_string(k) + " at " + std::to_string(s));
      const Point want = Reference(points, std::vector<double>(points.size(), 1.0), knots, 3,
                                   spans[k][0] + s * (spans[k][1] - spans[k][0]));
      const auto& c = pieces[k];
      const Point got = Bezier(c[0], c[1], c[2], c[3], s);
      EXPECT_NEAR(got[0], want[0], 1e-6);
      EXPECT_NEAR(got[1], want[1], 1e-6);
    }
  }
}

}  // namespace
