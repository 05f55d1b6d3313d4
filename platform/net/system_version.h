// The version query of the system the program runs on.
#pragma once

#include "platform/base/scalar_types.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

// Fills `info` (its size field set by the caller) from the running kernel:
// the NT platform, the kernel release's major and minor numbers. FALSE when
// the record is missing or its size field is wrong.
BOOL GetVersionExW(OSVERSIONINFOW* info);
