// The document's object operations: adding and removing objects of pages
// and groups, moving them between containers, grouping and ungrouping, with
// the undo commands 3, 4, 91 to 95 and their replay (96, replacing, in
// document_replace.cpp).
#include <algorithm>
#include <cassert>

#include "core/undo_manager.h"
#include "model/connectors/mv_group.h"
#include "model/document/document_internal.h"
#include "model/document/mv_document.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"

// A member of a group to be, and the sub-identifier it has in the group.
struct CMVDocument::MemberEntry {
  CMVPaint* member;
  std::uint32_t subId;
};

// Where a member stood before it went into a group, and the highest
// sub-identifier its container had handed out then.
struct CMVDocument::MemberPlace {
  CMVPaint* member;
  CMVMasterGroup* container;  // not owned
  std::int32_t index;
  std::uint32_t subId;
  std::uint32_t containerHighest;
};

namespace {

// Command 4: the members' places before grouping, in stacking order.
struct GroupedRecord final : MVCommandRecord {
  std::vector<CMVDocument::MemberPlace> places;
};

// Command 3: a dissolved group, kept with its parent, index and the members
// with their sub-identifiers inside it.
struct UngroupedRecord final : MVCommandRecord {
  void Detach() override { (void)group.release(); }
  std::unique_ptr<CMVGroup> group;
  CMVMasterGroup* parent = nullptr;  // not owned
  std::int32_t index = 0;
  std::uint32_t parentHighest = 0;   // the parent's highest sub-identifier before the members came
  std::vector<std::pair<CMVPaint*, std::uint32_t>> members;
};

// Command 95: where an object stood before a move, and the highest
// sub-identifiers of both containers then, so that undo leaves the
// containers' numbering as it was.
struct MovedRecord final : MVCommandRecord {
  CMVMasterGroup* container = nullptr;  // not owned
  std::int32_t index = 0;
  std::uint32_t subId = 0;
  std::uint32_t containerHighest = 0;
  CMVMasterGroup* into = nullptr;       // not owned
  std::uint32_t intoHighest = 0;
};

// Commands 93 and 94: a service object's container and place in its service
// list; 93 keeps the removed object.
struct ServiceRecord final : MVCommandRecord {
  void Detach() override { (void)object.release(); }
  std::unique_ptr<CMVCommonObj> object;
  CMVMasterGroup* container = nullptr;  // not owned
  std::int32_t index = -1;
};

CMVMasterGroup* ContainerOf(CMVPaint& object) {
  return object.GetOwner() ? object.GetOwner()->AsMasterGroup() : nullptr;
}

CMVPaint* PaintOf(CMVObject* target) {
  CMVPlaceObject* placed = target ? target->AsPlaceObject() : nullptr;
  return placed ? placed->AsPaint() : nullptr;
}

// A paint owned through its CMVPaint base, for the containers' interfaces.
std::unique_ptr<CMVPaint> AsPaintPointer(std::unique_ptr<CMVGroup> group) {
  return std::unique_ptr<CMVPaint>(static_cast<CMVPaint*>(group.release()));
}

}  // namespace

bool CMVDocument::IsObjectCommand(int type) {
  switch (type) {
    case kCmdUngrouped:
    case kCmdGrouped:
    case CMVPaintObjContainer::kCmdObjectDeleted:
    case CMVPaintObjContainer::kCmdObjectAdded:
    case kCmdObjectMoved:
    case kCmdServiceObjectDeleted:
    case kCmdServiceObjectAdded:
    case kCmdObjectReplaced:
    case CMVGroup::kCmdFlags: return true;
    default: return false;
  }
}

void CMVDocument::RegisterObjectTree(CMVSIOwner& object) {
  for (CMVSIOwner* o : mv::ObjectTree(object)) {
    std::int32_t id = 0;
    if (o->GetObjectId(id)) RegisterShape(id, o);
  }
}

void CMVDocument::UnregisterObjectTree(CMVSIOwner& object) {
  for (CMVSIOwner* o : mv::ObjectTree(object)) {
    std::int32_t id = 0;
    if (o->GetObjectId(id) && FindShapeById(id) == o) UnregisterObject(id);
  }
}

bool CMVDocument::IsBelowInStackingOrder(CMVCommonObj* a, CMVCommonObj* b) const { return IsBelowInStacking(a, b); }

int CMVDocument::SortByStackingOrder(CMVMasterGroup& container, std::vector<CMVPaint*>& objects) const {
  return container.SortByStackingOrder(objects);
}

