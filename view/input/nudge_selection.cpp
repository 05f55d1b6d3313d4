#include "view/input/nudge_selection.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>

#include "core/dependency_graph.h"
#include "core/mv_property.h"
#include "core/util/pointer_map.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"
#include "view/tools/scroll_view.h"
#include "view/tools/stroke_handlers.h"

namespace {

// Handle kinds of a selection entry's picked parts.
constexpr std::int32_t kKindSizing = 1;
constexpr std::int32_t kKindBegin = 2;
constexpr std::int32_t kKindEnd = 4;
constexpr std::int32_t kKindPin = 8;
constexpr std::int32_t kKindConnection = 16;
constexpr std::int32_t kKindControl = 32;
constexpr int kSightMargin = 50;
// A step whose area takes in this share of the window repaints all of it.
constexpr double kWholeWindowShare = 0.9;
// Vertices (0x200 and 0x400 mark the open ends) and the curve and segment tools' points.
constexpr std::int32_t kKindVertex = 64;
constexpr std::int32_t kKindCurvePoint = 128;
constexpr std::int32_t kKindSegmentPoint = 0x800;

bool IsGeometryKind(std::int32_t flags) {
  return flags == kKindVertex || flags == (kKindVertex | 0x200) || flags == (kKindVertex | 0x400) ||
         flags == kKindCurvePoint || flags == kKindSegmentPoint;
}

// Route points of a smart connector and its route segments.
bool IsRouteKind(std::int32_t flags) {
  return flags == 0x4000 || flags == 0x14000 || flags == 0x24000 || flags == CMVSmartConnector::kHandleVerticalSegment ||
         flags == CMVSmartConnector::kHandleHorizontalSegment;
}  // pixels kept around a selection scrolled back into sight

bool IsHorizontal(std::int32_t direction) { return direction == SelectionNudge::kRight || direction == SelectionNudge::kLeft; }

MVDPoint Offset(std::int32_t direction, double step) {
  switch (direction) {
    case SelectionNudge::kLeft: return MVDPoint{-step, 0};
    case SelectionNudge::kRight: return MVDPoint{step, 0};
    case SelectionNudge::kDown: return MVDPoint{0, step};
    default: return MVDPoint{0, -step};
  }
}

// The cells an earlier press of the series recalculated stay queued, and
// valid: this press's moves would find them queued and pass their changes on
// no further (a glued connector followed only the first press of a held
// key). Before its recalculation, a later press queues them again, with the
// notice their owners had when they were first queued; a press that does
// so before its moves copies a shorter queue.
void RequeueEarlierPresses(CMVDocument& model) {
  for (const CMVDependencyGraph::Entry& entry : model.GetDependencyGraph()->GetQueue()) {
    if (entry.first == nullptr || entry.second == nullptr || !entry.first->IsValid()) continue;
    entry.first->Invalidate();
    entry.second->NoteChanged(entry.first);
  }
}

MVDPoint Add(const MVDPoint& a, const MVDPoint& b) { return MVDPoint{a.x + b.x, a.y + b.y}; }
MVDPoint Sub(const MVDPoint& a, const MVDPoint& b) { return MVDPoint{a.x - b.x, a.y - b.y}; }

// The page-local offset mapped to page coordinates.
MVDPoint ToPage(CMVPage* page, const MVDPoint& offset, const CMVTool* tool) {
  if (page == nullptr) return offset;
  MVDPoint origin{0, 0}, moved = offset;
  page->LocalToWorldPt(origin, tool);
  page->LocalToWorldPt(moved, tool);
  return Sub(moved, origin);
}

}  // namespace

double SelectionNudge::HalfPixelStep() const {
  const CMVDocument* model = m_view.GetModel();
  const double scale = model ? model->GetDrawingScale() : 1.0;
  const double perUnit = m_view.GetZoom() * const_cast<CMavelView&>(m_view).GetTool().m_pixelsPerUnit.x;
  return perUnit > 0 ? scale / perUnit * 0.5 : 0;
}

bool SelectionNudge::Nudge(std::int32_t direction, bool gridStep) {
  NudgeRequest request;
  double step = HalfPixelStep();
  if (gridStep) step = IsHorizontal(direction) ? m_view.GetGridStepX() : m_view.GetGridStepY();
  const MVDPoint offset = Offset(direction, step);
  request.offsetX = offset.x;
  request.offsetY = offset.y;
  request.gridStep = gridStep ? 1 : 0;
  request.direction = direction;
  return NudgeSelection(request);
}

