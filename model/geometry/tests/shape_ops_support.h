// Shared pieces of the shape operation tests: a page without a document,
// shapes with real rows holding their generated formulas, the stored form
// of a shape (every cell with its formula, and the rows' kinds), and a
// replay of recorded commands the way the document's interpreter applies
// them, so that undo and redo can be checked byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <memory>
#include <vector>

#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_commands.h"
#include "model/geometry/spline_segment.h"
#include "model/shapes/place_object.h"
#include "model/shapes/tests/install_formulas.h"

namespace mv::testing {

// A page: the identity mapping, fresh identifiers, and optionally a stand-in
// document (Separate wants one).
class OpsPage : public CMVPaintOwner, public mv::WorldTransformer {
 public:
  CMVSIOwner* GetDocument() override { return document; }
  CMVSIOwner* GetMasterDoc() override { return nullptr; }
  CMVSIOwner* GetPage() override { return nullptr; }
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }
  std::uint32_t NewObjectId() override { return ++lastId; }
  CMVCommonObj* FindServiceObjById(std::int32_t id) override { return id == guideId ? guide : nullptr; }
  CMVSIOwner* document = nullptr;
  CMVCommonObj* guide = nullptr;  // the one service object, under `guideId`
  std::int32_t guideId = 0;
  std::uint32_t lastId = 0;
};

// A shape whose frame spans `origin` to origin + (w, h) on the page.
inline std::unique_ptr<CMVShape> NewShape(OpsPage& page, MVDPoint origin, double w, double h) {
  auto shape = CMVShape::CreateInRect(&page, page.NewObjectId(), origin.x + w / 2, origin.y + h / 2, w, h);
  shape->LocPinXCell().SetDouble(w / 2);
  shape->LocPinYCell().SetDouble(h / 2);
  return shape;
}

// Section `s` (added when missing) as a polyline from its start through
// `points` (local), every cell with its generated formula.
inline CMVGeometrySection& Polyline(CMVShape& shape, int s, std::initializer_list<MVDPoint> points) {
  while (shape.GetSectionCount() <= s) (void)shape.AddEmptySection();
  CMVGeometrySection& section = *shape.GetSection(s);
  auto it = points.begin();
  section.GetSegment(0)->SetEndPointValues(it->x, it->y);
  section.GetSegment(0)->ApplyDefaultFormulas(shape);
  for (++it; it != points.end(); ++it) {
    auto row = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kLine, nullptr);
    row->SetEndPoint(it->x, it->y);
    CMVLineSegment& ref = *row;
    section.AppendSegment(std::move(row));
    ref.ApplyDefaultFormulas(shape);
  }
  section.RebuildPointCaches();
  return section;
}

// The polyline closed by the closing formulas and filled.
inline CMVGeometrySection& Polygon(CMVShape& shape, int s, std::initializer_list<MVDPoint> points) {
  CMVGeometrySection& section = Polyline(shape, s, points);
  const MVDPoint start = section.GetSegment(0)->GetEndPoint();
  auto row = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kLine, nullptr);
  row->SetEndPoint(start.x, start.y);
  CMVLineSegment& ref = *row;
  section.AppendSegment(std::move(row));
  (void)ref.BindEndToVertex(shape, s, 0);
  section.SetFilledValue(1);
  section.RebuildPointCaches();
  return section;
}

inline std::vector<MVDPoint> Points(const CMVGeometrySection& section) {
  std::vector<MVDPoint> points;
  for (int r = 0; r < section.GetSegmentCount(); ++r) points.push_back(section.GetSegment(r)->GetEndPoint());
  return points;
}

inline ::testing::AssertionResult SamePoints(const CMVGeometrySection& section, std::vector<MVDPoint> want) {
  const std::vector<MVDPoint> got = Points(section);
  bool same = got.size() == want.size();
  for (std::size_t i = 0; same && i < got.size(); ++i)
    same = std::fabs(got[i].x - want[i].x) < 1e-6 && std::fabs(got[i].y - want[i].y) < 1e-6;
  if (same) return ::testing::AssertionSuccess();
  auto text = [](const std::vector<MVDPoint>& v) {
    std::string s;
    for (const MVDPoint& p : v) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
  };
  return ::testing::AssertionFailure() << "got " << text(got) << "want " << text(want);
}