// ---------------------------------------------------------------------------
// Adding, removing and moving

CMVPaint& CMVDocument::AddObject(std::unique_ptr<CMVPaint> object, CMVMasterGroup& container, int index,
                                 CMVUndoManager* undo) {
  CMVPaint& added = container.InsertAt(index, std::move(object), undo);
  RegisterObjectTree(added);
  AddPending(&added);
  return added;
}

CMVServiceObj& CMVDocument::AddServiceObject(std::unique_ptr<CMVServiceObj> object, CMVMasterGroup& container,
                                             int index, CMVUndoManager* undo) {
  CMVCommonObj& added = container.InsertServiceAt(index, std::unique_ptr<CMVCommonObj>(object.release()));
  CMVServiceObj& service = *added.AsServiceObj();
  RegisterServiceObject(static_cast<std::int32_t>(service.GetObjectIdValue()), &service);
  if (undo) {
    auto record = std::make_unique<ServiceRecord>();
    record->container = &container;
    undo->Add(std::make_unique<CMVCommand>(kCmdServiceObjectAdded, &service, std::move(record)));
  }
  return service;
}

std::unique_ptr<CMVCommand> CMVDocument::TakeServiceOut(CMVServiceObj& object, CMVMasterGroup& container,
                                                        CMVUndoManager* undo) {
  // Views drop their references before the object goes.
  for (IMVDocumentObserver* o : m_observers) o->OnServiceObjectRemoving(object);
  object.ExpireReferences();  // undo may keep the guide; scripts may not
  NoteObjectChanged(object);
  // Shapes glued to the guide keep their place; their glue formulas go,
  // recorded so that undo glues them again.
  object.RemoveFromGraph(undo);
  const std::int32_t id = static_cast<std::int32_t>(object.GetObjectIdValue());
  if (FindServiceObjectById(id) == &object) UnregisterObject(id);
  auto record = std::make_unique<ServiceRecord>();
  record->container = &container;
  record->object = container.DetachService(object, &record->index);
  return std::make_unique<CMVCommand>(kCmdServiceObjectDeleted, &object, std::move(record));
}

bool CMVDocument::DeleteServiceObject(CMVServiceObj& object, CMVMasterGroup& container, CMVUndoManager* undo) {
  if (container.IndexOfService(&object) < 0) return false;
  std::unique_ptr<CMVCommand> command = TakeServiceOut(object, container, undo);
  if (undo) undo->Add(std::move(command));
  SetModified(true);
  return true;
}

void CMVDocument::RegisterServiceObjects(CMVMasterGroup& container) {
  for (int i = 0; i < container.GetServiceCount(); ++i) {
    CMVCommonObj* member = container.GetServiceAt(i);
    std::int32_t id = 0;
    if (member && member->AsServiceObj() && member->GetObjectId(id)) RegisterServiceObject(id, member);
  }
}

std::unique_ptr<CMVCommand> CMVDocument::TakeObjectOut(CMVPaint& object, CMVMasterGroup& container,
                                                       CMVUndoManager* undo) {
  for (IMVDocumentObserver* o : m_observers) o->OnObjectRemoving(object);
  NoteObjectChanged(object);
  // Connector ends glued to what leaves are let go, recorded so that undo
  // glues them again.
  if (m_connections == m_ownConnections.get()) {
    for (CMVSIOwner* o : mv::ObjectTree(object)) {
      std::int32_t id = 0;
      if (o->GetObjectId(id)) m_ownConnections->ForgetObject(id, undo);
    }
  }
  for (CMVSIOwner* o : mv::ObjectTree(object)) o->RemoveFromGraph(undo);
  UnregisterObjectTree(object);
  int index = -1;
  std::unique_ptr<CMVPaint> taken = container.Detach(object, &index);
  CMVPlaceObject* target = taken.get();
  return std::make_unique<CMVCommand>(CMVPaintObjContainer::kCmdObjectDeleted, target,
                                      std::make_unique<mv::DeletedObjectRecord>(std::move(taken), &container, index));
}

void CMVDocument::EndScriptReferences(CMVPaint& object) {
  object.ExpireReferences();
  if (CMVText* text = object.GetTextBlockIfAny()) {
    text->ExpireReferences();
    for (std::int32_t i = 0; i < text->GetCharacterCount(); ++i) text->GetCharacter(i)->ExpireReferences();
    for (std::int32_t i = 0; i < text->GetParagraphCount(); ++i) text->GetParagraph(i)->ExpireReferences();
  }
  if (CMVMasterGroup* members = object.AsMasterGroup()) EndScriptReferencesWithin(*members);
}

