#include "view/tools/stroke_handlers.h"

#include <cmath>
#include <memory>

#include "core/dc/mv_tool.h"
#include "core/dependency_graph.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/view_snapping.h"
#include "view/tools/view_snap_adapter.h"

namespace mv::strokes {
namespace {

namespace op = mv::mouse_op;

constexpr double kSector = 0.3926990816875;  // pi / 8

// Drag kinds of the new objects (CMVShape's geometry drags).
constexpr int kDragArcEnd = 11;
constexpr int kDragEllipticArcEnd = 13;
constexpr int kDragSketch = 12;
constexpr int kDragRectangleFrame = 15;
constexpr int kDragTextFrame = 16;
constexpr int kDragEllipseFrame = 17;
constexpr int kDragEndPointKind = 3;
constexpr int kDragPathLine = 19;
constexpr int kDragPathArc = 20;
constexpr int kDragPathEllipticArc = 21;
// The moving end of a stroke added to a shape: the last vertex of an open path.
constexpr std::int32_t kNewLastVertex = 0x440;
// Cell numbers of the local pin.
constexpr int kLocPinXCell = 8;
constexpr int kLocPinYCell = 9;

bool SamePoint(const MVDPoint& a, const MVDPoint& b) { return a.x == b.x && a.y == b.y; }

// The operations whose Shift step keeps the dragged point on a 45-degree ray.
bool LocksTo45(int operation) {
  switch (operation) {
    case op::kDrawLine:
    case op::kDrawEllipticArc:
    case op::kAppendingLine:
    case op::kAppendingEllipticArc:
    case op::kDragBeginPoint:
    case op::kDragEndPoint:
    case op::kDragVertices:
    case op::kDragControlHandle:
      return true;
    default:
      return false;
  }
}

// The fixed end of what a 45-degree step drags: the other end of a dragged
// line end, else the press point (where a new line began).
MVDPoint FixedEndOf(CMavelView& view, int operation) {
  CMVPlaceObject* grabbed = view.m_hitStart.object;
  if (grabbed != nullptr && grabbed->IsOneDimensional()) {
    if (operation == op::kDragBeginPoint) return grabbed->GetEndPoint();
    if (operation == op::kDragEndPoint) return grabbed->GetBeginPoint();
  }
  return view.m_pressPoint[1];
}

CMVUndoManager* Recorder(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? model->GetRecordingUndo() : nullptr;
}

CMVPlaceObject* FirstSelectedPlaced(CMavelView& view) {
  CMVCommonObj* first = view.GetFirstSelected();
  return first ? first->AsPlaceObject() : nullptr;
}

// The new object joins the view's container (the page, or the group of a
// group's own window) at the top, is joined to the shape selected before
// (`previous`, may be null), becomes the selection and begins its drag; the
// operation then continues as `next`.
void AddAndBegin(CMavelView& view, std::unique_ptr<CMVPaint> made, CMVPlaceObject* previous, int kind,
                 const mv::DragStepData& data, int next) {
  CMVDocument& model = *view.GetModel();
  CMVPaint& added = model.AddObject(std::move(made), *view.GetCurrentContainer(), -1, Recorder(view));
  if (!added.IsOneDimensional()) {
    // The local pin keeps its place in the frame when the frame is resized
    // later, as a shape's default formulas have it.
    added.SetDefaultFormula(&added.LocPinXCell(), kLocPinXCell, false, nullptr);
    added.SetDefaultFormula(&added.LocPinYCell(), kLocPinYCell, false, nullptr);
  }
  if (previous != nullptr) (void)ConnectToPrevious(view, previous, &added);
  (void)view.DeselectAll();
  (void)view.SelectObject(&added);
  added.InvalidateArea(view.GetTool());
  CMVPlaceObject& placed = added;
  (void)placed.BeginDrag(Recorder(view), view.GetToolMode(), kind, data);
  RecalcAndRefresh(view);
  view.SetMouseOperation(next);
}

std::uint32_t NewId(CMavelView& view) { return static_cast<std::uint32_t>(view.GetModel()->NewObjectId()); }

// Rectangle, ellipse and text block: the frame from P to Q in the
// container's coordinates, at least one drawing-scale unit on each axis.
void StartFrame(CMavelView& view, int operation, int modifiers) {
  if (SamePoint(view.m_hitStart.point, view.m_hitCurrent.point)) return;
  const MVDPoint p = view.PageToContainer(view.m_hitStart.snapped);
  MVDPoint q = view.PageToContainer(view.m_hitCurrent.snapped);
  CMVPlaceObject* previous = FirstSelectedPlaced(view);
  if (!IsShift(modifiers) || operation == op::kStartText) (void)view.DeselectAll();
  view.EnsureMinimumExtent(p, q);
  CMVMasterGroup* container = view.GetCurrentContainer();
  std::unique_ptr<CMVShape> shape;
  int kind = kDragRectangleFrame;
  int next = op::kDrawRectangle;
  if (operation == op::kStartEllipse) {
    shape = CMVShape::CreateAtPoint(container, NewId(view), p.x, (p.y + q.y) / 2);
    shape->AddEllipseGeometry(p.x, p.y, q.x, q.y);
    kind = kDragEllipseFrame;
    next = op::kDrawEllipse;
  } else {
    shape = CMVShape::CreateAtPoint(container, NewId(view), p.x, p.y);
    shape->AddRectangleGeometry(p.x, p.y, q.x, q.y);
    if (operation == op::kStartText) {
      shape->SetLinePattern(nullptr, 0);
      shape->SetFillPattern(nullptr, 0);
      kind = kDragTextFrame;
      next = op::kDrawText;
    }
  }
  if (shape == nullptr) return;
  // The frame's drag takes page points.
  mv::DragStepData data;
  data.point = view.m_hitStart.snapped;
  AddAndBegin(view, std::move(shape), previous, kind, data, next);
}

// Line, arcs and curve: one segment from P to Q, its end dragged.
void StartSegmentStroke(CMavelView& view, int operation, int modifiers) {
  const MVDPoint pressed = view.m_hitStart.snapped;
  const MVDPoint pointer = view.m_hitCurrent.snapped;
  const bool rawMoved = !SamePoint(view.m_hitStart.point, view.m_hitCurrent.point);
  const bool snappedMoved = !SamePoint(pressed, pointer);
  if (operation == op::kStartLine ? !(rawMoved && snappedMoved) : !snappedMoved) return;
  CMVPlaceObject* previous = FirstSelectedPlaced(view);
  if (!IsShift(modifiers)) (void)view.DeselectAll();
  // The segment in the container's coordinates; the drags take page points.
  const MVDPoint p = view.PageToContainer(pressed);
  const MVDPoint q = view.PageToContainer(pointer);
  auto shape = CMVShape::CreateAtPoint(view.GetCurrentContainer(), NewId(view), p.x, p.y);
  if (shape == nullptr) return;
  mv::DragStepData data;
  data.point = pointer;
  // A new line drags its end point; the arcs and the curve their own ends.
  int kind = kDragEndPointKind;
  int next = op::kDrawLine;
  switch (operation) {
    case op::kStartLine:
      shape->MakeLine(p, q);
      break;
    case op::kStartCircularArc:
      shape->MakeArc(p, q);
      kind = kDragArcEnd;
      next = op::kDrawCircularArc;
      break;
    case op::kStartEllipticArc:
      shape->MakeEllipticArc(p, q);
      kind = kDragEllipticArcEnd;
      next = op::kDrawEllipticArc;
      break;
    default:
      shape->StartSplineFromTool(pointer);
      kind = kDragSketch;
      next = op::kDrawCurve;
      break;
  }
  AddAndBegin(view, std::move(shape), previous, kind, data, next);
}

// The segment a path grows by and the drag that follows its end, for the
// line, circular-arc and arc tools.
struct PathStroke {
  int rowKind;
  int dragKind;
  int next;
};

PathStroke PathStrokeOf(int operation) {
  switch (operation) {
    case op::kStartCircularArc:
    case op::kAppendCircularArc:
      return {mv::IGeometryRow::kCircularArc, kDragPathArc, op::kAppendingCircularArc};
    case op::kStartEllipticArc:
    case op::kAppendEllipticArc:
      return {mv::IGeometryRow::kEllipticArc, kDragPathEllipticArc, op::kAppendingEllipticArc};
    case op::kStartCurve:
    case op::kAppendCurve:
      return {mv::IGeometryRow::kSpline, kDragSketch, op::kDrawCurve};
    default:
      return {mv::IGeometryRow::kLine, kDragPathLine, op::kAppendingLine};
  }
}

// A sketched curve starts from the pointer: the shape's spline record
// holds just that point.
void RestartSplineRecord(CMVShape& shape, const MVDPoint& at) {
  shape.SplineInfo().SetPoints(nullptr, 0);
  shape.SplineInfo().AppendPoint(at);
}

// Begins the drag of the path end that `item` names; the operation then
// continues as `next`.
void BeginPathEndDrag(CMavelView& view, CMVShape& shape, const SubItemRecord& item, int dragKind, int next) {
  const std::vector<MVGeometryHandle> hits = GeometryHandlesOf({item});
  mv::DragStepData data;
  data.hits = &hits;
  data.point = view.m_hitCurrent.snapped;
  data.smoothness = shape.SplineInfo().GetParameter();
  CMVPlaceObject& placed = shape;
  (void)placed.BeginDrag(Recorder(view), view.GetToolMode(), dragKind, data);
  RecalcAndRefresh(view);
  view.SetMouseOperation(next);
}

// Ctrl with a drawn shape selected: the stroke becomes a new section of
// that shape, from P to Q, whose end is then dragged.
void StartStrokeSection(CMavelView& view, int operation) {
  if (SamePoint(view.m_hitStart.point, view.m_hitCurrent.point)) return;
  const PathStroke stroke = PathStrokeOf(operation);
  view.m_selectLastVertex = true;
  CMVCommonObj* first = view.GetFirstSelected();
  CMVShape* shape = first ? first->AsShape() : nullptr;
  if (shape == nullptr) {
    view.SetMouseOperation(stroke.next);
    return;
  }
  CMVUndoManager* undo = Recorder(view);
  shape->InvalidateArea(view.GetTool());
  if (shape->IsOneDimensional() && shape->IsSingleSegment()) shape->MakeTwoDimensionalKeepingGeometry(undo);
  const MVDPoint p = shape->WorldToLocal(view.m_hitStart.snapped);
  const int index = shape->GetSectionCount();
  shape->InsertGeometrySection(shape->AddGeometrySection(p.x, p.y), undo, index);
  // A curve is a spline start on P and its first knot on Q.
  if (stroke.rowKind == mv::IGeometryRow::kSpline)
    shape->InsertVertexAfter(undo, index, view.m_hitStart.snapped, mv::IGeometryRow::kSplineStart,
                             CMVGeometrySection::kAppend, false);
  shape->InsertVertexAfter(undo, index, view.m_hitCurrent.snapped, stroke.rowKind, CMVGeometrySection::kAppend, false);
  // The start was bound to a frame that may have had no height (a line):
  // it is placed again in the frame the new segment gave the shape.
  if (CMVSegment* start = shape->GetSection(index) ? shape->GetSection(index)->GetSegment(0) : nullptr) {
    const MVDPoint at = shape->WorldToLocal(view.m_hitStart.snapped);
    start->SetEndPointValues(at.x, at.y);
    shape->SetDefaultFormula(start->GetXCell(), mv::prop::kGeometryX, true, nullptr);
    shape->SetDefaultFormula(start->GetYCell(), mv::prop::kGeometryY, true, nullptr);
    shape->RebuildGeometryCaches();
    shape->RecalcBounds();
  }
  if (view.GetSelection().size() != 1) {
    (void)view.DeselectAll();
    (void)view.SelectObject(shape);
  }
  shape->InvalidateArea(view.GetTool());
  const SubItemRecord item{kNewLastVertex, index, 1, 0, 1};
  if (auto entry = view.FindEntry(shape); entry != view.Selection().end()) entry->subItems = {item};
  view.m_hitStart.object = shape;
  view.m_hitStart.handle = item;
  if (stroke.rowKind == mv::IGeometryRow::kSpline) RestartSplineRecord(*shape, view.m_hitCurrent.snapped);
  BeginPathEndDrag(view, *shape, item, stroke.dragKind, stroke.next);
}

// One segment of `kind` on the pointer at the pressed end of the path:
// before its first vertex when that was pressed, else after its last.
void AddSegmentAtPressedVertex(CMavelView& view, CMVShape& shape, const SubItemRecord& pressed, int kind) {
  CMVGeometrySection* section = shape.GetSection(pressed.a);
  if (section == nullptr) return;
  CMVUndoManager* undo = Recorder(view);
  const MVDPoint q = view.m_hitCurrent.snapped;
  if (section->GetSegmentCount() != pressed.b + 1)
    shape.InsertVertexAt(undo, pressed.a, q, kind, pressed.b, true);  // grows from its first vertex
  else
    shape.InsertVertexAfter(undo, pressed.a, q, kind, CMVGeometrySection::kAppend, false);
}

// A press on an end vertex of an open path with a segment tool: the path
// grows by a segment from that end, whose new end is then dragged.
void StartPathExtension(CMavelView& view, int operation) {
  if (SamePoint(view.m_hitStart.point, view.m_hitCurrent.point)) return;
  CMVShape* shape = view.m_hitStart.object ? view.m_hitStart.object->AsShape() : nullptr;
  const SubItemRecord pressed = view.m_hitStart.handle;
  CMVGeometrySection* section = shape ? shape->GetSection(pressed.a) : nullptr;
  if (section == nullptr) return;
  const PathStroke stroke = PathStrokeOf(operation);
  shape->InvalidateArea(view.GetTool());
  SubItemRecord end = pressed;
  if (stroke.rowKind == mv::IGeometryRow::kSpline) {
    // A curve goes on from the end as a spline: its start on the end, then
    // its first knot, the pressed index following the rows added before it.
    AddSegmentAtPressedVertex(view, *shape, end, mv::IGeometryRow::kSplineStart);
    ++end.b;
    AddSegmentAtPressedVertex(view, *shape, end, mv::IGeometryRow::kSpline);
    RestartSplineRecord(*shape, view.m_hitCurrent.snapped);
    if (end.b != 1) ++end.b;
    view.m_hitStart.handle = end;
  } else {
    AddSegmentAtPressedVertex(view, *shape, end, stroke.rowKind);
  }
  shape->InvalidateArea(view.GetTool());
  (void)view.DeselectAll();
  view.AddEntry(shape);
  view.RefreshEntryHandles(shape, end);
  BeginPathEndDrag(view, *shape, end, stroke.dragKind, stroke.next);
}

// One step of a path end: the first entry with handle items (with the
// select-last-vertex flag its last item, else its first) is dragged.
void PathEndStep(CMavelView& view, const MVDPoint& delta) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr || entry.subItems.empty()) continue;
    if (placed->GetDragKind() == -1) break;
    const std::vector<MVGeometryHandle> hits =
        GeometryHandlesOf({view.m_selectLastVertex ? entry.subItems.back() : entry.subItems.front()});
    mv::DragStepData data;
    data.hits = &hits;
    data.offset = delta;
    data.point = view.m_hitCurrent.snapped;
    (void)placed->Drag(view.GetToolMode(), data);
    break;
  }
  RecalcAndRefresh(view);
}

