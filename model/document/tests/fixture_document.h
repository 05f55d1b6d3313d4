// A small document for tests: one page holding a group of two shapes, each
// with two geometry sections, variable rows and the usual single cells, and
// two named styles ("Normal" and "Accent"). Other test targets include this
// header and link model_document. The shapes are stand-ins with the cells and
// numbering of real shapes; they carry no geometry behaviour.
#pragma once

#include <memory>
#include <vector>

#include "core/object_stream.h"
#include "core/property_cells.h"
#include "core/si_owner.h"
#include "core/text_attribute_groups.h"
#include "model/document/mv_document.h"

namespace mv::testing {

// Writes a cell as a stored document holds it: formulas in identifier form.
inline void WriteStoredCell(mv::ObjectStream& ar, CMVSIOwner& owner, CMVProperty& cell) {
  if (cell.HasFormula()) {
    auto copy = cell.Clone();
    (void)owner.UnbindReferences(copy->GetFormula());
    (void)copy->Serialize(ar);
  } else {
    (void)cell.Serialize(ar);
  }
}

class FixtureShape : public CMVSIOwner {
 public:
  static constexpr int kTypeCode = 59;

  struct GeometryRow {
    CMVDoubleProp x, y, a, b, c, d;  // 14-19
  };
  struct GeometrySection {
    CMVBoolProp visible, filled;  // 20, 21
    std::vector<std::unique_ptr<GeometryRow>> rows;
  };
  struct VariableRow {
    CMVDoubleProp x, y;  // 74, 75
  };

  FixtureShape(std::int32_t id, CMVSIOwner* container) : m_id(id), m_container(container) {}

  // Shapes are placed, painted objects (type codes 54 and 55).
  bool IsKindOf(int typeCode) const override {
    return typeCode == kTypeCode || typeCode == 54 || typeCode == 55 || CMVSIOwner::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return kTypeCode; }
  // Writes every cell (the fixture is never read back).
  mv::Status Serialize(mv::ObjectStream& ar) override {
    if (ar.IsLoading()) return mv::Status::Ok();
    for (CMVProperty* cell : AllCells()) WriteStoredCell(ar, *this, *cell);
    return mv::Status::Ok();
  }
  CMVSIOwner* GetContainer() override { return m_container; }
  bool GetObjectId(std::int32_t& id) const override {
    id = m_id;
    return true;
  }

  std::vector<CMVProperty*> AllCells() {
    std::vector<CMVProperty*> cells = {&width, &height, &angle, &pinX, &pinY, &locPinX, &locPinY, &beginX,
                                       &beginY, &endX, &endY, &flipX, &flipY, &textWidth, &textHeight, &text,
                                       &lineWeight, &lineColor, &fillColor, &eventDblClick, &name,
                                       &textBlock.verticalAlign, &textBlock.leftMargin, &textBlock.rightMargin,
                                       &textBlock.topMargin, &textBlock.bottomMargin, &textBlock.background,
                                       &textBlock.defaultTabStop, &paragraph.leftIndent, &paragraph.rightIndent,
                                       &paragraph.firstIndent, &paragraph.spaceBefore, &paragraph.spaceAfter,
                                       &paragraph.lineSpacing, &paragraph.horizontalAlign};
    for (auto& section : m_geometry) {
      cells.push_back(&section->visible);
      cells.push_back(&section->filled);
      for (auto& r : section->rows) {
        for (CMVProperty* c : {&r->x, &r->y, &r->a, &r->b, &r->c, &r->d}) cells.push_back(c);
      }
    }
    for (auto& v : m_variables) {
      cells.push_back(&v->x);
      cells.push_back(&v->y);
    }
    return cells;
  }

  GeometrySection& AddGeometrySection(int rowCount) {
    auto section = std::make_unique<GeometrySection>();
    for (int i = 0; i < rowCount; ++i) section->rows.push_back(std::make_unique<GeometryRow>());
    m_geometry.push_back(std::move(section));
    return *m_geometry.back();
  }
  VariableRow& AddVariableRow() {
    m_variables.push_back(std::make_unique<VariableRow>());
    return *m_variables.back();
  }
  GeometryRow& Row(int section, int row) { return *m_geometry[section]->rows[row]; }
  GeometrySection& Section(int section) { return *m_geometry[section]; }
  VariableRow& Variable(int row) { return *m_variables[row]; }

  void SetOneDimensional(bool on) { m_oneDimensional = on; }
  void SetRelativePlacement(bool on) { m_relative = on; }

