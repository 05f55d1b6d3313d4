// Mouse edits of shape geometry: the frame adjustment every drag step
// shares, the row flags of dragged rows, dragging the end of a new line,
// continuing a path by dragging its new vertex, and the hooks that keep a
// sketched spline's creation points with the shape.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/geometry/mv_shape.h"
#include "model/geometry/placement_cells_internal.h"

#include "core/undo_manager.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/shape_drag_flags.h"

namespace {

using mv::drag::ClearFlag;
using mv::drag::Grow;
using mv::drag::kEdited;
using mv::drag::SetFlag;

}  // namespace

bool CMVShape::IsRowEdited(const CMVSegment& row) { return (row.GetKindByte() & kEdited) != 0; }

// ---------------------------------------------------------------------------
// Frame and bounds during a drag

void CMVShape::AdjustFrameDuringDrag(MVDPoint min, MVDPoint max) {
  if (IsOneDimensional() && !IsLocked(kLockCalcWH)) {
    const CMVEndPointCells* ends = GetEndPointCells();
    if (ends && ends->beginX.HasActiveFormula() && ends->beginY.HasActiveFormula() &&
        ends->endX.HasActiveFormula() && ends->endY.HasActiveFormula()) {
      return;
    }
  }
  ApplyFrame({-min.x, -min.y}, max.x - min.x, max.y - min.y, nullptr, true);
}

void CMVShape::FinishDragStep(MVDPoint min, MVDPoint max) {
  AdjustFrameDuringDrag(min, max);
  if (!IsLocked(kLockCalcWH)) {
    if (IsOneDimensional()) {
      Drag().dragMin.y -= min.y;
      Drag().dragMax.y -= min.y;
      max.y -= min.y;
      min.y = 0;
    } else {
      Drag().dragMin = {Drag().dragMin.x - min.x, Drag().dragMin.y - min.y};
      Drag().dragMax = {Drag().dragMax.x - min.x, Drag().dragMax.y - min.y};
    }
  }
  ExtendDrawingBounds(min, max);
  SetExtentRect(MVDRect(min.x, min.y, max.x, max.y));
  m_changeFlags &= ~kBoundsStale;
}

void CMVShape::ResetDragBounds(const CMVSegment* except) {
  Drag().dragMin = {1e301, 1e301};
  Drag().dragMax = {-1e301, -1e301};
  for (const auto& section : m_sections) {
    for (int r = 0; r < section->GetSegmentCount(); ++r) {
      if (section->GetSegment(r) != except) section->GetSegment(r)->GetBounds(Drag().dragMin, Drag().dragMax);
    }
  }
}

// ---------------------------------------------------------------------------
// Row flags

void CMVShape::FlagDraggedRows(int sectionIndex, int row) {
  CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr || section->GetSegment(row) == nullptr) return;
  CMVSegment* dragged = section->GetSegment(row);
  SetFlag(dragged, kEdited);
  if (GetCornersRounding() != 0) {
    // Rounded corners next to the vertex change shape too.
    for (int i = row, n = 0; n < 2; ++n) SetFlag(section->GetSegment(i = section->NextIndex(i)), kEdited);
    for (int i = row, n = 0; n < 2; ++n) SetFlag(section->GetSegment(i = section->PrevIndex(i)), kEdited);
  }
  const int last = section->GetSegmentCount() - 1;
  if (row == last) return;
  CMVSegment* next = section->GetSegment(row + 1);
  switch (dragged->GetRowKind()) {
    case mv::IGeometryRow::kStart:
      if (section->IsClosed(true)) SetFlag(section->GetLastSegment(), kEdited);
      SetFlag(next, kEdited);
      break;
    case mv::IGeometryRow::kLine:
    case mv::IGeometryRow::kCircularArc:
    case mv::IGeometryRow::kEllipticArc:
      SetFlag(next, kEdited);
      break;
    case mv::IGeometryRow::kSpline:
      SetFlag(next, kEdited);
      if (next->GetRowKind() == mv::IGeometryRow::kSplineStart) SetFlag(section->GetSegment(row + 2), kEdited);
      break;
    default:
      break;
  }
}

void CMVShape::ClearEditedFlags() {
  for (const auto& section : m_sections)
    for (int r = 1; r < section->GetSegmentCount(); ++r) ClearFlag(section->GetSegment(r), kEdited);
}

// ---------------------------------------------------------------------------
// Kind 14: the end of a new line

