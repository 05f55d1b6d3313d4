#include "model/shapes/master_group.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"

// ---------------------------------------------------------------------------
// Owner side

CMVPaint* CMVMasterGroup::GetNextAfter(CMVPaint* member) {
  if (member == nullptr) return GetPaintAt(0);
  const int at = IndexOf(member);
  return at < 0 ? nullptr : GetPaintAt(at + 1);
}

CMVPaint* CMVMasterGroup::GetPrevBefore(CMVPaint* member) {
  if (member == nullptr) return GetPaintAt(GetPaintCount() - 1);
  const int at = IndexOf(member);
  return at < 0 ? nullptr : GetPaintAt(at - 1);
}

CMVPaint* CMVMasterGroup::FindPaintById(std::int32_t id) {
  for (const auto& paint : m_paints) {
    if (static_cast<std::int32_t>(paint->GetObjectIdValue()) == id) return paint.get();
    if (CMVMasterGroup* group = paint->AsMasterGroup()) {
      if (CMVPaint* found = group->FindPaintById(id)) return found;
    }
  }
  return nullptr;
}

CMVCommonObj* CMVMasterGroup::FindServiceObjById(std::int32_t id) {
  for (const auto& service : m_services) {
    if (static_cast<std::int32_t>(service->GetObjectIdValue()) == id) return service.get();
  }
  return nullptr;
}

std::uint32_t CMVMasterGroup::NextSubId() { return m_subIds.NewId(); }

void CMVMasterGroup::ClaimSubId(std::uint32_t subId) { m_subIds.ClaimId(subId); }

bool CMVMasterGroup::Contains(const CMVObject* object) {
  if (object == nullptr) return false;
  for (const auto& paint : m_paints) {
    if (static_cast<const CMVObject*>(paint.get()) == object) return true;
    if (CMVMasterGroup* group = paint->AsMasterGroup(); group && group->Contains(object)) return true;
  }
  for (const auto& service : m_services) {
    if (static_cast<const CMVObject*>(service.get()) == object) return true;
  }
  return false;
}

CMVCommonObj& CMVMasterGroup::InsertServiceAt(int index, std::unique_ptr<CMVCommonObj> object) {
  CMVCommonObj& inserted = CMVServiceObjContainer::InsertServiceAt(index, std::move(object));
  (void)inserted.SetOwner(this);
  return inserted;
}

// ---------------------------------------------------------------------------
// Lookups

bool CMVMasterGroup::ContainsDeep(const CMVCommonObj* object) {
  if (object == nullptr) return false;
  for (const auto& paint : m_paints) {
    if (static_cast<const CMVCommonObj*>(paint.get()) == object) return true;
    if (CMVMasterGroup* group = paint->AsMasterGroup(); group && group->ContainsDeep(object)) return true;
  }
  return IndexOfService(object) >= 0;
}

bool CMVMasterGroup::ContainsPaintDeep(const CMVPaint* object) {
  for (const auto& paint : m_paints) {
    if (paint.get() == object) return true;
    if (CMVMasterGroup* group = paint->AsMasterGroup(); group && group->ContainsPaintDeep(object)) return true;
  }
  return false;
}

CMVMasterGroup* CMVMasterGroup::GetDirectContainerOf(CMVCommonObj& object) {
  if (IndexOfService(&object) >= 0) return this;
  CMVPaintOwner* owner = object.GetOwner();
  CMVMasterGroup* container = owner ? owner->AsMasterGroup() : nullptr;
  if (container == nullptr) return nullptr;
  while (container != this) {
    CMVPaint* group = container->AsPaint();
    if (group == nullptr) return nullptr;
    CMVPaintOwner* parentOwner = group->GetOwner();
    CMVMasterGroup* parent = parentOwner ? parentOwner->AsMasterGroup() : nullptr;
    if (parent == this) return container;
    if (parent == nullptr) return nullptr;
    container = parent;
  }
  return this;
}

CMVPaint* CMVMasterGroup::FindByName(std::u16string_view name) {
  for (const auto& paint : m_paints) {
    if (CMVPaint* found = paint->FindByName(name)) return found;
  }
  return nullptr;
}

CMVCommonObj* CMVMasterGroup::FindBySubId(std::uint32_t subId) {
  for (const auto& paint : m_paints) {
    if (paint->GetSubId() == subId) return paint.get();
  }
  for (const auto& service : m_services) {
    if (service->GetSubId() == subId) return service.get();
  }
  return nullptr;
}

int CMVMasterGroup::CountDeep() {
  int count = GetPaintCount();
  for (const auto& paint : m_paints) {
    if (CMVMasterGroup* group = paint->AsMasterGroup()) count += group->CountDeep();
  }
  return count;
}

CMVPlaceObject* CMVMasterGroup::HitTest(const CMVTool& tool, const MVDPoint& point) {
  for (auto it = m_paints.rbegin(); it != m_paints.rend(); ++it) {
    if (CMVPlaceObject* hit = (*it)->HitTestPoint(tool, point)) return hit;
  }
  return nullptr;
}

