#include "platform/registry/win_registry.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/registry/registry_store.h"

namespace {

struct OpenKeyEntry {
  mv::RegKeyRef key;
  REGSAM access = 0;
  mv::RegistryStore* store = nullptr;
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, OpenKeyEntry> open;
  ULONG_PTR next = 0x1000;  // far below the predefined roots
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

std::u16string_view View(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string_view PredefinedName(HKEY key) {
  switch (reinterpret_cast<ULONG_PTR>(key)) {
    case 0x80000000u: return u"HKEY_CLASSES_ROOT";
    case 0x80000001u: return u"HKEY_CURRENT_USER";
    case 0x80000002u: return u"HKEY_LOCAL_MACHINE";
    case 0x80000003u: return u"HKEY_USERS";
    case 0x80000005u: return u"HKEY_CURRENT_CONFIG";
    default: return {};
  }
}

LONG Resolve(HKEY key, OpenKeyEntry* out) {
  if (const std::u16string_view root = PredefinedName(key); !root.empty()) {
    mv::RegistryStore& store = mv::TheRegistry();
    *out = OpenKeyEntry{store.Root(root), KEY_ALL_ACCESS, &store};
    return ERROR_SUCCESS;
  }
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  auto it = table.open.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == table.open.end()) return ERROR_INVALID_HANDLE;
  *out = it->second;
  return ERROR_SUCCESS;
}

// Resolves and checks that the handle was opened with `needed` rights.
LONG ResolveFor(HKEY key, REGSAM needed, OpenKeyEntry* out) {
  if (const LONG error = Resolve(key, out); error != ERROR_SUCCESS) return error;
  return (out->access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

HKEY NewHandle(mv::RegKeyRef key, REGSAM access, mv::RegistryStore* store) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  const ULONG_PTR id = table.next;
  table.next += 4;
  // Rights beyond the standard ones (WOW64 view bits) mean nothing here; no
  // rights at all (the old calls) means everything allowed.
  access &= ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
  table.open.emplace(id, OpenKeyEntry{std::move(key), access == 0 ? KEY_ALL_ACCESS : access, store});
  return reinterpret_cast<HKEY>(id);
}

// Saves a store once no handle on it is open: the end of a batch of changes.
void SaveIfIdle(mv::RegistryStore* store) {
  {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    for (const auto& entry : table.open)
      if (entry.second.store == store) return;
  }
  (void)store->Save();  // a failure leaves the changes pending for the next save
}

// Copies `text` and its terminator into a buffer of `capacity` characters.
bool CopyName(std::u16string_view text, LPWSTR buffer, DWORD capacity) {
  if (text.size() + 1 > capacity || !buffer) return false;
  text.copy(buffer, text.size());
  buffer[text.size()] = u'\0';
  return true;
}

// Fills type/data/size as the query functions do.
LONG DeliverData(const mv::RegValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  if (type) *type = value.type;
  if (!dataSize) return ERROR_SUCCESS;
  const auto needed = static_cast<DWORD>(value.data.size());
  if (data && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data) std::copy(value.data.begin(), value.data.end(), data);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

void ToFileTime(std::int64_t unixMs, PFILETIME out) {
  if (!out) return;
  constexpr std::int64_t kMsFrom1601To1970 = 11'644'473'600'000;
  const auto ticks = static_cast<std::uint64_t>(unixMs + kMsFrom1601To1970) * 10'000;
  out->dwLowDateTime = static_cast<DWORD>(ticks);
  out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKeyEntry base;
  if (const LONG error = Resolve(key, &base); error != ERROR_SUCCESS) return error;
  mv::RegKeyRef found;
  if (const LONG error = base.store->OpenKey(base.key, View(subKey), &found); error != ERROR_SUCCESS) return error;
  *result = NewHandle(std::move(found), access, base.store);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) { return RegOpenKeyExW(key, subKey, 0, 0, result); }

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKeyEntry base;
  if (const LONG error = Resolve(key, &base); error != ERROR_SUCCESS) return error;
  mv::RegKeyRef made;
  bool created = false;
  const bool isVolatile = (options & REG_OPTION_VOLATILE) != 0;
  if (const LONG error = base.store->CreateKey(base.key, View(subKey), isVolatile, &made, &created);
      error != ERROR_SUCCESS)
    return error;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(made), access, base.store);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, 0, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key) {
  if (!PredefinedName(key).empty()) return ERROR_SUCCESS;
  mv::RegistryStore* store = nullptr;
  {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == table.open.end()) return ERROR_INVALID_HANDLE;
    store = it->second.store;
    table.open.erase(it);
  }
  SaveIfIdle(store);
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  OpenKeyEntry entry;
  if (const LONG error = Resolve(key, &entry); error != ERROR_SUCCESS) return error;
  return entry.store->Save().ok() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  OpenKeyEntry entry;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, &entry); error != ERROR_SUCCESS) return error;
  mv::RegValue value;
  if (const LONG error = entry.store->GetValue(entry.key, View(valueName), &value); error != ERROR_SUCCESS)
    return error;
  return DeliverData(value, type, data, dataSize);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize != 0) return ERROR_INVALID_PARAMETER;
  OpenKeyEntry entry;
  if (const LONG error = ResolveFor(key, KEY_SET_VALUE, &entry); error != ERROR_SUCCESS) return error;
  const LONG error = entry.store->SetValue(entry.key, View(valueName), type,
                                           std::span<const std::uint8_t>(data, data ? dataSize : 0));
  // A value set through a root (no handle to close) is saved at once.
  if (error == ERROR_SUCCESS && !PredefinedName(key).empty()) SaveIfIdle(entry.store);
  return error;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  OpenKeyEntry entry;
  if (const LONG error = ResolveFor(key, KEY_SET_VALUE, &entry); error != ERROR_SUCCESS) return error;
  const LONG error = entry.store->DeleteValue(entry.key, View(valueName));
  if (error == ERROR_SUCCESS && !PredefinedName(key).empty()) SaveIfIdle(entry.store);
  return error;
}

