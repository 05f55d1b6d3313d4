#include "view/tools/edit_drag_handlers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "core/formula_compiler.h"
#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/geometry/geometry_section.h"
#include "model/connectors/smart_connector.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_owner.h"
#include "model/text/text_object.h"
#include "view/core/mavel_view.h"
#include "view/tools/drag_out.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/scroll_view.h"
#include "view/tools/stroke_handlers.h"
#include "view/tools/view_snap_adapter.h"

namespace mv::edit_drags {
namespace {

namespace op = mv::mouse_op;

constexpr double kPi = 3.1415926535;
// Drag kinds of the placed object's protocol.
constexpr int kKindMove = 0;
constexpr int kKindTextMove = 1;
constexpr int kKindBeginPoint = 2;
constexpr int kKindEndPoint = 3;
constexpr int kKindPin = 4;
constexpr int kKindRotate = 6;
constexpr int kKindResize = 8;
constexpr int kKindVertices = 26;

CMVUndoManager* UndoOf(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? model->GetRecordingUndo() : nullptr;
}

CMVPlaceObject* Placed(const SelectionEntry& entry) { return entry.shape ? entry.shape->AsPlaceObject() : nullptr; }

// The shape's own text block, when it has one apart from the shape.
CMVPlaceObject* SeparateTextBlock(CMVPlaceObject* placed) {
  CMVPaint* paint = placed ? placed->AsPaint() : nullptr;
  CMVText* text = paint ? paint->GetTextBlockIfAny() : nullptr;
  return text != nullptr && static_cast<CMVPlaceObject*>(text) != placed ? text : nullptr;
}

// What a drag of `kind` begun on a selected shape acts on: with the
// text-box tool the shape's text block, with the kind's text member (the
// odd one), so that the handles the tool shows edit the block, unless the
// shape is nothing but its text; otherwise the shape itself.
struct DragTarget {
  CMVPlaceObject* object;
  int kind;
};
DragTarget TargetOf(CMavelView& view, CMVPlaceObject* placed, int kind) {
  if (view.GetToolMode() == kToolTextBox && !placed->DragsWholeObject())
    if (CMVPlaceObject* block = SeparateTextBlock(placed)) return DragTarget{block, kind + 1};
  return DragTarget{placed, kind};
}
CMVServiceObj* GuideOf(const SelectionEntry& entry) {
  CMVServiceObj* service = entry.shape ? entry.shape->AsServiceObj() : nullptr;
  return service != nullptr && service->AsGuide() != nullptr ? service : nullptr;
}

// The pressed object becomes part of the selection with the pressed handle
// as its handle item; the other entries take the same handle, so that one
// handle drags the whole selection.
void SelectPressedHandle(CMavelView& view) {
  CMVPlaceObject* pressed = view.m_hitStart.object;
  if (pressed != nullptr && !view.IsObjectSelected(pressed)) {
    (void)view.DeselectAll();
    view.AddEntry(pressed);
  }
  for (SelectionEntry& entry : view.Selection()) view.RefreshEntryHandles(entry.shape, view.m_hitStart.handle);
}

// Begins `kind` on every entry holding a handle item with `flags`.
void BeginOnHandles(CMavelView& view, int flags, int kind, const mv::DragStepData& data) {
  for (SelectionEntry& entry : view.Selection()) {
    CMVPlaceObject* placed = Placed(entry);
    if (placed == nullptr) continue;
    const bool held = std::any_of(entry.subItems.begin(), entry.subItems.end(),
                                  [flags](const SubItemRecord& item) { return (item.flags & flags) != 0; });
    if (!held) continue;
    const DragTarget target = TargetOf(view, placed, kind);
    (void)target.object->BeginDrag(UndoOf(view), view.GetToolMode(), target.kind, data);
  }
}

void StepAll(CMavelView& view, const mv::DragStepData& data) {
  bool guides = false;
  for (SelectionEntry& entry : view.Selection()) {
    if (CMVPlaceObject* dragged = DraggedObjectOf(entry)) (void)dragged->Drag(view.GetToolMode(), data);
    CMVServiceObj* guide = GuideOf(entry);
    if (guide != nullptr && guide->GetDragKind() == CMVServiceObj::kDragMove) {
      guide->Drag(0, data.offset, 0);
      view.RefreshObject(guide);
      guides = true;
    }
  }
  strokes::RecalcAndRefresh(view);
  // A guide crosses the window: the moved ones are drawn in full.
  if (guides) view.FlushInvalidRegions();
}

// Ctrl at the start of a move: the selection is copied in place and the
// copies are moved instead, connected to the pressed shape when the view's
// connection mode asks for it.
void CopySelectionForMove(CMavelView& view) {
  view.m_copyFlag = true;
  view.ResetPasteState();
  view.m_pasteOffset = MVDPoint{0, 0};
  view.DuplicateSelection();
  view.m_pasteCount = 1;
  CMVPlaceObject* first = nullptr;
  for (const SelectionEntry& entry : view.GetSelection())
    if ((first = Placed(entry)) != nullptr) break;
  if (first == nullptr) {
    view.ResetPasteState();
  } else {
    const MVDPoint pin = first->GetPinWorld();
    view.m_duplicateOrigin = MVDPoint{pin.x - view.m_pasteOffset.x, pin.y - view.m_pasteOffset.y};
  }
  if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
  CMVPlaceObject* pressed = view.m_hitStart.object;
  if (pressed == nullptr) return;
  for (const SelectionEntry& entry : view.GetSelection())
    if (CMVPlaceObject* copy = Placed(entry); copy != nullptr && copy != pressed)
      (void)strokes::ConnectToPrevious(view, pressed, copy);
}

// The row points of `part` (control or connection points) an entry holds
// as handle items.
std::vector<mv::PartSelection> PartsOf(const SelectionEntry& entry, int part) {
  std::vector<mv::PartSelection> parts;
  for (const SubItemRecord& item : entry.subItems)
    if (item.flags == part) parts.push_back(mv::PartSelection{item.flags, item.a});
  return parts;
}

// The row-point drag kind of a part kind.
int RowDragKind(int part) { return part == CMVPaint::kPartControl ? CMVPaint::kDragControls : CMVPaint::kDragConnections; }

// The pressed row point joins the pressed shape's handle items; every entry
// holding such points begins dragging them. Connection points keep the
// rest of the selection with Shift.
void StartRowPoints(CMavelView& view, int part, int next, bool keepOthers) {
  CMVPlaceObject* pressed = view.m_hitStart.object;
  if (pressed != nullptr && !view.IsObjectSelected(pressed)) {
    if (!keepOthers) (void)view.DeselectAll();
    view.AddEntry(pressed);
  }
  if (!view.IsSubItemSelected(pressed, view.m_hitStart.handle)) view.RefreshEntryHandles(pressed, view.m_hitStart.handle);
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    const std::vector<mv::PartSelection> parts = PartsOf(entry, part);
    if (paint == nullptr || parts.empty()) continue;
    view.RefreshObject(paint);
    // The row drag records formulas only; the points' values go back with
    // the gesture's undo too.
    if (CMVUndoManager* undo = UndoOf(view); undo != nullptr && part == CMVPaint::kPartConnection) {
      for (const mv::PartSelection& selected : parts) {
        CMVPointRow* row = paint->GetConnectionPointAt(selected.index);
        if (row == nullptr) continue;
        for (CMVDoubleProp* cell : {&row->x, &row->y})
          undo->Add(std::make_unique<CMVCommand>(CMVCommand::kSetDouble, paint,
                                                 std::make_unique<MVValueRecord<double>>(cell, cell->GetDouble())));
      }
    }
    (void)paint->BeginDrag(RowDragKind(part), &parts, UndoOf(view));
  }
  view.SetMouseOperation(next);
}

void RowPointStep(CMavelView& view, int part, const MVDPoint& delta) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr || paint->GetDragKind() != RowDragKind(part)) continue;
    const std::vector<mv::PartSelection> parts = PartsOf(entry, part);
    (void)paint->Drag(RowDragKind(part), delta, &parts);
  }
  strokes::RecalcAndRefresh(view);
}

