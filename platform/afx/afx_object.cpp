// CObject, CRuntimeClass and the registry of classes by name.
#include "platform/afx/afx_object.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/afx/afx_archive.h"
#include "platform/base/utf16.h"

namespace {

// Function-local so that registrations from any translation unit's static
// initialisers find it constructed.
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry() {
  static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
  return registry;
}

// Stored names are short ASCII identifiers; longer ones mark damaged data.
constexpr WORD kMaxClassNameLength = 64;

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};
[[maybe_unused]] static const bool mvRegisteredCObject = mv::RegisterRuntimeClass(&CObject::classCObject);

bool mv::RegisterRuntimeClass(const CRuntimeClass* record) {
  Registry().emplace(record->m_lpszClassName, record);
  return true;
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass) {
    if (cls == base) return true;
  }
  return false;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const std::size_t length = std::strlen(m_lpszClassName);
  ar << static_cast<WORD>(m_wSchema & 0xFFFF) << static_cast<WORD>(length);
  ar.Write(m_lpszClassName, static_cast<UINT>(length));
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema) {
  WORD storedSchema = 0;
  WORD length = 0;
  ar >> storedSchema >> length;
  if (length == 0 || length > kMaxClassNameLength) return nullptr;
  char name[kMaxClassNameLength];
  if (ar.Read(name, length) != length) AfxThrowArchiveException(CArchiveException::endOfFile);
  *schema = storedSchema;
  return FromName(std::string(name, length).c_str());
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  const auto& registry = Registry();
  const auto it = registry.find(std::string_view(className));
  return it == registry.end() ? nullptr : it->second;
}

const CRuntimeClass* CRuntimeClass::FromName(const char16_t* className) {
  return className ? FromName(mv::Utf16ToUtf8(className).c_str()) : nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  const CRuntimeClass* cls = FromName(className);
  return cls ? cls->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(const char16_t* className) {
  const CRuntimeClass* cls = FromName(className);
  return cls ? cls->CreateObject() : nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
