// Test helpers for how smart connectors settle: a connector that counts, each
// time it settles after a recalculation, whether its page's nearby-connector
// index was open, and the routes of a set of connectors with their flags and
// line jumps, to compare with those a recalculation of the whole drawing
// makes.
#pragma once

#include <vector>

#include "model/connectors/nearby_connectors.h"
#include "model/connectors/smart_connector.h"

namespace mv::connector_tests {

class WatchedConnector : public CMVSmartConnector {
 public:
  using CMVSmartConnector::CMVSmartConnector;
  bool AfterRecalc() override {
    ++(NearbyConnectorIndex::For(GetOwner()) != nullptr ? indexed : walked);
    return CMVSmartConnector::AfterRecalc();
  }
  int indexed = 0;
  int walked = 0;
};

// Connector by connector: each route point, its flags and its jumps.
inline std::vector<std::vector<double>> RoutesOf(const std::vector<WatchedConnector*>& connectors) {
  std::vector<std::vector<double>> all;
  for (const CMVSmartConnector* c : connectors) {
    std::vector<double>& route = all.emplace_back();
    for (const CMVRoutePoint& p : c->GetRoute()) {
      route.insert(route.end(), {p.x, p.y, static_cast<double>(p.flags)});
      for (const CMVLineJump& j : p.Jumps()) route.insert(route.end(), {j.x, j.y, static_cast<double>(j.id)});
    }
  }
  return all;
}

}  // namespace mv::connector_tests
