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

CMVBFbApi::RowHandler CMVBFbApi::FetchRows(Connection connection, MetaData result, int rows) {
  if (connection == nullptr || result == nullptr || !m_fbcmdFetchHandle || !m_fbcdcFetch || !m_fbcrhInitWith) {
    return nullptr;
  }
  const char* handle = FbEntry<const char* (*)(void*)>(m_fbcmdFetchHandle)(result);
  if (handle == nullptr) return nullptr;  // a statement without rows
  void* raw = FbEntry<void* (*)(void*, int, const char*)>(m_fbcdcFetch)(connection, rows, handle);
  if (raw == nullptr) return nullptr;
  return FbEntry<void* (*)(void*, void*)>(m_fbcrhInitWith)(raw, result);
}

int CMVBFbApi::RowCount(RowHandler rows) {
  if (rows == nullptr || !m_fbcrhRowCount) return 0;
  return static_cast<int>(FbEntry<unsigned (*)(void*)>(m_fbcrhRowCount)(rows));
}

int CMVBFbApi::ColumnCount(RowHandler rows) {
  if (rows == nullptr || !m_fbcrhColumnCount) return 0;
  return static_cast<int>(FbEntry<unsigned (*)(void*)>(m_fbcrhColumnCount)(rows));
}

int CMVBFbApi::ResultColumnCount(MetaData result) {
  if (result == nullptr || !m_fbcmdColumnCount) return 0;
  return static_cast<int>(FbEntry<unsigned (*)(void*)>(m_fbcmdColumnCount)(result));
}

void* const* CMVBFbApi::RowAt(RowHandler rows, int index) {
  if (rows == nullptr || !m_fbcrhRowAtIndex || index < 0 || index >= RowCount(rows)) return nullptr;
  return FbEntry<void** (*)(void*, unsigned)>(m_fbcrhRowAtIndex)(rows, static_cast<unsigned>(index));
}

void CMVBFbApi::ReleaseRows(RowHandler rows) {
  if (rows != nullptr && m_fbcrhRelease) FbEntry<void (*)(void*)>(m_fbcrhRelease)(rows);
}

bool CMVBFbApi::DescribeColumn(MetaData result, int index, ColumnInfo& info) {
  if (result == nullptr || !m_fbcmdColumnMetaDataAtIndex) return false;
  void* column = FbEntry<void* (*)(void*, unsigned)>(m_fbcmdColumnMetaDataAtIndex)(result, static_cast<unsigned>(index));
  if (column == nullptr) return false;
  auto text = [column](void* entry) {
    const char* value = entry ? FbEntry<const char* (*)(void*)>(entry)(column) : nullptr;
    return value ? std::string(value) : std::string();
  };
  std::string name = text(m_fbccmdLabelName);
  if (name.empty()) name = text(m_fbccmdColumnName);
  info.name = FbWiden(name.c_str());
  void* type = m_fbccmdDatatype ? FbEntry<void* (*)(void*)>(m_fbccmdDatatype)(column) : nullptr;
  info.typeName.clear();
  info.length = info.scale = 0;
  if (type != nullptr) {
    if (m_fbcdmdDatatypeString) {
      const char* typeName = FbEntry<const char* (*)(void*)>(m_fbcdmdDatatypeString)(type);
      if (typeName) info.typeName = typeName;
    }
    if (m_fbcdmdLength) info.length = FbEntry<int (*)(void*)>(m_fbcdmdLength)(type);
    if (m_fbcdmdScale) info.scale = FbEntry<int (*)(void*)>(m_fbcdmdScale)(type);
  }
  return true;
}

FbColumnKind FbColumnKindOf(const std::string& typeName) {
  std::string lower;
  for (char c : typeName) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  if (lower == "int" || lower == "integer") return FbColumnKind::kInteger;
  if (lower == "real" || lower == "float" || lower == "double precision") return FbColumnKind::kDouble;
  for (const char* text : {"char", "character", "varchar", "character varying", "nchar", "national character",
                           "nvarchar", "national character varying"}) {
    if (lower == text) return FbColumnKind::kText;
  }
  // Other types arrive in layouts the layer does not read: never as text.
  return FbColumnKind::kUnread;
}
