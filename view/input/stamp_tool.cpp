// The stamp tool: a press on empty space copies the master chosen in the
// library there, or else the one selected shape; dragging on draws the copy
// out, a line-like copy from the press to the pointer, a box-like one over
// the frame between them.
#include <cmath>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "fileformat/binary/object_fragment.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/stroke_handlers.h"

namespace {

namespace op = mv::mouse_op;

// The smallest side a stamped box gets while it is dragged out.
constexpr double kMinStampSide = 1.0;

mv::LibrarySourceProvider& LibrarySource() {
  static mv::LibrarySourceProvider provider;
  return provider;
}

}  // namespace

void mv::SetLibrarySourceProvider(LibrarySourceProvider provider) { LibrarySource() = std::move(provider); }

CMVMasterObject* mv::GetLibrarySource() { return LibrarySource() ? LibrarySource()() : nullptr; }

// A copy of the library master's drawing put on top of the page with its
// pin at the press, its addition recorded so that undo takes it out; the
// copy is selected and drawn out by the drag.
bool CMVMouseInput::CreateMasterCopy(CMVMasterObject& master) {
  CMVDocument* model = m_view.GetModel();
  CMVPage* page = m_view.GetActivePage();
  CMVPaint* drawing = master.GetShape();
  CMVLibrary* library = master.GetLibrary();
  if (model == nullptr || page == nullptr || drawing == nullptr || library == nullptr) return false;
  std::vector<std::uint8_t> fragment;
  try {
    CMVPaint* const sources[] = {drawing};
    fragment = mv::WriteObjectFragment(*library, sources);
  } catch (const std::exception&) {
    return false;  // a drawing that cannot write itself is not copied
  }
  auto pasted = mv::PasteObjectFragment(fragment, *model, *page, model->GetRecordingUndo());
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

bool CMVMouseInput::CreateDrawObject() {
  m_drawObject = nullptr;
  if (CMVMasterObject* master = mv::GetLibrarySource()) return CreateMasterCopy(*master);
  const std::vector<SelectionEntry>& selection = m_view.GetSelection();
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
    if (m_view.GetMouseOperation() == op::kStartDrawSource) copy->SetBeginPoint(p.x, p.y, nullptr);
    copy->SetEndPoint(q.x, q.y, nullptr);
  } else {
    (void)copy->ResizeWidth(nullptr, std::max(kMinStampSide, std::fabs(q.x - p.x)));
    (void)copy->ResizeHeight(nullptr, std::max(kMinStampSide, std::fabs(q.y - p.y)));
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
  mv::strokes::RecalcAndRefresh(m_view);
  (void)m_view.DeselectAll();
  m_view.AddEntry(copy);
  if (m_view.m_stampOnce) {
    m_view.m_stampOnce = false;
    m_view.RestorePreviousToolMode();
  }
}
