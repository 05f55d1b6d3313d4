// A scene for smart connectors: a document that carries the connector
// settings, a page that lists its members (the router looks for obstacles
// and crossing connectors there), boxes and smart connectors.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/connectors/connector_settings.h"
#include "model/connectors/smart_connector.h"
#include "model/connectors/tests/connector_fixture.h"

namespace mv::testing {

class SmartDocument : public ConnectorDocument, public IConnectorSettings {
 public:
  double GetMinDistToShapes() const override { return clearance; }
  std::int32_t GetMaxNumOfLegs() const override { return maxLegs; }
  bool GetRouteAroundDefault() const override { return routeAround; }
  bool GetPassThroughGroups() const override { return passThroughGroups; }
  double GetLineJumpSize() const override { return jumpSize; }
  std::int32_t GetLineJumpStyle() const override { return jumpStyle; }
  std::int32_t GetLineJumpDirection() const override { return jumpDirection; }

  double clearance = 40;
  std::int32_t maxLegs = 0;
  bool routeAround = false;
  bool passThroughGroups = false;
  double jumpSize = 20;
  std::int32_t jumpStyle = 3;
  std::int32_t jumpDirection = 2;
};

class MemberPage : public TestPage {
 public:
  using TestPage::TestPage;
  CMVPaint* GetNextAfter(CMVPaint* member) override {
    if (member == nullptr) return members.empty() ? nullptr : members.front();
    auto it = std::find(members.begin(), members.end(), member);
    return it == members.end() || it + 1 == members.end() ? nullptr : *(it + 1);
  }
  std::vector<CMVPaint*> members;  // stacking order; not owned
};

class SmartScene {
 public:
  SmartScene() { page.table = &document.table; }

  // A box of w x h whose frame's top-left corner lies at (x, y).
  CMVShape& AddBox(std::int32_t id, double x, double y, double w, double h) {
    auto shape = CMVShape::CreateInRect(&page, static_cast<std::uint32_t>(id), x + w / 2, y + h / 2, w, h);
    shape->LocPinXCell().SetDouble(w / 2);
    shape->LocPinYCell().SetDouble(h / 2);
    shape->RecalcBounds();
    CMVShape& ref = *shape;
    document.objects[id] = &ref;
    page.members.push_back(&ref);
    shapes.push_back(std::move(shape));
    return ref;
  }

  CMVSmartConnector& AddSmart(std::int32_t id) {
    auto connector = CMVSmartConnector::Create(&page, static_cast<std::uint32_t>(id));
    return Keep(id, std::move(connector));
  }

  CMVSmartConnector& Keep(std::int32_t id, std::unique_ptr<CMVSmartConnector> connector) {
    CMVSmartConnector& ref = *connector;
    document.objects[id] = &ref;
    page.members.push_back(&ref);
    connectors.push_back(std::move(connector));
    return ref;
  }

  // A connector between two free points, routed.
  CMVSmartConnector& AddFree(std::int32_t id, double bx, double by, double ex, double ey) {
    CMVSmartConnector& c = AddSmart(id);
    c.PlaceAndGlueBegin(bx, by, ex, ey, CMVGlueTarget{});
    std::vector<MVDPoint> ignored;
    c.GetRoutePolyline(ignored);
    return c;
  }

  // A connector glued to two shapes as a whole, routed.
  CMVSmartConnector& AddBetween(std::int32_t id, CMVPlaceObject& begin, CMVPlaceObject& end) {
    CMVSmartConnector& c = AddSmart(id);
    Recalc([&] { c.GlueBetween(&begin, &end); });
    return c;
  }

  template <typename Change>
  void Recalc(Change change) {
    document.graph.Begin();
    change();
    (void)document.graph.End();
  }

  void MoveTo(CMVPlaceObject& shape, double pinX, double pinY) {
    Recalc([&] {
      shape.PinXCell().SetDouble(pinX);
      shape.NotifyCellSet(&shape.PinXCell());
      shape.PinYCell().SetDouble(pinY);
      shape.NotifyCellSet(&shape.PinYCell());
    });
  }

  SmartDocument document;
  MemberPage page{&document};
  std::vector<std::unique_ptr<CMVShape>> shapes;
  std::vector<std::unique_ptr<CMVSmartConnector>> connectors;
};

// The route's points as plain points, end first.
inline std::vector<MVDPoint> RoutePoints(const CMVSmartConnector& c) {
  std::vector<MVDPoint> points;
  for (const CMVRoutePoint& p : c.GetRoute()) points.push_back({p.x, p.y});
  return points;
}

// A route point list built from coordinates, orientation recomputed.
inline std::vector<CMVRoutePoint> MakeRoute(std::initializer_list<MVDPoint> points) {
  std::vector<CMVRoutePoint> route;
  for (const MVDPoint& p : points) route.push_back(CMVRoutePoint{p.x, p.y, 0});
  return route;
}

}  // namespace mv::testing
