#include "uiframework/mvs_registry.h"

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/win_errors.h"
#include "platform/registry/win_registry.h"

MVSRegistry::MVSRegistry(BOOL localMachine, BOOL readOnly)
    : m_root(localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER), m_readOnly(readOnly) {}

MVSRegistry::~MVSRegistry() { Close(); }

void MVSRegistry::Close() {
  if (m_key) RegCloseKey(m_key);
  m_key = nullptr;
}

BOOL MVSRegistry::CreateKey(const char16_t* path) {
  Close();
  if (m_readOnly) return Open(path);
  return RegCreateKeyExW(m_root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr) == ERROR_SUCCESS;
}

BOOL MVSRegistry::Open(const char16_t* path) {
  Close();
  return RegOpenKeyExW(m_root, path, 0, m_readOnly ? KEY_READ : KEY_ALL_ACCESS, &m_key) == ERROR_SUCCESS;
}

BOOL MVSRegistry::DeleteKeyTree(const char16_t* path) {
  if (m_readOnly) return FALSE;
  return SHDeleteKeyW(m_root, path) == ERROR_SUCCESS;
}

BOOL MVSRegistry::Write(const char16_t* name, DWORD value) {
  if (!m_key || m_readOnly) return FALSE;
  BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  return RegSetValueExW(m_key, name, 0, REG_DWORD, bytes, 4) == ERROR_SUCCESS;
}

BOOL MVSRegistry::Write(const char16_t* name, const CString& value) {
  if (!m_key || m_readOnly) return FALSE;
  const DWORD size = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
  return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), size) ==
         ERROR_SUCCESS;
}

BOOL MVSRegistry::Write(const char16_t* name, const std::vector<BYTE>& bytes) {
  if (!m_key || m_readOnly) return FALSE;
  return RegSetValueExW(m_key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) ==
         ERROR_SUCCESS;
}

BOOL MVSRegistry::WriteObject(const char16_t* name, CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
  }
  const ULONGLONG length = file.GetLength();
  const std::vector<BYTE> bytes(file.GetData(), file.GetData() + length);
  return Write(name, bytes);
}

BOOL MVSRegistry::WriteObjectRef(const char16_t* name, const CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&object);
  }
  const std::vector<BYTE> bytes(file.GetData(), file.GetData() + file.GetLength());
  return Write(name, bytes);
}

CObject* MVSRegistry::ReadObjectRef(const char16_t* name, const CRuntimeClass* requested) {
  std::vector<BYTE> bytes;
  if (!Read(name, bytes) || bytes.empty()) return nullptr;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(requested);
  } catch (const CArchiveException&) {
    return nullptr;
  } catch (const CMemoryException&) {
    return nullptr;
  }
}

BOOL MVSRegistry::WriteRect(const char16_t* name, const RECT& rect) {
  std::vector<BYTE> bytes;
  for (const LONG v : {rect.left, rect.top, rect.right, rect.bottom})
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(static_cast<ULONG>(v) >> shift));
  return Write(name, bytes);
}

BOOL MVSRegistry::ReadRect(const char16_t* name, RECT& rect) {
  std::vector<BYTE> bytes;
  if (!Read(name, bytes) || bytes.size() != 16) return FALSE;
  auto at = [&](int i) {
    const BYTE* b = bytes.data() + 4 * i;
    return static_cast<LONG>(ULONG(b[0]) | ULONG(b[1]) << 8 | ULONG(b[2]) << 16 | ULONG(b[3]) << 24);
  };
  rect = RECT{at(0), at(1), at(2), at(3)};
  return TRUE;
}

BOOL MVSRegistry::Read(const char16_t* name, DWORD& value) {
  if (!m_key) return FALSE;
  DWORD type = 0, size = 4;
  BYTE bytes[4] = {};
  if (RegQueryValueExW(m_key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS || type != REG_DWORD ||
      size != 4) {
    return FALSE;
  }
  value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return TRUE;
}

BOOL MVSRegistry::Read(const char16_t* name, CString& value) {
  std::vector<BYTE> bytes;
  if (!Read(name, bytes)) return FALSE;
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  const std::size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  value = CString(std::move(text));
  return TRUE;
}

BOOL MVSRegistry::Read(const char16_t* name, std::vector<BYTE>& bytes) {
  if (!m_key) return FALSE;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return FALSE;
  bytes.assign(size, 0);
  if (RegQueryValueExW(m_key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return FALSE;
  bytes.resize(size);
  return TRUE;
}

BOOL MVSRegistry::ReadObject(const char16_t* name, CObject& object) {
  std::vector<BYTE> bytes;
  if (!Read(name, bytes)) return FALSE;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
  } catch (const CArchiveException&) {
    return FALSE;
  }
  return TRUE;
}

namespace mv {

CString BuildStateKeyPath(const char16_t* base, const char16_t* profile) {
  if (profile && *profile) return CString(profile);
  CString path(u"SOFTWARE\\");
  if (CWinApp* app = AfxGetApp()) {
    if (!app->m_pszRegistryKey.IsEmpty()) {
      path += app->m_pszRegistryKey;
      path += u"\\";
    }
    path += app->m_pszProfileName;
    path += u"\\";
  }
  path += base;
  path += u"\\";
  return path;
}

}  // namespace mv

int MVSStateVersion::major = 4;
int MVSStateVersion::minor = 72;

BOOL StoredVersionAtLeast(int major, int minor) {
  return (MVSStateVersion::major >= major && MVSStateVersion::minor >= minor) ? TRUE : FALSE;
}
