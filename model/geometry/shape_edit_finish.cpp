// The common end of the shape's geometry edits.
#include "core/undo_manager.h"
#include "model/geometry/placement_cells_internal.h"
#include "model/geometry/mv_shape.h"

void CMVShape::GivePinDefaultFormulas() {
  if (m_owner == nullptr) return;
  for (auto [cell, number] : {std::pair{&PinXCell(), kPinXNumber}, std::pair{&PinYCell(), kPinYNumber}})
    if (!cell->IsLocked()) m_owner->SetChildDefaultFormula(this, cell, number, true, nullptr);
}

bool CMVShape::FinishGeometryEdit(CMVUndoManager* undo, const CMVTool& tool, const MVGeometryHandle& hit) {
  CMVGeometrySection* section = GetSection(hit.key1);
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  if (section && section->CloseIfEndsMeet(tool, *this, (hit.kind & CMVGeometrySection::kOpenEnd) != 0) &&
      !section->GetFilledCell().IsLocked()) {
    if (undo) {
      if (auto command = NewFormulaCommand(&section->GetFilledCell(), CMVGeometrySection::kFilledNumber))
        undo->Add(std::move(command));
    }
    section->SetFilledValue(1);
  }
  FitFrame(undo, true);
  RecalcBounds();
  // A cell that keeps a formula of its own, or whose formula is locked,
  // keeps it.
  const auto giveDefault = [this](CMVDoubleProp& cell, int number) {
    if (m_owner && !cell.HasActiveFormula() && !cell.IsLocked())
      m_owner->SetChildDefaultFormula(this, &cell, number, false, nullptr);
  };
  if (IsOneDimensional()) {
    if (CMVEndPointCells* ends = GetEndPointCells()) {
      CMVDoubleProp* cells[] = {&ends->beginX, &ends->beginY, &ends->endX, &ends->endY};
      for (int i = 0; i < 4; ++i) giveDefault(*cells[i], kBeginXNumber + i);
    }
    giveDefault(HeightCell(), kHeightNumber);
    return true;
  }
  giveDefault(WidthCell(), kWidthNumber);
  giveDefault(HeightCell(), kHeightNumber);
  if (m_owner && !PinXCell().IsLocked() && IsPinXFreeOfGuide()) {
    m_owner->SetChildDefaultFormula(this, &PinXCell(), kPinXNumber, false, nullptr);
    NotifyCellSet(&PinXCell());
  }
  if (PinYCell().IsLocked()) return true;
  if (!IsPinYFreeOfGuide()) return false;
  if (m_owner) {
    m_owner->SetChildDefaultFormula(this, &PinYCell(), kPinYNumber, false, nullptr);
    NotifyCellSet(&PinYCell());
  }
  return true;
}
