// The release of the left button: the operation the press started is
// completed (drags committed by the shapes' end of drag, clicks turned into
// selections, the rubber band selecting) and the document change the press
// opened is closed, so that the gesture is one undo step.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/formula_compiler.h"
#include "dialogs/custom_prop_dialog.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"
#include "view/tools/edit_drag_handlers.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/scroll_view.h"
#include "view/tools/stroke_handlers.h"
#include "view/tools/view_snap_adapter.h"
#include "view/tools/zoom_tool.h"

namespace {

namespace op = mv::mouse_op;

CMVPlaceObject* PlacedOf(const SelectionEntry& entry) { return entry.shape ? entry.shape->AsPlaceObject() : nullptr; }

bool g_smartToolSwitching = false;

// A gesture of a drawing tool that made a new shape.
bool DrewShape(int operation, int tool) {
  switch (operation) {
    case op::kDrawRectangle:
    case op::kDrawEllipse:
    case op::kDrawText:
    case op::kDrawCurve:
    case op::kDrawCircularArc:
    case op::kDrawLine:
    case op::kDrawEllipticArc:
      return true;
    case op::kDragEndPoint:  // the connector tools drag the new connector's end
      return tool == kToolSmartConnector || tool == kToolDirectConnector;
    default:
      return false;
  }
}

mv::ShapeScriptRunner& ScriptRunner() {
  static mv::ShapeScriptRunner runner;
  return runner;
}

}  // namespace

void mv::SetShapeScriptRunner(ShapeScriptRunner runner) { ScriptRunner() = std::move(runner); }

void mv::SetSmartToolSwitching(bool on) { g_smartToolSwitching = on; }

void mv::RunShapeScripts(CMVDocument& model, const std::vector<CMVPaint*>& objects) {
  if (!ScriptRunner()) return;
  std::vector<std::int32_t> ids;
  for (CMVPaint* paint : objects)
    if (std::int32_t id = 0; paint != nullptr && paint->GetObjectId(id)) ids.push_back(id);
  for (const std::int32_t id : ids) {
    CMVSIOwner* found = model.FindObjectById(id);
    if (CMVPaint* paint = found ? found->AsPaint() : nullptr) ScriptRunner()(*paint);
  }
}

void CMVMouseInput::LeftButtonUp(int, int) {
  m_modifiers = m_view.GetModifiers();
  const HWND window = m_view.GetSafeHwnd();
  if (window != nullptr && ::GetCapture() == window) {
    m_releasing = true;
    ::ReleaseCapture();
    m_releasing = false;
  }
  if (auto* scroller = m_view.FindExtension<CViewScroller>()) (void)scroller->StopAutoscroll();
  CViewSnapping* snapping = FindViewSnapping(m_view);
  if (snapping != nullptr) snapping->ZeroAlignmentCorrection();
  const int operation = m_view.GetMouseOperation();
  if (operation == op::kRubberBand || operation == op::kZoomRectangle) DrawBand(true);
  if (CompleteOperation(operation)) {
    // Single-handle check: one selected handle that is not the remembered
    // one was not chosen by a click; it is forgotten with the others.
    int count = 0;
    const SubItemRecord* only = nullptr;
    CMVCommonObj* owner = nullptr;
    for (const SelectionEntry& entry : m_view.GetSelection()) {
      count += static_cast<int>(entry.subItems.size());
      if (!entry.subItems.empty()) {
        only = &entry.subItems.front();
        owner = entry.shape;
      }
    }
    if (count == 1 && (owner != m_singleHandleObject || !only->Matches(m_singleHandle))) {
      m_singleHandle = SubItemRecord{};
      m_singleHandleObject = nullptr;
      m_view.ClearSubItems(false);
    }
  }
  const bool copied = m_view.m_copyFlag;
  m_view.m_copyFlag = false;
  m_view.SetMouseOperation(op::kIdle);
  // Copies made by the gesture ask for the custom properties marked Verify,
  // inside the gesture's change; the gesture is over first, so that the
  // prompt taking the mouse does not cancel it.
  if (copied) {
    CMVDocument* model = m_view.GetModel();
    std::vector<CMVPaint*> copies;
    for (const SelectionEntry& entry : m_view.GetSelection())
      if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr) copies.push_back(paint);
    for (CMVPaint* copy : copies) (void)EditCustomPropertiesDialog(copy, model ? model->GetRecordingUndo() : nullptr);
  }
  m_view.m_hitPrevious.object = nullptr;
  m_view.m_hitPrevious.handle.flags = 0;
  m_view.m_hitPrevious.hitKind = 0;
  m_view.m_hitStart.object = nullptr;
  m_view.m_hitStart.handle.flags = 0;
  m_view.m_hitStart.hitKind = 0;
  for (const SelectionEntry& entry : m_view.GetSelection()) m_view.RefreshObject(entry.shape);
  // The copies' scripts change the model inside the gesture's change, so
  // that one undo takes back the copies and what their scripts did.
  if (std::exchange(m_runScriptsAtRelease, false)) RunSelectionScripts();
  (void)m_view.EndDocumentChange(true);
  if (snapping != nullptr) snapping->ClearAlignmentActive();
  m_view.AlignmentSegments().clear();
  m_view.FlushInvalidRegions();
  if (g_smartToolSwitching && DrewShape(operation, m_view.GetToolMode())) m_view.SetToolMode(kToolSelect);
  // A text block just drawn is written into at once.
  if (operation == op::kDrawText)
    if (auto* editor = m_view.FindExtension<CTextEditorView>())
      (void)editor->BeginTextEditAutoZoom(editor->GetFirstSelectedText(), true, true);
}

