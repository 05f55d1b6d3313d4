// Glue permission of a dragged line end: guarded connection types pin the
// end to one side, guarded glued-object cells forbid glue, and a line lying
// inside a shape cannot glue to it as a whole.
#include "view/tools/tests/snap_fixture.h"

namespace {

using mv::testing::SnapDocumentTest;

class GlueRulesTest : public SnapDocumentTest {
 protected:
  void SetUp() override {
    SnapDocumentTest::SetUp();
    target = &Box(400, 400, 200, 100);
  }

  // A free connector whose begin point is being dragged.
  CMVConnector& DraggedConnector(MVDPoint begin, MVDPoint end) {
    CMVConnector& connector = Connector(begin, end);
    CMVPlaceObject& placed = connector;  // the placed object's drag protocol, as the view runs it
    EXPECT_NE(placed.BeginDrag(nullptr, 0, 2, mv::DragStepData{}), 0);
    view->grabbed = &connector;
    return connector;
  }

  // Guards a connection cell with a locked formula of that value.
  static void Guard(CMVPlaceObject& line, CMVProperty& cell, int number, int value) {
    const std::string text = "=" + std::to_string(value);
    ASSERT_TRUE(line.SetCellFormula(nullptr, &cell, number, std::u16string(text.begin(), text.end()), true, false));
    cell.SetByte(static_cast<std::uint8_t>(value));
    ASSERT_TRUE(cell.IsLocked());
  }

  void Hit(std::int32_t kind, std::int32_t index) { view->hit = CMVGlueTarget{kind, index, target}; }

  CMVShape* target = nullptr;
};

TEST_F(GlueRulesTest, AGuardedConnectionTypeDecidesTheTargets) {
  constexpr std::int32_t kPoint = CMVGlueTarget::kConnectionPoint;
  constexpr std::int32_t kSide = CMVGlueTarget::kShapeSide;
  constexpr std::int32_t kWhole = CMVGlueTarget::kShapeCentre;
  struct Case {
    const char* name;
    int guarded;  // the begin's guarded route type, -1 unguarded
    std::int32_t kind;
    std::int32_t index;
    bool allowed;
  };
  const Case cases[] = {
      {"unguarded: a connection point", -1, kPoint, 0, true},
      {"left: the left side", 1, kSide, 1, true},
      {"left: the right side", 1, kSide, 3, false},
      {"left: the whole shape as left", 1, kWhole, 1, true},
      {"left: a connection point", 1, kPoint, 2, false},
      {"a free route type: any side", 6, kSide, 3, true},
      {"none: no side", 255, kSide, 1, false},
      {"none: connection points stay open", 255, kPoint, 2, true},
      {"zero: no side", 0, kSide, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVConnector& connector = DraggedConnector({100, 100}, {150, 150});
    if (c.guarded >= 0) Guard(connector, connector.GetConnectCells().typeBegin, 131, c.guarded);
    Hit(c.kind, c.index);
    EXPECT_EQ(snapping->CheckGlueRules(), c.allowed);
    EXPECT_EQ(snapping->CanGlueAtTarget(), c.allowed);
  }
}

TEST_F(GlueRulesTest, AGuardedGluedObjectCellForbidsGlueAtEitherEnd) {
  CMVConnector& connector = DraggedConnector({100, 100}, {150, 150});
  Guard(connector, connector.GetConnectCells().objEnd, 130, 0);
  Hit(CMVGlueTarget::kShapeSide, 1);
  EXPECT_FALSE(snapping->CanGlueAtTarget());
  EXPECT_TRUE(snapping->CheckGlueRules()) << "the rules proper leave that to the caller";
}

TEST_F(GlueRulesTest, ALineInsideAShapeCannotGlueToItAsAWhole) {
  (void)DraggedConnector({450, 420}, {550, 480});
  Hit(CMVGlueTarget::kShapeCentre, 5);
  EXPECT_FALSE(snapping->CanGlueAtTarget());
  Hit(CMVGlueTarget::kShapeSide, 1);
  EXPECT_TRUE(snapping->CanGlueAtTarget());
  view->hit = CMVGlueTarget{};
  EXPECT_TRUE(snapping->CanGlueAtTarget()) << "no target";
}

TEST_F(GlueRulesTest, BoxesAndEmptyHandsMayAlwaysGlue) {
  Hit(CMVGlueTarget::kShapeCentre, 5);
  EXPECT_TRUE(snapping->CanGlueAtTarget()) << "nothing grabbed";
  view->grabbed = &Box(450, 420, 20, 20);
  EXPECT_TRUE(snapping->CanGlueAtTarget()) << "a box";
}

}  // namespace
