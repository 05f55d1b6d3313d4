#include "model/shapes/service_obj_container.h"

#include "model/shapes/common_obj.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint_internal.h"
#include "model/shapes/paint_owner.h"

CMVServiceObjContainer::~CMVServiceObjContainer() = default;

CMVCommonObj* CMVServiceObjContainer::GetServiceAt(int index) const {
  return index >= 0 && index < GetServiceCount() ? m_services[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVServiceObjContainer::IndexOfService(const CMVCommonObj* object) const {
  for (int i = 0; i < GetServiceCount(); ++i) {
    if (m_services[static_cast<std::size_t>(i)].get() == object) return i;
  }
  return -1;
}

CMVCommonObj& CMVServiceObjContainer::InsertServiceAt(int index, std::unique_ptr<CMVCommonObj> object) {
  if (index < 0 || index > GetServiceCount()) index = GetServiceCount();
  return **m_services.insert(m_services.begin() + index, std::move(object));
}

CMVCommonObj& CMVServiceObjContainer::AddService(std::unique_ptr<CMVCommonObj> object) {
  return InsertServiceAt(-1, std::move(object));
}

std::unique_ptr<CMVCommonObj> CMVServiceObjContainer::DetachService(const CMVCommonObj& object, int* index) {
  const int at = IndexOfService(&object);
  if (index) *index = at;
  if (at < 0) return nullptr;
  std::unique_ptr<CMVCommonObj> taken = std::move(m_services[static_cast<std::size_t>(at)]);
  m_services.erase(m_services.begin() + at);
  return taken;
}

CMVCommonObj* CMVServiceObjContainer::GetNextServiceAfter(const CMVCommonObj* object) const {
  if (object == nullptr) return GetServiceAt(0);
  const int at = IndexOfService(object);
  return at < 0 ? nullptr : GetServiceAt(at + 1);
}

void CMVServiceObjContainer::ReleaseServices(int keep) {
  for (auto& service : m_services) service->Release(keep);
  m_services.clear();
  m_services.shrink_to_fit();
}

void CMVServiceObjContainer::CopyServicesFrom(const CMVServiceObjContainer& other, CMVPaintOwner* owner) {
  ReleaseServices(1);
  for (const auto& member : other.m_services) {
    const std::uint32_t id = owner ? owner->NewObjectId() : 0;
    std::unique_ptr<CMVCommonObj> copy = member ? member->Clone(owner, id) : nullptr;
    if (copy && copy->AsServiceObj()) (void)InsertServiceAt(-1, std::move(copy));
  }
}

void CMVServiceObjContainer::RecompileServiceFormulas(CMVUndoManager* undo) {
  for (auto& member : m_services) {
    if (CMVServiceObj* service = member ? member->AsServiceObj() : nullptr) service->RecompileFormulas(undo);
  }
}

void CMVServiceObjContainer::PropagateServiceCells(CMVProgressInterface* progress) {
  for (auto& member : m_services) {
    if (CMVServiceObj* service = member ? member->AsServiceObj() : nullptr) service->PropagateServiceCells(progress);
  }
}

void CMVServiceObjContainer::RemoveServicesFromGraph(CMVUndoManager* undo) {
  for (auto& member : m_services) {
    if (member) member->RemoveFromGraph(undo);
  }
}

void CMVServiceObjContainer::AfterLoadServices() {
  for (auto& member : m_services) {
    if (CMVServiceObj* service = member ? member->AsServiceObj() : nullptr) service->AfterLoad();
  }
}

void CMVServiceObjContainer::RecompileServiceFormulasFrom(const CMVServiceObjContainer& source,
                                                         CMVUndoManager* undo) {
  for (int i = 0; i < GetServiceCount(); ++i) {
    CMVServiceObj* copy = GetServiceAt(i) ? GetServiceAt(i)->AsServiceObj() : nullptr;
    if (copy == nullptr) continue;
    CMVCommonObj* original = source.GetServiceAt(i);
    std::vector<std::pair<CMVProperty*, int>> cells;
    if (original != nullptr && original != copy) cells = mv::UnbindFormulasThrough(*copy, *original);
    copy->RecompileFormulas(undo);
    mv::RecompileUnboundFormulas(*copy, cells);
  }
}