MVDPoint SelectionNudge::AxisSnapCorrection(const MVDPoint& point, std::int32_t direction) {
  MVDPoint snapped = point;
  (void)m_view.SnapPoint(snapped);
  if (IsHorizontal(direction))
    snapped.y = point.y;
  else
    snapped.x = point.x;
  return Sub(snapped, point);
}

bool SelectionNudge::NudgeSelection(const NudgeRequest& request) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return false;
  RequeueEarlierPresses(*model);
  CMVUndoManager* undo = model->GetRecordingUndo();
  const int tool = m_view.GetToolMode();
  const bool textMode = tool == kToolText || tool == kToolTextBox;
  CMVTool& mapper = m_view.GetTool();
  const MVDPoint base = ToPage(m_view.GetActivePage(), MVDPoint{request.offsetX, request.offsetY}, &mapper);
  MVDPoint wholeOffset = base;
  bool wholeCorrected = false;
  bool moved = false;

  // The places this step leaves: those of every owner the series has
  // changed so far, the connectors glued to the moved shapes among them,
  // which follow again, and those of the entries not yet among them.
  // A merged region only grows: once it takes in most of the window, the
  // step repaints all of it (WidenToWholeWindow), and the places of the
  // shapes refreshed after that need no measuring. The regions are emptied
  // by the step's repaint.
  // The shapes' measured places, when all are current, can follow their moves.
  const std::optional<std::uint64_t> placesMark = m_view.ShapePlacesMark();
  std::vector<MovedShape> movedShapes;
  // A copy: moving may rebuild the view's selection marks.
  const std::vector<SelectionEntry> entries = m_view.GetSelection();
  if (placesMark) movedShapes.reserve(entries.size());
  // Where the shapes moved whole already reach across most of the window,
  // the step ends by repainting all of it: the window is pending from the
  // start, and no place the step leaves needs measuring.
  const bool wholeFromStart = WholeMovesTakeInWindow(entries, tool);
  if (wholeFromStart) (void)WidenToWholeWindow(true);
  m_view.SetWindowCoverTest([this, wholeFromStart] { return wholeFromStart || PendingTakesInWindow(); });
  const std::vector<CMVSIOwner*>& pending = model->GetDependencyGraph()->GetPending();
  m_view.RefreshObjects(pending);
  mv::PointerSet<const CMVSIOwner*> left;
  for (const CMVSIOwner* owner : pending) left.insert(owner);
  // A drawing window of the document hears of every object a change touches
  // first, before its place changes, and refreshes it there: a shape moved
  // whole announces its pin before storing it.
  const CMavelDoc* drawing = m_view.GetDrawing();
  const bool toldOfChanges = drawing != nullptr && drawing->IsDocumentView(&m_view);

  for (const SelectionEntry& entry : entries) {
    CMVCommonObj* object = entry.shape;
    if (object == nullptr) continue;
    CMVPlaceObject* placed = object->AsPlaceObject();
    if (placed == nullptr) {
      auto* guide = dynamic_cast<CMVGuide*>(object);
      if (guide == nullptr || !entry.subItems.empty() || tool == kToolConnectionPoint) continue;
      MVDPoint offset = base;
      if (request.gridStep) offset = Add(offset, AxisSnapCorrection(guide->LocalToWorld(MVDPoint{0, 0}, &mapper), request.direction));
      guide->MoveBy(offset, undo);
      moved = true;
      continue;
    }
    CMVPaint* paint = object->AsPaint();
    const bool movedWhole = entry.subItems.empty() && tool != kToolConnectionPoint && !placed->IsOneDimensional() &&
                            !(textMode && paint != nullptr && paint->GetTextBlockIfAny() != nullptr);
    if (!(toldOfChanges && movedWhole) && !left.contains(static_cast<const CMVSIOwner*>(placed)))
      m_view.RefreshObject(placed);

    if (tool == kToolConnectionPoint) {
      if (entry.subItems.empty()) {
        moved = false;
        break;
      }
      if (paint == nullptr) continue;
      for (const SubItemRecord& handle : entry.subItems) {
        if ((handle.flags & kKindConnection) == 0) continue;
        MVDPoint offset = base;
        MVDPoint point;
        if (request.gridStep && paint->GetConnectionPoint(handle.a, point))
          offset = Add(offset, AxisSnapCorrection(point, request.direction));
        paint->MoveConnectionPoint(offset, handle.a, undo);
        moved = true;
      }
      continue;
    }

    if (!entry.subItems.empty()) {
      bool geometryMoved = false;
      for (const SubItemRecord& handle : entry.subItems) {
        MVDPoint offset = base;
        if (handle.flags == kKindPin) {
          MVDPoint pin{placed->GetLocPinX(), placed->GetLocPinY()};
          placed->LocalToWorldPt(pin, &mapper);
          if (request.gridStep) offset = Add(offset, AxisSnapCorrection(pin, request.direction));
          MVDPoint local = Add(pin, offset);
          placed->WorldToLocalPt(local, &mapper);
          placed->MoveLocPin(local.x, local.y, undo);
          moved = true;
        } else if (handle.flags == kKindControl && paint != nullptr) {
          MVDPoint point;
          if (!paint->GetControlPointPosition(handle.a, point)) continue;
          if (request.gridStep) offset = Add(offset, AxisSnapCorrection(point, request.direction));
          MVDPoint local = Add(point, offset);
          paint->WorldToLocalPt(local, &mapper);
          paint->SetControlPointPosition(local, handle.a, undo);
          moved = true;
        } else if (IsGeometryKind(handle.flags)) {
          // Every picked point of the shape moves at once, with the first one's snap.
          CMVShape* shape = placed->AsShape();
          if (shape == nullptr || geometryMoved) continue;
          geometryMoved = true;
          const std::vector<MVGeometryHandle> hits = mv::strokes::GeometryHandlesOf(entry.subItems);
          if (request.gridStep && !hits.empty())
            offset = Add(offset, AxisSnapCorrection(shape->GetHitVertexPoint(hits.front()), request.direction));
          moved = shape->MoveVerticesBy(undo, mapper, hits, offset) != 0 || moved;
        } else if (auto* connector = dynamic_cast<CMVSmartConnector*>(placed); connector && IsRouteKind(handle.flags)) {
          moved = NudgeRouteHandle(*connector, handle, offset, request.gridStep != 0) || moved;
        }
        // Sizing handles and end points are the marked-handle step's.
      }
      continue;
    }

    // The whole object; in the text tools the text block of a shape whose
    // text is a separate block.
    CMVPlaceObject* target = placed;
    if (textMode && paint != nullptr)
      if (CMVText* text = paint->GetTextBlockIfAny(); text != nullptr && text != static_cast<CMVPlaceObject*>(paint))
        target = text;
    if (request.gridStep && !wholeCorrected) {
      MVDPoint reference = target->GetHandlePoint(request.direction);
      target->LocalToWorldPt(reference, &mapper);
      MVDPoint snapped = reference;
      (void)m_view.SnapPoint(snapped);
      MVDPoint localSnapped = snapped, localReference = reference;
      target->WorldToLocalPt(localSnapped, &mapper);
      target->WorldToLocalPt(localReference, &mapper);
      if (IsHorizontal(request.direction))
        localSnapped.y = localReference.y;
      else
        localSnapped.x = localReference.x;
      MVDPoint delta = Sub(localSnapped, localReference), origin{0, 0};
      target->LocalToWorldPt(delta, &mapper);
      target->LocalToWorldPt(origin, &mapper);
      wholeOffset = Add(wholeOffset, Sub(delta, origin));
      wholeCorrected = true;
    }
    if (placesMark && target == placed && paint != nullptr && !placed->IsOneDimensional() && paint->AsGroup() == nullptr)
      movedShapes.push_back(Before(*paint));
    target->MoveBy(wholeOffset, undo);
    moved = true;
  }

  // Shapes glued to the moved ones follow at every press of a held key. The
  // views hear of every owner changed so far, the moved ones among them, at
  // their new places.
  mv::RecalcWithNearbyIndex(m_view, true);
  if (placesMark && !movedShapes.empty()) ShiftMovedPlaces(movedShapes, *placesMark);
  m_view.SetWindowCoverTest(nullptr);
  // The whole window repainted takes in the selection's marks too.
  const bool wholeWindow = WidenToWholeWindow(wholeFromStart);
  if (!wholeWindow) m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
  KeepSelectionInSight(request);
  MarkStepShown();
  m_stepWholeWindow = wholeWindow;
  return moved;
}

