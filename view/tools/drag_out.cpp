#include "view/tools/drag_out.h"

#include <algorithm>

#include "core/undo_manager.h"
#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/server_item.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/scroll_view.h"
#include "view/tools/view_snapping.h"

namespace mv::drag_out {
namespace {

constexpr int kUnnamedText = 397;

// An embedded object, or a group holding one at any depth.
bool HoldsOleObject(CMVPaint& paint) {
  if (paint.ContainsOleObject()) return true;
  CMVGroup* group = paint.AsGroup();
  if (group == nullptr) return false;
  for (CMVPaint* member : group->GetMembers())
    if (HoldsOleObject(*member)) return true;
  return false;
}

std::vector<CMVCommonObj*> Shapes(CMavelView& view) {
  std::vector<CMVCommonObj*> objects;
  for (const SelectionEntry& entry : view.GetSelection())
    if (entry.shape != nullptr) objects.push_back(entry.shape);
  return objects;
}

void ForgetHit(ViewHitRecord& hit) {
  hit.object = nullptr;
  hit.handle.flags = 0;
  hit.hitKind = 0;
}

void StopMoveTimers(CMavelView& view) {
  if (view.GetSafeHwnd() == nullptr) return;
  if (view.m_deferredRedrawTimer != -1) view.KillTimer(CViewScroller::kFinalFrameTimer);
  if (view.m_autoScrollTimer != -1) view.KillTimer(CViewScroller::kAutoscrollTimer);
  view.m_deferredRedrawTimer = view.m_autoScrollTimer = -1;
}

}  // namespace

bool PrepareDragOut(CMavelView& view, POINT pointer, DWORD, DragInfoRecord& record, std::vector<CMVPaint*>& shapes,
                    RECT& deviceRect) {
  CMVDocument* model = view.GetModel();
  const auto& selection = view.GetSelection();
  if (model == nullptr ||
      std::none_of(selection.begin(), selection.end(), [](const SelectionEntry& e) { return e.shape != nullptr; }))
    return false;

  StopMoveTimers(view);
  // Idle before the capture goes, so that losing it cancels nothing.
  view.SetMouseOperation(mv::mouse_op::kIdle);
  const HWND window = view.GetSafeHwnd();
  if (window != nullptr && ::GetCapture() == window) ::ReleaseCapture();

  // The move already took its last step: the drags end where they are.
  CMVUndoManager* undo = model->GetRecordingUndo();
  record.flags = 0;
  for (const SelectionEntry& entry : selection) {
    CMVCommonObj* shape = entry.shape;
    if (shape == nullptr) continue;
    if (CMVPlaceObject* placed = shape->AsPlaceObject()) {
      (void)placed->EndDrag(undo, &view.GetTool());
      view.RefreshObject(placed);
    } else if (CMVServiceObj* service = shape->AsServiceObj(); service != nullptr && service->AsGuide() != nullptr) {
      (void)service->EndDrag();
    }
    CMVPaint* paint = shape->AsPaint();
    if ((record.flags & DragInfoRecord::kFlagOle) == 0 && paint != nullptr && HoldsOleObject(*paint))
      record.flags |= DragInfoRecord::kFlagOle;
  }
  shapes.clear();
  if (view.GetSelectedObjects(shapes) == 0) return false;

  // Bounds at the moved place, under the pointer.
  MVDRect bounds;
  const std::vector<CMVCommonObj*> moved = Shapes(view);
  GetObjectsBounds(moved, bounds);

  // A copying move dragged copies of the shapes it started on: the copies
  // leave with the move's undo group, the originals travel as copies.
  const bool copying = view.m_copyFlag;
  std::vector<CMVPaint*> originals;
  if (copying)
    for (CMVPaint* source : view.m_glueCheckList)
      if (source != nullptr) originals.push_back(source);

  const bool recorded = undo != nullptr && undo->GetRecordingGroup() != nullptr && !undo->GetRecordingGroup()->empty();
  const bool wasModified = model->IsModified();
  // The copies are about to go: nothing of the view may point at them.
  if (copying) {
    for (CMVPaint* copy : shapes) view.ForgetHoverObject(copy);
    view.ResetPasteState();
  }
  ForgetHit(view.m_hitCurrent);
  (void)view.DeselectAll();
  (void)model->EndChange(false);
  if (recorded && model->Cancel()) model->SetModified(wasModified);
  view.m_copyFlag = false;
  view.m_glueCheckList.clear();

  if (copying) {
    for (CMVPaint* original : originals) view.AddEntry(original);
    record.flags |= DragInfoRecord::kFlagCopy;
    for (CMVPaint* original : originals)
      if ((record.flags & DragInfoRecord::kFlagOle) == 0 && HoldsOleObject(*original))
        record.flags |= DragInfoRecord::kFlagOle;
  } else {
    for (CMVPaint* shape : shapes) view.AddEntry(shape);
  }
  shapes.clear();
  if (view.GetSelectedObjects(shapes) == 0) return false;

  const MVDPoint grab = view.GetTool().DeviceToDoc(pointer, true);
  const double scale = model->GetScaleFactor() > 0 ? model->GetScaleFactor() : 1.0;
  record.instance = mv::drag_info::InstanceId();
  record.sourceKind = DragInfoRecord::kSourceView;
  record.document = mv::drag_info::DocumentId(*model);
  record.grabOffsetX = (bounds.left - grab.x) / scale;
  record.grabOffsetY = (bounds.top - grab.y) / scale;
  record.name.clear();
  if (shapes.size() == 1) {
    record.name = shapes.front()->NameCell().GetText();
    if (record.name.empty()) record.name = LoadAppText(kUnnamedText);
  }

  ForgetHit(view.m_hitPrevious);
  ForgetHit(view.m_hitStart);
  deviceRect = view.GetTool().DocToDeviceRect(bounds, true);
  view.FlushInvalidRegions();
  (void)model->RefreshViews();
  return true;
}

bool DragSelectionOut(CMavelView& view, POINT pointer, DWORD keyState) {
  DragInfoRecord record;
  std::vector<CMVPaint*> shapes;
  RECT deviceRect{};
  if (!PrepareDragOut(view, pointer, keyState, record, shapes, deviceRect)) return false;
  CMavelDoc* drawing = view.GetDrawing();
  if (drawing == nullptr) return false;
  DWORD effect = 0;
  {
    CMVSrvrItem item(*drawing, true);
    // The pointer has left the view already: the drag starts at its next
    // move rather than once it leaves the shapes' rectangle.
    const RECT startAtOnce{0, 0, 0, 0};
    effect = item.DragSelection(std::move(shapes), record.ToBytes(), startAtOnce, {}, nullptr);
  }
  // Moved into another document or program: the shapes leave this one.
  if ((effect & kMoveElsewhere) == kMoveElsewhere && view.GetSafeHwnd() != nullptr)
    view.SendMessage(WM_COMMAND, kDeleteCommand, 0);
  return true;
}

bool DragOutWhenOutside(CMavelView& view, int) {
  const HWND window = view.GetSafeHwnd();
  if (window == nullptr) return false;
  POINT screen = view.m_hitCurrent.device;
  ::ClientToScreen(window, &screen);
  if (::WindowFromPoint(screen) == window) return false;
  // Guides alone are not dragged out; a selection without shapes moves on
  // inside the view.
  const auto& selection = view.GetSelection();
  if (std::none_of(selection.begin(), selection.end(),
                   [](const SelectionEntry& e) { return e.shape != nullptr && e.shape->AsPaint() != nullptr; }))
    return false;
  DWORD keys = MK_LBUTTON;
  if (::GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (::GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  return DragSelectionOut(view, view.m_hitCurrent.device, keys);
}

}  // namespace mv::drag_out
