// The stamp tool: a press on empty space copies the master chosen in the
// library there, or else the selected shape (several selected shapes as one
// group of copies); dragging on draws the copy out, a line-like copy from
// the press to the pointer, a box-like one over the frame between them.
#include <algorithm>
#include <cmath>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "dialogs/custom_prop_dialog.h"
#include "fileformat/binary/object_fragment.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/stroke_handlers.h"
#include "view/tools/view_snap_adapter.h"

namespace {

namespace op = mv::mouse_op;

// The smallest side a stamped box gets while it is dragged out.
constexpr double kMinStampSide = 1.0;
constexpr double kQuarterTurn = 1.57079632675;

// The corner the last box-like stamp was drawn towards (shared by every
// view); each new copy starts unmirrored, towards the bottom right.
int g_drawQuadrant = 4;

bool LeftQuadrant(int quadrant) { return quadrant == 0 || quadrant == 6; }
bool TopQuadrant(int quadrant) { return quadrant == 0 || quadrant == 2; }

// The glue target a hit record names: a connection point, a shape's side
// or its centre (hit kind 4); nothing otherwise.
CMVGlueTarget GlueTargetOf(const ViewHitRecord& hit) {
  CMVGlueTarget target;
  if (hit.object == nullptr || hit.hitKind != 4) return target;
  target.kind = hit.handle.flags;
  target.index = hit.handle.a;
  target.target = hit.object;
  return target;
}

mv::LibrarySourceProvider& LibrarySource() {
  static mv::LibrarySourceProvider provider;
  return provider;
}

}  // namespace

void mv::SetLibrarySourceProvider(LibrarySourceProvider provider) { LibrarySource() = std::move(provider); }

CMVMasterObject* mv::GetLibrarySource() { return LibrarySource() ? LibrarySource()() : nullptr; }

int mv::DrawQuadrantOf(const MVDPoint& press, const MVDPoint& pointer) {
  double angle = std::atan2(press.y - pointer.y, press.x - pointer.x);
  if (angle < 0) angle += 6.283185307;
  if (angle > 3 * kQuarterTurn || angle <= 0) return 6;
  if (angle <= kQuarterTurn) return 0;
  if (angle <= 2 * kQuarterTurn) return 2;
  return 4;
}

// A copy of the library master's drawing put on top of the view's container
// (the page, or the group of a group's own window) with its pin at the
// press, its addition recorded so that undo takes it out; the copy is
// selected and drawn out by the drag.
bool CMVMouseInput::CreateMasterCopy(CMVMasterObject& master) {
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  CMVPaint* drawing = master.GetShape();
  CMVLibrary* library = master.GetLibrary();
  if (model == nullptr || container == nullptr || drawing == nullptr || library == nullptr) return false;
  std::vector<std::uint8_t> fragment;
  try {
    CMVPaint* const sources[] = {drawing};
    fragment = mv::WriteObjectFragment(*library, sources);
  } catch (const std::exception&) {
    return false;  // a drawing that cannot write itself is not copied
  }
  auto pasted = mv::PasteObjectFragment(fragment, *model, *container, model->GetRecordingUndo());
  if (!pasted.ok() || pasted.value().empty()) return false;
  CMVPaint* copy = pasted.value().front();
  model->GetDependencyGraph()->RecalcNow(true, true);
  if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
  // The copy is new to the gesture: its undo takes it out whole.
  const MVDPoint press = m_view.m_pressPoint[0];
  copy->MoveTo(press.x, press.y, nullptr);
  (void)m_view.DeselectAll();
  m_view.AddEntry(copy);
  m_drawObject = copy;
  m_view.RefreshObject(copy);
  return true;
}

// Several selected shapes are stamped as one group of their copies, pinned
// at the press; the shapes themselves stay as they are.
bool CMVMouseInput::CreateGroupCopy() {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return false;
  m_view.ResetPasteState();
  m_view.m_pasteOffset = MVDPoint{0, 0};
  std::vector<const CMVCommonObj*> sources;
  for (const SelectionEntry& entry : m_view.GetSelection()) sources.push_back(entry.shape);
  m_view.DuplicateSelection();
  m_view.ResetPasteState();
  std::vector<CMVPaint*> copies;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPaint* copy = entry.shape != nullptr ? entry.shape->AsPaint() : nullptr;
    if (copy != nullptr && std::find(sources.begin(), sources.end(), copy) == sources.end()) copies.push_back(copy);
  }
  if (copies.empty()) return false;
  CMVGroup* group = model->GroupObjects(copies, model->GetRecordingUndo());
  if (group == nullptr) return false;
  model->GetDependencyGraph()->RecalcNow(true, true);
  CMVPlaceObject& copy = *group;
  const MVDPoint press = m_view.m_pressPoint[0];
  copy.MoveTo(press.x, press.y, nullptr);
  (void)m_view.DeselectAll();
  m_view.AddEntry(&copy);
  m_drawObject = &copy;
  m_view.RefreshObject(&copy);
  return true;
}

