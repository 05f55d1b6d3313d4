// Geometry builders of new shapes (rectangles, ellipses, lines and arcs
// between points) and the path appends behind the script path commands.
#include <cfloat>
#include <cmath>

#include "model/geometry/line_segment.h"
#include "model/geometry/placement_cells_internal.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/spline_segment.h"
#include "model/geometry/value_rows.h"

namespace {

constexpr int kEventMoveNumber = 126;
constexpr double kCloseTolerance = 0.0001;

template <typename Row>
Row& Append(CMVShape& shape, CMVGeometrySection& section, std::unique_ptr<Row> row) {
  Row& ref = *row;
  section.InsertSegment(&shape, std::move(row), CMVGeometrySection::kAppend, true);
  return ref;
}

std::unique_ptr<CMVLineSegment> NewLine(int kind, MVDPoint end) {
  auto row = std::make_unique<CMVLineSegment>(kind, nullptr, end);
  row->SetEndPoint(end.x, end.y);
  return row;
}

}  // namespace

MVDPoint CMVShape::PlaceFrameOnBounds(bool defaultFormulas) {
  MVDPoint min{1e301, 1e301}, max{-1e301, -1e301};
  GetGeometryBounds(min, max);
  const double w = max.x - min.x, h = max.y - min.y;
  WidthCell().SetDouble(w);
  HeightCell().SetDouble(h);
  const MVDPoint m = LocalToParent(min);
  const MVDPoint c = LocalToParent(MVDPoint{w / 2, h / 2});
  const MVDPoint o = LocalToParent(MVDPoint{0, 0});
  PinXCell().SetDouble(c.x + m.x - o.x);
  PinYCell().SetDouble(c.y + m.y - o.y);
  LocPinXCell().SetDouble(w / 2);
  LocPinYCell().SetDouble(h / 2);
  if (defaultFormulas && m_owner) {
    const std::pair<CMVProperty*, int> cells[] = {{&PinXCell(), kPinXNumber},
                                                  {&PinYCell(), kPinYNumber},
                                                  {&WidthCell(), kWidthNumber},
                                                  {&HeightCell(), kHeightNumber},
                                                  {&EventMoveCell(), kEventMoveNumber}};
    for (const auto& [cell, number] : cells) m_owner->SetChildDefaultFormula(this, cell, number, false, nullptr);
  }
  // o - m: for an unrotated shape the bounds' minimum goes to (0, 0).
  TranslateGeometry({o.x - m.x, o.y - m.y}, nullptr, false);
  return {w, h};
}

void CMVShape::CloseIfEndsCoincide(int index) {
  CMVGeometrySection* section = GetSection(index);
  if (section == nullptr || section->GetSegmentCount() < 2 || !section->EndsCoincide(kCloseTolerance)) return;
  (void)section->GetLastSegment()->BindEndToVertex(*this, index, 0);
  section->SetFilledValue(1);
}

void CMVShape::AddRectangleGeometry(double x1, double y1, double x2, double y2) {
  CMVGeometrySection* section = GetSection(0);
  if (section == nullptr) return;
  for (MVDPoint corner : {MVDPoint{x1, y2}, MVDPoint{x2, y2}, MVDPoint{x2, y1}, MVDPoint{x1, y1}})
    section->AppendSegment(NewLine(mv::IGeometryRow::kLine, ParentToLocal(corner)));
  section->SetFilledValue(1);
  (void)PlaceFrameOnBounds(true);
  (void)section->GetLastSegment()->BindEndToVertex(*this, 0, 0);
  RebuildGeometryCaches();
  RecalcBounds();
}

