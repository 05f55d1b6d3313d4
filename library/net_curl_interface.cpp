#include "library/net_curl_interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>


namespace {

std::mutex g_curlLock;
CLibCURLInterface* g_curl = nullptr;  // guarded by g_curlLock
int g_curlReferences = 0;             // guarded by g_curlLock

constexpr long kGlobalSslAndWin32 = 3;

template <typename Fn>
void BindCurlEntry(const CLibCURLInterface& library, Fn& entry, const char* name) {
  entry = reinterpret_cast<Fn>(library.GetProc(name));
}

}  // namespace

CLibCURLInterface::CLibCURLInterface() {
  if (!Load("libcurl")) {
    m_error = "The transfer library libcurl.so.4 could not be loaded; downloads are not available.";
    std::fprintf(stderr, "%s\n", m_error.c_str());
    return;
  }
  BindCurlEntry(*this, m_version, "curl_version");
  BindCurlEntry(*this, m_versionInfo, "curl_version_info");
  BindCurlEntry(*this, m_globalInit, "curl_global_init");
  BindCurlEntry(*this, m_globalInitMem, "curl_global_init_mem");
  BindCurlEntry(*this, m_free, "curl_free");
  BindCurlEntry(*this, m_globalCleanup, "curl_global_cleanup");
  BindCurlEntry(*this, m_strError, "curl_easy_strerror");
  BindCurlEntry(*this, m_easyInit, "curl_easy_init");
  BindCurlEntry(*this, m_setOpt, "curl_easy_setopt");
  BindCurlEntry(*this, m_perform, "curl_easy_perform");
  BindCurlEntry(*this, m_easyCleanup, "curl_easy_cleanup");
  BindCurlEntry(*this, m_getInfo, "curl_easy_getinfo");
  BindCurlEntry(*this, m_dupHandle, "curl_easy_duphandle");
  BindCurlEntry(*this, m_reset, "curl_easy_reset");
  if (m_globalInitMem)
    m_globalInitMem(kGlobalSslAndWin32, std::malloc, std::free, std::realloc, ::strdup, std::calloc);
  if (!m_easyInit || !m_setOpt) {
    m_error = "The transfer library lacks its easy interface; downloads are not available.";
    std::fprintf(stderr, "%s\n", m_error.c_str());
    m_easyInit = nullptr;
  }
}

CLibCURLInterface::~CLibCURLInterface() {
  if (m_globalCleanup) m_globalCleanup();
}

CLibCURLInterface::Handle CLibCURLInterface::EasyInit() const { return m_easyInit ? m_easyInit() : nullptr; }

void CLibCURLInterface::EasyCleanup(Handle handle) const {
  if (handle && m_easyCleanup) m_easyCleanup(handle);
}

int CLibCURLInterface::SetOption(Handle handle, int option, long value) const {
  return m_setOpt && handle ? m_setOpt(handle, option, value) : mv::curl::kFailedInit;
}

int CLibCURLInterface::SetOption(Handle handle, int option, const void* value) const {
  return m_setOpt && handle ? m_setOpt(handle, option, value) : mv::curl::kFailedInit;
}

int CLibCURLInterface::SetOptionLarge(Handle handle, int option, std::int64_t value) const {
  // curl_off_t is 64 bits on every platform the library supports.
  return m_setOpt && handle ? m_setOpt(handle, option, static_cast<long long>(value)) : mv::curl::kFailedInit;
}

int CLibCURLInterface::Perform(Handle handle) const {
  return m_perform && handle ? m_perform(handle) : mv::curl::kFailedInit;
}

int CLibCURLInterface::GetInfo(Handle handle, int info, void* out) const {
  return m_getInfo && handle ? m_getInfo(handle, info, out) : mv::curl::kFailedInit;
}

const char* CLibCURLInterface::ErrorText(int code) const {
  return m_strError ? m_strError(code) : "transfer library not available";
}

CLibCURLInterface* AcquireCURLInterface() {
  std::lock_guard lock(g_curlLock);
  if (!g_curl) g_curl = new CLibCURLInterface();
  ++g_curlReferences;
  return g_curl;
}

void ReleaseCURLInterface() {
  std::lock_guard lock(g_curlLock);
  if (g_curlReferences > 0 && --g_curlReferences == 0) {
    delete g_curl;
    g_curl = nullptr;
  }
}

CLibCURLInterface* GetCURLInterface() {
  std::lock_guard lock(g_curlLock);
  return g_curl;
}
