// A small document for the formula tests: a document with two named styles,
// a page-level group (id 3) holding two shapes (ids 1 and 2), shape 1 with
// two geometry sections of three rows and three variable rows. It stands
// below the document model, which the formula library may not link.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/dependency_graph.h"
#include "core/formula_document.h"
#include "core/geometry_row.h"
#include "core/property_cells.h"
#include "core/script_context.h"
#include "core/si_owner.h"
#include "core/text_block_measure.h"

namespace mv::testing {

class TestObject : public CMVSIOwner {
 public:
  TestObject(int type, std::int32_t id, CMVSIOwner* container) : m_type(type), m_id(id), m_container(container) {}
  bool IsKindOf(int typeCode) const override {
    return typeCode == m_type || (typeCode == kCommonObjectType && m_type != 45) || CMVSIOwner::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return m_type; }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVSIOwner* GetContainer() override { return m_container; }
  CMVScriptLevel* GetScriptLevel() override { return scriptLevel; }
  mv::ITextBlockMeasure* GetTextBlock() override { return textBlock; }

  // Placed objects are common objects; the document is not.
  static constexpr int kCommonObjectType = 2;
  CMVScriptLevel* scriptLevel = nullptr;       // not owned
  mv::ITextBlockMeasure* textBlock = nullptr;  // not owned
  bool GetObjectId(std::int32_t& id) const override {
    id = m_id;
    return m_id != 0;
  }

 protected:
  int m_type;
  std::int32_t m_id;
  CMVSIOwner* m_container;
};

class TestShape : public TestObject {
 public:
  using TestObject::TestObject;
  struct Row : IGeometryRow {
    CMVDoubleProp x, y, a, b, c, d;
    int kind = kLine;

    // Formulas never store a row.
    mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
    int GetRowKind() const override { return kind; }
    IGeometryRow* GetPreviousRow() const override { return nullptr; }
    CMVDoubleProp* GetXCell() override { return &x; }
    CMVDoubleProp* GetYCell() override { return &y; }
    CMVDoubleProp* GetACell() override { return &a; }
    CMVDoubleProp* GetBCell() override { return &b; }
    float GetDrawStride(const CMVTool*) const override { return 1; }
    std::span<const MVDPoint> GetPoints() const override { return points; }
    void GetCircularArc(MVDPoint*, double* radius, double*, double*) const override {
      if (radius) *radius = 0;
    }
    bool GetEllipticArc(MVDPoint*, double*, double*, double*, double*, double*) const override { return false; }
    std::vector<MVDPoint> points;
  };
  CMVDoubleProp width, height, angle, pinX, pinY, locPinX, locPinY;
  CMVBoolProp flipX, flipY;
  CMVStringProp text;
  CMVColorProp lineColor;
  CMVEventProp charPropEvent;
  std::vector<std::vector<std::unique_ptr<Row>>> geometry;
  std::vector<std::unique_ptr<Row>> variables;
  std::vector<std::unique_ptr<TestShape>> members;  // a group's shapes
  bool hasText = true;
  int compiledNotices = 0;

  bool FormulaCompiled(CMVProperty*, int) override {
    ++compiledNotices;
    return false;
  }

  // Elliptic rows answer the ellipse of the centre fractions they are asked
  // for as (x + y, x - y); the glue functions answer 1000 x which + type,
  // plus 100 with a begin and 10 with an end object.
  IGeometryRow* GetGeometryRow(int section, int row) override {
    if (section < 0 || section >= static_cast<int>(geometry.size())) return nullptr;
    if (row < 0 || row >= static_cast<int>(geometry[section].size())) return nullptr;
    return geometry[section][row].get();
  }
  bool GetRowEllipse(int section, int row, double x, double y, double& aspect, double& angle) override {
    IGeometryRow* r = GetGeometryRow(section, row);
    if (!r || r->GetRowKind() != IGeometryRow::kEllipticArc) return false;
    aspect = x + y;
    angle = x - y;
    return true;
  }
  bool GetConnectionCoordinate(int which, CMVSIOwner* begin, CMVSIOwner* end, std::int32_t type, CMVProperty*,
                               double& value) override {
    value = 1000.0 * which + type + (begin ? 100 : 0) + (end ? 10 : 0);
    return true;
  }
  bool GetGlueToService(CMVSIOwner* service, std::int32_t n, double& value) override {
    value = n + (service ? 0.5 : 0);
    return true;
  }

  CMVSIOwner* GetChild(std::int32_t index) override {
    return index >= 0 && index < static_cast<int>(members.size()) ? members[index].get() : nullptr;
  }
  TestShape& AddMember(int type, std::int32_t id) {
    members.push_back(std::make_unique<TestShape>(type, id, this));
    return *members.back();
  }

