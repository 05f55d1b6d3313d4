// Sketching a freehand spline with the mouse: the first knot placed at the
// start, knots added while the pointer leaves the line of the last one,
// the sketch continued at either end of an open spline, and the handles
// computed again when the smoothness changes.
#include <cfloat>
#include <climits>

#include "core/undo_manager.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_commands.h"
#include "model/geometry/shape_drag_flags.h"
#include "model/geometry/spline_segment.h"

namespace {

using mv::drag::ClearFlag;
using mv::drag::Grow;
using mv::drag::kEdited;
using mv::drag::kRedraw;
using mv::drag::SetFlag;

bool IsKnot(const CMVSegment* row) { return row && row->GetRowKind() == mv::IGeometryRow::kSpline; }
bool IsSplineRow(const CMVSegment* row) {
  return row && (row->GetRowKind() == mv::IGeometryRow::kSpline || row->GetRowKind() == mv::IGeometryRow::kSplineStart);
}

CMVSplineSegment* AsSpline(CMVSegment* row) {
  return IsSplineRow(row) ? static_cast<CMVSplineSegment*>(row) : nullptr;
}

void Rebuild(CMVSegment* row) {
  if (row) row->Flatten();
}

void RecordKnot(CMVUndoManager* undo, CMVShape& shape, int section, int position, bool adjust, int row) {
  if (undo == nullptr) return;
  undo->Add(std::make_unique<CMVCommand>(mv::shape_cmd::kRowInserted, static_cast<CMVPlaceObject*>(&shape),
                                         std::make_unique<MVRowInsertRecord>(section, position, adjust, row)));
}

}  // namespace

int CMVShape::BeginSplineSketch(CMVUndoManager*, const MVGeometryHandle* hit, std::int32_t smoothness) {
  if (GetDocument() == nullptr) return 0;
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  const std::vector<MVDPoint>& points = ReadSplineInfo().GetPoints();
  const MVDPoint p = WorldToLocal(points.empty() ? MVDPoint{0, 0} : points.front());
  if (hit) {
    CMVGeometrySection* section = GetSection(hit->key1);
    CMVSplineSegment* row = section ? AsSpline(section->GetSegment(hit->key2)) : nullptr;
    if (row) {
      CMVSegment* third = section->GetSegment(2);
      CMVSegment* next = IsKnot(third) ? third : nullptr;
      row->PlaceKnot(next, p, smoothness, nullptr);
      Rebuild(row);
      SetFlag(row, kEdited);
      if (next) {
        Rebuild(next);
        SetFlag(next, kEdited);
      }
    }
  } else if (CMVGeometrySection* first = GetSection(0)) {
    if (CMVSplineSegment* third = AsSpline(first->GetSegment(2))) third->PlaceKnot(nullptr, p, smoothness, nullptr);
    for (int r : {1, 2}) {
      Rebuild(first->GetSegment(r));
      SetFlag(first->GetSegment(r), kEdited);
    }
  }
  Drag().dragMin = {DBL_MAX, DBL_MAX};
  Drag().dragMax = {-DBL_MAX, -DBL_MAX};
  for (const auto& section : m_sections)
    for (int r = 0; r < section->GetSegmentCount(); ++r) section->GetSegment(r)->GetBounds(Drag().dragMin, Drag().dragMax);
  return 1;
}

