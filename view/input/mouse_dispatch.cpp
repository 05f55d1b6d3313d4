#include "view/input/mouse_dispatch.h"

#include <memory>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/eyedropper.h"
#include "view/input/hit_test_cursor.h"
#include "view/input/hyperlink_hotspot.h"
#include "view/input/hover_tip.h"
#include "view/input/text_editor_view.h"
#include "view/tools/edit_drag_handlers.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/scroll_view.h"
#include "view/tools/stroke_handlers.h"
#include "view/tools/view_snap_adapter.h"

namespace {

namespace op = mv::mouse_op;

std::unique_ptr<CMVViewExtension> MakeMouseInput(CMavelView& view) { return std::make_unique<CMVMouseInput>(view); }

int ClientX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int ClientY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

// The tools whose handles and shapes a press on the selection acts on.
bool EditsSelection(int tool) {
  return tool == kToolSelect || tool == kToolRotate || tool == kToolTextBox || tool == kToolRectangle ||
         tool == kToolEllipse || tool == kToolStamp;
}

}  // namespace

bool CMVMouseInput::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_LBUTTONDOWN:
      LeftButtonDown(ClientX(lParam), ClientY(lParam));
      break;
    case WM_LBUTTONUP:
      LeftButtonUp(ClientX(lParam), ClientY(lParam));
      break;
    case WM_MOUSEMOVE:
      PointerMove(ClientX(lParam), ClientY(lParam));
      // Hover tips and the window's own handling see the move too.
      return false;
    case WM_SETCURSOR:
      // The view sets its cursors itself.
      *result = TRUE;
      return true;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      if (!m_releasing && m_view.GetMouseOperation() != op::kIdle) CancelMouseAction();
      return false;
    case WM_KEYDOWN:
      if (wParam != VK_ESCAPE || m_view.GetMouseOperation() == op::kIdle) return false;
      CancelMouseAction();
      break;
    default:
      return false;
  }
  *result = 0;
  return true;
}

MVDPoint CMVMouseInput::DocumentPoint(int x, int y) {
  MVDPoint point{static_cast<double>(x), static_cast<double>(y)};
  m_view.GetTool().DeviceToDocPrecise(point, true);
  return point;
}

void CMVMouseInput::UpdateCursorAt(const MVDPoint& point) {
  m_cursorPoint = point;
  SetCursorId(mv::hit_test::HitTestCursor(m_view, point, m_modifiers));
}

void CMVMouseInput::SetCursorId(int id) {
  if (id == m_view.m_currentCursor) return;
  ShowCursorPrompt(m_view.m_currentCursor, id);
  m_view.m_currentCursor = id;
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(mv::hit_test::StandardCursorFor(id))));
}

// Over a link the status bar names its address; leaving it, the bar is
// back to its idle prompt.
void CMVMouseInput::ShowCursorPrompt(int previous, int id) {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame == nullptr) return;
  if (id == mv::cursors::kHyperlink) {
    CMVPaint* shape = m_view.m_hitCurrent.object ? m_view.m_hitCurrent.object->AsPaint() : nullptr;
    const std::int32_t link = shape ? mv::hotspot::HyperlinkAt(m_view, *shape, m_cursorPoint) : 0;
    const std::u16string address = mv::hotspot::LinkAddress(m_view, link, shape);
    if (!address.empty()) frame->SetMessageText(address.c_str());
  } else if (previous == mv::cursors::kHyperlink) {
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
  }
}

// ---------------------------------------------------------------------------
// Press

