#include "model/geometry/geometry_section.h"

#include <cassert>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/mv_command.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/row_kinds_internal.h"
#include "model/geometry/spline_segment.h"

namespace {

bool IsSplineKind(const CMVSegment* row) {
  const int kind = row->GetRowKind();
  return kind == mv::IGeometryRow::kSpline || kind == mv::IGeometryRow::kSplineStart;
}

MVDPoint Minus(MVDPoint a, MVDPoint b) { return {a.x - b.x, a.y - b.y}; }

void NotifyEnd(mv::IGeometryOwner* owner, CMVSegment& row) {
  if (!owner) return;
  owner->NotifyCellSet(row.GetXCell());
  owner->NotifyCellSet(row.GetYCell());
}

// Command 260: a cell and its double value.
void SaveValue(CMVUndoManager* undo, mv::IGeometryOwner* owner, CMVProperty* cell) {
  if (!undo || !cell) return;
  CMVObject* target = owner ? static_cast<CMVObject*>(&owner->GetCellOwner()) : nullptr;
  undo->Add(std::make_unique<CMVCommand>(CMVCommand::kSetDouble, target,
                                         std::make_unique<MVValueRecord<double>>(cell, cell->GetDouble())));
}

}  // namespace

CMVGeometrySection::CMVGeometrySection() {
  m_visible.SetByte(1);
  m_filled.SetByte(0);
}

CMVGeometrySection::~CMVGeometrySection() { DeleteAllSegments(); }

std::unique_ptr<CMVGeometrySection> CMVGeometrySection::Clone() const {
  auto copy = std::make_unique<CMVGeometrySection>();
  copy->CopyFrom(*this);
  return copy;
}

void CMVGeometrySection::CopyFrom(const CMVGeometrySection& source) {
  if (&source == this) return;
  DeleteAllSegments();
  for (const auto& row : source.m_segments) {
    if (std::unique_ptr<CMVSegment> copy = row->Clone()) AppendSegment(std::move(copy));
  }
  m_visible.CopyFrom(source.m_visible);
  m_filled.CopyFrom(source.m_filled);
}

void CMVGeometrySection::DeleteAllSegments() { m_segments.clear(); }

void CMVGeometrySection::AppendSegment(std::unique_ptr<CMVSegment> segment) {
  if (!m_segments.empty()) segment->SetPrevious(m_segments.back().get());
  m_segments.push_back(std::move(segment));
}

void CMVGeometrySection::Relink(int from) {
  for (int i = std::max(from, 1); i < GetSegmentCount(); ++i) m_segments[i]->SetPrevious(m_segments[i - 1].get());
}

void CMVGeometrySection::RenumberFrom(int from) {
  for (int i = std::max(from, 0); i < GetSegmentCount(); ++i) m_segments[i]->SetEllipseRow(i + 1);
}

void CMVGeometrySection::InsertSegment(mv::IGeometryOwner* owner, std::unique_ptr<CMVSegment> segment, int index,
                                       bool adjustStart) {
  assert(index >= 0 && "insert after a position of the section");
  CMVSegment& added = *segment;
  // An index past the last position appends rather than writing past the list.
  if (index == kAppend || index + 1 >= GetSegmentCount()) {
    AppendSegment(std::move(segment));
    NotifyEnd(owner, added);
    if (added.GetRowKind() == mv::IGeometryRow::kSplineStart && added.GetPrevious()) {
      added.MoveBy(Minus(added.GetPrevious()->GetEndPoint(), added.GetEndPoint()), owner, nullptr, true);
    }
    return;
  }
  const int position = index + 1;
  m_segments.insert(m_segments.begin() + position, std::move(segment));
  Relink(position);
  CMVSegment* p = m_segments[static_cast<std::size_t>(index)].get();
  if (adjustStart && IsStartKind(p)) {
    const bool pIsStart = p->GetRowKind() == mv::IGeometryRow::kStart;
    CMVSegment* s = pIsStart ? p : p->GetPrevious();
    if (s) {
      const MVDPoint d1 = Minus(s->GetEndPoint(), added.GetEndPoint());
      const MVDPoint back{-d1.x, -d1.y};
      if (pIsStart && added.GetRowKind() != mv::IGeometryRow::kSplineStart) {
        p->MoveBy(back, owner, nullptr, true);
      } else if (!pIsStart) {
        p->MoveBy(back, owner, nullptr, true);
        s->MoveBy(back, owner, nullptr, true);
      }
      added.MoveBy(d1, owner, nullptr, true);
    }
  }
  NotifyEnd(owner, added);
  RenumberFrom(position);
}

