// A small shape for the geometry tests: a property owner with Width, Height
// and Angle cells, geometry sections of real rows, proportional default
// formulas compiled by the real formula compiler, a shifting local/page
// mapping, and a log of the change notices it received.
#pragma once

#include <charconv>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/mv_command.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "formula/formula_evaluator.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/transformer.h"

namespace mv::testing {

// Local coordinates are page coordinates shifted by `offset`.
class ShiftTransformer : public WorldTransformer {
 public:
  MVDPoint offset;
  MVDPoint LocalToWorld(const MVDPoint& p, const CMVTool* = nullptr) const override {
    return {p.x + offset.x, p.y + offset.y};
  }
  MVDPoint WorldToLocal(const MVDPoint& p, const CMVTool* = nullptr) const override {
    return {p.x - offset.x, p.y - offset.y};
  }
};

class TestShape : public CMVSIOwner, public IGeometryOwner {
 public:
  TestShape(double width = 100, double height = 50) {
    InstallFormulaEngine();
    m_width.SetDouble(width);
    m_height.SetDouble(height);
  }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }

  // Rows of section `s` (appended when missing), linked to the row before.
  template <typename Row, typename... Args>
  Row& Add(int s, Args&&... args) {
    while (static_cast<int>(sections.size()) <= s) sections.push_back(std::make_unique<CMVGeometrySection>());
    auto row = std::make_unique<Row>(std::forward<Args>(args)...);
    Row& ref = *row;
    sections[s]->AppendSegment(std::move(row));
    return ref;
  }

  // --- IGeometryOwner ------------------------------------------------------
  CMVSIOwner& GetCellOwner() override { return *this; }
  const CMVTransformer& GetTransformer() const override { return transformer; }
  // Geometry x cells read Width*k, y cells Height*k (guarded); other cells
  // and a zero size drop the formula.
  void SetDefaultFormula(CMVProperty* cell, int number, bool, CMVUndoManager* undo) override {
    if (undo) {
      if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
    }
    const bool xLike = number == 14 || number == 16;
    const bool yLike = number == 15 || number == 17;
    const double size = xLike ? m_width.GetDouble() : m_height.GetDouble();
    if ((!xLike && !yLike) || size == 0) {
      (void)RemoveFormula(nullptr, cell, number);
      return;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, cell->GetDouble() / size).ptr;
    const std::string text = std::string(xLike ? "Width*" : "Height*") + std::string(buffer, end);
    if (SetFormula(nullptr, cell, number, std::u16string(text.begin(), text.end()), true, false)) {
      if (CMVFormula* f = cell->GetFormula()) f->SetFlag(CMVFormula::kGuarded);
    }
    ++defaultFormulaCalls;
  }
  bool DropFormula(CMVUndoManager* undo, CMVProperty* cell, int number) override {
    return RemoveFormula(undo, cell, number);
  }
  void NotifyCellSet(CMVProperty* cell) override {
    cell->SetValid();
    notified.push_back(cell);
  }
  void PropagateCellChange(CMVProperty* cell) override { propagated.push_back(cell); }
  double GetWidthValue() const override { return m_width.GetDouble(); }
  double GetHeightValue() const override { return m_height.GetDouble(); }
  double GetAngleValue() const override { return angle; }
  bool IsOneDimensional() const override { return false; }
  double GetSplineSmoothness() const override { return 50; }
  bool IsHandleSelected(const MVGeometryHandle& h) const override {
    return selected.count({h.kind, h.key1, h.key2, h.index}) != 0;
  }
  bool FindRow(const CMVSegment& row, int& section, int& rowIndex) const override {
    for (std::size_t s = 0; s < sections.size(); ++s) {
      for (int r = 0; r < sections[s]->GetSegmentCount(); ++r) {
        if (sections[s]->GetSegment(r) == &row) {
          section = static_cast<int>(s);
          rowIndex = r;
          return true;
        }
      }
    }
    return false;
  }

  CMVDoubleProp& Width() { return m_width; }

  std::vector<std::unique_ptr<CMVGeometrySection>> sections;
  ShiftTransformer transformer;
  double angle = 0;
  std::set<std::tuple<int, int, int, int>> selected;  // kind, key1, key2, index
  std::vector<CMVProperty*> notified;
  std::vector<CMVProperty*> propagated;
  int defaultFormulaCalls = 0;

 protected:
  CMVProperty* GetSingleCell(int n) override {
    return n == 1 ? &m_width : n == 2 ? &m_height : nullptr;
  }
  CMVProperty* GetGeometryCell(int n, int section, int row) override {
    if (section < 0 || section >= static_cast<int>(sections.size())) return nullptr;
    CMVSegment* found = sections[section]->GetSegment(row);
    if (!found) return nullptr;
    CMVSegment& r = *found;
    CMVDoubleProp* cells[] = {r.GetXCell(), r.GetYCell(), r.GetACell(), r.GetBCell(), r.GetCCell(), r.GetDCell()};
    return n >= 14 && n <= 19 ? cells[n - 14] : nullptr;
  }
  CMVProperty* GetSectionCell(int n, int section) override {
    if (section < 0 || section >= static_cast<int>(sections.size())) return nullptr;
    return n == 20 ? &sections[section]->GetVisibleCell() : n == 21 ? &sections[section]->GetFilledCell() : nullptr;
  }
  int GetGeometrySectionCount() const override { return static_cast<int>(sections.size()); }
  int GetGeometryRowCount(int section) const override {
    return section >= 0 && section < static_cast<int>(sections.size()) ? sections[section]->GetSegmentCount() : 0;
  }

 private:
  CMVDoubleProp m_width;
  CMVDoubleProp m_height;
};

// Puts back what one recorded group changed, newest command first, the way
// the document's command interpreter applies formula and ellipse commands.
inline void UndoGroup(CMVUndoManager& undo) {
  MVUndoGroup* group = undo.GetRecordingGroup();
  ASSERT_NE(group, nullptr);
  for (auto it = group->rbegin(); it != group->rend(); ++it) {
    CMVCommand& command = **it;
    if (command.GetType() == CMVCommand::kFormula) {
      auto* record = static_cast<MVFormulaRecord*>(command.GetSaved());
      record->cell->CopyFrom(*record->clone);
    } else if (command.GetType() == CMVLineSegment::kCommandEllipseData) {
      auto* record = static_cast<MVEllipseDataRecord*>(command.GetSaved());
      record->row->GetArcData()->refX = record->refX;
      record->row->GetArcData()->refY = record->refY;
    }
  }
}

}  // namespace mv::testing