// Direct and smart connectors: the begin takes what was pressed, the end
// follows the pointer as an end-point drag.
void StartConnector(CMavelView& view, int operation, int modifiers) {
  if (SamePoint(view.m_hitStart.point, view.m_hitCurrent.point)) return;
  if (!IsShift(modifiers)) (void)view.DeselectAll();
  const MVDPoint p = view.PageToContainer(view.m_hitStart.snapped);
  const MVDPoint q = view.PageToContainer(view.m_hitCurrent.snapped);
  CMVMasterGroup* container = view.GetCurrentContainer();
  std::unique_ptr<CMVConnector> connector;
  if (operation == op::kStartSmartConnector) connector = CMVSmartConnector::Create(container, NewId(view));
  else connector = CMVConnector::Create(container, NewId(view));
  if (connector == nullptr) return;
  CMVGlueTarget begin;
  const ViewHitRecord& pressed = view.m_hitStart;
  if (pressed.object != nullptr && pressed.hitKind == 4) {
    begin.kind = pressed.handle.flags;
    begin.index = pressed.handle.a;
    begin.target = pressed.object;
  }
  connector->PlaceAndGlueBegin(p.x, p.y, q.x, q.y, begin);
  CMVDocument& model = *view.GetModel();
  (void)view.DeselectAll();
  CMVPaint& added = model.AddObject(std::move(connector), *container, -1, Recorder(view));
  (void)view.SelectObject(&added);
  if (!view.Selection().empty()) view.Selection().front().subItems = {SubItemRecord{4, -1, -1, -1, 1}};
  added.InvalidateArea(view.GetTool());
  view.m_hitStart.object = &added;
  view.m_hitStart.handle = SubItemRecord{4, -1, -1, -1, 1};
  CMVPlaceObject& placed = added;
  (void)placed.BeginDrag(Recorder(view), view.GetToolMode(), kDragEndPointKind, mv::DragStepData{});
  RecalcAndRefresh(view);
  view.SetMouseOperation(op::kDragEndPoint);
}