bool CMVMouseInput::CompleteOperation(int operation) {
  const bool shift = mv::strokes::IsShift(m_modifiers);
  switch (operation) {
    case op::kStartRectangle:
    case op::kStartEllipse:
    case op::kStartLine:
    case op::kStartCircularArc:
    case op::kStartEllipticArc:
    case op::kStartCurve:
    case op::kStartText:
    case op::kStartDirectConnector:
    case op::kStartSmartConnector:
      // A drawing tool pressed without a drag selects like a click.
      (void)mv::edit_drags::SelectAtPoint(m_view, m_view.m_pressPoint[0], shift);
      return true;
    case op::kAppendLine:
    case op::kAppendCircularArc:
    case op::kAppendEllipticArc:
    case op::kAppendCurve:
    case op::kPressVertex:
    case op::kPressPin:
    case op::kPressSizingHandle:
    case op::kPressRotationHandle:
    case op::kPressControlHandle:
    case op::kPressConnectorSegment:
    case op::kPressRouteSegment:
      ClickHandle();
      return false;
    case op::kPressBeginPoint:
    case op::kPressEndPoint:
      ClickHandle();
      return true;
    case op::kPressSelected:
      SelectOnRelease();
      return true;
    case op::kMove:
      CompleteMove();
      return true;
    case op::kDrawRectangle:
    case op::kDrawEllipse:
    case op::kRotate:
    case op::kResize:
      EndSelectionDrags(true);
      return true;
    case op::kDrawCurve:
      // A curve that went on from a path end, or into a selected shape,
      // ends as those strokes do.
      if (!m_view.GetSelection().empty() && !m_view.GetSelection().front().subItems.empty()) {
        EndPathStroke();
        return true;
      }
      EndSelectionDrags(false);
      return true;
    case op::kDrawText:
    case op::kDrawCircularArc:
    case op::kDrawLine:
    case op::kDrawEllipticArc:
    case op::kDragPin:
      EndSelectionDrags(false);
      return true;
    case op::kDragBeginPoint:
    case op::kDragEndPoint: {
      // A dragged end glues to the target under the pointer when the rules
      // allow it, else it stays free.
      CMVGlueTarget target;
      const ViewHitRecord& hit = m_view.m_hitCurrent;
      CViewSnapping* snapping = FindViewSnapping(m_view);
      if (hit.object != nullptr && hit.hitKind == 4 && (snapping == nullptr || snapping->CheckGlueRules())) {
        target.kind = hit.handle.flags;
        target.index = hit.handle.a;
        target.target = hit.object;
      }
      CMVDocument* model = m_view.GetModel();
      for (const SelectionEntry& entry : m_view.GetSelection()) {
        CMVPlaceObject* placed = PlacedOf(entry);
        if (placed == nullptr) continue;
        (void)placed->EndDrag(model ? model->GetRecordingUndo() : nullptr, &m_view.GetTool(), &target);
        if (snapping != nullptr) snapping->GlueToServicePoints(placed);
      }
      if (model != nullptr) mv::strokes::RecalcAndRefresh(m_view);
      return true;
    }
    case op::kAppendingLine:
    case op::kAppendingCircularArc:
    case op::kAppendingEllipticArc:
      EndPathStroke();
      return true;
    case op::kDragVertices: {
      CMVDocument* model = m_view.GetModel();
      for (const SelectionEntry& entry : m_view.GetSelection())
        if (CMVPlaceObject* placed = PlacedOf(entry); placed != nullptr && placed->GetDragKind() != -1)
          (void)placed->EndDrag(model ? model->GetRecordingUndo() : nullptr, &m_view.GetTool());
      mv::strokes::RecalcAndRefresh(m_view);
      return false;
    }
    case op::kDragControlHandle: {
      // Dropped on a connection point or a guide, the points glue to it.
      const ViewHitRecord& hit = m_view.m_hitCurrent;
      const bool target = hit.object != nullptr && hit.hitKind == 4;
      mv::edit_drags::EndControlPointDrags(m_view, target ? hit.object : nullptr,
                                           mv::HandleHit{target ? hit.handle.flags : 0, target ? hit.handle.a : 0});
      mv::strokes::RecalcAndRefresh(m_view);
      return true;
    }
    case op::kPressConnectionPoint: {
      const ViewHitRecord& pressed = m_view.m_hitStart;
      if (!shift) m_view.ClearSubItems(true);
      if (shift && m_view.IsSubItemSelected(pressed.object, pressed.handle))
        (void)m_view.RemoveSubItem(pressed.object, pressed.handle);
      else if (auto it = m_view.FindEntry(pressed.object); it != m_view.Selection().end())
        it->subItems.push_back(pressed.handle);
      m_view.InvalidateMarks(pressed.object);
      return false;
    }
    case op::kAddConnectionPoint:
      AddConnectionPoint();
      return false;
    case op::kMoveTextBlock:
      mv::edit_drags::EndTextBlockDrag(m_view);
      mv::strokes::RecalcAndRefresh(m_view);
      return true;
    case op::kDragConnectorSegment:
    case op::kDragRouteSegment:
      EndSelectionDrags(false);
      mv::strokes::RecalcAndRefresh(m_view);
      return true;
    case op::kDragConnectionPoint:
      mv::edit_drags::EndConnectionPointDrags(m_view);
      mv::strokes::RecalcAndRefresh(m_view);
      return false;
    case op::kRubberBand:
      mv::edit_drags::SelectInBand(m_view, shift);
      return true;
    case op::kStartDrawSource:
    case op::kDragDrawSource:
      EndStamp();
      m_runScriptsAtRelease = true;
      return true;
    case op::kZoomClick:
      mv::zoom_tool::ZoomStepAt(m_view, m_view.m_pressPoint[0], mv::strokes::IsAlt(m_modifiers));
      return true;
    case op::kZoomRectangle:
      mv::zoom_tool::ZoomToBand(m_view, m_view.m_pressPoint[0], m_view.m_currentPoint[0]);
      return true;
    case op::kPan:
      m_view.RenderBackground(nullptr);
      m_view.RedrawAll();
      return true;
    default:
      return true;
  }
}

