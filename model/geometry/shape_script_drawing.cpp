// What scripts draw into a shape: the path commands (MOVETO, LINETO, ARCTO,
// SPLINESTART, SPLINETO) and the one-call figures (DRAWLINE, DRAWRECT,
// DRAWOVAL, DRAWSECTOR). Coordinates are the shape's local ones; nothing is
// recorded for undo (the script's edit scope is).
#include <cmath>

#include "model/geometry/arc_angles_internal.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/spline_segment.h"

namespace {

bool IsRowOfKind(const CMVSegment* row, int kind) { return row != nullptr && row->GetRowKind() == kind; }

}  // namespace

void CMVShape::PlacePinDirectly(MVDPoint pin) {
  PinXCell().SetDouble(pin.x);
  PinYCell().SetDouble(pin.y);
  NotifyCellSet(&PinXCell());
  NotifyCellSet(&PinYCell());
}

CMVSegment* CMVShape::StartFigure(MVDPoint& p, bool fromMoveTo, MVDPoint* shift) {
  if (shift) *shift = {0, 0};
  CMVGeometrySection* last = GetSection(GetSectionCount() - 1);
  if (last != nullptr && last->GetSegmentCount() == 1) {
    CMVSegment* start = last->GetSegment(0);
    const bool neverFitted = GetWidth() == 0 && GetHeight() == 0;
    if (GetSectionCount() == 1 && (!fromMoveTo || neverFitted)) {
      // The shape itself moves so that the figure starts at its origin.
      PlacePinDirectly(fromMoveTo ? LocalToParent(p) : p);
      if (shift) *shift = p;
      p = {0, 0};
      return start;
    }
    start->SetEndPointValues(p.x, p.y);
    start->ApplyDefaultFormulas(*this);
    return start;
  }
  InsertGeometrySection(std::make_unique<CMVGeometrySection>(), CMVGeometrySection::kAppend);
  CMVGeometrySection& section = *GetSection(GetSectionCount() - 1);
  auto start = std::make_unique<CMVStartSegment>(mv::IGeometryRow::kStart, nullptr, p);
  CMVSegment& ref = *start;
  section.InsertSegment(this, std::move(start), CMVGeometrySection::kAppend, true);
  ref.ApplyDefaultFormulas(*this);
  return &ref;
}

CMVSegment* CMVShape::StartSection(MVDPoint p) { return StartFigure(p, true, nullptr); }

void CMVShape::FitAfterScriptPath() {
  FitFrame(nullptr, true);
  RebuildGeometryCaches();
  RecalcBounds();
}

void CMVShape::ScriptMoveTo(double x, double y) {
  (void)StartSection({x, y});
  FitAfterScriptPath();
}

void CMVShape::ScriptLineTo(double x, double y) {
  (void)AppendLineTo(x, y);
  FitAfterScriptPath();
}

void CMVShape::ScriptArcTo(double x, double y, double a, double b) {
  (void)AppendArcTo(x, y, a, b);
  FitAfterScriptPath();
}

void CMVShape::ScriptSplineStart(double x, double y, double a, double b) {
  CMVGeometrySection* section = GetSection(GetSectionCount() - 1);
  CMVSegment* last = section ? section->GetLastSegment() : nullptr;
  if (IsRowOfKind(last, mv::IGeometryRow::kSplineStart)) {
    // A second SPLINESTART in a row replaces the first.
    CMVSegment* before = last->GetPrevious();
    if (IsRowOfKind(before, mv::IGeometryRow::kStart)) {
      if (GetSectionCount() == 1) {
        PlacePinDirectly(LocalToParent(MVDPoint{x, y}));
        a -= x;
        b -= y;
        x = y = 0;
      }
      before->SetEndPointValues(x, y);
      before->ApplyDefaultFormulas(*this);
    }
    last->SetEndPointValues(x, y);
    last->GetACell()->SetDouble(a);
    last->GetBCell()->SetDouble(b);
    last->ApplyDefaultFormulas(*this);
  } else {
    if (last == nullptr || last->GetEndPoint().x != x || last->GetEndPoint().y != y) {
      (void)StartSection({x, y});
      // The spline starts where the new section does; the control point
      // keeps its offset.
      const MVDPoint start = GetSection(GetSectionCount() - 1)->GetLastSegment()->GetEndPoint();
      a += start.x - x;
      b += start.y - y;
      x = start.x;
      y = start.y;
    }
    (void)AppendSplineStart(x, y, a, b);
  }
  FitAfterScriptPath();
}