// Every selected object whose drag runs takes one step.
void DragSelected(CMavelView& view, const mv::DragStepData& data) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed != nullptr && placed->GetDragKind() != -1) (void)placed->Drag(view.GetToolMode(), data);
  }
  RecalcAndRefresh(view);
}

// The frame tools' step: with Shift a square of the larger component, on
// the container's axes.
void FrameStep(CMavelView& view, int modifiers) {
  MVDPoint q = view.m_hitCurrent.snapped;
  if (IsShift(modifiers)) {
    const MVDPoint p = view.PageToContainer(view.m_hitStart.snapped);
    const MVDPoint local = view.PageToContainer(q);
    const double d = std::max(std::fabs(local.x - p.x), std::fabs(local.y - p.y));
    q = view.ContainerToPage(MVDPoint{p.x + (local.x < p.x ? -d : d), p.y + (local.y < p.y ? -d : d)});
  }
  mv::DragStepData data;
  data.point = q;
  DragSelected(view, data);
}

}  // namespace

MVDPoint LockTo45Degrees(const MVDPoint& anchor, const MVDPoint& moving, const MVDPoint& pointer) {
  const double dx = pointer.x - anchor.x;
  const double dy = pointer.y - anchor.y;
  double angle = std::atan2(dy, dx);
  if (angle < 0) angle += 2 * M_PI;
  const int sector = std::min(15, static_cast<int>(angle / kSector));
  MVDPoint target;
  switch (sector) {
    case 0: case 7: case 8: case 15:
      target = MVDPoint{pointer.x, anchor.y};
      break;
    case 3: case 4: case 11: case 12:
      target = MVDPoint{anchor.x, pointer.y};
      break;
    default: {
      const double d = std::max(std::fabs(dx), std::fabs(dy));
      target = MVDPoint{anchor.x + (dx < 0 ? -d : d), anchor.y + (dy < 0 ? -d : d)};
      break;
    }
  }
  return MVDPoint{target.x - moving.x, target.y - moving.y};
}