std::unique_ptr<CMVSegment> CMVGeometrySection::RemoveSegment(mv::IGeometryOwner* owner, int index,
                                                              CMVUndoManager* undo, bool adjustStart) {
  const int count = GetSegmentCount();
  if (index == kAppend) index = count - 1;
  if (index < 0 || index >= count) return nullptr;
  while (index < count && m_segments[static_cast<std::size_t>(index)]->GetRowKind() == mv::IGeometryRow::kStart) {
    ++index;
  }
  if (index >= count) return nullptr;
  CMVSegment* q = m_segments[static_cast<std::size_t>(index)].get();
  CMVSegment* p = index > 0 ? m_segments[static_cast<std::size_t>(index - 1)].get() : nullptr;

  if (adjustStart && p && IsStartKind(p)) {
    const bool firstIsSplineStart = p->GetRowKind() == mv::IGeometryRow::kSplineStart;
    const MVDPoint qa = firstIsSplineStart && q->GetACell()
                            ? MVDPoint{q->GetACell()->GetDouble(), q->GetBCell()->GetDouble()}
                            : MVDPoint{0, 0};
    const MVDPoint e = q->GetEndPoint();
    for (int i = index - 1; i >= 0 && IsStartKind(m_segments[static_cast<std::size_t>(i)].get()); --i) {
      CMVSegment& r = *m_segments[static_cast<std::size_t>(i)];
      const bool splineStart = r.GetRowKind() == mv::IGeometryRow::kSplineStart;
      SaveValue(undo, owner, r.GetXCell());
      SaveValue(undo, owner, r.GetYCell());
      if (splineStart) {
        SaveValue(undo, owner, r.GetACell());
        SaveValue(undo, owner, r.GetBCell());
      }
      r.SetEndPointValues(e.x, e.y);
      if (owner) {
        owner->SetDefaultFormula(r.GetXCell(), mv::prop::kGeometryX, true, nullptr);
        owner->SetDefaultFormula(r.GetYCell(), mv::prop::kGeometryY, true, nullptr);
      }
      if (splineStart) {
        r.GetACell()->SetDouble(2 * e.x - qa.x);
        r.GetBCell()->SetDouble(2 * e.y - qa.y);
        if (owner) {
          owner->SetDefaultFormula(r.GetACell(), mv::prop::kGeometryA, true, nullptr);
          owner->SetDefaultFormula(r.GetBCell(), mv::prop::kGeometryB, true, nullptr);
        }
      }
    }
  } else if (p) {
    NotifyEnd(owner, *p);
  }
  if (adjustStart && p && index + 1 < count) {
    CMVSegment& after = *m_segments[static_cast<std::size_t>(index + 1)];
    if (after.GetRowKind() == mv::IGeometryRow::kSplineStart) {
      after.MoveBy(Minus(p->GetEndPoint(), after.GetEndPoint()), owner, undo, true);
    }
  }
  std::unique_ptr<CMVSegment> removed = std::move(m_segments[static_cast<std::size_t>(index)]);
  m_segments.erase(m_segments.begin() + index);
  if (owner) removed->RemoveCellsFromGraph(*owner, undo);
  if (index < GetSegmentCount()) m_segments[static_cast<std::size_t>(index)]->SetPrevious(p);
  RenumberFrom(index);
  return removed;
}

void CMVGeometrySection::PutSegmentBack(int index, std::unique_ptr<CMVSegment> segment) {
  assert(index >= 0 && index <= GetSegmentCount() && "a row goes back inside the section");
  m_segments.insert(m_segments.begin() + index, std::move(segment));
  Relink(index);
  RenumberFrom(index);
}

bool CMVGeometrySection::EndsCoincide(double tolerance) const {
  if (GetSegmentCount() < 3) return false;
  const MVDPoint f = m_segments.front()->GetEndPoint();
  const MVDPoint l = m_segments.back()->GetEndPoint();
  return std::fabs(f.x - l.x) < tolerance && std::fabs(f.y - l.y) < tolerance;
}

bool CMVGeometrySection::IsClosed(bool useFormulas) const {
  if (GetSegmentCount() < 3) return false;
  CMVSegment* last = m_segments.back().get();
  CMVSegment* first = m_segments.front().get();
  const CMVFormula* fx = last->GetXCell()->GetFormula();
  const CMVFormula* fy = last->GetYCell()->GetFormula();
  if (useFormulas && fx && fy && !fx->HasFlag(CMVFormula::kUnbound) && !fy->HasFlag(CMVFormula::kUnbound)) {
    return last->IsBoundTo(first->GetXCell(), first->GetYCell());
  }
  return EndsCoincide(1e-8);
}

int CMVGeometrySection::NextIndex(int i) const {
  const unsigned last = static_cast<unsigned>(GetSegmentCount() - 1);
  if (static_cast<unsigned>(i) < last) return i + 1;
  return IsClosed(false) ? 0 : i;
}

