// The page walk's own arithmetic: arc pieces, dash arrays, colour
// components and arrowhead clipping, checked through a writer that records
// its calls.
#include "exchange/export/uni_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/dc/arrowhead.h"
#include "core/mv_color.h"
#include "exchange/export/eps_save.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "recording_writer.h"

namespace {

using mv::test::RecordingWriter;

TEST(ExportArcs, PieceCountFollowsTheSweep) {
  struct Case {
    const char* name;
    double sweep;
    std::size_t pieces;
  };
  const Case kCases[] = {
      {"zero sweep: its two pieces are empty", 0, 0},
      {"quarter circle in three pieces", 1.5707963267948966 + 1e-12, 3},
      {"half circle in five pieces", 3.141592653589793, 5},
      {"negative sweep as many as positive", -3.141592653589793, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mv::ArcPieces(10, 10, 0, c.sweep).size(), c.pieces);
  }
  EXPECT_TRUE(mv::ArcPieces(0, 0, 0, 2).empty()) << "an arc of radius 0 adds nothing";

  // The pieces run along the circle: ends on it, continuous, and the
  // middle of each cubic close to the true arc.
  const auto pieces = mv::ArcPieces(100, 50, 0.3, 2.5);
  ASSERT_FALSE(pieces.empty());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const mv::ArcPiece& p = pieces[i];
    EXPECT_NEAR(p.p0.x * p.p0.x / 10000 + p.p0.y * p.p0.y / 2500, 1, 1e-9);
    if (i > 0) {
      EXPECT_DOUBLE_EQ(p.p0.x, pieces[i - 1].p3.x);
      EXPECT_DOUBLE_EQ(p.p0.y, pieces[i - 1].p3.y);
    }
    const double mx = (p.p0.x + 3 * p.c1.x + 3 * p.c2.x + p.p3.x) / 8;
    const double my = (p.p0.y + 3 * p.c1.y + 3 * p.c2.y + p.p3.y) / 8;
    EXPECT_NEAR(mx * mx / 10000 + my * my / 2500, 1, 0.01);
  }
  EXPECT_NEAR(pieces.back().p3.x, 100 * std::cos(2.8), 1e-9);
}

TEST(ExportDashes, PatternsAndWeights) {
  EXPECT_TRUE(CUniSave::LinePatternDashes(1, 3).empty());
  EXPECT_TRUE(CUniSave::LinePatternDashes(17, 3).empty());
  EXPECT_TRUE(CUniSave::LinePatternDashes(0, 3).empty());
  const std::vector<float> thin = CUniSave::LinePatternDashes(2, 1);
  ASSERT_EQ(thin.size(), 2u);
  const std::vector<float> heavy = CUniSave::LinePatternDashes(4, 5);
  ASSERT_EQ(heavy.size(), 6u);
  const std::vector<float> plain = CUniSave::LinePatternDashes(4, 1);
  ASSERT_EQ(plain.size(), 6u);
  for (std::size_t i = 0; i < heavy.size(); ++i)
    EXPECT_NEAR(heavy[i], plain[i] * 1.8181818181818183, 1e-4) << "weight 5 scales by (5 + 1) / 3.3";
  EXPECT_EQ(CUniSave::LinePatternDashes(3, 1).size(), 4u);
}