MVDPoint ComputeStepDelta(CMavelView& view, int modifiers) {
  const int operation = view.GetMouseOperation();
  const MVDPoint raw = view.m_currentPoint[0];
  const MVDPoint snapped = view.m_currentPoint[1];
  MVDPoint& press = view.m_pressPoint[1];
  CMVPlaceObject* grabbed = view.m_hitStart.object;
  // Starting operations that first put the press point on what was grabbed.
  if (grabbed != nullptr && (operation == op::kPressBeginPoint || operation == op::kPressEndPoint) &&
      grabbed->IsOneDimensional()) {
    press = operation == op::kPressBeginPoint ? grabbed->GetBeginPoint() : grabbed->GetEndPoint();
  } else if (grabbed != nullptr && operation == op::kPressSizingHandle) {
    // The text-box tool's handles are those of the shape's text block.
    CMVPlaceObject* sized = grabbed;
    CMVPaint* paint = view.GetToolMode() == kToolTextBox ? grabbed->AsPaint() : nullptr;
    if (CMVText* text = paint != nullptr ? paint->GetTextBlockIfAny() : nullptr) sized = text;
    press = sized->LocalToWorld(sized->GetHandlePoint(view.m_hitStart.handle.a));
  } else if (grabbed != nullptr && operation == op::kPressVertex &&
             (view.m_hitStart.handle.flags & MVGeometryHandle::kVertex) != 0) {
    // The vertex jumps under the pointer.
    CMVShape* shape = grabbed->AsShape();
    CMVGeometrySection* section = shape ? shape->GetSection(view.m_hitStart.handle.a) : nullptr;
    if (CMVSegment* row = section ? section->GetSegment(view.m_hitStart.handle.b) : nullptr)
      press = shape->LocalToWorld(row->GetEndPoint());
  }
  if (operation == op::kPressSizingHandle || operation == op::kResize) {
    const MVDPoint at = IsShift(modifiers) ? raw : snapped;
    return MVDPoint{at.x - press.x, at.y - press.y};
  }
  if (operation == op::kRotate) {
    if (grabbed == nullptr) return MVDPoint{};
    return MVDPoint{view.m_hitCurrent.point.x - view.m_hitPrevious.point.x,
                    view.m_hitCurrent.point.y - view.m_hitPrevious.point.y};
  }
  // A press on the selection moves it in the same step.
  const bool moving = operation == op::kMove || operation == op::kPressSelected || operation == op::kPressSelectedNow;
  // Where the step takes the dragged point, before the remainders.
  MVDPoint at = snapped;
  const MVDPoint applied{press.x - view.m_stepRemainder[0], press.y - view.m_stepRemainder[1]};
  if (IsShift(modifiers)) {
    if (LocksTo45(operation)) {
      // The rays run along the container's axes.
      const MVDPoint moving = view.PageToContainer(applied);
      const MVDPoint lock = LockTo45Degrees(view.PageToContainer(FixedEndOf(view, operation)), moving,
                                            view.PageToContainer(raw));
      at = view.ContainerToPage(MVDPoint{moving.x + lock.x, moving.y + lock.y});
    } else if (moving) {
      const MVDPoint d{raw.x - view.m_pressPoint[0].x, raw.y - view.m_pressPoint[0].y};
      at = std::fabs(d.y) > std::fabs(d.x) ? MVDPoint{press.x, press.y + d.y} : MVDPoint{press.x + d.x, press.y};
    } else {
      at = raw;
    }
  } else if (operation == op::kRubberBand) {
    at = raw;
  } else if (moving) {
    if (CViewSnapping* snapping = FindViewSnapping(view)) {
      // The moved shapes' own points snap; the pointer is taken as it is.
      view.m_currentPoint[1] = raw;
      const MVDPoint step = snapping->SnapMovedSelection();
      view.m_stepRemainder[0] -= step.x;
      view.m_stepRemainder[1] -= step.y;
      return step;
    }
  }
  const MVDPoint delta{at.x - press.x + view.m_stepRemainder[0], at.y - press.y + view.m_stepRemainder[1]};
  view.m_stepRemainder[0] = press.x - at.x;
  view.m_stepRemainder[1] = press.y - at.y;
  return delta;
}

