#include <gtest/gtest.h>

#include "model/pictures/vector_format.h"
#include "vf_test_util.h"

namespace {

using vftest::Types;
using T = std::vector<std::int32_t>;

const MV_COLOR kRed(kColorRgb | 0x0000FF);
const MV_COLOR kBlue(kColorRgb | 0xFF0000);

template <typename R>
const R& At(const CMVVectorFormat& vf, std::size_t i) {
  return static_cast<const R&>(vf.Record(i));
}

TEST(VectorBuilder, TypicalFigureSplitsShapesOnAttributeChanges) {
  CMVVectorFormat vf;
  vf.BeginBuild();
  vf.SetPenColor(kRed);
  vf.MoveTo(10, 10);
  vf.LineTo(20, 10);
  vf.LineTo(20, 20);
  vf.EndGeometry(true, true, false);
  vf.SetBrushForeColor(kBlue);
  vf.LineTo(30, 30);  // continues from the last point in the new shape
  vf.EndBuild();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFPen, kVFGroupBegin, kVFFigureStart, kVFLine, kVFLine, kVFGroupEnd,
                          kVFShapeEnd, kVFShapeBegin, kVFPen, kVFBrush, kVFGroupBegin, kVFFigureStart, kVFLine,
                          kVFGroupEnd, kVFShapeEnd}));
  EXPECT_EQ(At<VF_PEN>(vf, 1).m_color.GetCode(), kRed.GetCode());
  EXPECT_EQ(At<VF_GBEGIN>(vf, 2).m_filled, 1);
  EXPECT_EQ(At<VF_GBEGIN>(vf, 2).m_stroked, 1);
  EXPECT_EQ(At<VF_PEN>(vf, 9).m_color.GetCode(), kRed.GetCode());
  EXPECT_EQ(At<VF_BRUSH>(vf, 10).m_foreColor.GetCode(), kBlue.GetCode());
  EXPECT_EQ(At<VF_GSTART>(vf, 12).m_point.x, 20);
  EXPECT_EQ(At<VF_GSTART>(vf, 12).m_point.y, 20);
  // The group left open at the end is closed as an outline.
  EXPECT_EQ(At<VF_GBEGIN>(vf, 11).m_filled, 0);
  EXPECT_EQ(At<VF_GBEGIN>(vf, 11).m_stroked, 1);
  EXPECT_FALSE(vf.IsBuilding());
}

TEST(VectorBuilder, AttributesAreWrittenOnceAndRewrittenBeforeGeometry) {
  CMVVectorFormat vf;
  vf.BeginBuild();
  vf.SetPenColor(kRed);
  vf.SetPenColor(kRed);
  vf.SetPenColor(kBlue);
  vf.SetPenWidth(4);
  vf.SetPenStyle(0);
  vf.MoveTo(0, 0);
  vf.LineTo(5, 0);
  vf.EndBuild();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFPen, kVFGroupBegin, kVFFigureStart, kVFLine, kVFGroupEnd, kVFShapeEnd}));
  const VF_PEN& pen = At<VF_PEN>(vf, 1);
  EXPECT_EQ(pen.m_color.GetCode(), kBlue.GetCode());
  EXPECT_EQ(pen.m_width, 4);
  EXPECT_EQ(pen.m_style, 0);
}

TEST(VectorBuilder, EmptyGroupsAndShapesDisappear) {
  struct Case {
    const char* name;
    void (*build)(CMVVectorFormat&);
    T want;
  };
  const Case kCases[] = {
      {"lone start point", [](CMVVectorFormat& vf) {
         vf.MoveTo(1, 1);
         vf.EndGeometry(true, true);
       }, T{}},
      {"attributes without content", [](CMVVectorFormat& vf) { vf.SetBrushPattern(3); }, T{}},
      {"end of geometry with no group", [](CMVVectorFormat& vf) { vf.EndGeometry(true, true); }, T{kVFAssert}},
      {"empty path", [](CMVVectorFormat& vf) {
         vf.BeginPath();
         vf.EndPath();
       }, T{}},
      {"geometry begun and ended empty", [](CMVVectorFormat& vf) {
         vf.BeginGeometry();
         vf.EndGeometry(false, true);
       }, T{}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVVectorFormat vf;
    vf.BeginBuild();
    c.build(vf);
    vf.EndBuild();
    EXPECT_EQ(Types(vf), c.want);
  }
  // An attribute set in a shape that was dropped is repeated by the next one.
  CMVVectorFormat vf;
  vf.BeginBuild();
  vf.SetPenColor(kRed);
  vf.CloseShape();
  vf.SetPenColor(kRed);  // unchanged: nothing new
  vf.MoveTo(0, 0);
  vf.LineTo(1, 1);
  vf.EndBuild();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFPen, kVFGroupBegin, kVFFigureStart, kVFLine, kVFGroupEnd, kVFShapeEnd}));
  EXPECT_EQ(At<VF_PEN>(vf, 1).m_color.GetCode(), kRed.GetCode());
}

