// Smart connectors in a document: their route edits and routing flags undo
// and redo through the document, they route and jump with the document's
// connector settings, the close of a plain change settles them with their
// page's nearby-connector index, and their glued ends follow formulas that
// set other cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/connectors/tests/watched_connector.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"
#include "platform/base/utf16.h"

namespace {

constexpr int kPinXNumber = 4;
constexpr int kBeginXNumber = 10;
constexpr int kBeginYNumber = 11;

std::vector<MVDPoint> Points(const CMVSmartConnector& connector) {
  std::vector<MVDPoint> points;
  for (const CMVRoutePoint& p : connector.GetRoute()) points.push_back({p.x, p.y});
  return points;
}

bool Same(const std::vector<MVDPoint>& a, const std::vector<MVDPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].x - b[i].x) > 1e-9 || std::fabs(a[i].y - b[i].y) > 1e-9) return false;
  return true;
}

class ConnectorDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  CMVDrawPaint& Box(double x, double y) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()), MVDPoint{x, y},
                                                80, 40);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  CMVSmartConnector& Connect(CMVDrawPaint& from, CMVDrawPaint& to) {
    doc.BeginChange(false);
    auto made = CMVSmartConnector::CreateBetween(page, static_cast<std::uint32_t>(doc.NewObjectId()), &from, &to);
    auto& connector = static_cast<CMVSmartConnector&>(doc.AddObject(std::move(made), *page, -1, nullptr));
    (void)doc.EndChange(false);
    std::vector<MVDPoint> polyline;
    connector.GetRoutePolyline(polyline);
    return connector;
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(ConnectorDocument, RouteEditUndoesAndRedoes) {
  CMVSmartConnector& connector = Connect(Box(100, 100), Box(500, 400));
  const std::vector<MVDPoint> routed = Points(connector);
  ASSERT_GE(routed.size(), 3u) << "boxes apart on both axes route with a bend";

  // Move the middle segment sideways, as the view's segment drag ends.
  const int segment = static_cast<int>(routed.size()) / 2 - 1;
  const MVDPoint mid{(routed[segment].x + routed[segment + 1].x) / 2 + 37,
                     (routed[segment].y + routed[segment + 1].y) / 2 + 23};
  doc.BeginChange(true);
  connector.PlaceSegment(mid.x, mid.y, segment, true, doc.GetRecordingUndo());
  connector.SetNoAutoRoute(doc.GetRecordingUndo(), true);
  (void)doc.EndChange(false);
  const std::vector<MVDPoint> edited = Points(connector);
  ASSERT_FALSE(Same(edited, routed)) << "the edit moved the segment";
  ASSERT_TRUE(connector.IsNoAutoRoute());

  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(Same(Points(connector), routed)) << "undo puts the route back";
  EXPECT_FALSE(connector.IsNoAutoRoute()) << "and the routing flag";
  ASSERT_TRUE(doc.Redo());
  EXPECT_TRUE(Same(Points(connector), edited)) << "redo moves the segment again";
  EXPECT_TRUE(connector.IsNoAutoRoute());
}

TEST_F(ConnectorDocument, RouteAroundFlagUndoesThroughTheDocument) {
  CMVSmartConnector& connector = Connect(Box(100, 100), Box(500, 100));
  const bool before = connector.IsRouteAround();
  doc.BeginChange(true);
  connector.SetRouteAroundObjects(doc.GetRecordingUndo(), !before);
  (void)doc.EndChange(false);
  ASSERT_NE(connector.IsRouteAround(), before);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(connector.IsRouteAround(), before);
  ASSERT_TRUE(doc.Redo());
  EXPECT_NE(connector.IsRouteAround(), before);
}

TEST_F(ConnectorDocument, JumpSettingsComeFromTheDocumentAndUndo) {
  // Two connectors crossing: one vertical, one horizontal.
  CMVSmartConnector& vertical = Connect(Box(300, 100), Box(300, 500));
  CMVSmartConnector& horizontal = Connect(Box(100, 300), Box(500, 300));
  doc.BeginChange(false);
  doc.SetLineJumpDirection(2, nullptr);
  (void)doc.EndChange(false);
  EXPECT_TRUE(horizontal.HasCrossings() || vertical.HasCrossings())
      << "the document's direction makes one of them jump";

  doc.BeginChange(true);
  doc.SetLineJumpStyle(5, doc.GetRecordingUndo());
  doc.SetLineJumpDirection(0, doc.GetRecordingUndo());
  doc.SetRouteAroundDefault(true, doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  EXPECT_EQ(doc.GetLineJumpStyle(), 5);
  EXPECT_EQ(doc.GetLineJumpDirection(), 0);
  EXPECT_FALSE(horizontal.HasCrossings() || vertical.HasCrossings()) << "no direction, no jumps";
  auto made = CMVSmartConnector::Create(page, static_cast<std::uint32_t>(doc.NewObjectId()));
  EXPECT_TRUE(made->IsRouteAround()) << "new connectors take the document's default";

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetLineJumpStyle(), 3);
  EXPECT_EQ(doc.GetLineJumpDirection(), 2);
  EXPECT_FALSE(doc.GetRouteAroundDefault());
  EXPECT_TRUE(horizontal.HasCrossings() || vertical.HasCrossings()) << "the jumps come back with the direction";
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.GetLineJumpStyle(), 5);
  EXPECT_TRUE(doc.GetRouteAroundDefault());
}

using mv::connector_tests::RoutesOf;
using mv::connector_tests::WatchedConnector;

