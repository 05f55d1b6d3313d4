// One-shot geometry commands of the view and the property table window:
// inserting and deleting vertices, breaking a path, inserting a section and
// starting a spline. Each works in local coordinates and refits the frame.
#include <climits>

#include "core/undo_manager.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_commands.h"
#include "model/geometry/spline_segment.h"

namespace {

bool IsArc(const CMVSegment* row) {
  return row && (row->GetRowKind() == mv::IGeometryRow::kCircularArc ||
                 row->GetRowKind() == mv::IGeometryRow::kEllipticArc);
}

// A clone appended to `section` as row `section`'s last, with default
// formulas and its row number.
CMVSegment& AppendClone(CMVShape& shape, CMVGeometrySection& section, const CMVSegment& row) {
  std::unique_ptr<CMVSegment> copy = row.Clone();
  CMVSegment& ref = *copy;
  section.AppendSegment(std::move(copy));
  ref.ApplyDefaultFormulas(shape);
  ref.SetEllipseRow(section.GetSegmentCount());
  return ref;
}

}  // namespace

std::unique_ptr<CMVSegment> CMVShape::MakeSegmentOfKind(int kind, MVDPoint pagePoint) const {
  const MVDPoint p = WorldToLocal(pagePoint);
  switch (kind) {
    case mv::IGeometryRow::kLine:
    case mv::IGeometryRow::kCircularArc:
    case mv::IGeometryRow::kEllipticArc: {
      auto row = std::make_unique<CMVLineSegment>(kind, nullptr, p);
      row->SetEndPoint(p.x, p.y);
      return row;
    }
    case mv::IGeometryRow::kSpline: return std::make_unique<CMVSplineSegment>(kind, nullptr, p);
    case mv::IGeometryRow::kSplineStart: return std::make_unique<CMVSplineStart>(kind, nullptr, p);
    default: return nullptr;
  }
}

static void InsertVertex(CMVShape& shape, CMVUndoManager* undo, int sectionIndex, MVDPoint pagePoint, int kind,
                         int row, bool adjust, bool positional) {
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(
        mv::shape_cmd::kFrame, static_cast<CMVPlaceObject*>(&shape),
        std::make_unique<MVFrameRecord>(shape.LocalToParent(MVDPoint{0, 0}), shape.GetWidth(), shape.GetHeight(),
                                        MVDPoint{shape.GetLocPinX(), shape.GetLocPinY()})));
  }
  if (shape.IsOneDimensional() && shape.IsSingleSegment()) {
    shape.MakeTwoDimensionalKeepingGeometry(undo);
    shape.FitFrame(nullptr, true);
    shape.RebuildGeometryCaches();
    shape.RecalcBounds();
  }
  std::unique_ptr<CMVSegment> made = shape.MakeSegmentOfKind(kind, pagePoint);
  if (made == nullptr || shape.GetSection(sectionIndex) == nullptr) return;
  CMVSegment& n = *made;
  if (positional)
    shape.InsertSegmentAt(undo, sectionIndex, std::move(made), row, adjust, false);
  else
    shape.InsertSegmentAfter(undo, sectionIndex, std::move(made), row, adjust, false);
  CMVGeometrySection& section = *shape.GetSection(sectionIndex);
  if (row != INT_MAX && !adjust) {
    if (CMVSegment* after = section.GetSegment(row + 2)) n.RederiveAfterInsert(shape, after, undo);
  }
  if (positional) {
    shape.SetDefaultFormula(n.GetXCell(), mv::prop::kGeometryX, true, nullptr);
    shape.SetDefaultFormula(n.GetYCell(), mv::prop::kGeometryY, true, nullptr);
  }
  shape.RebuildGeometryCaches();
  shape.RecalcBounds();
}

void CMVShape::InsertVertexAfter(CMVUndoManager* undo, int section, MVDPoint pagePoint, int kind, int row,
                                 bool adjust) {
  InsertVertex(*this, undo, section, pagePoint, kind, row, adjust, false);
}

void CMVShape::InsertVertexAt(CMVUndoManager* undo, int section, MVDPoint pagePoint, int kind, int row, bool adjust) {
  InsertVertex(*this, undo, section, pagePoint, kind, row, adjust, true);
}

int CMVShape::DeleteVertex(CMVUndoManager* undo, int sectionIndex, int row, bool adjust) {
  CMVGeometrySection* section = GetSection(sectionIndex);
  if (section == nullptr || section->GetSegmentCount() < 2) return 0;
  const int before = section->GetSegmentCount();
  FitFrame(undo, true);
  CMVSegment* start = section->GetSegment(0);
  // A row bound to the start point would follow the start when it moves:
  // it keeps its place as plain values instead.
  const auto unbind = [&](CMVSegment& bound, MVDPoint at) {
    (void)SetDouble(bound.GetXCell(), mv::prop::kGeometryX, at.x, undo, CMVCommand::kSetDouble);
    (void)SetDouble(bound.GetYCell(), mv::prop::kGeometryY, at.y, undo, CMVCommand::kSetDouble);
    SetDefaultFormula(bound.GetXCell(), mv::prop::kGeometryX, true, nullptr);
    SetDefaultFormula(bound.GetYCell(), mv::prop::kGeometryY, true, nullptr);
  };
  if (row > 0 && row < before) {
    CMVSegment* next = section->GetSegment(row + 1);
    if (section->GetSegment(row - 1) == start && next && next->IsBoundTo(start->GetXCell(), start->GetYCell()))
      unbind(*next, section->GetSegment(row)->GetEndPoint());
  } else if (row == 0 && before == 3) {
    CMVSegment* second = section->GetSegment(2);
    if (second->IsBoundTo(start->GetXCell(), start->GetYCell())) {
      unbind(*second, start->GetEndPoint());
      row = 2;
    }
  }
  DeleteRowSplineAware(undo, sectionIndex, row, adjust, false);
  FitFrame(undo, true);
  RebuildGeometryCaches();
  RecalcBounds();
  return before - section->GetSegmentCount();
}

