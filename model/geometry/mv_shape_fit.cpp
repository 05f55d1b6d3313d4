// Fitting a shape's frame to its geometry: the frame becomes the bounding
// box of the rows, the rows move into it, and the pin moves so that the
// geometry stays where it is on the page.
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/mv_command.h"
#include "model/geometry/placement_cells_internal.h"
#include "core/undo_manager.h"
#include "model/geometry/mv_shape.h"

namespace {

bool Active(const CMVProperty& cell) {
  const auto* link = dynamic_cast<const CMVLinkProperty*>(&cell);
  return link != nullptr && link->HasActiveFormula();
}

}  // namespace

void CMVShape::FitToGeometry(CMVUndoManager* undo) {
  FitFrame(undo, true);
  RebuildGeometryCaches();
  RecalcBounds();
}

void CMVShape::FitFrame(CMVUndoManager* undo, bool notify) {
  if (IsOneDimensional()) {
    const CMVEndPointCells* ends = GetEndPointCells();
    if (ends && Active(ends->beginX) && Active(ends->beginY) && Active(ends->endX) && Active(ends->endY)) return;
  } else if (Active(WidthCell()) && Active(HeightCell())) {
    return;
  }
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  GetGeometryBounds(min, max);
  if (min.x > max.x || min.y > max.y) return;  // no row at all
  const double width = IsOneDimensional() ? GetWidth() : max.x - min.x;
  ApplyFrame({-min.x, -min.y}, width, max.y - min.y, undo, notify);
}

void CMVShape::ApplyFrame(MVDPoint offset, double width, double height, CMVUndoManager* undo, bool notify) {
  const double oldW = GetWidth(), oldH = GetHeight();
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdFrame, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<MVFrameRecord>(LocalToParent(MVDPoint{0, 0}), oldW, oldH,
                                                                           MVDPoint{GetLocPinX(), GetLocPinY()})));
  }
  const auto translate = [&](MVDPoint by) { TranslateGeometry(by, undo, notify); };
  if (IsLocked(kLockCalcWH)) {
    translate({0, 0});
    return;
  }
  const auto setSize = [&](CMVDoubleProp& cell, int number, double value) {
    cell.SetDouble(value);
    if (m_owner) m_owner->SetChildDefaultFormula(this, &cell, number, true, undo);
    if (notify) NotifyCellSet(&cell);
  };
  if (!IsOneDimensional()) {
    if (!Active(WidthCell()) && width != oldW) setSize(WidthCell(), kWidthNumber, width);
    if (!Active(HeightCell()) && height != oldH) setSize(HeightCell(), kHeightNumber, height);
    const MVDPoint o = LocalToParent(MVDPoint{0, 0});
    const MVDPoint t = LocalToParent(MVDPoint{-offset.x, -offset.y});
    // The local pin the new size gives (its formulas usually read the size).
    const double oldLocX = GetLocPinX(), oldLocY = GetLocPinY();
    LocPinXCell().Invalidate();
    LocPinXCell().Evaluate();
    LocPinYCell().Invalidate();
    LocPinYCell().Evaluate();
    const MVDPoint newLocPin{GetLocPinX(), GetLocPinY()};
    LocPinXCell().SetDouble(oldLocX);
    LocPinYCell().SetDouble(oldLocY);
    const MVDPoint n = LocalToParent(newLocPin);
    for (auto [cell, value] : {std::pair{&LocPinXCell(), newLocPin.x}, std::pair{&LocPinYCell(), newLocPin.y}}) {
      cell->SetDouble(value);
      if (Active(*cell)) {
        cell->Invalidate();
        cell->Evaluate();
      } else if (notify) {
        NotifyCellSet(cell);
      }
    }
    const auto setPin = [&](CMVDoubleProp& cell, int number, double value) {
      if (Active(cell)) return;
      cell.SetDouble(value);
      if (m_owner) m_owner->SetChildDefaultFormula(this, &cell, number, true, undo);
      if (notify) NotifyCellSet(&cell);
    };
    setPin(PinXCell(), kPinXNumber, t.x + n.x - o.x);
    setPin(PinYCell(), kPinYNumber, t.y + n.y - o.y);
    translate(offset);
  } else {
    if (!Active(HeightCell()) && !DoublesNearlyEqual(height, oldH)) {
      setSize(HeightCell(), kHeightNumber, height);
      if (!Active(LocPinYCell())) {
        LocPinYCell().SetDouble(GetLocPinY() + offset.y);
        SetDefaultFormula(&LocPinYCell(), kLocPinYNumber, true, undo);
        if (notify) NotifyCellSet(&LocPinYCell());
      }
    }
    translate({0, offset.y});
  }
  const double newW = GetWidth(), newH = GetHeight();
  if (std::fabs(newW - oldW) > 0.0001 || std::fabs(newH - oldH) > 0.0001) {
    for (const auto& section : m_sections)
      for (int r = 0; r < section->GetSegmentCount(); ++r)
        section->GetSegment(r)->RemapEllipseFractions(oldW, newW, oldH, newH, offset, *this, undo);
  }
}

void CMVShape::TranslateGeometry(MVDPoint offset, CMVUndoManager* undo, bool notify) {
  std::vector<CMVDoubleProp*> computed;
  for (const auto& section : m_sections) {
    for (int r = 0; r < section->GetSegmentCount(); ++r) {
      CMVSegment& row = *section->GetSegment(r);
      row.MoveBy(offset, this, undo, notify);
      for (auto [cell, number] : row.FormulaCells()) {
        if (undo) {
          if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
        }
        computed.push_back(cell);
      }
    }
  }
  // Cells a formula computes are not moved: they follow what they read (a row
  // bound to another row, the frame's size) at once, without a recalculation
  // pass, which not every caller runs. All are stale before any is evaluated,
  // so that one reading another computes it first.
  for (CMVDoubleProp* cell : computed) cell->Invalidate();
  for (CMVDoubleProp* cell : computed) cell->Evaluate();
}

void CMVShape::SetFrameAt(MVDPoint parentPoint, double width, double height, CMVUndoManager* undo) {
  const MVDPoint a = ParentToLocal(parentPoint);
  const MVDPoint b = ParentToLocal(LocalToParent(MVDPoint{0, 0}));
  ApplyFrame({b.x - a.x, b.y - a.y}, width, height, undo, true);
  RebuildGeometryCaches();
  RecalcBounds();
}
