// Owners for the placed-object tests: a document with a dependency graph, a
// page that ends the mapping chain, and a group that is itself a placed
// object owning members (the nesting a real group has). The document model
// lives above this library, so the tests bring their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/undo_manager.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/tests/install_formulas.h"

namespace mv::testing {

class TestDocument : public CMVSIOwner {
 public:
  CMVSIOwner* GetDocument() override { return this; }
  CMVDependencyGraph* GetDependencyGraph() override { return &graph; }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }

  CMVDependencyGraph graph;
};

// Answers fixed sides and remembers the targets it was told.
class TestConnectionTable : public mv::IConnectionTable {
 public:
  void SetBeginTarget(std::int32_t, std::int32_t target) override { begin = target; }
  void SetEndTarget(std::int32_t, std::int32_t target) override { end = target; }
  bool HasBeginTarget(std::int32_t, std::int32_t target) const override { return begin == target; }
  bool HasEndTarget(std::int32_t, std::int32_t target) const override { return end == target; }
  void ClearBeginTarget(std::int32_t) override { begin = -1; }
  void ClearEndTarget(std::int32_t) override { end = -1; }
  void RemoveEntry(std::int32_t) override { begin = end = -1; }
  int ChooseBeginSide(std::int32_t) override { return side; }
  int ChooseEndSide(std::int32_t) override { return side; }

  std::int32_t begin = -1, end = -1;
  int side = 4;
};

class TestPage : public CMVSIOwner, public mv::WorldTransformer, public CMVPaintOwner {
 public:
  explicit TestPage(TestDocument* document) : m_document(document) {}
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVSIOwner* AsSIOwner() override { return this; }
  CMVSIOwner* GetDocument() override { return m_document; }
  CMVSIOwner* GetMasterDoc() override { return m_document; }
  CMVSIOwner* GetPage() override { return this; }
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }
  CMVSIOwner* FindObjectById(std::int32_t) override { return nullptr; }
  mv::IConnectionTable* GetConnectionTable() override { return table; }

  mv::IConnectionTable* table = nullptr;  // not owned

 private:
  TestDocument* m_document;
};

// A placed object whose protection the test sets.
class TestPlaced : public CMVPlaceObject {
 public:
  using CMVPlaceObject::CMVPlaceObject;
  bool IsLocked(int kind) const override { return kind >= 0 && kind < 16 && locks[kind]; }
  bool locks[16] = {};
};

// A placed object that owns members: a stand-in for a group.
class TestGroup : public TestPlaced, public CMVPaintOwner {
 public:
  using TestPlaced::TestPlaced;
  CMVSIOwner* AsSIOwner() override { return this; }
  CMVCommonObj* AsCommonObj() override { return this; }
  CMVPlaceObject* AsPlaceObject() override { return this; }
  CMVSIOwner* GetDocument() override { return CMVPlaceObject::GetDocument(); }
  CMVSIOwner* GetMasterDoc() override { return CMVPlaceObject::GetMasterDoc(); }
  CMVSIOwner* GetPage() override { return CMVPlaceObject::GetPage(); }
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }
  CMVSIOwner* FindObjectById(std::int32_t id) override { return CMVPlaceObject::FindObjectById(id); }
};

// Puts a transformer's placement in one call (values only, no formulas).
inline void Place(CMVPlaceObject& o, double pinX, double pinY, double w, double h, double locX, double locY,
                  double angle = 0, bool flipX = false, bool flipY = false) {
  o.PinXCell().SetDouble(pinX);
  o.PinYCell().SetDouble(pinY);
  o.WidthCell().SetDouble(w);
  o.HeightCell().SetDouble(h);
  o.LocPinXCell().SetDouble(locX);
  o.LocPinYCell().SetDouble(locY);
  o.AngleCell().SetDouble(angle);
  o.FlipXCell().SetBool(flipX);
  o.FlipYCell().SetBool(flipY);
}

// Replays an undo group last command first, as the document does: the
// placed object's own commands, formula commands (199) and double values
// (260). Inverse commands go to `inverse` when given.
inline void ExpectPoint(const MVDPoint& got, double x, double y, double eps = 1e-8) {
  EXPECT_NEAR(got.x, x, eps);
  EXPECT_NEAR(got.y, y, eps);
}

inline bool Replay(MVUndoGroup& group, CMVDependencyGraph& graph, CMVUndoManager* inverse) {
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    CMVCommand& command = **it;
    if (mv::ApplyPlacementCommand(command, inverse)) continue;
    CMVSIOwner* owner = command.GetTarget() ? command.GetTarget()->AsSIOwner() : nullptr;
    if (owner == nullptr) return false;
    if (command.GetType() == CMVCommand::kFormula) {
      auto& saved = static_cast<MVFormulaRecord&>(*command.GetSaved());
      if (inverse) inverse->Add(owner->NewFormulaCommand(saved.cell, saved.number));
      const CMVFormula* formula = saved.clone->GetFormula();
      const std::uint8_t flags = formula ? formula->GetFlags() : 0;
      saved.cell->CopyFrom(*saved.clone);
      graph.Unlink(saved.cell, false);
      (void)owner->RecompileFromText(saved.cell, saved.number, nullptr);
      if (formula && saved.cell->GetFormula()) saved.cell->GetFormula()->SetFlags(flags);
    } else if (command.GetType() == CMVCommand::kSetDouble) {
      auto& saved = static_cast<MVValueRecord<double>&>(*command.GetSaved());
      (void)owner->SetDouble(saved.cell, 0, saved.old, inverse, CMVCommand::kSetDouble);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace mv::testing
