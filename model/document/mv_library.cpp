#include "model/document/mv_library.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "core/number_text.h"
#include "model/shapes/paint.h"

namespace {

std::atomic<std::int32_t> g_nextLibraryId{1};

std::size_t FileNameStart(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"/\\");
  return separator == std::u16string_view::npos ? 0 : separator + 1;
}

}  // namespace

// --- CMVLibrary ------------------------------------------------------------------

CMVLibrary::CMVLibrary(bool isNew) {
  if (!isNew) return;
  m_libraryId = g_nextLibraryId.fetch_add(1);
  const std::string number = std::to_string(m_libraryId);
  m_infoTexts[kTitle].SetText(u"Untitled" + std::u16string(number.begin(), number.end()));
}

CMVLibrary::~CMVLibrary() { (void)CMVLibList::GetOpenLibraries().Remove(this); }

std::u16string CMVLibrary::GetFileName() const { return m_path.substr(FileNameStart(m_path)); }

void CMVLibrary::SetFileName(std::u16string_view name) {
  m_path = m_path.substr(0, FileNameStart(m_path)) + std::u16string(name);
}

CMVMasterObject* CMVLibrary::GetMasterAt(int index) const {
  return index >= 0 && index < GetMasterCount() ? m_masters[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVLibrary::IndexOfMaster(const CMVMasterObject* master) const {
  for (int i = 0; i < GetMasterCount(); ++i) {
    if (m_masters[static_cast<std::size_t>(i)].get() == master) return i;
  }
  return -1;
}

CMVMasterObject* CMVLibrary::FindMasterById(std::int32_t id) const {
  for (const auto& master : m_masters) {
    if (master->GetId() == id) return master.get();
  }
  return nullptr;
}

CMVMasterObject* CMVLibrary::FindMasterByName(std::u16string_view name) const {
  for (const auto& master : m_masters) {
    if (master->GetName() == name) return master.get();
  }
  return nullptr;
}

CMVMasterObject& CMVLibrary::AddMaster(std::unique_ptr<CMVMasterObject> master) {
  master->SetId(NewObjectId());
  master->SetLibrary(this);
  m_masters.push_back(std::move(master));
  m_modified = true;
  return *m_masters.back();
}

CMVMasterObject& CMVLibrary::InsertMaster(std::unique_ptr<CMVMasterObject> master) {
  ClaimObjectId(master->GetId());
  master->SetLibrary(this);
  m_masters.push_back(std::move(master));
  return *m_masters.back();
}

std::unique_ptr<CMVMasterObject> CMVLibrary::RemoveMaster(const CMVMasterObject* master) {
  const int index = IndexOfMaster(master);
  if (index < 0) return nullptr;
  std::unique_ptr<CMVMasterObject> taken = std::move(m_masters[static_cast<std::size_t>(index)]);
  m_masters.erase(m_masters.begin() + index);
  taken->SetLibrary(nullptr);
  m_modified = true;
  return taken;
}

std::vector<CMVSIOwner*> CMVLibrary::RootObjects() {
  std::vector<CMVSIOwner*> shapes;
  for (const auto& master : m_masters) {
    if (CMVPaint* shape = master->GetShape()) shapes.push_back(shape);
  }
  return shapes;
}

// --- CMVLibList ----------------------------------------------------------------------

CMVLibList& CMVLibList::GetOpenLibraries() {
  // Never destroyed: a library with static storage made before the list
  // would otherwise take itself out of a destroyed list at exit.
  static CMVLibList* const list = new CMVLibList;
  return *list;
}

void CMVLibList::Add(CMVLibrary* library) { m_libraries.push_back(library); }

void CMVLibList::InsertAfter(CMVLibrary* library, const CMVLibrary* after) {
  if (after == nullptr) {
    Add(library);
    return;
  }
  const int index = IndexOf(after);
  if (index >= 0) m_libraries.insert(m_libraries.begin() + index + 1, library);
}

bool CMVLibList::Remove(const CMVLibrary* library) {
  const int index = IndexOf(library);
  if (index < 0) return false;
  m_libraries.erase(m_libraries.begin() + index);
  return true;
}

int CMVLibList::IndexOf(const CMVLibrary* library) const {
  const auto it = std::find(m_libraries.begin(), m_libraries.end(), library);
  return it == m_libraries.end() ? -1 : static_cast<int>(it - m_libraries.begin());
}

CMVLibrary* CMVLibList::GetLibraryAt(int index) const {
  return index >= 0 && index < GetCount() ? m_libraries[static_cast<std::size_t>(index)] : nullptr;
}

CMVLibrary* CMVLibList::FindByName(std::u16string_view text) const {
  if (text.find_first_of(u"/\\") != std::u16string_view::npos) {
    for (CMVLibrary* library : m_libraries) {
      if (library->GetPathName().find(text) != std::u16string::npos) return library;
    }
    return nullptr;
  }
  for (CMVLibrary* library : m_libraries) {
    if (library->GetFileName() == text) return library;
  }
  for (CMVLibrary* library : m_libraries) {
    if (library->GetTitle() == text) return library;
  }
  return nullptr;
}
