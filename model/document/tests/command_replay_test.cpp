// The document replays the placed objects' and the geometry rows' undo
// commands: a placed box, a placed line and a shape with geometry rows live
// on the fixture document's page; each change made inside the change bracket
// must undo to the stored bytes it started from and redo to the changed ones.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/mv_command.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/mv_group.h"
#include "model/document/geometry_commands.h"
#include "model/document/tests/fixture_document.h"
#include "model/geometry/tests/geometry_fixture.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/place_object.h"
#include "model/shapes/placement_records.h"

namespace {

using mv::testing::FixtureDocument;
using mv::testing::MakeFixtureDocument;
using mv::testing::StoredBytes;

// A geometry test shape whose stored form is its sections' cells and rows.
class StoredShape : public mv::testing::TestShape {
 public:
  mv::Status Serialize(mv::ObjectStream& ar) override {
    if (ar.IsLoading()) return mv::Status::Ok();
    for (auto& section : sections) {
      ar.Out().I32(section->GetSegmentCount());
      for (int r = 0; r < section->GetSegmentCount(); ++r) {
        CMVSegment& row = *section->GetSegment(r);
        ar.Out().U8(static_cast<std::uint8_t>(row.GetRowKind()));
        (void)row.Serialize(ar);
        // The ellipse reference point lives outside the cells.
        if (CMVLineSegment* line = row.AsLineSegment(); line && line->GetArcData()) {
          ar.Out().F64(line->GetArcData()->refX);
          ar.Out().F64(line->GetArcData()->refY);
        }
      }
    }
    return mv::Status::Ok();
  }
};

// Remembers the glued ends it is told; no automatic sides.
class ConnectionTable : public mv::IConnectionTable {
 public:
  void SetBeginTarget(std::int32_t id, std::int32_t target) override { ends[id].first = target; }
  void SetEndTarget(std::int32_t id, std::int32_t target) override { ends[id].second = target; }
  bool HasBeginTarget(std::int32_t id, std::int32_t target) const override {
    return ends.count(id) != 0 && ends.at(id).first == target;
  }
  bool HasEndTarget(std::int32_t id, std::int32_t target) const override {
    return ends.count(id) != 0 && ends.at(id).second == target;
  }
  void ClearBeginTarget(std::int32_t id) override { ends[id].first = -1; }
  void ClearEndTarget(std::int32_t id) override { ends[id].second = -1; }
  void RemoveEntry(std::int32_t id) override { ends.erase(id); }
  int ChooseBeginSide(std::int32_t) override { return 4; }
  int ChooseEndSide(std::int32_t) override { return 4; }

  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> ends;
};

// A placement command of `object` whose saved values are `values`, applied
// by the document as an action of its own (the inverse is recorded).
void ApplyValues(CMVDocument& doc, CMVUndoManager* undo, std::unique_ptr<CMVCommand> command, double a, double b) {
  auto* saved = dynamic_cast<mv::PlacementValuesRecord*>(command->GetSaved());
  ASSERT_NE(saved, nullptr);
  saved->values[0] = a;
  saved->values[1] = b;
  ASSERT_TRUE(doc.ApplyCommand(*command, undo));
}

// Where two stored forms first differ, with the bytes from there on (gtest
// would print every byte of both).
::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  const auto from = [i](const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t k = i; k < i + 24 && k < bytes.size(); ++k) text += std::to_string(bytes[k]) + ' ';
    return text;
  };
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", from offset " << i
                                       << ": " << from(got) << "/ " << from(want);
}

class CommandReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    doc().SetConnectionTable(&m_table);
    // Built inside a bracket so that every formula starts evaluated.
    doc().BeginChange(false);
    auto box = std::make_unique<CMVPlaceObject>(f.page, MVDPoint{50, 40}, 30, 10);
    m_box = box.get();
    f.page->AddObject(std::move(box));
    m_box->Init();
    auto line = std::make_unique<CMVPlaceObject>(f.page);
    m_line = line.get();
    f.page->AddObject(std::move(line));
    m_line->Init();
    m_line->SetLine(10, 10, 60, 30);

    auto shape = std::make_unique<StoredShape>();
    m_shape = shape.get();
    f.page->AddObject(std::move(shape));
    m_shape->Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{0, 0});
    m_straight = &m_shape->Add<CMVLineSegment>(0, 2, nullptr, MVDPoint{20, 0});
    m_shape->Add<CMVStartSegment>(1, 1, nullptr, MVDPoint{10, 0});
    m_circular = &m_shape->Add<CMVLineSegment>(1, 4, nullptr, MVDPoint{-10, 0});
    m_circular->GetACell()->SetDouble(0);
    m_circular->GetBCell()->SetDouble(10);
    m_circular->GetCCell()->SetDouble(1);
    m_shape->Add<CMVStartSegment>(2, 1, nullptr, MVDPoint{10, 0});
    m_elliptic = &m_shape->Add<CMVLineSegment>(2, 8, nullptr, MVDPoint{-10, 0});
    m_elliptic->GetACell()->SetDouble(0);
    m_elliptic->GetBCell()->SetDouble(5);
    m_elliptic->GetCCell()->SetDouble(2);
    m_elliptic->GetArcData()->refX = 0.25;
    m_elliptic->GetArcData()->refY = 0.75;
    auto paint = std::make_unique<CMVDrawPaint>(f.page, 40, MVDPoint{120, 80}, 40, 20);
    m_paint = paint.get();
    f.page->AddObject(std::move(paint));
    m_paint->Init();
    m_paint->AddVariable(nullptr, 0);
    m_paint->AddAction(nullptr, 0);
    m_paint->AddCustomProp(nullptr, 0);
    m_paint->AddConnectionPointAt(nullptr, MVDPoint{110, 75}, 0);
    m_paint->AddControlPointAt(nullptr, MVDPoint{130, 85}, 0);
    m_left = &Rect(*f.page, 0, 0, 100, 50);
    m_right = &Rect(*f.page, 300, 150, 400, 200);
    m_inner = &Rect(*f.page, 500, 0, 540, 20);
    m_group = doc().GroupObjects({m_inner}, nullptr);
    doc().RecalculateAll();
    (void)doc().EndChange(false);
  }

  CMVDocument& doc() { return *f.document; }
  // A drawn rectangle with the frame (x0, y0)-(x1, y1) on top of `container`.
  CMVDrawPaint& Rect(CMVMasterGroup& container, double x0, double y0, double x1, double y1) {
    const auto id = static_cast<std::uint32_t>(doc().NewObjectId());
    auto paint = std::make_unique<CMVDrawPaint>(&container, id, MVDPoint{(x0 + x1) / 2, (y0 + y1) / 2}, x1 - x0, y1 - y0);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc().AddObject(std::move(paint), container, -1, nullptr));
  }
  template <typename F>
  void Action(F&& f) {
    doc().BeginChange(true);
    f(doc().GetRecordingUndo());
    (void)doc().EndChange(false);
  }

  struct Case {
    const char* name;
    int type;  // a command type the action records
    std::function<void(CMVUndoManager*)> action;
    // The action leaves formulas it wrote to the next recalculation, which a
    // replay runs at once: recalculate before taking the changed state.
    bool settle = false;
  };
  // Each action, undone, redone and undone again, against the stored bytes.
  void ExpectReplays(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto before = StoredBytes(f);
      bool recorded = false;
      Action([&](CMVUndoManager* u) {
        c.action(u);
        for (const auto& command : *u->GetRecordingGroup()) recorded = recorded || command->GetType() == c.type;
      });
      EXPECT_TRUE(recorded) << "command " << c.type;
      if (c.settle) doc().RecalculateAll();
      const auto after = StoredBytes(f);
      ASSERT_FALSE(SameBytes(after, before)) << "the action changed nothing";
      ASSERT_TRUE(doc().Undo());
      EXPECT_TRUE(SameBytes(StoredBytes(f), before)) << "undo";
      ASSERT_TRUE(doc().Redo());
      EXPECT_TRUE(SameBytes(StoredBytes(f), after)) << "redo";
      ASSERT_TRUE(doc().Undo());
      EXPECT_TRUE(SameBytes(StoredBytes(f), before)) << "undo again";
    }
  }

  FixtureDocument f = MakeFixtureDocument();
  ConnectionTable m_table;
  CMVPlaceObject* m_box = nullptr;
  CMVPlaceObject* m_line = nullptr;
  StoredShape* m_shape = nullptr;
  CMVDrawPaint* m_paint = nullptr;
  CMVDrawPaint* m_left = nullptr;   // frame (0, 0)-(100, 50)
  CMVDrawPaint* m_right = nullptr;  // frame (300, 150)-(400, 200)
  CMVDrawPaint* m_inner = nullptr;  // the member of m_group
  CMVGroup* m_group = nullptr;
  CMVLineSegment* m_straight = nullptr;
  CMVLineSegment* m_circular = nullptr;
  CMVLineSegment* m_elliptic = nullptr;
};