LONG RegSetValueW(HKEY key, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  OpenKeyEntry base;
  if (const LONG error = ResolveFor(key, KEY_SET_VALUE, &base); error != ERROR_SUCCESS) return error;
  mv::RegKeyRef target;
  if (const LONG error = base.store->CreateKey(base.key, View(subKey), false, &target); error != ERROR_SUCCESS)
    return error;
  const LONG error = base.store->SetValue(target, u"", REG_SZ, mv::RegStringData(View(data)));
  if (error == ERROR_SUCCESS) SaveIfIdle(base.store);
  return error;
}

LONG RegQueryValueW(HKEY key, LPCWSTR subKey, LPWSTR data, PLONG dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  OpenKeyEntry base;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, &base); error != ERROR_SUCCESS) return error;
  mv::RegKeyRef target;
  if (const LONG error = base.store->OpenKey(base.key, View(subKey), &target); error != ERROR_SUCCESS) return error;
  mv::RegValue value;
  // A key whose default value was never set reads as empty text.
  const std::u16string text = base.store->GetValue(target, u"", &value) == ERROR_SUCCESS
                                  ? mv::RegDataToString(value.data)
                                  : std::u16string();
  const auto needed = static_cast<LONG>((text.size() + 1) * sizeof(char16_t));
  if (!dataSize) return ERROR_SUCCESS;
  if (data && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data) {
    text.copy(data, text.size());
    data[text.size()] = u'\0';
  }
  *dataSize = needed;
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                   LPDWORD classSize, PFILETIME lastWriteTime) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  OpenKeyEntry entry;
  if (const LONG error = ResolveFor(key, KEY_ENUMERATE_SUB_KEYS, &entry); error != ERROR_SUCCESS) return error;
  std::u16string childName;
  if (const LONG error = entry.store->EnumKey(entry.key, index, &childName); error != ERROR_SUCCESS) return error;
  if (!CopyName(childName, name, *nameSize)) return ERROR_MORE_DATA;
  *nameSize = static_cast<DWORD>(childName.size());
  if (keyClass && classSize) {
    if (*classSize == 0) return ERROR_MORE_DATA;
    keyClass[0] = u'\0';
    *classSize = 0;
  }
  if (lastWriteTime) {
    mv::RegKeyRef child;
    mv::RegistryStore::KeyInfo info;
    if (entry.store->OpenKey(entry.key, childName, &child) == ERROR_SUCCESS &&
        entry.store->QueryInfo(child, &info) == ERROR_SUCCESS)
      ToFileTime(info.lastWriteUnixMs, lastWriteTime);
  }
  return ERROR_SUCCESS;
}