// A vertex drag records the rows' formulas and refits the frame on its
// own, but the steps also shift the other rows with the frame: every row's
// values go back with the gesture's undo as well.
void RecordGeometryValues(CMVUndoManager* undo, CMVShape& shape) {
  if (undo == nullptr) return;
  for (const auto& section : shape.Sections()) {
    for (int r = 0; r < section->GetSegmentCount(); ++r) {
      CMVSegment* row = section->GetSegment(r);
      for (CMVDoubleProp* cell : {row->GetXCell(), row->GetYCell(), row->GetACell(), row->GetBCell(), row->GetCCell(),
                                  row->GetDCell()})
        if (cell != nullptr)
          undo->Add(std::make_unique<CMVCommand>(CMVCommand::kSetDouble, static_cast<CMVPlaceObject*>(&shape),
                                                 std::make_unique<MVValueRecord<double>>(cell, cell->GetDouble())));
    }
  }
}

// Vertices: the pressed one joins the selected handles (alone unless it
// was selected already); every entry holding geometry handles begins
// moving them together.
void StartVertices(CMavelView& view) {
  CMVPlaceObject* pressed = view.m_hitStart.object;
  if (pressed != nullptr && !view.IsSubItemSelected(pressed, view.m_hitStart.handle)) {
    (void)view.DeselectAll();
    view.AddEntry(pressed);
    view.RefreshEntryHandles(pressed, view.m_hitStart.handle);
  }
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPlaceObject* placed = Placed(entry);
    const std::vector<MVGeometryHandle> hits = strokes::GeometryHandlesOf(entry.subItems);
    if (placed == nullptr || hits.empty()) continue;
    view.RefreshObject(placed);
    if (CMVShape* shape = placed->AsShape()) RecordGeometryValues(UndoOf(view), *shape);
    mv::DragStepData data;
    data.hits = &hits;
    (void)placed->BeginDrag(UndoOf(view), view.GetToolMode(), kKindVertices, data);
  }
  view.SetMouseOperation(op::kDragVertices);
}

