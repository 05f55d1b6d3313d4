#include "model/document/mv_page.h"

#include "model/document/mv_document.h"

CMVPage::CMVPage(std::int32_t id, CMVDocument* document) : m_id(id), m_document(document) {}
CMVPage::~CMVPage() = default;

mv::Status CMVPage::Serialize(mv::ObjectStream& ar) {
  if (ar.IsLoading()) {
    m_id = ar.In().I32();
    if (!ar.In().Ok()) return ar.Check();
  } else {
    ar.Out().I32(m_id);
  }
  return m_name.Serialize(ar);
}

CMVSIOwner* CMVPage::GetDocument() { return m_document; }

bool CMVPage::GetObjectId(std::int32_t& id) const {
  id = m_id;
  return true;
}

CMVSIOwner* CMVPage::GetChild(std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < m_objects.size() ? m_objects[static_cast<std::size_t>(index)].get() : nullptr;
}

CMVSIOwner& CMVPage::AddObject(std::unique_ptr<CMVSIOwner> object) {
  m_objects.push_back(std::move(object));
  return *m_objects.back();
}

CMVSIOwner* CMVPage::GetObjectAt(std::size_t index) const {
  return index < m_objects.size() ? m_objects[index].get() : nullptr;
}

CMVProperty* CMVPage::GetSingleCell(int number) { return number == 125 ? &m_name : nullptr; }

CMVPaint* CMVPage::GetNextAfter(CMVPaint* member) {
  bool found = member == nullptr;
  for (const auto& object : m_objects) {
    CMVPaint* paint = object->AsPaint();
    if (paint == nullptr) continue;
    if (found) return paint;
    found = paint == member;
  }
  return nullptr;
}

CMVPaint* CMVPage::GetPrevBefore(CMVPaint* member) {
  bool found = member == nullptr;
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
    CMVPaint* paint = (*it)->AsPaint();
    if (paint == nullptr) continue;
    if (found) return paint;
    found = paint == member;
  }
  return nullptr;
}

CMVSIOwner* CMVPage::FindObjectById(std::int32_t id) {
  return m_document ? m_document->FindObjectById(id) : nullptr;
}

bool CMVPage::Contains(const CMVObject* object) {
  for (const auto& o : m_objects) {
    if (o.get() == object) return true;
  }
  return false;
}

std::uint32_t CMVPage::NewObjectId() {
  return m_document ? static_cast<std::uint32_t>(m_document->NewObjectId()) : 0;
}

mv::IConnectionTable* CMVPage::GetConnectionTable() { return m_document ? m_document->GetConnectionTable() : nullptr; }
