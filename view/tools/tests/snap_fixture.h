// The snapping tests' fixture: a document with one page shown in a
// FixtureView, and builders of shapes, lines, connectors and guides on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

#include "core/dc/mv_tool.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "view/tools/tests/fixture_view.h"
#include "view/tools/view_snapping.h"

namespace mv::testing {

class SnapDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    doc.SetSnapSensitivity(5);
    view = std::make_unique<FixtureView>(doc, *page);
    snapping = std::make_unique<CViewSnapping>(*view);
  }

  std::uint32_t NewId() { return static_cast<std::uint32_t>(doc.NewObjectId()); }

  CMVShape& Box(double left, double top, double w, double h, double angle = 0) {
    return AddBox(doc, *page, left, top, w, h, angle);
  }

  CMVShape& Line(MVDPoint begin, MVDPoint end) {
    auto made = CMVShape::CreateAtPoint(page, NewId(), begin.x, begin.y);
    made->Init();
    made->MakeLine(begin, end);
    return static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  }

  // A connector glued at its begin to `from` as a whole shape, its end free
  // at `end`.
  CMVConnector& ConnectorFrom(CMVPlaceObject& from, MVDPoint end) {
    doc.BeginChange(false);
    auto made = CMVConnector::CreateBetween(page, NewId(), &from, nullptr);
    auto& connector = static_cast<CMVConnector&>(doc.AddObject(std::move(made), *page, -1, nullptr));
    connector.SetEndPoint(end.x, end.y, nullptr);
    (void)doc.EndChange(false);
    return connector;
  }

  // A free connector from `begin` to `end`.
  CMVConnector& Connector(MVDPoint begin, MVDPoint end) {
    doc.BeginChange(false);
    auto made = CMVConnector::CreateBetween(page, NewId(), nullptr, nullptr);
    auto& connector = static_cast<CMVConnector&>(doc.AddObject(std::move(made), *page, -1, nullptr));
    connector.SetBeginPoint(begin.x, begin.y, nullptr);
    connector.SetEndPoint(end.x, end.y, nullptr);
    (void)doc.EndChange(false);
    return connector;
  }

  CMVGuide& Guide(double x, double y, double angle) {
    return *doc.AddServiceObject(CMVGuide::CreateGuide(page, NewId(), x, y, angle), *page, -1).AsGuide();
  }

  static constexpr double kDegree = std::numbers::pi / 180;
  // The angle the program gives upright guides, which the guide-glue
  // function recognises.
  static constexpr double kUpright = 1.57079632675;

  CMVDocument doc;
  CMVPage* page = nullptr;
  std::unique_ptr<FixtureView> view;
  std::unique_ptr<CViewSnapping> snapping;
};

}  // namespace mv::testing
