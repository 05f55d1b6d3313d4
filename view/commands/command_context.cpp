#include "view/commands/command_context.h"

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"

namespace mv {

CMVUndoManager* CommandUndo(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? model->GetRecordingUndo() : nullptr;
}

CMVPaint* AsPaintObject(CMVCommonObj* object) {
  if (object == nullptr || !object->IsKindOf(CMVPaint::kTypeCode)) return nullptr;
  return object->AsPaint();
}

int CountSelectedPaintObjects(CMavelView& view) {
  int count = 0;
  for (const SelectionEntry& entry : view.GetSelection())
    if (AsPaintObject(entry.shape) != nullptr) ++count;
  return count;
}

void NotifyObjectChanged(CMavelView& view, CMVCommonObj& object) {
  if (CMVDocument* model = view.GetModel()) model->ObjectChanged(object);
}

}  // namespace mv
