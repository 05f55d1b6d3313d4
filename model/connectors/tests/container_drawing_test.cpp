#include "model/connectors/container_drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/undo_manager.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/connectors/tests/connector_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_obj_container.h"

namespace {

// Removes the way the document does, without its bookkeeping.
class Host : public mv::IDrawingHost {
 public:
  const CMVPaint* GetRunningScriptShape() const override { return running; }
  CMVUndoManager* GetRecordingUndo() override { return undo.IsRecording() ? &undo : nullptr; }
  bool RemoveObjectFrom(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* recording) override {
    int index = -1;
    std::unique_ptr<CMVPaint> taken = container.Detach(object, &index);
    if (taken == nullptr) return false;
    taken->RemoveFromGraph(recording);
    CMVPlaceObject* target = taken.get();
    if (recording) {
      recording->Add(std::make_unique<CMVCommand>(
          CMVPaintObjContainer::kCmdObjectDeleted, target,
          std::make_unique<mv::DeletedObjectRecord>(std::move(taken), &container, index)));
    } else {
      taken->Release(0);
    }
    return true;
  }

  const CMVPaint* running = nullptr;
  CMVUndoManager undo;
};

// A page that hands out identifiers.
class IdPage : public mv::testing::TestPage {
 public:
  using TestPage::TestPage;
  std::uint32_t NewObjectId() override { return next++; }
  std::uint32_t next = 100;
};

// A group whose local frame is the page's, as the container drawn into.
struct Canvas {
  Canvas() : group(CMVGroup::CreateNew(&page, 900, {500, 500}, 1000, 1000)), draw(*group, host) {
    page.table = &document.table;
  }
  ~Canvas() { group->RemoveFromGraph(nullptr); }
  mv::testing::ConnectorDocument document;
  IdPage page{&document};
  Host host;
  std::unique_ptr<CMVGroup> group;
  mv::ContainerDrawing draw;
};

MVDRect Frame(CMVPaint& p) { return p.GetBoundsIn(nullptr); }

TEST(ContainerDrawing, RectanglesAndOvalsRefuseOnlyTheirDegenerateInput) {
  Canvas c;
  EXPECT_EQ(c.draw.DrawRect({100, 100}, {100, 100}), nullptr);
  CMVPaint* rect = c.draw.DrawRect({300, 200}, {100, 100});
  ASSERT_NE(rect, nullptr);
  const MVDRect r = Frame(*rect);
  EXPECT_NEAR(r.left, 100, 1e-6);
  EXPECT_NEAR(r.top, 100, 1e-6);
  EXPECT_NEAR(rect->GetWidth(), 200, 1e-6);
  EXPECT_NEAR(rect->GetHeight(), 100, 1e-6);
  MVDPoint low, high;
  static_cast<CMVShape*>(rect)->GetGeometryBounds(low, high);
  EXPECT_NEAR(high.x - low.x, 200, 1e-6) << "the geometry follows the frame";
  EXPECT_NEAR(high.y - low.y, 100, 1e-6);
  EXPECT_NE(c.draw.DrawRect({100, 100}, {100, 300}), nullptr) << "zero width still draws";

  EXPECT_EQ(c.draw.DrawOval({100, 100}, {100, 300}), nullptr) << "equal x";
  EXPECT_NE(c.draw.DrawOval({100, 100}, {300, 100}), nullptr) << "equal y still draws";
  EXPECT_EQ(c.draw.DrawLine({5, 5}, {5, 5}), nullptr);
  EXPECT_EQ(c.draw.DrawSector({5, 5}, {5, 5}, {9, 9}), nullptr);
  EXPECT_EQ(c.draw.ShapesNum(), 3);
}

TEST(ContainerDrawing, AFreeFormShapeCollectsTheDrawingUntilItEnds) {
  Canvas c;
  EXPECT_EQ(c.draw.LineTo({1, 1}), nullptr) << "nothing under construction";
  CMVShape* shape = c.draw.BeginShape(false);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(c.draw.MoveTo({0, 0}), shape);
  EXPECT_EQ(c.draw.LineTo({100, 0}), shape);
  EXPECT_EQ(c.draw.LineTo({100, 100}), shape);
  EXPECT_EQ(shape->GetSectionCount(), 1);
  // A drawing method adds to the shape under construction.
  EXPECT_EQ(c.draw.DrawLine({0, 200}, {50, 200}), shape);
  EXPECT_EQ(shape->GetSectionCount(), 2);
  EXPECT_EQ(c.draw.ShapesNum(), 1);
  EXPECT_EQ(c.draw.EndShape(), shape);
  EXPECT_EQ(c.draw.EndShape(), nullptr);
  EXPECT_NEAR(shape->GetWidth(), 100, 1e-6);
  EXPECT_NEAR(shape->GetHeight(), 200, 1e-6);
}

TEST(ContainerDrawing, RemovingAndReorderingChildren) {
  Canvas c;
  CMVPaint* a = c.draw.DrawRect({0, 0}, {10, 10});
  CMVPaint* b = c.draw.DrawRect({20, 0}, {30, 10});
  CMVPaint* d = c.draw.DrawRect({40, 0}, {50, 10});
  ASSERT_TRUE(a && b && d);

  EXPECT_TRUE(c.draw.ReorderShape(0, 98)) << "beyond the top means the top";
  EXPECT_EQ(c.group->GetPaintAt(2), a);
  EXPECT_FALSE(c.draw.ReorderShape(1, 1));
  std::int32_t idA = -1, idB = -1;
  ASSERT_TRUE(a->GetObjectId(idA) && b->GetObjectId(idB));
  EXPECT_TRUE(c.draw.ReorderShapeById(idA, idB));
  EXPECT_EQ(c.group->GetPaintAt(0), a);
  EXPECT_FALSE(c.draw.ReorderShapeById(idA, 424242));

  // Undoable removal keeps the object in the undo record.
  c.host.undo.Begin();
  EXPECT_EQ(c.draw.RemoveShape(1, true), 2);
  ASSERT_FALSE(c.host.undo.GetRecordingGroup()->empty());
  EXPECT_EQ(c.host.undo.GetRecordingGroup()->back()->GetType(), CMVPaintObjContainer::kCmdObjectDeleted);
  (void)c.host.undo.End();
  EXPECT_EQ(c.draw.RemoveShape(7, true), 2) << "out of range";

  // The shape running the script stays.
  c.host.running = d;
  c.draw.RemoveAllShapes(false);
  EXPECT_EQ(c.draw.ShapesNum(), 1);
  EXPECT_EQ(c.group->GetPaintAt(0), d);
}

TEST(ContainerDrawing, GuidesAndConnectorsGlueToTheShapesUnderTheirEnds) {
  Canvas c;
  ASSERT_NE(c.draw.DrawGuide(100, 0, 0), nullptr);
  EXPECT_EQ(c.draw.ServiceObjectsNum(), 1);
  EXPECT_EQ(c.draw.RemoveServiceObject(1), 0);

  CMVPaint* left = c.draw.DrawRect({0, 0}, {100, 100});
  CMVPaint* right = c.draw.DrawRect({400, 0}, {500, 100});
  CMVPaint* connector = c.draw.DrawSmartConnector({50, 50}, {450, 50});
  ASSERT_NE(connector, nullptr);
  ASSERT_NE(connector->AsSmartConnector(), nullptr);
  std::int32_t idLeft = -1, idRight = -1;
  ASSERT_TRUE(left->GetObjectId(idLeft) && right->GetObjectId(idRight));
  EXPECT_EQ(connector->GetConnectCellsIfAny()->objBegin.GetLong(), idLeft);
  EXPECT_EQ(connector->GetConnectCellsIfAny()->objEnd.GetLong(), idRight);

  CMVPaint* free = c.draw.DrawConnector({600, 600}, {700, 650});
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->GetConnectCellsIfAny()->objBegin.GetLong(), -1);
}

}  // namespace
