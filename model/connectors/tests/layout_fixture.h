// Shapes, an owner page and a stand-in document for the layout tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "core/dependency_graph.h"
#include "core/progress_interface.h"
#include "core/undo_manager.h"
#include "model/connectors/layout_node.h"
#include "model/connectors/layout_strategy.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"

namespace mv::testing {

class CellDocument : public CMVSIOwner {
 public:
  CMVSIOwner* GetDocument() override { return this; }
  CMVDependencyGraph* GetDependencyGraph() override { return &graph; }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }

  CMVDependencyGraph graph;
};

class Page : public CMVSIOwner, public mv::WorldTransformer, public CMVPaintOwner {
 public:
  explicit Page(CellDocument* document) : m_document(document) {}
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVSIOwner* AsSIOwner() override { return this; }
  CMVSIOwner* GetDocument() override { return m_document; }
  CMVSIOwner* GetMasterDoc() override { return m_document; }
  CMVSIOwner* GetPage() override { return this; }
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }

 private:
  CellDocument* m_document;
};

// Makes boxes on one page with their pins at (0, 0) and their local pins at
// their centres, as the readers leave them.
class ShapePool {
 public:
  CMVPlaceObject* Box(double width, double height) {
    auto& shape = m_shapes.emplace_back(std::make_unique<CMVPlaceObject>(&m_page));
    shape->WidthCell().SetDouble(width);
    shape->HeightCell().SetDouble(height);
    shape->LocPinXCell().SetDouble(width / 2);
    shape->LocPinYCell().SetDouble(height / 2);
    return shape.get();
  }

 private:
  CellDocument m_document;
  Page m_page{&m_document};
  std::deque<std::unique_ptr<CMVPlaceObject>> m_shapes;
};

// The document services: a page that only grows, an optional undo group
// and text block heights per shape.
class LayoutDocument : public mv::ILayoutDocument {
 public:
  MVDPoint GetCurrentPageSize() const override { return page; }
  void EnsurePageSize(double width, double height) override {
    ++growCalls;
    asked = {width, height};
    page = {std::max(page.x, width), std::max(page.y, height)};
  }
  CMVUndoManager* GetOpenUndoGroup() override { return undo; }
  double GetTextBlockHeight(const CMVPlaceObject& shape) const override {
    auto it = textHeights.find(&shape);
    return it == textHeights.end() ? 0 : it->second;
  }

  MVDPoint page;
  MVDPoint asked;  // the size asked for by the last EnsurePageSize
  int growCalls = 0;
  CMVUndoManager* undo = nullptr;  // not owned
  std::map<const CMVPlaceObject*, double> textHeights;
};

class CountingProgress : public CMVProgressInterface {
 public:
  void StepIt() override {}
  std::int32_t GetPos() override { return m_pos; }
  void SetPos(std::int32_t position) override { m_pos = position; }
  std::int32_t GetUpperLimit() override { return 1 << 20; }

 private:
  std::int32_t m_pos = 0;
};

}  // namespace mv::testing