TEST_F(CommandReplayTest, PlacementCommandsUndoAndRedoToTheStoredBytes) {
  CMVPlaceObject& box = *m_box;
  CMVPlaceObject& line = *m_line;
  ASSERT_NE(line.GetEndPointCells(), nullptr);
  ExpectReplays({
      {"angle", CMVPlaceObject::kCmdAngle, [&](CMVUndoManager* u) { ASSERT_TRUE(box.RotateBy(u, 0.3)); }},
      {"angle about a centre", CMVPlaceObject::kCmdAnglePin,
       [&](CMVUndoManager* u) {
         const MVDPoint centre{10, 10};
         ASSERT_EQ(box.BeginRotate2D(u, &centre), 1);
         (void)box.Rotate2D(0.5, &centre);
         (void)box.EndRotate2D();
       }},
      {"pin", CMVPlaceObject::kCmdPin, [&](CMVUndoManager* u) { box.MoveTo(70, 20, u); }},
      // One command for the moves, the box's twice: its first pin comes back.
      {"pins of moves one after another", CMVPlaceObject::kCmdPin,
       [&](CMVUndoManager* u) {
         box.MoveBy({15, -5}, u);
         line.MoveBy({-30, 40}, u);
         box.MoveBy({4, 4}, u);
         ASSERT_EQ(u->GetRecordingGroup()->size(), 1u);
       }},
      {"flip x with angle", CMVPlaceObject::kCmdFlipX, [&](CMVUndoManager* u) { box.FlipHorizontal(u, true); }},
      {"flip y", CMVPlaceObject::kCmdFlipY, [&](CMVUndoManager* u) { box.FlipVertical(u, false); }},
      {"local pin", CMVPlaceObject::kCmdLocPin,
       [&](CMVUndoManager* u) { ApplyValues(doc(), u, box.NewLocPinCommand(), 3, 2); }},
      {"begin point", CMVPlaceObject::kCmdBeginPoint,
       [&](CMVUndoManager* u) { ApplyValues(doc(), u, line.NewBeginPointCommand(), 25, 12); }},
      {"end point", CMVPlaceObject::kCmdEndPoint,
       [&](CMVUndoManager* u) { ApplyValues(doc(), u, line.NewEndPointCommand(), 70, 90); }},
      {"route begin", CMVPlaceObject::kCmdGlueBegin, [&](CMVUndoManager* u) { line.SetBeginRoute(1, 3, u); }},
      {"route end", CMVPlaceObject::kCmdGlueEnd, [&](CMVUndoManager* u) { line.SetEndRoute(2, 5, u); }},
      {"connection type begin", CMVPlaceObject::kCmdTypeBegin,
       [&](CMVUndoManager* u) { line.SetConnectTypeBegin(u, 4); }},
      {"connection type end", CMVPlaceObject::kCmdTypeEnd, [&](CMVUndoManager* u) { line.SetConnectTypeEnd(u, 6); }},
      {"glue cells detached", CMVPlaceObject::kCmdGlueDetached,
       [&](CMVUndoManager* u) { line.RemoveGlueRecord(u, false); }},
      {"box made a line", CMVPlaceObject::kCmdDimension, [&](CMVUndoManager* u) { box.MakeOneDimensional(u); },
       true},
      {"line made a box", CMVPlaceObject::kCmdEndsDetached, [&](CMVUndoManager* u) { line.MakeTwoDimensional(u); }},
  });
}

