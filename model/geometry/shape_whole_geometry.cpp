// Operations on the whole geometry of a shape: rotating it, sizing and
// fitting the frame without undo, turning a line into a box that keeps its
// geometry on the page, and the cell maintenance every section takes part in.
#include <cfloat>

#include "core/undo_manager.h"
#include "model/geometry/placement_cells_internal.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"

namespace {
constexpr int kLockCalcWHNumber = 60;
}  // namespace

bool CMVShape::IsSingleSegment() const {
  return m_sections.size() == 1 && m_sections.front()->GetSegmentCount() == 2;
}

void CMVShape::RotateGeometry(double angle, CMVUndoManager* undo) {
  const MVDPoint centre{GetLocPinX(), GetLocPinY()};
  for (const auto& section : m_sections)
    for (int r = section->GetSegmentCount() - 1; r >= 0; --r)
      section->GetSegment(r)->RotateAbout(centre, angle, this, undo);
}

void CMVShape::SizeToGeometry() {
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  GetGeometryBounds(min, max);
  if (min.x > max.x) return;
  (void)SetWidth(nullptr, max.x - min.x);
  (void)SetHeight(nullptr, max.y - min.y);
}

void CMVShape::FitFrameDirect() {
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  GetGeometryBounds(min, max);
  if (min.x > max.x) return;
  WidthCell().SetDouble(max.x - min.x);
  HeightCell().SetDouble(max.y - min.y);
  const MVDPoint m = LocalToParent(min);
  const MVDPoint c = LocalToParent(MVDPoint{GetWidth() / 2, GetHeight() / 2});
  const MVDPoint o = LocalToParent(MVDPoint{0, 0});
  (void)SetPinX(nullptr, c.x + m.x - o.x);
  (void)SetPinY(nullptr, c.y + m.y - o.y);
  (void)SetDouble(&LocPinXCell(), kLocPinXNumber, GetWidth() * 0.5, nullptr, 0);
  (void)SetDouble(&LocPinYCell(), kLocPinYNumber, GetHeight() * 0.5, nullptr, 0);
  TranslateGeometry({-min.x, -min.y}, nullptr, true);
  RebuildGeometryCaches();
  RecalcBounds();
}

void CMVShape::MakeTwoDimensionalKeepingGeometry(CMVUndoManager* undo) {
  if (IsLocked(kLockCalcWH)) {
    if (CMVProperty* lock = GetCell(kLockCalcWHNumber, 0, 0)) {
      (void)SetBool(lock, kLockCalcWHNumber, false, undo, CMVCommand::kSetBool);
    }
  }
  MakeTwoDimensional(undo);
  if (!AngleCell().IsLocked()) RotateGeometry(GetAngle(), undo);
  const double w0 = GetWidth(), h0 = GetHeight();
  if (!WidthCell().HasActiveFormula() && !HeightCell().HasActiveFormula()) {
    if (undo) {
      for (auto [cell, number] : {std::pair{&WidthCell(), 1}, std::pair{&HeightCell(), 2}})
        if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
    }
    SizeToGeometry();
  }
  const MVDPoint oldLocPin{GetLocPinX(), GetLocPinY()};
  if (undo) {
    for (auto [cell, number] : {std::pair{&LocPinXCell(), kLocPinXNumber}, std::pair{&LocPinYCell(), kLocPinYNumber},
                                std::pair{&PinXCell(), kPinXNumber}, std::pair{&PinYCell(), kPinYNumber}})
      if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
  }
  (void)SetDouble(&LocPinXCell(), kLocPinXNumber, GetWidth() * 0.5, nullptr, 0);
  (void)SetDouble(&LocPinYCell(), kLocPinYNumber, GetHeight() * 0.5, nullptr, 0);
  SetDefaultFormula(&LocPinXCell(), kLocPinXNumber, true, nullptr);
  SetDefaultFormula(&LocPinYCell(), kLocPinYNumber, true, nullptr);
  PinXCell().SetDouble(GetPinX() + GetLocPinX() - oldLocPin.x);
  PinYCell().SetDouble(GetPinY() + GetLocPinY() - oldLocPin.y);
  if (m_owner) {
    m_owner->SetChildDefaultFormula(this, &PinXCell(), kPinXNumber, true, nullptr);
    m_owner->SetChildDefaultFormula(this, &PinYCell(), kPinYNumber, true, nullptr);
  }
  const MVDPoint offset{GetLocPinX() - oldLocPin.x, GetLocPinY() - oldLocPin.y};
  for (const auto& section : m_sections)
    for (int r = 0; r < section->GetSegmentCount(); ++r)
      section->GetSegment(r)->RemapEllipseFractions(w0, GetWidth(), h0, GetHeight(), offset, *this, undo);
  (void)SetDouble(&AngleCell(), kAngleNumber, 0, undo, CMVCommand::kSetDouble);
}

void CMVShape::OnBeginDrag(CMVUndoManager* undo) {
  for (int s = 0; s < GetSectionCount(); ++s) {
    CMVGeometrySection& section = *m_sections[static_cast<std::size_t>(s)];
    for (int r = 0; r < section.GetSegmentCount(); ++r) {
      CMVSegment* row = section.GetSegment(r);
      if (row->GetRowKind() != mv::IGeometryRow::kCircularArc) continue;
      if (CMVLineSegment* line = row->AsLineSegment()) line->ConvertToEllipticArc(*this, s + 1, r + 1, undo);
    }
  }
}

void CMVShape::PropagateAllCells() {
  CMVArrowDrawPaint::PropagateAllCells();
  for (const auto& section : m_sections) section->NotifyCellsChanged(*this);
}

bool CMVShape::ScaleBy(double factor, bool honourLocks) {
  if (!CMVArrowDrawPaint::ScaleBy(factor, honourLocks)) return false;
  for (const auto& section : m_sections) section->Scale(factor);
  return true;
}