void CMVMouseInput::LeftButtonDown(int x, int y) {
  const HWND window = m_view.GetSafeHwnd();
  if (window != nullptr && ::GetCapture() != window) ::SetCapture(window);
  if (auto* tips = m_view.FindExtension<CHoverTips>()) tips->HideTip();
  m_view.m_copyFlag = false;
  m_view.m_selectLastVertex = false;
  m_modifiers = m_view.GetModifiers();
  const MVDPoint point = DocumentPoint(x, y);
  UpdateCursorAt(point);
  m_view.BeginPointerTrack(x, y, point.x, point.y);
  if (CViewSnapping* snapping = FindViewSnapping(m_view)) {
    snapping->BeginPointerTrack();
    if (m_view.IsSnapActive()) snapping->ZeroAlignmentCorrection();
  }
  NoteStateAtPress();
  m_view.BeginDocumentChange(true);
  m_view.ResetDragDrawingLevel();
  if (::GetKeyState(VK_SPACE) < 0) {
    m_view.SetMouseOperation(op::kPan);
    m_view.m_spaceUsedWithMouse = true;
  } else if (!(StartGuideAction() || StartConnectionPointEdit() || StartHandleAction() || StartBodyAction() ||
                 StartShapeAction())) {
    StartToolAction();
  }
  // Where the selection stood, for a copy made at the release.
  m_pinsAtPress.clear();
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    m_pinsAtPress.push_back(placed ? placed->GetPinWorld() : MVDPoint{});
  }
}

void CMVMouseInput::NoteStateAtPress() {
  m_selectionAtPress.clear();
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (entry.shape != nullptr) m_selectionAtPress.push_back(static_cast<std::int32_t>(entry.shape->GetObjectIdValue()));
  if (CMVDocument* model = m_view.GetModel()) {
    m_undoPositionAtPress = model->GetUndoManager().GetPosition();
    m_modifiedAtPress = model->IsModified();
  }
}

bool CMVMouseInput::StartGuideAction() {
  CMVServiceObj* guide = m_view.m_hitCurrent.guide;
  const int tool = m_view.GetToolMode();
  if (m_view.m_hitCurrent.hitKind != 3 || guide == nullptr) return false;
  if (!(tool <= kToolTextBox || tool == kToolRectangle || tool == kToolEllipse || tool == kToolStamp)) return false;
  if ((tool == kToolSelect || tool == kToolRotate) && !m_view.IsObjectSelected(guide)) {
    if (!mv::strokes::IsShift(m_modifiers)) (void)m_view.DeselectAll();
    m_view.AddEntry(guide);
    m_view.FlushInvalidRegions();
    m_view.SetMouseOperation(op::kPressSelectedNow);
  } else {
    m_view.SetMouseOperation(op::kPressSelected);
  }
  return true;
}

bool CMVMouseInput::StartConnectionPointEdit() {
  const ViewHitRecord& hit = m_view.m_hitCurrent;
  if (m_view.GetToolMode() != kToolConnectionPoint || hit.hitKind != 4 || hit.object == nullptr ||
      hit.handle.flags != CMVPaint::kPartConnection)
    return false;
  if (!m_view.IsObjectSelected(hit.object)) {
    if (!mv::strokes::IsCtrl(m_modifiers)) (void)m_view.DeselectAll();
    m_view.AddEntry(hit.object);
  }
  m_view.m_hitStart = hit;
  m_view.RefreshObject(hit.object);
  m_view.SetMouseOperation(op::kPressConnectionPoint);
  return true;
}

// The connection-point tool on a shape or on nothing: a press on the
// selected shape (or on another when one is selected) adds a point at the
// release; otherwise the press selects what it hit.
int CMVMouseInput::ConnectionPointToolAction() {
  CMVPlaceObject* hit = m_view.m_hitCurrent.hitKind == 2 ? m_view.m_hitCurrent.object : nullptr;
  const std::vector<SelectionEntry>& selection = m_view.GetSelection();
  if (!mv::strokes::IsCtrl(m_modifiers) && !selection.empty()) {
    if (selection.size() == 1 && hit != nullptr && !m_view.IsSelectedOrContained(hit)) {
      (void)m_view.DeselectAll();
      m_view.AddEntry(hit);
      return hit->AsPaint() != nullptr ? op::kAddConnectionPoint : op::kIdle;
    }
    CMVCommonObj* first = selection.front().shape;
    if (first != nullptr && first->AsPaint() != nullptr) return op::kAddConnectionPoint;
  }
  (void)m_view.DeselectAll();
  if (hit != nullptr) m_view.AddEntry(hit);
  return op::kPressSelectedNow;
}