// The end of a segment added to a path: the first entry holding handles
// ends its drag; a stroke that made a new section leaves its end vertex
// selected, any other leaves no handle selected.
void CMVMouseInput::EndPathStroke() {
  CMVDocument* model = m_view.GetModel();
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = PlacedOf(entry);
    if (placed == nullptr || entry.subItems.empty()) continue;
    (void)placed->EndDrag(model ? model->GetRecordingUndo() : nullptr, &m_view.GetTool());
    break;
  }
  mv::strokes::RecalcAndRefresh(m_view);
  std::vector<SelectionEntry>& selection = m_view.Selection();
  CMVShape* shape = selection.empty() || selection.front().shape == nullptr ? nullptr : selection.front().shape->AsShape();
  if (m_view.m_selectLastVertex && shape != nullptr) {
    constexpr std::int32_t kLastVertexOfOpenPath = 0x440;
    const SubItemRecord last{kLastVertexOfOpenPath, shape->GetSectionCount() - 1, 1, 0, 1};
    selection.front().subItems = {last};
    // Chosen as a click would choose it, so that the release keeps it.
    m_singleHandle = last;
    m_singleHandleObject = shape;
    m_view.InvalidateMarks(shape);
  } else {
    m_view.ClearSubItems(false);
  }
  m_view.m_selectLastVertex = false;
}

