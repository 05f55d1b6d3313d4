// Guides on their own: hit testing by angle, the move and rotate protocol
// with locks and undo records, clipping to a rectangle, the stored form, the
// factory, and the pin a placed object takes when glued to a guide.
#include "model/shapes/guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "model/shapes/service_obj_container.h"
#include "model/shapes/tests/placement_fixture.h"

namespace {

using mv::testing::TestDocument;
using mv::testing::TestPage;
using mv::testing::TestPlaced;

constexpr double kHalfPi = 1.57079632675;

class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override { mv::testing::InstallFormulas(); }

  TestDocument doc;
  TestPage page{&doc};
  CMVTool tool{254, 254, nullptr};
};

TEST_F(GuideTest, HitTestFollowsTheLineAtItsAngle) {
  const double tx = tool.m_halfHandleExtent.x;
  const double ty = tool.m_halfHandleExtent.y;
  ASSERT_GT(tx, 0);
  ASSERT_GT(ty, 0);
  const struct {
    const char* name;
    double angle;
    MVDPoint point;
    bool hit;
  } kCases[] = {
      {"level, on the line far away", 0, {5000, 200}, true},
      {"level, just inside the tolerance", 0, {-300, 200 + 0.9 * ty}, true},
      {"level, just outside", 0, {0, 200 - 1.1 * ty}, false},
      {"upright, on the line", kHalfPi, {100, -4000}, true},
      {"upright, beside it", kHalfPi, {100 + 1.1 * tx, 0}, false},
      {"half turn behaves as level", 3.1415926535, {700, 200}, true},
      {"half turn, off the line", 3.1415926535, {700, 260}, false},
      {"diagonal, on the line", 0.785398163375, {200, 300}, true},
      {"diagonal, off the line", 0.785398163375, {200, 100}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVGuide guide(&page, 1, 100, 200, c.angle);
    EXPECT_EQ(guide.HitTestPoint(tool, c.point) != nullptr, c.hit);
  }
}

TEST_F(GuideTest, MoveRecordsThePinAndHonoursLockedFormulas) {
  auto guide = CMVGuide::CreateGuide(&page, 5, 100, 200, 0);
  ASSERT_NE(guide, nullptr);

  CMVUndoManager undo;
  undo.Begin();
  guide->MoveBy({30, -20}, &undo);
  MVUndoGroup group;
  ASSERT_TRUE(undo.End(&group));
  EXPECT_DOUBLE_EQ(guide->GetPinX(), 130);
  EXPECT_DOUBLE_EQ(guide->GetPinY(), 180);
  ASSERT_FALSE(group.empty());
  CMVCommand& pin = *group.back();
  EXPECT_EQ(pin.GetType(), CMVServiceObj::kCmdPin);
  // Applying the record puts the old pin back and records the inverse.
  CMVUndoManager redo;
  redo.Begin();
  ASSERT_TRUE(mv::ApplyServiceCommand(pin, &redo));
  EXPECT_DOUBLE_EQ(guide->GetPinX(), 100);
  EXPECT_DOUBLE_EQ(guide->GetPinY(), 200);
  MVUndoGroup inverse;
  ASSERT_TRUE(redo.End(&inverse));
  ASSERT_EQ(inverse.size(), 1u);
  ASSERT_TRUE(mv::ApplyServiceCommand(*inverse.front(), nullptr));
  EXPECT_DOUBLE_EQ(guide->GetPinX(), 130);

  // One locked pin cell: the other still moves.
  ASSERT_TRUE(guide->SetCellFormula(nullptr, &guide->PinXCell(), 4, u"Angle+130", true, false));
  guide->PinXCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  guide->MoveTo(500, 500, nullptr);
  EXPECT_DOUBLE_EQ(guide->GetPinX(), 130);
  EXPECT_DOUBLE_EQ(guide->GetPinY(), 500);

  // Both locked: refused, nothing recorded.
  ASSERT_TRUE(guide->SetCellFormula(nullptr, &guide->PinYCell(), 5, u"Angle+500", true, false));
  guide->PinYCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  CMVUndoManager refused;
  refused.Begin();
  EXPECT_FALSE(guide->BeginMove(&refused));
  MVUndoGroup none;
  (void)refused.End(&none);
  EXPECT_TRUE(none.empty());
}

TEST_F(GuideTest, DragProtocolMovesRotatesAndEnds) {
  CMVGuide guide(&page, 1, 0, 0, 0);
  EXPECT_EQ(guide.EndDrag(), 1) << "no drag in progress";
  EXPECT_EQ(guide.GetDragKind(), -1);

  EXPECT_EQ(guide.BeginDrag(nullptr, {0, 0}, CMVServiceObj::kDragMove, 0), 1);
  EXPECT_EQ(guide.GetDragKind(), CMVServiceObj::kDragMove);
  guide.Drag(0, {10, 5}, 0);
  guide.Drag(0, {10, 5}, 0);
  EXPECT_DOUBLE_EQ(guide.GetPinX(), 20);
  EXPECT_DOUBLE_EQ(guide.GetPinY(), 10);
  EXPECT_EQ(guide.EndDrag(), 1);
  EXPECT_EQ(guide.GetDragKind(), -1);

  // Rotation wraps into -pi..pi and drops the angle's formula.
  ASSERT_TRUE(guide.SetCellFormula(nullptr, &guide.AngleCell(), 3, u"GPinX+3", true, false));
  guide.AngleCell().SetDouble(3);
  ASSERT_EQ(guide.BeginDrag(nullptr, {0, 0}, CMVServiceObj::kDragRotate, 0), 1);
  EXPECT_FALSE(guide.AngleCell().HasFormula());
  guide.Drag(0, {0, 0}, 1.0);
  EXPECT_NEAR(guide.GetAngle(), 4.0 - 2 * M_PI, 1e-9);
  EXPECT_EQ(guide.EndDrag(), 1);
  EXPECT_EQ(guide.GetDragKind(), -1);
}

TEST_F(GuideTest, ClipToRectGivesThePaddedSegment) {
  CMVGuide level(&page, 1, 50, 40, 0);
  MVDRect r(0, 0, 200, 100);
  ASSERT_TRUE(level.ClipToRect(tool, r));
  EXPECT_NEAR(r.left, -2, 1e-9);
  EXPECT_NEAR(r.top, 35, 1e-9);
  EXPECT_NEAR(r.right, 202, 1e-9);
  EXPECT_NEAR(r.bottom, 45, 1e-9);

  CMVGuide outside(&page, 2, 50, 400, 0);
  MVDRect keep(0, 0, 200, 100);
  EXPECT_FALSE(outside.ClipToRect(tool, keep));
  EXPECT_DOUBLE_EQ(keep.bottom, 100) << "unchanged without a crossing";

  CMVGuide diagonal(&page, 3, 0, 0, 0.785398163375);
  MVDPoint a, b;
  ASSERT_TRUE(diagonal.ClipSegment(MVDRect(0, 0, 100, 100), a, b));
  EXPECT_NEAR(a.x, 0, 1e-6);
  EXPECT_NEAR(b.x, 100, 1e-6);
  EXPECT_NEAR(b.y, 100, 1e-6);
}

TEST_F(GuideTest, StoredFormRoundTripsCellsAndIdentity) {
  CMVGuide guide(&page, 17, 123.5, -40.25, 0.5);
  guide.SetSubIdValue(9);
  ASSERT_TRUE(guide.SetName(nullptr, u"Margin"));
  ASSERT_TRUE(guide.MoveToLayer(3));

  mv::LeWriter out;
  mv::ObjectStream writer(out, 1);
  ASSERT_TRUE(guide.Serialize(writer).ok());

  const std::vector<std::uint8_t> bytes = out.Take();
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, 1);
  CMVGuide read(nullptr, 0);
  ASSERT_TRUE(read.Serialize(reader).ok());
  EXPECT_EQ(read.GetObjectIdValue(), 17u);
  EXPECT_EQ(read.GetSubId(), 9u);
  EXPECT_EQ(read.NameCell().GetText(), u"Margin");
  EXPECT_EQ(read.GetLayer(), 3);
  EXPECT_DOUBLE_EQ(read.GetPinX(), 123.5);
  EXPECT_DOUBLE_EQ(read.GetPinY(), -40.25);
  EXPECT_DOUBLE_EQ(read.GetAngle(), 0.5);

  // A truncated stream is an error, not a half-read guide reported as good.
  mv::LeReader shortIn(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 3));
  mv::ObjectStream shortReader(shortIn, 1);
  CMVGuide partial(nullptr, 0);
  EXPECT_FALSE(partial.Serialize(shortReader).ok());
}