void VerticesStep(CMavelView& view, const MVDPoint& delta) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPlaceObject* placed = Placed(entry);
    if (placed == nullptr || placed->GetDragKind() != kKindVertices) continue;
    const std::vector<MVGeometryHandle> hits = strokes::GeometryHandlesOf(entry.subItems);
    mv::DragStepData data;
    data.hits = &hits;
    data.offset = delta;
    (void)placed->Drag(view.GetToolMode(), data);
  }
  strokes::RecalcAndRefresh(view);
}

// The object a text-block move drags: the pressed shape's text block,
// or the shape itself when it has no block of its own or is nothing but
// its text.
CMVPlaceObject* TextBlockTarget(CMavelView& view) {
  CMVPlaceObject* pressed = view.m_hitStart.object;
  CMVPlaceObject* block = SeparateTextBlock(pressed);
  return block != nullptr && !pressed->DragsWholeObject() ? block : pressed;
}

void StartTextBlockMove(CMavelView& view) {
  CMVPlaceObject* target = TextBlockTarget(view);
  if (target != nullptr) {
    view.RefreshObject(view.m_hitStart.object);
    const int kind = target == view.m_hitStart.object ? kKindMove : kKindTextMove;
    (void)target->BeginDrag(UndoOf(view), view.GetToolMode(), kind, mv::DragStepData{});
  }
  view.SetMouseOperation(op::kMoveTextBlock);
}

void TextBlockStep(CMavelView& view, const MVDPoint& delta) {
  CMVPlaceObject* target = TextBlockTarget(view);
  if (target != nullptr && target->GetDragKind() != -1) {
    mv::DragStepData data;
    data.offset = delta;
    (void)target->Drag(view.GetToolMode(), data);
    view.RefreshObject(view.m_hitStart.object);
  }
  strokes::RecalcAndRefresh(view);
  if (auto* scroller = view.FindExtension<CViewScroller>()) scroller->ScheduleFinalFrame();
}