void CMVMouseInput::ClickHandle() {
  const ViewHitRecord& pressed = m_view.m_hitStart;
  CMVCommonObj* object = pressed.object;
  if (object == nullptr) return;
  const bool selected = m_view.IsSubItemSelected(object, pressed.handle);
  if (mv::strokes::IsShift(m_modifiers)) {
    if (selected) {
      (void)m_view.RemoveSubItem(object, pressed.handle);
    } else if (auto it = m_view.FindEntry(object); it != m_view.Selection().end()) {
      it->subItems.push_back(pressed.handle);
    }
  } else {
    m_view.ClearSubItems(true);
    if (selected) {
      m_singleHandle = SubItemRecord{};
      m_singleHandleObject = nullptr;
    } else if (auto it = m_view.FindEntry(object); it != m_view.Selection().end()) {
      it->subItems.push_back(pressed.handle);
      m_singleHandle = pressed.handle;
      m_singleHandleObject = object;
    }
  }
  m_view.InvalidateMarks(object);
}

void CMVMouseInput::SelectOnRelease() {
  const MVDPoint press = m_view.m_pressPoint[0];
  const bool shift = mv::strokes::IsShift(m_modifiers);
  CMVPage* page = m_view.GetActivePage();
  CMVCommonObj* target = page ? page->HitTest(m_view.GetTool(), press) : nullptr;
  if (target == nullptr) {
    for (const SelectionEntry& entry : m_view.GetSelection()) {
      if (entry.shape != nullptr && entry.shape->HitTestOutline(m_view.GetTool(), press) != nullptr) {
        target = entry.shape;
        break;
      }
    }
  }
  if (target == nullptr) return;
  if (shift) {
    if (!m_view.IsSelectedOrContained(target)) m_view.ClickSelect(target, false);
    return;
  }
  // The selection is replaced, but the entry holding the target stays for
  // the click rule: a click in a selected group goes down one level.
  std::vector<CMVCommonObj*> others;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVGroup* group = entry.shape ? entry.shape->AsGroup() : nullptr;
    if (entry.shape != target && (group == nullptr || !group->ContainsDeep(target))) others.push_back(entry.shape);
  }
  for (CMVCommonObj* other : others) (void)m_view.Deselect(other);
  m_view.ClickSelect(target, true);
}

void CMVMouseInput::EndSelectionDrags(bool glue) {
  CMVDocument* model = m_view.GetModel();
  CMVUndoManager* undo = model ? model->GetRecordingUndo() : nullptr;
  CViewSnapping* snapping = FindViewSnapping(m_view);
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = PlacedOf(entry);
    if (placed == nullptr) continue;
    // The text-box tool drags the shape's text block; the shape stays where
    // it is and is glued to nothing new.
    CMVPlaceObject* dragged = mv::edit_drags::DraggedObjectOf(entry);
    (void)(dragged != nullptr ? dragged : placed)->EndDrag(undo, &m_view.GetTool());
    if (glue && snapping != nullptr && (dragged == nullptr || dragged == placed)) snapping->GlueToServicePoints(placed);
  }
}

