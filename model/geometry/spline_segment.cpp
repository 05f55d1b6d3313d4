#include "model/geometry/spline_segment.h"

#include <algorithm>
#include <cmath>

#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "model/geometry/geometry_owner.h"

namespace {

// Handle length per unit of distance for a smoothness percentage.
double HandleFactor(double smoothness) { return smoothness * 0.01 * 0.7; }

MVDPoint OutgoingOf(const CMVSegment* row) {
  if (row && row->IsKindOf(mv::type::kSplineSegment)) return static_cast<const CMVSplineSegment*>(row)->GetOutgoingHandle();
  return row ? row->GetEndPoint() : MVDPoint{};
}

}  // namespace

CMVSplineSegment::CMVSplineSegment(int kind, CMVSegment* previous) : CMVSegment(kind, previous) {
  m_a.SetAuxiliary();
  m_b.SetAuxiliary();
}

CMVSplineSegment::CMVSplineSegment(int kind, CMVSegment* previous, MVDPoint point)
    : CMVSegment(kind, previous, point) {
  m_a.SetAuxiliary();
  m_b.SetAuxiliary();
}

std::vector<std::pair<CMVDoubleProp*, int>> CMVSplineSegment::Cells() {
  auto cells = CMVSegment::Cells();
  cells.push_back({&m_a, mv::prop::kGeometryA});
  cells.push_back({&m_b, mv::prop::kGeometryB});
  return cells;
}

std::unique_ptr<CMVSegment> CMVSplineSegment::Clone() const {
  auto copy = std::make_unique<CMVSplineSegment>(GetRowKind(), nullptr);
  copy->Assign(*this);
  return copy;
}

std::unique_ptr<CMVSegment> CMVSplineStart::Clone() const {
  auto copy = std::make_unique<CMVSplineStart>(GetRowKind(), nullptr);
  copy->Assign(*this);
  return copy;
}

void CMVSplineSegment::Assign(const CMVSplineSegment& source) {
  if (&source == this) return;
  CopyFrom(source);
  m_a.CopyFrom(source.m_a);
  m_b.CopyFrom(source.m_b);
}

MVDPoint CMVSplineSegment::GetPoint(int index) const {
  switch (index) {
    case 0: return GetEndPoint();
    case 2: return GetHandle();
    case 3: return GetOutgoingHandle();
    default: return {0, 0};
  }
}

MVDPoint CMVSplineStart::GetPoint(int index) const { return index == 0 ? GetEndPoint() : GetHandle(); }

void CMVSplineSegment::Flatten() {
  const MVDPoint control[4] = {GetBeginPoint(), OutgoingOf(m_previous), GetHandle(), GetEndPoint()};
  std::vector<MVDPoint> points;
  FlattenBezier(points, control);
  m_points.assign(points.data(), points.data() + points.size());
}

void CMVSplineStart::Flatten() { m_points.assign(1, GetEndPoint()); }

// --- Handles ------------------------------------------------------------------

bool CMVSplineSegment::HitHandle(MVDPoint tolerance, MVDPoint point, MVDPoint handle, int index,
                                 MVGeometryHandle& hit) const {
  const MVDRect box(handle.x - tolerance.x, handle.y - tolerance.y, handle.x + tolerance.x, handle.y + tolerance.y);
  if (!box.ContainsPoint(point)) return false;
  hit.kind = MVGeometryHandle::kFurther;
  hit.index = index;
  if (BothLocked(&m_a, &m_b)) hit.state = MVGeometryHandle::kStateLocked;
  return true;
}

bool CMVSplineSegment::HitTestHandle(MVDPoint tolerance, MVDPoint point, int, MVGeometryHandle& hit,
                                     const CMVSegment* next) {
  if (HitHandle(tolerance, point, GetHandle(), 2, hit)) return true;
  if (IsKnot(next) && HitHandle(tolerance, point, GetOutgoingHandle(), 3, hit)) return true;
  return HitVertex(tolerance, point, hit);
}

bool CMVSplineStart::HitTestHandle(MVDPoint tolerance, MVDPoint point, int, MVGeometryHandle& hit,
                                   const CMVSegment* next) {
  if (IsKnot(next) && HitHandle(tolerance, point, GetHandle(), 2, hit)) return true;
  return HitVertex(tolerance, point, hit);
}