// The route handles an entry holds, as the smart connector's drag takes them.
std::vector<mv::HandleHit> RouteHandlesOf(const SelectionEntry& entry, bool segments) {
  std::vector<mv::HandleHit> handles;
  for (const SubItemRecord& item : entry.subItems) {
    const bool segment = item.flags == CMVSmartConnector::kHandleVerticalSegment ||
                         item.flags == CMVSmartConnector::kHandleHorizontalSegment;
    const bool point = (item.flags & CMVSmartConnector::kHandleRoutePoint) != 0 && !segment;
    if (segments ? segment : point) handles.push_back(mv::HandleHit{item.flags, item.a});
  }
  return handles;
}

// Connector segments (a route point moved to the pointer) and route
// segments (moved sideways by the steps): the pressed handle becomes the
// pressed connector's handle item, taken out of the selection and added
// again for a route segment; every entry holding such handles begins.
void StartRouteDrag(CMavelView& view, bool segments) {
  CMVPlaceObject* pressed = view.m_hitStart.object;
  if (pressed != nullptr) {
    if (segments && view.IsObjectSelected(pressed)) view.RemoveFromSelection(pressed);
    if (!view.IsSubItemSelected(pressed, view.m_hitStart.handle)) {
      if (!view.IsObjectSelected(pressed)) {
        if (!segments) (void)view.DeselectAll();
        view.AddEntry(pressed);
      }
      view.RefreshEntryHandles(pressed, view.m_hitStart.handle);
    }
  }
  for (const SelectionEntry& entry : view.GetSelection()) {
    auto* connector = dynamic_cast<CMVSmartConnector*>(Placed(entry));
    if (connector == nullptr) continue;
    std::vector<mv::HandleHit> handles = RouteHandlesOf(entry, segments);
    if (handles.empty()) continue;
    view.RefreshObject(connector);
    connector->SetDraggedHandles(std::move(handles));
    CMVPlaceObject& placed = *connector;
    (void)placed.BeginDrag(UndoOf(view), view.GetToolMode(),
                               segments ? CMVSmartConnector::kDragSegments : CMVSmartConnector::kDragRoutePoint,
                               mv::DragStepData{});
  }
  view.SetMouseOperation(segments ? op::kDragRouteSegment : op::kDragConnectorSegment);
}

void RouteStep(CMavelView& view, bool segments, const MVDPoint& delta) {
  const std::int32_t kind = segments ? CMVSmartConnector::kDragSegments : CMVSmartConnector::kDragRoutePoint;
  for (const SelectionEntry& entry : view.GetSelection()) {
    auto* connector = dynamic_cast<CMVSmartConnector*>(Placed(entry));
    if (connector == nullptr || connector->GetDragKind() != kind) continue;
    mv::DragStepData data;
    // A segment moves by the step; a route point goes where the pointer is.
    data.offset = segments ? delta : view.m_hitCurrent.snapped;
    view.RefreshObject(connector);
    CMVPlaceObject& placed = *connector;
    (void)placed.Drag(view.GetToolMode(), data);
    view.RefreshObject(connector);
  }
  strokes::RecalcAndRefresh(view);
}

void StartMove(CMavelView& view, int modifiers) {
  const POINT at = view.m_hitCurrent.device, press = view.m_hitStart.device;
  if (strokes::IsCtrl(modifiers) && (at.x != press.x || at.y != press.y)) CopySelectionForMove(view);
  for (SelectionEntry& entry : view.Selection()) {
    if (CMVServiceObj* guide = GuideOf(entry)) {
      (void)guide->BeginDrag(UndoOf(view), MVDPoint{}, CMVServiceObj::kDragMove, 0);
      continue;
    }
    CMVPlaceObject* placed = Placed(entry);
    if (placed == nullptr) continue;
    view.RefreshObject(placed);
    (void)placed->BeginDrag(UndoOf(view), view.GetToolMode(), kKindMove, mv::DragStepData{});
  }
  if (CViewSnapping* snapping = FindViewSnapping(view)) {
    std::vector<CMVCommonObj*> moved;
    for (const SelectionEntry& entry : view.GetSelection()) moved.push_back(entry.shape);
    snapping->CollectMovedSet(moved);
  }
  view.SetMouseOperation(op::kMove);
}