  CMVDoubleProp width, height, angle, pinX, pinY, locPinX, locPinY, beginX, beginY, endX, endY;
  CMVBoolProp flipX, flipY;
  CMVDoubleProp textWidth, textHeight;  // 26, 27
  CMVStringProp text;                   // 42 TheText
  CMVIntProp lineWeight;                // 44
  CMVColorProp lineColor, fillColor;    // 45, 51
  CMVEventProp eventDblClick;           // 128
  CMVStringProp name;                   // 146 ObjName
  CMVTextBlockProps textBlock;          // 33-39
  CMVParaProps paragraph;               // 94-101, row 1

 protected:
  CMVProperty* GetSingleCell(int number) override {
    switch (number) {
      case 1: return &width;
      case 2: return &height;
      case 3: return &angle;
      case 4: return &pinX;
      case 5: return &pinY;
      case 6: return &flipX;
      case 7: return &flipY;
      case 8: return &locPinX;
      case 9: return &locPinY;
      case 10: return &beginX;
      case 11: return &beginY;
      case 12: return &endX;
      case 13: return &endY;
      case 26: return &textWidth;
      case 27: return &textHeight;
      case 42: return &text;
      case 44: return &lineWeight;
      case 45: return &lineColor;
      case 51: return &fillColor;
      case 128: return &eventDblClick;
      case 146: return &name;
      case 33: return &textBlock.verticalAlign;
      case 34: return &textBlock.topMargin;
      case 35: return &textBlock.bottomMargin;
      case 36: return &textBlock.leftMargin;
      case 37: return &textBlock.rightMargin;
      case 38: return &textBlock.background;
      case 39: return &textBlock.defaultTabStop;
      default: return nullptr;
    }
  }
  CMVProperty* GetRowCell(int number, int row) override {
    switch (number) {
      case 94: return row == 0 ? &paragraph.firstIndent : nullptr;
      case 95: return row == 0 ? &paragraph.leftIndent : nullptr;
      case 96: return row == 0 ? &paragraph.rightIndent : nullptr;
      case 97: return row == 0 ? &paragraph.horizontalAlign : nullptr;
      case 98: return row == 0 ? &paragraph.charCount : nullptr;
      case 99: return row == 0 ? &paragraph.spaceBefore : nullptr;
      case 100: return row == 0 ? &paragraph.spaceAfter : nullptr;
      case 101: return row == 0 ? &paragraph.lineSpacing : nullptr;
      default: break;
    }
    if (row < 0 || row >= static_cast<int>(m_variables.size())) return nullptr;
    if (number == 74) return &m_variables[row]->x;
    if (number == 75) return &m_variables[row]->y;
    return nullptr;
  }
  CMVProperty* GetSectionCell(int number, int section) override {
    if (section < 0 || section >= static_cast<int>(m_geometry.size())) return nullptr;
    return number == 20 ? &m_geometry[section]->visible : &m_geometry[section]->filled;
  }
  CMVProperty* GetGeometryCell(int number, int section, int row) override {
    if (section < 0 || section >= static_cast<int>(m_geometry.size())) return nullptr;
    auto& rows = m_geometry[section]->rows;
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    GeometryRow& r = *rows[row];
    CMVDoubleProp* cells[] = {&r.x, &r.y, &r.a, &r.b, &r.c, &r.d};
    return cells[number - 14];
  }
  int GetRowCount(int number) const override {
    if (number >= 94 && number <= 101) return 1;
    return number == 74 || number == 75 ? static_cast<int>(m_variables.size()) : 0;
  }
  int GetGeometrySectionCount() const override { return static_cast<int>(m_geometry.size()); }
  int GetGeometryRowCount(int section) const override {
    return section >= 0 && section < static_cast<int>(m_geometry.size()) ? static_cast<int>(m_geometry[section]->rows.size()) : 0;
  }
  bool HasPaintedPart() const override { return true; }
  bool IsOneDimensional() const override { return m_oneDimensional; }
  bool HasRelativePlacement() const override { return m_relative; }

 private:
  std::int32_t m_id;
  CMVSIOwner* m_container;
  std::vector<std::unique_ptr<GeometrySection>> m_geometry;
  std::vector<std::unique_ptr<VariableRow>> m_variables;
  bool m_oneDimensional = false;
  bool m_relative = false;
};

class FixtureGroup : public CMVSIOwner {
 public:
  static constexpr int kTypeCode = 53;

  FixtureGroup(std::int32_t id, CMVSIOwner* container) : m_id(id), m_container(container) {}

