// The stamp tool: a press on empty space copies the one selected shape
// there; dragging on draws the copy out, a line-like copy from the press to
// the pointer, a box-like one over the frame between them.
#include <cmath>

#include "core/dependency_graph.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/mouse_operation.h"
#include "view/tools/stroke_handlers.h"

namespace {

namespace op = mv::mouse_op;

// The smallest side a stamped box gets while it is dragged out.
constexpr double kMinStampSide = 1.0;

}  // namespace

bool CMVMouseInput::CreateDrawObject() {
  m_drawObject = nullptr;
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
