// The shape's geometry rows with undo: inserting and removing rows (spline
// aware) for the property table, the vertex commands and the script.
#include <climits>

#include "core/undo_manager.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/row_kinds_internal.h"
#include "model/geometry/shape_commands.h"
#include "model/geometry/spline_segment.h"

namespace {

bool IsKind(const CMVSegment* row, int kind) { return row && row->GetRowKind() == kind; }

// Saves a row's point cells (and a spline row's handle) whole, value and
// formula, before an edit that moves them without commands of its own.
void SavePoint(CMVUndoManager* undo, CMVSIOwner& owner, CMVSegment& row) {
  if (undo == nullptr) return;
  const std::pair<CMVProperty*, int> cells[] = {{row.GetXCell(), mv::prop::kGeometryX},
                                                {row.GetYCell(), mv::prop::kGeometryY},
                                                {row.GetACell(), mv::prop::kGeometryA},
                                                {row.GetBCell(), mv::prop::kGeometryB}};
  for (const auto& [cell, number] : cells) {
    if (cell == nullptr) continue;
    if (auto command = owner.NewFormulaCommand(cell, number)) undo->Add(std::move(command));
  }
}

// Where InsertSegment puts a row inserted after `index`.
int LandingIndex(const CMVGeometrySection& section, int index) {
  return index == CMVGeometrySection::kAppend || index + 1 >= section.GetSegmentCount() ? section.GetSegmentCount()
                                                                                        : index + 1;
}

}  // namespace

bool CMVShape::RemoveSegmentRow(CMVUndoManager* undo, int sectionIndex, int position, bool adjust, bool noUndo) {
  CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr) return false;
  CMVUndoManager* recorder = noUndo ? nullptr : undo;
  const int count = section->GetSegmentCount();
  int row = position == CMVGeometrySection::kAppend ? count - 1 : position;
  if (row < 0 || row >= count) return false;
  while (row < count && IsKind(section->GetSegment(row), mv::IGeometryRow::kStart)) ++row;
  if (row >= count) return false;
  // The start rows a removal with `adjust` moves keep no commands of their own.
  if (recorder && adjust) {
    for (int i = row - 1; i >= 0 && IsStartKind(section->GetSegment(i)); --i)
      SavePoint(recorder, *this, *section->GetSegment(i));
  }
  std::unique_ptr<CMVSegment> removed = section->RemoveSegment(this, position, recorder, adjust);
  if (removed == nullptr) return false;
  if (recorder) {
    const bool last = position == CMVGeometrySection::kAppend || position == count - 1;
    const int saved = last ? INT_MAX : (position > 0 ? position - 1 : 0);
    recorder->Add(std::make_unique<CMVCommand>(
        last ? mv::shape_cmd::kLastRowRemoved : mv::shape_cmd::kRowRemoved, static_cast<CMVPlaceObject*>(this),
        std::make_unique<MVRowRemoveRecord>(sectionIndex, std::move(removed), saved, adjust, row)));
  }
  return true;
}

// The insertion shared by the row operations: `index` goes to InsertSegment,
// `recorded` into command `type`.
static void InsertRecorded(CMVShape& shape, CMVUndoManager* recorder, int sectionIndex,
                           std::unique_ptr<CMVSegment> segment, int index, int recorded, bool adjust, int type) {
  CMVGeometrySection* section = shape.GetSection(sectionIndex);
  if (section == nullptr || segment == nullptr) return;
  const int at = LandingIndex(*section, index);
  // A row that becomes the path's first drawn vertex moves the start rows
  // before it, which record nothing themselves.
  if (recorder && adjust && at < section->GetSegmentCount()) {
    CMVSegment* p = section->GetSegment(index);
    if (IsStartKind(p)) {
      SavePoint(recorder, shape, *p);
      if (IsKind(p, mv::IGeometryRow::kSplineStart) && p->GetPrevious()) SavePoint(recorder, shape, *p->GetPrevious());
    }
  }
  section->InsertSegment(&shape, std::move(segment), index, adjust);
  if (recorder) {
    recorder->Add(std::make_unique<CMVCommand>(type, static_cast<CMVPlaceObject*>(&shape),
                                               std::make_unique<MVRowInsertRecord>(sectionIndex, recorded, adjust, at)));
  }
}

void CMVShape::InsertSegmentAfter(CMVUndoManager* undo, int sectionIndex, std::unique_ptr<CMVSegment> segment,
                                  int position, bool adjust, bool noUndo) {
  const CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr) return;
  int index = position;
  if (position != CMVGeometrySection::kAppend && position + 1 == section->GetSegmentCount())
    index = CMVGeometrySection::kAppend;
  else if (position > 0 && position < CMVGeometrySection::kAppend)
    index = position + 1;
  InsertRecorded(*this, noUndo ? nullptr : undo, sectionIndex, std::move(segment), index, position, adjust,
                 mv::shape_cmd::kRowInserted);
}

void CMVShape::InsertSegmentAt(CMVUndoManager* undo, int sectionIndex, std::unique_ptr<CMVSegment> segment,
                               int position, bool adjust, bool noUndo) {
  const int recorded = position == 0 || position == CMVGeometrySection::kAppend ? position : position + 1;
  InsertRecorded(*this, noUndo ? nullptr : undo, sectionIndex, std::move(segment), position, recorded, adjust,
                 mv::shape_cmd::kRowInserted);
}