void CMVDocument::EndScriptReferencesWithin(CMVMasterGroup& container) {
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    if (CMVPaint* member = container.GetPaintAt(i)) EndScriptReferences(*member);
  }
  for (int i = 0; i < container.GetServiceCount(); ++i) {
    if (CMVCommonObj* service = container.GetServiceAt(i)) service->ExpireReferences();
  }
}

bool CMVDocument::RemoveObjectFrom(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* undo) {
  if (container.IndexOf(&object) < 0) return false;
  EndScriptReferences(object);
  std::unique_ptr<CMVCommand> command = TakeObjectOut(object, container, undo);
  if (undo) {
    undo->Add(std::move(command));
  } else if (auto* record = dynamic_cast<mv::DeletedObjectRecord*>(command->GetSaved())) {
    record->object->Release(0);
  }
  SetModified(true);
  return true;
}

bool CMVDocument::MoveObjectToContainer(CMVPaint& object, CMVMasterGroup& container, int index,
                                        CMVUndoManager* undo) {
  CMVMasterGroup* from = ContainerOf(object);
  if (from == nullptr) return false;
  int at = -1;
  std::unique_ptr<CMVPaint> taken = from->Detach(object, &at);
  if (taken == nullptr) return false;
  if (undo) {
    auto record = std::make_unique<MovedRecord>();
    record->container = from;
    record->index = at;
    record->subId = object.GetSubId();
    record->containerHighest = from->GetSubIdManager().GetHighestId();
    record->into = &container;
    record->intoHighest = container.GetSubIdManager().GetHighestId();
    undo->Add(std::make_unique<CMVCommand>(kCmdObjectMoved, static_cast<CMVPlaceObject*>(&object), std::move(record)));
  }
  (void)container.InsertAt(index, std::move(taken), nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Grouping

CMVGroup* CMVDocument::GroupObjects(const std::vector<CMVPaint*>& objects, CMVUndoManager* undo) {
  if (objects.empty()) return nullptr;
  CMVMasterGroup* parent = ContainerOf(*objects.front());
  if (parent == nullptr) return nullptr;
  MVDPoint low{1e301, 1e301};
  MVDPoint high{-1e301, -1e301};
  for (CMVPaint* object : objects) {
    const double w = object->GetWidth();
    const double h = object->GetHeight();
    for (const MVDPoint corner : {MVDPoint{0, 0}, MVDPoint{0, h}, MVDPoint{w, h}, MVDPoint{w, 0}}) {
      const MVDPoint p = parent->WorldToLocal(object->LocalToWorld(corner));
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  }
  const MVDPoint centre{(low.x + high.x) / 2, (low.y + high.y) / 2};
  std::unique_ptr<CMVGroup> group =
      CMVGroup::CreateNew(parent, static_cast<std::uint32_t>(NewObjectId()), centre, high.x - low.x, high.y - low.y);
  return &MoveObjectsToGroup(std::move(group), objects, *parent, -1, undo);
}

CMVGroup& CMVDocument::MoveObjectsToGroup(std::unique_ptr<CMVGroup> group, std::vector<CMVPaint*> objects,
                                          CMVMasterGroup& parent, int index, CMVUndoManager* undo) {
  std::stable_sort(objects.begin(), objects.end(), [](CMVPaint* a, CMVPaint* b) { return IsBelowInStacking(a, b); });
  std::vector<MemberEntry> members;
  for (CMVPaint* object : objects) members.push_back({object, object->GetSubId()});
  return PutIntoGroup(std::move(group), std::move(members), parent, index, undo);
}

CMVGroup& CMVDocument::PutIntoGroup(std::unique_ptr<CMVGroup> group, std::vector<MemberEntry> members,
                                    CMVMasterGroup& parent, int index, CMVUndoManager* undo) {
  auto record = std::make_unique<GroupedRecord>();
  for (const MemberEntry& entry : members) {
    CMVMasterGroup* container = ContainerOf(*entry.member);
    assert(container && "members come out of a container");
    record->places.push_back({entry.member, container, container->IndexOf(entry.member), entry.member->GetSubId(),
                              container->GetSubIdManager().GetHighestId()});
  }
  std::vector<std::unique_ptr<CMVPaint>> taken;
  for (const MemberEntry& entry : members) taken.push_back(ContainerOf(*entry.member)->Detach(*entry.member));

  CMVGroup& added = *parent.InsertAt(index, AsPaintPointer(std::move(group)), nullptr).AsGroup();
  RegisterShape(static_cast<std::int32_t>(added.GetObjectIdValue()), &added);
  // Adding hands out sub-identifiers the members then give back for their
  // own: the numbering continues from where it stood.
  std::uint32_t highest = added.GetSubIdManager().GetHighestId();
  for (std::size_t k = 0; k < taken.size(); ++k) {
    CMVPaint& member = added.AddPaint(std::move(taken[k]), nullptr);
    member.SetSubIdValue(members[k].subId);
    highest = std::max(highest, members[k].subId);
  }
  added.GetSubIdManager().SetHighestId(highest);
  NoteObjectChanged(added);
  AddPending(&added);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdGrouped, static_cast<CMVPlaceObject*>(&added), std::move(record)));
  return added;
}

std::unique_ptr<CMVCommand> CMVDocument::DissolveGroup(CMVGroup& group, const std::vector<MemberPlace>* places,
                                                       CMVUndoManager* undo) {
  CMVMasterGroup* parent = ContainerOf(group);
  assert(parent && "a dissolved group stands in a container");
  NoteObjectChanged(group);
  auto record = std::make_unique<UngroupedRecord>();
  record->parent = parent;
  record->parentHighest = parent->GetSubIdManager().GetHighestId();
  for (CMVPaint* member : group.GetMembers()) record->members.emplace_back(member, member->GetSubId());
  // The group leaves first so that the members find their indices as they
  // were; it keeps its owner, so members still map through it.
  std::unique_ptr<CMVPaint> taken = parent->Detach(group, &record->index);
  if (places) {
    for (const MemberPlace& place : *places) {
      std::unique_ptr<CMVPaint> member = group.Detach(*place.member);
      if (member == nullptr) continue;
      CMVPaint& back = place.container->InsertAt(place.index, std::move(member), nullptr);
      back.SetSubIdValue(place.subId);
    }
    for (const MemberPlace& place : *places) place.container->GetSubIdManager().SetHighestId(place.containerHighest);
  } else {
    const bool flipX = group.GetFlipX();
    const bool flipY = group.GetFlipY();
    int k = 0;
    for (const auto& [member, subId] : record->members) {
      if (flipX) member->FlipHorizontal(undo, false);
      if (flipY) member->FlipVertical(undo, false);
      (void)parent->InsertAt(record->index + k++, group.Detach(*member), nullptr);
    }
  }
  group.RemoveFromGraph(undo);
  UnregisterObject(static_cast<std::int32_t>(group.GetObjectIdValue()));
  AddPending(this);
  record->group.reset(static_cast<CMVGroup*>(taken.release()));
  CMVPlaceObject* target = record->group.get();
  return std::make_unique<CMVCommand>(kCmdUngrouped, target, std::move(record));
}

bool CMVDocument::Ungroup(CMVGroup& group, CMVUndoManager* undo) {
  if (ContainerOf(group) == nullptr || ContainerOf(group)->IndexOf(&group) < 0) return false;
  std::unique_ptr<CMVCommand> command = DissolveGroup(group, nullptr, undo);
  if (undo) {
    undo->Add(std::move(command));
  } else if (auto* record = dynamic_cast<UngroupedRecord*>(command->GetSaved())) {
    record->group->Release(0);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Replay

bool CMVDocument::ApplyObjectCommand(CMVCommand& command, CMVUndoManager* undo) {
  switch (command.GetType()) {
    case CMVPaintObjContainer::kCmdObjectAdded: {
      // Undoing an addition: the object leaves, kept by the inverse.
      CMVPaint* object = PaintOf(command.GetTarget());
      auto* record = dynamic_cast<mv::AddedObjectRecord*>(command.GetSaved());
      CMVMasterGroup* container = record ? dynamic_cast<CMVMasterGroup*>(record->container) : nullptr;
      if (object == nullptr || container == nullptr || container->IndexOf(object) < 0) return false;
      std::unique_ptr<CMVCommand> inverse = TakeObjectOut(*object, *container, undo);
      if (undo) undo->Add(std::move(inverse));
      return true;
    }
    case CMVPaintObjContainer::kCmdObjectDeleted: {
      auto* record = dynamic_cast<mv::DeletedObjectRecord*>(command.GetSaved());
      if (record == nullptr || record->object == nullptr || record->container == nullptr) return false;
      CMVPaint& back = record->container->InsertAt(record->index, std::move(record->object), undo);
      RegisterObjectTree(back);
      for (CMVSIOwner* o : mv::ObjectTree(back)) {
        RelinkFormulas(*o);
        o->AttachIds(0, nullptr);  // its own glue goes back into the connection table
      }
      AddPending(&back);
      return true;
    }
    case kCmdServiceObjectAdded: {
      // Undoing an addition: the service object leaves, kept by the inverse.
      CMVServiceObj* object = command.GetTarget() ? command.GetTarget()->AsServiceObj() : nullptr;
      auto* record = dynamic_cast<ServiceRecord*>(command.GetSaved());
      if (object == nullptr || record == nullptr || record->container == nullptr) return false;
      if (record->container->IndexOfService(object) < 0) return false;
      std::unique_ptr<CMVCommand> inverse = TakeServiceOut(*object, *record->container, undo);
      if (undo) undo->Add(std::move(inverse));
      return true;
    }
    case kCmdServiceObjectDeleted: {
      auto* record = dynamic_cast<ServiceRecord*>(command.GetSaved());
      if (record == nullptr || record->object == nullptr || record->container == nullptr) return false;
      if (record->object->AsServiceObj() == nullptr) return false;
      std::unique_ptr<CMVServiceObj> object(record->object.release()->AsServiceObj());
      CMVServiceObj& back = AddServiceObject(std::move(object), *record->container, record->index, undo);
      RelinkFormulas(back);
      NoteObjectChanged(back);
      return true;
    }
    case kCmdObjectReplaced: {
      // The two objects change places again; the inverse keeps the other.
      CMVPaint* object = PaintOf(command.GetTarget());
      auto* record = dynamic_cast<mv::ReplacedObjectRecord*>(command.GetSaved());
      if (object == nullptr || record == nullptr || record->object == nullptr || record->container == nullptr) return false;
      const int at = record->container->IndexOf(object);
      if (at < 0) return false;
      CMVPaint* back = record->object.get();
      auto inverse = std::make_unique<mv::ReplacedObjectRecord>();
      inverse->object = SwapObjects(*object, std::move(record->object), *record->container, at);
      inverse->container = record->container;
      inverse->index = at;
      if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdObjectReplaced, static_cast<CMVPlaceObject*>(back), std::move(inverse)));
      else inverse->object->Release(0);
      return true;
    }
    case kCmdObjectMoved: {
      CMVPaint* object = PaintOf(command.GetTarget());
      auto* record = dynamic_cast<MovedRecord*>(command.GetSaved());
      if (object == nullptr || record == nullptr || record->container == nullptr) return false;
      if (record->into == nullptr || ContainerOf(*object) != record->into) return false;
      if (!MoveObjectToContainer(*object, *record->container, record->index, undo)) return false;
      object->SetSubIdValue(record->subId);
      record->container->GetSubIdManager().SetHighestId(record->containerHighest);
      record->into->GetSubIdManager().SetHighestId(record->intoHighest);
      return true;
    }
    case kCmdGrouped: {
      // Undoing a grouping: the members go back, the group is kept by the
      // inverse.
      CMVPaint* paint = PaintOf(command.GetTarget());
      CMVGroup* group = paint ? paint->AsGroup() : nullptr;
      auto* record = dynamic_cast<GroupedRecord*>(command.GetSaved());
      if (group == nullptr || record == nullptr || ContainerOf(*group) == nullptr) return false;
      std::unique_ptr<CMVCommand> inverse = DissolveGroup(*group, &record->places, undo);
      if (undo) undo->Add(std::move(inverse));
      return true;
    }
    case kCmdUngrouped: {
      auto* record = dynamic_cast<UngroupedRecord*>(command.GetSaved());
      if (record == nullptr || record->group == nullptr || record->parent == nullptr) return false;
      std::vector<MemberEntry> members;
      for (const auto& [member, subId] : record->members) {
        if (ContainerOf(*member) == nullptr) return false;
        members.push_back({member, subId});
      }
      CMVMasterGroup& parent = *record->parent;
      CMVGroup& group = PutIntoGroup(std::move(record->group), std::move(members), parent, record->index, undo);
      parent.GetSubIdManager().SetHighestId(record->parentHighest);
      RelinkFormulas(group);
      return true;
    }
    case CMVGroup::kCmdFlags: {
      CMVPaint* paint = PaintOf(command.GetTarget());
      CMVGroup* group = paint ? paint->AsGroup() : nullptr;
      return group != nullptr && group->ApplyFlagsCommand(command, undo);
    }
    default: return false;
  }
}
