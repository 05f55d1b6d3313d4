// DrawArrowheads and StyledPolylineWithArrows: the order of placement and
// cut-back, the heads' brush and pen (kept between calls), and the heads'
// pixels through the GDI and GDI+ contexts.
#include <gtest/gtest.h>

#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/index_decoder.h"
#include "core/dc/port_dc.h"
#include "dc_test_util.h"

namespace {

using dctest::BitmapDevice;

struct PathOp {
  char op;  // B begin, E end, M move, L line, F fill, S stroke
  int x, y;
  COLORREF brush;             // second colour of the selected brush
  std::uint8_t brushTransparency;
  COLORREF pen;
  int penWidth;
};

class RecordingDC : public CMVScreenDC {
 public:
  using CMVScreenDC::CMVScreenDC;
  void BeginPath() override {
    Log('B');
    CMVScreenDC::BeginPath();
  }
  void EndPath() override {
    Log('E');
    CMVScreenDC::EndPath();
  }
  void PathMoveTo(int x, int y) override {
    Log('M', x, y);
    CMVScreenDC::PathMoveTo(x, y);
  }
  void PathLineTo(int x, int y) override {
    Log('L', x, y);
    CMVScreenDC::PathLineTo(x, y);
  }
  void FillPath() override {
    Log('F');
    CMVScreenDC::FillPath();
  }
  void StrokePath() override {
    Log('S');
    CMVScreenDC::StrokePath();
  }
  std::vector<PathOp> ops;

