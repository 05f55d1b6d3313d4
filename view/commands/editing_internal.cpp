#include "view/commands/editing_internal.h"

#include <algorithm>

#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_page.h"
#include "model/shapes/master_group.h"
#include "uiframework/mvs_menu_services.h"

namespace mv::editing {

std::vector<CMVPaint*> SelectedPaints(CMavelView& view) {
  std::vector<CMVPaint*> paints;
  for (const SelectionEntry& entry : view.GetSelection())
    if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr) paints.push_back(paint);
  return paints;
}

MVDRect UnionOfBounds(const std::vector<CMVPaint*>& objects) {
  MVDRect box{1e301, 1e301, -1e301, -1e301};
  for (CMVPaint* paint : objects) {
    const MVDRect r = paint->GetBoundsIn(nullptr);
    box.left = std::min({box.left, r.left, r.right});
    box.top = std::min({box.top, r.top, r.bottom});
    box.right = std::max({box.right, r.left, r.right});
    box.bottom = std::max({box.bottom, r.top, r.bottom});
  }
  return box;
}

bool AnySelectedPlaced(CMavelView& view) {
  const auto& selection = view.GetSelection();
  return std::any_of(selection.begin(), selection.end(),
                     [](const SelectionEntry& e) { return e.shape != nullptr && e.shape->AsPlaceObject() != nullptr; });
}

bool AnySelectedOfKind(CMavelView& view, int typeCode) {
  const auto& selection = view.GetSelection();
  return std::any_of(selection.begin(), selection.end(),
                     [typeCode](const SelectionEntry& e) { return IsKind(e.shape, typeCode); });
}

CMVMasterGroup* ContainerOf(CMVCommonObj& object) {
  CMVPaintOwner* owner = object.GetOwner();
  return owner ? owner->AsMasterGroup() : nullptr;
}

CMVUndoManager* RecordingUndo(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? model->GetRecordingUndo() : nullptr;
}

void ShowDocumentOptions(CMavelDoc& doc) {
  for (CView* view : doc.Views()) {
    auto* drawing = DYNAMIC_DOWNCAST(CMavelView, view);
    if (drawing == nullptr) continue;
    drawing->DisplayOptions().viewOptionFlags = doc.GetDisplayFlags();
    drawing->DisplayOptions().snapFlags = doc.GetModel().GetSnapFlags();
    const CMVDocument::GridSettings& grid = doc.GetModel().GetGridSettings();
    drawing->DisplayOptions().gridModeX = grid.kindX;
    drawing->DisplayOptions().gridModeY = grid.kindY;
    drawing->DisplayOptions().gridSpacing = grid.fixedSpacing;
    drawing->DisplayOptions().gridOrigin = grid.origin;
  }
  doc.RefreshAllViews();
}

void ForgetObjectInViews(CMavelView& view, CMVPaint& object) {
  CMavelDoc* doc = view.GetDrawing();
  std::vector<CMavelView*> views{&view};
  if (doc != nullptr) {
    for (CView* other : doc->Views())
      if (auto* drawing = DYNAMIC_DOWNCAST(CMavelView, other); drawing != nullptr && drawing != &view)
        views.push_back(drawing);
  }
  for (CMavelView* v : views) {
    v->RefreshObject(&object);
    v->RemoveFromSelection(&object);
    v->ForgetHoverObject(&object);
    for (ViewHitRecord* hit : {&v->m_hitStart, &v->m_hitCurrent, &v->m_hitPrevious})
      if (hit->object == &object) hit->object = nullptr;
  }
}

CMVPaint* ConnectObjects(CMavelView& view, CMVCommonObj* from, CMVCommonObj* to, bool smart) {
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr || !IsKind(from, kTypePaint) || !IsKind(to, kTypePaint) || from == to)
    return nullptr;
  if (IsKind(from, kTypeConnector) || IsKind(to, kTypeConnector)) return nullptr;
  const auto id = static_cast<std::uint32_t>(model->NewObjectId());
  std::unique_ptr<CMVPaint> connector;
  if (smart)
    connector = CMVSmartConnector::CreateBetween(container, id, from->AsPlaceObject(), to->AsPlaceObject());
  else
    connector = CMVConnector::CreateBetween(container, id, from->AsPlaceObject(), to->AsPlaceObject());
  if (!connector) return nullptr;
  CMVPaint& added = model->AddObject(std::move(connector), *container, -1, model->GetRecordingUndo());
  view.RefreshObject(&added);
  return &added;
}

void ReportCommand(UINT command) { NoteCommandForDynamicHelp(command); }

void OnceWarning::Show() {
  if (m_shown) return;
  m_shown = true;
  AppMessageBoxById(m_text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace mv::editing