bool CMVShape::BreakPathAt(int sectionIndex, int row, MVDPoint pagePoint, CMVUndoManager* undo) {
  CMVGeometrySection* source = GetSection(sectionIndex);
  if (source == nullptr || row < 1 || row >= source->GetSegmentCount()) return false;
  const MVDPoint p = WorldToLocal(pagePoint);
  const bool closed = source->IsClosed(false);
  CMVSegment& b = *source->GetSegment(row);

  std::unique_ptr<CMVGeometrySection> first = AddGeometrySection(p.x, p.y);
  CMVGeometrySection& s1 = *first;
  InsertGeometrySection(std::move(first), undo, sectionIndex + 1);
  if (b.GetRowKind() == mv::IGeometryRow::kSpline) {
    auto start = std::make_unique<CMVSplineStart>(mv::IGeometryRow::kSplineStart, nullptr, p);
    CMVSegment& ref = *start;
    s1.AppendSegment(std::move(start));
    ref.RederiveAfterInsert(*this, &b, nullptr);
  }
  CMVSegment* g = nullptr;
  for (int r = row; r < source->GetSegmentCount(); ++r) {
    CMVSegment& copy = AppendClone(*this, s1, *source->GetSegment(r));
    if (r == row) g = &copy;
  }
  CMVGeometrySection* target = &s1;
  if (!closed) {
    s1.RebuildPointCaches();
    const MVDPoint origin = source->GetSegment(0)->GetEndPoint();
    std::unique_ptr<CMVGeometrySection> second = AddGeometrySection(origin.x, origin.y);
    target = second.get();
    InsertGeometrySection(std::move(second), undo, sectionIndex + 2);
  }
  for (int r = 1; r < row; ++r) AppendClone(*this, *target, *source->GetSegment(r));
  std::unique_ptr<CMVSegment> h = b.Clone();
  h->SetEndPointValues(p.x, p.y);
  CMVSegment& hr = *h;
  target->AppendSegment(std::move(h));
  hr.ApplyDefaultFormulas(*this);
  hr.SetEllipseRow(target->GetSegmentCount());
  if (IsArc(&hr) && g) {
    CMVSegment* saved = g->GetPrevious();
    g->SetPrevious(&hr);
    hr.RederiveAfterInsert(*this, g, nullptr);
    g->SetPrevious(saved);
  } else if (hr.GetRowKind() == mv::IGeometryRow::kSpline || hr.GetRowKind() == mv::IGeometryRow::kSplineStart) {
    hr.RederiveAfterInsert(*this, nullptr, nullptr);
  }
  target->RebuildPointCaches();
  if (undo)
    RemoveGeometrySection(undo, sectionIndex);
  else
    (void)TakeSectionOut(sectionIndex);
  for (int s = 0; s < GetSectionCount(); ++s) {
    CMVGeometrySection& section = *GetSection(s);
    for (int r = 0; r < section.GetSegmentCount(); ++r) section.GetSegment(r)->SetEllipseSection(s + 1);
  }
  FitToGeometry(nullptr);
  return true;
}

void CMVShape::InsertDiagonalSection(CMVUndoManager* undo) {
  std::unique_ptr<CMVGeometrySection> section = AddGeometrySection(0, 0);
  auto line = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kLine, nullptr);
  line->SetEndPoint(GetWidth(), GetHeight());
  CMVSegment& ref = *line;
  section->AppendSegment(std::move(line));
  ref.ApplyDefaultFormulas(*this);
  InsertGeometrySection(std::move(section), undo, -1);
}

void CMVShape::StartSplineFromTool(MVDPoint pagePoint) {
  CMVGeometrySection* section = GetSection(0);
  if (section == nullptr || section->GetSegmentCount() == 0) return;
  const MVDPoint p = WorldToLocal(pagePoint);
  const MVDPoint q = section->GetSegment(0)->GetEndPoint();
  section->InsertSegment(this, std::make_unique<CMVSplineStart>(mv::IGeometryRow::kSplineStart, nullptr, q),
                         CMVGeometrySection::kAppend, true);
  section->InsertSegment(this, std::make_unique<CMVSplineSegment>(mv::IGeometryRow::kSpline, nullptr, p),
                         CMVGeometrySection::kAppend, true);
  FitFrameDirect();
}

MVDPoint CMVShape::GetSidePoint(const CMVPlaceObject& object, int side, double clearance) {
  const double w = object.GetWidth(), h = object.GetHeight(), d = clearance;
  MVDPoint p{0, 0};
  switch (side) {
    case 0: p = {w / 2, h + d}; break;
    case 1: p = {w / 2, -d}; break;
    case 2: p = {-d, h / 2}; break;
    case 3: p = {w + d, h / 2}; break;
    case 4: p = {w / 2, h / 2}; break;
    default: break;
  }
  return object.LocalToParent(p);
}