  // Groups are placed objects (type code 54).
  bool IsKindOf(int typeCode) const override {
    return typeCode == kTypeCode || typeCode == 54 || CMVSIOwner::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return kTypeCode; }
  mv::Status Serialize(mv::ObjectStream& ar) override {
    if (ar.IsLoading()) return mv::Status::Ok();
    WriteStoredCell(ar, *this, width);
    WriteStoredCell(ar, *this, height);
    for (auto& member : m_members) (void)member->Serialize(ar);
    return mv::Status::Ok();
  }
  CMVSIOwner* GetContainer() override { return m_container; }
  bool SetContainer(CMVSIOwner* container) override {
    m_container = container;
    return true;
  }
  bool GetObjectId(std::int32_t& id) const override {
    id = m_id;
    return true;
  }
  CMVSIOwner* GetChild(std::int32_t index) override {
    return index >= 0 && index < static_cast<std::int32_t>(m_members.size()) ? m_members[index].get() : nullptr;
  }
  FixtureShape& AddMember(std::int32_t id) {
    m_members.push_back(std::make_unique<FixtureShape>(id, this));
    return *m_members.back();
  }

  CMVDoubleProp width, height;

 protected:
  CMVProperty* GetSingleCell(int number) override {
    if (number == 1) return &width;
    if (number == 2) return &height;
    return nullptr;
  }

 private:
  std::int32_t m_id;
  CMVSIOwner* m_container;
  std::vector<std::unique_ptr<FixtureShape>> m_members;
};

struct FixtureDocument {
  std::unique_ptr<CMVDocument> document;
  CMVPage* page = nullptr;
  FixtureGroup* group = nullptr;
  FixtureShape* first = nullptr;   // identifier 1, geometry 2 sections x 3 rows, 3 variable rows
  FixtureShape* second = nullptr;  // identifier 2, geometry 1 section x 2 rows
  CMVStyle* normal = nullptr;      // every group
  CMVStyle* accent = nullptr;      // line and fill only
};

inline FixtureDocument MakeFixtureDocument() {
  FixtureDocument f;
  f.document = std::make_unique<CMVDocument>();
  f.document->SetTitle(u"Fixture");
  f.page = &f.document->AddPage(u"Page-1");
  auto group = std::make_unique<FixtureGroup>(3, f.page);
  f.group = group.get();
  f.page->AddObject(std::move(group));
  f.first = &f.group->AddMember(1);
  f.second = &f.group->AddMember(2);
  f.document->RegisterShape(1, f.first);
  f.document->RegisterShape(2, f.second);
  f.document->RegisterShape(3, f.group);

  f.first->AddGeometrySection(3);
  f.first->AddGeometrySection(3);
  for (int i = 0; i < 3; ++i) f.first->AddVariableRow();
  f.first->width.SetDouble(400);
  f.first->height.SetDouble(200);
  f.first->Row(1, 2).x.SetDouble(12.5);
  f.first->lineColor.SetColor(MV_COLOR(0x100000FF));
  f.second->AddGeometrySection(2);
  f.second->width.SetDouble(100);
  f.second->height.SetDouble(50);
  f.group->width.SetDouble(500);

  f.normal = &f.document->AddStyle(std::make_unique<CMVStyle>(u"Normal", nullptr));
  f.accent = &f.document->AddStyle(std::make_unique<CMVStyle>(u"Accent", nullptr));
  f.accent->SetIncludes(CMVStyle::kLine | CMVStyle::kFill);
  f.accent->GetCell(212)->SetColor(MV_COLOR(0x1000FF00));
  return f;
}

// The stored form of the whole fixture: document cells, pages with their
// objects, and the styles with their cells.
inline std::vector<std::uint8_t> StoredBytes(FixtureDocument& f) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  CMVDocument& doc = *f.document;
  (void)doc.Serialize(ar);
  out.I32(doc.GetPageCount());
  for (int i = 0; i < doc.GetPageCount(); ++i) {
    CMVPage& page = *doc.GetPageAt(i);
    (void)page.Serialize(ar);
    out.I32(static_cast<std::int32_t>(page.GetObjectCount()));
    for (std::size_t k = 0; k < page.GetObjectCount(); ++k) (void)page.GetObjectAt(k)->Serialize(ar);
  }
  out.I32(doc.GetStyleCount());
  for (int i = 0; i < doc.GetStyleCount(); ++i) {
    CMVStyle& style = *doc.GetStyleAt(i);
    ar.WriteString(style.GetName());
    out.U8(style.GetIncludes());
    for (int number = 210; number <= 248; ++number) {
      if (CMVLinkProperty* cell = style.GetCell(number)) WriteStoredCell(ar, doc, *cell);
    }
  }
  return out.Take();
}

}  // namespace mv::testing
