#include "core/dc/mv_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/util/units.h"
#include "platform/gdi/gdi.h"

namespace {

TEST(RoundingRule, HalfAwayWithBias) {
  struct Case {
    double in;
    int want;
  };
  const Case kCases[] = {{2.4999999, 3}, {2.4999998, 2}, {0.49999995, 1}, {-2.5, -3}, {-0.5, -1}, {0.4999998, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RoundHalfAway(c.in), c.want);
  }
}

TEST(CMVTool, DefaultScreenIs96DpiAndSetsPixelUnits) {
  CMVTool tool;
  EXPECT_NEAR(tool.DocToDeviceX(1), 96.0 / 254, 1e-12);
  EXPECT_NEAR(tool.m_handleExtent.x, 4.4 * 254 / 96, 1e-9);
  int found = 0;
  for (int i = 0; i < mv::kUnitCount; ++i) {
    const mv::UnitInfo* u = mv::GetUnitInfo(i);
    if (std::u16string(u->longName) == u"pixels" || std::u16string(u->longName) == u"points") {
      EXPECT_NEAR(u->factor, 254.0 / 96, 1e-9);
      ++found;
    }
  }
  EXPECT_EQ(found, 2);
}

TEST(CMVTool, ForwardThenInverseGivesThePointBack) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-5000, 5000);
  const double rotations[] = {0, 0.3, -1.2, 3.1415926535};
  for (double rot : rotations) {
    for (int flips = 0; flips < 4; ++flips) {
      CMVTool tool(150, 120, nullptr);
      tool.m_rotation = rot;
      tool.m_flipX = flips & 1;
      tool.m_flipY = flips & 2;
      tool.m_docOrigin = {123.5, -77.25};
      tool.m_pageOffset = {40, -15};
      tool.SetScale(2.0, 1.5);
      tool.SetDeviceOrigin(300, -20);
      for (int i = 0; i < 50; ++i) {
        for (bool offset : {false, true}) {
          const MVDPoint start{coord(rng), coord(rng)};
          MVDPoint p = start;
          tool.DocToDevicePrecise(p, offset);
          tool.DeviceToDocPrecise(p, offset);
          ASSERT_NEAR(p.x, start.x, 1e-7) << rot << " flips " << flips;
          ASSERT_NEAR(p.y, start.y, 1e-7) << rot << " flips " << flips;
        }
      }
    }
  }
}

TEST(CMVTool, ForwardMappingOrderOfSteps) {
  CMVTool tool(254, 254, nullptr);  // one pixel per unit
  tool.m_rotation = 1.57079632675;   // quarter turn
  tool.m_flipX = true;
  tool.m_pageOffset = {5, 7};
  tool.SetScale(1, 1);
  tool.SetDeviceOrigin(100, 200);
  MVDPoint p{10, 0};
  tool.DocToDevicePrecise(p, true);
  // rotate: (0, -10); flip x: (0, -10); offset: (5, -3); origin.
  EXPECT_NEAR(p.x, 105, 1e-6);
  EXPECT_NEAR(p.y, 197, 1e-6);
}

TEST(CMVTool, RectTruncatesWhilePointsRound) {
  CMVTool tool(254, 254, nullptr);
  const MVDRect r(10.9, 10.9, 20.9, 20.9);
  const RECT d = tool.DocToDeviceRect(r, false);
  EXPECT_EQ(d.left, 10);
  EXPECT_EQ(tool.DocToDevice(MVDPoint{10.9, 10.9}, false).x, 11);
}

TEST(CMVTool, LengthAlongADirection) {
  CMVTool tool(254, 127, nullptr);  // fx = 1, fy = 0.5
  EXPECT_DOUBLE_EQ(tool.DocToDeviceLength(10, 0), 10);
  EXPECT_DOUBLE_EQ(tool.DocToDeviceLength(10, 1.57079632675), 5);
  EXPECT_NEAR(tool.DocToDeviceLength(10, 0.7853981634), std::hypot(10 * std::cos(0.7853981634), 5 * std::sin(0.7853981634)),
              1e-9);
}

