#include "view/commands/edit_commands.h"

#include <algorithm>
#include <vector>

#include "dialogs/custom_prop_dialog.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/master_group.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"
#include "view/input/text_edit_tracker.h"

using namespace mv::editing;

namespace {

constexpr std::int32_t kConnectionPointHandle = 16;
constexpr std::int32_t kControlPointHandle = 32;
// Vertex handles of drawn shapes; 128 and 2048 may double another kind's
// record of the same vertex.
constexpr std::int32_t kVertexHandles = 64 | 128 | 576 | 1088 | 2048;
constexpr std::int32_t kDoubledVertexHandles = 128 | 2048;

bool FlagsAny(const CMavelView& view, std::int32_t kinds) {
  const auto& selection = view.GetSelection();
  return std::any_of(selection.begin(), selection.end(), [kinds](const SelectionEntry& e) {
    return std::any_of(e.subItems.begin(), e.subItems.end(), [kinds](const SubItemRecord& r) { return (r.flags & kinds) != 0; });
  });
}

// Rows of a section that count as vertices: all but the start row and
// kind 32.
int CountVertexSegments(const CMVGeometrySection& section) {
  int count = 0;
  for (int i = 0; i < section.GetSegmentCount(); ++i) {
    const int kind = section.GetSegment(i)->GetKindByte() & CMVSegment::kKindMask;
    if (kind != 1 && kind != 32) ++count;
  }
  return count;
}

bool SecondSegmentIsKind32(const CMVGeometrySection& section) {
  const CMVSegment* second = section.GetSegment(1);
  return second != nullptr && (second->GetKindByte() & CMVSegment::kKindMask) == 32;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEditCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kDelete, OnDelete)
  ON_COMMAND(mv::cmd::kDuplicate, OnDuplicate)
  ON_UPDATE_COMMAND_UI(mv::cmd::kDelete, OnUpdateDelete)
  ON_UPDATE_COMMAND_UI(mv::cmd::kDuplicate, OnUpdateDuplicate)
END_MESSAGE_MAP()

void CEditCommands::DeleteSelection(bool includeGuides) {
  if (m_view.GetModel() == nullptr) return;
  const bool pointTool = m_view.GetToolMode() == kToolConnectionPoint;
  if (pointTool && FlagsAny(m_view, kConnectionPointHandle)) {
    DeleteConnectionPoints();
  } else if (!pointTool && FlagsAny(m_view, kControlPointHandle | kVertexHandles)) {
    DeleteVertices();
  } else {
    DeleteObjects(includeGuides);
  }
}

bool CEditCommands::RemoveObject(CMVPaint& paint, OnceWarning& locked, OnceWarning& onlyMember) {
  CMVMasterGroup* container = ContainerOf(paint);
  if (container == nullptr) return false;
  if (container->AsGroup() != nullptr && container->GetMembers().size() == 1) {
    onlyMember.Show();
    return false;
  }
  if (!paint.CanDelete()) {
    locked.Show();
    return false;
  }
  m_view.RefreshObject(&paint);
  (void)m_view.Deselect(&paint);
  m_view.ForgetHoverObject(&paint);
  if (m_view.m_pasteAnchor == &paint) m_view.m_pasteAnchor = nullptr;
  return m_view.GetModel()->RemoveObjectFrom(paint, *container, RecordingUndo(m_view));
}

void CEditCommands::DeleteObjects(bool includeGuides) {
  DocumentChange change(m_view);
  change.Open();
  OnceWarning locked(kTextLockedNotDeleted);
  OnceWarning onlyMember(kTextOnlyObjectOfGroup);
  std::vector<CMVCommonObj*> objects;
  for (const SelectionEntry& entry : m_view.GetSelection()) objects.push_back(entry.shape);
  for (CMVCommonObj* object : objects) {
    CMVMasterGroup* container = object ? ContainerOf(*object) : nullptr;
    if (container == nullptr) continue;
    if (CMVServiceObj* guide = object->AsServiceObj()) {
      if (includeGuides) {
        m_view.RefreshObject(guide);
        (void)m_view.GetModel()->DeleteServiceObject(*guide, *container, RecordingUndo(m_view));
      }
      continue;
    }
    if (CMVPaint* paint = object->AsPaint()) (void)RemoveObject(*paint, locked, onlyMember);
  }
  change.Close();
}

void CEditCommands::DeleteVertices() {
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  OnceWarning locked(kTextLockedNotDeleted);
  OnceWarning onlyMember(kTextOnlyObjectOfGroup);
  // Entries may go while the loop runs: work from the objects.
  std::vector<std::pair<CMVCommonObj*, std::vector<SubItemRecord>>> work;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (!entry.subItems.empty()) work.emplace_back(entry.shape, entry.subItems);
  for (auto& [object, records] : work) {
    CMVPaint* paint = object ? object->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    if (!paint->CanDelete()) {
      locked.Show();
      continue;
    }
    // Control points first; later rows move down as earlier ones go.
    std::vector<std::int32_t> controlRows;
    for (const SubItemRecord& r : records)
      if ((r.flags & kControlPointHandle) != 0) controlRows.push_back(r.a);
    std::sort(controlRows.begin(), controlRows.end());
    int removedRows = 0;
    for (std::int32_t row : controlRows)
      if (paint->RemoveControlPoint(undo, row - removedRows)) ++removedRows;

    CMVShape* shape = paint->AsShape();
    std::vector<std::pair<std::int32_t, std::int32_t>> vertices;  // section, vertex
    for (const SubItemRecord& r : records)
      if ((r.flags & kVertexHandles) != 0) vertices.emplace_back(r.a, r.b);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    bool objectGone = false;
    int sectionsRemoved = 0;
    for (std::size_t i = 0; shape != nullptr && i < vertices.size() && !objectGone;) {
      const std::int32_t sectionIndex = vertices[i].first;
      std::vector<std::int32_t> rows;
      for (; i < vertices.size() && vertices[i].first == sectionIndex; ++i) rows.push_back(vertices[i].second);
      const int index = sectionIndex - sectionsRemoved;
      CMVGeometrySection* section = shape->GetSection(index);
      if (section == nullptr) continue;
      const int flagged = static_cast<int>(rows.size());
      const int segments = CountVertexSegments(*section);
      const bool allFlagged = flagged == segments || (flagged == segments + 1 && SecondSegmentIsKind32(*section));
      if ((shape->GetSectionCount() == 1 && allFlagged) || shape->IsSingleSegment()) {
        objectGone = RemoveObject(*paint, locked, onlyMember);
      } else if (allFlagged || section->GetSegmentCount() <= 2) {
        shape->RemoveGeometrySection(undo, index);
        ++sectionsRemoved;
      } else {
        int removed = 0;
        for (std::int32_t row : rows)
          if (shape->DeleteVertex(undo, index, row - removed, true) > 0) ++removed;
      }
    }
    if (objectGone) continue;
    for (SelectionEntry& entry : m_view.Selection())
      if (entry.shape == object) entry.subItems.clear();
    m_view.RefreshObject(paint);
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

void CEditCommands::OnDelete() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    editor->DeleteForward();
    return;
  }
  DeleteSelection(true);
}

void CEditCommands::OnDuplicate() {
  if (m_view.GetSelection().empty()) return;
  DocumentChange change(m_view);
  change.Open();
  m_view.DuplicateSelection();
  // Copies of shapes whose properties are to be asked for on placing ask now.
  CMVDocument* model = m_view.GetModel();
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVPaint* copy = entry.shape ? entry.shape->AsPaint() : nullptr)
      (void)EditCustomPropertiesDialog(copy, model ? model->GetRecordingUndo() : nullptr);
  change.Close();
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
}

void CEditCommands::OnUpdateDelete(CCmdUI* ui) {
  ui->Enable(mv::ActiveTextEditor(m_view) != nullptr || !m_view.GetSelection().empty());
}

void CEditCommands::OnUpdateDuplicate(CCmdUI* ui) {
  ui->Enable(mv::ActiveTextEditor(m_view) == nullptr && !m_view.GetSelection().empty());
}

std::unique_ptr<CMVViewExtension> MakeEditCommands(CMavelView& view) { return std::make_unique<CEditCommands>(view); }