void CMVShape::InsertRow(CMVUndoManager* undo, int sectionIndex, int position, bool adjust,
                         std::unique_ptr<CMVSegment> segment) {
  CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr) return;
  if (segment) {
    if (position == section->GetSegmentCount())
      position = CMVGeometrySection::kAppend;
    else if (position != 0 && position != CMVGeometrySection::kAppend)
      position -= 1;
  } else {
    CMVSegment* row = section->GetSegment(position == CMVGeometrySection::kAppend ? section->GetSegmentCount() - 1
                                                                                   : position);
    if (row == nullptr) return;
    const bool spline = IsKind(row, mv::IGeometryRow::kSpline) || IsKind(row, mv::IGeometryRow::kSplineStart);
    const MVDPoint end = row->GetEndPoint();
    segment = MakeSegmentOfKind(spline ? mv::IGeometryRow::kSpline : mv::IGeometryRow::kLine, LocalToWorld(end));
    if (segment == nullptr) return;
    segment->SetEndPointValues(end.x, end.y);
    if (spline) {
      double a = row->GetACell()->GetDouble(), b = row->GetBCell()->GetDouble();
      if (IsKind(row, mv::IGeometryRow::kSplineStart)) {
        a = 2 * end.x - a;
        b = 2 * end.y - b;
      }
      segment->GetACell()->SetDouble(a);
      segment->GetBCell()->SetDouble(b);
    }
    segment->ApplyDefaultFormulas(*this);
    if (row == section->GetLastSegment() && section->IsClosed(false) && position > 0 &&
        position != CMVGeometrySection::kAppend) {
      position -= 1;
    }
  }
  const int recorded = position == CMVGeometrySection::kAppend ? position : position + 1;
  InsertRecorded(*this, undo, sectionIndex, std::move(segment), position, recorded, adjust,
                 mv::shape_cmd::kTableRowInserted);
  RebuildGeometryCaches();
}

void CMVShape::DeleteRow(CMVUndoManager* undo, int sectionIndex, int position) {
  CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr) return;
  const CMVSegment* p = section->GetSegment(position);
  const CMVSegment* r = section->GetSegment(position - 1);
  const CMVSegment* q = section->GetSegment(position + 1);
  const bool adjust = r && !IsKind(r, mv::IGeometryRow::kStart) && IsKind(q, mv::IGeometryRow::kSplineStart);
  if (IsKind(p, mv::IGeometryRow::kSpline) && IsKind(r, mv::IGeometryRow::kSplineStart) &&
      !IsKind(q, mv::IGeometryRow::kSpline)) {
    (void)RemoveSegmentRow(undo, sectionIndex, position, false, false);
    position -= 1;
  }
  (void)RemoveSegmentRow(undo, sectionIndex, position, adjust, false);
  RebuildGeometryCaches();
}

void CMVShape::DeleteRowSplineAware(CMVUndoManager* undo, int sectionIndex, int position, bool adjust, bool noUndo) {
  CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr || section->GetSegmentCount() == 0) return;
  CMVUndoManager* recorder = noUndo ? nullptr : undo;
  if (position == CMVGeometrySection::kAppend) position = section->GetSegmentCount() - 1;
  if (position < 0 || position >= section->GetSegmentCount()) return;
  if (IsKind(section->GetSegment(position), mv::IGeometryRow::kSplineStart)) position -= 1;
  CMVSegment* row = section->GetSegment(position);
  CMVSegment* next = section->GetSegment(position + 1);
  CMVSegment* knot = section->GetSegment(position + 2);
  if (IsKind(row, mv::IGeometryRow::kStart) && IsKind(next, mv::IGeometryRow::kSplineStart) && knot) {
    // The spline's first knot becomes the section's start.
    const MVDPoint d{knot->GetEndPoint().x - row->GetEndPoint().x, knot->GetEndPoint().y - row->GetEndPoint().y};
    SavePoint(recorder, *this, *row);
    SavePoint(recorder, *this, *next);
    for (CMVSegment* moved : {row, next}) {
      moved->SetEndPointValues(moved->GetEndPoint().x + d.x, moved->GetEndPoint().y + d.y);
      NotifyCellSet(moved->GetXCell());
      NotifyCellSet(moved->GetYCell());
    }
    next->GetACell()->SetDouble(next->GetACell()->GetDouble() + d.x);
    next->GetBCell()->SetDouble(next->GetBCell()->GetDouble() + d.y);
    position += 2;
  }
  CMVSegment* target = section->GetSegment(position);
  const bool onlyKnot = IsKind(target, mv::IGeometryRow::kSpline) &&
                        IsKind(section->GetSegment(position - 1), mv::IGeometryRow::kSplineStart) &&
                        !IsKind(section->GetSegment(position + 1), mv::IGeometryRow::kSpline);
  for (int n = onlyKnot ? 2 : 1; n > 0; --n) {
    if (!RemoveSegmentRow(undo, sectionIndex, position, adjust, noUndo)) break;
    position -= 1;
  }
  if (!adjust) {
    if (CMVSegment* remaining = section->GetSegment(position + 1)) remaining->RecompileFormulas(*this, recorder);
  }
}