// The stored form: the structure (sections, row kinds, ellipse reference
// points, the one-dimensional flag) and every cell, formulas unbound.
inline std::vector<std::uint8_t> StoredForm(CMVShape& shape) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  out.U8(shape.IsOneDimensional() ? 1 : 0);
  out.I32(shape.GetSectionCount());
  for (int s = 0; s < shape.GetSectionCount(); ++s) {
    const CMVGeometrySection& section = *shape.GetSection(s);
    out.I32(section.GetSegmentCount());
    for (int r = 0; r < section.GetSegmentCount(); ++r) {
      CMVSegment& row = *section.GetSegment(r);
      out.U8(row.GetKindByte());
      if (CMVLineSegment* line = row.AsLineSegment(); line && line->GetArcData()) {
        out.F64(line->GetArcData()->refX);
        out.F64(line->GetArcData()->refY);
      }
    }
  }
  for (const auto& [cell, number] : shape.ListCells()) {
    out.I32(number);
    if (cell->HasFormula()) {
      auto copy = cell->Clone();
      (void)shape.UnbindReferences(copy->GetFormula());
      (void)copy->Serialize(ar);
    } else {
      (void)cell->Serialize(ar);
    }
  }
  return out.Take();
}

// Applies one command as the document's interpreter does; the inverse goes
// to `inverse`.
inline bool ApplyForTest(CMVCommand& command, CMVUndoManager* inverse) {
  const int type = command.GetType();
  CMVSIOwner* owner = command.GetTarget() ? command.GetTarget()->AsSIOwner() : nullptr;
  if (type == CMVCommand::kFormula) {
    auto* record = dynamic_cast<MVFormulaRecord*>(command.GetSaved());
    if (owner == nullptr || record == nullptr) return false;
    if (inverse) {
      if (auto back = owner->NewFormulaCommand(record->cell, record->number)) inverse->Add(std::move(back));
    }
    const CMVFormula* saved = record->clone->GetFormula();
    const std::uint8_t flags = saved ? saved->GetFlags() : 0;
    record->cell->CopyFrom(*record->clone);
    (void)owner->RecompileFromText(record->cell, record->number, nullptr);
    if (saved && record->cell->GetFormula()) record->cell->GetFormula()->SetFlags(flags);
    return true;
  }
  if (type == CMVCommand::kSetDouble) {
    auto* record = dynamic_cast<MVValueRecord<double>*>(command.GetSaved());
    return owner && record && (owner->SetDouble(record->cell, 0, record->old, inverse, type), true);
  }
  if (type == CMVCommand::kSetBool) {
    auto* record = dynamic_cast<MVValueRecord<bool>*>(command.GetSaved());
    return owner && record && (owner->SetBool(record->cell, 0, record->old, inverse, type), true);
  }
  if (mv::IsShapeGeometryCommand(type)) return mv::ApplyShapeGeometryCommand(command, inverse);
  if (mv::IsPlacementCommand(type)) return mv::ApplyPlacementCommand(command, inverse);
  ADD_FAILURE() << "no replay for command " << type;
  return false;
}

// Replays a group newest first and answers the inverse group.
inline MVUndoGroup Replay(MVUndoGroup& group) {
  CMVUndoManager inverse;
  inverse.Begin();
  for (auto it = group.rbegin(); it != group.rend(); ++it) EXPECT_TRUE(ApplyForTest(**it, &inverse));
  MVUndoGroup result = std::move(*inverse.GetRecordingGroup());
  inverse.GetRecordingGroup()->clear();
  return result;
}

inline ::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", first difference at "
                                       << i;
}

// Runs `action` with a recorder and checks that undo, redo and undo again
// give back the stored forms before and after; answers the recorded types.
template <typename Action>
std::vector<int> ExpectUndoRedo(CMVShape& shape, Action action) {
  std::vector<int> types;
  const auto before = StoredForm(shape);
  CMVUndoManager undo;
  undo.Begin();
  action(&undo);
  MVUndoGroup done = std::move(*undo.GetRecordingGroup());
  undo.GetRecordingGroup()->clear();
  for (const auto& command : done) types.push_back(command->GetType());
  const auto after = StoredForm(shape);
  EXPECT_FALSE(SameBytes(after, before)) << "the action changed nothing";
  MVUndoGroup redo = Replay(done);
  EXPECT_TRUE(SameBytes(StoredForm(shape), before)) << "undo";
  MVUndoGroup again = Replay(redo);
  EXPECT_TRUE(SameBytes(StoredForm(shape), after)) << "redo";
  (void)Replay(again);
  EXPECT_TRUE(SameBytes(StoredForm(shape), before)) << "undo again";
  return types;
}

}  // namespace mv::testing