bool RunStrokeStep(CMavelView& view, int modifiers, const MVDPoint& delta) {
  if (view.GetModel() == nullptr || view.GetActivePage() == nullptr) return false;
  const int operation = view.GetMouseOperation();
  mv::DragStepData data;
  switch (operation) {
    case op::kStartRectangle:
    case op::kStartEllipse:
    case op::kStartText:
      StartFrame(view, operation, modifiers);
      return true;
    case op::kStartLine:
    case op::kStartCircularArc:
    case op::kStartEllipticArc:
    case op::kStartCurve:
      if (IsCtrl(modifiers) && CanTakeStrokeSection(view.GetFirstSelected())) {
        StartStrokeSection(view, operation);
        return true;
      }
      StartSegmentStroke(view, operation, modifiers);
      return true;
    case op::kAppendLine:
    case op::kAppendCircularArc:
    case op::kAppendEllipticArc:
    case op::kAppendCurve:
      StartPathExtension(view, operation);
      return true;
    case op::kAppendingLine:
    case op::kAppendingCircularArc:
    case op::kAppendingEllipticArc:
      PathEndStep(view, delta);
      return true;
    case op::kStartDirectConnector:
    case op::kStartSmartConnector:
      StartConnector(view, operation, modifiers);
      return true;
    case op::kDrawRectangle:
    case op::kDrawEllipse:
    case op::kDrawText:
      FrameStep(view, modifiers);
      return true;
    case op::kDrawCurve:
    case op::kDrawCircularArc:
      data.point = view.m_hitCurrent.snapped;
      DragSelected(view, data);
      return true;
    case op::kDrawLine:
    case op::kDrawEllipticArc:
      data.offset = delta;
      DragSelected(view, data);
      return true;
    default:
      return false;
  }
}

