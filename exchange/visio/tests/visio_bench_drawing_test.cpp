// The benchmarks' box drawing read from its Visio file and built directly in
// a document must be one drawing: the native benchmarks' figures stand
// beside the Visio ones only while they are.
#include <cmath>
#include <string>
#include <vector>

#include "bench/box_drawing.h"
#include "exchange/visio/tests/visio_drawing_test.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"

namespace {

// What the benchmarks' drawing is made of, object by object in paint order:
// boxes by their frame and text, connectors by the boxes (their places in
// the order) their ends are glued to and where their begin lies.
struct BenchObject {
  bool line = false;
  double x = 0, y = 0, width = 0, height = 0;  // a box's pin and size, a line's begin
  std::u16string text;
  int beginBox = -1, endBox = -1;
};

std::vector<BenchObject> Describe(CMVDocument& doc) {
  std::vector<BenchObject> objects;
  CMVPage* page = doc.GetPageAt(doc.GetPageCount() - 1);
  std::vector<std::int32_t> boxIds;
  const auto boxIndex = [&](std::int32_t id) {
    for (std::size_t i = 0; i < boxIds.size(); ++i)
      if (boxIds[i] == id) return static_cast<int>(i);
    return -1;
  };
  for (int i = 0; i < page->GetPaintCount(); ++i) {
    CMVPaint& paint = *page->GetPaintAt(i);
    BenchObject object;
    object.line = paint.IsOneDimensional();
    if (object.line) {
      const MVDPoint begin = paint.GetBeginPoint();
      object.x = begin.x;
      object.y = begin.y;
      if (CMVConnectCells* connect = paint.GetConnectCellsIfAny()) {
        object.beginBox = boxIndex(connect->objBegin.GetLong());
        object.endBox = boxIndex(connect->objEnd.GetLong());
      }
    } else {
      boxIds.push_back(static_cast<std::int32_t>(paint.GetId()));
      object.x = paint.GetPinX();
      object.y = paint.GetPinY();
      object.width = paint.GetWidth();
      object.height = paint.GetHeight();
      if (CMVText* text = paint.GetTextBlockIfAny()) object.text = text->GetString();
    }
    objects.push_back(object);
  }
  return objects;
}

class BenchDrawing : public VisioDrawingTest {};

TEST_F(BenchDrawing, FileAndDocumentHoldTheSameDrawing) {
  // Two rows and a part: the rows' order and the last row's length show.
  constexpr int kBoxes = 230;
  CMVDocument read;
  Read(mv::bench::MakeBoxDrawing(kBoxes), read);
  const std::unique_ptr<CMVDocument> built = mv::bench::MakeBoxDocument(kBoxes);
  const std::vector<BenchObject> fromFile = Describe(read), fromDocument = Describe(*built);
  ASSERT_EQ(fromFile.size(), std::size_t{2 * kBoxes - 1});
  ASSERT_EQ(fromDocument.size(), fromFile.size());
  int boxes = 0;
  for (std::size_t i = 0; i < fromFile.size(); ++i) {
    SCOPED_TRACE(i);
    const BenchObject &a = fromFile[i], &b = fromDocument[i];
    ASSERT_EQ(a.line, b.line);
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.width, b.width, 1e-6);
    EXPECT_NEAR(a.height, b.height, 1e-6);
    EXPECT_EQ(a.text, b.text);
    if (a.line) {
      // Each connector, after the box it ends at, comes from the box before.
      EXPECT_EQ(a.beginBox, boxes - 2);
      EXPECT_EQ(a.endBox, boxes - 1);
      EXPECT_EQ(b.beginBox, a.beginBox);
      EXPECT_EQ(b.endBox, a.endBox);
    } else {
      ++boxes;
    }
  }
}

// The drawing whose connectors carry stored routes is the same drawing: its
// connectors run where the router lays those of the plain one.
TEST_F(BenchDrawing, StoredRoutesDescribeTheSameDrawing) {
  constexpr int kBoxes = 230;
  CMVDocument plain, routed;
  Read(mv::bench::MakeBoxDrawing(kBoxes), plain);
  Read(mv::bench::MakeBoxDrawing(kBoxes, mv::bench::BoxRoutes::kStored), routed);
  CMVPage& a = *plain.GetPageAt(plain.GetPageCount() - 1);
  CMVPage& b = *routed.GetPageAt(routed.GetPageCount() - 1);
  ASSERT_EQ(a.GetPaintCount(), 2 * kBoxes - 1);
  ASSERT_EQ(b.GetPaintCount(), a.GetPaintCount());
  int connectors = 0;
  for (int i = 0; i < a.GetPaintCount(); ++i) {
    SCOPED_TRACE(i);
    auto* left = dynamic_cast<CMVSmartConnector*>(a.GetPaintAt(i));
    auto* right = dynamic_cast<CMVSmartConnector*>(b.GetPaintAt(i));
    ASSERT_EQ(left == nullptr, right == nullptr);
    if (left == nullptr) continue;
    ++connectors;
    const std::vector<CMVRoutePoint>& p = left->GetRoute();
    const std::vector<CMVRoutePoint>& q = right->GetRoute();
    ASSERT_EQ(p.size(), q.size());
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].x, q[k].x, 1e-6);
      EXPECT_NEAR(p[k].y, q[k].y, 1e-6);
      EXPECT_EQ(p[k].flags, q[k].flags);
    }
  }
  EXPECT_EQ(connectors, kBoxes - 1);
}

}  // namespace