TEST(CMVTool, VisibilityAndInvalidAreas) {
  CMVTool tool(254, 254, nullptr);
  MVQuad q(MVDRect(0, 0, 10, 10));
  EXPECT_FALSE(tool.IsQuadVisible(q)) << "visible quad never set";

  EXPECT_EQ(tool.GetInvalidDeviceBounds().right, 0);
  HRGN rgn = nullptr;
  EXPECT_FALSE(tool.GetInvalidGdiRegion(rgn, true, false));
  EXPECT_EQ(rgn, nullptr);

  tool.SetVisibleRect(RECT{0, 0, 100, 100}, false);
  tool.InvalidateDeviceRect(RECT{5, 5, 20, 30}, false);
  EXPECT_TRUE(tool.IsQuadVisible(q));
  EXPECT_FALSE(tool.IsQuadVisible(MVQuad(MVDRect(50, 50, 60, 60))));
  const RECT b = tool.GetInvalidDeviceBounds();
  EXPECT_EQ(b.left, 5);
  EXPECT_EQ(b.top, 5);
  EXPECT_EQ(b.right, 20);
  EXPECT_EQ(b.bottom, 30);

  // Freeze keeps the secondary region out; reset moves current to previous.
  tool.m_freeze = 1;
  tool.InvalidateQuad(MVQuad(MVDRect(70, 70, 80, 80)));
  EXPECT_EQ(tool.m_secondaryInvalid.GetCount(), 1);
  EXPECT_EQ(tool.m_invalid.GetCount(), 2);
  tool.Reset();
  EXPECT_TRUE(tool.IsInvalidEmpty());
  EXPECT_EQ(tool.m_previousInvalid.GetCount(), 2);
  EXPECT_EQ(tool.m_previousInvalid.Bounds().right, 80);

  CMVTool copy(254, 254, nullptr);
  copy = tool;
  EXPECT_EQ(copy.m_previousInvalid.Bounds().right, 80) << "assignment copies regions whole";
}

// Painters take a quad inside the shown box for visible without asking
// IsQuadVisible: every quad in it must pass, whatever else is pending.
TEST(CMVTool, QuadsInsideTheShownBoxAreVisible) {
  struct Case {
    const char* name;
    double rotation;           // of the view, radians
    std::vector<RECT> pending;  // device rectangles, in order
    bool turnedQuad;            // a turned quad over the window pending too
    bool hasBox;
  };
  const Case cases[] = {
      {"the whole window", 0, {{0, 0, 200, 100}}, false, true},
      {"a corner", 0, {{150, 60, 400, 300}}, false, true},
      {"two areas, the larger taken", 0, {{10, 10, 30, 30}, {50, 20, 190, 90}}, false, true},
      {"nothing of the window", 0, {{300, 300, 400, 400}}, false, false},
      {"a turned view", 0.3, {{0, 0, 200, 100}}, false, true},
      {"only a turned quad", 0, {}, true, false},
      {"an area the turned quad takes in", 0, {{20, 10, 60, 40}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVTool tool(254, 254, nullptr);
    tool.m_rotation = c.rotation;
    tool.SetScale(1, 1);
    tool.SetVisibleRect(RECT{0, 0, 200, 100}, false);
    for (const RECT& r : c.pending) tool.InvalidateDeviceRect(r, false);
    if (c.turnedQuad) {
      MVQuad over = tool.DeviceRectToDocQuad(RECT{-50, -50, 250, 150}, false);
      MVDRect around;
      over.GetBounds(around, true);
      const MVDPoint mid{(around.left + around.right) / 2, (around.top + around.bottom) / 2};
      for (int i = 0; i < 4; ++i) over[i] = RotatePointAbout(over[i], mid, 0.2);
      tool.InvalidateQuad(over);
    }
    const MVDRect box = tool.ShownBox();
    ASSERT_EQ(box.left < box.right && box.top < box.bottom, c.hasBox);
    if (!c.hasBox) continue;
    const double w = box.right - box.left, h = box.bottom - box.top;
    // Corners just inside, a sliver, a point and a turned quad in the middle.
    const MVQuad inside[] = {
        MVQuad(MVDRect(box.left + 1e-6, box.top + 1e-6, box.left + w / 4, box.top + h / 4)),
        MVQuad(MVDRect(box.right - w / 4, box.bottom - h / 4, box.right - 1e-6, box.bottom - 1e-6)),
        MVQuad(MVDRect(box.left + w / 2, box.top + 1e-6, box.left + w / 2, box.bottom - 1e-6)),
        MVQuad(MVDRect(box.left + w / 3, box.top + h / 3, box.left + w / 3, box.top + h / 3)),
    };
    for (const MVQuad& q : inside) EXPECT_TRUE(tool.IsQuadVisible(q));
    MVQuad turned(MVDRect(box.left + w / 3, box.top + h / 3, box.right - w / 3, box.bottom - h / 3));
    const MVDPoint mid{box.left + w / 2, box.top + h / 2};
    for (int i = 0; i < 4; ++i) turned[i] = RotatePointAbout(turned[i], mid, 0.4);
    EXPECT_TRUE(tool.IsQuadVisible(turned));
  }
}

TEST(CMVTool, MadeForAContextItIsReadyToDraw) {
  dctest::BitmapDevice device(200, 100);
  CMVPortDC dc(nullptr, device.dc());
  CMVTool tool(127, 127, &dc);  // half a pixel per unit
  EXPECT_DOUBLE_EQ(dc.GetLineWidthScale(), 0.5) << "line widths and text scale with the tool";
  // The whole surface is visible and waits to be painted; beyond it nothing.
  EXPECT_TRUE(tool.IsQuadVisible(MVQuad(MVDRect(10, 10, 20, 20))));
  EXPECT_TRUE(tool.IsQuadVisible(MVQuad(MVDRect(380, 180, 390, 190))));
  EXPECT_FALSE(tool.IsQuadVisible(MVQuad(MVDRect(410, 10, 420, 20))));
  // A new scale reaches the context too.
  tool.SetScale(1.0, 2.0);
  EXPECT_DOUBLE_EQ(dc.GetLineWidthScale(), 1.0);
}

TEST(CMVTool, HandleGlyphCells) {
  struct Case {
    int type, kind, row, column;
  };
  const Case kCases[] = {{1, 1, 0, 11}, {16, 5, 154, 55}, {4, 6, 88, 11}, {1, 7, 99, 11},
                         {2, 8, 11, 22}, {3, 9, 121, 55}, {2048, 0, 66, 0}, {5, 2, 88, 22}};
  for (const Case& c : kCases) {
    const mv::HandleCell cell = mv::HandleGlyphCell(c.type, c.kind);
    EXPECT_EQ(cell.row, c.row) << c.type << "/" << c.kind;
    EXPECT_EQ(cell.column, c.column) << c.type << "/" << c.kind;
  }
}

TEST(CMVTool, ExclusionList) {
  CMVTool tool(96, 96, nullptr);
  int a = 0, b = 0;
  EXPECT_TRUE(tool.ShouldPaintObject(&a));
  std::vector<const void*> list{&a};
  tool.m_exclusions = &list;
  EXPECT_FALSE(tool.ShouldPaintObject(&a));
  EXPECT_TRUE(tool.ShouldPaintObject(&b));
}

TEST(MVQuadRegion, CoverReplaceCollapse) {
  MVQuadRegion r;
  r.AddQuad(MVQuad(MVDRect(0, 0, 10, 10)));
  r.AddQuad(MVQuad(MVDRect(0, 0, 10, 10)));
  EXPECT_EQ(r.GetCount(), 1) << "same rectangle twice";

  MVQuadRegion s;
  s.AddQuad(MVQuad(MVDRect(1, 1, 2, 2)));
  s.AddQuad(MVQuad(MVDRect(3, 3, 4, 4)));
  s.AddQuad(MVQuad(MVDRect(0, 0, 10, 10)));
  ASSERT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s.GetQuad(0)[2].x, 10) << "first covered quad replaced";
  EXPECT_EQ(s.GetQuad(1)[2].x, 4) << "second kept";

  MVQuadRegion c;
  for (int i = 0; i < 9; ++i) c.AddQuad(MVQuad(MVDRect(i * 20, 0, i * 20 + 10, 10)));
  EXPECT_TRUE(c.IsCollapsed());
  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.Bounds().right, 170);
  c.AddQuad(MVQuad(MVDRect(0, 50, 5, 60)));
  EXPECT_EQ(c.Bounds().bottom, 60);
  EXPECT_EQ(c.GetQuad(0)[2].y, 60);

  MVQuadRegion d;
  MVQuad degenerate;
  degenerate[0] = degenerate[1] = {5, 5};
  degenerate[2] = {9, 9};
  degenerate[3] = {5, 9};
  d.AddQuad(degenerate);
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_TRUE(d.Bounds().IsEmpty());
  MVQuad everything(MVDRect(-1e9, -1e9, 1e9, 1e9));
  EXPECT_FALSE(d.Intersects(everything, true));
}

