#include "view/commands/replace_commands.h"

#include <exception>
#include <span>
#include <vector>

#include "fileformat/binary/object_fragment.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "view/commands/editing_internal.h"
#include "view/commands/library_panel.h"
#include "view/core/mavel_view.h"
#include "view/tools/view_snap_adapter.h"
#include "view/tools/view_snapping.h"

using namespace mv::editing;

namespace mv {
namespace {
ILibraryPanel* g_libraryPanel = nullptr;
}  // namespace

void SetLibraryPanel(ILibraryPanel* panel) { g_libraryPanel = panel; }
ILibraryPanel* GetLibraryPanel() { return g_libraryPanel; }

}  // namespace mv

namespace {

// The master selected in the library panel when it has a drawing.
CMVMasterObject* SelectedLibraryMaster() {
  mv::ILibraryPanel* panel = mv::GetLibraryPanel();
  CMVMasterObject* master = panel ? panel->GetSelectedMaster() : nullptr;
  return master != nullptr && master->GetShape() != nullptr && master->GetLibrary() != nullptr ? master : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CReplaceCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kReplace, OnReplace)
  ON_UPDATE_COMMAND_UI(mv::cmd::kReplace, OnUpdateReplace)
END_MESSAGE_MAP()

void CReplaceCommands::OnReplace() {
  CMVDocument* model = m_view.GetModel();
  const std::vector<CMVPaint*> selected = SelectedPaints(m_view);
  if (model == nullptr || selected.empty()) return;
  // The source as fragment bytes: each copy is read from them into the
  // replaced shape's container, with identifiers of this document.
  CMVMasterObject* master = SelectedLibraryMaster();
  CMVPaint* source = master ? master->GetShape() : selected.front();
  std::vector<std::uint8_t> fragment;
  try {
    CMVPaint* const objects[] = {source};
    fragment = master ? mv::WriteObjectFragment(*master->GetLibrary(), objects) : mv::WriteObjectFragment(*model, objects);
  } catch (const std::exception&) {
    return;  // a source that cannot write itself replaces nothing
  }

  DocumentChange change(m_view);
  change.Open();
  WaitCursor wait;
  CMVUndoManager* undo = RecordingUndo(m_view);
  std::vector<CMVPaint*> copies;
  for (CMVPaint* target : selected) {
    if (target == source) continue;
    CMVMasterGroup* container = ContainerOf(*target);
    if (container == nullptr) continue;
    auto pasted = mv::PasteObjectFragment(fragment, *model, *container, nullptr);
    if (!pasted.ok() || pasted.value().size() != 1) continue;
    // Sized while it is in the model, so that its geometry follows.
    CMVPaint& fresh = *pasted.value().front();
    if (!fresh.IsOneDimensional() && !target->IsOneDimensional())
      (void)fresh.ResizeTo(MVDPoint{target->GetWidth(), target->GetHeight()}, 0, 0, nullptr);
    model->GetDependencyGraph()->RecalcNow(false, false);
    std::unique_ptr<CMVPaint> copy = model->DetachObject(fresh, *container);
    if (copy == nullptr) continue;
    if (!master && model->GetActiveLayer() != 0) (void)copy->MoveToLayer(model->GetActiveLayer());
    ForgetObjectInViews(m_view, *target);
    if (CMVPaint* placed = model->ReplaceObject(*target, std::move(copy), undo)) copies.push_back(placed);
  }
  CViewSnapping* snapping = FindViewSnapping(m_view);
  for (CMVPaint* copy : copies) {
    if (snapping != nullptr) snapping->GlueToServicePoints(copy);
    m_view.AddEntry(copy);
    m_view.RefreshObject(copy);
  }
  change.Close();
  m_view.FlushInvalidRegions();
}

bool CReplaceCommands::CanReplace(CMavelView& view) {
  const std::size_t painted = SelectedPaints(view).size();
  return painted >= 2 || (painted == 1 && SelectedLibraryMaster() != nullptr);
}

void CReplaceCommands::OnUpdateReplace(CCmdUI* ui) { ui->Enable(CanReplace(m_view)); }

std::unique_ptr<CMVViewExtension> MakeReplaceCommands(CMavelView& view) {
  return std::make_unique<CReplaceCommands>(view);
}