void StartEndPoints(CMavelView& view, int next) {
  SelectPressedHandle(view);
  BeginOnHandles(view, 4, kKindEndPoint, mv::DragStepData{});
  BeginOnHandles(view, 2, kKindBeginPoint, mv::DragStepData{});
  view.SetMouseOperation(next);
}

void StartResize(CMavelView& view, int modifiers) {
  SelectPressedHandle(view);
  for (SelectionEntry& entry : view.Selection()) {
    CMVPlaceObject* placed = Placed(entry);
    if (placed == nullptr) continue;
    const DragTarget target = TargetOf(view, placed, kKindResize);
    const double width = target.object->GetWidth(), height = target.object->GetHeight();
    entry.bounds = MVDRect(0, 0, width, height);
    for (const SubItemRecord& item : entry.subItems) {
      if ((item.flags & 1) == 0) continue;
      mv::DragStepData data;
      data.resize = mv::ResizeRecord{item.a, static_cast<std::uint32_t>(modifiers), width, height};
      (void)target.object->BeginDrag(UndoOf(view), view.GetToolMode(), target.kind, data);
    }
  }
  view.SetMouseOperation(op::kResize);
}

void ResizeStep(CMavelView& view, int modifiers, const MVDPoint& delta) {
  for (SelectionEntry& entry : view.Selection()) {
    CMVPlaceObject* dragged = DraggedObjectOf(entry);
    if (dragged == nullptr) continue;
    for (const SubItemRecord& item : entry.subItems) {
      if ((item.flags & 1) == 0) continue;
      mv::DragStepData data;
      data.offset = delta;
      data.resize = mv::ResizeRecord{item.a, static_cast<std::uint32_t>(modifiers), entry.bounds.right,
                                     entry.bounds.bottom};
      (void)dragged->Drag(view.GetToolMode(), data);
    }
  }
  strokes::RecalcAndRefresh(view);
}

// The centre of the selection: the average of the pins, those of the text
// blocks with the text tools.
MVDPoint SelectionCentre(CMavelView& view) {
  const bool blocks = view.GetToolMode() == kToolText || view.GetToolMode() == kToolTextBox;
  MVDPoint sum;
  int count = 0;
  for (const SelectionEntry& entry : view.GetSelection()) {
    if (CMVPlaceObject* placed = Placed(entry)) {
      CMVPlaceObject* block = blocks ? SeparateTextBlock(placed) : nullptr;
      const MVDPoint pin = (block != nullptr ? block : placed)->GetPinWorld();
      sum.x += pin.x;
      sum.y += pin.y;
      ++count;
    }
  }
  return count ? MVDPoint{sum.x / count, sum.y / count} : sum;
}

void StartRotate(CMavelView& view, int modifiers) {
  SelectPressedHandle(view);
  view.m_wholeObjectRotation = strokes::IsCtrl(modifiers);
  if (view.m_wholeObjectRotation) {
    view.m_rotationCentre = SelectionCentre(view);
    mv::DragStepData data;
    data.centre = &view.m_rotationCentre;
    for (SelectionEntry& entry : view.Selection()) {
      CMVPlaceObject* placed = Placed(entry);
      if (placed == nullptr) continue;
      const DragTarget target = TargetOf(view, placed, kKindRotate);
      (void)target.object->BeginDrag(UndoOf(view), view.GetToolMode(), target.kind, data);
    }
  } else {
    BeginOnHandles(view, 256, kKindRotate, mv::DragStepData{});
  }
  view.SetMouseOperation(op::kRotate);
}

