#include "model/document/mv_page.h"

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"

CMVPage::CMVPage(std::int32_t id, CMVDocument* document)
    : CMVScriptLevel(CMVScriptLevel::kPage), m_id(id), m_document(document) {}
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

// A variable, as thisDoc is: the compiler folds constants into values,
// which objects are not.
void CMVPage::RegisterNames() { DefineObjectVariable("THISPAGE", this, "PAGE", false); }

mv::IScriptProgram* CMVPage::GetOuterProgram() const {
  CMVScriptLevel* level = m_document ? m_document->GetScriptLevel() : nullptr;
  return level ? level->GetProgram() : nullptr;
}

std::u16string CMVPage::GetCaption() const {
  return u"Page - " + (m_document ? m_document->GetScriptFileName() : std::u16string()) + u" : " + GetName();
}

bool CMVPage::ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                          bool acceptFolders) const {
  return ResolveThroughDocument(m_document, fileName, path, folder, acceptFolders);
}

bool CMVPage::ScriptsAllowed() const { return m_document != nullptr && m_document->MayRunScripts(); }

CMVPage* CMVPage::FindBackgroundPage() const {
  if (m_backgroundPageId == 0 || m_backgroundPageId == m_id || m_document == nullptr) return nullptr;
  return m_document->FindPageById(m_backgroundPageId);
}

bool CMVPage::GetObjectId(std::int32_t& id) const {
  id = m_id;
  return true;
}

CMVSIOwner* CMVPage::GetChild(std::int32_t index) {
  return index >= 0 ? GetObjectAt(static_cast<std::size_t>(index)) : nullptr;
}

CMVSIOwner& CMVPage::AddObject(std::unique_ptr<CMVSIOwner> object) {
  if (CMVPaint* paint = object->AsPaint()) {
    (void)object.release();
    return AddPaint(std::unique_ptr<CMVPaint>(paint), nullptr);
  }
  m_loose.push_back(std::move(object));
  return *m_loose.back();
}

CMVSIOwner* CMVPage::GetObjectAt(std::size_t index) const {
  if (index < m_paints.size()) return m_paints[index].get();
  index -= m_paints.size();
  return index < m_loose.size() ? m_loose[index].get() : nullptr;
}

void CMVPage::Release(int keep) {
  ReleaseMembers(keep);
  ReleaseServices(keep);
}

CMVProperty* CMVPage::GetSingleCell(int number) { return number == 125 ? &m_name : nullptr; }

CMVSIOwner* CMVPage::FindObjectById(std::int32_t id) {
  return m_document ? m_document->FindObjectById(id) : nullptr;
}

bool CMVPage::Contains(const CMVObject* object) {
  if (CMVMasterGroup::Contains(object)) return true;
  for (const auto& o : m_loose) {
    if (o.get() == object) return true;
  }
  return false;
}

std::uint32_t CMVPage::NewObjectId() {
  return m_document ? static_cast<std::uint32_t>(m_document->NewObjectId()) : 0;
}

mv::IConnectionTable* CMVPage::GetConnectionTable() { return m_document ? m_document->GetConnectionTable() : nullptr; }
