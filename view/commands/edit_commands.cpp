#include "view/commands/edit_commands.h"

#include <algorithm>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/shapes/master_group.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

namespace {

constexpr std::int32_t kConnectionPointHandle = 16;

}  // namespace

BEGIN_MESSAGE_MAP(CEditCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kDelete, OnDelete)
  ON_COMMAND(mv::cmd::kDuplicate, OnDuplicate)
  ON_UPDATE_COMMAND_UI(mv::cmd::kDelete, OnUpdateDelete)
  ON_UPDATE_COMMAND_UI(mv::cmd::kDuplicate, OnUpdateDuplicate)
END_MESSAGE_MAP()

void CEditCommands::DeleteSelection(bool includeGuides) {
  if (m_view.GetModel() == nullptr) return;
  const auto& selection = m_view.GetSelection();
  const bool pointsPicked =
      m_view.GetToolMode() == kToolConnectionPoint &&
      std::any_of(selection.begin(), selection.end(), [](const SelectionEntry& e) {
        return std::any_of(e.subItems.begin(), e.subItems.end(),
                           [](const SubItemRecord& r) { return (r.flags & kConnectionPointHandle) != 0; });
      });
  if (pointsPicked)
    DeleteConnectionPoints();
  else
    DeleteObjects(includeGuides);
}

void CEditCommands::DeleteObjects(bool includeGuides) {
  CMVDocument& model = *m_view.GetModel();
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  OnceWarning locked(kTextLockedNotDeleted);
  OnceWarning onlyMember(kTextOnlyObjectOfGroup);
  std::vector<CMVCommonObj*> objects;
  for (const SelectionEntry& entry : m_view.GetSelection()) objects.push_back(entry.shape);
  for (CMVCommonObj* object : objects) {
    CMVMasterGroup* container = object ? ContainerOf(*object) : nullptr;
    if (container == nullptr) continue;
    if (IsKind(object, kTypeGuide)) {
      // Guides have no undoable removal yet: they stay rather than be lost to undo.
      (void)includeGuides;
      continue;
    }
    CMVPaint* paint = object->AsPaint();
    if (paint == nullptr) continue;
    if (container->AsGroup() != nullptr && container->GetMembers().size() == 1) {
      onlyMember.Show();
      continue;
    }
    if (!paint->CanDelete()) {
      locked.Show();
      continue;
    }
    m_view.RefreshObject(paint);
    (void)m_view.Deselect(paint);
    m_view.ForgetHoverObject(paint);
    if (m_view.m_pasteAnchor == paint) m_view.m_pasteAnchor = nullptr;
    (void)model.RemoveObjectFrom(*paint, *container, undo);
  }
  change.Close();
}

void CEditCommands::DeleteConnectionPoints() {
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  OnceWarning locked(kTextLockedNotDeleted);
  for (SelectionEntry& entry : m_view.Selection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr || entry.subItems.empty()) continue;
    if (!paint->CanDelete()) {
      locked.Show();
      continue;
    }
    std::vector<std::int32_t> rows;
    for (const SubItemRecord& item : entry.subItems)
      if ((item.flags & kConnectionPointHandle) != 0) rows.push_back(item.a);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Removing a row moves the later ones down by one.
    int removed = 0;
    for (std::int32_t row : rows) {
      m_view.RefreshObject(paint);
      if (paint->RemoveConnectionPoint(undo, row - removed)) ++removed;
    }
    entry.subItems.clear();
    m_view.RefreshObject(paint);
  }
  change.Close();
}

void CEditCommands::OnDelete() { DeleteSelection(true); }

void CEditCommands::OnDuplicate() {
  if (m_view.GetSelection().empty()) return;
  DocumentChange change(m_view);
  change.Open();
  m_view.DuplicateSelection();
  change.Close();
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
}

void CEditCommands::OnUpdateDelete(CCmdUI* ui) { ui->Enable(!m_view.GetSelection().empty()); }

void CEditCommands::OnUpdateDuplicate(CCmdUI* ui) { ui->Enable(!m_view.GetSelection().empty()); }

std::unique_ptr<CMVViewExtension> MakeEditCommands(CMavelView& view) { return std::make_unique<CEditCommands>(view); }
