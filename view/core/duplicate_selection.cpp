// Duplicating the selection: the Duplicate command and the copying drags.
// Each container's selected objects go through one object fragment, so that
// connectors glued within the duplicated set stay glued among the copies and
// an end glued to something left behind comes out free.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "fileformat/binary/object_fragment.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"

void CMavelView::DuplicateSelection() {
  CMVDocument* model = GetModel();
  if (model == nullptr) return;
  // A single object picked since the last duplicate starts a new row.
  if (m_pasteCount == 1 && GetFirstSelected() != m_pasteAnchor && m_selection.size() == 1) ResetPasteState();
  m_pasteCount = 1;
  m_glueCheckList.clear();
  SortSelectionByStackingOrder(*this);

  // The containers in order of first appearance, with the entries they hold.
  struct Batch {
    CMVMasterGroup* container;
    std::vector<std::size_t> entries;
  };
  std::vector<Batch> batches;
  for (std::size_t i = 0; i < m_selection.size(); ++i) {
    CMVPaint* paint = m_selection[i].shape ? m_selection[i].shape->AsPaint() : nullptr;
    CMVPaintOwner* owner = paint ? paint->GetOwner() : nullptr;
    CMVMasterGroup* container = owner ? owner->AsMasterGroup() : nullptr;
    if (container == nullptr) continue;  // stays selected as it is
    auto it = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.container == container; });
    if (it == batches.end()) it = batches.insert(batches.end(), Batch{container, {}});
    it->entries.push_back(i);
  }

  std::vector<CMVPaint*> copies;
  for (const Batch& batch : batches) {
    std::vector<CMVPaint*> sources;
    for (std::size_t i : batch.entries) sources.push_back(m_selection[i].shape->AsPaint());
    std::vector<std::uint8_t> fragment;
    try {
      fragment = mv::WriteObjectFragment(*model, sources);
    } catch (const std::exception&) {
      continue;  // an object that cannot write itself is not copied
    }
    auto pasted = mv::PasteObjectFragment(fragment, *model, *batch.container, model->GetRecordingUndo());
    if (!pasted.ok() || pasted.value().size() != sources.size()) continue;
    for (std::size_t k = 0; k < batch.entries.size(); ++k) {
      CMVPaint* copy = pasted.value()[k];
      m_selection[batch.entries[k]].shape = copy;
      m_selection[batch.entries[k]].subItems.clear();
      m_pasteAnchor = copy;
      m_glueCheckList.push_back(sources[k]);
      copies.push_back(copy);
    }
  }
  mv::RecalcWithNearbyIndex(*this, true);

  // The copies' moves are not recorded: undo takes the copies out instead.
  for (CMVPaint* copy : copies) {
    copy->MoveBy(m_pasteOffset, nullptr);
    copy->RecalcBounds();
    RefreshObject(copy);
  }
}