void CMVSplineSegment::GetHandlePair(MVDPoint& out1, MVDPoint& out2, const CMVSegment* next) const {
  out1 = GetHandle();
  out2 = IsKnot(next) ? GetOutgoingHandle() : GetEndPoint();
}

void CMVSplineStart::GetHandlePair(MVDPoint& out1, MVDPoint& out2, const CMVSegment* next) const {
  out1 = GetEndPoint();
  if (IsKnot(next)) out2 = GetHandle();
}

void CMVSplineSegment::GetHandlePoint(MVDPoint& out, int index) const {
  if (index == 2) out = GetHandle();
  else if (index == 3) out = GetOutgoingHandle();
}

void CMVSplineStart::GetHandlePoint(MVDPoint& out, int index) const {
  if (index == 2) out = GetHandle();
}

void CMVSplineSegment::ExtendBoundsByHandles(int handleType, MVDRect& box, const CMVSegment*) const {
  if (!IsHandleSet(handleType)) return;
  mv::ExtendBox(box, GetHandle());
  mv::ExtendBox(box, GetOutgoingHandle());
}

void CMVSplineStart::ExtendBoundsByHandles(int, MVDRect& box, const CMVSegment* next) const {
  if (IsKnot(next)) mv::ExtendBox(box, GetHandle());
}

// --- Bounds ---------------------------------------------------------------------

void CMVSplineSegment::GetBounds(MVDPoint& min, MVDPoint& max) {
  if (m_points.empty()) Flatten();
  auto add = [&](MVDPoint p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  };
  for (const MVDPoint& p : m_points) add(p);
  add(GetEndPoint());
}

void CMVSplineSegment::ExtendBounds(MVDRect& box, const CMVTransformer* transformer) {
  for (const MVDPoint& p : m_points) mv::ExtendBox(box, mv::MapToPage(transformer, p));
  mv::ExtendBox(box, mv::MapToPage(transformer, GetEndPoint()));
}

void CMVSplineStart::GetBounds(MVDPoint& min, MVDPoint& max) {
  const MVDPoint p = GetEndPoint();
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

void CMVSplineStart::ExtendBounds(MVDRect& box, const CMVTransformer* transformer) {
  mv::ExtendBox(box, mv::MapToPage(transformer, GetEndPoint()));
}

// --- Edits ---------------------------------------------------------------------------

void CMVSplineSegment::PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag&, mv::IGeometryOwner& owner) {
  for (auto& [cell, number] : Cells()) RecordFormula(undo, owner, cell, number);
  for (auto [cell, number] : {std::pair{&m_a, mv::prop::kGeometryA}, {&m_b, mv::prop::kGeometryB}}) {
    if (!cell->IsLocked()) owner.SetDefaultFormula(cell, number, true, nullptr);
  }
}

void CMVSplineSegment::DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner&) {
  auto move = [](CMVDoubleProp& cell, double offset) {
    if (cell.IsLocked()) return;
    cell.SetDouble(cell.GetDouble() + offset);
    cell.SetValid();
  };
  switch (drag.handle.index) {
    case 0:
      move(m_x, dx);
      move(m_y, dy);
      break;
    case 2:
      move(m_a, dx);
      move(m_b, dy);
      break;
    case 3:
      if (GetTypeCode() == mv::type::kSplineSegment) {
        // The mirrored handle moves the stored one the other way.
        move(m_a, -dx);
        move(m_b, -dy);
      }
      break;
    default: break;
  }
  if ((drag.handle.kind & MVGeometryHandle::kVertex) && drag.rows.size() == 1 && IsKnot(drag.rows.front())) {
    drag.rows.front()->Flatten();
  }
  Flatten();
}

void CMVSplineSegment::RecomputeHandle(CMVSegment* next, double smoothness) {
  if (!m_previous) return;
  const MVDPoint p = m_previous->GetEndPoint();
  const MVDPoint t = GetEndPoint();
  double direction = 0, length = 0;
  if (next) {
    const MVDPoint n = next->GetEndPoint();
    direction = std::atan2(p.y - n.y, p.x - n.x);
    length = PointDistance(t, n) <= PointDistance(t, p) ? PointDistance(t, n) : PointDistance(t, p);
  } else {
    const MVDPoint h = OutgoingOf(m_previous);
    direction = std::atan2(h.y - t.y, h.x - t.x);
    length = PointDistance(t, p);
  }
  const double k = HandleFactor(smoothness);
  m_a.SetDouble(t.x + std::cos(direction) * length * k);
  m_b.SetDouble(t.y + std::sin(direction) * length * k);
  m_a.SetValid();
  m_b.SetValid();
}