void CMVShape::AddEllipseGeometry(double x1, double y1, double x2, double y2) {
  CMVGeometrySection* section = GetSection(0);
  if (section == nullptr || section->GetSegmentCount() == 0) return;
  const double cx = (x1 + x2) * 0.5, cy = (y1 + y2) * 0.5;
  const MVDPoint l = ParentToLocal(MVDPoint{x1, cy}), r = ParentToLocal(MVDPoint{x2, cy});
  const MVDPoint t = ParentToLocal(MVDPoint{cx, y1}), b = ParentToLocal(MVDPoint{cx, y2});
  section->GetSegment(0)->SetEndPointValues(l.x, l.y);
  const double ratio = (b.y - t.y) != 0 ? (r.x - l.x) / (b.y - t.y) : 0;
  CMVLineSegment* arcs[2] = {};
  const MVDPoint ends[2] = {r, l};
  const MVDPoint controls[2] = {t, b};
  for (int i = 0; i < 2; ++i) {
    CMVLineSegment& arc = Append(*this, *section, NewLine(mv::IGeometryRow::kEllipticArc, ends[i]));
    arc.SetControlPointResetEllipse(controls[i].x, controls[i].y, this);
    arc.GetCCell()->SetDouble(ratio);
    arc.GetDCell()->SetDouble(0);
    arc.ApplyDefaultFormulas(*this);
    arcs[i] = &arc;
  }
  section->SetFilledValue(1);
  (void)PlaceFrameOnBounds(false);
  // Each arc derives its reference point from its place in the new frame,
  // and its aspect follows the frame by formula: a fixed aspect bulges the
  // ellipse out of its frame once the drawing drag or a resize changes the
  // frame's proportions.
  for (CMVLineSegment* arc : arcs) {
    arc->BindEllipseFormulas(*this);
    arc->UpdateEllipseReferencePoint(*this);
  }
  (void)section->GetLastSegment()->BindEndToVertex(*this, 0, 0);
  RebuildGeometryCaches();
  RecalcBounds();
}

// The one-dimensional figures: the frame lies along B-E, one row of `kind`
// from its begin to its end.
static CMVLineSegment* BuildOneDimensional(CMVShape& shape, MVDPoint b, MVDPoint e, int kind) {
  CMVGeometrySection* section = shape.GetSection(0);
  if (section == nullptr || section->GetSegmentCount() == 0) return nullptr;
  const double width = std::hypot(e.x - b.x, e.y - b.y);
  (void)shape.SetDouble(&shape.WidthCell(), kWidthNumber, width, nullptr, 0);
  (void)shape.SetDouble(&shape.HeightCell(), kHeightNumber, 0, nullptr, 0);
  (void)shape.SetDouble(&shape.AngleCell(), kAngleNumber, std::atan2(e.y - b.y, e.x - b.x), nullptr, 0);
  (void)shape.SetDouble(&shape.LocPinXCell(), kLocPinXNumber, width * 0.5, nullptr, 0);
  (void)shape.SetDouble(&shape.LocPinYCell(), kLocPinYNumber, 0, nullptr, 0);
  (void)shape.SetDouble(&shape.PinXCell(), kPinXNumber, (b.x + e.x) * 0.5, nullptr, 0);
  (void)shape.SetDouble(&shape.PinYCell(), kPinYNumber, (b.y + e.y) * 0.5, nullptr, 0);
  if (kind == mv::IGeometryRow::kLine) section->GetSegment(0)->ApplyDefaultFormulas(shape);
  auto row = NewLine(kind, {width, 0});
  CMVLineSegment& ref = *row;
  section->InsertSegment(&shape, std::move(row), CMVGeometrySection::kAppend, true);
  if (kind == mv::IGeometryRow::kLine) ref.ApplyDefaultFormulas(shape);
  return &ref;
}

static void FinishLine(CMVShape& shape, MVDPoint b, MVDPoint e) {
  shape.SetLine(b.x, b.y, e.x, e.y);
  shape.RebuildGeometryCaches();
  shape.RecalcBounds();
}

void CMVShape::MakeLine(MVDPoint begin, MVDPoint end) {
  if (BuildOneDimensional(*this, begin, end, mv::IGeometryRow::kLine)) FinishLine(*this, begin, end);
}

