#include "model/geometry/shape_commands.h"

#include <climits>

#include "core/mv_formula.h"
#include "core/undo_manager.h"
#include "model/geometry/mv_shape.h"

namespace {

CMVShape* ShapeOf(const CMVCommand& command) { return dynamic_cast<CMVShape*>(command.GetTarget()); }

// A cell back in the shape: its formula is compiled against the shape again
// (keeping its own flags, as the document's formula replay does) and the
// graph hears of it.
void Relink(CMVShape& shape, CMVProperty* cell, int number) {
  if (cell == nullptr) return;
  if (const CMVFormula* formula = cell->GetFormula()) {
    const std::uint8_t flags = formula->GetFlags();
    (void)shape.RecompileFromText(cell, number, nullptr);
    if (CMVFormula* compiled = cell->GetFormula()) compiled->SetFlags(flags);
  }
  shape.AfterChange(cell);
}

void RelinkRow(CMVShape& shape, CMVSegment& row) {
  Relink(shape, row.GetXCell(), mv::prop::kGeometryX);
  Relink(shape, row.GetYCell(), mv::prop::kGeometryY);
  Relink(shape, row.GetACell(), mv::prop::kGeometryA);
  Relink(shape, row.GetBCell(), mv::prop::kGeometryB);
  Relink(shape, row.GetCCell(), mv::prop::kGeometryC);
  Relink(shape, row.GetDCell(), mv::prop::kGeometryD);
}

void RelinkSection(CMVShape& shape, CMVGeometrySection& section) {
  for (int r = 0; r < section.GetSegmentCount(); ++r) RelinkRow(shape, *section.GetSegment(r));
  Relink(shape, &section.GetVisibleCell(), CMVGeometrySection::kVisibleNumber);
  Relink(shape, &section.GetFilledCell(), CMVGeometrySection::kFilledNumber);
}

void Settle(CMVShape& shape) {
  shape.RebuildGeometryCaches();
  shape.RecalcBounds();
}

bool ApplyFrame(CMVShape& shape, CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<MVFrameRecord*>(command.GetSaved());
  if (record == nullptr) return false;
  if (inverse) {
    inverse->Add(std::make_unique<CMVCommand>(
        mv::shape_cmd::kFrame, command.GetTarget(),
        std::make_unique<MVFrameRecord>(shape.LocalToParent(MVDPoint{0, 0}), shape.GetWidth(), shape.GetHeight(),
                                        MVDPoint{shape.GetLocPinX(), shape.GetLocPinY()})));
  }
  const auto set = [&shape](CMVDoubleProp& cell, double value) {
    cell.SetDouble(value);
    shape.NotifyCellSet(&cell);
  };
  set(shape.WidthCell(), record->width);
  set(shape.HeightCell(), record->height);
  set(shape.LocPinXCell(), record->locPin.x);
  set(shape.LocPinYCell(), record->locPin.y);
  // The pin moves the frame's origin back to where it was on the parent.
  const MVDPoint now = shape.LocalToParent(MVDPoint{0, 0});
  set(shape.PinXCell(), shape.GetPinX() + record->origin.x - now.x);
  set(shape.PinYCell(), shape.GetPinY() + record->origin.y - now.y);
  Settle(shape);
  return true;
}

bool RemoveInsertedRow(CMVShape& shape, CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<MVRowInsertRecord*>(command.GetSaved());
  CMVGeometrySection* section = record ? shape.GetSection(record->section) : nullptr;
  if (section == nullptr || record->row < 1 || record->row >= section->GetSegmentCount()) return false;
  const bool last = record->row == section->GetSegmentCount() - 1;
  std::unique_ptr<CMVSegment> row = section->RemoveSegment(&shape, record->row, inverse, false);
  if (row == nullptr) return false;
  if (inverse) {
    inverse->Add(std::make_unique<CMVCommand>(
        last ? mv::shape_cmd::kLastRowRemoved : mv::shape_cmd::kRowRemoved, command.GetTarget(),
        std::make_unique<MVRowRemoveRecord>(record->section, std::move(row), last ? INT_MAX : record->row - 1,
                                            record->adjust != 0, record->row)));
  }
  Settle(shape);
  return true;
}

bool PutRowBack(CMVShape& shape, CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<MVRowRemoveRecord*>(command.GetSaved());
  CMVGeometrySection* section = record ? shape.GetSection(record->section) : nullptr;
  if (section == nullptr || record->segment == nullptr || record->row < 1 ||
      record->row > section->GetSegmentCount()) {
    return false;
  }
  CMVSegment& row = *record->segment;
  section->PutSegmentBack(record->row, std::move(record->segment));
  RelinkRow(shape, row);
  shape.NotifyCellSet(row.GetXCell());
  shape.NotifyCellSet(row.GetYCell());
  if (inverse) {
    inverse->Add(std::make_unique<CMVCommand>(
        mv::shape_cmd::kRowInserted, command.GetTarget(),
        std::make_unique<MVRowInsertRecord>(record->section, record->position, record->adjust != 0, record->row)));
  }
  Settle(shape);
  return true;
}

bool PutSectionBack(CMVShape& shape, CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<MVSectionRecord*>(command.GetSaved());
  if (record == nullptr || record->section == nullptr || record->at < 0 || record->at > shape.GetSectionCount()) {
    return false;
  }
  CMVGeometrySection& section = *record->section;
  shape.InsertGeometrySection(std::move(record->section), record->at);
  RelinkSection(shape, section);
  if (inverse) {
    inverse->Add(std::make_unique<CMVCommand>(mv::shape_cmd::kSectionInserted, command.GetTarget(),
                                              std::make_unique<MVSectionRecord>(record->index, nullptr, record->at)));
  }
  Settle(shape);
  return true;
}

bool RemoveInsertedSection(CMVShape& shape, CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<MVSectionRecord*>(command.GetSaved());
  if (record == nullptr || record->at < 0 || record->at >= shape.GetSectionCount()) return false;
  shape.GetSection(record->at)->RemoveFromGraph(shape, inverse);
  std::unique_ptr<CMVGeometrySection> section = shape.TakeSectionOut(record->at);
  if (inverse) {
    inverse->Add(std::make_unique<CMVCommand>(
        mv::shape_cmd::kSectionRemoved, command.GetTarget(),
        std::make_unique<MVSectionRecord>(record->index, std::move(section), record->at)));
  }
  Settle(shape);
  return true;
}

bool PutSplineInfoBack(CMVShape& shape, CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<MVSplineInfoRecord*>(command.GetSaved());
  if (record == nullptr) return false;
  if (inverse) {
    inverse->Add(std::make_unique<CMVCommand>(mv::shape_cmd::kSplineInfo, command.GetTarget(),
                                              std::make_unique<MVSplineInfoRecord>(shape.SplineInfo(), record->moved)));
  }
  shape.SplineInfo() = record->info;
  if (!record->moved) shape.RecomputeSplineHandles();
  return true;
}

}  // namespace

