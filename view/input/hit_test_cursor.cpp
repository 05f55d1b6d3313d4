#include "view/input/hit_test_cursor.h"

#include <cmath>
#include <utility>

#include "core/dc/mv_tool.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/hyperlink_hotspot.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/stroke_handlers.h"
#include "view/tools/view_snap_adapter.h"

namespace mv::hit_test {
namespace {

namespace op = mv::mouse_op;
namespace cur = mv::cursors;

constexpr double kPi = 3.14159265358979323846;

bool HoldsCapture(CMavelView& view) { return view.GetSafeHwnd() != nullptr && ::GetCapture() == view.GetSafeHwnd(); }

void ClearHit(ViewHitRecord& hit) {
  hit.object = nullptr;
  hit.guide = nullptr;
  hit.handle.flags = 0;
  hit.hitKind = 0;
}

// The first selected shape, in selection order, whose handle test of `set`
// hits: the current hit names it (hit kind 4) and its handle.
bool HitSelectedHandles(CMavelView& view, const MVDPoint& point, int set) {
  const MVDPoint tolerance = view.GetTool().m_handleExtent;
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    mv::HandleHit hit;
    if (CMVPlaceObject* found = placed->HitTestHandles(tolerance, point, set, hit)) {
      ViewHitRecord& current = view.m_hitCurrent;
      current.object = found;
      current.handle = SubItemRecord{hit.kind, hit.index, -1, -1, 1};
      current.hitKind = 4;
      return true;
    }
  }
  return false;
}

// A vertex or point handle of a selected drawn shape for a segment or the
// vertex tool (hit kind 4): the handle kind as the flags, section, row and
// point as the three indexes, tag 3 for a locked handle.
bool HitSelectedGeometryHandles(CMavelView& view, const MVDPoint& point, int tool) {
  const MVDPoint tolerance = view.GetTool().m_handleExtent;
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVShape* shape = entry.shape ? entry.shape->AsShape() : nullptr;
    MVGeometryHandle hit;
    if (shape == nullptr || shape->HitTestGeometryHandles(tolerance, point, tool, hit) == nullptr) continue;
    ViewHitRecord& current = view.m_hitCurrent;
    current.object = shape;
    current.handle = SubItemRecord{hit.kind, hit.key1, hit.key2, hit.index,
                                   hit.state == MVGeometryHandle::kStateLocked ? 3 : 1};
    current.hitKind = 4;
    return true;
  }
  return false;
}

// The cursor of a geometry handle the current hit names; 0 when the handle
// does not count for the tool (the search then goes on).
int GeometryHandleCursor(CMavelView& view, int tool) {
  const ViewHitRecord& hit = view.m_hitCurrent;
  const int flags = hit.handle.flags;
  const bool locked = hit.handle.tag == 3;
  const bool openEnd = (flags & CMVGeometrySection::kOpenBegin) != 0 || (flags & CMVGeometrySection::kOpenEnd) != 0;
  const bool selected = view.IsSubItemSelected(hit.object, hit.handle);
  if ((flags & MVGeometryHandle::kVertex) != 0) {
    if (tool == kToolVertex) return openEnd && !selected ? cur::kVertexCrossHair : cur::kPointHandle;
    if (openEnd) return selected && !locked ? cur::kPointHandle : cur::kVertexCrossHair;
    return locked ? 0 : cur::kPointHandle;
  }
  if ((flags & MVGeometryHandle::kFurther) != 0) return locked && tool != kToolVertex ? 0 : cur::kPointHandle;
  // Control points only count with the curve tool.
  if ((flags & MVGeometryHandle::kControl) != 0 && tool == kToolCurve) return locked ? 0 : cur::kPointHandle;
  return 0;
}

// Inside or on the outline of a selected shape (hit kind 1).
bool HitSelectedOutlines(CMavelView& view, const MVDPoint& point) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    if (placed->HitTestOutline(view.GetTool(), point) == nullptr && placed->HitTestPoint(view.GetTool(), point) == nullptr)
      continue;
    view.m_hitCurrent.object = placed;
    view.m_hitCurrent.hitKind = 1;
    return true;
  }
  return false;
}

// The top shape under the point (hit kind 2) of the shown page, or of the
// group a group's own window shows.
bool HitPageShape(CMavelView& view, const MVDPoint& point) {
  CMVMasterGroup* shown = view.GetCurrentContainer();
  CMVPlaceObject* found = shown == nullptr                  ? nullptr
                          : shown == view.GetActivePage() ? view.HitTestShownPage(point)
                                                           : shown->HitTest(view.GetTool(), point);
  if (found == nullptr) return false;
  view.m_hitCurrent.object = found;
  view.m_hitCurrent.hitKind = 2;
  return true;
}