SelectionNudge::MovedShape SelectionNudge::Before(CMVPaint& paint) {
  MovedShape shape;
  shape.paint = &paint;
  shape.pin = paint.GetPinWorld();
  shape.frame[0] = paint.GetWidth();
  shape.frame[1] = paint.GetHeight();
  shape.frame[2] = paint.GetAngle();
  shape.frame[3] = paint.GetLocPinX();
  shape.frame[4] = paint.GetLocPinY();
  shape.frame[5] = paint.GetFlipX() ? 1 : 0;
  shape.frame[6] = paint.GetFlipY() ? 1 : 0;
  shape.extent = paint.GetExtentRect();
  return shape;
}

void SelectionNudge::ShiftMovedPlaces(const std::vector<MovedShape>& moved, std::uint64_t mark) {
  mv::PointerSet<const CMVPaint*> touched;
  // An owner's cells mostly follow one another in the queue.
  const CMVSIOwner* lastTouched = nullptr;
  for (const CMVDependencyGraph::Entry& entry : m_view.GetModel()->GetDependencyGraph()->QueueSlots()) {
    CMVSIOwner* owner = entry.second;
    if (entry.first == nullptr || owner == nullptr || owner == lastTouched) continue;
    CMVPaint* paint = owner->AsPaint();
    if (paint != nullptr && (entry.first == &paint->PinXCell() || entry.first == &paint->PinYCell())) continue;
    if (paint == nullptr)
      if (CMVText* text = owner->AsText()) paint = text->GetOwningPaint();
    // Only shapes are among the moved ones: the connectors that follow them,
    // nearly all of the queue's owners, need no note.
    if (paint != nullptr && !paint->IsOneDimensional()) touched.insert(paint);
    lastTouched = owner;
  }
  for (const MovedShape& before : moved) {
    CMVPaint& paint = *before.paint;
    if (!touched.empty() && touched.contains(&paint)) continue;
    const MovedShape after = Before(paint);
    if (!std::equal(std::begin(before.frame), std::end(before.frame), std::begin(after.frame)) ||
        before.extent.left != after.extent.left || before.extent.top != after.extent.top ||
        before.extent.right != after.extent.right || before.extent.bottom != after.extent.bottom)
      continue;
    (void)m_view.ShiftShapePlace(paint, Sub(after.pin, before.pin), mark);
  }
}