void CMVShape::MakeArc(MVDPoint begin, MVDPoint end) {
  if (BuildOneDimensional(*this, begin, end, mv::IGeometryRow::kCircularArc)) FinishLine(*this, begin, end);
}

void CMVShape::MakeEllipticArc(MVDPoint begin, MVDPoint end) {
  if (BuildOneDimensional(*this, begin, end, mv::IGeometryRow::kEllipticArc)) FinishLine(*this, begin, end);
}

void CMVShape::MakeArcThrough(MVDPoint begin, MVDPoint middle, MVDPoint end) {
  CMVLineSegment* arc = BuildOneDimensional(*this, begin, end, mv::IGeometryRow::kCircularArc);
  if (arc == nullptr) return;
  const MVDPoint m = ParentToLocal(middle);
  SetLine(begin.x, begin.y, end.x, end.y);
  arc->GetACell()->SetDouble(m.x);
  arc->GetBCell()->SetDouble(m.y);
  arc->Flatten();
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  GetGeometryBounds(min, max);
  HeightCell().SetDouble(max.y - min.y);
  const double cross = (end.x - begin.x) * (middle.y - begin.y) - (middle.x - begin.x) * (end.y - begin.y);
  const double factor = cross < 0 ? 1 : 0;
  LocPinYCell().SetDouble(GetHeight() * factor);
  if (LocPinYCell().HasFormula()) {
    SetProportionalFormula(&LocPinYCell(), kLocPinYNumber, &HeightCell(), kHeightNumber, factor, nullptr);
  }
  GetSection(0)->GetSegment(0)->MoveBy({0, -min.y}, this, nullptr, true);
  arc->MoveBy({0, -min.y}, this, nullptr, true);
  RebuildGeometryCaches();
  RecalcBounds();
}

CMVSegment* CMVShape::SetSectionStart(int index, double x, double y) {
  CMVGeometrySection* section = GetSection(index);
  CMVSegment* start = section ? section->GetSegment(0) : nullptr;
  if (start == nullptr) return nullptr;
  (void)SetDouble(start->GetXCell(), mv::prop::kGeometryX, x, nullptr, 0);
  (void)SetDouble(start->GetYCell(), mv::prop::kGeometryY, y, nullptr, 0);
  return start;
}

// Appends to the last section; a path that ends on its start closes. With
// `formulas` the row gets its default formulas and the closing end a binding
// to the start.
static CMVSegment* AppendClosing(CMVShape& shape, std::unique_ptr<CMVSegment> row, bool formulas) {
  const int last = shape.GetSectionCount() - 1;
  CMVGeometrySection* section = shape.GetSection(last);
  if (section == nullptr) return nullptr;
  CMVSegment& ref = *row;
  section->InsertSegment(&shape, std::move(row), CMVGeometrySection::kAppend, true);
  if (formulas) ref.ApplyDefaultFormulas(shape);
  if (section->EndsCoincide(kCloseTolerance)) {
    if (formulas) (void)ref.BindEndToVertex(shape, last, 0);
    section->SetFilledValue(1);
  }
  return &ref;
}

static CMVSegment* AppendArcRow(CMVShape& shape, double x, double y, double a, double b, bool formulas) {
  auto row = NewLine(mv::IGeometryRow::kCircularArc, {x, y});
  row->GetACell()->SetDouble(a);
  row->GetBCell()->SetDouble(b);
  return AppendClosing(shape, std::move(row), formulas);
}

static CMVSegment* AppendEllipticArcRow(CMVShape& shape, double x, double y, double a, double b, double c, double d,
                                        bool formulas) {
  auto row = NewLine(mv::IGeometryRow::kEllipticArc, {x, y});
  row->GetACell()->SetDouble(a);
  row->GetBCell()->SetDouble(b);
  row->GetCCell()->SetDouble(c);
  row->GetDCell()->SetDouble(d);
  return AppendClosing(shape, std::move(row), formulas);
}