// The vertex tool on an edge of a selected drawn shape: a vertex is put
// there, or with Ctrl the path is cut there, and no gesture follows.
// Elsewhere the press selects like a click.
int CMVMouseInput::VertexToolAction() {
  CMVPlaceObject* hit = m_view.m_hitCurrent.hitKind == 2 ? m_view.m_hitCurrent.object : nullptr;
  CMVShape* shape = hit != nullptr ? hit->AsShape() : nullptr;
  CMVDocument* model = m_view.GetModel();
  if (shape == nullptr || model == nullptr) {
    return mv::edit_drags::SelectAtPoint(m_view, m_view.m_pressPoint[0], mv::strokes::IsShift(m_modifiers))
               ? op::kPressSelectedNow
               : op::kRubberBand;
  }
  MVDPoint at = m_view.m_pressPoint[0];
  int section = -1, segment = -1;
  const int kind = shape->FindEdgeAt(m_view.GetTool(), at, section, segment);
  if (kind == 0) return op::kIdle;
  m_view.RefreshObject(shape);
  CMVUndoManager* undo = model->GetRecordingUndo();
  if (mv::strokes::IsCtrl(m_modifiers)) (void)shape->BreakPathAt(section, segment + 1, at, undo);
  else shape->InsertVertexAfter(undo, section, at, kind, segment, false);
  m_view.ClearSubItems(true);
  mv::strokes::RecalcAndRefresh(m_view);
  m_view.RefreshObject(shape);
  return op::kIdle;
}

bool CMVMouseInput::CreateGuideFromRuler(int x, int y, bool horizontal) {
  CMVDocument* model = m_view.GetModel();
  CMVPage* page = m_view.GetActivePage();
  if (model == nullptr || page == nullptr || (m_view.DisplayOptions().viewOptionFlags & mv::kViewGuides) == 0) return false;
  m_modifiers = m_view.GetModifiers();
  const MVDPoint point = DocumentPoint(x, y);
  UpdateCursorAt(point);
  m_view.BeginPointerTrack(x, y, point.x, point.y);
  NoteStateAtPress();
  m_view.BeginDocumentChange(true);
  // The angle upright guides carry.
  constexpr double kUpright = 1.57079632675;
  const MVDPoint at = page->WorldToLocal(m_view.m_hitCurrent.snapped);
  std::unique_ptr<CMVGuide> made = CMVGuide::CreateGuide(page, static_cast<std::uint32_t>(model->NewObjectId()), at.x,
                                                         at.y, horizontal ? 0.0 : kUpright);
  if (made == nullptr) {
    (void)m_view.EndDocumentChange(false);
    return false;
  }
  (void)made->MoveToLayer(model->GetActiveLayer());
  CMVServiceObj& guide = model->AddServiceObject(std::move(made), *page, -1, model->GetRecordingUndo());
  const HWND window = m_view.GetSafeHwnd();
  if (window != nullptr && ::GetCapture() != window) ::SetCapture(window);
  (void)m_view.DeselectAll();
  m_view.AddEntry(&guide);
  m_view.m_hitStart.object = nullptr;
  m_view.SetMouseOperation(op::kMove);
  (void)guide.BeginDrag(model->GetRecordingUndo(), MVDPoint{}, CMVServiceObj::kDragMove, 0);
  m_pinsAtPress.assign(1, MVDPoint{});
  m_view.FlushInvalidRegions();
  return true;
}