TEST_F(GuideTest, FactoryCreatesGuidesAndKindsAnswer) {
  mv::RegisterGuideClasses();
  std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(47, &page);
  ASSERT_NE(made, nullptr);
  CMVServiceObj* service = made->AsServiceObj();
  ASSERT_NE(service, nullptr);
  ASSERT_NE(service->AsGuide(), nullptr);
  EXPECT_EQ(service->GetOwner(), static_cast<CMVPaintOwner*>(&page));
  for (int code : {47, 46, 2, 1, 0}) EXPECT_TRUE(made->IsKindOf(code)) << code;
  EXPECT_FALSE(made->IsKindOf(54));
  EXPECT_EQ(service->GetObjectKind(), CMVCommonObj::kKindGuide);
  EXPECT_EQ(service->GetCell(4, 0, 0), &service->PinXCell());
  EXPECT_EQ(service->GetCell(3, 0, 0), &service->AngleCell());

  // Clones copy the cells under the new identifier.
  service->PinYCell().SetDouble(77);
  std::unique_ptr<CMVCommonObj> copy = service->Clone(&page, 99);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->AsServiceObj(), nullptr);
  EXPECT_EQ(copy->GetObjectIdValue(), 99u);
  EXPECT_DOUBLE_EQ(copy->AsServiceObj()->GetPinY(), 77);
  (void)mv::RegisterObjectCreator(47, nullptr);
}