TEST(ExportColors, ComponentsOfEveryColourKind) {
  CMVDocument document;
  CEPSFSave save;
  save.SetDocument(&document);
  struct Case {
    const char* name;
    std::uint32_t code;
    float c1, c2, c3, c4;
    std::int32_t model;
  };
  const COLORREF palette3 = MV_COLOR(3).GetRGB(document.GetIndexDecoder().GetPalette());
  const Case kCases[] = {
      {"rgb", kColorRgb | 0x00FF8000u, 0, 128 / 255.0f, 1, 0, 0},
      {"cmyk", kColorCmyk | 10u | (20u << 7) | (30u << 14) | (40u << 21), 0.1f, 0.2f, 0.3f, 0.4f, kColorModelCmyk},
      {"texture gives nothing", kColorTexture | 5u, 0, 0, 0, 0, 0},
      {"palette entry", 3u, (palette3 & 0xFF) / 255.0f, ((palette3 >> 8) & 0xFF) / 255.0f,
       ((palette3 >> 16) & 0xFF) / 255.0f, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExportColor got = save.ColorToComponents(MV_COLOR(c.code));
    EXPECT_NEAR(got.c1, c.c1, 1e-6);
    EXPECT_NEAR(got.c2, c.c2, 1e-6);
    EXPECT_NEAR(got.c3, c.c3, 1e-6);
    EXPECT_NEAR(got.c4, c.c4, 1e-6);
    EXPECT_EQ(got.model, c.model);
  }
  EXPECT_DOUBLE_EQ(CUniSave::WriterAngle(0), 0);
  EXPECT_NEAR(CUniSave::WriterAngle(1), 6.283185307 - 1, 1e-12);
}

// A head whose attach circle has radius 10 (frame units) and one filled
// triangle from the tip back into the line.
CMVArrow Triangle(bool keepLine) {
  CMVArrow arrow;
  arrow.SetAttach(10, 0);
  arrow.SetKeepLine(keepLine);
  ArrowPoly poly(true, 0, 0);
  poly.AddLine(10, -4);
  poly.AddLine(10, 4);
  arrow.AddPoly(poly);
  return arrow;
}

TEST(ExportArrowheads, ClipShortensTheLineAndPointsTheHead) {
  CMVDocument document;
  CEPSFSave save;
  save.SetDocument(&document);
  RecordingWriter writer;
  save.SetWriter(&writer);
  save.SetPageHeight(100);
  save.SetScale(1);
  auto& path = save.PathPoints();

  path = {{0, 0, ExportPathPoint::kMove}, {50, 0, ExportPathPoint::kLine}, {100, 0, ExportPathPoint::kLine}};
  MVDPoint tip;
  double direction = 0;
  save.ClipLineForArrow(false, 2, Triangle(false), tip, direction);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_DOUBLE_EQ(path.back().x, 90);
  EXPECT_DOUBLE_EQ(tip.x, 100);
  EXPECT_NEAR(std::fabs(direction), 3.141592653589793, 1e-12) << "from the end back into the line";

  path = {{0, 0, ExportPathPoint::kMove}, {4, 0, ExportPathPoint::kLine}, {100, 0, ExportPathPoint::kLine}};
  save.ClipLineForArrow(true, 2, Triangle(false), tip, direction);
  ASSERT_EQ(path.size(), 2u) << "the piece the circle crosses starts the line";
  EXPECT_EQ(path.front().kind, ExportPathPoint::kMove);
  EXPECT_DOUBLE_EQ(path.front().x, 10);
  EXPECT_NEAR(direction, 0, 1e-12);

  path = {{0, 0, ExportPathPoint::kMove}, {100, 0, ExportPathPoint::kLine}};
  save.ClipLineForArrow(true, 2, Triangle(true), tip, direction);
  EXPECT_DOUBLE_EQ(path.front().x, 0) << "a head that keeps the line cuts nothing";

  path = {{0, 0, ExportPathPoint::kMove}, {5, 0, ExportPathPoint::kLine}};
  save.ClipLineForArrow(false, 2, Triangle(false), tip, direction);
  EXPECT_DOUBLE_EQ(path.back().x, 5) << "a circle missing the line leaves it whole";
  EXPECT_DOUBLE_EQ(tip.x, 5);

  // The head is drawn at the tip, turned along the line, before the line.
  path = {{0, 0, ExportPathPoint::kMove}, {100, 0, ExportPathPoint::kLine}};
  save.DrawArrowhead(Triangle(false), false, 2);
  ASSERT_EQ(writer.calls.size(), 4u);
  EXPECT_EQ(writer.calls[0], "m 100.0 100.0");
  EXPECT_EQ(writer.calls[1], "l 90.0 96.0");
  EXPECT_EQ(writer.calls[3], "f*");
  save.SetWriter(nullptr);
}

// A shadow is drawn first, as its shape's outline moved by the document's
// shadow offset: filled in its paint (twice for a hatch: ground and lines),
// and its line stroked unless the shadow is the plain kind. Only
// see-through hatches and gradients, and textures, need pixels.
TEST(ExportShadows, ShadowsArePathsUnlessTheirLookNeedsPixels) {
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Shadows");
  CEPSFSave save;
  save.SetDocument(&document);
  RecordingWriter writer;
  save.SetWriter(&writer);
  save.SetPageHeight(1000);
  save.SetScale(1);
  auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(document.NewObjectId()), 100, 100);
  made->AddRectangleGeometry(100, 100, 300, 200);
  CMVShape& shape = static_cast<CMVShape&>(document.AddObject(std::move(made), page, -1, nullptr));
  shape.SetFillPattern(nullptr, 1);
  const MVDPoint offset = document.GetShadowOffset();
  ASSERT_NE(offset.x, 0);
  struct Case {
    const char* name;
    int pattern, alpha;
    bool rendered;
    int fills, strokes;
  };
  const Case cases[] = {
      {"plain", 1, 0, false, 1, 0},
      {"solid kind with its line", 40, 0, false, 1, 1},
      {"evenly see-through plain", 1, 50, false, 1, 0},
      {"opaque hatch", 22, 0, false, 2, 1},
      {"opaque gradient", 55, 0, false, 1, 1},
      {"see-through hatch", 22, 40, true, 0, 0},
      {"see-through gradient", 55, 30, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shape.SetShadowPattern(nullptr, c.pattern);
    shape.SetShadowAlpha(nullptr, static_cast<std::uint8_t>(c.alpha));
    EXPECT_EQ(CUniSave::IsRenderedShadow(shape), c.rendered);
    writer.calls.clear();
    save.DrawPageObjects(page);
    ASSERT_FALSE(writer.calls.empty());
    // The shape's own fill starts where the shadow's first move is, less
    // the offset.
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(writer.calls.front().c_str(), "m %lf %lf", &x, &y), 2);
    char own[64];
    std::snprintf(own, sizeof own, "m %.1f %.1f", x - offset.x, y + offset.y);
    const auto start = c.rendered ? writer.calls.begin() : std::find(writer.calls.begin() + 1, writer.calls.end(), own);
    ASSERT_NE(start, writer.calls.end()) << "no fill at " << own;
    EXPECT_EQ(std::count(writer.calls.begin(), start, "f*"), c.fills);
    EXPECT_EQ(std::count(writer.calls.begin(), start, "S"), c.strokes);
  }
  save.SetWriter(nullptr);
}