int CMVShape::BeginLineEnd(CMVUndoManager* undo, MVDPoint point) {
  const CMVEndPointCells* ends = GetEndPointCells();
  const double bx = ends ? ends->beginX.GetDouble() : 0, by = ends ? ends->beginY.GetDouble() : 0;
  (void)SetDouble(&WidthCell(), kWidthNumber, std::hypot(point.x - bx, point.y - by), undo, 0);
  Drag().dragMin = {0, 0};
  Drag().dragMax = {GetWidth(), 0};
  if (CMVGeometrySection* first = GetSection(0)) SetFlag(first->GetSegment(1), kEdited);
  if (CMVEndPointCells* e = GetEndPointCells()) {
    NotifyCellSet(&e->endX);
    NotifyCellSet(&e->endY);
  }
  NotifyCellSet(&HeightCell());
  return 1;
}

int CMVShape::LineEndStep(MVDPoint offset) {
  CMVEndPointCells* ends = GetEndPointCells();
  if (ends == nullptr) return 1;
  MVDPoint end{ends->endX.GetDouble(), ends->endY.GetDouble()};
  if (m_owner) m_owner->LocalToWorldPt(end, nullptr);
  end = {end.x + offset.x, end.y + offset.y};
  if (m_owner) m_owner->WorldToLocalPt(end, nullptr);
  ends->endX.SetDouble(end.x);
  ends->endY.SetDouble(end.y);
  ends->endX.SetValid();
  ends->endY.SetValid();
  if (CMVGeometrySection* last = GetSection(GetSectionCount() - 1)) SetFlag(last->GetSegment(1), kEdited);
  GiveEndsDefaultFormulas();
  return 1;
}

