#include "platform/net/net_enum.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/base/win_errors.h"
#include "platform/net/network_provider.h"

struct NetEnumeration {
  std::vector<mv::net::NetResourceInfo> records;
  std::size_t next = 0;
};

namespace {

using mv::net::NetResourceInfo;

NetResourceInfo InfoOf(const NETRESOURCEW& record) {
  const auto text = [](LPCWSTR value) { return value ? std::u16string(value) : std::u16string(); };
  NetResourceInfo info;
  info.scope = record.dwScope;
  info.type = record.dwType;
  info.displayType = record.dwDisplayType;
  info.usage = record.dwUsage;
  info.localName = text(record.lpLocalName);
  info.remoteName = text(record.lpRemoteName);
  info.comment = text(record.lpComment);
  info.provider = text(record.lpProvider);
  return info;
}

bool Wanted(const NetResourceInfo& info, DWORD type, DWORD usage) {
  if (type != RESOURCETYPE_ANY && info.type != type && (info.usage & RESOURCEUSAGE_CONTAINER) == 0) return false;
  return usage == RESOURCEUSAGE_ALL || (info.usage & usage) != 0;
}

std::size_t TextBytes(const std::u16string& text) { return text.empty() ? 0 : (text.size() + 1) * sizeof(char16_t); }

std::size_t RecordBytes(const NetResourceInfo& info) {
  return sizeof(NETRESOURCEW) + TextBytes(info.localName) + TextBytes(info.remoteName) + TextBytes(info.comment) +
         TextBytes(info.provider);
}

}  // namespace

DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD usage, const NETRESOURCEW* start, HNETENUM* enumeration) {
  if (!enumeration) return ERROR_INVALID_PARAMETER;
  *enumeration = nullptr;
  if (scope != RESOURCE_GLOBALNET) return ERROR_NOT_SUPPORTED;
  // Only a named container can be browsed; the top is asked for with no
  // start record, never by a nameless one.
  if (start && ((start->dwUsage & RESOURCEUSAGE_CONTAINER) == 0 || !start->lpRemoteName || !*start->lpRemoteName))
    return ERROR_INVALID_PARAMETER;
  const std::shared_ptr<mv::net::NetworkProvider> provider = mv::net::CurrentNetworkProvider();
  std::optional<std::vector<NetResourceInfo>> children;
  if (start) {
    const NetResourceInfo parent = InfoOf(*start);
    children = provider->Children(&parent);
  } else {
    children = provider->Children(nullptr);
  }
  if (!children) return ERROR_NO_NETWORK;
  auto* opened = new (std::nothrow) NetEnumeration;
  if (!opened) return ERROR_NOT_ENOUGH_MEMORY;
  for (NetResourceInfo& child : *children)
    if (Wanted(child, type, usage)) opened->records.push_back(std::move(child));
  *enumeration = opened;
  return NO_ERROR;
}

DWORD WNetEnumResourceW(HNETENUM enumeration, DWORD* count, void* buffer, DWORD* bufferSize) {
  if (!enumeration) return ERROR_INVALID_HANDLE;
  if (!count || !bufferSize || (!buffer && *bufferSize != 0)) return ERROR_INVALID_PARAMETER;
  if (enumeration->next >= enumeration->records.size()) return ERROR_NO_MORE_ITEMS;
  const std::size_t first = enumeration->next;
  std::size_t wanted = *count;
  // Texts sit at even offsets.
  const std::size_t usable = *bufferSize & ~static_cast<std::size_t>(1);
  std::size_t fixedEnd = 0, textStart = usable, taken = 0;
  // How many records and their texts fit: records from the front, texts
  // from the back.
  while (taken < wanted && first + taken < enumeration->records.size()) {
    const NetResourceInfo& info = enumeration->records[first + taken];
    const std::size_t texts = RecordBytes(info) - sizeof(NETRESOURCEW);
    if (fixedEnd + sizeof(NETRESOURCEW) + texts > textStart) break;
    fixedEnd += sizeof(NETRESOURCEW);
    textStart -= texts;
    ++taken;
  }
  if (taken == 0) {
    *bufferSize = static_cast<DWORD>(RecordBytes(enumeration->records[first]));
    return ERROR_MORE_DATA;
  }
  auto* bytes = static_cast<unsigned char*>(buffer);
  auto* records = static_cast<NETRESOURCEW*>(buffer);
  std::size_t textEnd = usable;
  const auto place = [&](const std::u16string& text) -> LPWSTR {
    if (text.empty()) return nullptr;
    const std::size_t size = TextBytes(text);
    textEnd -= size;
    std::memcpy(bytes + textEnd, text.c_str(), size);
    return reinterpret_cast<LPWSTR>(bytes + textEnd);
  };
  for (std::size_t i = 0; i < taken; ++i) {
    const NetResourceInfo& info = enumeration->records[first + i];
    NETRESOURCEW& record = records[i];
    record.dwScope = info.scope;
    record.dwType = info.type;
    record.dwDisplayType = info.displayType;
    record.dwUsage = info.usage;
    record.lpLocalName = place(info.localName);
    record.lpRemoteName = place(info.remoteName);
    record.lpComment = place(info.comment);
    record.lpProvider = place(info.provider);
  }
  enumeration->next += taken;
  *count = static_cast<DWORD>(taken);
  return NO_ERROR;
}

DWORD WNetCloseEnum(HNETENUM enumeration) {
  if (!enumeration) return ERROR_INVALID_HANDLE;
  delete enumeration;
  return NO_ERROR;
}