void CMVMasterGroup::Draw(CMVTool& tool, bool shadowsBeneath) {
  // The pass values of PaintText: 0 everything, 1 without shadow, 2 only
  // the shadow.
  const auto pass = [this, &tool](int flags) {
    for (CMVPaint* paint : GetMembers()) (void)paint->PaintText(tool, flags);
  };
  if (shadowsBeneath) {
    pass(2);
    pass(1);
  } else {
    pass(0);
  }
}

void CMVMasterGroup::OnPaintInserted(CMVPaint& object) { (void)object.SetOwner(this); }

// ---------------------------------------------------------------------------
// Stacking order

namespace {

using Placed = std::vector<std::pair<std::int32_t, CMVPaint*>>;

// The objects with their indices, ascending; the list is rewritten in that
// order.
Placed SortedByIndex(CMVMasterGroup& container, std::vector<CMVPaint*>& objects) {
  Placed placed;
  for (CMVPaint* object : objects) {
    const std::int32_t index = container.IndexOf(object);
    assert(index >= 0 && "stacking commands move members of their container");
    placed.emplace_back(index, object);
  }
  std::sort(placed.begin(), placed.end());
  objects.clear();
  for (const auto& entry : placed) objects.push_back(entry.second);
  return placed;
}

bool IsListed(const std::vector<CMVPaint*>& objects, const CMVPaint* object) {
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

void AddOrderCommand(CMVUndoManager* undo, int type, CMVMasterGroup* container, std::vector<CMVPaint*> objects,
                     std::vector<std::int32_t> indices) {
  if (undo == nullptr) return;
  auto record = std::make_unique<mv::StackingRecord>();
  record->container = container;
  record->objects = std::move(objects);
  record->indices = std::move(indices);
  undo->Add(std::make_unique<CMVCommand>(type, nullptr, std::move(record)));
}

}  // namespace

void CMVMasterGroup::RecordOrder(CMVUndoManager* undo, int commandType, const std::vector<CMVPaint*>& objects) {
  if (undo == nullptr) return;
  std::vector<CMVPaint*> sorted = objects;
  std::vector<std::int32_t> indices;
  for (const auto& [index, object] : SortedByIndex(*this, sorted)) indices.push_back(index);
  AddOrderCommand(undo, commandType, this, std::move(sorted), std::move(indices));
}

void CMVMasterGroup::InvalidateObjects(const std::vector<CMVPaint*>& objects) {
  for (CMVPaint* object : objects) {
    if (mv::IPaintDocument* document = object->GetPaintDocument()) document->ObjectChanged(*object);
  }
}

void CMVMasterGroup::SendToBack(CMVUndoManager* undo, std::vector<CMVPaint*>& objects) {
  RecordOrder(undo, kCmdToBack, objects);
  InvalidateObjects(objects);
  const Placed placed = SortedByIndex(*this, objects);
  std::vector<std::unique_ptr<CMVPaint>> taken;  // highest index first
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) taken.push_back(Detach(*it->second));
  for (auto& object : taken) m_paints.insert(m_paints.begin(), std::move(object));
  ++m_listVersion;
}

void CMVMasterGroup::BringToFront(CMVUndoManager* undo, std::vector<CMVPaint*>& objects) {
  RecordOrder(undo, kCmdToFront, objects);
  InvalidateObjects(objects);
  const Placed placed = SortedByIndex(*this, objects);
  std::vector<std::unique_ptr<CMVPaint>> taken;
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) taken.push_back(Detach(*it->second));
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) m_paints.push_back(std::move(*it));
  ++m_listVersion;
}

void CMVMasterGroup::SendBackward(CMVUndoManager* undo, std::vector<CMVPaint*>& objects) {
  RecordOrder(undo, kCmdBackward, objects);
  InvalidateObjects(objects);
  (void)SortedByIndex(*this, objects);
  for (CMVPaint* object : objects) {
    const int at = IndexOf(object);
    int below = at - 1;
    while (below >= 0 && IsListed(objects, GetPaintAt(below))) --below;
    if (below < 0) continue;
    std::unique_ptr<CMVPaint> taken = Detach(*object);
    m_paints.insert(m_paints.begin() + below, std::move(taken));
    ++m_listVersion;
  }
}

void CMVMasterGroup::BringForward(CMVUndoManager* undo, std::vector<CMVPaint*>& objects) {
  RecordOrder(undo, kCmdForward, objects);
  InvalidateObjects(objects);
  (void)SortedByIndex(*this, objects);
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    const int at = IndexOf(*it);
    int above = at + 1;
    while (above < GetPaintCount() && IsListed(objects, GetPaintAt(above))) ++above;
    if (above >= GetPaintCount()) continue;
    std::unique_ptr<CMVPaint> taken = Detach(**it);
    // The child above moved down by one: the object goes right above it.
    m_paints.insert(m_paints.begin() + above, std::move(taken));
    ++m_listVersion;
  }
}