int CMVGeometrySection::PrevIndex(int i) const {
  if (i > 0) return i - 1;
  return IsClosed(false) ? GetSegmentCount() - 1 : i;
}

bool CMVGeometrySection::IsNear(const CMVTool& tool, const CMVSegment* row, double x, double y) const {
  if (!row) return false;
  const MVDPoint p = row->GetEndPoint();
  return std::fabs(p.x - x) * tool.m_zoom * tool.m_docToDevice.x < 10.0001 &&
         std::fabs(p.y - y) * tool.m_zoom * tool.m_docToDevice.y < 10.0001;
}

bool CMVGeometrySection::IsStartNear(const CMVTool& tool, double x, double y) const {
  return IsNear(tool, GetSegment(0), x, y);
}

bool CMVGeometrySection::IsEndNear(const CMVTool& tool, double x, double y) const {
  return IsNear(tool, GetLastSegment(), x, y);
}

bool CMVGeometrySection::HitTestHandles(MVDPoint tolerance, MVDPoint point, int mode, MVGeometryHandle& hit) const {
  const int count = GetSegmentCount();
  for (int i = 0; i < count; ++i) {
    const CMVSegment* next = i + 1 < count ? m_segments[static_cast<std::size_t>(i + 1)].get() : nullptr;
    if (!m_segments[static_cast<std::size_t>(i)]->HitTestHandle(tolerance, point, mode, hit, next)) continue;
    hit.key2 = i;
    if (hit.kind & MVGeometryHandle::kVertex) {
      const MVDPoint f = m_segments.front()->GetEndPoint();
      const MVDPoint l = m_segments.back()->GetEndPoint();
      if (f.x != l.x || f.y != l.y) {
        if (i == 0) hit.kind |= kOpenBegin;
        if (i == count - 1) hit.kind |= kOpenEnd;
      }
    }
    return true;
  }
  return false;
}

bool CMVGeometrySection::CloseIfEndsMeet(const CMVTool& tool, mv::IGeometryOwner& shape, bool moveLast) {
  const int count = GetSegmentCount();
  if (count < 3) return false;
  CMVSegment& first = *m_segments.front();
  CMVSegment& last = *m_segments.back();
  const MVDPoint f = first.GetEndPoint();
  const MVDPoint l = last.GetEndPoint();
  const double hx = tool.DeviceToDocX(11) / 2, hy = tool.DeviceToDocY(11) / 2;
  if (l.x < f.x - hx - 1e-8 || l.x > f.x + hx + 1e-8 || l.y < f.y - hy - 1e-8 || l.y > f.y + hy + 1e-8) return false;
  int section = 0, row = 0;
  if (!shape.FindRow(first, section, row)) return false;
  auto isArc = [](const CMVSegment& s) {
    return s.GetRowKind() == mv::IGeometryRow::kCircularArc || s.GetRowKind() == mv::IGeometryRow::kEllipticArc;
  };
  MVGeometryDrag drag{{MVGeometryHandle::kVertex, section, 0, 0, 1}, {}};
  if (moveLast) {
    drag.handle.key2 = count - 1;
    if (isArc(last)) drag.rows.push_back(&last);
    last.DragHandle(drag, f.x - l.x, f.y - l.y, shape);
  } else {
    CMVSegment& second = *m_segments[1];
    if (isArc(second)) drag.rows.push_back(&second);
    first.DragHandle(drag, l.x - f.x, l.y - f.y, shape);
  }
  (void)last.BindEndToVertex(shape, section, 0);
  return true;
}