TEST(VectorBuilder, TextShapesShareOneFontRecord) {
  CMVVectorFormat vf;
  vf.SetOrigin(MVDPoint{100, 100});
  vf.BeginBuild();
  VF_FONT font;
  font.m_faceName = u"Liberation Serif";
  font.m_size = 10;
  vf.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{1, 2}, u"one"));
  vf.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{3, 4}, u"two"));
  font.m_style = 1;
  vf.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{5, 6}, u"three"));
  vf.EndBuild();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFFont, kVFText, kVFShapeEnd, kVFShapeBegin, kVFText, kVFShapeEnd,
                          kVFShapeBegin, kVFFont, kVFText, kVFShapeEnd}));
  // Text positions are not mapped by the origin.
  EXPECT_EQ(At<VF_TEXT>(vf, 2).m_point.x, 1);
}

TEST(VectorBuilder, CoordinatesAreMappedByScaleAndOrigin) {
  CMVVectorFormat vf(2.0);
  vf.SetOrigin(MVDPoint{10, 20});
  vf.BeginBuild();
  vf.MoveTo(1, 1);
  VF_ARC arc;
  arc.m_p1 = {0, 0};
  arc.m_p2 = {4, 2};
  arc.m_a = 1;
  vf.ArcTo(arc);
  VF_SPLINE spline;
  spline.m_p[3] = {5, 5};
  vf.SplineTo(spline);
  vf.EndGeometry(false, true, false);
  vf.LineTo(3, 3);  // implicit start at the current point, not mapped twice
  auto raster = std::make_unique<VF_RASTER>();
  raster->m_p2 = {1, 1};
  vf.DrawRaster(std::move(raster));
  vf.EndBuild();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFGroupBegin, kVFFigureStart, kVFArc, kVFSpline, kVFGroupEnd,
                          kVFGroupBegin, kVFFigureStart, kVFLine, kVFGroupEnd, kVFShapeEnd, kVFShapeBegin,
                          kVFRaster, kVFShapeEnd}));
  EXPECT_EQ(At<VF_GSTART>(vf, 2).m_point.x, 12);
  EXPECT_EQ(At<VF_ARC>(vf, 3).m_p2.x, 18);
  EXPECT_EQ(At<VF_ARC>(vf, 3).m_p2.y, 24);
  EXPECT_EQ(At<VF_ARC>(vf, 3).m_a, 1);
  EXPECT_EQ(At<VF_SPLINE>(vf, 4).m_p[3].y, 30);
  EXPECT_EQ(At<VF_GSTART>(vf, 7).m_point.x, 12);  // the arc left the current point at the move
  EXPECT_EQ(At<VF_LINE>(vf, 8).m_point.x, 16);
  EXPECT_EQ(At<VF_RASTER>(vf, 12).m_p2.x, 12);
}

TEST(VectorBuilder, PathsDecideTheirGroupsFlags) {
  CMVVectorFormat vf;
  vf.BeginBuild();
  vf.BeginPath();
  for (int k = 0; k < 3; ++k) {
    vf.MoveTo(k, 0);
    vf.LineTo(k, 5);
    vf.LineTo(k + 1, 5);
  }
  vf.EndPath();
  vf.FillPath();
  vf.EndBuild();
  int groups = 0;
  for (const auto& r : vf.Records()) {
    if (r->GetType() != kVFGroupBegin) continue;
    ++groups;
    EXPECT_EQ(static_cast<const VF_GBEGIN&>(*r).m_filled, 1);
    EXPECT_EQ(static_cast<const VF_GBEGIN&>(*r).m_stroked, 0);
  }
  EXPECT_EQ(groups, 3);
  EXPECT_EQ(vf.Record(1).GetType(), kVFPathBegin);

  // A path split by a pen change takes the pen into the shape where it began.
  CMVVectorFormat split;
  split.BeginBuild();
  split.BeginPath();
  split.MoveTo(0, 0);
  split.LineTo(1, 0);
  split.SetPenColor(kRed);
  split.MoveTo(2, 0);
  split.LineTo(3, 0);
  split.EndPath();
  split.StrokePath();
  split.EndBuild();
  EXPECT_EQ(Types(split), (T{kVFShapeBegin, kVFPen, kVFPathBegin, kVFGroupBegin, kVFFigureStart, kVFLine,
                             kVFGroupEnd, kVFShapeEnd, kVFShapeBegin, kVFPen, kVFGroupBegin, kVFFigureStart,
                             kVFLine, kVFGroupEnd, kVFPathEnd, kVFShapeEnd}));
  EXPECT_EQ(At<VF_GBEGIN>(split, 3).m_stroked, 1);
  EXPECT_EQ(At<VF_GBEGIN>(split, 10).m_stroked, 1);
  EXPECT_EQ(At<VF_GBEGIN>(split, 10).m_filled, 0);
}

}  // namespace