TEST_F(GuideTest, GlueCoordinatePutsTheHandleOnTheGuide) {
  // An unrotated 6 x 4 object: handle 6 lies at local y = Height.
  TestPlaced object(&page, {0, 0}, 6, 4);
  object.LocPinYCell().SetDouble(2);
  CMVGuide level(&page, 1, 0, 10, 0);
  const MVDPoint h6 = object.GetHandlePoint(6);
  ASSERT_DOUBLE_EQ(h6.y, 4);
  EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, &level, 6), 10 + (2 - h6.y));

  CMVGuide upright(&page, 2, 40, 0, kHalfPi);
  object.LocPinXCell().SetDouble(3);
  const MVDPoint h0 = object.GetHandlePoint(0);
  EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, &upright, 0), 40 + (3 - h0.x));
  // Any guide that is not level fixes x, as the view glues to it: pi/2 to
  // the last bit, and a turned guide.
  for (double angle : {std::acos(0.0), 0.8, -1.2}) {
    SCOPED_TRACE(angle);
    CMVGuide turned(&page, 3, 40, 0, angle);
    EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, &turned, 0), 40 + (3 - h0.x));
  }
  CMVGuide levelTurnedOver(&page, 4, 0, 10, -std::acos(-1.0));
  EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, &levelTurnedOver, 6), 10 + (2 - h6.y));

  // Without a guide the object keeps its own pin coordinate.
  object.PinXCell().SetDouble(11);
  object.PinYCell().SetDouble(22);
  EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, nullptr, 9), 22);
  EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, nullptr, 3), 11);
  EXPECT_DOUBLE_EQ(mv::GuideGlueCoordinate(object, nullptr, 1), 22);
}

TEST_F(GuideTest, ServiceListCopiesAndWalksItsGuides) {
  CMVServiceObjContainer source;
  (void)source.AddService(CMVGuide::CreateGuide(&page, 1, 10, 20, 0));
  (void)source.AddService(CMVGuide::CreateGuide(&page, 2, 30, 40, kHalfPi));
  CMVServiceObjContainer copy;
  copy.CopyServicesFrom(source, &page);
  ASSERT_EQ(copy.GetServiceCount(), 2);
  EXPECT_DOUBLE_EQ(copy.GetServiceAt(1)->AsServiceObj()->GetAngle(), kHalfPi);
  EXPECT_NE(copy.GetServiceAt(0), source.GetServiceAt(0));
  EXPECT_EQ(copy.GetNextServiceAfter(copy.GetServiceAt(1)), nullptr);

  CMVServiceObjContainer empty;
  copy.CopyServicesFrom(empty, &page);
  EXPECT_EQ(copy.GetServiceCount(), 0);
}

}  // namespace