void CMVSplineStart::RecomputeHandle(CMVSegment* next, double smoothness) {
  if (!next || !next->GetACell()) return;
  const MVDPoint t = GetEndPoint();
  const MVDPoint h{next->GetACell()->GetDouble(), next->GetBCell()->GetDouble()};
  const double direction = std::atan2(h.y - t.y, h.x - t.x);
  const double length = PointDistance(t, next->GetEndPoint()) * HandleFactor(smoothness);
  m_a.SetDouble(t.x + std::cos(direction) * length);
  m_b.SetDouble(t.y + std::sin(direction) * length);
  m_a.SetValid();
  m_b.SetValid();
}

void CMVSplineSegment::PlaceKnot(CMVSegment* next, MVDPoint point, double smoothness, CMVSegment*) {
  m_last = point;
  if (GetRowKind() != kSpline || !m_previous) return;
  if (m_previous->GetTypeCode() == mv::type::kSplineStart) {
    static_cast<CMVSplineStart*>(m_previous)->PlaceKnot(this, point, smoothness, next);
  } else if (IsKnot(m_previous)) {
    static_cast<CMVSplineSegment*>(m_previous)->RecomputeHandle(this, smoothness);
    RecomputeHandle(next, smoothness);
  }
}

void CMVSplineStart::PlaceKnot(CMVSegment* next, MVDPoint point, double smoothness, CMVSegment* afterNext) {
  m_last = point;
  if (!IsKnot(next)) return;
  auto* knot = static_cast<CMVSplineSegment*>(next);
  knot->GetACell()->SetDouble(m_x.GetDouble());
  knot->GetBCell()->SetDouble(m_y.GetDouble());
  RecomputeHandle(knot, smoothness);
  knot->RecomputeHandle(afterNext, smoothness);
}

bool CMVSplineSegment::SlideKnot(CMVSegment* next, MVDPoint point, double smoothness, double tolerance) {
  if (!m_previous) return true;
  const MVDPoint p = m_previous->GetEndPoint();
  const double alpha = std::atan2(point.y - p.y, point.x - p.x);
  const double beta = std::atan2(m_last.y - p.y, m_last.x - p.x);
  const double d = PointDistance(m_last, point);
  if (std::fabs(d * std::sin(beta - alpha)) >= tolerance * smoothness * 0.7) return true;
  SetEndPointValues(point.x, point.y);
  m_x.SetValid();
  m_y.SetValid();
  if (m_previous->IsKindOf(mv::type::kSplineSegment)) {
    static_cast<CMVSplineSegment*>(m_previous)->RecomputeHandle(this, smoothness);
  }
  RecomputeHandle(next, smoothness);
  return false;
}

bool CMVSplineStart::SlideStart(CMVSegment* next, MVDPoint point, double smoothness, double tolerance,
                                CMVSegment* afterNext) {
  if (!next) return true;
  const MVDPoint q = next->GetEndPoint();
  const double alpha = std::atan2(point.y - q.y, point.x - q.x);
  const double beta = std::atan2(m_last.y - q.y, m_last.x - q.x);
  const double d = PointDistance(m_last, point);
  if (std::fabs(d * std::sin(beta - alpha)) >= tolerance * smoothness * 0.7) {
    m_last = point;
    return true;
  }
  SetEndPointValues(point.x, point.y);
  m_x.SetValid();
  m_y.SetValid();
  if (m_previous) {
    const MVDPoint e = m_previous->GetEndPoint();
    m_previous->MoveBy({point.x - e.x, point.y - e.y}, nullptr, nullptr, true);
  }
  RecomputeHandle(next, smoothness);
  if (IsKnot(next)) static_cast<CMVSplineSegment*>(next)->RecomputeHandle(afterNext, smoothness);
  return false;
}

void CMVSplineSegment::CollapseToPrevious() {
  CMVSegment::CollapseToPrevious();
  if (!m_previous || !m_previous->IsKindOf(mv::type::kSplineSegment)) return;
  MVDPoint h;
  if (m_previous->GetTypeCode() == mv::type::kSplineStart) {
    h = static_cast<CMVSplineSegment*>(m_previous)->GetHandle();
  } else {
    const MVDPoint a = static_cast<CMVSplineSegment*>(m_previous)->GetHandle();
    h = {2 * m_x.GetDouble() - a.x, 2 * m_y.GetDouble() - a.y};
  }
  m_a.SetDouble(h.x);
  m_b.SetDouble(h.y);
}