static CMVSegment* AppendSplineRow(CMVShape& shape, double x, double y, double a, double b, bool formulas) {
  auto row = std::make_unique<CMVSplineSegment>(mv::IGeometryRow::kSpline, nullptr, MVDPoint{x, y});
  row->GetACell()->SetDouble(a);
  row->GetBCell()->SetDouble(b);
  return AppendClosing(shape, std::move(row), formulas);
}

static CMVSegment* AppendSplineStartRow(CMVShape& shape, double x, double y, double a, double b, bool formulas) {
  CMVGeometrySection* section = shape.GetSection(shape.GetSectionCount() - 1);
  if (section == nullptr) return nullptr;
  CMVSegment* last = section->GetLastSegment();
  if (last && last->GetRowKind() == mv::IGeometryRow::kStart) last->SetEndPointValues(x, y);
  auto row = std::make_unique<CMVSplineStart>(mv::IGeometryRow::kSplineStart, nullptr, MVDPoint{x, y});
  row->GetACell()->SetDouble(a);
  row->GetBCell()->SetDouble(b);
  CMVSegment& ref = *row;
  section->InsertSegment(&shape, std::move(row), CMVGeometrySection::kAppend, true);
  if (formulas) ref.ApplyDefaultFormulas(shape);
  return &ref;
}

CMVSegment* CMVShape::AppendLineTo(double x, double y) {
  return AppendClosing(*this, NewLine(mv::IGeometryRow::kLine, {x, y}), true);
}

CMVSegment* CMVShape::AppendArcTo(double x, double y, double a, double b) {
  return AppendArcRow(*this, x, y, a, b, true);
}

CMVSegment* CMVShape::AppendEllipticArcTo(double x, double y, double a, double b, double c, double d) {
  return AppendEllipticArcRow(*this, x, y, a, b, c, d, true);
}

CMVSegment* CMVShape::AppendSplineTo(double x, double y, double a, double b) {
  return AppendSplineRow(*this, x, y, a, b, true);
}

CMVSegment* CMVShape::AppendSplineStart(double x, double y, double a, double b) {
  return AppendSplineStartRow(*this, x, y, a, b, true);
}

CMVSegment* mv::AppendLineValues(CMVShape& shape, double x, double y) {
  return AppendClosing(shape, NewLine(mv::IGeometryRow::kLine, {x, y}), false);
}

CMVSegment* mv::AppendArcValues(CMVShape& shape, double x, double y, double a, double b) {
  return AppendArcRow(shape, x, y, a, b, false);
}

CMVSegment* mv::AppendEllipticArcValues(CMVShape& shape, double x, double y, double a, double b, double c, double d) {
  return AppendEllipticArcRow(shape, x, y, a, b, c, d, false);
}

CMVSegment* mv::AppendSplineStartValues(CMVShape& shape, double x, double y, double a, double b) {
  return AppendSplineStartRow(shape, x, y, a, b, false);
}

CMVSegment* mv::AppendSplineValues(CMVShape& shape, double x, double y, double a, double b) {
  return AppendSplineRow(shape, x, y, a, b, false);
}

void CMVShape::NormalizeLastSectionArcs() {
  if (CMVGeometrySection* section = GetSection(GetSectionCount() - 1)) {
    for (int r = 1; r < section->GetSegmentCount(); ++r) {
      if (CMVLineSegment* line = section->GetSegment(r)->AsLineSegment()) (void)line->NormalizeArcKind(*this, nullptr, false);
    }
  }
  if (m_owner == nullptr) return;
  for (auto [cell, number] : {std::pair{&PinXCell(), kPinXNumber}, std::pair{&PinYCell(), kPinYNumber}})
    if (!cell->IsLocked()) m_owner->SetChildDefaultFormula(this, cell, number, true, nullptr);
}