bool CMVMouseInput::StartHandleAction() {
  const ViewHitRecord& hit = m_view.m_hitCurrent;
  if (hit.hitKind != 4 || hit.object == nullptr) return false;
  const int tool = m_view.GetToolMode();
  const int flags = hit.handle.flags;
  int operation = op::kIdle;
  if (EditsSelection(tool)) {
    switch (flags) {
      case 1: operation = op::kPressSizingHandle; break;
      case 2: operation = op::kPressBeginPoint; break;
      case 4: operation = op::kPressEndPoint; break;
      case 8: operation = op::kPressPin; break;
      // A connection point draws a copy of the draw source from there.
      case 16: case 4096: case 8192: operation = CreateDrawObject() ? op::kStartDrawSource : op::kRubberBand; break;
      case 32: operation = op::kPressControlHandle; break;
      case 256: operation = op::kPressRotationHandle; break;
      case 0x48000: case 0x88000: operation = op::kPressRouteSegment; break;
      default: break;
    }
  } else if (tool == kToolSmartConnector || tool == kToolDirectConnector) {
    switch (flags) {
      case 1: operation = op::kPressSizingHandle; break;
      case 2: operation = op::kPressBeginPoint; break;
      case 4: operation = op::kPressEndPoint; break;
      case 32: operation = op::kPressControlHandle; break;
      case 16: case 4096: case 8192:
        operation = tool == kToolSmartConnector ? op::kStartSmartConnector : op::kStartDirectConnector;
        break;
      case 0x48000: case 0x88000: operation = op::kPressRouteSegment; break;
      default:
        if ((flags & 0x4000) != 0) operation = op::kPressConnectorSegment;
        break;
    }
  } else if (tool == kToolCircularArc || tool == kToolLine || tool == kToolEllipticArc || tool == kToolCurve ||
             tool == kToolVertex) {
    operation = GeometryHandleOperation(tool, flags);
  } else {
    return false;
  }
  m_view.SetMouseOperation(operation);
  return true;
}

// A segment or the vertex tool on a vertex of a selected path: an open end
// not yet selected continues the path (with Ctrl, as a new stroke in the
// selected shape); any other vertex is edited.
int CMVMouseInput::GeometryHandleOperation(int tool, int flags) {
  constexpr int kOpenEnds = 0x600;
  if ((flags & kOpenEnds) == 0) return op::kPressVertex;
  const ViewHitRecord& hit = m_view.m_hitCurrent;
  if (m_view.IsSubItemSelected(hit.object, hit.handle)) {
    if ((flags & 2) != 0) return op::kPressBeginPoint;
    if ((flags & 4) != 0) return op::kPressEndPoint;
    return op::kPressVertex;
  }
  const bool newStroke = mv::strokes::IsCtrl(m_modifiers) && !m_view.GetSelection().empty() &&
                         mv::strokes::CanTakeStrokeSection(m_view.GetFirstSelected());
  switch (tool) {
    case kToolCircularArc: return newStroke ? op::kStartCircularArc : op::kAppendCircularArc;
    case kToolLine: return newStroke ? op::kStartLine : op::kAppendLine;
    case kToolEllipticArc: return newStroke ? op::kStartEllipticArc : op::kAppendEllipticArc;
    case kToolCurve: return newStroke ? op::kStartCurve : op::kAppendCurve;
    default: return op::kPressVertex;
  }
}

bool CMVMouseInput::StartBodyAction() {
  if (m_view.m_hitCurrent.hitKind != 1) return false;
  const int tool = m_view.GetToolMode();
  if (tool == kToolZoomBox || tool == kToolScrollHand) return false;
  m_view.SetMouseOperation(tool == kToolTextBox ? op::kPressTextBlock : op::kPressSelected);
  return true;
}

bool CMVMouseInput::StartShapeAction() {
  CMVPlaceObject* shape = m_view.m_hitCurrent.object;
  const int tool = m_view.GetToolMode();
  if (m_view.m_hitCurrent.hitKind != 2 || shape == nullptr) return false;
  if (tool == kToolText) {
    // Over a text the tool writes into it; a shape that is not painted
    // gives the press nothing to do.
    if (CMVPaint* paint = shape->AsPaint()) EditTextAtPress(*paint);
    return true;
  }
  if (!EditsSelection(tool)) return false;
  if (tool == kToolTextBox) {
    m_view.SetMouseOperation(op::kPressTextBlock);
    return true;
  }
  if (tool == kToolRectangle || tool == kToolEllipse) {
    m_view.SetMouseOperation(op::kPressSelected);
    return true;
  }
  if (m_view.IsSelectedOrContained(shape)) {
    m_view.SetMouseOperation(op::kPressSelected);
    return true;
  }
  // A member of a group is picked as a click picks: the group first.
  m_view.ClickSelect(shape, !mv::strokes::IsShift(m_modifiers));
  m_view.FlushInvalidRegions();
  m_view.SetMouseOperation(op::kPressSelectedNow);
  return true;
}