void CMVGeometrySection::Reverse() {
  const int n = GetSegmentCount();
  if (n == 0) return;
  const MVDPoint end = m_segments.back()->GetEndPoint();
  bool splines = false;
  for (int i = 1; i < n; ++i) splines = splines || IsSplineKind(m_segments[static_cast<std::size_t>(i)].get());
  for (int j = 1; j < (n + 1) / 2; ++j) std::swap(m_segments[static_cast<std::size_t>(j)], m_segments[static_cast<std::size_t>(n - j)]);
  // Each row first takes its old predecessor's end, then its new predecessor.
  for (int i = 1; i < n; ++i) {
    CMVSegment& row = *m_segments[static_cast<std::size_t>(i)];
    if (!splines || !IsSplineKind(&row)) row.CollapseToPrevious();
    row.SetPrevious(m_segments[static_cast<std::size_t>(i - 1)].get());
  }
  if (splines) {
    int pending = -1;
    for (int i = 0; i < n; ++i) {
      CMVSegment& row = *m_segments[static_cast<std::size_t>(i)];
      const int kind = row.GetRowKind();
      if (kind == mv::IGeometryRow::kSpline && pending < 0) {
        pending = i;
      } else if (kind == mv::IGeometryRow::kSplineStart && pending >= 0) {
        // The knot that ended the spline becomes its start and the other way round.
        CMVSegment& knot = *m_segments[static_cast<std::size_t>(pending)];
        for (auto [a, b] : {std::pair{knot.GetXCell(), row.GetXCell()}, {knot.GetYCell(), row.GetYCell()},
                            {knot.GetACell(), row.GetACell()}, {knot.GetBCell(), row.GetBCell()}}) {
          const double v = a->GetDouble();
          a->SetDouble(b->GetDouble());
          b->SetDouble(v);
        }
        std::swap(m_segments[static_cast<std::size_t>(pending)], m_segments[static_cast<std::size_t>(i)]);
        pending = -1;
      } else if (kind == mv::IGeometryRow::kSpline) {
        const MVDPoint c = RotatePointAbout({row.GetACell()->GetDouble(), row.GetBCell()->GetDouble()},
                                            row.GetEndPoint(), -kMVPi);
        row.GetACell()->SetDouble(c.x);
        row.GetBCell()->SetDouble(c.y);
      }
    }
    Relink(1);
  }
  m_segments.front()->SetEndPointValues(end.x, end.y);
}

void CMVGeometrySection::Scale(double factor) {
  if (factor == 1) return;
  for (auto& row : m_segments) row->ScaleBy(factor);
}

void CMVGeometrySection::TransferToOwner(mv::IGeometryOwner& target, mv::IGeometryOwner& source) {
  source.DropFormula(nullptr, &m_visible, kVisibleNumber);
  source.DropFormula(nullptr, &m_filled, kFilledNumber);
  for (auto& row : m_segments) row->ChangeOwner(target, source);
}

void CMVGeometrySection::AppendTo(CMVGeometrySection& target) {
  if (!m_segments.empty() && m_segments.front()->GetRowKind() == mv::IGeometryRow::kStart) {
    m_segments.erase(m_segments.begin());
  }
  for (auto& row : m_segments) target.InsertSegment(nullptr, std::move(row), kAppend, true);
  m_segments.clear();
}

void CMVGeometrySection::PrependTo(CMVGeometrySection& target) {
  target.AppendTo(*this);
  for (auto& row : m_segments) target.InsertSegment(nullptr, std::move(row), kAppend, true);
  m_segments.clear();
}

void CMVGeometrySection::RecompileFormulas(mv::IGeometryOwner& owner, CMVUndoManager* undo) {
  for (auto& row : m_segments) row->RecompileFormulas(owner, undo);
  (void)owner.GetCellOwner().RecompileFromText(&m_visible, kVisibleNumber, undo);
  (void)owner.GetCellOwner().RecompileFromText(&m_filled, kFilledNumber, undo);
}

void CMVGeometrySection::NotifyCellsChanged(mv::IGeometryOwner& owner) {
  for (auto& row : m_segments) row->NotifyChanged(owner);
  owner.PropagateCellChange(&m_visible);
  owner.PropagateCellChange(&m_filled);
}

void CMVGeometrySection::RemoveFromGraph(mv::IGeometryOwner& owner, CMVUndoManager* undo) {
  for (auto& row : m_segments) row->RemoveCellsFromGraph(owner, undo);
  owner.GetCellOwner().RemovePropertyFromGraph(&m_visible, undo);
  owner.GetCellOwner().RemovePropertyFromGraph(&m_filled, undo);
}

void CMVGeometrySection::RebuildPointCaches() {
  for (auto& row : m_segments) row->Flatten();
}

int CMVGeometrySection::AppendPagePoints(std::vector<MVDPoint>& points, mv::IGeometryOwner& shape) const {
  if (!IsVisible()) return 0;
  int count = 0;
  for (const auto& row : m_segments) count += row->AppendTransformedPoints(points, shape);
  return count;
}

std::optional<std::pair<double, double>> mv::EvaluateEllipseFunction(
    IGeometryOwner& shape, std::span<const std::unique_ptr<CMVGeometrySection>> sections, int sectionNumber,
    int rowNumber, double fx, double fy) {
  const std::size_t s = sectionNumber <= 0 ? 0 : static_cast<std::size_t>(sectionNumber - 1);
  const int r = rowNumber < 2 ? 1 : rowNumber - 1;
  if (s >= sections.size()) return std::nullopt;
  CMVSegment* row = sections[s]->GetSegment(r);
  if (!row || row->GetRowKind() != IGeometryRow::kEllipticArc) return std::nullopt;
  return row->EllipseFromCentre(fx, fy, shape);
}
