#include "core/dc/offscreen.h"

#include <gtest/gtest.h>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace {

COLORREF At(HBITMAP bitmap, int x, int y) {
  mv::DibPixels px;
  if (!mv::GetDibSectionPixels(bitmap, &px)) return CLR_INVALID;
  const std::uint8_t* p = px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

// Fills a document rectangle black through the mapper.
void FillDocRect(CMVTool& tool, const MVDRect& r) {
  const POINT a = tool.DocToDevice({r.left, r.top}, true), b = tool.DocToDevice({r.right, r.bottom}, true);
  tool.GetDC()->FillSolidRect(RECT{a.x, a.y, b.x, b.y}, RGB(0, 0, 0));
}

class Box : public mv::OffscreenObject {
 public:
  explicit Box(MVDRect r) : m_r(r) {}
  MVDRect GetDocBounds() const override { return m_r; }
  void Draw(CMVTool& tool) override { FillDocRect(tool, m_r); }

 private:
  MVDRect m_r;
};

TEST(RenderObjectsToBitmap, EmptyListGivesNothing) {
  EXPECT_EQ(RenderObjectsToBitmap({}, nullptr, nullptr, 1.0), nullptr);
}

TEST(RenderObjectsToBitmap, WideObjectFills26PixelsCentredVertically) {
  Box wide(MVDRect(100, 100, 300, 200));
  void* bits = nullptr;
  HBITMAP icon = RenderObjectsToBitmap({&wide}, &bits, nullptr, 1.0);
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(bits, nullptr);
  BITMAP bm{};
  GetObjectW(icon, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  int left = 32, right = -1, top = 32, bottom = -1;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (At(icon, x, y) == RGB(0, 0, 0)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(right - left + 1, 26, 1);
  EXPECT_NEAR(bottom - top + 1, 13, 1);
  EXPECT_NEAR((top + bottom) / 2.0, 14.5, 1.0) << "in the middle of the 2..28 box";
  EXPECT_EQ(At(icon, 0, 0), RGB(0xC0, 0xC0, 0xC0)) << "no background resource: grey";
  DeleteObject(icon);
}

class Page : public mv::OffscreenPage {
 public:
  double GetWidth() const override { return 300; }
  double GetHeight() const override { return 150; }
  double GetDrawingScale() const override { return 1; }
  void Draw(CMVTool& tool) override { FillDocRect(tool, MVDRect(140, 65, 160, 85)); }
};

TEST(RenderPageThumbnail, WidePageInASquareLeavesBandsAboveAndBelow) {
  Page page;
  const SIZE size{64, 64};
  HBITMAP thumb = RenderPageThumbnail(page, nullptr, nullptr, &size, nullptr);
  ASSERT_NE(thumb, nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
  EXPECT_EQ(At(thumb, 32, 2), face);
  EXPECT_EQ(At(thumb, 32, 61), face);
  EXPECT_EQ(At(thumb, 3, 24), RGB(255, 255, 255));
  EXPECT_EQ(At(thumb, 32, 32), RGB(0, 0, 0)) << "the page's middle lands in the middle";
  DeleteObject(thumb);
}

}  // namespace

namespace {

class Shape : public mv::BoundsSource {
 public:
  Kind GetKind() const override { return Kind::kShape; }
  std::vector<Section> GetSections() const override { return sections; }
  bool GetPenWidth(double& w) const override {
    w = pen;
    return pen >= 0;
  }
  bool GetShadow(Shadow& s) const override {
    s = shadow;
    return hasShadow;
  }
  std::vector<Section> sections;
  double pen = -1;
  bool hasShadow = false;
  Shadow shadow;
};

class Group : public mv::BoundsSource {
 public:
  Kind GetKind() const override { return Kind::kGroup; }
  std::vector<BoundsSource*> GetMembers() const override { return members; }
  std::vector<BoundsSource*> members;
};

class Other : public mv::BoundsSource {
 public:
  Kind GetKind() const override { return Kind::kOther; }
  MVDRect GetOwnBox() const override { return MVDRect(0, 0, 100, 100); }
  bool ShrinksByOnePixel() const override { return true; }
};

// 1 device pixel = 1 document unit: 254 dpi.
CMVTool UnitTool() { return CMVTool(254, 254, nullptr); }

TEST(AccumulateDeviceBounds, NullArgumentsChangeNothing) {
  CMVTool tool = UnitTool();
  MVDRect bounds(1, 2, 3, 4);
  Shape s;
  AccumulateDeviceBounds(nullptr, &tool, &bounds, true);
  AccumulateDeviceBounds(&s, nullptr, &bounds, true);
  AccumulateDeviceBounds(&s, &tool, nullptr, true);
  EXPECT_EQ(bounds.right, 3);
}

TEST(AccumulateDeviceBounds, LineWidthExactAndOnScreen) {
  CMVTool tool = UnitTool();
  Shape s;
  s.sections.push_back({{{10.2, 10}, {50, 30.6}}, false, {}});
  s.pen = 4;  // 4 line-width units at line factor 1: 4 pixels
  MVDRect exact;
  AccumulateDeviceBounds(&s, &tool, &exact, true);
  EXPECT_DOUBLE_EQ(exact.left, 8.2);
  EXPECT_DOUBLE_EQ(exact.bottom, 32.6);
  MVDRect screen;
  AccumulateDeviceBounds(&s, &tool, &screen, false);
  // Points snap to pixels; 4 rounds up to the odd 5: 2 before, 3 after.
  EXPECT_DOUBLE_EQ(screen.left, 8);
  EXPECT_DOUBLE_EQ(screen.top, 8);
  EXPECT_DOUBLE_EQ(screen.right, 53);
  EXPECT_DOUBLE_EQ(screen.bottom, 34);
}

TEST(AccumulateDeviceBounds, ArrowheadsShadowsGroupsAndOthers) {
  CMVTool tool = UnitTool();
  Shape open;
  open.sections.push_back({{{0, 0}, {100, 0}}, true, {MVDRect(95, -5, 110, 5)}});
  Shape closed;
  closed.sections.push_back({{{0, 0}, {100, 0}, {100, 50}}, false, {MVDRect(95, -5, 110, 5)}});
  closed.hasShadow = true;
  closed.shadow.offset = {10, 20};
  closed.shadow.scale = 0.5;
  Group group;
  group.members = {&open, &closed};
  MVDRect bounds;
  AccumulateDeviceBounds(&group, &tool, &bounds, true);
  EXPECT_DOUBLE_EQ(bounds.right, 110) << "the open line's arrowhead";
  EXPECT_DOUBLE_EQ(bounds.top, -5);
  EXPECT_DOUBLE_EQ(bounds.bottom, 60) << "the closed shape's shadow, offset at half scale";

  closed.shadow.type = 1;
  closed.shadow.blurWidth = 4;
  MVDRect blurred;
  AccumulateDeviceBounds(&closed, &tool, &blurred, true);
  EXPECT_DOUBLE_EQ(blurred.bottom, 66) << "blur grows the shadow by 1.5 x its width";

  Other other;
  MVDRect own;
  AccumulateDeviceBounds(&other, &tool, &own, true);
  EXPECT_DOUBLE_EQ(own.right, 99) << "one device pixel off the right and bottom";
  AccumulateDeviceBounds(&other, &tool, &own, false);
  EXPECT_DOUBLE_EQ(own.right, 100);
}

}  // namespace

namespace {

TEST(CappedRenderSize, ScalesDownInProportionOnlyPastTheCap) {
  struct Case {
    const char* name;
    SIZE size, want;
  };
  const Case kCases[] = {
      {"within the cap", {2000, 2500}, {2000, 2500}},
      {"exactly the cap", {2500, 2000}, {2500, 2000}},
      {"four times the cap", {5000, 4000}, {2500, 2000}},
      {"a sliver keeps a pixel across", {1, 20000000}, {1, 5000000}},
      {"a long line", {2000000000, 1}, {5000000, 1}},
      {"empty stays empty", {0, 100}, {0, 100}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SIZE got = mv::CappedRenderSize(c.size);
    EXPECT_EQ(got.cx, c.want.cx);
    EXPECT_EQ(got.cy, c.want.cy);
  }
}

}  // namespace