// Changes made outside any view (a batch adding connectors, a move of boxes
// by their pins) close with every following connector settled through the
// index, not a walk of the page, and leave the routes and jumps a
// recalculation of the whole document makes.
TEST_F(ConnectorDocument, PlainChangesSettleConnectorsAsAFullRecalculation) {
  doc.SetLineJumpDirection(2, nullptr);
  std::vector<CMVDrawPaint*> left, right, top, bottom;
  for (int i = 0; i < 3; ++i) {
    const double at = 300 + 150 * i;
    left.push_back(&Box(50, at));
    right.push_back(&Box(900, at + 60));
    top.push_back(&Box(at, 50));
    bottom.push_back(&Box(at + 60, 900));
  }
  std::vector<WatchedConnector*> links;
  const auto settledWithIndex = [&] {
    for (const WatchedConnector* link : links) EXPECT_EQ(link->walked, 0) << "a connector settled walking the page";
    return std::any_of(links.begin(), links.end(), [](const WatchedConnector* l) { return l->indexed > 0; });
  };

  doc.BeginChange(false);
  for (int i = 0; i < 3; ++i)
    for (auto [from, to] : {std::pair{left[i], right[i]}, std::pair{top[i], bottom[i]}}) {
      auto made = mv::CreateConnectorBetween<WatchedConnector>(page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                                from, to);
      links.push_back(static_cast<WatchedConnector*>(&doc.AddObject(std::move(made), *page, -1, nullptr)));
    }
  (void)doc.EndChange(false);
  EXPECT_TRUE(settledWithIndex());
  ASSERT_TRUE(std::any_of(links.begin(), links.end(), [](const WatchedConnector* l) { return l->HasCrossings(); }));
  const std::vector<std::vector<double>> added = RoutesOf(links);
  doc.RecalculateAll();
  EXPECT_EQ(RoutesOf(links), added);

  for (WatchedConnector* link : links) link->indexed = link->walked = 0;
  doc.BeginChange(true);
  for (CMVDrawPaint* box : {left[0], left[2], top[1]}) {
    ASSERT_TRUE(box->SetPinX(doc.GetRecordingUndo(), box->GetPinX() + 170));
    ASSERT_TRUE(box->SetPinY(doc.GetRecordingUndo(), box->GetPinY() + 110));
  }
  (void)doc.EndChange(false);
  EXPECT_TRUE(settledWithIndex());
  const std::vector<std::vector<double>> moved = RoutesOf(links);
  EXPECT_NE(moved, added);
  doc.RecalculateAll();
  EXPECT_EQ(RoutesOf(links), moved);
}

// An end's other coordinate, given its value in line where it holds the
// same glue call, reads its operands as its own evaluation would: here after
// a formula evaluated in between has set one. The begin box's pin formula
// sets the connectors' begin route type to the top side when it is
// evaluated: the begin y, out of date behind the begin x, is evaluated after
// that, with the new type. The reference's ends are never given their values
// in line (its x's call is not its formula's root).
TEST_F(ConnectorDocument, TwinReadsTheRouteTypeAFormulaSetOnTheWay) {
  CMVDrawPaint& from = Box(100, 100);
  CMVDrawPaint& to = Box(400, 300);
  CMVSmartConnector& tested = Connect(from, to);
  CMVSmartConnector& reference = Connect(from, to);
  CMVEndPointCells& referenceEnds = *reference.GetEndPointCells();
  doc.BeginChange(false);
  ASSERT_TRUE(reference.SetCellFormula(nullptr, &referenceEnds.beginX, kBeginXNumber,
                                       u"ConnectBeginX(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)+0", true, false));
  ASSERT_TRUE(reference.SetCellFormula(nullptr, &referenceEnds.beginY, kBeginYNumber,
                                       u"ConnectBeginY(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)+0", true, false));
  reference.PropagateCellChange(&referenceEnds.beginX);
  reference.PropagateCellChange(&referenceEnds.beginY);
  (void)doc.EndChange(false);
  const double automaticY = tested.GetEndPointCells()->beginY.GetDouble();
  ASSERT_EQ(automaticY, referenceEnds.beginY.GetDouble());

  const auto setType = [](const CMVSmartConnector& line) {
    return "_SETF(\"ShapeID" + std::to_string(line.GetObjectIdValue()) + ".ConnectTypeBegin\";\"2\")";
  };
  const std::u16string pinX = mv::Utf8ToUtf16("100+0*" + setType(tested) + "+0*" + setType(reference));
  doc.BeginChange(false);
  ASSERT_TRUE(from.SetCellFormula(nullptr, &from.PinXCell(), kPinXNumber, pinX, true, false));
  (void)doc.EndChange(false);

  double beginY[2] = {};
  int index = 0;
  for (CMVSmartConnector* line : {&tested, &reference}) {
    SCOPED_TRACE(index);
    CMVEndPointCells& ends = *line->GetEndPointCells();
    for (CMVSmartConnector* other : {&tested, &reference}) other->GetConnectCells().typeBegin.SetByte(5);
    from.PinXCell().Invalidate();
    for (CMVDoubleProp* cell : {&ends.beginX, &ends.beginY, &ends.endX, &ends.endY}) cell->Invalidate();
    ends.beginX.Evaluate();
    EXPECT_EQ(line->GetConnectCells().typeBegin.GetByte(), 2) << "the pin formula ran on the way";
    EXPECT_TRUE(ends.beginY.IsValid());
    beginY[index++] = ends.beginY.GetDouble();
  }
  EXPECT_EQ(beginY[0], beginY[1]);
  EXPECT_NE(beginY[0], automaticY) << "the top side is not where the automatic side lies";
}

}  // namespace