void CMVMouseInput::CompleteMove() {
  CMVDocument* model = m_view.GetModel();
  mv::edit_drags::EndGuideDrags(m_view);
  // A duplicate series goes on from where this copy was put: the next
  // duplicate lands as far from it as it now lies from its source.
  CMVPlaceObject* first = m_view.GetSelection().empty() ? nullptr : PlacedOf(m_view.GetSelection().front());
  if (m_view.m_pasteCount != 0 && first != nullptr) {
    const MVDPoint pin = first->GetPinWorld();
    m_view.m_pasteOffset = MVDPoint{pin.x - m_view.m_duplicateOrigin.x, pin.y - m_view.m_duplicateOrigin.y};
    // Copies of the series (Ctrl at the press copied them) run their
    // scripts where they were put.
    if (first->AsPaint() != nullptr) RunSelectionScripts();
  }
  const POINT at = m_view.m_hitCurrent.device, press = m_view.m_hitStart.device;
  const bool moved = at.x != press.x || at.y != press.y;
  const std::vector<SelectionEntry>& selection = m_view.GetSelection();
  if (!mv::strokes::IsCtrl(m_modifiers) || m_view.m_copyFlag || !moved || model == nullptr ||
      m_pinsAtPress.size() != selection.size() || first == nullptr) {
    EndSelectionDrags(true);
    return;
  }
  // Ctrl pressed during the move: the sources go back to their places and
  // copies are put where they were dragged to.
  const MVDPoint firstPin = first->GetPinWorld();
  const MVDPoint offset{firstPin.x - m_pinsAtPress.front().x, firstPin.y - m_pinsAtPress.front().y};
  for (std::size_t i = 0; i < selection.size(); ++i) {
    CMVPlaceObject* placed = PlacedOf(selection[i]);
    if (placed == nullptr || placed->GetDragKind() == -1) continue;
    const MVDPoint pin = placed->GetPinWorld();
    mv::DragStepData back;
    back.offset = MVDPoint{m_pinsAtPress[i].x - pin.x, m_pinsAtPress[i].y - pin.y};
    (void)placed->Drag(m_view.GetToolMode(), back);
  }
  EndSelectionDrags(true);
  mv::RecalcWithNearbyIndex(m_view, true);
  // A copy at the drag's own offset, whatever series ran before.
  const int count = m_view.m_pasteCount;
  m_view.ResetPasteState();
  m_view.m_pasteOffset = offset;
  m_view.DuplicateSelection();
  m_view.m_pasteCount = count;
  m_view.m_copyFlag = true;
  m_runScriptsAtRelease = true;
  if (CMVPlaceObject* pressed = m_view.m_hitStart.object) {
    mv::RecalcWithNearbyIndex(m_view, true);
    if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
    for (const SelectionEntry& entry : m_view.GetSelection())
      if (CMVPlaceObject* copy = PlacedOf(entry); copy != nullptr && copy != pressed)
        (void)mv::strokes::ConnectToPrevious(m_view, pressed, copy);
  }
}

void CMVMouseInput::RunSelectionScripts() {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  std::vector<CMVPaint*> objects;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr) objects.push_back(paint);
  mv::RunShapeScripts(*model, objects);
}

void CMVMouseInput::AddConnectionPoint() {
  CMVDocument* model = m_view.GetModel();
  CMVPaint* shape = nullptr;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if ((shape = entry.shape ? entry.shape->AsPaint() : nullptr) != nullptr) break;
  if (model == nullptr || shape == nullptr) return;
  const int index = shape->AddConnectionPointAt(model->GetRecordingUndo(), m_view.m_hitCurrent.snapped, -1);
  if (index < 0) return;
  m_view.RefreshObject(shape);
  if (!mv::strokes::IsShift(m_modifiers)) m_view.ClearSubItems(true);
  if (auto it = m_view.FindEntry(shape); it != m_view.Selection().end())
    it->subItems.push_back(SubItemRecord{CMVPaint::kPartConnection, index, -1, -1, 1});
  m_view.InvalidateMarks(shape);
}