LONG RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameSize) {
  return RegEnumKeyExW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize) {
  if (!valueName || !valueNameSize) return ERROR_INVALID_PARAMETER;
  OpenKeyEntry entry;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, &entry); error != ERROR_SUCCESS) return error;
  mv::RegValue value;
  if (const LONG error = entry.store->EnumValue(entry.key, index, &value); error != ERROR_SUCCESS) return error;
  if (!CopyName(value.name, valueName, *valueNameSize)) return ERROR_MORE_DATA;
  *valueNameSize = static_cast<DWORD>(value.name.size());
  return DeliverData(value, type, data, dataSize);
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) {
  OpenKeyEntry entry;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, &entry); error != ERROR_SUCCESS) return error;
  mv::RegistryStore::KeyInfo info;
  if (const LONG error = entry.store->QueryInfo(entry.key, &info); error != ERROR_SUCCESS) return error;
  if (keyClass && classSize) {
    if (*classSize == 0) return ERROR_MORE_DATA;
    keyClass[0] = u'\0';
  }
  if (classSize) *classSize = 0;
  if (subKeys) *subKeys = info.subKeyCount;
  if (maxSubKeyLength) *maxSubKeyLength = info.maxSubKeyNameLength;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = info.valueCount;
  if (maxValueNameLength) *maxValueNameLength = info.maxValueNameLength;
  if (maxValueLength) *maxValueLength = info.maxValueDataSize;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  ToFileTime(info.lastWriteUnixMs, lastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  OpenKeyEntry base;
  if (const LONG error = Resolve(key, &base); error != ERROR_SUCCESS) return error;
  const LONG error = base.store->DeleteKey(base.key, View(subKey));
  if (error == ERROR_SUCCESS) SaveIfIdle(base.store);
  return error;
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  OpenKeyEntry base;
  if (const LONG error = Resolve(key, &base); error != ERROR_SUCCESS) return error;
  const LONG error = View(subKey).empty() ? base.store->ClearKey(base.key)
                                          : base.store->DeleteTree(base.key, View(subKey));
  if (error == ERROR_SUCCESS) SaveIfIdle(base.store);
  return error;
}

LONG SHDeleteKeyW(HKEY key, LPCWSTR subKey) {
  OpenKeyEntry base;
  if (const LONG error = Resolve(key, &base); error != ERROR_SUCCESS) return error;
  const LONG error = base.store->DeleteTree(base.key, View(subKey));
  if (error == ERROR_SUCCESS) SaveIfIdle(base.store);
  return error;
}

LONG SHCopyKeyW(HKEY source, LPCWSTR subKey, HKEY target, DWORD) {
  OpenKeyEntry from;
  OpenKeyEntry to;
  if (const LONG error = Resolve(source, &from); error != ERROR_SUCCESS) return error;
  if (const LONG error = Resolve(target, &to); error != ERROR_SUCCESS) return error;
  if (from.store != to.store) return ERROR_INVALID_PARAMETER;
  mv::RegKeyRef origin;
  if (const LONG error = from.store->OpenKey(from.key, View(subKey), &origin); error != ERROR_SUCCESS) return error;
  const LONG error = from.store->CopyTree(origin, to.key);
  if (error == ERROR_SUCCESS) SaveIfIdle(from.store);
  return error;
}
