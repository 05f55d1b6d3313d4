#include "database/fb_api.h"

#include <iterator>

#include "database/mvb_engine.h"
#include "platform/base/utf16.h"

namespace {

const char* const kFbNames[] = {
#define MV_FB_NAME(name) #name,
    MV_FB_FUNCTIONS(MV_FB_NAME)
#undef MV_FB_NAME
};

template <typename Fn>
Fn FbEntry(void* address) {
  return reinterpret_cast<Fn>(address);
}

}  // namespace

std::string FbNarrow(const std::u16string& text) { return mv::Utf16ToUtf8(text); }
std::u16string FbWiden(const char* text) { return text ? mv::Utf8ToUtf16(text) : std::u16string(); }

const char* const* CMVBFbApi::EntryPointNames(int* count) {
  if (count) *count = static_cast<int>(std::size(kFbNames));
  return kFbNames;
}

int CMVBFbApi::Load() {
  if (IsLoaded()) return mv::db::kOk;
  if (m_engine == nullptr) return mv::db::kCantInitDriver;
  auto library = mv::SharedLibrary::Load(mv::Utf16ToUtf8(m_engine->GetDriverManager()));
  if (!library.ok()) return mv::db::kCantInitDriver;
  m_module = std::move(library.value());
  auto bind = [this](void*& field, const char* name) {
    auto address = m_module->Symbol(name);
    field = address.ok() ? address.value() : nullptr;
  };
#define MV_FB_BIND(name) bind(m_##name, #name);
  MV_FB_FUNCTIONS(MV_FB_BIND)
#undef MV_FB_BIND
  if (m_fbcInitialize) FbEntry<void (*)()>(m_fbcInitialize)();
  return mv::db::kOk;
}

CMVBFbApi::Connection CMVBFbApi::ConnectToDatabase(const std::u16string& database, const std::u16string& host,
                                                   const std::u16string& password) {
  if (!m_fbcdcConnectToDatabase) return nullptr;
  return FbEntry<void* (*)(const char*, const char*, const char*)>(m_fbcdcConnectToDatabase)(
      FbNarrow(database).c_str(), FbNarrow(host).c_str(), FbNarrow(password).c_str());
}

CMVBFbApi::MetaData CMVBFbApi::CreateSession(Connection connection, const std::u16string& user,
                                             const std::u16string& password) {
  if (!m_fbcdcCreateSession || connection == nullptr) return nullptr;
  return FbEntry<void* (*)(void*, const char*, const char*, const char*, const char*)>(m_fbcdcCreateSession)(
      connection, "XMas", FbNarrow(user).c_str(), FbNarrow(password).c_str(), "whatever");
}

void CMVBFbApi::CloseAndRelease(Connection connection) {
  if (connection == nullptr) return;
  if (m_fbcdcClose) FbEntry<void (*)(void*)>(m_fbcdcClose)(connection);
  if (m_fbcdcRelease) FbEntry<void (*)(void*)>(m_fbcdcRelease)(connection);
}

CMVBFbApi::MetaData CMVBFbApi::ExecuteDirect(Connection connection, const std::u16string& sql) {
  if (!m_fbcdcExecuteDirectSQL || connection == nullptr) return nullptr;
  return FbEntry<void* (*)(void*, const char*)>(m_fbcdcExecuteDirectSQL)(connection, FbNarrow(sql).c_str());
}

int CMVBFbApi::ErrorCount(MetaData metaData) {
  // No answer, or no way to read it, counts as an error.
  if (metaData == nullptr || !m_fbcmdErrorCount) return 1;
  return static_cast<int>(FbEntry<unsigned (*)(void*)>(m_fbcmdErrorCount)(metaData));
}

void CMVBFbApi::Release(MetaData metaData) {
  if (metaData != nullptr && m_fbcmdRelease) FbEntry<void (*)(void*)>(m_fbcmdRelease)(metaData);
}

int CMVBFbApi::ExecuteAndCommit(Connection connection, const std::u16string& sql) {
  MetaData answer = ExecuteDirect(connection, sql);
  const bool failed = ErrorCount(answer) != 0;
  Release(answer);
  if (failed) return mv::db::kFrontBaseError;
  Release(ExecuteDirect(connection, u"commit;"));
  return mv::db::kOk;
}

CMVBFbApi::PropertyList CMVBFbApi::ParseMessage(MetaData metaData) {
  if (metaData == nullptr || !m_fbcmdMessage || !m_fbcplParse) return nullptr;
  const char* message = FbEntry<const char* (*)(void*)>(m_fbcmdMessage)(metaData);
  if (message == nullptr) return nullptr;
  return FbEntry<void* (*)(const char*)>(m_fbcplParse)(message);
}

void CMVBFbApi::ReleaseList(PropertyList list) {
  if (list != nullptr && m_fbcplRelease) FbEntry<void (*)(void*)>(m_fbcplRelease)(list);
}

int CMVBFbApi::Count(PropertyList list) {
  if (list == nullptr || !m_fbcplCount) return 0;
  return static_cast<int>(FbEntry<unsigned (*)(void*)>(m_fbcplCount)(list));
}

std::string CMVBFbApi::KeyAt(PropertyList list, int index) {
  if (list == nullptr || !m_fbcplKeyAtIndex) return {};
  const char* key = FbEntry<const char* (*)(void*, unsigned)>(m_fbcplKeyAtIndex)(list, static_cast<unsigned>(index));
  return key ? key : "";
}

CMVBFbApi::PropertyList CMVBFbApi::ValueForKey(PropertyList list, const char* key) {
  if (list == nullptr || !m_fbcplValueForKey) return nullptr;
  return FbEntry<void* (*)(void*, const char*)>(m_fbcplValueForKey)(list, key);
}

CMVBFbApi::PropertyList CMVBFbApi::ValueAt(PropertyList list, int index) {
  if (list == nullptr || !m_fbcplValueAtIndex) return nullptr;
  return FbEntry<void* (*)(void*, unsigned)>(m_fbcplValueAtIndex)(list, static_cast<unsigned>(index));
}

std::u16string CMVBFbApi::StringOf(PropertyList list) {
  if (list == nullptr || !m_fbcplString) return {};
  return FbWiden(FbEntry<const char* (*)(void*)>(m_fbcplString)(list));
}