void RotateStep(CMavelView& view, bool firstStep) {
  CViewSnapping* snapping = FindViewSnapping(view);
  CMVDocument* model = view.GetModel();
  const bool snapsToObjects = snapping != nullptr && model != nullptr && view.IsSnapActive() &&
                              (model->GetSnapFlags() & CMVDocument::kSnapObjects) != 0;
  for (SelectionEntry& entry : view.Selection()) {
    CMVPlaceObject* dragged = DraggedObjectOf(entry);
    if (dragged == nullptr) continue;
    const MVDPoint centre = view.m_wholeObjectRotation ? view.m_rotationCentre : dragged->GetPinWorld();
    mv::DragStepData data;
    data.angle = RotationIncrement(view, centre, dragged->GetAngle(), firstStep);
    if (view.m_wholeObjectRotation) {
      data.centre = &view.m_rotationCentre;
    } else if (snapsToObjects && dragged == Placed(entry)) {
      // Near another shape's angle the shape takes that angle; a text
      // block's angle is its shape's business.
      (void)snapping->SnapRotationToObjects(data.angle);
    }
    if (data.angle != 0) (void)dragged->Drag(view.GetToolMode(), data);
  }
  strokes::RecalcAndRefresh(view);
}

// The angle from ray C->B to ray C->X, in (-pi, pi].
double SignedAngle(const MVDPoint& c, const MVDPoint& b, const MVDPoint& x) {
  const double ax = b.x - c.x, ay = b.y - c.y, bx = x.x - c.x, by = x.y - c.y;
  return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

double RoundToStep(double angle, double step) {
  const double k = std::trunc(angle / step);
  const double sign = angle < 0 ? -1 : 1;
  const double a = k * step, b = (k + sign) * step;
  return std::fabs(angle - b) < std::fabs(angle - a) ? b : a;
}

// The on-screen length of the arm from c to x, in pixels.
double ArmPixels(CMavelView& view, const MVDPoint& c, const MVDPoint& x) {
  const CMVTool& tool = view.GetTool();
  return std::hypot(tool.DocToDeviceX(x.x - c.x), tool.DocToDeviceY(x.y - c.y));
}

}  // namespace

CMVPlaceObject* DraggedObjectOf(const SelectionEntry& entry) {
  CMVPlaceObject* placed = Placed(entry);
  if (placed == nullptr) return nullptr;
  if (placed->GetDragKind() != -1) return placed;
  CMVPlaceObject* block = SeparateTextBlock(placed);
  return block != nullptr && block->GetDragKind() != -1 ? block : nullptr;
}

double RotationSnapStep(double pixels) {
  if (pixels < 10) return 30;
  if (pixels < 75) return 15;
  if (pixels < 150) return 5;
  if (pixels < 200) return 1;
  return 0.1;
}

double RotationIncrement(CMavelView& view, const MVDPoint& centre, double objectAngle, bool firstStep) {
  const MVDPoint press = view.m_hitStart.snapped;
  const MVDPoint previous = view.m_hitPrevious.snapped;
  const MVDPoint current = view.m_hitCurrent.snapped;
  const auto snapped = [&](const MVDPoint& x) {
    const double step = RotationSnapStep(ArmPixels(view, centre, x)) * kPi / 180;
    return RoundToStep(SignedAngle(centre, press, x), step);
  };
  double before = 0;
  if (firstStep) {
    const double step = RotationSnapStep(ArmPixels(view, centre, press)) * kPi / 180;
    before = objectAngle - RoundToStep(objectAngle, step);
  } else {
    before = snapped(previous);
  }
  return snapped(current) - before;
}