// A smart connector leaves along its route, line jumps included, from its
// begin point whichever way the route list runs.
TEST(ExportRoutes, SmartConnectorFollowsItsRouteWithJumps) {
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Routes");
  CEPSFSave save;
  save.SetDocument(&document);
  RecordingWriter writer;
  save.SetWriter(&writer);
  save.SetPageHeight(1000);
  save.SetScale(1);
  auto made = CMVSmartConnector::Create(&page, static_cast<std::uint32_t>(document.NewObjectId()));
  made->SetShadowPattern(nullptr, 0);
  CMVSmartConnector& connector =
      static_cast<CMVSmartConnector&>(document.AddObject(std::move(made), page, -1, nullptr));
  struct Case {
    const char* name;
    MVDPoint begin, end;
    bool reversedList;
  };
  const Case cases[] = {
      {"route listed from the begin", {100, 100}, {600, 500}, false},
      {"route listed from the end", {100, 100}, {600, 500}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVEndPointCells& ends = *connector.GetEndPointCells();
    ends.beginX.SetDouble(c.begin.x);
    ends.beginY.SetDouble(c.begin.y);
    ends.endX.SetDouble(c.end.x);
    ends.endY.SetDouble(c.end.y);
    // An L-shaped route whose second leg crosses another line at x 330.
    std::vector<CMVRoutePoint> route(3);
    route[0].x = 100, route[0].y = 100;
    route[1].x = 100, route[1].y = 500;
    route[2].x = 600, route[2].y = 500;
    if (c.reversedList) std::swap(route[0], route[2]);
    CMVRoutePoint& crossed = c.reversedList ? route[1] : route[2];
    const CMVRoutePoint& previous = c.reversedList ? route[0] : route[1];
    ASSERT_TRUE(crossed.AddCrossing(330, 500, 99, previous));
    crossed.MergeJumps(20);
    crossed.BuildJumpShapes(previous, 1, 20);
    crossed.flags |= CMVRoutePoint::kHasJumps;
    connector.SetRoute(route);
    std::vector<MVDPoint> polyline;
    connector.GetRoutePolyline(polyline);
    ASSERT_GT(polyline.size(), 3u) << "the jump adds points";
    if (c.reversedList) std::reverse(polyline.begin(), polyline.end());
    std::vector<std::string> want;
    for (std::size_t i = 0; i < polyline.size(); ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%s %.1f %.1f", i == 0 ? "m" : "l", polyline[i].x, 1000 - polyline[i].y);
      want.emplace_back(line);
    }
    want.emplace_back("S");
    writer.calls.clear();
    save.DrawPageObjects(page);
    EXPECT_EQ(writer.calls, want);
    EXPECT_EQ(writer.calls.front(), "m 100.0 900.0") << "from the begin point";
  }
  save.SetWriter(nullptr);
}

// A 400 by 200 vector picture on `page`, drawn by `draw`, holding the text
// "Ab" at (100, 50) in `font`.
CMVVFPicture& AddTextPicture(CMVDocument& document, CMVPage& page, const VF_FONT& font,
                             void (*draw)(CMVVectorFormat&) = nullptr) {
  document.BeginChange(false);
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& format = data->EnsureVectorFormat();
  format.SetSize(400, 200);
  format.BeginBuild();
  if (draw != nullptr) draw(format);
  format.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{100, 50}, u"Ab"));
  format.EndBuild();
  auto made = std::make_unique<CMVVFPicture>(&page, static_cast<std::uint32_t>(document.NewObjectId()));
  (void)document.GetResourceTable()->AddAndAttach(std::move(data), *made->GetVFInterface());
  made->SetSizeFromResource({1000, 800});
  made->Init();
  made->SetShadowPattern(nullptr, 0);
  CMVVFPicture& picture = static_cast<CMVVFPicture&>(document.AddObject(std::move(made), page, -1, nullptr));
  (void)document.EndChange(false);
  return picture;
}

