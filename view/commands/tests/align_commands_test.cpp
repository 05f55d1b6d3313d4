// Align, distribute and make same on a real view's selection.
#include <gtest/gtest.h>

#include <cmath>

#include "view_commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "view/commands/align_commands.h"

namespace commandtests {
namespace {

using AlignCommands = CommandsFixture;

MVDRect Bounds(CMVShape& shape) { return shape.GetBoundsIn(nullptr); }

TEST_F(AlignCommands, AlignMovesEveryLaterShapeOntoTheFirstSelected) {
  struct Case {
    UINT id;
    double expectX;  // the moved shapes' left edge (NaN: unchanged)
    double expectY;  // their top edge
  };
  // Reference A: (1000, 1000)-(1400, 1200). B and C lie left of and above it.
  const Case cases[] = {
      {mv::kCmdAlignLeft, 1000, NAN},  {mv::kCmdAlignCentre, 1100, NAN}, {mv::kCmdAlignRight, 1200, NAN},
      {mv::kCmdAlignTop, NAN, 1000},   {mv::kCmdAlignMiddle, NAN, 1050}, {mv::kCmdAlignBottom, NAN, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CMVShape& a = Box(1000, 1000, 1400, 1200);
    CMVShape& b = Box(100, 100, 300, 200);
    CMVShape& d = Box(200, 500, 400, 600);
    Select({&a, &b, &d});
    EXPECT_TRUE(Update(c.id).enabled);
    ASSERT_TRUE(Run(c.id));
    EXPECT_DOUBLE_EQ(Bounds(a).left, 1000);
    EXPECT_DOUBLE_EQ(Bounds(a).top, 1000);
    EXPECT_DOUBLE_EQ(Bounds(b).left, std::isnan(c.expectX) ? 100 : c.expectX);
    EXPECT_DOUBLE_EQ(Bounds(d).left, std::isnan(c.expectX) ? 200 : c.expectX);
    EXPECT_DOUBLE_EQ(Bounds(b).top, std::isnan(c.expectY) ? 100 : c.expectY);
    EXPECT_DOUBLE_EQ(Bounds(d).top, std::isnan(c.expectY) ? 500 : c.expectY);
    // One undo step puts both back.
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_DOUBLE_EQ(Bounds(b).left, 100);
    EXPECT_DOUBLE_EQ(Bounds(d).top, 500);
  }
}

TEST_F(AlignCommands, RotatedShapeAlignsByTheBoxAroundItsFrame) {
  CMVShape& a = Box(1000, 1000, 1400, 1200);
  CMVShape& b = Box(100, 100, 300, 200);
  ASSERT_TRUE(b.RotateTo(nullptr, std::numbers::pi / 2));
  Select({&a, &b});
  ASSERT_TRUE(Run(mv::kCmdAlignLeft));
  // Turned a quarter, b's frame is 100 wide across: its box starts at 1000.
  EXPECT_NEAR(Bounds(b).left, 1000, 1e-9);
  EXPECT_NEAR(Bounds(b).right - Bounds(b).left, 100, 1e-9);
}

TEST_F(AlignCommands, EnabledOnlyWithEnoughPaintObjects) {
  CMVShape& a = Box(0, 0, 100, 100);
  CMVShape& b = Box(200, 0, 300, 100);
  CMVShape& c = Box(400, 0, 500, 100);
  Select({&a});
  EXPECT_EQ(Update(mv::kCmdAlignLeft).enabled, 0);
  EXPECT_EQ(Update(mv::kCmdSameSize).enabled, 0);
  Select({&a, &b});
  EXPECT_EQ(Update(mv::kCmdAlignLeft).enabled, 1);
  EXPECT_EQ(Update(mv::kCmdSameSize).enabled, 1);
  EXPECT_EQ(Update(mv::kCmdDistributeLefts).enabled, 0);
  Select({&a, &b, &c});
  EXPECT_EQ(Update(mv::kCmdDistributeLefts).enabled, 1);
}

TEST_F(AlignCommands, DistributeSpacesTheMiddleShapes) {
  struct Case {
    UINT id;
    double first[4], last[4];
    double middle[2][4];
    double expectLead[2];  // the middle shapes' new leading edges, in their order of placement
  };
  const Case cases[] = {
      // Outer shapes: right edge 100, left edge 1100; a 200-wide middle gets gaps of 400.
      {mv::kCmdDistributeHorizontalSpace, {0, 0, 100, 100}, {1100, 0, 1200, 100},
       {{150, 300, 350, 400}, {0, 0, 0, 0}}, {500, NAN}},
      // Left edges 0 and 900, two middles: steps of 300, sorted by left edge.
      {mv::kCmdDistributeLefts, {0, 0, 100, 100}, {900, 0, 1000, 100},
       {{700, 300, 800, 400}, {50, 300, 150, 400}}, {600, 300}},
      // Centres 50 and 950: middle centre 500, so a 200 wide shape starts at 400.
      {mv::kCmdDistributeCentres, {0, 0, 100, 100}, {900, 0, 1000, 100},
       {{10, 300, 210, 400}, {0, 0, 0, 0}}, {400, NAN}},
      // Right edges 100 and 1000 (last's left 800 is the largest left edge),
      // middles placed leftwards from 1000 in steps of 300, the one further
      // right first.
      {mv::kCmdDistributeRights, {0, 0, 100, 100}, {800, 0, 1000, 100},
       {{200, 300, 300, 400}, {300, 300, 500, 400}}, {400, 700}},
      // Vertical: bottom 100, top 1100, a 200-high middle starts at 500.
      {mv::kCmdDistributeVerticalSpace, {0, 0, 100, 100}, {0, 1100, 100, 1200},
       {{300, 150, 400, 350}, {0, 0, 0, 0}}, {500, NAN}},
      {mv::kCmdDistributeBottoms, {0, 0, 100, 100}, {0, 800, 100, 1000},
       {{300, 200, 400, 300}, {300, 300, 400, 500}}, {400, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const bool vertical = c.id >= mv::kCmdDistributeVerticalSpace;
    CMVShape& m0 = Box(c.middle[0][0], c.middle[0][1], c.middle[0][2], c.middle[0][3]);
    CMVShape& f = Box(c.first[0], c.first[1], c.first[2], c.first[3]);
    CMVShape& l = Box(c.last[0], c.last[1], c.last[2], c.last[3]);
    CMVShape* m1 = std::isnan(c.expectLead[1]) ? nullptr
                                                : &Box(c.middle[1][0], c.middle[1][1], c.middle[1][2], c.middle[1][3]);
    if (m1 != nullptr)
      Select({&m0, &f, &l, m1});
    else
      Select({&m0, &f, &l});
    ASSERT_TRUE(Run(c.id));
    auto lead = [&](CMVShape& s) {
      const MVDRect r = Bounds(s);
      if (c.id == mv::kCmdDistributeRights) return r.right;
      if (c.id == mv::kCmdDistributeBottoms) return r.bottom;
      return vertical ? r.top : r.left;
    };
    EXPECT_DOUBLE_EQ(Bounds(f).left, c.first[0]) << "the outer shapes stay";
    EXPECT_DOUBLE_EQ(Bounds(l).top, c.last[1]);
    EXPECT_NEAR(lead(m0), c.expectLead[0], 1e-9);
    if (m1 != nullptr) {
      EXPECT_NEAR(lead(*m1), c.expectLead[1], 1e-9);
    }
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_DOUBLE_EQ(Bounds(m0).left, c.middle[0][0]);
  }
}

TEST_F(AlignCommands, DistributeKeepsTheEarlierSelectedOfTwoEqualLeftEdgesFixed) {
  CMVShape& early = Box(0, 0, 100, 100);
  CMVShape& late = Box(0, 200, 50, 300);
  CMVShape& last = Box(900, 0, 1000, 100);
  Select({&early, &late, &last});
  ASSERT_TRUE(Run(mv::kCmdDistributeLefts));
  EXPECT_DOUBLE_EQ(Bounds(early).left, 0);
  EXPECT_DOUBLE_EQ(Bounds(late).left, 450);
}

TEST_F(AlignCommands, MakeSameSizesCopyTheReference) {
  CMVShape& a = Box(0, 0, 400, 300);
  CMVShape& b = Box(1000, 1000, 1100, 1050);
  Select({&a, &b});
  ASSERT_TRUE(Run(mv::kCmdSameHeight));
  EXPECT_DOUBLE_EQ(b.GetHeight(), 300);
  EXPECT_DOUBLE_EQ(b.GetWidth(), 100);
  ASSERT_TRUE(Run(mv::kCmdSameWidth));
  EXPECT_DOUBLE_EQ(b.GetWidth(), 400);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_DOUBLE_EQ(b.GetWidth(), 100);
  ASSERT_TRUE(Run(mv::kCmdSameSize));
  EXPECT_DOUBLE_EQ(b.GetWidth(), 400);
  EXPECT_DOUBLE_EQ(b.GetHeight(), 300);
}

TEST_F(AlignCommands, SameWidthOnLinesKeepsTheirDirectionAndCentre) {
  CMVShape& reference = Box(0, 0, 100, 50);
  CMVShape& point = Line({500, 500}, {500, 500});
  CMVShape& leftward = Line({900, 200}, {700, 200});
  Select({&reference, &point, &leftward});
  ASSERT_TRUE(Run(mv::kCmdSameWidth));
  // A zero-length line becomes vertical, centred on its point.
  EXPECT_NEAR(point.GetBeginPoint().x, 500, 1e-9);
  EXPECT_NEAR(point.GetEndPoint().x, 500, 1e-9);
  EXPECT_NEAR(std::fabs(point.GetEndPoint().y - point.GetBeginPoint().y), 100, 1e-9);
  EXPECT_NEAR(point.GetBeginPoint().y + point.GetEndPoint().y, 1000, 1e-9);
  // Running right to left, the begin point keeps the larger x.
  EXPECT_NEAR(leftward.GetBeginPoint().x, 850, 1e-9);
  EXPECT_NEAR(leftward.GetEndPoint().x, 750, 1e-9);
}

TEST_F(AlignCommands, MakeSameStyleCopiesLineFillAndText) {
  CMVShape& a = Box(0, 0, 400, 300, u"Ref");
  CMVShape& b = Box(1000, 1000, 1100, 1050);
  a.SetLineWeight(nullptr, 40);
  a.SetLinePattern(nullptr, 3);
  a.SetFillRGB(nullptr, RGB(1, 2, 3));
  a.SetShadowPattern(nullptr, 1);
  dynamic_cast<CMVText*>(a.GetTextBlockIfAny())->GetCharacter(0)->SetSize(50);
  Select({&a, &b});
  ASSERT_TRUE(Run(mv::kCmdSameStyle));
  EXPECT_EQ(b.GetLineWeight(), 40);
  EXPECT_EQ(b.GetLinePattern(), 3);
  EXPECT_EQ(b.GetFillRGB(nullptr), RGB(1, 2, 3));
  EXPECT_EQ(b.GetShadowPattern(), 1);
  ASSERT_NE(b.GetTextBlockIfAny(), nullptr) << "a shape without text gets one to carry the format";
  EXPECT_EQ(b.GetTextBlockIfAny()->GetCharacter(0)->GetSize(), 50);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(b.GetLineWeight(), 12);
  EXPECT_EQ(b.GetFillRGB(nullptr), RGB(250, 220, 120));
}

}  // namespace
}  // namespace commandtests