void SelectionNudge::MarkStepShown() {
  m_stepShown = false;
  CMVDocument* model = m_view.GetModel();
  CMVPage* page = m_view.GetActivePage();
  if (model == nullptr || page == nullptr) return;
  const std::vector<CMVSIOwner*>& pending = model->GetDependencyGraph()->GetPending();
  // As the end of the change does after announcing them: their changes are
  // applied (the recalculation just now did it) and shown.
  for (CMVSIOwner* owner : pending)
    if (owner != nullptr) owner->ClearChanged();
  m_stepPending = pending.size();
  m_stepPage = page;
  m_stepListVersion = page->GetListVersion();
  m_stepShown = true;
}

bool SelectionNudge::IsAsLastStepShowed() {
  CMVDocument* model = m_view.GetModel();
  CMVPage* page = m_view.GetActivePage();
  if (!m_stepShown || model == nullptr || page != m_stepPage || page->GetListVersion() != m_stepListVersion) return false;
  const CMVDependencyGraph* graph = model->GetDependencyGraph();
  const std::vector<CMVSIOwner*>& pending = graph->GetPending();
  if (pending.size() != m_stepPending) return false;
  // The queue keeps what the series recalculated; only an invalid cell waits.
  const std::span<const CMVDependencyGraph::Entry> queue = graph->QueueSlots();
  if (std::any_of(queue.begin(), queue.end(),
                  [](const CMVDependencyGraph::Entry& e) { return e.first != nullptr && !e.first->IsValid(); }))
    return false;
  return std::none_of(pending.begin(), pending.end(), [](const CMVSIOwner* owner) {
    return owner != nullptr && (owner->GetChangeFlags() & CMVSIOwner::kChanged) != 0;
  });
}

