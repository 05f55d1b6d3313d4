// A document that owns a connection table and finds its objects by
// identifier, a page that hands out that table, and box-shaped shapes to glue
// connectors to. The document classes live above this library, so the tests
// bring their own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/connector.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/tests/formula_description.h"
#include "model/shapes/tests/placement_fixture.h"

namespace mv::testing {

class ConnectorDocument : public TestDocument, public IPaintDocument {
 public:
  ConnectorDocument() { InstallFormulas(); }
  CMVSIOwner* FindShapeById(std::int32_t id) override {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
  }
  // Formulas bound again after being written in identifier form find their
  // objects this way.
  CMVSIOwner* FindObjectById(std::int32_t id) override { return FindShapeById(id); }
  bool ShowsConnectionPoints() const override { return showConnections; }

  std::map<std::int32_t, CMVPlaceObject*> objects;  // not owned
  bool showConnections = false;
  CMVConnectionTable table{this};
};

// A placed owner of members (a stand-in for a group) that hands out the
// document's table like a page. Formulas that map into a connector's parent
// ("Parent.LocalX") need a placed parent: the formula functions refuse to map
// through a page.
class TableGroup : public TestGroup {
 public:
  using TestGroup::TestGroup;
  mv::IConnectionTable* GetConnectionTable() override { return table; }
  mv::IConnectionTable* table = nullptr;  // not owned
};

// Owns the page, the shapes and the connectors of one test.
class ConnectorScene {
 public:
  ConnectorScene() { page.table = &document.table; }

  // A box of w x h whose frame's top-left corner lies at (x, y).
  CMVShape& AddBox(std::int32_t id, double x, double y, double w, double h) {
    auto shape = CMVShape::CreateInRect(&page, static_cast<std::uint32_t>(id), x + w / 2, y + h / 2, w, h);
    shape->LocPinXCell().SetDouble(w / 2);
    shape->LocPinYCell().SetDouble(h / 2);
    shape->RecalcBounds();
    CMVShape& ref = *shape;
    document.objects[id] = &ref;
    shapes.push_back(std::move(shape));
    return ref;
  }

  // A group covering the page, its local frame shifted by (dx, dy) from the
  // page's.
  TableGroup& AddGroup(double dx, double dy) {
    group = std::make_unique<TableGroup>(&page);
    Place(*group, 500 + dx, 500 + dy, 1000, 1000, 500, 500);
    group->table = &document.table;
    return *group;
  }

  CMVConnector& AddConnector(std::int32_t id, CMVPaintOwner* owner = nullptr) {
    auto connector = CMVConnector::Create(owner ? owner : &page, static_cast<std::uint32_t>(id));
    CMVConnector& ref = *connector;
    document.objects[id] = &ref;
    connectors.push_back(std::move(connector));
    return ref;
  }

  // Moves a shape's pin the way an edit does, inside one recalculation.
  void MoveTo(CMVPlaceObject& shape, double pinX, double pinY) {
    document.graph.Begin();
    shape.PinXCell().SetDouble(pinX);
    shape.NotifyCellSet(&shape.PinXCell());
    shape.PinYCell().SetDouble(pinY);
    shape.NotifyCellSet(&shape.PinYCell());
    (void)document.graph.End();
  }

  // Runs `change` inside one recalculation.
  template <typename Change>
  void Recalc(Change change) {
    document.graph.Begin();
    change();
    (void)document.graph.End();
  }

  // The object leaves: the document's graph and table forget it.
  void Remove(CMVPlaceObject& object, CMVUndoManager* undo) {
    const auto id = static_cast<std::int32_t>(object.GetObjectIdValue());
    document.table.ForgetObject(id, undo);
    object.RemoveFromGraph(undo);
    document.objects.erase(id);
  }

  ConnectorDocument document;
  TestPage page{&document};
  std::unique_ptr<TableGroup> group;
  // Declared after the shapes so that they go first: their formulas read
  // the shapes. cells.
  std::vector<std::unique_ptr<CMVShape>> shapes;
  std::vector<std::unique_ptr<CMVConnector>> connectors;
};

}  // namespace mv::testing
