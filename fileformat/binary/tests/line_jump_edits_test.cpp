// Line jumps through a drawing's edits: a connector that moves, goes, comes
// back or is copied drops the jumps held against it by asking only the
// connectors filed as holding jumps against its id. The same edit script
// runs over two drawings of many crossings, one of them with a holder filed
// under no document alive, which sends every connector back to asking
// every connector of its page: after each edit, after a read of the saved
// file and after a whole recalculation the routes and jumps are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fileformat/binary/document_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/connectors/line_jump_holders.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"

namespace {

constexpr int kRows = 6;  // connectors each way: 36 crossings

// Boxes on the four sides of a square, each joined to the one across.
class CrossingDrawing {
 public:
  CrossingDrawing() : doc(std::make_unique<CMVDocument>()) {
    page = &doc->AddPage(u"Crossings");
    doc->SetLineJumpDirection(2, nullptr);
    doc->BeginChange(false);
    for (int i = 0; i < kRows; ++i) {
      const double at = 300 + 90 * i;
      for (auto [from, to] : {std::pair{Box(50, at), Box(1000, at + 40)}, std::pair{Box(at, 50), Box(at + 40, 1000)}})
        links.push_back(Connect(from, to));
    }
    (void)doc->EndChange(false);
  }

  int Box(double x, double y) {
    const auto id = static_cast<std::uint32_t>(doc->NewObjectId());
    (void)doc->AddObject(CMVShape::CreateInRect(page, id, x, y, 60, 40), *page, -1, nullptr);
    boxes.push_back(static_cast<int>(id));
    return static_cast<int>(id);
  }

  int Connect(int from, int to) {
    const auto id = static_cast<std::uint32_t>(doc->NewObjectId());
    (void)doc->AddObject(CMVSmartConnector::CreateBetween(page, id, &Paint(from), &Paint(to)), *page, -1, nullptr);
    return static_cast<int>(id);
  }

  CMVPaint& Paint(int id) const { return *dynamic_cast<CMVPaint*>(doc->FindObjectById(id)); }

  void MoveBox(int box, double dx, double dy) {
    CMVPaint& paint = Paint(boxes[box]);
    ASSERT_TRUE(paint.SetPinX(doc->GetRecordingUndo(), paint.GetPinX() + dx));
    ASSERT_TRUE(paint.SetPinY(doc->GetRecordingUndo(), paint.GetPinY() + dy));
  }

  // Each connector's route points with their flags and jumps (against the
  // order of the connectors' ids, which a read keeps).
  std::vector<std::vector<double>> Routes() const {
    std::vector<std::vector<double>> all;
    mv::ForEachSmartConnector(*page, [&](CMVSmartConnector& c) {
      std::vector<double>& route = all.emplace_back(1, static_cast<double>(c.GetObjectIdValue()));
      for (const CMVRoutePoint& p : c.GetRoute()) {
        route.insert(route.end(), {p.x, p.y, static_cast<double>(p.flags)});
        for (const CMVLineJump& j : p.Jumps()) route.insert(route.end(), {j.x, j.y, static_cast<double>(j.id)});
      }
    });
    return all;
  }

  std::size_t Jumps() const {
    std::size_t n = 0;
    mv::ForEachSmartConnector(*page, [&](CMVSmartConnector& c) {
      for (const CMVRoutePoint& p : c.GetRoute()) n += p.Jumps().size();
    });
    return n;
  }

  void Reopen(const std::string& path) {
    ASSERT_TRUE(mv::SaveDocumentFile(*doc, path).ok());
    doc = std::make_unique<CMVDocument>();
    ASSERT_TRUE(mv::LoadDocumentFile(*doc, path).ok());
    page = doc->GetPageAt(0);
    ASSERT_NE(page, nullptr);
  }