void CMVMouseInput::EditTextAtPress(CMVPaint& shape) {
  const POINT device = m_view.m_hitCurrent.device;
  (void)m_view.DeselectAll();
  m_view.AddEntry(&shape);
  LeftButtonUp(device.x, device.y);
  CTextEditorView* editor = m_view.FindExtension<CTextEditorView>();
  CMVPlaceObject* block = shape.EnsureTextBlock();
  if (editor == nullptr || block == nullptr || !editor->BeginTextEditAutoZoom(block->AsText(), false, true)) return;
  (void)editor->BeginMouseSelectionAt(device);
}

void CMVMouseInput::StartToolAction() {
  int operation = op::kRubberBand;
  switch (m_view.GetToolMode()) {
    case kToolText:
    case kToolTextBox: operation = op::kStartText; break;
    case kToolCircularArc: operation = op::kStartCircularArc; break;
    case kToolLine: operation = op::kStartLine; break;
    case kToolEllipticArc: operation = op::kStartEllipticArc; break;
    case kToolRectangle: operation = op::kStartRectangle; break;
    case kToolCurve: operation = op::kStartCurve; break;
    case kToolEllipse: operation = op::kStartEllipse; break;
    case kToolZoomBox: operation = op::kZoomClick; break;
    case kToolSmartConnector: operation = op::kStartSmartConnector; break;
    case kToolDirectConnector: operation = op::kStartDirectConnector; break;
    case kToolScrollHand: operation = op::kPan; break;
    case kToolConnectionPoint: operation = ConnectionPointToolAction(); break;
    case kToolStamp: operation = CreateDrawObject() ? op::kStartDrawSource : op::kRubberBand; break;
    case kToolEyedropper:
      (void)mv::eyedropper::PickAndApply(m_view, m_view.m_hitStart.device.x, m_view.m_hitStart.device.y, m_modifiers);
      operation = op::kColourPicked;
      break;
    case kToolVertex: operation = VertexToolAction(); break;
    default: break;
  }
  m_view.SetMouseOperation(operation);
}

// ---------------------------------------------------------------------------
// Moves

void CMVMouseInput::PointerMove(int x, int y) {
  if (m_view.GetActivePage() == nullptr) return;
  m_modifiers = m_view.GetModifiers();
  const MVDPoint point = DocumentPoint(x, y);
  const HWND window = m_view.GetSafeHwnd();
  const bool held = window != nullptr && ::GetCapture() == window;
  UpdateCursorAt(point);
  // Near the edge, or outside, a held drag scrolls the page under it until
  // the pointer comes back inside.
  CViewScroller* scroller = m_view.FindExtension<CViewScroller>();
  if (scroller != nullptr) scroller->StopAutoscrollInside(x, y);
  if (held) {
    if (scroller != nullptr) scroller->MaybeStartAutoscroll(x, y);
    DragStep(x, y);
    const int operation = m_view.GetMouseOperation();
    if (operation == op::kRubberBand || operation == op::kZoomRectangle) DrawBand(false);
    return;
  }
  m_view.m_hitPrevious.device = m_view.m_hitCurrent.device;
  m_view.m_hitCurrent.device = POINT{x, y};
  m_view.UpdateHoverGlueFeedback();
}

