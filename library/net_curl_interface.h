// The transfer library, loaded at run time by file name, with the entry
// points of its easy interface bound by name. One binding serves the
// process; sessions take and give back references. A missing library or
// entry point leaves the pointers null: requests then fail and nothing else.
#pragma once

#include <cstdint>
#include <string>

#include "fileformat/xml/sx_library_loader.h"

// Option and information numbers of the transfer library's stable ABI.
namespace mv::curl {
enum Option : int {
  kPort = 3,
  kTimeout = 13,
  kCrlf = 27,
  kHeader = 42,
  kNoProgress = 43,
  kDirListOnly = 48,
  kNetrc = 51,
  kFollowLocation = 52,
  kTransferText = 53,
  kProxyPort = 59,
  kPostFieldSize = 60,
  kSslVerifyPeer = 64,
  kMaxRedirs = 68,
  kConnectTimeout = 78,
  kHttpGet = 80,
  kSslVerifyHost = 81,
  kBufferSize = 98,
  kNoSignal = 99,
  kFile = 10001,
  kUrl = 10002,
  kProxy = 10004,
  kUserPwd = 10005,
  kProxyUserPwd = 10006,
  kInFile = 10009,
  kPostFields = 10015,
  kWriteHeader = 10029,
  kProgressData = 10057,
  kSslCtxData = 10109,
  kIoctlData = 10131,
  kProtocolsStr = 10318,
  kRedirProtocolsStr = 10319,
  kWriteFunction = 20011,
  kReadFunction = 20012,
  kHeaderFunction = 20079,
  kSslCtxFunction = 20108,
  kIoctlFunction = 20130,
  kXferInfoFunction = 20219,
  kMaxFileSizeLarge = 30117,
};
enum Info : int {
  kContentType = 0x100000 + 18,
  kResponseCode = 0x200000 + 2,
};
enum Code : int {
  kOk = 0,
  kFailedInit = 2,
  kCaughtException = 6,  // what an exception inside the library call is reported as
  kWriteError = 23,
  kAbortedByCallback = 42,
  kTooManyRedirects = 47,
  kFileSizeExceeded = 63,
};
}  // namespace mv::curl

class CLibCURLInterface : public CSXLibraryLoader {
 public:
  using Handle = void*;

  // Loads "libcurl" and binds the entry points; initialises the library with
  // the C run time's allocators.
  CLibCURLInterface();
  ~CLibCURLInterface() override;

  bool IsBound() const { return m_easyInit != nullptr; }
  // Why the library could not be used; empty when it can.
  const std::string& GetError() const { return m_error; }

  Handle EasyInit() const;
  void EasyCleanup(Handle handle) const;
  // Each answers the library's code, or 2 when the entry point is missing.
  int SetOption(Handle handle, int option, long value) const;
  int SetOption(Handle handle, int option, const void* value) const;
  int SetOptionLarge(Handle handle, int option, std::int64_t value) const;
  int Perform(Handle handle) const;
  int GetInfo(Handle handle, int info, void* out) const;
  // The library's text for a result code; a fixed text when missing.
  const char* ErrorText(int code) const;

 private:
  using VersionFn = char* (*)();
  using VersionInfoFn = void* (*)(int);
  using GlobalInitFn = int (*)(long);
  using GlobalInitMemFn = int (*)(long, void* (*)(std::size_t), void (*)(void*), void* (*)(void*, std::size_t),
                                  char* (*)(const char*), void* (*)(std::size_t, std::size_t));
  using FreeFn = void (*)(void*);
  using GlobalCleanupFn = void (*)();
  using StrErrorFn = const char* (*)(int);
  using EasyInitFn = void* (*)();
  using SetOptFn = int (*)(void*, int, ...);
  using PerformFn = int (*)(void*);
  using EasyCleanupFn = void (*)(void*);
  using GetInfoFn = int (*)(void*, int, ...);
  using DupHandleFn = void* (*)(void*);
  using ResetFn = void (*)(void*);

  VersionFn m_version = nullptr;
  VersionInfoFn m_versionInfo = nullptr;
  GlobalInitFn m_globalInit = nullptr;
  GlobalInitMemFn m_globalInitMem = nullptr;
  FreeFn m_free = nullptr;
  GlobalCleanupFn m_globalCleanup = nullptr;
  StrErrorFn m_strError = nullptr;
  EasyInitFn m_easyInit = nullptr;
  SetOptFn m_setOpt = nullptr;
  PerformFn m_perform = nullptr;
  EasyCleanupFn m_easyCleanup = nullptr;
  GetInfoFn m_getInfo = nullptr;
  DupHandleFn m_dupHandle = nullptr;
  ResetFn m_reset = nullptr;
  std::string m_error;
};

// The first reference creates the binding, the last deletes it (unloading
// the library). Never null.
CLibCURLInterface* AcquireCURLInterface();
void ReleaseCURLInterface();
// The binding while a reference is held, else null.
CLibCURLInterface* GetCURLInterface();