// The shape of the current hit shows a link under the pointer.
bool HitsHyperlink(CMavelView& view, const MVDPoint& point) {
  CMVPaint* shape = view.m_hitCurrent.object ? view.m_hitCurrent.object->AsPaint() : nullptr;
  return shape != nullptr && hotspot::HyperlinkAt(view, *shape, point) != 0;
}

// A place a connector end may glue to (hit kind 4, the glue kind as the
// handle flags and the connection point as index a), among the shapes of
// the shown page or group: never the group a group's own window shows.
bool HitGlueTarget(CMavelView& view, const MVDPoint& point) {
  CMVMasterGroup* shown = view.GetCurrentContainer();
  CMVDocument* model = view.GetModel();
  if (shown == nullptr || model == nullptr) return false;
  const double pixels = std::max<double>(model->GetSnapSensitivity(), 4);
  const MVDPoint tolerance = view.GetTool().DeviceToDocSize(MVDPoint{pixels, pixels});
  CMVGlueTarget target;
  if (shown->FindGlueTarget(tolerance, point, target, false) == nullptr || target.target == nullptr) return false;
  ViewHitRecord& current = view.m_hitCurrent;
  current.object = target.target;
  current.handle = SubItemRecord{target.kind, target.index, -1, -1, 1};
  current.hitKind = 4;
  return true;
}

// The stamp tool's source is one-dimensional: the library's master, or else
// the one selected shape.
bool StampsLineLikeSource(CMavelView& view) {
  CMVCommonObj* source = nullptr;
  if (CMVMasterObject* master = mv::GetLibrarySource()) source = master->GetShape();
  else if (view.GetSelection().size() == 1) source = view.GetSelection().front().shape;
  CMVPlaceObject* placed = source != nullptr ? source->AsPlaceObject() : nullptr;
  return placed != nullptr && placed->IsOneDimensional();
}

// An existing connection point of a shape of the shown page or group, the
// topmost shape first (hit kind 4, flags 16, the point as index a).
bool HitConnectionPoint(CMavelView& view, const MVDPoint& point) {
  CMVMasterGroup* shown = view.GetCurrentContainer();
  if (shown == nullptr) return false;
  const MVDPoint tolerance = view.GetTool().m_handleExtent;
  const auto members = shown->GetMembers();
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    mv::HandleHit hit;
    CMVPlaceObject* found = (*it)->HitTestConnectionPoints(tolerance, point, hit);
    if (found == nullptr) continue;
    ViewHitRecord& current = view.m_hitCurrent;
    current.object = found;
    current.handle = SubItemRecord{hit.kind, hit.index, -1, -1, 1};
    current.hitKind = 4;
    return true;
  }
  return false;
}

// The cursor of the handle the current hit names, for the tools that show
// sizing, end and control handles.
int HandleCursor(CMavelView& view, bool rotateTool) {
  const ViewHitRecord& hit = view.m_hitCurrent;
  const int flags = hit.handle.flags;
  if (flags == 1) return SizingHandleCursor(hit.object, hit.handle.a);
  if (flags == CMVPaint::kPartControl) return cur::kPointHandle;
  if (rotateTool) {
    if (flags == 8) return cur::kPin;
    if (flags == 256) return cur::kRotation;
    return 0;
  }
  // A route point keeps its point flag beside the first or last inner one.
  if (flags == 2 || flags == 4 || (flags & 0x4000) != 0) return cur::kPointHandle;
  if (flags == 0x48000) return cur::kSizeHorizontal;
  if (flags == 0x88000) return cur::kSizeVertical;
  return 0;
}

// A guide under the point (hit kind 3) while the view shows guides: a
// selected one first, else the topmost of the page's.
bool HitGuide(CMavelView& view, const MVDPoint& point) {
  if ((view.DisplayOptions().viewOptionFlags & kViewGuides) == 0) return false;
  CMVServiceObj* found = nullptr;
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVServiceObj* service = entry.shape ? entry.shape->AsServiceObj() : nullptr;
    CMVGuide* guide = service ? service->AsGuide() : nullptr;
    if (guide != nullptr && guide->HitTestPoint(view.GetTool(), point) != nullptr) {
      found = guide;
      break;
    }
  }
  CMVPage* page = view.GetActivePage();
  for (int i = page ? page->GetServiceCount() : 0; found == nullptr && i-- > 0;) {
    CMVCommonObj* object = page->GetServiceAt(i);
    CMVServiceObj* service = object ? object->AsServiceObj() : nullptr;
    CMVGuide* guide = service ? service->AsGuide() : nullptr;
    if (guide != nullptr && guide->HitTestPoint(view.GetTool(), point) != nullptr) found = guide;
  }
  if (found == nullptr) return false;
  ClearHit(view.m_hitCurrent);
  view.m_hitCurrent.guide = found;
  view.m_hitCurrent.hitKind = 3;
  return true;
}