bool SelectionNudge::NudgeRouteHandle(CMVSmartConnector& connector, const SubItemRecord& handle, MVDPoint offset,
                                      bool gridStep) {
  const mv::HandleHit hit{handle.flags, handle.a};
  MVDPoint at;
  if (!connector.GetRouteHandlePosition(hit, at)) return false;
  if (gridStep) {
    MVDPoint snapped = at;
    (void)m_view.SnapPoint(snapped);
    offset = Add(offset, Sub(snapped, at));
  }
  if (offset.x == 0 && offset.y == 0) return false;
  const bool segment = (handle.flags & CMVSmartConnector::kHandleRoutePoint) == 0;
  CMVDocument* model = m_view.GetModel();
  CMVUndoManager* undo = model ? model->GetRecordingUndo() : nullptr;
  // The connector's own route drag, one step long: a segment moves by the
  // offset, a route point goes to its new place.
  connector.SetDraggedHandles({hit});
  CMVPlaceObject& placed = connector;
  if (placed.BeginDrag(undo, m_view.GetToolMode(),
                          segment ? CMVSmartConnector::kDragSegments : CMVSmartConnector::kDragRoutePoint,
                          mv::DragStepData{}) == 0)
    return false;
  mv::DragStepData data;
  data.offset = segment ? offset : Add(at, offset);
  (void)placed.Drag(m_view.GetToolMode(), data);
  (void)placed.EndDrag(undo, &m_view.GetTool());
  return true;
}

bool SelectionNudge::TakesInWindow(const MVDRect& box) const {
  const RECT client = m_view.GetClientArea();
  const double width = std::min<double>(box.right, client.right) - std::max<double>(box.left, client.left);
  const double height = std::min<double>(box.bottom, client.bottom) - std::max<double>(box.top, client.top);
  const double area = static_cast<double>(client.right - client.left) * static_cast<double>(client.bottom - client.top);
  return width > 0 && height > 0 && area > 0 && width * height >= kWholeWindowShare * area;
}

bool SelectionNudge::PendingTakesInWindow() {
  CMVTool& tool = m_view.GetTool();
  // Only a region merged into its bounds is painted as them: a few separate
  // quads stay apart however far their bounds reach.
  if (tool.m_invalid.IsEmpty() || !tool.m_invalid.IsCollapsed()) return false;
  MVQuadRegion device;
  tool.MapRegionToDevice(tool.m_invalid.Quads(), device, true);
  return TakesInWindow(device.Bounds());
}

bool SelectionNudge::WholeMovesTakeInWindow(const std::vector<SelectionEntry>& entries, int tool) {
  if (tool == kToolConnectionPoint) return false;
  // The pins stand for the places: the guess only chooses how the step is
  // repainted, and a whole window drawn again shows what any part of it
  // would. Their union is mapped to the window only now and then: the rows
  // of a page of shapes may reach across it long before the last entry.
  constexpr std::size_t kEntriesPerTest = 256;
  CMVTool& mapper = m_view.GetTool();
  const auto takesInWindow = [&](const MVDRect& bounds) {
    const RECT box = mapper.DocToDeviceRect(bounds, true);
    return TakesInWindow(MVDRect(std::min(box.left, box.right), std::min(box.top, box.bottom),
                                 std::max(box.left, box.right), std::max(box.top, box.bottom)));
  };
  MVDRect bounds;
  std::size_t counted = 0;
  for (const SelectionEntry& entry : entries) {
    CMVPlaceObject* placed = entry.shape && entry.subItems.empty() ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    const MVDPoint pin = placed->GetPinWorld();
    if (counted++ == 0)
      bounds = MVDRect(pin.x, pin.y, pin.x, pin.y);
    else
      bounds = MVDRect(std::min(bounds.left, pin.x), std::min(bounds.top, pin.y), std::max(bounds.right, pin.x),
                       std::max(bounds.bottom, pin.y));
    if (counted % kEntriesPerTest == 0 && takesInWindow(bounds)) return true;
  }
  return counted > 0 && takesInWindow(bounds);
}

bool SelectionNudge::WidenToWholeWindow(bool always) {
  if (!always && !PendingTakesInWindow()) return false;
  // As a full repaint: the window's area alone, whatever lies outside it.
  CMVTool& tool = m_view.GetTool();
  const RECT client = m_view.GetClientArea();
  tool.m_invalid.RemoveAll();
  tool.InvalidateDeviceRect(client, true);
  return true;
}

bool SelectionNudge::IsAnySelectedVisible() {
  const RECT client = m_view.GetClientArea();
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    RECT box = m_view.GetTool().DocToDeviceRect(placed->GetBoundsIn(nullptr), true);
    box = RECT{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
               std::max(box.top, box.bottom)};
    if (box.left < client.right && client.left < box.right && box.top < client.bottom && client.top < box.bottom)
      return true;
  }
  return false;
}