TEST_F(CommandReplayTest, GeometryCommandsUndoAndRedoToTheStoredBytes) {
  StoredShape& shape = *m_shape;
  ExpectReplays({
      {"ellipse reference point", CMVLineSegment::kCommandEllipseData,
       [&](CMVUndoManager* u) {
         u->Add(m_elliptic->NewEllipseDataCommand());
         m_elliptic->GetArcData()->refX = 0.9;
         m_elliptic->GetArcData()->refY = 0.1;
       }},
      {"line to circular", CMVLineSegment::kCommandLineToCircular,
       [&](CMVUndoManager* u) { m_straight->ConvertToArc(u, shape); }},
      {"line to elliptic", CMVLineSegment::kCommandAttachElliptic,
       [&](CMVUndoManager* u) {
         auto data = std::make_unique<MVArcData>();
         data->a.SetDouble(10);
         data->b.SetDouble(4);
         data->c.SetDouble(1.5);
         m_straight->AttachEllipticData(std::move(data), u, shape);
       }},
      {"circular to line", CMVLineSegment::kCommandCircularToLine,
       [&](CMVUndoManager* u) { m_circular->ConvertToLine(u, shape); }},
      {"circular to elliptic", CMVLineSegment::kCommandCircularToElliptic,
       [&](CMVUndoManager* u) { m_circular->ConvertCircularToElliptic(u, shape); }},
      {"elliptic to line", CMVLineSegment::kCommandEllipticToLine,
       [&](CMVUndoManager* u) { m_elliptic->ConvertToLine(u, shape); }},
      {"elliptic to circular", CMVLineSegment::kCommandEllipticToCircular,
       [&](CMVUndoManager* u) { m_elliptic->ConvertEllipticToCircular(u, shape); }},
  });
  // The row objects stay the rows of the shape throughout.
  EXPECT_EQ(shape.sections[2]->GetSegment(1), m_elliptic);
  EXPECT_EQ(m_elliptic->GetRowKind(), 8);
  EXPECT_EQ(m_circular->GetRowKind(), 4);
  EXPECT_EQ(m_straight->GetRowKind(), 2);
}

TEST_F(CommandReplayTest, RowCommandsOfPaintObjectsUndoAndRedoToTheStoredBytes) {
  CMVDrawPaint& paint = *m_paint;
  ExpectReplays({
      {"variable added", CMVPaint::kCmdVariableAdded, [&](CMVUndoManager* u) { paint.AddVariable(u, 0); }},
      {"variable removed", CMVPaint::kCmdVariableRemoved, [&](CMVUndoManager* u) { paint.RemoveVariable(u, 0); }},
      {"action added", CMVPaint::kCmdActionAdded, [&](CMVUndoManager* u) { paint.AddAction(u, 1); }},
      {"action removed", CMVPaint::kCmdActionRemoved, [&](CMVUndoManager* u) { paint.RemoveAction(u, 0); }},
      {"custom property added", CMVPaint::kCmdCustomPropAdded,
       [&](CMVUndoManager* u) { paint.AddCustomProp(u, 0); }},
      {"custom property removed", CMVPaint::kCmdCustomPropRemoved,
       [&](CMVUndoManager* u) { paint.RemoveCustomProp(u, 0); }},
      {"connection point added", CMVPaint::kCmdConnectionAdded,
       [&](CMVUndoManager* u) { paint.AddConnectionPointAt(u, MVDPoint{125, 72}, 1); }},
      {"connection point removed", CMVPaint::kCmdConnectionRemoved,
       [&](CMVUndoManager* u) { ASSERT_TRUE(paint.RemoveConnectionPoint(u, 0)); }},
      {"control point added", CMVPaint::kCmdControlAdded,
       [&](CMVUndoManager* u) { paint.AddControlPointAt(u, MVDPoint{105, 90}, 1); }, true},
      {"control point removed", CMVPaint::kCmdControlRemoved,
       [&](CMVUndoManager* u) { ASSERT_TRUE(paint.RemoveControlPoint(u, 0)); }},
  });
}