// Handles, outlines and shapes of the selection tools; `nothing` is the
// answer over empty space. With `guides` a guide under the point outranks
// a shape, not a handle: a shape glued to a guide keeps its handles there.
int SelectionToolCursor(CMavelView& view, const MVDPoint& point, int set, bool rotateTool, int nothing,
                        bool guides) {
  if (HitSelectedHandles(view, point, set)) {
    if (const int handle = HandleCursor(view, rotateTool)) return handle;
    ClearHit(view.m_hitCurrent);
  }
  if (guides && HitGuide(view, point))
    return view.m_hitCurrent.guide->GetAngle() == 0 ? cur::kHorizontalGuide : cur::kVerticalGuide;
  if (HitSelectedOutlines(view, point)) return cur::kMove;
  if (HitPageShape(view, point)) return HitsHyperlink(view, point) ? cur::kHyperlink : cur::kMove;
  return nothing;
}

int IdleCursor(CMavelView& view, const MVDPoint& point, int modifiers) {
  const bool captured = HoldsCapture(view);
  if (::GetKeyState(VK_SPACE) < 0) return captured ? cur::kClosedHand : cur::kOpenHand;
  const int nothing = captured ? cur::kCrossHair : cur::kArrow;
  switch (view.GetToolMode()) {
    case kToolSelect:
      return SelectionToolCursor(view, point, 0, false, nothing, true);
    case kToolRotate:
      return SelectionToolCursor(view, point, 1, true, nothing, true);
    case kToolText: {
      CMVPaint* paint = view.HitTestShownTexts(point);
      if (paint == nullptr) return cur::kTextTool;
      view.m_hitCurrent.object = paint;
      view.m_hitCurrent.hitKind = 2;
      if (hotspot::HyperlinkAt(view, *paint, point) != 0) return cur::kHyperlink;
      return IBeamCursorForAngle(paint->GetAngle());
    }
    case kToolTextBox:
      if (HitSelectedHandles(view, point, 3)) {
        if (const int handle = HandleCursor(view, true)) return handle;
        ClearHit(view.m_hitCurrent);
      }
      if (HitSelectedOutlines(view, point)) {
        view.m_hitCurrent.hitKind = 2;
        return cur::kTextBoxOverShape;
      }
      return cur::kTextTool;
    case kToolCircularArc:
    case kToolLine:
    case kToolEllipticArc:
    case kToolCurve: {
      if (HitSelectedGeometryHandles(view, point, view.GetToolMode())) {
        if (const int handle = GeometryHandleCursor(view, view.GetToolMode())) return handle;
        ClearHit(view.m_hitCurrent);
      }
      if (HitSelectedOutlines(view, point)) return cur::kMove;
      const int tool = view.GetToolMode();
      return tool == kToolCircularArc ? cur::kCircularArcTool
             : tool == kToolLine      ? cur::kLineTool
             : tool == kToolCurve     ? cur::kCurveTool
                                      : cur::kArcTool;
    }
    case kToolRectangle:
    case kToolEllipse: {
      const int tool = view.GetToolMode() == kToolRectangle ? cur::kRectangleTool : cur::kEllipseTool;
      if (HitSelectedHandles(view, point, view.GetToolMode())) {
        if (const int handle = HandleCursor(view, false)) return handle;
        ClearHit(view.m_hitCurrent);
      }
      if (HitSelectedOutlines(view, point)) return cur::kMove;
      return tool;
    }
    case kToolZoomBox:
      return strokes::IsAlt(modifiers) ? cur::kZoomOut : cur::kZoomIn;
    case kToolSmartConnector:
    case kToolDirectConnector: {
      const bool smart = view.GetToolMode() == kToolSmartConnector;
      if (HitGlueTarget(view, point)) return smart ? cur::kSmartConnectorGlue : cur::kDirectConnectorGlue;
      if (HitSelectedHandles(view, point, view.GetToolMode())) {
        if (const int handle = HandleCursor(view, false)) return handle;
        ClearHit(view.m_hitCurrent);
      }
      if (HitSelectedOutlines(view, point)) return cur::kMove;
      return smart ? cur::kSmartConnectorTool : cur::kDirectConnectorTool;
    }
    case kToolConnectionPoint:
      if (HitConnectionPoint(view, point)) return cur::kConnectionPoint;
      if (HitPageShape(view, point)) view.m_hitCurrent.hitKind = 2;
      return cur::kAddConnectionPoint;
    case kToolVertex: {
      if (HitSelectedGeometryHandles(view, point, kToolVertex)) {
        if (const int handle = GeometryHandleCursor(view, kToolVertex)) return handle;
        ClearHit(view.m_hitCurrent);
      }
      // A selected drawn shape whose edge lies under the pointer takes a
      // vertex there (a cut with Ctrl).
      for (const SelectionEntry& entry : view.GetSelection()) {
        CMVShape* shape = entry.shape ? entry.shape->AsShape() : nullptr;
        MVDPoint at = point;
        int section = -1, segment = -1;
        if (shape == nullptr || shape->FindEdgeAt(view.GetTool(), at, section, segment) == 0) continue;
        view.m_hitCurrent.object = shape;
        view.m_hitCurrent.hitKind = 2;
        return strokes::IsCtrl(modifiers) ? cur::kScissors : cur::kVertexTool;
      }
      const int answer = SelectionToolCursor(view, point, 0, false, nothing, false);
      view.m_hitCurrent.object = nullptr;
      return answer;
    }
    case kToolScrollHand:
      return captured ? cur::kClosedHand : cur::kOpenHand;
    case kToolStamp: {
      // A line-like source is drawn from a glue target like a connector.
      if (StampsLineLikeSource(view) && HitGlueTarget(view, point)) return cur::kStampGlue;
      // Over empty space the library's master, else the selection, is stamped.
      const bool source = mv::GetLibrarySource() != nullptr || !view.GetSelection().empty();
      return SelectionToolCursor(view, point, 0, false, source ? cur::kStamp : cur::kArrow, false);
    }
    case kToolEyedropper:
      return cur::kEyedropper;
    default:
      return cur::kArrow;
  }
}