bool CanTakeStrokeSection(CMVCommonObj* object) { return object != nullptr && object->AsShape() != nullptr; }

std::vector<MVGeometryHandle> GeometryHandlesOf(const std::vector<SubItemRecord>& items) {
  constexpr std::int32_t kGeometryKinds = MVGeometryHandle::kVertex | MVGeometryHandle::kControl | MVGeometryHandle::kFurther;
  std::vector<MVGeometryHandle> hits;
  for (const SubItemRecord& item : items) {
    if ((item.flags & kGeometryKinds) == 0) continue;
    MVGeometryHandle hit;
    hit.kind = item.flags;
    hit.key1 = item.a;
    hit.key2 = item.b;
    hit.index = item.c;
    hits.push_back(hit);
  }
  return hits;
}

CMVPaint* ConnectToPrevious(CMavelView& view, CMVPlaceObject* previous, CMVPlaceObject* created) {
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr || previous == nullptr || created == nullptr ||
      view.m_connectionMode == 0)
    return nullptr;
  for (CMVPlaceObject* end : {previous, created})
    if (end->IsKindOf(CMVConnector::kTypeCode) || end->IsKindOf(CMVSmartConnector::kTypeCode)) return nullptr;
  const auto id = static_cast<std::uint32_t>(model->NewObjectId());
  std::unique_ptr<CMVPaint> connector;
  if (view.m_connectionMode == 2) connector = CMVSmartConnector::CreateBetween(container, id, previous, created);
  else connector = CMVConnector::CreateBetween(container, id, previous, created);
  if (connector == nullptr) return nullptr;
  return &model->AddObject(std::move(connector), *container, -1, model->GetRecordingUndo());
}

void RecalcAndRefresh(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  if (model == nullptr) return;
  // The queued cells stay invalid: a later step of the same change moves
  // the same cells again, and their dependents must follow once more.
  CMVDependencyGraph& graph = *model->GetDependencyGraph();
  // A later step's moves find their dependents queued, and hear of no
  // change: the owners hear of it again, or a glued smart connector kept
  // the route of the drag's first step.
  for (const CMVDependencyGraph::Entry& entry : graph.GetQueue())
    if (entry.first != nullptr && entry.second != nullptr && !entry.first->IsValid())
      (void)entry.second->NoteChanged(entry.first);
  RecalcWithNearbyIndex(view, true, true);
  // Only what changed is drawn, over the unchanged page kept in the scene.
  view.RepaintChanged(graph.GetPending());
}

}  // namespace mv::strokes
