// The server-information libraries, loaded by name as the system's own:
// "Netapi32.dll" (the wide call at level 101 with the allocate/free pair)
// and "Svrapi.dll" (the older narrow call at level 1 into a caller's
// buffer). Both answer from the installed network provider; neither exists
// when that provider offers no server information.
#pragma once

#include <memory>
#include <string>

#include "platform/base/scalar_types.h"

inline constexpr DWORD NERR_Success = 0;
inline constexpr DWORD NERR_BufTooSmall = 2123;
inline constexpr DWORD ERROR_BAD_NETPATH = 53;
inline constexpr DWORD ERROR_INVALID_LEVEL = 124;

inline constexpr DWORD PLATFORM_ID_NT = 500;

struct SERVER_INFO_101 {
  DWORD sv101_platform_id;
  LPWSTR sv101_name;
  DWORD sv101_version_major;
  DWORD sv101_version_minor;
  DWORD sv101_type;
  LPWSTR sv101_comment;
};

// The older library's level-1 record; its texts are narrow.
struct server_info_1 {
  char sv1_name[16];
  std::uint8_t sv1_version_major;
  std::uint8_t sv1_version_minor;
  std::uint32_t sv1_type;
  char* sv1_comment;
};

using NetServerGetInfoFn = DWORD (*)(LPCWSTR serverName, DWORD level, BYTE** buffer);
using NetApiBufferAllocateFn = DWORD (*)(DWORD byteCount, void** buffer);
using NetApiBufferFreeFn = DWORD (*)(void* buffer);
using NetServerGetInfo9xFn = DWORD (*)(const char* serverName, SHORT level, char* buffer, USHORT bufferSize,
                                       USHORT* totalAvailable);

namespace mv::net {

class SystemLibrary {
 public:
  // Null for a library this system does not have (names compare without
  // case).
  static std::unique_ptr<SystemLibrary> Load(const std::u16string& name);
  // The entry point, or null.
  void* Procedure(const std::string& name) const;

 private:
  explicit SystemLibrary(bool olderServerLibrary) : m_older(olderServerLibrary) {}
  bool m_older;
};

}  // namespace mv::net