void CMVMasterGroup::RestoreOrder(int commandType, CMVUndoManager* undo, const std::vector<CMVPaint*>& objects,
                                  const std::vector<std::int32_t>& indices) {
  assert(objects.size() == indices.size() && "one index per object");
  AddOrderCommand(undo, commandType, this, objects, indices);
  InvalidateObjects(objects);
  std::vector<std::unique_ptr<CMVPaint>> taken;
  for (CMVPaint* object : objects) taken.push_back(Detach(*object));
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const int at = std::clamp(indices[i], 0, GetPaintCount());
    m_paints.insert(m_paints.begin() + at, std::move(taken[i]));
    ++m_listVersion;
  }
}

int CMVMasterGroup::SortByStackingOrder(std::vector<CMVCommonObj*>& objects) {
  std::erase_if(objects, [this](CMVCommonObj* object) { return !ContainsDeep(object); });
  if (objects.size() >= 2) std::stable_sort(objects.begin(), objects.end(), IsBelowInStacking);
  return static_cast<int>(objects.size());
}

int CMVMasterGroup::SortByStackingOrder(std::vector<CMVPaint*>& objects) {
  std::vector<CMVCommonObj*> common(objects.begin(), objects.end());
  const int count = SortByStackingOrder(common);
  objects.clear();
  for (CMVCommonObj* object : common) objects.push_back(object->AsPaint());
  return count;
}

bool mv::ApplyStackingCommand(CMVCommand& command, CMVUndoManager* inverse) {
  auto* record = dynamic_cast<StackingRecord*>(command.GetSaved());
  if (record == nullptr || record->container == nullptr || record->objects.size() != record->indices.size()) {
    return false;
  }
  CMVMasterGroup& container = *record->container;
  for (CMVPaint* object : record->objects) {
    if (container.IndexOf(object) < 0) return false;
  }
  std::vector<CMVPaint*> objects = record->objects;
  switch (command.GetType()) {
    case CMVMasterGroup::kCmdToBack:
    case CMVMasterGroup::kCmdToFront:
    case CMVMasterGroup::kCmdBackward:
    case CMVMasterGroup::kCmdForward:
      // The inverse of a command is its restore (256 -> 252 and so on).
      container.RestoreOrder(command.GetType() - 4, inverse, objects, record->indices);
      return true;
    case CMVMasterGroup::kCmdRestoredToBack: container.SendToBack(inverse, objects); return true;
    case CMVMasterGroup::kCmdRestoredToFront: container.BringToFront(inverse, objects); return true;
    case CMVMasterGroup::kCmdRestoredBackward: container.SendBackward(inverse, objects); return true;
    case CMVMasterGroup::kCmdRestoredForward: container.BringForward(inverse, objects); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Stacking order of two objects anywhere

namespace {

// An object and the chain of what holds it: nodes[0] is the object, nodes[k]
// holds nodes[k-1] (a group's paint object, finally the page), containers[k-1]
// is the list in which nodes[k-1] stands.
struct Ancestry {
  std::vector<CMVSIOwner*> nodes;
  std::vector<CMVMasterGroup*> containers;
};

Ancestry AncestryOf(CMVCommonObj* object) {
  Ancestry chain;
  chain.nodes.push_back(object);
  for (CMVCommonObj* current = object; current != nullptr;) {
    CMVPaintOwner* owner = current->GetOwner();
    if (owner == nullptr || owner->AsSIOwner() == nullptr) break;
    chain.containers.push_back(owner->AsMasterGroup());
    chain.nodes.push_back(owner->AsSIOwner());
    current = owner->AsCommonObj();
  }
  return chain;
}

constexpr int kPageTypeCode = 44;

}  // namespace

bool IsBelowInStacking(CMVCommonObj* a, CMVCommonObj* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  const Ancestry chainA = AncestryOf(a);
  const Ancestry chainB = AncestryOf(b);
  for (std::size_t i = 1; i < chainA.nodes.size(); ++i) {
    const auto found = std::find(chainB.nodes.begin() + 1, chainB.nodes.end(), chainA.nodes[i]);
    if (found == chainB.nodes.end()) continue;
    const std::size_t j = static_cast<std::size_t>(found - chainB.nodes.begin());
    CMVSIOwner* holderA = chainA.nodes[i - 1];
    CMVSIOwner* holderB = chainB.nodes[j - 1];
    CMVMasterGroup* container = chainA.containers[i - 1];
    if (container == nullptr) return false;
    return container->IndexOf(holderA->AsPaint()) < container->IndexOf(holderB->AsPaint());
  }
  // No container holds both (different pages, or an object outside any):
  // the outermost holders are compared, pages ranking above.
  if (chainA.nodes.back()->GetTypeCode() == kPageTypeCode) return false;
  return chainB.nodes.back()->GetTypeCode() == kPageTypeCode;
}

void CMVMasterGroup::RecompileContentsFrom(CMVMasterGroup& source, const mv::IPastedIdMap* ids) {
  RecompileFormulasFrom(source, ids);
  RecompileServiceFormulasFrom(source, nullptr);
}