  std::unique_ptr<CMVDocument> doc;
  CMVPage* page = nullptr;
  std::vector<int> boxes;  // left, right, top, bottom of each row in turn
  std::vector<int> links;
};

struct Edit {
  const char* name;
  std::function<void(CrossingDrawing&, const std::string& folder)> run;
};

void InChange(CrossingDrawing& d, bool record, const std::function<void()>& edit) {
  d.doc->BeginChange(record);
  edit();
  (void)d.doc->EndChange(false);
}

const std::vector<Edit>& Script() {
  static const std::vector<Edit> edits = {
      {"boxes moved",
       [](CrossingDrawing& d, const std::string&) {
         InChange(d, true, [&] {
           for (int box : {0, 9, 14, 19}) d.MoveBox(box, 130, 70);
         });
       }},
      {"move undone", [](CrossingDrawing& d, const std::string&) { ASSERT_TRUE(d.doc->Undo()); }},
      {"move redone", [](CrossingDrawing& d, const std::string&) { ASSERT_TRUE(d.doc->Redo()); }},
      {"connectors deleted",
       [](CrossingDrawing& d, const std::string&) {
         InChange(d, true, [&] {
           for (int link : {d.links[2], d.links[7]})
             ASSERT_TRUE(d.doc->RemoveObjectFrom(d.Paint(link), *d.page, d.doc->GetRecordingUndo()));
         });
       }},
      {"delete undone", [](CrossingDrawing& d, const std::string&) { ASSERT_TRUE(d.doc->Undo()); }},
      {"delete redone", [](CrossingDrawing& d, const std::string&) { ASSERT_TRUE(d.doc->Redo()); }},
      // Before and after the copies, which lie on their originals.
      {"whole recalculation", [](CrossingDrawing& d, const std::string&) { d.doc->RecalculateAll(); }},
      {"copies added",
       [](CrossingDrawing& d, const std::string&) {
         InChange(d, false, [&] {
           for (int link : {d.links[4], d.links[5]}) {
             const auto id = static_cast<std::uint32_t>(d.doc->NewObjectId());
             auto copy = d.Paint(link).Clone(d.page, id);
             auto* paint = dynamic_cast<CMVPaint*>(copy.get());
             ASSERT_NE(paint, nullptr);
             (void)copy.release();
             (void)d.doc->AddObject(std::unique_ptr<CMVPaint>(paint), *d.page, -1, nullptr);
             d.links.push_back(static_cast<int>(id));
           }
           d.MoveBox(4, -40, 90);
         });
       }},
      {"whole recalculation with the copies", [](CrossingDrawing& d, const std::string&) { d.doc->RecalculateAll(); }},
      {"read from its file", [](CrossingDrawing& d, const std::string& folder) { d.Reopen(folder + "/jumps.mvd"); }},
      {"boxes moved after the read",
       [](CrossingDrawing& d, const std::string&) {
         InChange(d, true, [&] {
           for (int box : {1, 12, 22}) d.MoveBox(box, -90, 60);
         });
       }},
      {"whole recalculation after the read", [](CrossingDrawing& d, const std::string&) { d.doc->RecalculateAll(); }},
      {"scaled",
       [](CrossingDrawing& d, const std::string&) {
         InChange(d, false, [&] {
           std::vector<CMVPaint*> all;
           for (int id : d.boxes) all.push_back(&d.Paint(id));
           for (int id : d.links)
             if (d.doc->FindObjectById(id) != nullptr) all.push_back(&d.Paint(id));
           d.doc->RescaleFragmentObjects(all, 0.5);
         });
       }},
      {"whole recalculation after the scale", [](CrossingDrawing& d, const std::string&) { d.doc->RecalculateAll(); }},
  };
  return edits;
}

// The connectors' own ids find what asking every connector of the page
// finds, edit by edit.
TEST(LineJumpEdits, HoldersByIdDropWhatAskingThePageDrops) {
  mv::test::InstallReaderServices();
  mv::test::ScratchFolder folder, referenceFolder;
  std::vector<CMVSmartConnector*> holders;
  ASSERT_TRUE(mv::LineJumpHolders::Of(nullptr, 7, holders)) << "no holder is filed under no document yet";
  CrossingDrawing drawing;
  ASSERT_GT(drawing.Jumps(), 0u) << "the drawing crosses with jumps";
  std::vector<std::vector<std::vector<double>>> routes;
  routes.push_back(drawing.Routes());
  for (const Edit& edit : Script()) {
    edit.run(drawing, folder.Path());
    // Each jump is found by asking for the holders of its connector's id.
    mv::ForEachSmartConnector(*drawing.page, [&](CMVSmartConnector& c) {
      for (const CMVRoutePoint& p : c.GetRoute())
        for (const CMVLineJump& j : p.Jumps()) {
          ASSERT_TRUE(mv::LineJumpHolders::Of(drawing.doc.get(), j.id, holders));
          EXPECT_NE(std::find(holders.begin(), holders.end(), &c), holders.end())
              << edit.name << ": " << c.GetObjectIdValue() << " against " << j.id;
        }
    });
    routes.push_back(drawing.Routes());
  }

  // A holder filed under no document: every connector now asks its page.
  auto unfiled = CMVSmartConnector::Create(nullptr, 1);
  CMVRoutePoint holding{0, 100, CMVRoutePoint::kVertical | CMVRoutePoint::kHasJumps};
  holding.EditJumps().push_back(CMVLineJump{0, 50, 7});
  unfiled->SetRoute({holding, CMVRoutePoint{0, 0, CMVRoutePoint::kVertical}});
  ASSERT_FALSE(mv::LineJumpHolders::Of(nullptr, 7, holders)) << "the reference must walk the page";

  CrossingDrawing reference;
  EXPECT_EQ(reference.Routes(), routes[0]) << "as added";
  for (std::size_t i = 0; i < Script().size(); ++i) {
    Script()[i].run(reference, referenceFolder.Path());
    EXPECT_EQ(reference.Routes(), routes[i + 1]) << Script()[i].name;
  }
  EXPECT_GT(reference.Jumps(), 0u);
}

// Where the result depends on an order (which connector settles first in a
// whole recalculation, which of two crossings at one place comes first), the
// order comes from the drawing: the same script over drawings placed
// elsewhere on the heap leaves the same routes and jumps. A scaled drawing's
// jumps are those a whole recalculation puts there.
TEST(LineJumpEdits, SameRoutesAndJumpsWhereverTheHeapPutsTheConnectors) {
  mv::test::InstallReaderServices();
  const std::vector<Edit>& script = Script();
  std::vector<std::vector<std::vector<std::vector<double>>>> runs;
  std::vector<std::unique_ptr<char[]>> padding;
  for (int run = 0; run < 12; ++run) {
    // Blocks of several sizes between the drawings move their objects.
    for (int k = 0; k < run * 37; ++k) padding.push_back(std::make_unique<char[]>(64 + 48 * (k % 13)));
    mv::test::ScratchFolder folder;
    CrossingDrawing drawing;
    auto& routes = runs.emplace_back();
    for (const Edit& edit : script) {
      edit.run(drawing, folder.Path());
      routes.push_back(drawing.Routes());
    }
    if (run % 2 == 1) padding.clear();
  }
  const auto step = [&](const char* name) {
    const auto at = std::find_if(script.begin(), script.end(), [&](const Edit& e) { return std::string(e.name) == name; });
    return static_cast<std::size_t>(at - script.begin());
  };
  EXPECT_EQ(runs[0][step("scaled")], runs[0][step("whole recalculation after the scale")]);
  for (std::size_t run = 1; run < runs.size(); ++run)
    for (std::size_t i = 0; i < script.size(); ++i) EXPECT_EQ(runs[run][i], runs[0][i]) << "run " << run << ": " << script[i].name;
}

}  // namespace
