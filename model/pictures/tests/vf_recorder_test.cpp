#include "model/pictures/vf_recorder.h"

#include <gtest/gtest.h>

#include "model/pictures/vf_resource.h"
#include "vf_test_util.h"

namespace {

using vftest::Types;
using T = std::vector<std::int32_t>;

TEST(VFRecorder, RecordsFiguresAndFramesThePointsDrawn) {
  CMVResDataVF data;
  CMVVFResArtist artist(&data);
  ASSERT_TRUE(artist.Begin());
  VF_PEN pen;
  pen.m_width = 3;
  artist.SetPen(pen);
  artist.Line(10, 20, 50, 5);
  artist.LineTo(30, 60);
  artist.EndFigure(false, true);
  artist.SkipNextEnd();
  artist.MoveTo(0, 0);  // cancels the skip
  artist.LineTo(5, 5);
  artist.EndFigure(true, true);
  artist.MoveTo(1, 1);
  artist.SkipNextEnd();
  artist.EndFigure(true, true);  // skipped: the group stays open
  artist.LineTo(2, 2);
  artist.Finish();
  const CMVVectorFormat& vf = *data.GetVectorFormat();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFPen, kVFGroupBegin, kVFFigureStart, kVFLine, kVFLine, kVFGroupEnd,
                          kVFGroupBegin, kVFFigureStart, kVFLine, kVFGroupEnd, kVFGroupBegin, kVFFigureStart,
                          kVFLine, kVFGroupEnd, kVFShapeEnd}));
  EXPECT_EQ(static_cast<const VF_PEN&>(vf.Record(1)).m_width, 3);
  EXPECT_EQ(static_cast<const VF_GBEGIN&>(vf.Record(7)).m_filled, 1);
  EXPECT_EQ(vf.GetWidth(), 50);
  EXPECT_EQ(vf.GetHeight(), 60);
  EXPECT_EQ(vf.GetBoundingBox().bottom, 60);
  EXPECT_EQ(vf.GetBoundingBox().left, 0);
}

TEST(VFRecorder, TextsShareTheFontAndOnlyTheAnchorCounts) {
  CMVResDataVF data;
  CMVVFResArtist artist(&data);
  ASSERT_TRUE(artist.Begin());
  artist.m_textColor = MV_COLOR(kColorRgb | 0x00FF00);
  artist.SetFont(1, 0.25, 2);
  artist.DrawText(7, 8, u"a");
  artist.DrawText(9, 8, u"b");
  artist.Finish();
  const CMVVectorFormat& vf = *data.GetVectorFormat();
  EXPECT_EQ(Types(vf), (T{kVFShapeBegin, kVFFont, kVFText, kVFShapeEnd, kVFShapeBegin, kVFText, kVFShapeEnd}));
  const auto& font = static_cast<const VF_FONT&>(vf.Record(1));
  EXPECT_EQ(font.m_faceName, u"Arial");
  EXPECT_EQ(font.m_size, 10.0);
  EXPECT_EQ(font.m_style, 1);
  EXPECT_EQ(font.m_charSet, 2);
  EXPECT_EQ(font.m_angle, 0.25);
  EXPECT_EQ(font.m_color.GetCode(), kColorRgb | 0x00FF00u);
  EXPECT_EQ(vf.GetWidth(), 2);
  EXPECT_EQ(vf.GetHeight(), 0);

  // Data of another kind is never recorded into.
  CMVResourceData plain;
  CMVVFResArtist refused(&plain);
  EXPECT_FALSE(refused.Begin());
  refused.Line(0, 0, 1, 1);
  refused.Finish();
}

}  // namespace