TEST(MVQuadRegion, CombineWithAndWithoutMerge) {
  MVQuadRegion a, b, out;
  a.AddQuad(MVQuad(MVDRect(0, 0, 10, 10)));
  b.AddQuad(MVQuad(MVDRect(2, 2, 3, 3)));
  out.Combine(a, b, false);
  EXPECT_EQ(out.GetCount(), 2);
  out.Combine(a, b, true);
  EXPECT_EQ(out.GetCount(), 1);
  EXPECT_EQ(out.Bounds().right, 10);
}

}  // namespace

#include "core/dc/offscreen.h"

namespace {

TEST(MapRectSizeAtOrigin, PlacesTheSizeAtTheOrigin) {
  RECT out{};
  EXPECT_FALSE(MapRectSizeAtOrigin(MVDRect(0, 0, 1, 1), out, nullptr));
  CMVTool tool(254, 254, nullptr);
  ASSERT_TRUE(MapRectSizeAtOrigin(MVDRect(500, 600, 599.9999999, 650.5), out, &tool));
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(out.right, 100) << "99.9999999 is a whole pixel";
  EXPECT_EQ(out.bottom, 50) << "50.5 truncates";
  tool.m_docOrigin = {3, 4};
  ASSERT_TRUE(MapRectSizeAtOrigin(MVDRect(500, 600, 510, 610), out, &tool));
  EXPECT_EQ(tool.m_docOrigin.x, 3) << "origin restored";
  EXPECT_EQ(tool.m_docOrigin.y, 4);
}

}  // namespace