bool mv::IsShapeGeometryCommand(int type) {
  switch (type) {
    case shape_cmd::kFrame:
    case shape_cmd::kRowInserted:
    case shape_cmd::kRowRemoved:
    case shape_cmd::kLastRowRemoved:
    case shape_cmd::kTableRowInserted:
    case shape_cmd::kSectionRemoved:
    case shape_cmd::kLastSectionRemoved:
    case shape_cmd::kSectionInserted:
    case shape_cmd::kSplineInfo:
      return true;
    default:
      return false;
  }
}

bool mv::ApplyShapeGeometryCommand(CMVCommand& command, CMVUndoManager* inverse) {
  CMVShape* shape = ShapeOf(command);
  if (shape == nullptr) return false;
  switch (command.GetType()) {
    case shape_cmd::kFrame: return ApplyFrame(*shape, command, inverse);
    case shape_cmd::kRowInserted:
    case shape_cmd::kTableRowInserted: return RemoveInsertedRow(*shape, command, inverse);
    case shape_cmd::kRowRemoved:
    case shape_cmd::kLastRowRemoved: return PutRowBack(*shape, command, inverse);
    case shape_cmd::kSectionRemoved:
    case shape_cmd::kLastSectionRemoved: return PutSectionBack(*shape, command, inverse);
    case shape_cmd::kSectionInserted: return RemoveInsertedSection(*shape, command, inverse);
    case shape_cmd::kSplineInfo: return PutSplineInfoBack(*shape, command, inverse);
    default: return false;
  }
}