// While a connector end is dragged: the glue target under the pointer.
int ConnectorEndCursor(CMavelView& view, const MVDPoint& point) {
  const int operation = view.GetMouseOperation();
  const bool smart = view.GetToolMode() == kToolSmartConnector;
  if (HitGlueTarget(view, point)) {
    CViewSnapping* snapping = FindViewSnapping(view);
    const bool endDrag = operation == op::kDragBeginPoint || operation == op::kDragEndPoint;
    if (endDrag && snapping != nullptr && !snapping->CheckGlueRules()) {
      ClearHit(view.m_hitCurrent);
      return cur::kDirectConnectorTool;
    }
    return smart ? cur::kSmartConnectorGlue : cur::kDirectConnectorGlue;
  }
  return smart ? cur::kSmartConnectorTool : cur::kDirectConnectorTool;
}

// While moving: the move cursors, with a plus for a copy.
int MovingCursor(CMavelView& view, int modifiers) {
  const bool copy = strokes::IsCtrl(modifiers);
  switch (view.m_currentCursor) {
    case cur::kMove:
    case cur::kMoveCopy:
      return copy ? cur::kMoveCopy : cur::kMove;
    case cur::kVerticalGuideCopy:
    case cur::kVerticalGuide:
      return copy ? cur::kVerticalGuideCopy : cur::kVerticalGuide;
    case cur::kHorizontalGuideCopy:
    case cur::kHorizontalGuide:
      return copy ? cur::kHorizontalGuideCopy : cur::kHorizontalGuide;
    case cur::kArrowCopy:
    case cur::kArrowMove:
      return copy ? cur::kArrowCopy : cur::kArrowMove;
    default:
      return cur::kArrow;
  }
}

}  // namespace