 private:
  void Log(char op, int x = 0, int y = 0) {
    ops.push_back({op, x, y, GetBrush() ? GetBrush()->GetSecondRGB(Palette()) : CLR_INVALID,
                   GetBrush() ? GetBrush()->GetSecondTransparency() : std::uint8_t{0}, GetPen()->GetRGB(Palette()),
                   GetPen()->GetWidth()});
  }
};

std::string Trace(const std::vector<PathOp>& ops) {
  std::string s;
  for (const PathOp& o : ops) {
    s += o.op;
    if (o.op == 'M' || o.op == 'L') s += "(" + std::to_string(o.x) + "," + std::to_string(o.y) + ")";
    s += ' ';
  }
  return s;
}

TEST(DrawArrowheads, BothHeadsOnATwoPointLine) {
  BitmapDevice dev(260, 100);
  CIndexDecoder tables;
  RecordingDC dc(&tables, dev.dc());
  dc.SetLineWidthScale(1.0);
  CMVPen pen(1, 5, RGB(200, 0, 0), 30);
  CMVBrush fill(1, RGB(0, 0, 0), RGB(0, 255, 0));
  dc.SelectPen(&pen);
  dc.SelectBrush(&fill);
  MVDPoint pts[2] = {{0, 50}, {200, 50}};
  int count = 2;
  dc.DrawArrowheads(pts, count, 4, 4, 2, 0);

  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(pts[0].x, 40);
  EXPECT_DOUBLE_EQ(pts[1].x, 160);
  EXPECT_EQ(Trace(dc.ops),
            "B M(40,70) L(0,50) L(40,30) L(40,70) E F "
            "B M(160,30) L(200,50) L(160,70) L(160,30) E F ");
  for (const PathOp& o : dc.ops) {
    EXPECT_EQ(o.brush, RGB(200, 0, 0)) << "heads are filled in the pen's colour";
    EXPECT_EQ(o.brushTransparency, 30);
    EXPECT_EQ(o.pen, RGB(200, 0, 0));
    EXPECT_EQ(o.penWidth, 5);
  }
  EXPECT_EQ(dc.GetPen(), &pen);
  EXPECT_EQ(dc.GetBrush(), &fill);
}

TEST(DrawArrowheads, EndIndexFollowsARealBeginCut) {
  CIndexDecoder tables;
  CMVArrow own;  // a document head: a 10-unit bar the line is cut back to
  own.SetAttach(10, 0);
  ArrowPoly bar(false, 10, 5);
  bar.AddLine(10, -5);
  own.AddPoly(bar);
  const int ownNumber = tables.AddArrow(own) + 1;

  struct Case {
    const char* name;
    int begin, end;
    std::vector<MVDPoint> want;
    int heads;  // paths drawn
  };
  const Case kCases[] = {
      {"begin cut shifts the end's index", 4, 4, {{40, 0}, {160, 0}}, 2},
      {"a keep-line begin head shifts nothing", 3, 4, {{0, 0}, {10, 0}, {20, 0}, {160, 0}}, 2},
      {"end only", 0, 2, {{0, 0}, {10, 0}, {20, 0}, {180, 0}}, 1},
      {"no heads", 0, 0, {{0, 0}, {10, 0}, {20, 0}, {200, 0}}, 0},
      {"negative numbers are none", -3, -1, {{0, 0}, {10, 0}, {20, 0}, {200, 0}}, 0},
      {"the document's own head", 0, ownNumber, {{0, 0}, {10, 0}, {20, 0}, {190, 0}}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BitmapDevice dev(220, 40);
    RecordingDC dc(&tables, dev.dc());
    dc.SetLineWidthScale(1.0);
    std::vector<MVDPoint> pts = {{0, 0}, {10, 0}, {20, 0}, {200, 0}};
    int count = 4;
    dc.DrawArrowheads(pts.data(), count, c.begin, c.end, 2, 0);
    ASSERT_EQ(count, static_cast<int>(c.want.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(pts[static_cast<std::size_t>(i)].x, c.want[static_cast<std::size_t>(i)].x, 1e-9) << i;
      EXPECT_NEAR(pts[static_cast<std::size_t>(i)].y, c.want[static_cast<std::size_t>(i)].y, 1e-9) << i;
    }
    int paths = 0;
    for (const PathOp& o : dc.ops) paths += o.op == 'B';
    EXPECT_EQ(paths, c.heads);
  }
}

TEST(DrawArrowheads, WithoutOwnerTablesUsesTheCatalogue) {
  BitmapDevice dev(100, 40);
  RecordingDC dc(nullptr, dev.dc());
  dc.SetLineWidthScale(1.0);
  MVDPoint pts[2] = {{0, 20}, {100, 20}};
  int count = 2;
  dc.DrawArrowheads(pts, count, 0, 2, 2, 0);
  EXPECT_DOUBLE_EQ(pts[1].x, 80);
  EXPECT_EQ(Trace(dc.ops), "B M(80,0) L(100,20) L(80,40) L(80,0) E F ");
}

TEST(StyledPolylineWithArrows, StrokesTheShortenedLine) {
  BitmapDevice dev(260, 100);
  CIndexDecoder tables;
  dctest::LoggingDC dc(&tables, dev.dc());
  dc.SetLineWidthScale(1.0);
  CMVPen pen(1, 1, RGB(0, 0, 0), 0);
  dc.SelectPen(&pen);
  MVDPoint pts[2] = {{10.5, 50}, {210.5, 50}};
  dc.StyledPolylineWithArrows(pts, 2, 0, 4, 2, 0);
  ASSERT_GE(dc.log.size(), 2u);
  const dctest::Event& move = dc.log[dc.log.size() - 2];
  const dctest::Event& line = dc.log.back();
  EXPECT_EQ(move.kind, 'M');
  EXPECT_EQ(move.x, 11);  // halves round away from zero
  EXPECT_EQ(line.kind, 'L');
  EXPECT_EQ(line.x, 171);
  EXPECT_EQ(line.y, 50);

  dc.log.clear();
  dc.StyledPolylineWithArrows(pts, 0, 4, 4, 2, 0);
  EXPECT_TRUE(dc.log.empty());
}

// Some pixel within `radius` of (x, y) has the colour.
bool ColourNear(HBITMAP bitmap, int x, int y, int radius, COLORREF colour) {
  mv::DibPixels px;
  if (!mv::GetDibSectionPixels(bitmap, &px)) return false;
  for (int yy = y - radius; yy <= y + radius; ++yy) {
    for (int xx = x - radius; xx <= x + radius; ++xx) {
      if (xx < 0 || yy < 0 || xx >= px.width || yy >= px.height) continue;
      const std::uint8_t* p = px.topRow + static_cast<std::ptrdiff_t>(yy) * px.rowStride + xx * 4;
      if (std::abs(p[2] - GetRValue(colour)) < 40 && std::abs(p[1] - GetGValue(colour)) < 40 &&
          std::abs(p[0] - GetBValue(colour)) < 40)
        return true;
    }
  }
  return false;
}

// A dot and a triangle on one line, a ring on another.
void DrawHeads(CMVMetaDC& dc) {
  dc.SetLineWidthScale(1.0);
  CMVPen pen(1, 2, RGB(0, 0, 200), 0);
  dc.SelectPen(&pen);
  MVDPoint line[2] = {{20, 40}, {220, 40}};
  dc.StyledPolylineWithArrows(line, 2, 12, 4, 2, 0);
  MVDPoint ring[2] = {{40, 95}, {240, 95}};
  dc.StyledPolylineWithArrows(ring, 2, 13, 0, 2, 0);
  dc.SelectPen(nullptr);
}

void CheckHeadPixels(HBITMAP bitmap) {
  const COLORREF blue = RGB(0, 0, 200), white = RGB(255, 255, 255);
  struct Probe {
    const char* name;
    int x, y, radius;
    COLORREF colour;
  };
  const Probe kProbes[] = {
      {"dot centre", 20, 40, 0, blue},
      {"dot below its centre", 20, 50, 0, blue},
      {"beside the dot", 20, 58, 1, white},
      {"line", 100, 40, 1, blue},
      {"triangle", 205, 43, 0, blue},
      {"beside the triangle", 205, 55, 1, white},
      {"past the tip", 226, 40, 2, white},
      {"ring centre", 40, 95, 2, white},
      {"ring top", 40, 80, 1, blue},
      {"ring left", 25, 95, 1, blue},
  };
  for (const Probe& p : kProbes) {
    SCOPED_TRACE(p.name);
    if (p.colour == white) {
      EXPECT_FALSE(ColourNear(bitmap, p.x, p.y, p.radius, RGB(0, 0, 200)));
    } else {
      EXPECT_TRUE(ColourNear(bitmap, p.x, p.y, p.radius, p.colour));
    }
  }
}

TEST(DrawArrowheads, FollowThePenFromCallToCall) {
  // The heads' pen and brush, with the device objects made for them, are
  // kept between calls: a head after a change of pen still takes its colour.
  BitmapDevice dev(260, 120);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, dev.dc());
  dc.SetLineWidthScale(1.0);
  CMVPen blue(1, 2, RGB(0, 0, 200), 0), red(1, 2, RGB(200, 0, 0), 0);
  dc.SelectPen(&blue);
  MVDPoint first[2] = {{20, 40}, {220, 40}};
  dc.StyledPolylineWithArrows(first, 2, 0, 4, 2, 0);
  dc.SelectPen(&red);
  MVDPoint second[2] = {{20, 95}, {220, 95}};
  dc.StyledPolylineWithArrows(second, 2, 0, 4, 2, 0);
  dc.SelectPen(nullptr);
  EXPECT_TRUE(ColourNear(dev.bitmap(), 205, 43, 0, RGB(0, 0, 200)));
  EXPECT_TRUE(ColourNear(dev.bitmap(), 205, 98, 0, RGB(200, 0, 0)));
  EXPECT_FALSE(ColourNear(dev.bitmap(), 205, 98, 3, RGB(0, 0, 200)));
}

TEST(DrawArrowheads, PixelsThroughGdiAndGdiPlus) {
  {
    SCOPED_TRACE("GDI");
    BitmapDevice dev(260, 120);
    CIndexDecoder tables;
    CMVPortDC dc(&tables, dev.dc());
    DrawHeads(dc);
    CheckHeadPixels(dev.bitmap());
  }
  {
    SCOPED_TRACE("GDI+");
    CIndexDecoder tables;
    CMVBmpDC dc(&tables, RECT{0, 0, 260, 120});
    dc.FillSolidRect(0, 0, 260, 120, RGB(255, 255, 255));
    DrawHeads(dc);
    CheckHeadPixels(dc.GetBitmap());
  }
}

}  // namespace
