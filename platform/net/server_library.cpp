#include "platform/net/server_library.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/base/win_errors.h"
#include "platform/net/net_enum.h"
#include "platform/net/network_provider.h"

namespace mv::net {

namespace {

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Behind "NetApiBufferAllocate": a block whose texts follow the record.
DWORD BufferAllocate(DWORD byteCount, void** buffer) {
  if (!buffer) return ERROR_INVALID_PARAMETER;
  *buffer = std::calloc(1, byteCount == 0 ? 1 : byteCount);
  return *buffer ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD BufferFree(void* buffer) {
  std::free(buffer);
  return NERR_Success;
}

std::optional<ServerInformation> Ask(const std::u16string& name) {
  if (name.empty()) return std::nullopt;
  return CurrentNetworkProvider()->ServerInfo(name);
}

std::u16string BareName(const std::u16string& name) {
  return name.rfind(u"\\\\", 0) == 0 ? name.substr(2) : name;
}

DWORD ServerGetInfo(LPCWSTR serverName, DWORD level, BYTE** buffer) {
  if (!buffer) return ERROR_INVALID_PARAMETER;
  *buffer = nullptr;
  if (level != 101) return ERROR_INVALID_LEVEL;
  const std::u16string name = serverName ? std::u16string(serverName) : std::u16string();
  const std::optional<ServerInformation> info = Ask(name);
  if (!info) return ERROR_BAD_NETPATH;
  const std::u16string bare = BareName(name);
  const std::size_t nameBytes = (bare.size() + 1) * sizeof(char16_t);
  const std::size_t commentBytes = (info->comment.size() + 1) * sizeof(char16_t);
  void* block = nullptr;
  if (BufferAllocate(static_cast<DWORD>(sizeof(SERVER_INFO_101) + nameBytes + commentBytes), &block) != NERR_Success)
    return ERROR_NOT_ENOUGH_MEMORY;
  auto* record = static_cast<SERVER_INFO_101*>(block);
  auto* texts = reinterpret_cast<char16_t*>(record + 1);
  std::memcpy(texts, bare.c_str(), nameBytes);
  char16_t* comment = texts + bare.size() + 1;
  std::memcpy(comment, info->comment.c_str(), commentBytes);
  record->sv101_platform_id = PLATFORM_ID_NT;
  record->sv101_name = texts;
  record->sv101_version_major = info->versionMajor;
  record->sv101_version_minor = info->versionMinor;
  record->sv101_type = info->type;
  record->sv101_comment = comment;
  *buffer = static_cast<BYTE*>(block);
  return NERR_Success;
}

// The older call: the record and its comment must fit the caller's buffer;
// otherwise the size needed is reported with NERR_BufTooSmall.
DWORD ServerGetInfo9x(const char* serverName, SHORT level, char* buffer, USHORT bufferSize, USHORT* totalAvailable) {
  if (level != 1) return ERROR_INVALID_LEVEL;
  const std::u16string name = serverName ? Utf8ToUtf16(serverName) : std::u16string();
  const std::optional<ServerInformation> info = Ask(name);
  if (!info) return ERROR_BAD_NETPATH;
  const std::string comment = Utf16ToUtf8(info->comment);
  const std::size_t needed = sizeof(server_info_1) + comment.size() + 1;
  if (needed > 0xFFFF) return ERROR_BAD_NETPATH;
  if (totalAvailable) *totalAvailable = static_cast<USHORT>(needed);
  if (!buffer || bufferSize < needed) return NERR_BufTooSmall;
  auto* record = reinterpret_cast<server_info_1*>(buffer);
  std::memset(record, 0, sizeof *record);
  const std::string bare = Utf16ToUtf8(BareName(name));
  std::strncpy(record->sv1_name, bare.c_str(), sizeof record->sv1_name - 1);
  record->sv1_version_major = static_cast<std::uint8_t>(info->versionMajor);
  record->sv1_version_minor = static_cast<std::uint8_t>(info->versionMinor);
  record->sv1_type = info->type;
  record->sv1_comment = buffer + sizeof(server_info_1);
  std::memcpy(record->sv1_comment, comment.c_str(), comment.size() + 1);
  return NERR_Success;
}

}  // namespace

std::unique_ptr<SystemLibrary> SystemLibrary::Load(const std::u16string& name) {
  const std::u16string lower = Lower(name);
  const bool current = lower == u"netapi32.dll" || lower == u"netapi32";
  const bool older = lower == u"svrapi.dll" || lower == u"svrapi";
  if (!current && !older) return nullptr;
  if (!CurrentNetworkProvider()->OffersServerInformation()) return nullptr;
  return std::unique_ptr<SystemLibrary>(new SystemLibrary(older));
}

void* SystemLibrary::Procedure(const std::string& name) const {
  if (name == "NetServerGetInfo")
    return m_older ? reinterpret_cast<void*>(&ServerGetInfo9x) : reinterpret_cast<void*>(&ServerGetInfo);
  if (m_older) return nullptr;
  if (name == "NetApiBufferAllocate") return reinterpret_cast<void*>(&BufferAllocate);
  if (name == "NetApiBufferFree") return reinterpret_cast<void*>(&BufferFree);
  return nullptr;
}

}  // namespace mv::net