void CMVShape::ScriptSplineTo(double x, double y, double a, double b) {
  CMVGeometrySection* section = GetSection(GetSectionCount() - 1);
  CMVSegment* last = section ? section->GetLastSegment() : nullptr;
  if (IsRowOfKind(last, mv::IGeometryRow::kSpline) || IsRowOfKind(last, mv::IGeometryRow::kSplineStart)) {
    (void)AppendSplineTo(x, y, a, b);
  }
  FitAfterScriptPath();
}

// Appends a straight or circular row to the last section with default formulas.
CMVLineSegment& CMVShape::AppendFigureRow(int kind, MVDPoint end) {
  CMVGeometrySection& section = *GetSection(GetSectionCount() - 1);
  auto row = std::make_unique<CMVLineSegment>(kind, nullptr, end);
  row->SetEndPoint(end.x, end.y);
  CMVLineSegment& ref = *row;
  section.InsertSegment(this, std::move(row), CMVGeometrySection::kAppend, true);
  return ref;
}

void CMVShape::DrawLine(MVDPoint p1, MVDPoint p2) {
  MVDPoint shift;
  (void)StartFigure(p1, false, &shift);
  AppendFigureRow(mv::IGeometryRow::kLine, {p2.x - shift.x, p2.y - shift.y}).ApplyDefaultFormulas(*this);
}

void CMVShape::DrawRect(MVDPoint p1, MVDPoint p2) {
  MVDPoint shift;
  (void)StartFigure(p1, false, &shift);
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x - shift.x, y2 = p2.y - shift.y;
  CMVLineSegment* last = nullptr;
  for (MVDPoint corner : {MVDPoint{x2, y1}, MVDPoint{x2, y2}, MVDPoint{x1, y2}, MVDPoint{x1, y1}}) {
    last = &AppendFigureRow(mv::IGeometryRow::kLine, corner);
    last->ApplyDefaultFormulas(*this);
  }
  const int index = GetSectionCount() - 1;
  GetSection(index)->SetFilledValue(1);
  (void)last->BindEndToVertex(*this, index, 0);
  GivePinDefaultFormulas();
}

void CMVShape::DrawOval(MVDPoint p1, MVDPoint p2) {
  const double w = p2.x - p1.x, h = p2.y - p1.y;
  const double ym = (p1.y + p2.y) / 2;
  MVDPoint shift;
  MVDPoint start{p1.x, ym};
  (void)StartFigure(start, false, &shift);
  const double x1 = p1.x - shift.x, x2 = p2.x - shift.x, y1 = p1.y - shift.y, y2 = p2.y - shift.y;
  const double xm = (x1 + x2) / 2, yMid = ym - shift.y;
  const MVDPoint reference{xm + std::cos(kQuarterPi) * w * 0.5, yMid - std::sin(kQuarterPi) * h * 0.5};
  const MVDPoint ends[2] = {{x2, yMid}, {x1, yMid}};
  const MVDPoint controls[2] = {{xm, y1}, {xm, y2}};
  CMVLineSegment* arcs[2] = {};
  for (int i = 0; i < 2; ++i) {
    CMVLineSegment& arc = AppendFigureRow(mv::IGeometryRow::kEllipticArc, ends[i]);
    arc.SetControlPointResetEllipse(controls[i].x, controls[i].y, this);
    arc.GetCCell()->SetDouble(w / h);
    arc.GetDCell()->SetDouble(0);
    arc.GetACell()->SetDouble(controls[i].x);
    arc.GetBCell()->SetDouble(controls[i].y);
    arc.GetArcData()->refX = reference.x;
    arc.GetArcData()->refY = reference.y;
    arc.ApplyDefaultFormulas(*this);
    arcs[i] = &arc;
  }
  const int index = GetSectionCount() - 1;
  GetSection(index)->SetFilledValue(1);
  for (CMVLineSegment* arc : arcs) arc->BindEllipseFormulas(*this);
  (void)arcs[1]->BindEndToVertex(*this, index, 0);
  NormalizeLastSectionArcs();
}

void CMVShape::DrawSector(MVDPoint p1, MVDPoint centre, MVDPoint p2) {
  MVDPoint shift;
  (void)StartFigure(p1, false, &shift);
  CMVLineSegment& arc = AppendFigureRow(mv::IGeometryRow::kCircularArc, {p2.x - shift.x, p2.y - shift.y});
  arc.GetACell()->SetDouble(centre.x - shift.x);
  arc.GetBCell()->SetDouble(centre.y - shift.y);
  arc.ApplyDefaultFormulas(*this);
}
