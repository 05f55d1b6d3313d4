// Dragging arcs: the end of a new circular or elliptic arc, and continuing
// a path with a circular or elliptic arc from one of its open ends.
#include <cfloat>
#include <cmath>

#include "core/geometry.h"
#include "model/geometry/placement_cells_internal.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_drag_flags.h"

namespace {

using mv::drag::kEdited;
using mv::drag::SetFlag;

constexpr double kPi = 3.1415926535;

CMVLineSegment* ArcRow(CMVGeometrySection* section, int row) {
  CMVSegment* segment = section ? section->GetSegment(row) : nullptr;
  return segment ? segment->AsLineSegment() : nullptr;
}

// Which side of the chord B-E the control point C lies on: 1 below it on
// the page (LocPinY at Height), else 0.
double ChordSide(MVDPoint b, MVDPoint e, MVDPoint c) {
  return (e.x - b.x) * (c.y - b.y) - (e.y - b.y) * (c.x - b.x) < 0 ? 1.0 : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Kinds 11 and 13: the end of a new arc

int CMVShape::BeginArcEnd(CMVUndoManager* undo, MVDPoint pagePoint) {
  const MVDPoint p = m_owner ? m_owner->WorldToLocal(pagePoint) : pagePoint;
  const CMVEndPointCells* ends = GetEndPointCells();
  const MVDPoint b = ends ? MVDPoint{ends->beginX.GetDouble(), ends->beginY.GetDouble()} : MVDPoint{0, 0};
  (void)SetDouble(&WidthCell(), kWidthNumber, std::hypot(p.x - b.x, p.y - b.y), undo, 0);
  Drag().dragMin = {0, 0};
  Drag().dragMax = {GetWidth(), 0};
  if (CMVLineSegment* arc = ArcRow(GetSection(0), 1)) {
    arc->SetControlPoint(GetWidth(), 0, this);
    SetFlag(arc, kEdited);
  }
  if (CMVEndPointCells* e = GetEndPointCells()) {
    NotifyCellSet(&e->endX);
    NotifyCellSet(&e->endY);
  }
  NotifyCellSet(&HeightCell());
  return 1;
}

int CMVShape::BeginEllipticArcEnd(CMVUndoManager* undo, MVDPoint pagePoint) {
  (void)BeginArcEnd(undo, pagePoint);
  RebuildGeometryCaches();
  return 1;
}

int CMVShape::ArcEndStep(MVDPoint pagePointer, const MVGeometryHandle* hit, const MVDPoint* handleOffset) {
  CMVEndPointCells* ends = GetEndPointCells();
  CMVGeometrySection* section = GetSection(GetSectionCount() - 1);
  CMVLineSegment* arc = section ? ArcRow(section, section->GetSegmentCount() - 1) : nullptr;
  if (ends == nullptr || arc == nullptr || arc->GetArcData() == nullptr) return 0;
  CMVSegment* start = section->GetSegment(0);
  const MVDPoint b{ends->beginX.GetDouble(), ends->beginY.GetDouble()};
  const MVDPoint c0 = arc->GetControlPoint();
  const MVDPoint bl = ParentToLocal(b);
  const MVDPoint p = m_owner ? m_owner->WorldToLocal(pagePointer) : pagePointer;
  const double a1 = std::atan2(p.y - b.y, p.x - b.x);
  const double d = GetAngle() - a1;

  MVDPoint turnedEnd, turnedControl;
  if (handleOffset == nullptr) {
    // The control point keeps its place on the page while the frame turns.
    turnedControl = RotatePointAbout(c0, bl, d);
    (void)SetDouble(arc->GetACell(), mv::prop::kGeometryA, turnedControl.x, nullptr, 0);
    (void)SetDouble(arc->GetBCell(), mv::prop::kGeometryB, turnedControl.y, nullptr, 0);
    turnedEnd = RotatePointAbout(WorldToLocal(pagePointer), bl, d);
    arc->SetEndPoint(turnedEnd.x, turnedEnd.y);
  } else {
    MVGeometryDrag drag{hit ? *hit : MVGeometryHandle{}, {arc}};
    const MVDPoint local = OffsetToLocal(*handleOffset);
    arc->DragHandle(drag, local.x, local.y, *this);
  }

  ends->endX.SetDouble(p.x);
  ends->endY.SetDouble(p.y);
  const double width = std::hypot(p.x - b.x, p.y - b.y);
  (void)SetDouble(&WidthCell(), kWidthNumber, width, nullptr, 0);
  (void)SetDouble(&PinXCell(), kPinXNumber, (b.x + p.x) * 0.5, nullptr, 0);
  (void)SetDouble(&PinYCell(), kPinYNumber, (b.y + p.y) * 0.5, nullptr, 0);
  (void)SetDouble(&AngleCell(), kAngleNumber, a1, nullptr, 0);
  (void)SetDouble(&LocPinXCell(), kLocPinXNumber, width * 0.5, nullptr, 0);
  if (handleOffset) {
    start->RotateAbout(bl, d, this, nullptr);
    arc->RotateAbout(bl, d, this, nullptr);
  }
  arc->Flatten();

  MVDPoint min = Drag().dragMin, max = Drag().dragMax;
  arc->GetBounds(min, max);
  HeightCell().SetDouble(max.y - min.y);
  if (handleOffset == nullptr) {
    const double factor = ChordSide(bl, turnedEnd, turnedControl);
    (void)SetDouble(&LocPinYCell(), kLocPinYNumber, GetHeight() * factor, nullptr, 0);
    if (LocPinYCell().HasFormula())
      SetProportionalFormula(&LocPinYCell(), kLocPinYNumber, &HeightCell(), kHeightNumber, factor, nullptr);
  }
  mv::IGeometryOwner* owner = handleOffset ? this : nullptr;
  start->MoveBy({0, -min.y}, owner, nullptr, false);
  arc->MoveBy({0, -min.y}, owner, nullptr, false);
  arc->Flatten();
  Drag().dragMin.y -= min.y;
  Drag().dragMax.y -= min.y;
  max.y -= min.y;
  min.y = 0;
  ExtendDrawingBounds(min, max);
  SetExtentRect(MVDRect(min.x, min.y, max.x, max.y));
  m_changeFlags &= ~kBoundsStale;
  ends->endX.SetValid();
  ends->endY.SetValid();
  HeightCell().SetValid();
  GiveEndsDefaultFormulas();
  return 0;
}

void CMVShape::GiveEndsDefaultFormulas() {
  CMVEndPointCells* ends = GetEndPointCells();
  if (m_owner == nullptr || ends == nullptr) return;
  CMVDoubleProp* cells[] = {&ends->beginX, &ends->beginY, &ends->endX, &ends->endY};
  for (int i = 0; i < 4; ++i) m_owner->SetChildDefaultFormula(this, cells[i], kBeginXNumber + i, false, nullptr);
}

int CMVShape::EllipticArcEndStep(MVDPoint offset, const MVDPoint* handleOffset) {
  CMVEndPointCells* ends = GetEndPointCells();
  CMVGeometrySection* section = GetSection(GetSectionCount() - 1);
  CMVLineSegment* arc = section ? ArcRow(section, section->GetSegmentCount() - 1) : nullptr;
  if (handleOffset || ends == nullptr || arc == nullptr || arc->GetArcData() == nullptr) {
    GiveEndsDefaultFormulas();
    return 0;
  }
  CMVSegment* start = section->GetSegment(0);
  MVDPoint e{ends->endX.GetDouble(), ends->endY.GetDouble()};
  if (m_owner) m_owner->LocalToWorldPt(e, nullptr);
  e = {e.x + offset.x, e.y + offset.y};
  if (m_owner) m_owner->WorldToLocalPt(e, nullptr);
  const MVDPoint b{ends->beginX.GetDouble(), ends->beginY.GetDouble()};
  const double a1 = std::atan2(e.y - b.y, e.x - b.x);
  const double a0 = GetAngle();
  const MVDPoint bl = ParentToLocal(b);
  MVArcData& data = *arc->GetArcData();

  // In the page's orientation the new arc is an axis-parallel quarter
  // ellipse from the begin to the new end.
  const MVDPoint el = RotatePointAbout(ParentToLocal(e), bl, a0);
  const MVDPoint c = RotatePointAbout(arc->GetControlPoint(), bl, a0);
  data.a.SetDouble(c.x);
  data.b.SetDouble(c.y);
  const MVDPoint ref = RotatePointAbout({data.refX, data.refY}, bl, a1);
  data.refX = ref.x;
  data.refY = ref.y;
  arc->SetEllipticEnd(el.x, el.y);
  MVDPoint centre;
  double rx = 0, ry = 0, t0 = 0, sweep = 0;
  (void)arc->GetEllipticArc(&centre, &rx, &ry, &t0, &sweep, nullptr);

  // Back into the frame the new chord angle gives.
  const MVDPoint elBack = RotatePointAbout(el, bl, -a1);
  const MVDPoint cBack = RotatePointAbout(arc->GetControlPoint(), bl, -a1);
  const MVDPoint refBack = RotatePointAbout({data.refX, data.refY}, bl, -a1);
  arc->SetEllipticEnd(elBack.x, elBack.y);
  data.a.SetDouble(cBack.x);
  data.b.SetDouble(cBack.y);
  data.refX = refBack.x;
  data.refY = refBack.y;

  ends->endX.SetDouble(e.x);
  ends->endY.SetDouble(e.y);
  const double width = std::hypot(e.x - b.x, e.y - b.y);
  (void)SetDouble(&WidthCell(), kWidthNumber, width, nullptr, 0);
  (void)SetDouble(&PinXCell(), kPinXNumber, (b.x + e.x) * 0.5, nullptr, 0);
  (void)SetDouble(&PinYCell(), kPinYNumber, (b.y + e.y) * 0.5, nullptr, 0);
  (void)SetDouble(&AngleCell(), kAngleNumber, a1, nullptr, 0);
  (void)SetDouble(&LocPinXCell(), kLocPinXNumber, width * 0.5, nullptr, 0);

  const double top = std::min({Drag().dragMin.y, bl.y, elBack.y, cBack.y});
  const double bottom = std::max({Drag().dragMax.y, bl.y, elBack.y, cBack.y});
  HeightCell().SetDouble(bottom - top);
  const double factor = ChordSide(bl, elBack, cBack);
  const bool hadFormula = LocPinYCell().HasFormula();
  (void)SetDouble(&LocPinYCell(), kLocPinYNumber, GetHeight() * factor, nullptr, 0);
  if (hadFormula) SetProportionalFormula(&LocPinYCell(), kLocPinYNumber, &HeightCell(), kHeightNumber, factor, nullptr);

  // The axis turned with the frame; the aspect is the radii's ratio.
  double axis = -a1;
  while (axis < 0) axis += kPi;
  while (axis >= kPi) axis -= kPi;
  data.d.SetDouble(axis);
  if (ry != 0) data.c.SetDouble(rx / ry);

  start->MoveBy({0, -top}, this, nullptr, true);
  arc->MoveBy({0, -top}, this, nullptr, true);
  data.refY -= top;
  arc->Flatten();
  MVDPoint min{Drag().dragMin.x, 0}, max{Drag().dragMax.x, bottom - top};
  arc->GetBounds(min, max);
  Drag().dragMin.y -= top;
  Drag().dragMax.y -= top;
  ExtendDrawingBounds(min, max);
  SetExtentRect(MVDRect(min.x, min.y, max.x, max.y));
  m_changeFlags &= ~kBoundsStale;
  ends->endX.SetValid();
  ends->endY.SetValid();
  HeightCell().SetValid();
  GiveEndsDefaultFormulas();
  return 0;
}

// ---------------------------------------------------------------------------
// Kinds 20 and 21: continuing a path with an arc

CMVLineSegment* CMVShape::BeginArcContinuation(const MVGeometryHandle& hit, MVDPoint pagePoint, bool elliptic) {
  Drag().dragHit = hit;
  CMVGeometrySection* section = GetSection(hit.key1);
  if (section == nullptr) return nullptr;
  const MVDPoint p = WorldToLocal(pagePoint);
  CMVSegment* row = DraggedEndRow(hit, true);
  CMVLineSegment* arc = row ? row->AsLineSegment() : nullptr;
  if (arc == nullptr) return nullptr;
  if (elliptic) {
    arc->SetControlPointResetEllipse(p.x, p.y, this);
  } else {
    arc->SetControlPoint(p.x, p.y, this);
  }
  SetFlag(arc, kEdited);
  ResetDragBounds(arc);
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  return arc;
}

int CMVShape::BeginArcControlDrag(const MVGeometryHandle& hit, MVDPoint pagePoint) {
  return BeginArcContinuation(hit, pagePoint, false) ? 1 : 0;
}

int CMVShape::BeginEllipticControlDrag(const MVGeometryHandle& hit, MVDPoint pagePoint) {
  return BeginArcContinuation(hit, pagePoint, true) ? 1 : 0;
}

int CMVShape::ArcControlDragStep(MVDPoint pagePointer, const MVDPoint* handleOffset) {
  CMVGeometrySection* section = GetSection(Drag().dragHit.key1);
  if (section == nullptr) return 0;
  const bool atBegin = (Drag().dragHit.kind & CMVGeometrySection::kOpenBegin) != 0;
  CMVSegment* end = atBegin ? section->GetSegment(0) : section->GetLastSegment();
  if (end == nullptr) return 0;
  if (handleOffset) {
    MVGeometryDrag drag{Drag().dragHit, {atBegin ? section->GetSegment(1) : end}};
    const MVDPoint local = OffsetToLocal(*handleOffset);
    end->DragHandle(drag, local.x, local.y, *this);
  } else {
    const MVDPoint p = WorldToLocal(pagePointer);
    end->SetEndPointValues(p.x, p.y);
  }
  if (atBegin) end = section->GetSegment(1);
  end->Flatten();
  if (CMVSegment* next = section->GetSegment(1); atBegin && next) next->Flatten();
  MVDPoint min = Drag().dragMin, max = Drag().dragMax;
  end->GetBounds(min, max);
  FinishDragStep(min, max);
  return 0;
}

int CMVShape::EllipticEndStep(MVDPoint offset, const MVDPoint* handleOffset) {
  if (handleOffset) return 0;
  CMVGeometrySection* section = GetSection(Drag().dragHit.key1);
  if (section == nullptr) return 0;
  const MVDPoint local = OffsetToLocal(offset);
  CMVLineSegment* reshaped = nullptr;
  if (Drag().dragHit.kind & CMVGeometrySection::kOpenBegin) {
    CMVSegment* start = section->GetSegment(0);
    reshaped = ArcRow(section, 1);
    if (start == nullptr || reshaped == nullptr) return 0;
    const MVDPoint s = start->GetEndPoint();
    start->SetEndPointValues(s.x + local.x, s.y + local.y);
    const MVDPoint e = reshaped->GetEndPoint();
    reshaped->SetEllipticEnd(e.x, e.y);
  } else {
    reshaped = ArcRow(section, section->GetSegmentCount() - 1);
    if (reshaped == nullptr) return 0;
    const MVDPoint e = reshaped->GetEndPoint();
    reshaped->SetEllipticEnd(e.x + local.x, e.y + local.y);
  }
  reshaped->Flatten();
  MVDPoint min = Drag().dragMin, max = Drag().dragMax;
  reshaped->GetBounds(min, max);
  FinishDragStep(min, max);
  return 0;
}