int CMVShape::EndLineEnd() {
  if (CMVGeometrySection* last = GetSection(GetSectionCount() - 1)) ClearFlag(last->GetSegment(1), kEdited);
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 19: continuing a path with a line

CMVSegment* CMVShape::DraggedEndRow(const MVGeometryHandle& hit, bool flagStart) {
  CMVGeometrySection* section = GetSection(hit.key1);
  if (section == nullptr) return nullptr;
  if ((hit.kind & CMVGeometrySection::kOpenBegin) != 0) {
    if (flagStart) SetFlag(section->GetSegment(0), kEdited);
    return section->GetSegment(flagStart ? 1 : 0);
  }
  return section->GetLastSegment();
}

int CMVShape::BeginVertexDrag(const MVGeometryHandle& hit) {
  Drag().dragHit = hit;
  SetFlag(DraggedEndRow(hit, true), kEdited);
  ResetDragBounds(nullptr);
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  return 1;
}

int CMVShape::VertexDragStep(MVDPoint offset, const MVDPoint* handleOffset) {
  if (handleOffset != nullptr) return 0;
  CMVSegment* row = DraggedEndRow(Drag().dragHit, false);
  if (row == nullptr) return 0;
  const MVDPoint local = OffsetToLocal(offset);
  const MVDPoint end = row->GetEndPoint();
  row->SetEndPointValues(end.x + local.x, end.y + local.y);
  row->Flatten();
  if (CMVSegment* next = GetSection(Drag().dragHit.key1)->GetSegment(1); next && row->GetRowKind() == mv::IGeometryRow::kStart) {
    next->Flatten();
  }
  MVDPoint min = Drag().dragMin, max = Drag().dragMax;
  Grow(min, max, row);
  FinishDragStep(min, max);
  return 0;
}

MVDPoint CMVShape::OffsetToLocal(MVDPoint offset) const {
  MVDPoint origin = LocalToWorld(MVDPoint{0, 0});
  const MVDPoint moved = WorldToLocal(MVDPoint{origin.x + offset.x, origin.y + offset.y});
  return moved;
}

// ---------------------------------------------------------------------------
// A sketched spline keeps its creation points with the shape

bool CMVShape::IsSketchedSpline() const {
  if (GetSectionCount() != 1 || ReadSplineInfo().GetPoints().size() < 2) return false;
  const CMVGeometrySection& s = *m_sections.front();
  return s.GetSegmentCount() >= 3 && s.GetSegment(1)->GetRowKind() == mv::IGeometryRow::kSplineStart &&
         s.GetLastSegment()->GetRowKind() == mv::IGeometryRow::kSpline;
}

template <typename Change>
void CMVShape::ChangeSplinePoints(Change change) {
  if (!IsSketchedSpline()) return;
  CMVCreateSplineInfo& info = SplineInfo();
  std::vector<MVDPoint> points = info.GetPoints();
  for (MVDPoint& p : points) change(p);
  const std::int32_t parameter = info.GetParameter();
  info.SetPoints(points.data(), static_cast<int>(points.size()));
  info.SetParameter(parameter);
}

void CMVShape::OnMovedBy(const MVDPoint& offset) {
  ChangeSplinePoints([&](MVDPoint& p) { p = {p.x + offset.x, p.y + offset.y}; });
}

void CMVShape::OnBeginMove(CMVUndoManager* undo) {
  if (undo == nullptr || !IsSketchedSpline()) return;
  undo->Add(std::make_unique<CMVCommand>(kCmdSplineInfo, static_cast<CMVPlaceObject*>(this),
                                         std::make_unique<MVSplineInfoRecord>(ReadSplineInfo(), true)));
}

void CMVShape::OnRotated(double x, double y, double angle) {
  ChangeSplinePoints([&](MVDPoint& p) { p = RotatePointAbout(p, MVDPoint{x, y}, angle); });
}

void CMVShape::OnFlippedHorizontally(const MVDPoint& centre) {
  ChangeSplinePoints([&](MVDPoint& p) { p.x = centre.x - (p.x - centre.x); });
}

void CMVShape::OnFlippedVertically(const MVDPoint& centre) {
  ChangeSplinePoints([&](MVDPoint& p) { p.y = centre.y - (p.y - centre.y); });
}

// ---------------------------------------------------------------------------
// Kind 26: moving the selected vertices, control points and handles together

namespace {

bool IsFreeArc(CMVSegment* row) {
  if (row == nullptr) return false;
  const int kind = row->GetRowKind();
  if (kind != mv::IGeometryRow::kCircularArc && kind != mv::IGeometryRow::kEllipticArc) return false;
  return !row->GetACell()->HasActiveFormula() && !row->GetBCell()->HasActiveFormula();
}

MVGeometryHandle HandleOf(std::int32_t kind, int section, int row, std::int32_t index, std::int32_t state = 0) {
  MVGeometryHandle h;
  h.kind = kind;
  h.key1 = section;
  h.key2 = row;
  h.index = index;
  h.state = state;
  return h;
}

}  // namespace

void CMVShape::AddClosingPartners(std::vector<MVGeometryHandle>& records) const {
  const std::size_t count = records.size();
  for (std::size_t i = 0; i < count; ++i) {
    const MVGeometryHandle& r = records[i];
    const CMVGeometrySection* section = GetSection(r.key1);
    if ((r.kind & MVGeometryHandle::kVertex) && r.key2 == 0 && section && section->IsClosed(true)) {
      records.push_back(HandleOf(MVGeometryHandle::kVertex, r.key1, section->GetSegmentCount() - 1, 0, 1));
    }
  }
}

int CMVShape::BeginMoveSelectedVertices(CMVUndoManager* undo, const std::vector<MVGeometryHandle>& selected) {
  Drag().vertexSelection.clear();
  std::vector<MVGeometryHandle> walk = selected;
  // The start of a section closed by formulas takes its last row along.
  AddClosingPartners(walk);
  const auto listed = [&](int section, int row) {
    return std::any_of(walk.begin(), walk.end(), [&](const MVGeometryHandle& h) {
      return (h.kind & MVGeometryHandle::kVertex) && h.key1 == section && h.key2 == row;
    });
  };
  constexpr std::int32_t kEditable = MVGeometryHandle::kVertex | MVGeometryHandle::kControl | MVGeometryHandle::kFurther;
  for (const MVGeometryHandle& record : walk) {
    CMVGeometrySection* section = GetSection(record.key1);
    if ((record.kind & kEditable) == 0 || section == nullptr) continue;
    CMVSegment* row = section->GetSegment(record.key2);
    if (row == nullptr) continue;
    const bool vertex = (record.kind & MVGeometryHandle::kVertex) != 0;
    MVGeometryDrag entry{record, {}};
    if (vertex && IsFreeArc(row)) {
      if (listed(record.key1, record.key2 - 1)) {
        // Both ends move: the arc moves whole, its control point with it.
        Drag().vertexSelection.push_back(MVGeometryDrag{record, {row}});
        Drag().vertexSelection.push_back(
            MVGeometryDrag{HandleOf(MVGeometryHandle::kControl, record.key1, record.key2, 1), {}});
        continue;
      }
      entry.rows.push_back(row);
    }
    CMVSegment* next = section->GetSegment(record.key2 + 1);
    if (vertex) {
      if (row->GetRowKind() == mv::IGeometryRow::kSplineStart) {
        Drag().vertexSelection.push_back(
            MVGeometryDrag{HandleOf(MVGeometryHandle::kVertex, record.key1, record.key2 - 1, 0), {}});
      }
      if (next && next->GetRowKind() == mv::IGeometryRow::kSplineStart) {
        Drag().vertexSelection.push_back(
            MVGeometryDrag{HandleOf(MVGeometryHandle::kVertex, record.key1, record.key2 + 1, 0), {}});
      }
    }
    if (next && next->GetRowKind() == mv::IGeometryRow::kSpline) entry.rows.push_back(next);
    if (vertex && IsFreeArc(next) && !listed(record.key1, record.key2 + 1)) entry.rows.push_back(next);
    if ((record.kind & MVGeometryHandle::kControl) && listed(record.key1, record.key2) &&
        listed(record.key1, record.key2 - 1)) {
      const bool lone1D = IsOneDimensional() && GetSectionCount() == 1 && section->GetSegmentCount() == 2;
      if (!lone1D) continue;
    }
    Drag().vertexSelection.push_back(std::move(entry));
  }
  ResetDragBounds(nullptr);
  for (MVGeometryDrag& entry : Drag().vertexSelection) {
    CMVSegment* row = GetSection(entry.handle.key1)->GetSegment(entry.handle.key2);
    if (row == nullptr) continue;
    row->PrepareEdit(undo, entry, *this);
    FlagDraggedRows(entry.handle.key1, entry.handle.key2);
  }
  if (undo) {
    if (auto command = NewFormulaCommand(&LocPinYCell(), kLocPinYNumber)) undo->Add(std::move(command));
    undo->Add(std::make_unique<CMVCommand>(
        kCmdFrame, static_cast<CMVPlaceObject*>(this),
        std::make_unique<MVFrameRecord>(LocalToParent(MVDPoint{0, 0}), GetWidth(), GetHeight(),
                                        MVDPoint{GetLocPinX(), GetLocPinY()})));
  }
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  return 1;
}

int CMVShape::MoveSelectedVertices(MVDPoint offset) {
  const MVDPoint local = OffsetToLocal(offset);
  for (MVGeometryDrag& entry : Drag().vertexSelection) {
    CMVGeometrySection* section = GetSection(entry.handle.key1);
    CMVSegment* row = section ? section->GetSegment(entry.handle.key2) : nullptr;
    if (row) row->DragHandle(entry, local.x, local.y, *this);
  }
  RebuildGeometryCaches();
  MVDPoint min{1e301, 1e301}, max{-1e301, -1e301};
  GetGeometryBounds(min, max);
  AdjustFrameDuringDrag(min, max);
  const MVDPoint boxMin = min;
  min = {std::min(min.x, Drag().dragMin.x), std::min(min.y, Drag().dragMin.y)};
  max = {std::max(max.x, Drag().dragMax.x), std::max(max.y, Drag().dragMax.y)};
  if (!IsLocked(kLockCalcWH)) {
    const MVDPoint shift = IsOneDimensional() ? MVDPoint{0, -boxMin.y} : MVDPoint{-boxMin.x, -boxMin.y};
    Drag().dragMin = {Drag().dragMin.x + shift.x, Drag().dragMin.y + shift.y};
    Drag().dragMax = {Drag().dragMax.x + shift.x, Drag().dragMax.y + shift.y};
  }
  SetExtentRect(MVDRect(min.x, min.y, max.x, max.y));
  m_changeFlags = (m_changeFlags & ~kBoundsStale) | 0x02;
  return 1;
}

int CMVShape::EndMoveSelectedVertices(CMVUndoManager* undo, const CMVTool& tool,
                                      const std::vector<MVGeometryHandle>& hits, bool refit) {
  std::vector<MVGeometryHandle> records = hits;
  AddClosingPartners(records);
  for (MVGeometryHandle& record : records) {
    CMVGeometrySection* section = GetSection(record.key1);
    CMVSegment* row = section ? section->GetSegment(record.key2) : nullptr;
    if (row == nullptr) return 0;
    row->AdjustHit(record);
    if (CMVLineSegment* arc = row->AsLineSegment(); arc && arc->GetArcData()) {
      const MVDPoint control = arc->GetControlPoint();
      (void)arc->NormalizeArcKind(*this, undo, false);
      if (arc->GetRowKind() == mv::IGeometryRow::kLine) {
        // The vanished bulge must be repainted.
        MVDRect extent = GetExtentRect();
        extent.left = std::min(extent.left, control.x);
        extent.top = std::min(extent.top, control.y);
        extent.right = std::max(extent.right, control.x);
        extent.bottom = std::max(extent.bottom, control.y);
        SetExtentRect(extent);
      }
    }
    const bool atOpenEnd = (record.kind & (CMVGeometrySection::kOpenBegin | CMVGeometrySection::kOpenEnd)) != 0;
    if (atOpenEnd) (void)FinishGeometryEdit(undo, tool, record);
    if (section->IsClosed(false)) (void)section->CloseIfEndsMeet(tool, *this, atOpenEnd);
  }
  ClearEditedFlags();
  if (refit) FitFrame(undo, true);
  return 1;
}

int CMVShape::MoveVerticesBy(CMVUndoManager* undo, const CMVTool& tool, const std::vector<MVGeometryHandle>& hits,
                             MVDPoint offset) {
  if (BeginMoveSelectedVertices(undo, hits) == 0) return 0;
  (void)MoveSelectedVertices(offset);
  return EndMoveSelectedVertices(undo, tool, hits, false);
}