TEST_F(CommandReplayTest, ObjectCommandsUndoAndRedoToTheStoredBytes) {
  CMVPage& page = *f.page;
  const auto order = [](CMVMasterGroup& container, std::vector<CMVPaint*> objects, int command, CMVUndoManager* u) {
    switch (command) {
      case CMVMasterGroup::kCmdToBack: container.SendToBack(u, objects); break;
      case CMVMasterGroup::kCmdToFront: container.BringToFront(u, objects); break;
      case CMVMasterGroup::kCmdBackward: container.SendBackward(u, objects); break;
      default: container.BringForward(u, objects); break;
    }
  };
  ExpectReplays({
      {"object added", CMVPaintObjContainer::kCmdObjectAdded,
       [&](CMVUndoManager* u) {
         auto added = std::make_unique<CMVDrawPaint>(&page, doc().NewObjectId(), MVDPoint{70, 70}, 20, 10);
         added->Init();
         (void)doc().AddObject(std::move(added), page, 1, u);
       }},
      {"object removed", CMVPaintObjContainer::kCmdObjectDeleted,
       [&](CMVUndoManager* u) { ASSERT_TRUE(doc().RemoveObjectFrom(*m_left, page, u)); }},
      {"group removed with its member", CMVPaintObjContainer::kCmdObjectDeleted,
       [&](CMVUndoManager* u) { ASSERT_TRUE(doc().RemoveObjectFrom(*m_group, page, u)); }},
      {"member removed from its group", CMVPaintObjContainer::kCmdObjectDeleted,
       [&](CMVUndoManager* u) { ASSERT_TRUE(doc().RemoveObjectFrom(*m_inner, *m_group, u)); }},
      {"to back", CMVMasterGroup::kCmdToBack,
       [&](CMVUndoManager* u) { order(page, {m_right, m_left}, CMVMasterGroup::kCmdToBack, u); }},
      {"to front", CMVMasterGroup::kCmdToFront,
       [&](CMVUndoManager* u) { order(page, {m_paint}, CMVMasterGroup::kCmdToFront, u); }},
      {"backward", CMVMasterGroup::kCmdBackward,
       [&](CMVUndoManager* u) { order(page, {m_group}, CMVMasterGroup::kCmdBackward, u); }},
      {"forward", CMVMasterGroup::kCmdForward,
       [&](CMVUndoManager* u) { order(page, {m_paint, m_left}, CMVMasterGroup::kCmdForward, u); }},
      {"grouped", CMVDocument::kCmdGrouped,
       [&](CMVUndoManager* u) { ASSERT_NE(doc().GroupObjects({m_right, m_left}, u), nullptr); }, true},
      {"ungrouped", CMVDocument::kCmdUngrouped, [&](CMVUndoManager* u) { ASSERT_TRUE(doc().Ungroup(*m_group, u)); }},
      {"moved into a group", CMVDocument::kCmdObjectMoved,
       [&](CMVUndoManager* u) { ASSERT_TRUE(doc().MoveObjectToContainer(*m_left, *m_group, 0, u)); }, true},
      {"moved out of a group", CMVDocument::kCmdObjectMoved,
       [&](CMVUndoManager* u) { ASSERT_TRUE(doc().MoveObjectToContainer(*m_inner, page, 0, u)); }},
      {"group flags", CMVGroup::kCmdFlags, [&](CMVUndoManager* u) { m_group->SetSelectGroupOnly(true, u); }},
  });
  // Every object is back where it was, once.
  EXPECT_EQ(page.GetMembers(), (std::vector<CMVPaint*>{m_paint, m_left, m_right, m_group}));
  EXPECT_EQ(m_group->GetMembers(), (std::vector<CMVPaint*>{m_inner}));
  EXPECT_EQ(doc().FindShapeById(static_cast<std::int32_t>(m_left->GetObjectIdValue())), m_left);
}

TEST_F(CommandReplayTest, UngroupAndRegroupKeepTheMembersOnThePage) {
  doc().BeginChange(true);
  CMVGroup* group = doc().GroupObjects({m_left, m_right}, doc().GetRecordingUndo());
  (void)doc().EndChange(false);
  ASSERT_NE(group, nullptr);
  const auto pins = [&] { return std::vector<MVDPoint>{m_left->GetPinWorld(), m_right->GetPinWorld()}; };
  const std::vector<MVDPoint> grouped = pins();
  ASSERT_DOUBLE_EQ(grouped[0].x, 50);
  ASSERT_DOUBLE_EQ(grouped[1].y, 175);
  for (int round = 0; round < 2; ++round) {
    doc().BeginChange(true);
    ASSERT_TRUE(doc().Ungroup(*group, doc().GetRecordingUndo()));
    (void)doc().EndChange(false);
    EXPECT_EQ(m_left->GetOwner(), static_cast<CMVPaintOwner*>(f.page));
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(pins()[i].x, grouped[i].x);
      EXPECT_DOUBLE_EQ(pins()[i].y, grouped[i].y);
    }
    ASSERT_TRUE(doc().Undo());
    EXPECT_EQ(m_left->GetOwner(), static_cast<CMVPaintOwner*>(group));
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(pins()[i].x, grouped[i].x);
      EXPECT_DOUBLE_EQ(pins()[i].y, grouped[i].y);
    }
  }
  // A command whose objects are gone changes nothing.
  CMVCommand stale(CMVDocument::kCmdGrouped, group, std::int32_t{0});
  EXPECT_FALSE(doc().ApplyCommand(stale, nullptr));
}