void CMVSplineSegment::RederiveAfterInsert(mv::IGeometryOwner& owner, CMVSegment* next, CMVUndoManager* undo) {
  owner.DropFormula(undo, &m_a, mv::prop::kGeometryA);
  owner.DropFormula(undo, &m_b, mv::prop::kGeometryB);
  m_a.SetDouble(m_x.GetDouble());
  m_b.SetDouble(m_y.GetDouble());
  if (next) RecomputeHandle(next, owner.GetSplineSmoothness());
  owner.SetDefaultFormula(&m_a, mv::prop::kGeometryA, true, nullptr);
  owner.SetDefaultFormula(&m_b, mv::prop::kGeometryB, true, nullptr);
}

// --- Transforms ---------------------------------------------------------------------

void CMVSplineSegment::MoveBy(MVDPoint offset, mv::IGeometryOwner* owner, CMVUndoManager* undo, bool notify) {
  CMVSegment::MoveBy(offset, owner, undo, true);
  MoveCell(m_a, mv::prop::kGeometryA, offset.x, owner, undo, notify, true, false);
  MoveCell(m_b, mv::prop::kGeometryB, offset.y, owner, undo, notify, true, false);
  m_last = {m_last.x + offset.x, m_last.y + offset.y};
}

void CMVSplineSegment::ScaleBy(double factor) {
  CMVSegment::ScaleBy(factor);
  m_a.SetDouble(m_a.GetDouble() * factor);
  m_b.SetDouble(m_b.GetDouble() * factor);
}

void CMVSplineSegment::ChangeOwner(mv::IGeometryOwner& newOwner, mv::IGeometryOwner& oldOwner) {
  CMVSegment::ChangeOwner(newOwner, oldOwner);
  ChangeCellPairOwner(m_a, m_b, mv::prop::kGeometryA, newOwner, oldOwner);
}

void CMVSplineSegment::ApplyDefaultFormulas(mv::IGeometryOwner& owner) {
  CMVSegment::ApplyDefaultFormulas(owner);
  owner.SetDefaultFormula(&m_a, mv::prop::kGeometryA, true, nullptr);
  owner.SetDefaultFormula(&m_b, mv::prop::kGeometryB, true, nullptr);
}

// --- Handle drawing ------------------------------------------------------------------

void CMVSplineSegment::CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection,
                                      int key1, int key2, const CMVSegment* next, MVHandleDrawing& out) const {
  if (!IsHandleSet(handleType)) return;
  MVDPoint in, mirrored;
  GetHandlePair(in, mirrored, next);
  out.guides.push_back({in, mirrored});
  MVHandleMark vertex{GetEndPoint(), MVGeometryHandle::kVertex, state};
  if (BothLocked(&m_x, &m_y)) vertex.state = MVGeometryHandle::kStateLocked;
  if (IsSelected(selection, key1, key2, 0)) vertex.state = MVGeometryHandle::kStateSelected;
  out.marks.push_back(vertex);
  const int handleState = BothLocked(&m_a, &m_b) ? MVGeometryHandle::kStateLocked : state;
  auto mark = [&](MVDPoint p, int index) {
    const int st = IsSelected(selection, key1, key2, index) ? MVGeometryHandle::kStateSelected : handleState;
    out.marks.push_back({p, MVGeometryHandle::kFurther, st});
  };
  if (!IsKnot(next)) {
    mark(in, 2);
    return;
  }
  // The selected handle is drawn last, on top.
  if (IsSelected(selection, key1, key2, 3)) {
    mark(in, 2);
    mark(mirrored, 3);
  } else {
    mark(mirrored, 3);
    mark(in, 2);
  }
}

void CMVSplineStart::CollectHandles(int state, int, const std::vector<MVGeometryHandle>& selection, int key1,
                                    int key2, const CMVSegment* next, MVHandleDrawing& out) const {
  if (!IsKnot(next)) return;
  out.guides.push_back({GetEndPoint(), GetHandle()});
  int st = BothLocked(&m_a, &m_b) ? MVGeometryHandle::kStateLocked : state;
  if (IsSelected(selection, key1, key2, 2)) st = MVGeometryHandle::kStateSelected;
  out.marks.push_back({GetHandle(), MVGeometryHandle::kFurther, st});
}