void CMVMouseInput::DragStep(int x, int y) {
  int operation = m_view.GetMouseOperation();
  const MVDPoint point = DocumentPoint(x, y);
  const POINT before = m_view.m_hitCurrent.device;
  m_view.m_hitPrevious.device = before;
  m_view.m_hitCurrent.device = POINT{x, y};
  m_view.MovePointerTrack(point.x, point.y);
  if (operation == op::kRubberBand || operation == op::kZoomRectangle) return;
  if (operation == op::kZoomClick) {
    m_view.SetMouseOperation(op::kZoomRectangle);
    return;
  }
  if (operation == op::kPan) {
    // The page follows the pointer.
    (void)m_view.ScrollBy(before.x - x, before.y - y);
    return;
  }
  if (operation == op::kStartDrawSource || operation == op::kDragDrawSource) {
    StampStep();
    return;
  }
  const MVDPoint delta = mv::strokes::ComputeStepDelta(m_view, m_modifiers);
  if (delta.x == 0 && delta.y == 0 && operation != op::kResize) return;
  if (!mv::strokes::RunStrokeStep(m_view, m_modifiers, delta))
    (void)mv::edit_drags::RunEditDragStep(m_view, m_modifiers, delta);
  operation = m_view.GetMouseOperation();
  if (operation != op::kMove) m_view.ResetPasteState();
  if (operation == op::kDragBeginPoint || operation == op::kDragEndPoint) m_view.ShowGlueFeedback(false);
}

void CMVMouseInput::DrawBand(bool erase) {
  CMVDocument* model = m_view.GetModel();
  const HWND window = m_view.GetSafeHwnd();
  if (model == nullptr || window == nullptr) return;
  const MVDPoint previous = m_view.m_hitPrevious.point;
  // Erasing draws the last band once more and nothing before it.
  if (erase) m_view.m_hitPrevious.point = m_view.m_pressPoint[1];
  HDC dc = ::GetDC(window);
  {
    CMVScreenDC screen(&model->GetIndexDecoder(), dc);
    m_view.DrawBandRectangle(screen);
  }
  ::ReleaseDC(window, dc);
  m_view.m_hitPrevious.point = previous;
}

// ---------------------------------------------------------------------------
// Cancel

void CMVMouseInput::CancelMouseAction() {
  CMVDocument* model = m_view.GetModel();
  CMVUndoManager* undo = model ? model->GetRecordingUndo() : nullptr;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* dragged = mv::edit_drags::DraggedObjectOf(entry);
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (CMVPlaceObject* ended = dragged != nullptr ? dragged : placed) (void)ended->EndDrag(undo, &m_view.GetTool());
  }
  mv::edit_drags::EndControlPointDrags(m_view, nullptr, mv::HandleHit{});
  if (m_view.GetMouseOperation() == op::kMoveTextBlock) mv::edit_drags::EndTextBlockDrag(m_view);
  if (auto* scroller = m_view.FindExtension<CViewScroller>()) scroller->KillDragTimers();
  m_drawObject = nullptr;
  m_view.m_copyFlag = false;
  m_view.SetMouseOperation(op::kIdle);
  for (ViewHitRecord* hit : {&m_view.m_hitCurrent, &m_view.m_hitPrevious}) {
    hit->object = nullptr;
    hit->handle.flags = 0;
    hit->hitKind = 0;
  }
  m_view.m_hitStart.object = nullptr;
  // The gesture's edits go back with its undo group, closed first and then
  // taken back; shapes it drew leave the page, so nothing stays selected
  // meanwhile. Then the selection of the press comes back, as far as its
  // shapes still exist: one may have gone while the gesture ran.
  (void)m_view.DeselectAll();
  if (model != nullptr && model->GetDependencyGraph()->GetDepth() > 0) {
    (void)m_view.EndDocumentChange(true);
    if (model->GetUndoManager().GetPosition() != m_undoPositionAtPress) {
      (void)model->Cancel();
      model->SetModified(m_modifiedAtPress);
      (void)model->RefreshViews();
    }
  }
  for (std::int32_t id : m_selectionAtPress) {
    CMVSIOwner* found = model != nullptr && id != 0 ? model->FindObjectById(id) : nullptr;
    if (CMVCommonObj* object = found ? found->AsCommonObj() : nullptr) m_view.AddEntry(object);
  }
  m_view.AlignmentSegments().clear();
  const HWND window = m_view.GetSafeHwnd();
  if (window != nullptr && ::GetCapture() == window) {
    m_releasing = true;
    ::ReleaseCapture();
    m_releasing = false;
  }
  m_view.RedrawAll();
}

void RegisterMouseInput() { RegisterViewExtension(MakeMouseInput); }
