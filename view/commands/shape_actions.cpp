#include "view/commands/shape_actions.h"

#include <memory>

#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CShapeActions, CMVViewExtension)
  ON_COMMAND_RANGE(mv::kCmdFirstShapeAction, mv::kCmdLastShapeAction, OnShapeAction)
END_MESSAGE_MAP()

std::uint8_t mv::NextActionIndex(CMVPaint& shape) {
  auto next = static_cast<std::uint8_t>(shape.GetActionCursor() + 1);
  if (next > shape.GetActionCount() - 1) next = 0;
  shape.SetActionCursor(next);
  return next;
}

void CShapeActions::RunShapeAction(CMVPaint& shape, int row) {
  CMVActionRow* action = shape.GetActionAt(row);
  if (action == nullptr) return;
  m_view.BeginDocumentChange(true);
  shape.PropagateCellChange(&action->action);
  (void)m_view.EndDocumentChange(true);
}

int CShapeActions::RunDoubleClickAction(CMVPaint& shape) {
  const int count = shape.GetActionCount();
  int chosen = shape.GetActionDblClick();
  if (chosen > count) chosen = 0;
  if (count == 0) return -1;
  const int row = chosen != 0 ? chosen - 1 : mv::NextActionIndex(shape);
  RunShapeAction(shape, row);
  return row;
}

void CShapeActions::OnShapeAction(UINT id) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  if (CMVPaint* shape = first ? first->AsPaint() : nullptr)
    RunShapeAction(*shape, static_cast<int>(id - mv::kCmdFirstShapeAction));
}

namespace {
std::unique_ptr<CMVViewExtension> MakeShapeActions(CMavelView& view) { return std::make_unique<CShapeActions>(view); }
}  // namespace

void RegisterShapeActions() { RegisterViewExtension(MakeShapeActions); }