// Text inside a vector picture (an imported drawing) is written as the
// picture shows it on screen: in its font record's colour for fill and
// outline alike (not the palette's first entry, nor the last pen's colour),
// at its point size scaled with the picture and the page mapping, turned
// with the picture, and once (not once per fill and line pass).
TEST(ExportPictureText, TextFollowsThePicturesColourScaleAndTurn) {
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Drawing");
  VF_FONT font;
  font.m_faceName = u"DejaVu Sans";
  font.m_size = 10;
  font.m_color = MV_COLOR(kColorRgb | 0xFF0000u);  // blue
  CMVVFPicture& picture = AddTextPicture(document, page, font, [](CMVVectorFormat& format) {
    format.SetPenColor(MV_COLOR(kColorRgb | 0x0000FFu));  // a red line before the text
    format.SetPenWidth(3);
    format.MoveTo(0, 0);
    format.LineTo(400, 200);
    format.EndGeometry(false, true);
  });
  ASSERT_GT(picture.GetWidth(), 0);
  const double pictureScale = picture.GetWidth() / 400;
  ASSERT_NEAR(picture.GetHeight() / 200, pictureScale, 1e-9);

  CEPSFSave save;
  save.SetDocument(&document);
  RecordingWriter writer;
  save.SetWriter(&writer);
  save.SetPageHeight(1000);
  struct Case {
    const char* name;
    double drawingScale, angle;
  };
  const Case cases[] = {
      {"paper scale", 1, 0},
      {"drawn at a quarter", 4, 0},
      {"turned picture", 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)picture.RotateToNoUndo(c.angle);
    picture.RecalcBounds();
    const double scale = 72.0 / (254.0 * c.drawingScale);
    save.SetScale(scale);
    writer.shown.clear();
    save.DrawPageObjects(page);
    ASSERT_EQ(writer.shown.size(), 1u);
    const RecordingWriter::Shown& shown = writer.shown.front();
    EXPECT_EQ(shown.text, u"Ab");
    const std::array<float, 3> blue{0, 0, 1};
    EXPECT_EQ(shown.fill, blue);
    EXPECT_EQ(shown.stroke, blue) << "the glyph outline takes the text's colour, not the line's";
    EXPECT_NEAR(shown.size, 10 * pictureScale / c.drawingScale, 0.01);
    EXPECT_NEAR(shown.angle, CUniSave::WriterAngle(picture.AngleToWorld(0)), 1e-6);
    // The baseline one em below the record's point (the top of the text).
    const MVDPoint at = picture.LocalToWorld(
        MVDPoint{100 * pictureScale, (50 + 10 * 254.0 / 72.0) * pictureScale});
    EXPECT_NEAR(shown.x, at.x * scale, 0.01);
    EXPECT_NEAR(shown.y, 1000 - at.y * scale, 0.01);
  }
  save.SetWriter(nullptr);
}

// Text turned inside the picture is turned about its record's point, the
// top of the text, as the screen draws it: the baseline lies one em from the
// point across the turned line (below it for level text, to its left for
// text running down the page, above it for text turned over).
TEST(ExportPictureText, TurnedTextKeepsItsTopAtItsPoint) {
  constexpr double kPi = 3.14159265358979323846;
  const double scale = 72.0 / 254.0;
  const double em = 10 * 254.0 / 72.0;
  struct Case {
    const char* name;
    double angle;   // of the line on the picture, y down
    double dx, dy;  // from the point to the baseline, in ems
  };
  const Case cases[] = {
      {"level", 0, 0, 1},
      {"running down the page", kPi / 2, -1, 0},
      {"turned over", kPi, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVDocument document;
    CMVPage& page = document.AddPage(u"Drawing");
    VF_FONT font;
    font.m_faceName = u"DejaVu Sans";
    font.m_size = 10;
    font.m_angle = c.angle;
    CMVVFPicture& picture = AddTextPicture(document, page, font);
    const double pictureScale = picture.GetWidth() / 400;
    RecordingWriter writer;
    CEPSFSave save;
    save.SetDocument(&document);
    save.SetWriter(&writer);
    save.SetPageHeight(1000);
    save.SetScale(scale);
    save.DrawPageObjects(page);
    save.SetWriter(nullptr);
    ASSERT_EQ(writer.shown.size(), 1u);
    const MVDPoint at = picture.LocalToWorld(
        MVDPoint{(100 + c.dx * em) * pictureScale, (50 + c.dy * em) * pictureScale});
    EXPECT_NEAR(writer.shown.front().x, at.x * scale, 0.01);
    EXPECT_NEAR(writer.shown.front().y, 1000 - at.y * scale, 0.01);
  }
}

}  // namespace