void SelectionNudge::KeepSelectionInSight(const NudgeRequest& request) {
  const RECT client = m_view.GetClientArea();
  if (client.right <= client.left || client.bottom <= client.top || IsAnySelectedVisible()) return;
  MVDRect bounds{1e101, 1e101, -1e101, -1e101};
  bool any = false;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    const MVDRect r = placed->GetBoundsIn(nullptr);
    bounds = MVDRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                     std::max(bounds.bottom, r.bottom)};
    any = true;
  }
  if (!any) return;
  RECT box = m_view.GetTool().DocToDeviceRect(bounds, true);
  box = RECT{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
             std::max(box.top, box.bottom)};
  const int width = box.right - box.left + 2 * kSightMargin;
  const int height = box.bottom - box.top + 2 * kSightMargin;
  const int dx = request.offsetX == 0 ? 0 : request.offsetX < 0 ? -width : width;
  const int dy = request.offsetY == 0 ? 0 : request.offsetY < 0 ? -height : height;
  if (auto* scroller = m_view.FindExtension<CViewScroller>())
    scroller->ScrollBy(dx, dy);
  else
    (void)m_view.ScrollBy(dx, dy);
}

bool SelectionNudge::NudgeMarkedHandles(std::int32_t direction, bool shift) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return false;
  CMVUndoManager* undo = model->GetRecordingUndo();
  CMVTool& mapper = m_view.GetTool();
  double step = 2 * HalfPixelStep();
  if (shift) step = IsHorizontal(direction) ? m_view.GetGridStepX() : m_view.GetGridStepY();
  const MVDPoint base = ToPage(m_view.GetActivePage(), Offset(direction, step), &mapper);
  const int tool = m_view.GetToolMode();
  const bool textMode = tool == kToolText || tool == kToolTextBox;
  bool moved = false;
  // Most presses move whole objects, marking no handle: such a selection,
  // however large, is not copied.
  const auto marksHandle = [](const SelectionEntry& entry) {
    return std::any_of(entry.subItems.begin(), entry.subItems.end(), [](const SubItemRecord& handle) {
      return handle.flags == kKindSizing || handle.flags == kKindBegin || handle.flags == kKindEnd;
    });
  };
  if (std::none_of(m_view.GetSelection().begin(), m_view.GetSelection().end(), marksHandle)) return false;
  const std::vector<SelectionEntry> entries = m_view.GetSelection();
  for (const SelectionEntry& entry : entries) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    if (CMVPaint* paint = entry.shape->AsPaint(); textMode && paint != nullptr)
      if (CMVText* text = paint->GetTextBlockIfAny(); text != nullptr && text != static_cast<CMVPlaceObject*>(paint))
        placed = text;
    for (const SubItemRecord& handle : entry.subItems) {
      MVDPoint offset = base;
      if (handle.flags == kKindSizing) {
        if (handle.a < 0 || handle.a > 7) continue;
        m_view.RefreshObject(placed);
        if (shift) {
          MVDPoint point = placed->GetHandlePoint(handle.a);
          placed->LocalToWorldPt(point, &mapper);
          MVDPoint snapped = point;
          (void)m_view.SnapPoint(snapped);
          offset = Add(offset, Sub(snapped, point));
        }
        placed->ResizeFromHandle(handle.a, offset, false, undo);
        moved = true;
      } else if (handle.flags == kKindBegin || handle.flags == kKindEnd) {
        m_view.RefreshObject(placed);
        MVDPoint point = Add(handle.flags == kKindBegin ? placed->GetBeginPoint() : placed->GetEndPoint(), offset);
        if (shift) (void)m_view.SnapPoint(point);
        if (handle.flags == kKindBegin)
          placed->SetBeginPoint(point.x, point.y, undo);
        else
          placed->SetEndPoint(point.x, point.y, undo);
        moved = true;
      }
    }
  }
  if (!moved) return false;
  // The next press of a held key resizes from the recalculated frame.
  RequeueEarlierPresses(*model);
  mv::RecalcWithNearbyIndex(m_view, false);
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr) m_view.RefreshObject(placed);
  m_view.RefreshSelectionMarks();
  m_view.FlushInvalidRegions();
  return true;
}