int CMVShape::SplineSketchStep(CMVUndoManager* undo, MVDPoint pagePointer, const MVGeometryHandle* hit,
                               std::int32_t smoothness, double tolerance) {
  const MVDPoint p = WorldToLocal(pagePointer);
  const int sectionIndex = hit ? hit->key1 : 0;
  CMVGeometrySection* s = GetSection(sectionIndex);
  if (s == nullptr || s->GetSegmentCount() < 2) return 1;
  const bool backwards = hit && (hit->kind & CMVGeometrySection::kOpenBegin);
  CMVUndoManager* recorder = hit ? undo : nullptr;
  MVDPoint min = Drag().dragMin, max = Drag().dragMax;
  CMVSegment* working = nullptr;
  CMVSegment* neighbour = nullptr;

  if (backwards) {
    auto* start = s->GetSegment(1)->GetRowKind() == mv::IGeometryRow::kSplineStart
                      ? static_cast<CMVSplineStart*>(s->GetSegment(1))
                      : nullptr;
    if (start == nullptr) return 1;
    working = start;
    const int count = s->GetSegmentCount();
    CMVSegment* fourth = count > 3 && IsKnot(s->GetSegment(3)) ? s->GetSegment(3) : nullptr;
    if (start->SlideStart(s->GetSegment(2), p, smoothness, tolerance, fourth)) {
      CMVSegment* third = s->GetSegment(2);
      Rebuild(third);
      Grow(min, max, third);
      SetFlag(third, kRedraw);
      if (fourth) ClearFlag(fourth, kEdited);
      // The start and the spline start move onto P; the new knot keeps the
      // former start point.
      auto knot = std::make_unique<CMVSplineSegment>(mv::IGeometryRow::kSpline, start, p);
      CMVSplineSegment* added = knot.get();
      s->InsertSegment(this, std::move(knot), 1, true);
      RecordKnot(recorder, *this, sectionIndex, 2, true, 2);
      if (CMVSplineSegment* before = AsSpline(added->GetPrevious()))
        before->PlaceKnot(added, p, smoothness, s->GetSegment(3));
      SetFlag(added, kEdited);
      working = added;
      Drag().dragMin = min;
      Drag().dragMax = max;
    } else if (s->GetSegmentCount() > 4 && IsKnot(s->GetSegment(3))) {
      ClearFlag(s->GetSegment(4), kEdited);
    }
    neighbour = s->GetSegmentCount() > 3 && IsKnot(s->GetSegment(3)) ? s->GetSegment(3) : nullptr;
  } else {
    CMVSplineSegment* last = AsSpline(s->GetLastSegment());
    if (last == nullptr || !IsKnot(last)) return 1;
    working = last;
    if (last->SlideKnot(nullptr, p, smoothness, tolerance)) {
      Rebuild(last);
      Grow(min, max, last);
      CMVSegment* before = last->GetPrevious();
      SetFlag(before, kRedraw);
      if (before && IsSplineRow(before->GetPrevious())) ClearFlag(before->GetPrevious(), kEdited);
      auto knot = std::make_unique<CMVSplineSegment>(mv::IGeometryRow::kSpline, last, p);
      CMVSplineSegment* added = knot.get();
      s->InsertSegment(this, std::move(knot), CMVGeometrySection::kAppend, true);
      RecordKnot(recorder, *this, sectionIndex, s->GetSegmentCount() - 1, false, s->GetSegmentCount() - 1);
      added->PlaceKnot(nullptr, p, smoothness, nullptr);
      SetFlag(added, kEdited);
      working = added;
      Drag().dragMin = min;
      Drag().dragMax = max;
    } else if (CMVSegment* before = last->GetPrevious(); before && IsSplineRow(before->GetPrevious())) {
      ClearFlag(before->GetPrevious(), kEdited);
    }
    neighbour = working->GetPrevious();
  }
  Rebuild(working);
  Grow(min, max, working);
  if (neighbour) {
    Rebuild(neighbour);
    Grow(min, max, neighbour);
  }
  AdjustFrameDuringDrag(min, max);
  if (!IsLocked(kLockCalcWH)) {
    Drag().dragMin = {Drag().dragMin.x - min.x, Drag().dragMin.y - min.y};
    Drag().dragMax = {Drag().dragMax.x - min.x, Drag().dragMax.y - min.y};
  }
  ExtendDrawingBounds(min, max);
  SetExtentRect(MVDRect(min.x, min.y, max.x, max.y));
  m_changeFlags &= ~kBoundsStale;
  return 1;
}

int CMVShape::EndSplineSketch(CMVUndoManager* undo, const CMVTool* tool, const MVGeometryHandle* hit) {
  const int sectionIndex = hit ? hit->key1 : GetSectionCount() - 1;
  CMVGeometrySection* s = GetSection(sectionIndex);
  if (s == nullptr) return 0;
  const int count = s->GetSegmentCount();
  if (hit && (hit->kind & CMVGeometrySection::kOpenBegin)) {
    ClearFlag(s->GetSegment(1), kEdited);
    ClearFlag(s->GetSegment(2), kEdited);
    if (count > 3 && IsKnot(s->GetSegment(3))) ClearFlag(s->GetSegment(3), kRedraw);
  } else {
    ClearFlag(s->GetSegment(count - 1), kEdited);
    ClearFlag(s->GetSegment(count - 2), kEdited);
    if (IsKnot(s->GetSegment(count - 3))) ClearFlag(s->GetSegment(count - 3), kRedraw);
  }
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  if (tool && s->CloseIfEndsMeet(*tool, *this, true) && !s->GetFilledCell().IsLocked()) {
    if (undo) {
      if (auto command = NewFormulaCommand(&s->GetFilledCell(), CMVGeometrySection::kFilledNumber))
        undo->Add(std::move(command));
    }
    s->SetFilledValue(1);
  }
  FitFrame(undo, true);
  if (m_owner) {
    if (!PinXCell().IsLocked() && IsPinXFreeOfGuide())
      m_owner->SetChildDefaultFormula(this, &PinXCell(), 4, true, nullptr);
    if (!PinYCell().IsLocked() && IsPinYFreeOfGuide())
      m_owner->SetChildDefaultFormula(this, &PinYCell(), 5, true, nullptr);
  }
  RecalcBounds();
  return 1;
}

void CMVShape::RecomputeSplineHandles() {
  CMVSIOwner* doc = GetDocument();
  if (doc == nullptr || ReadSplineInfo().GetPoints().size() < 2 || GetSectionCount() != 1) return;
  const double smoothness = ReadSplineInfo().GetParameter();
  for (const auto& section : m_sections) {
    doc->RecalculateAll();
    for (int r = 0; r + 1 < section->GetSegmentCount(); ++r) {
      CMVSegment* row = section->GetSegment(r);
      CMVSegment* next = section->GetSegment(r + 1);
      if (row->GetRowKind() == mv::IGeometryRow::kSplineStart && IsKnot(next)) {
        static_cast<CMVSplineSegment*>(row)->RecomputeHandle(next, smoothness);
      } else if (IsKnot(row)) {
        if (CMVSplineSegment* before = AsSpline(row->GetPrevious())) before->RecomputeHandle(row, smoothness);
        static_cast<CMVSplineSegment*>(row)->RecomputeHandle(next, smoothness);
      }
    }
    doc->RecalculateAll();
  }
  RebuildGeometryCaches();
}

void CMVShape::SetSplineSmoothness(CMVUndoManager* undo, std::int32_t value) {
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdSplineInfo, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<MVSplineInfoRecord>(ReadSplineInfo())));
  }
  SplineInfo().SetParameter(value);
  RecomputeSplineHandles();
}