bool CMVMouseInput::CreateDrawObject() {
  m_drawObject = nullptr;
  g_drawQuadrant = 4;
  if (CMVMasterObject* master = mv::GetLibrarySource()) return CreateMasterCopy(*master);
  const std::vector<SelectionEntry>& selection = m_view.GetSelection();
  if (selection.size() > 1) return CreateGroupCopy();
  if (selection.size() != 1 || selection.front().shape == nullptr || selection.front().shape->AsPaint() == nullptr)
    return false;
  const CMVCommonObj* source = selection.front().shape;
  // The copy lands on the source's place and is then moved to the press.
  m_view.ResetPasteState();
  m_view.m_pasteOffset = MVDPoint{0, 0};
  m_view.DuplicateSelection();
  m_view.ResetPasteState();
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPlaceObject* copy = first != nullptr ? first->AsPlaceObject() : nullptr;
  if (copy == nullptr || copy == source) return false;
  const MVDPoint press = m_view.m_pressPoint[0];
  copy->MoveTo(press.x, press.y, nullptr);
  m_drawObject = copy;
  m_view.RefreshObject(copy);
  return true;
}

void CMVMouseInput::StampStep() {
  CMVPlaceObject* copy = m_drawObject;
  CMVDocument* model = m_view.GetModel();
  if (copy == nullptr || model == nullptr) return;
  const MVDPoint p = m_view.m_pressPoint[0];
  const MVDPoint q = m_view.m_hitCurrent.snapped;
  m_view.RefreshObject(copy);
  // The copy is new to the gesture: its undo takes it out whole, so the
  // steps are not recorded.
  if (copy->IsOneDimensional()) {
    if (m_view.GetMouseOperation() == op::kStartDrawSource) {
      copy->SetBeginPoint(p.x, p.y, nullptr);
      // Pressed on a connection point or a shape: the begin stays glued there.
      (void)mv::GlueEndTo(*copy, true, GlueTargetOf(m_view.m_hitStart), false, nullptr);
    }
    copy->SetEndPoint(q.x, q.y, nullptr);
  } else {
    // The copy is drawn towards the pointer's corner; with Shift, crossing
    // into another corner mirrors it about the press (the fixed corner).
    // Corners and sides are those of the container's axes, which a group's
    // own window shows.
    const MVDPoint a = m_view.PageToContainer(p);
    const MVDPoint b = m_view.PageToContainer(q);
    const int quadrant = mv::DrawQuadrantOf(a, b);
    if (mv::strokes::IsShift(m_modifiers) && quadrant != g_drawQuadrant) {
      if (LeftQuadrant(quadrant) != LeftQuadrant(g_drawQuadrant)) copy->FlipHorizontalAbout(a.x, nullptr);
      if (TopQuadrant(quadrant) != TopQuadrant(g_drawQuadrant)) copy->FlipVerticalAbout(a.y, nullptr);
    }
    g_drawQuadrant = quadrant;
    (void)copy->ResizeWidth(nullptr, std::max(kMinStampSide, std::fabs(b.x - a.x)));
    (void)copy->ResizeHeight(nullptr, std::max(kMinStampSide, std::fabs(b.y - a.y)));
    // The frame's centre, once the pin's formulas followed the new size,
    // goes to the middle of the press and the pointer.
    model->GetDependencyGraph()->RecalcNow(true, true);
    MVDRect frame = copy->GetBoundsIn(nullptr);
    frame.Normalize();
    copy->MoveBy(MVDPoint{(p.x + q.x - frame.left - frame.right) / 2, (p.y + q.y - frame.top - frame.bottom) / 2},
                 nullptr);
  }
  m_view.SetMouseOperation(op::kDragDrawSource);
  mv::strokes::RecalcAndRefresh(m_view);
}

void CMVMouseInput::EndStamp() {
  CMVPlaceObject* copy = m_drawObject;
  m_drawObject = nullptr;
  if (copy == nullptr) return;
  // A line-like copy released over a glue target glues its end there.
  if (copy->IsOneDimensional() && m_view.GetMouseOperation() == op::kDragDrawSource &&
      m_view.m_hitCurrent.object != copy) {
    CViewSnapping* snapping = FindViewSnapping(m_view);
    if (snapping == nullptr || snapping->CheckGlueRules())
      (void)mv::GlueEndTo(*copy, false, GlueTargetOf(m_view.m_hitCurrent), false, nullptr);
  }
  mv::strokes::RecalcAndRefresh(m_view);
  (void)m_view.DeselectAll();
  m_view.AddEntry(copy);
  // A copy whose properties are to be asked for on placing asks once it is
  // placed (a dialog at the press would break the drag), within the
  // gesture's undo step.
  if (CMVDocument* model = m_view.GetModel())
    (void)EditCustomPropertiesDialog(copy->AsPaint(), model->GetRecordingUndo());
  if (m_view.m_stampOnce) {
    m_view.m_stampOnce = false;
    m_view.RestorePreviousToolMode();
  }
}