TEST_F(CommandReplayTest, PaintObjectsAskTheDocumentForLayersAndScale) {
  const std::int32_t id = doc().AddLayer(nullptr);
  ASSERT_TRUE(doc().SetActiveLayer(nullptr, id));
  CMVDrawPaint& fresh = static_cast<CMVDrawPaint&>(f.page->AddObject(
      std::make_unique<CMVDrawPaint>(f.page, 41, MVDPoint{10, 10}, 5, 5)));
  EXPECT_EQ(doc().GetActiveLayerId(), id);
  EXPECT_TRUE(fresh.IsOnVisibleLayer());
  ASSERT_TRUE(doc().SetLayerVisible(nullptr, id, false));
  EXPECT_FALSE(fresh.IsOnVisibleLayer()) << "a new object goes on the active layer";
  EXPECT_TRUE(doc().IsLayerVisible(id + 100)) << "a layer the document does not have hides nothing";
  EXPECT_FALSE(doc().IsLayerLocked(id + 100));
  EXPECT_DOUBLE_EQ(doc().GetDrawingScale(), doc().GetCell(124, 0, 0)->GetDouble());
}

TEST_F(CommandReplayTest, CancelDropsTheGroupAndMalformedCommandsAreRefused) {
  const auto before = StoredBytes(f);
  doc().BeginChange(true);
  ASSERT_TRUE(m_box->RotateBy(doc().GetRecordingUndo(), 0.7));
  m_circular->ConvertToLine(doc().GetRecordingUndo(), *m_shape);
  (void)doc().EndChange(false);
  ASSERT_TRUE(doc().Cancel());
  EXPECT_TRUE(SameBytes(StoredBytes(f), before));
  EXPECT_FALSE(doc().GetUndoManager().CanRedo());

  // A kind command whose target is no geometry owner, and one that lost its
  // arc part, change nothing.
  CMVCommand noOwner(CMVLineSegment::kCommandLineToCircular, m_box,
                     std::make_unique<MVArcKindRecord>(m_straight, nullptr));
  EXPECT_FALSE(doc().ApplyCommand(noOwner, nullptr));
  CMVCommand noData(CMVLineSegment::kCommandCircularToLine, m_shape,
                    std::make_unique<MVArcKindRecord>(m_circular, nullptr));
  EXPECT_FALSE(doc().ApplyCommand(noData, nullptr));
  CMVCommand wrongRecord(CMVLineSegment::kCommandEllipseData, m_straight, 5);
  EXPECT_FALSE(doc().ApplyCommand(wrongRecord, nullptr));
  EXPECT_TRUE(SameBytes(StoredBytes(f), before));
}

TEST_F(CommandReplayTest, ThePageOwnsPlacedObjectsWithTheIdentityMapping) {
  CMVPage& page = *f.page;
  EXPECT_EQ(m_box->GetPage(), &page);
  EXPECT_EQ(m_box->GetDocument(), &doc());
  const MVDPoint p = page.LocalToWorld(MVDPoint{3, 4});
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  EXPECT_DOUBLE_EQ(page.AngleToWorld(0.4), 0.4);
  EXPECT_TRUE(page.Contains(m_box));
  EXPECT_FALSE(page.Contains(f.first));
  EXPECT_EQ(page.FindObjectById(1), f.first);
  const std::uint32_t id = page.NewObjectId();
  EXPECT_EQ(page.NewObjectId(), id + 1);
  CMVPage free(5, nullptr);
  EXPECT_EQ(free.FindObjectById(1), nullptr);
  EXPECT_EQ(free.NewObjectId(), 0u);
}

}  // namespace