bool RunEditDragStep(CMavelView& view, int modifiers, const MVDPoint& delta) {
  mv::DragStepData data;
  switch (view.GetMouseOperation()) {
    case op::kPressSelectedNow:
    case op::kPressSelected:
      StartMove(view, modifiers);
      [[fallthrough]];
    case op::kMove:
      data.offset = delta;
      StepAll(view, data);
      // Guides dropped on a ruler leave the page; out of the window
      // otherwise the move becomes a drag to other windows.
      if (!RemoveGuidesOnRuler(view)) (void)mv::drag_out::DragOutWhenOutside(view, modifiers);
      return true;
    case op::kPressBeginPoint:
      StartEndPoints(view, op::kDragBeginPoint);
      data.offset = delta;
      StepAll(view, data);
      return true;
    case op::kPressEndPoint:
      StartEndPoints(view, op::kDragEndPoint);
      data.offset = delta;
      StepAll(view, data);
      return true;
    case op::kDragBeginPoint:
    case op::kDragEndPoint:
      data.offset = delta;
      StepAll(view, data);
      return true;
    case op::kPressPin:
      SelectPressedHandle(view);
      BeginOnHandles(view, 8, kKindPin, data);
      view.SetMouseOperation(op::kDragPin);
      [[fallthrough]];
    case op::kDragPin:
      data.offset = delta;
      StepAll(view, data);
      return true;
    case op::kPressControlHandle:
      StartRowPoints(view, CMVPaint::kPartControl, op::kDragControlHandle, false);
      [[fallthrough]];
    case op::kDragControlHandle:
      RowPointStep(view, CMVPaint::kPartControl, delta);
      return true;
    case op::kPressConnectionPoint:
      StartRowPoints(view, CMVPaint::kPartConnection, op::kDragConnectionPoint, strokes::IsShift(modifiers));
      [[fallthrough]];
    case op::kDragConnectionPoint:
      RowPointStep(view, CMVPaint::kPartConnection, delta);
      return true;
    case op::kPressVertex:
      StartVertices(view);
      [[fallthrough]];
    case op::kDragVertices:
      VerticesStep(view, delta);
      return true;
    case op::kPressTextBlock:
      StartTextBlockMove(view);
      [[fallthrough]];
    case op::kMoveTextBlock:
      TextBlockStep(view, delta);
      return true;
    case op::kPressConnectorSegment:
      StartRouteDrag(view, false);
      [[fallthrough]];
    case op::kDragConnectorSegment:
      RouteStep(view, false, delta);
      return true;
    case op::kPressRouteSegment:
      StartRouteDrag(view, true);
      [[fallthrough]];
    case op::kDragRouteSegment:
      RouteStep(view, true, delta);
      return true;
    case op::kPressSizingHandle:
      StartResize(view, modifiers);
      ResizeStep(view, modifiers, delta);
      return true;
    case op::kResize:
      ResizeStep(view, modifiers, delta);
      return true;
    case op::kPressRotationHandle:
      StartRotate(view, modifiers);
      RotateStep(view, true);
      return true;
    case op::kRotate:
      RotateStep(view, false);
      return true;
    default:
      return false;
  }
}

void EndControlPointDrags(CMavelView& view, CMVCommonObj* dropTarget, const mv::HandleHit& dropHit) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr || paint->GetDragKind() != CMVPaint::kDragControls) continue;
    const std::vector<mv::PartSelection> parts = PartsOf(entry, CMVPaint::kPartControl);
    (void)paint->EndDrag(CMVPaint::kDragControls, &parts, dropTarget, dropHit, UndoOf(view));
  }
}

void EndTextBlockDrag(CMavelView& view) {
  CMVPlaceObject* target = TextBlockTarget(view);
  if (target == nullptr || target->GetDragKind() == -1) return;
  (void)target->EndDrag(UndoOf(view), &view.GetTool());
  view.RefreshObject(view.m_hitStart.object);
}

void EndConnectionPointDrags(CMavelView& view) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr || paint->GetDragKind() != CMVPaint::kDragConnections) continue;
    const std::vector<mv::PartSelection> parts = PartsOf(entry, CMVPaint::kPartConnection);
    (void)paint->EndDrag(CMVPaint::kDragConnections, &parts, nullptr, mv::HandleHit{}, UndoOf(view));
  }
}

bool SelectAtPoint(CMavelView& view, const MVDPoint& point, bool add) {
  CMVPage* page = view.GetActivePage();
  CMVPlaceObject* hit = page ? page->HitTest(view.GetTool(), point) : nullptr;
  if (hit == nullptr) {
    if (!add) (void)view.DeselectAll();
    return false;
  }
  if (!add) (void)view.DeselectAll();
  if (!view.IsSelectedOrContained(hit)) view.ClickSelect(hit, false);
  return true;
}

