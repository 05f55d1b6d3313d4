// Every structural geometry edit of a shape, undone, redone and undone again
// through the recorded commands, gives back the stored form byte for byte.
#include <algorithm>
#include <climits>
#include <functional>

#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

struct Case {
  const char* name;
  std::function<void(CMVShape&)> build;  // the shape before the action
  std::function<void(CMVShape&, CMVUndoManager*)> action;
  int type;  // a command the action must record
};

void Square(CMVShape& shape) { (void)Polygon(shape, 0, {{0, 0}, {0, 50}, {100, 50}, {100, 0}}); }

void OpenAndSquare(CMVShape& shape) {
  (void)Polyline(shape, 0, {{0, 0}, {40, 0}, {40, 30}, {80, 30}});
  (void)Polygon(shape, 1, {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
}

TEST(ShapeCommands, UndoRedoGiveBackTheStoredForm) {
  InstallFormulas();
  const Case kCases[] = {
      {"insert section (61)", OpenAndSquare,
       [](CMVShape& s, CMVUndoManager* u) { s.InsertGeometrySection(s.AddGeometrySection(5, 5), u, 1); }, 61},
      {"insert diagonal section", Square, [](CMVShape& s, CMVUndoManager* u) { s.InsertDiagonalSection(u); }, 61},
      {"remove section (58)", OpenAndSquare, [](CMVShape& s, CMVUndoManager* u) { s.RemoveGeometrySection(u, 0); },
       58},
      {"remove out of range (60)", OpenAndSquare,
       [](CMVShape& s, CMVUndoManager* u) { s.RemoveGeometrySection(u, 9); }, 60},
      {"remove the only section", Square, [](CMVShape& s, CMVUndoManager* u) { s.RemoveGeometrySection(u, 0); }, 58},
      {"insert row (57)", OpenAndSquare, [](CMVShape& s, CMVUndoManager* u) { s.InsertRow(u, 0, 2, false, nullptr); },
       57},
      {"delete inner row (54)", OpenAndSquare, [](CMVShape& s, CMVUndoManager* u) { s.DeleteRow(u, 0, 2); }, 54},
      {"delete last row (55)", OpenAndSquare, [](CMVShape& s, CMVUndoManager* u) { s.DeleteRow(u, 0, 3); }, 55},
      {"delete first drawn row, start adjusted", OpenAndSquare,
       [](CMVShape& s, CMVUndoManager* u) { (void)s.RemoveSegmentRow(u, 0, 1, true, false); }, 54},
      {"insert after the start, start adjusted (53)", OpenAndSquare,
       [](CMVShape& s, CMVUndoManager* u) {
         s.InsertSegmentAfter(u, 0, s.MakeSegmentOfKind(2, s.LocalToWorld(MVDPoint{5, 5})), 0, true, false);
       },
       53},
      {"insert vertex", OpenAndSquare,
       [](CMVShape& s, CMVUndoManager* u) { s.InsertVertexAfter(u, 0, s.LocalToWorld(MVDPoint{40, 15}), 2, 1, false); },
       53},
      {"delete vertex of a closed square", Square,
       [](CMVShape& s, CMVUndoManager* u) { (void)s.DeleteVertex(u, 0, 2, false); }, 54},
      {"break an open path", OpenAndSquare,
       [](CMVShape& s, CMVUndoManager* u) { (void)s.BreakPathAt(0, 2, s.LocalToWorld(MVDPoint{40, 10}), u); }, 58},
      {"break a closed path", Square,
       [](CMVShape& s, CMVUndoManager* u) { (void)s.BreakPathAt(0, 2, s.LocalToWorld(MVDPoint{50, 50}), u); }, 58},
      {"fit the frame (52)",
       [](CMVShape& s) { (void)Polyline(s, 0, {{10, 20}, {110, 20}, {110, 70}}); },
       [](CMVShape& s, CMVUndoManager* u) { s.FitToGeometry(u); }, 52},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    auto shape = NewShape(page, {100, 200}, 100, 50);
    c.build(*shape);
    const std::vector<int> types = ExpectUndoRedo(*shape, [&](CMVUndoManager* u) { c.action(*shape, u); });
    EXPECT_NE(std::find(types.begin(), types.end(), c.type), types.end()) << "command " << c.type;
  }
}

TEST(ShapeCommands, ReplayRefusesRecordsThatNoLongerFit) {
  InstallFormulas();
  OpsPage page;
  auto shape = NewShape(page, {0, 0}, 100, 50);
  OpenAndSquare(*shape);
  CMVUndoManager undo;
  undo.Begin();
  shape->InsertGeometrySection(shape->AddGeometrySection(1, 1), &undo, 0);
  CMVCommand& command = *undo.GetRecordingGroup()->back();
  // The section went away by other means: the replay must not remove another.
  (void)shape->TakeSectionOut(0);
  (void)shape->TakeSectionOut(0);
  (void)shape->TakeSectionOut(0);
  EXPECT_FALSE(mv::ApplyShapeGeometryCommand(command, nullptr));
  CMVCommand unrelated(260, static_cast<CMVPlaceObject*>(shape.get()), std::unique_ptr<MVCommandRecord>());
  EXPECT_FALSE(mv::IsShapeGeometryCommand(260));
  EXPECT_FALSE(mv::ApplyShapeGeometryCommand(unrelated, nullptr));
}

}  // namespace