int SizingHandleCursor(int index, double width, double height, double angle, bool flipX, bool flipY) {
  if (index < 0 || index > 7) return cur::kArrow;
  int k = index;
  if (flipX) {
    constexpr int kFlipX[8] = {6, 5, 4, 3, 2, 1, 0, 7};
    k = kFlipX[k];
  }
  if (flipY) {
    constexpr int kFlipY[8] = {2, 1, 0, 7, 6, 5, 4, 3};
    k = kFlipY[k];
  }
  if (std::fabs(angle) < 1e-6) {
    constexpr int kUnrotated[8] = {cur::kSizeFalling, cur::kSizeVertical, cur::kSizeRising, cur::kSizeHorizontal,
                                   cur::kSizeFalling, cur::kSizeVertical, cur::kSizeRising, cur::kSizeHorizontal};
    return kUnrotated[k];
  }
  double w = width, h = height;
  if (w == 0 && h == 0) w = h = 1;
  else if (w == 0) w = h;
  else if (h == 0) h = w;
  constexpr double kX[8] = {-0.5, 0, 0.5, 0.5, 0.5, 0, -0.5, -0.5};
  constexpr double kY[8] = {-0.5, -0.5, -0.5, 0, 0.5, 0.5, 0.5, 0};
  double dx = kX[k] * w, dy = kY[k] * h;
  if (w / h > 1) dy *= w / h;
  else dx *= h / w;
  double a = std::fmod(std::atan2(dy, dx) + angle, kPi);
  if (a < 0) a += kPi;
  if (a < 0.38397) return cur::kSizeHorizontal;
  if (a < 1.16937) return cur::kSizeFalling;
  if (a < 1.95477) return cur::kSizeVertical;
  if (a < 2.74017) return cur::kSizeRising;
  return cur::kSizeHorizontal;
}

int SizingHandleCursor(const CMVPlaceObject* object, int index) {
  if (object == nullptr) return cur::kArrow;
  const bool box = !object->IsOneDimensional();
  double angle = object->GetAngle();
  for (CMVGroup* group = object->GetOwner() ? object->GetOwner()->AsGroup() : nullptr; group != nullptr;
       group = group->GetOwner() ? group->GetOwner()->AsGroup() : nullptr)
    angle += group->GetAngle();
  return SizingHandleCursor(index, object->GetWidth(), object->GetHeight(), angle, box && object->GetFlipX(),
                            box && object->GetFlipY());
}

int IBeamCursorForAngle(double angle) {
  double a = std::fmod(angle - kPi / 16, kPi);
  if (a < 0) a += kPi;
  const int step = std::min(7, static_cast<int>(std::floor(a / (kPi / 8))));
  return cur::kIBeamFirst + step;
}

std::uintptr_t StandardCursorFor(int id) {
  switch (id) {
    case cur::kMove:
    case cur::kMoveCopy:
    case cur::kConnectionPoint:
    case cur::kPointHandle:
      return IDC_SIZEALL;
    case cur::kSizeRising:
      return IDC_SIZENESW;
    case cur::kSizeFalling:
      return IDC_SIZENWSE;
    case cur::kSizeVertical:
    case cur::kHorizontalGuide:
    case cur::kHorizontalGuideCopy:
      return IDC_SIZENS;
    case cur::kSizeHorizontal:
    case cur::kVerticalGuide:
    case cur::kVerticalGuideCopy:
      return IDC_SIZEWE;
    case cur::kHyperlink:
    case cur::kOpenHand:
    case cur::kClosedHand:
      return IDC_HAND;
    case cur::kCrossHair:
    case cur::kDirectConnectorGlue:
    case cur::kVertexCrossHair:
    case cur::kSmartConnectorGlue:
    case cur::kRectangleTool:
    case cur::kLineTool:
    case cur::kCircularArcTool:
    case cur::kArcTool:
    case cur::kCurveTool:
    case cur::kEllipseTool:
    case cur::kTextTool:
    case cur::kVertexTool:
    case cur::kEyedropper:
      return IDC_CROSS;
    default:
      if (id >= cur::kIBeamFirst && id < cur::kIBeamFirst + 8) return IDC_IBEAM;
      return IDC_ARROW;
  }
}

int HitTestCursor(CMavelView& view, const MVDPoint& point, int modifiers) {
  view.m_hitPrevious = view.m_hitCurrent;
  ClearHit(view.m_hitCurrent);
  if (view.GetActivePage() == nullptr) return cur::kArrow;
  switch (view.GetMouseOperation()) {
    case op::kIdle:
      return IdleCursor(view, point, modifiers);
    case op::kStartDirectConnector:
    case op::kStartSmartConnector:
    case op::kDragBeginPoint:
    case op::kDragEndPoint:
    case op::kDragDrawSource:
      return ConnectorEndCursor(view, point);
    case op::kPressSelected:
    case op::kMove:
      return MovingCursor(view, modifiers);
    case op::kDragControlHandle:
      // A connection point under a dragged control point glues it.
      if (HitGlueTarget(view, point)) return cur::kVertexCrossHair;
      return cur::kPointHandle;
    case op::kPressConnectionPoint:
      return cur::kConnectionPoint;
    case op::kAddConnectionPoint:
      return cur::kAddConnectionPoint;
    default:
      return view.m_currentCursor;
  }
}

}  // namespace mv::hit_test
