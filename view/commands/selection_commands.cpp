#include "view/commands/selection_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

BEGIN_MESSAGE_MAP(CSelectionCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kSelectAll, OnSelectAll)
  ON_COMMAND(mv::cmd::kSelectNext, OnSelectNext)
  ON_COMMAND(mv::cmd::kSelectPrevious, OnSelectPrevious)
  ON_COMMAND(mv::cmd::kSelectConnected, OnSelectConnected)
  ON_COMMAND(mv::cmd::kUndo, OnUndo)
  ON_COMMAND(mv::cmd::kRedo, OnRedo)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectAll, OnUpdateSelectAll)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectNext, OnUpdateSelectWalk)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectPrevious, OnUpdateSelectWalk)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectConnected, OnUpdateSelectConnected)
  ON_UPDATE_COMMAND_UI(mv::cmd::kUndo, OnUpdateUndo)
  ON_UPDATE_COMMAND_UI(mv::cmd::kRedo, OnUpdateRedo)
END_MESSAGE_MAP()

void CSelectionCommands::OnSelectAll() {
  m_view.SelectAll();
  m_view.FlushInvalidRegions();
}

void CSelectionCommands::OnUpdateSelectAll(CCmdUI* ui) {
  CMVPage* page = m_view.GetActivePage();
  ui->Enable(page != nullptr && !page->GetMembers().empty());
}

void CSelectionCommands::WalkSelection(bool forward) {
  CMVPage* page = m_view.GetActivePage();
  if (page == nullptr || page->GetMembers().empty()) return;
  CMVPaint* start = m_view.GetLastSelectedObject();
  // Inside a group being worked on, the walk stays among its members.
  CMVMasterGroup* walk = page;
  if (start != nullptr)
    if (CMVMasterGroup* own = ContainerOf(*start); own != nullptr && own->AsGroup() != nullptr) walk = own;
  std::vector<CMVPaint*> members = walk->GetMembers();
  if (!forward) std::reverse(members.begin(), members.end());
  const auto at = std::find(members.begin(), members.end(), start);
  const std::size_t first = at == members.end() ? 0 : static_cast<std::size_t>(at - members.begin()) + 1;
  CMVPaint* found = nullptr;
  for (std::size_t k = 0; k < members.size(); ++k) {
    CMVPaint* candidate = members[(first + k) % members.size()];
    if (candidate == start) break;
    if (candidate->IsOnVisibleLayer() && !candidate->IsOnLockedLayer()) {
      found = candidate;
      break;
    }
  }
  if (found == nullptr || found == start) return;
  m_view.ClickSelect(found, true);
  // Shift+Tab moves the selection as Tab does, even with Shift held.
  if (!forward && start != nullptr) (void)m_view.Deselect(start);
  m_view.RedrawAll();
}

void CSelectionCommands::OnSelectNext() { WalkSelection(true); }
void CSelectionCommands::OnSelectPrevious() { WalkSelection(false); }

void CSelectionCommands::OnUpdateSelectWalk(CCmdUI* ui) { ui->Enable(AnySelectedPlaced(m_view)); }

void CSelectionCommands::OnSelectConnected() {
  CMVCommonObj* first = m_view.GetFirstSelected();
  if (!IsKind(first, kTypePaint)) return;
  (void)m_view.DeselectAll();
  m_view.SetSelectConnected(true);
  m_view.AddEntry(first);
  m_view.SetSelectConnected(false);
  m_view.FlushInvalidRegions();
  ReportCommand(mv::cmd::kSelectConnected);
}

void CSelectionCommands::OnUpdateSelectConnected(CCmdUI* ui) { ui->Enable(AnySelectedOfKind(m_view, kTypePaint)); }

void CSelectionCommands::OnUndo() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  // The selection may name objects the step takes away.
  (void)m_view.DeselectAll();
  (void)doc->Undo();
  ReportCommand(mv::cmd::kUndo);
}

void CSelectionCommands::OnRedo() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  (void)m_view.DeselectAll();
  (void)doc->Redo();
  ReportCommand(mv::cmd::kRedo);
}

void CSelectionCommands::OnUpdateUndo(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return ui->Enable(FALSE);
  CMVUndoManager& undo = model->GetUndoManager();
  ui->Enable(undo.CanUndo());
  const std::u16string text = undo.GetUndoMenuText();
  ui->SetText(text.c_str());
}

void CSelectionCommands::OnUpdateRedo(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return ui->Enable(FALSE);
  CMVUndoManager& undo = model->GetUndoManager();
  ui->Enable(undo.CanRedo());
  const std::u16string text = undo.GetRedoMenuText();
  ui->SetText(text.c_str());
}

std::unique_ptr<CMVViewExtension> MakeSelectionCommands(CMavelView& view) {
  return std::make_unique<CSelectionCommands>(view);
}
