// Replacing one object of a page or group by another (the Replace command):
// the newcomer takes the old object's identifier, name, place and placement,
// and whatever read the old object reads the newcomer. Undo command 96
// swaps the two back.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/dependency_graph.h"
#include "core/undo_manager.h"
#include "model/document/document_internal.h"
#include "model/document/mv_document.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint_internal.h"

namespace {

CMVMasterGroup* HoldingContainer(CMVPaint& object) {
  return object.GetOwner() ? object.GetOwner()->AsMasterGroup() : nullptr;
}

// Formula cells outside `tree` that read a cell inside it.
struct OutsideReader {
  CMVSIOwner* owner;
  CMVProperty* cell;
};

std::vector<OutsideReader> OutsideReaders(CMVDependencyGraph& graph, const std::vector<CMVSIOwner*>& tree) {
  std::vector<OutsideReader> readers;
  for (CMVSIOwner* o : tree) {
    for (const auto& [cell, number] : o->ListCells()) {
      for (const auto& [reader, owner] : graph.GetDependents(cell)) {
        if (std::find(tree.begin(), tree.end(), owner) != tree.end()) continue;
        bool known = false;
        for (const OutsideReader& r : readers) known = known || r.cell == reader;
        if (!known) readers.push_back({owner, reader});
      }
    }
  }
  return readers;
}

// What of `old`'s placement the replacement takes, but for the size.
// Copied formulas are put in identifier form through `old`, so that they
// read the same cells once the replacement stands in its place.
void TakePlacement(CMVPaint& replacement, CMVPaint& old) {
  if (replacement.IsOneDimensional() && old.IsOneDimensional()) {
    CMVEndPointCells* from = old.GetEndPointCells();
    CMVEndPointCells& to = replacement.Placement().EnsureEnds();
    if (from != nullptr) {
      to.beginX.CopyFrom(from->beginX);
      to.beginY.CopyFrom(from->beginY);
      to.endX.CopyFrom(from->endX);
      to.endY.CopyFrom(from->endY);
    }
    if (CMVConnectCells* glue = old.GetConnectCellsIfAny()) replacement.CopyConnectCellsFrom(*glue);
  } else if (!replacement.IsOneDimensional() && !old.IsOneDimensional()) {
    // The size follows once the replacement stands in the model (the
    // geometry is resized with it).
    replacement.AngleCell().CopyFrom(old.AngleCell());
    replacement.PinXCell().CopyFrom(old.PinXCell());
    replacement.PinYCell().CopyFrom(old.PinYCell());
    replacement.FlipXCell().CopyFrom(old.FlipXCell());
    replacement.FlipYCell().CopyFrom(old.FlipYCell());
  } else {
    // A line for a box or the other way round: only the place carries over.
    replacement.MoveTo(old.GetPinX(), old.GetPinY(), nullptr);
  }
  (void)mv::UnbindFormulasThrough(replacement, old);
}

// The cells TakePlacement hands over.
std::vector<CMVProperty*> PlacementCells(CMVPaint& object) {
  if (object.IsOneDimensional()) {
    CMVEndPointCells* ends = object.GetEndPointCells();
    if (ends == nullptr) return {};
    return {&ends->beginX, &ends->beginY, &ends->endX, &ends->endY};
  }
  return {&object.AngleCell(), &object.PinXCell(), &object.PinYCell(), &object.FlipXCell(), &object.FlipYCell()};
}

}  // namespace

std::unique_ptr<CMVPaint> CMVDocument::DetachObject(CMVPaint& object, CMVMasterGroup& container) {
  if (container.IndexOf(&object) < 0) return nullptr;
  std::unique_ptr<CMVCommand> command = TakeObjectOut(object, container, nullptr);
  auto* record = dynamic_cast<mv::DeletedObjectRecord*>(command->GetSaved());
  return record ? std::move(record->object) : nullptr;
}

std::unique_ptr<CMVPaint> CMVDocument::SwapObjects(CMVPaint& current, std::unique_ptr<CMVPaint> incoming,
                                                   CMVMasterGroup& container, int index) {
  NoteObjectChanged(current);
  const std::vector<CMVSIOwner*> leaving = mv::ObjectTree(current);
  // Readers are put in identifier form while the cells they read still
  // exist; they are compiled again against the newcomer.
  const std::vector<OutsideReader> readers = OutsideReaders(m_graph, leaving);
  for (CMVSIOwner* o : leaving) m_graph.UnbindDependents(o);
  for (CMVSIOwner* o : leaving) m_graph.RemoveOwner(o, false, nullptr);
  if (current.IsOneDimensional() && m_connections != nullptr) {
    const auto id = static_cast<std::int32_t>(current.GetObjectIdValue());
    m_connections->ClearBeginTarget(id);
    m_connections->ClearEndTarget(id);
  }
  UnregisterObjectTree(current);
  std::unique_ptr<CMVPaint> taken = container.Detach(current, nullptr);

  CMVPaint& placed = container.InsertAt(index, std::move(incoming), nullptr);
  RegisterObjectTree(placed);
  for (CMVSIOwner* o : mv::ObjectTree(placed)) {
    RelinkFormulas(*o);
    o->AttachIds(0, nullptr);
  }
  for (const OutsideReader& r : readers) {
    if (r.cell->HasFormula()) RestoreFormula(*r.owner, r.cell, r.owner->FindNumber(r.cell), nullptr);
  }
  AddPending(&placed);
  NoteObjectChanged(placed);
  return taken;
}

CMVPaint* CMVDocument::ReplaceObject(CMVPaint& old, std::unique_ptr<CMVPaint> replacement, CMVUndoManager* undo) {
  CMVMasterGroup* container = HoldingContainer(old);
  const int index = container ? container->IndexOf(&old) : -1;
  if (replacement == nullptr || index < 0) return nullptr;
  replacement->SetId(old.GetObjectIdValue());
  replacement->SetSubIdValue(old.GetSubIdValue());
  replacement->NameCell().CopyValueFrom(old.NameCell());
  TakePlacement(*replacement, old);
  const bool resize = !replacement->IsOneDimensional() && !old.IsOneDimensional();
  const MVDPoint size{old.GetWidth(), old.GetHeight()};
  CMVPaint* placed = replacement.get();
  auto record = std::make_unique<mv::ReplacedObjectRecord>();
  record->object = SwapObjects(old, std::move(replacement), *container, index);
  record->container = container;
  record->index = index;
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdObjectReplaced, static_cast<CMVPlaceObject*>(placed), std::move(record)));
  } else {
    record->object->Release(0);
  }
  // The cells were taken over without the change protocol: what reads them
  // is computed again. The size goes through the resize protocol, which
  // fits the geometry (elliptic arcs included) to the new frame; undo takes
  // it back before the objects change places again.
  for (CMVProperty* cell : PlacementCells(*placed)) placed->PropagateCellChange(cell);
  if (resize) (void)placed->ResizeTo(size, 0, 0, undo);
  SetModified(true);
  return placed;
}
