#include "core/dc/meta_dc.h"

#include <gtest/gtest.h>

#include <set>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/quad_region.h"
#include "dc_test_util.h"

namespace {

using dctest::BitmapDevice;
using dctest::LoggingDC;

std::string Trace(const std::vector<dctest::Event>& log) {
  std::string s;
  for (const auto& e : log) s += std::string(1, e.kind) + std::to_string(e.x) + "," + std::to_string(e.y) + " ";
  return s;
}

TEST(DashedLines, PatternTwoAtDefaultScale) {
  BitmapDevice dev(200, 20);
  CIndexDecoder tables;
  LoggingDC dc(&tables, dev.dc());
  CMVPen pen(2, 1, RGB(0, 0, 0), 0);
  dc.SelectPen(&pen);
  dc.StyledMoveTo(0, 5);
  dc.StyledLineTo(100, 5);
  // dash 1 + 80 x 0.4 = 33, gap 1 + 30 x 0.4 = 13
  EXPECT_EQ(Trace(dc.log), "M0,5 L33,5 M46,5 L79,5 M92,5 L100,5 ");

  dc.log.clear();
  dc.StyledMoveTo(0, 5);
  dc.StyledLineTo(50, 5);
  dc.StyledLineTo(100, 5);
  EXPECT_EQ(Trace(dc.log), "M0,5 L33,5 M46,5 L50,5 L79,5 M92,5 L100,5 ") << "pattern runs on across the joint";
  dc.SelectPen(nullptr);
}

TEST(DashedLines, LineToTheCurrentPoint) {
  BitmapDevice dev(50, 50);
  LoggingDC dc(nullptr, dev.dc());
  CMVPen solid;
  dc.SelectPen(&solid);
  dc.StyledMoveTo(5, 5);
  dc.log.clear();
  dc.StyledLineTo(5, 5);
  EXPECT_TRUE(dc.log.empty()) << "plain pattern draws nothing";

  CMVPen dashed(2, 1, 0, 0);
  dc.SelectPen(&dashed);
  dc.StyledMoveTo(0, 0);
  dc.StyledLineTo(40, 0);  // ends inside the gap (33..46)
  dc.log.clear();
  dc.StyledLineTo(40, 0);
  EXPECT_EQ(Trace(dc.log), "M40,0 ") << "a pending gap still moves";
  dc.SelectPen(nullptr);
}

// Outside the clip box the dash phase runs on without drawing, so a line
// billions of units long costs what its visible part costs.
TEST(DashedLines, OnlyTheVisiblePartIsWalked) {
  BitmapDevice dev(200, 20);
  CIndexDecoder tables;
  LoggingDC dc(&tables, dev.dc());
  CMVPen pen(2, 1, RGB(0, 0, 0), 0);
  dc.SelectPen(&pen);
  dc.StyledMoveTo(-92, 5);
  dc.StyledLineTo(100, 5);
  const std::string trace = Trace(dc.log);
  EXPECT_EQ(trace.substr(trace.find("L")), "L33,5 M46,5 L79,5 M92,5 L100,5 ") << "phase as if walked from -92";

  dc.log.clear();
  dc.StyledMoveTo(-1000000000, 5);
  dc.StyledLineTo(1000000000, 5);
  dc.StyledLineTo(1000000000, -1000000000);
  EXPECT_LT(dc.log.size(), 40u);
  for (const auto& e : dc.log) {
    if (e.kind == 'L') {
      EXPECT_TRUE(e.x >= -10 && e.x <= 210) << Trace(dc.log);
    }
  }

  // A negative width makes some dash steps negative: the walk would run
  // away from the target, so such a pen draws solid.
  CMVPen negative(2, -30, RGB(0, 0, 0), 0);
  dc.SelectPen(&negative);
  dc.log.clear();
  dc.StyledMoveTo(0, 5);
  dc.StyledLineTo(100, 5);
  EXPECT_EQ(Trace(dc.log), "M0,5 L100,5 ");
  dc.SelectPen(nullptr);
}

// The dash phase a pen leaves behind is not the next pen's: a negative
// width leaves a negative length, which the walk would work off one dash at
// a time. A pattern finer than a device unit cannot be seen at all.
TEST(DashedLines, APhaseTheCurrentPenCannotHaveIsRestarted) {
  BitmapDevice dev(200, 20);
  CIndexDecoder tables;
  LoggingDC dc(&tables, dev.dc());
  CMVPen negative(2, -100000, RGB(0, 0, 0), 0);
  CMVPen wide(2, 100000, RGB(0, 0, 0), 0);
  CMVPen pen(2, 1, RGB(0, 0, 0), 0);
  for (CMVPen* before : {&negative, &wide}) {
    dc.SelectPen(before);
    dc.StyledMoveTo(0, 5);
    dc.SelectPen(&pen);
    dc.log.clear();
    dc.StyledLineTo(100, 5);
    ASSERT_LT(dc.log.size(), 10u) << "after a pen of width " << before->GetWidth();
    EXPECT_EQ(Trace(dc.log), "L33,5 M46,5 L79,5 M92,5 L100,5 ") << "after a pen of width " << before->GetWidth();
  }

  CMVPen hairline(2, 0, RGB(0, 0, 0), 0);
  dc.SelectPen(&hairline);
  const double scale = dc.GetLineWidthScale();
  dc.SetLineWidthScale(1e-6);  // far zoomed out: the whole period is under a pixel
  dc.log.clear();
  dc.StyledMoveTo(0, 5);
  dc.StyledLineTo(100, 5);
  EXPECT_EQ(Trace(dc.log), "M0,5 L100,5 ");
  dc.SetLineWidthScale(scale);
  dc.SelectPen(nullptr);
}

// Brush second colour recorded at each band.
std::vector<COLORREF> BandColours(int patternNumber, const RECT& box) {
  BitmapDevice dev(box.right + 10, box.bottom + 10);
  CIndexDecoder tables;
  LoggingDC dc(&tables, dev.dc());
  CMVBrush brush(patternNumber, RGB(255, 0, 0), RGB(0, 0, 255));
  dc.SelectBrush(&brush);
  const POINT pts[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  dc.FillPolygon(pts, 4);
  dc.SelectBrush(nullptr);
  std::vector<COLORREF> out;
  for (const auto& e : dc.log)
    if (e.kind == 'P' || e.kind == 'E') out.push_back(e.brushSecond);
  return out;
}

TEST(Gradients, LinearBandColours) {
  const RECT box{0, 0, 128, 40};
  const auto twoCycles = BandColours(50 + 4, box);  // gradient 4
  ASSERT_EQ(twoCycles.size(), 64u);
  EXPECT_EQ(twoCycles[0], RGB(0, 0, 255)) << "band 0: second colour";
  EXPECT_EQ(twoCycles[32], RGB(255, 0, 0)) << "band 32: first colour";
  EXPECT_EQ(twoCycles[63], RGB(7, 0, 247)) << "band 63: one step from the second";

  const auto oneCycle = BandColours(50 + 0, box);  // gradient 0
  ASSERT_EQ(oneCycle.size(), 64u);
  EXPECT_EQ(oneCycle[0], RGB(255, 0, 0));
  EXPECT_EQ(oneCycle[63], RGB(3, 0, 251)) << "t = 1";
}

TEST(Gradients, BandCountsPerKind) {
  const RECT box{0, 0, 120, 80};
  struct Case {
    const char* name;
    int gradient;
    std::size_t minBands, maxBands;
  };
  const Case kCases[] = {
      {"conical", 16, 64, 65}, {"rectangular", 6, 65, 65}, {"elliptic", 11, 33, 33}, {"diagonal", 20, 64, 66}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto bands = BandColours(50 + c.gradient, box);
    EXPECT_GE(bands.size(), c.minBands);
    EXPECT_LE(bands.size(), c.maxBands);
    EXPECT_GT(std::set<COLORREF>(bands.begin(), bands.end()).size(), 10u);
  }
}

TEST(Gradients, FillGradientBoxRestoresTheExactColourCodes) {
  BitmapDevice dev(100, 100);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, dev.dc());
  CMVBrush brush;
  brush.SetPattern(50);
  brush.SetFirstIndex(3);
  brush.SetSecondIndex(5);
  brush.SetSecondTransparency(20);
  dc.SelectBrush(&brush);
  dc.FillGradientBox(StandardGradients[0], {0, 0}, {90, 90});
  EXPECT_EQ(brush.GetFirstColor()->GetCode(), 3u);
  EXPECT_EQ(brush.GetSecondColor()->GetCode(), 5u);
  EXPECT_EQ(brush.GetSecondTransparency(), 20);
  dc.SelectBrush(nullptr);
}

TEST(Gradients, GdiContextPaintsEveryBandInItsOwnColour) {
  BitmapDevice dev(140, 40);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, dev.dc());
  CMVBrush brush(50, RGB(255, 0, 0), RGB(0, 0, 255));
  dc.SelectBrush(&brush);
  const POINT pts[4] = {{0, 0}, {128, 0}, {128, 30}, {0, 30}};
  dc.FillPolygon(pts, 4);
  dc.SelectBrush(nullptr);
  std::set<COLORREF> seen;
  for (int x = 2; x < 126; ++x) seen.insert(dev.Pixel(x, 15));
  EXPECT_GT(seen.size(), 40u);
  EXPECT_GT(GetRValue(dev.Pixel(2, 15)), 200);
  EXPECT_GT(GetBValue(dev.Pixel(125, 15)), 200);
  EXPECT_EQ(dev.Pixel(135, 15), RGB(255, 255, 255)) << "clipped to the polygon";
}