 protected:
  CMVProperty* GetSingleCell(int n) override {
    switch (n) {
      case 1: return &width;
      case 2: return &height;
      case 3: return &angle;
      case 4: return &pinX;
      case 5: return &pinY;
      case 6: return &flipX;
      case 7: return &flipY;
      case 8: return &locPinX;
      case 9: return &locPinY;
      case 42: return &text;
      case 45: return &lineColor;
      case 157: return hasText ? &charPropEvent : nullptr;
      default: return nullptr;
    }
  }
  CMVProperty* GetRowCell(int n, int row) override {
    if (row < 0 || row >= static_cast<int>(variables.size())) return nullptr;
    return n == 74 ? &variables[row]->x : n == 75 ? &variables[row]->y : nullptr;
  }
  CMVProperty* GetGeometryCell(int n, int section, int row) override {
    if (section < 0 || section >= static_cast<int>(geometry.size())) return nullptr;
    if (row < 0 || row >= static_cast<int>(geometry[section].size())) return nullptr;
    Row& r = *geometry[section][row];
    CMVDoubleProp* cells[] = {&r.x, &r.y, &r.a, &r.b, &r.c, &r.d};
    return cells[n - 14];
  }
  int GetRowCount(int n) const override { return n == 74 || n == 75 ? static_cast<int>(variables.size()) : 0; }
  int GetGeometrySectionCount() const override { return static_cast<int>(geometry.size()); }
  int GetGeometryRowCount(int section) const override {
    return section >= 0 && section < static_cast<int>(geometry.size()) ? static_cast<int>(geometry[section].size())
                                                                        : 0;
  }
};

class TestDocument : public TestObject, public IMVFormulaDocument {
 public:
  TestDocument() : TestObject(45, 0, nullptr) {
    pageSizeX.SetDouble(2100);
    scale.SetDouble(2);
    title.SetText(u"Fixture");
    normalLine.SetColor(MV_COLOR(0x100000FF));
    normalFill.SetColor(MV_COLOR(0x1000FF00));
  }
  CMVSIOwner* GetDocument() override { return this; }
  CMVSIOwner* FindShapeById(std::int32_t id) override { return Find(id); }
  CMVSIOwner* FindObjectById(std::int32_t id) override { return Find(id); }
  CMVSIOwner* FindServiceObjectById(std::int32_t) override { return nullptr; }
  CMVDependencyGraph* GetDependencyGraph() override { return &graph; }
  IMVFormulaDocument* GetFormulaDocument() override { return this; }
  bool FormulaCompiled(CMVProperty*, int) override { return false; }

  std::u16string GetFileNameText() const override { return u""; }
  std::u16string GetFullPathText() const override { return u""; }
  std::u16string GetPageScaleText() const override { return u""; }
  std::u16string GetDrawingScaleText() const override { return u""; }
  std::int32_t GetMeasurementUnit() const override { return measurementUnit; }
  std::int32_t GetPageIndexOf(const CMVSIOwner*) const override { return -1; }
  std::int32_t GetPageCountOf() const override { return 0; }
  CMVUndoManager* GetRecordingUndo() override { return nullptr; }
  bool MayRunScripts() const override { return scriptsAllowed; }

  CMVDependencyGraph graph;
  int measurementUnit = 7;
  bool scriptsAllowed = false;

  std::vector<std::pair<std::int32_t, CMVSIOwner*>> shapes;
  CMVRefStringProp title;
  CMVRefDoubleProp pageSizeX, pageSizeY, scale;
  CMVEventProp eventTimer, eventLoad;
  CMVColorProp normalLine, normalFill;

 protected:
  CMVSIOwner* Find(std::int32_t id) {
    for (auto& [key, shape] : shapes)
      if (key == id) return shape;
    return nullptr;
  }
  CMVProperty* GetSingleCell(int n) override {
    switch (n) {
      case 114: return &title;
      case 120: return &pageSizeX;
      case 121: return &pageSizeY;
      case 124: return &scale;
      case 155: return &eventTimer;
      case 156: return &eventLoad;
      default: return nullptr;
    }
  }
  CMVProperty* GetStyleCell(int n, const std::u16string& name) override {
    if (name != u"Normal") return nullptr;
    return n == 212 ? &normalLine : n == 218 ? &normalFill : nullptr;
  }
};

// Document -> page-level group 3 -> shapes 1 and 2.
struct Fixture {
  TestDocument document;
  TestShape group{53, 3, &document};
  TestShape* first = nullptr;
  TestShape* second = nullptr;

  Fixture() {
    first = &group.AddMember(59, 1);
    second = &group.AddMember(59, 2);
    document.shapes = {{1, first}, {2, second}, {3, &group}};
    for (int s = 0; s < 2; ++s) {
      first->geometry.emplace_back();
      for (int r = 0; r < 3; ++r) first->geometry[s].push_back(std::make_unique<TestShape::Row>());
    }
    for (int r = 0; r < 3; ++r) first->variables.push_back(std::make_unique<TestShape::Row>());
    first->width.SetDouble(400);
    first->height.SetDouble(200);
    first->geometry[1][2]->x.SetDouble(12.5);
    second->width.SetDouble(100);
    group.width.SetDouble(500);
    group.pinX.SetDouble(1000);
    group.pinY.SetDouble(800);
    group.locPinX.SetDouble(250);
    group.locPinY.SetDouble(100);
    first->pinX.SetDouble(300);
    first->pinY.SetDouble(100);
    first->locPinX.SetDouble(200);
    first->locPinY.SetDouble(100);
  }
};

}  // namespace mv::testing