void SelectInBand(CMavelView& view, bool add) {
  const MVDPoint a = view.m_pressPoint[0];
  const MVDPoint b = view.m_hitCurrent.snapped;
  if (a.x == b.x && a.y == b.y) {
    (void)SelectAtPoint(view, a, add);
    return;
  }
  CMVPage* page = view.GetActivePage();
  if (page == nullptr) return;
  const MVDRect band(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  const auto inside = [&band](CMVPlaceObject& placed) {
    MVDRect box = placed.GetBoundsIn(nullptr);
    box.Normalize();
    return box.left >= band.left && box.right <= band.right && box.top >= band.top && box.bottom <= band.bottom;
  };
  CMVCommonObj* first = view.GetFirstSelected();
  if (!add) (void)view.DeselectAll();
  if (first != nullptr && first->AsPlaceObject() && inside(*first->AsPlaceObject()) && !view.IsObjectSelected(first))
    view.AddEntry(first);
  for (CMVPaint* paint : page->GetMembers())
    if (paint != first && inside(*paint) && !view.IsObjectSelected(paint)) view.AddEntry(paint);
  // Shown guides whose position lies in the band: a level one by its y, an
  // upright one by its x.
  const bool guidesShown = (view.DisplayOptions().viewOptionFlags & mv::kViewGuides) != 0;
  for (int i = 0; guidesShown && i < page->GetServiceCount(); ++i) {
    CMVCommonObj* object = page->GetServiceAt(i);
    CMVServiceObj* service = object ? object->AsServiceObj() : nullptr;
    if (service == nullptr || service->AsGuide() == nullptr || !service->IsActive() || view.IsObjectSelected(service))
      continue;
    const bool level = service->GetAngle() == 0;
    const double position = level ? service->GetPinY() : service->GetPinX();
    const bool within = level ? position >= band.top && position <= band.bottom
                              : position >= band.left && position <= band.right;
    if (within) view.AddEntry(service);
  }
}

bool RemoveGuidesOnRuler(CMavelView& view) {
  const HWND window = view.GetSafeHwnd();
  CMVDocument* model = view.GetModel();
  if (window == nullptr || model == nullptr) return false;
  POINT screen = view.m_hitCurrent.device;
  ::ClientToScreen(window, &screen);
  if (::WindowFromPoint(screen) == window) return false;
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const bool above = screen.y < frame.top;
  if (!above && screen.x >= frame.left) return false;
  const auto& selection = view.GetSelection();
  if (selection.empty() || !std::all_of(selection.begin(), selection.end(),
                                        [](const SelectionEntry& e) { return GuideOf(e) != nullptr; }))
    return false;
  // Above the view lies the horizontal ruler, which takes level guides; the
  // vertical ruler on the left takes upright ones. A guide whose position a
  // formula reads (a shape glued to it) stays.
  std::vector<CMVServiceObj*> dropped;
  for (const SelectionEntry& entry : selection) {
    CMVServiceObj* guide = GuideOf(entry);
    if ((guide->GetAngle() == 0) != above || guide->PinXCell().IsSource() || guide->PinYCell().IsSource()) continue;
    dropped.push_back(guide);
  }
  for (CMVServiceObj* guide : dropped) {
    CMVPaintOwner* owner = guide->GetOwner();
    CMVMasterGroup* container = owner != nullptr ? owner->AsMasterGroup() : nullptr;
    if (container == nullptr) continue;
    (void)guide->EndDrag();
    view.RefreshObject(guide);
    (void)model->DeleteServiceObject(*guide, *container, UndoOf(view));
  }
  (void)model->RefreshViews();
  if (auto* scroller = view.FindExtension<CViewScroller>()) scroller->ScheduleFinalFrame();
  return true;
}

void EndGuideDrags(CMavelView& view) {
  for (const SelectionEntry& entry : view.GetSelection())
    if (CMVServiceObj* guide = GuideOf(entry)) {
      (void)guide->EndDrag();
      view.RefreshObject(guide);
    }
}

}  // namespace mv::edit_drags