TEST(Gradients, ClipIsPutBackExactly) {
  BitmapDevice dev(100, 100);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, dev.dc());
  MVQuadRegion region;
  region.AddQuad(MVQuad(MVDRect(10, 10, 50, 50)));
  dc.ClipToQuadRegion(&region, RGN_COPY);
  CMVBrush brush(51, RGB(255, 0, 0), RGB(0, 0, 255));
  dc.SelectBrush(&brush);
  const POINT pts[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  dc.FillPolygon(pts, 4);
  dc.SelectBrush(nullptr);
  RECT box{};
  dc.GetClipRgnBox(box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(dev.Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_NE(dev.Pixel(20, 20), RGB(255, 255, 255));
}

TEST(DocumentPaths, ArcSegmentsAndBezier) {
  BitmapDevice dev(300, 300);
  LoggingDC dc(nullptr, dev.dc());
  CMVTool tool(254, 254, nullptr);
  dc.ArcTo(100, 100, 50, 50, 0, 0.05, 0, &tool, nullptr);
  EXPECT_TRUE(dc.log.empty()) << "sweep of 0.05 draws nothing";
  dc.SelectPen(&CMVMetaDC::DefaultPen());
  CMVPen dashed(2, 1, 0, 0);  // dashed: base flattening without a device path
  dc.SelectPen(&dashed);
  dc.StyledMoveTo(150, 100);
  dc.log.clear();
  dc.CMVMetaDC::ArcTo(100, 100, 50, 50, 0, 1.57079632675, 0, &tool, nullptr);
  int points = 0;
  for (const auto& e : dc.log) points += e.kind == 'L' || e.kind == 'M';
  EXPECT_GE(points, 29) << "trunc(pi/2 x 17.99985600115199) + 1 = 29 points at least";
  dc.log.clear();
  const MVDPoint ctrl[4] = {{0, 0}, {10, 0}, {20, 10}, {30, 30}};
  dc.StyledMoveTo(0, 0);
  CMVPen solid(1, 1, 0, 0);
  dc.SelectPen(&solid);
  dc.log.clear();
  dc.BezierTo(ctrl, &tool, nullptr);
  ASSERT_FALSE(dc.log.empty());
  EXPECT_EQ(dc.log.back().x, 30);
  EXPECT_EQ(dc.log.back().y, 30);
  dc.SelectPen(nullptr);
}

}  // namespace
