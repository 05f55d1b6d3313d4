#include "library/net_connection.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "library/net_curl_interface.h"
#include "library/net_file.h"
#include "library/net_session.h"
#include "platform/base/utf16.h"

namespace {

// One lock for every connection's Cancel, so that two cancels never interleave.
std::mutex g_netCancelLock;

std::string NarrowOrEmpty(const char16_t* text) { return text ? mv::Utf16ToUtf8(text) : std::string(); }

// The transfer library calls these with the connection as user data; nothing
// may be thrown back through its C frames.
std::size_t NetHeaderThunk(char* data, std::size_t size, std::size_t count, void* user) {
  try {
    return static_cast<CXConnection*>(user)->OnHeaderData(data, size, count);
  } catch (...) {
    return 0;
  }
}

std::size_t NetBodyThunk(char* data, std::size_t size, std::size_t count, void* user) {
  try {
    return static_cast<CXConnection*>(user)->OnBodyData(data, size, count);
  } catch (...) {
    return 0;
  }
}

int NetProgressThunk(void* user, std::int64_t downloadTotal, std::int64_t downloaded, std::int64_t uploadTotal,
                     std::int64_t uploaded) {
  try {
    return static_cast<CXConnection*>(user)->OnTransferProgress(
        static_cast<double>(downloadTotal), static_cast<double>(downloaded), static_cast<double>(uploadTotal),
        static_cast<double>(uploaded));
  } catch (...) {
    return 1;
  }
}

// Protocols a transfer may speak, and those a redirection may lead to.
constexpr char kNetProtocols[] = "http,https,ftp";
constexpr char kNetRedirectProtocols[] = "http,https";
constexpr long kNetrcOptional = 1;  // netrc used when it has the host

}  // namespace

CXConnection::CXConnection(CXSession* session, const char16_t* host, int port, const char16_t* user,
                           const char16_t* password, bool emptyIsAbsent)
    : m_session(session), m_curl(AcquireCURLInterface()), m_host(NarrowOrEmpty(host)), m_port(port) {
  const auto given = [emptyIsAbsent](const char16_t* text) { return text && (!emptyIsAbsent || *text); };
  if (given(user)) {
    m_credentials = mv::Utf16ToUtf8(user);
    if (given(password)) m_credentials += ":" + mv::Utf16ToUtf8(password);
  }
}

CXConnection::CXConnection(const CXConnection& other)
    : m_session(other.m_session),
      m_curl(AcquireCURLInterface()),
      m_host(other.m_host),
      m_credentials(other.m_credentials),
      m_port(other.m_port) {}

CXConnection::~CXConnection() {
  StopWorker();
  CloseHandle();
  m_file.Release();
  ReleaseCURLInterface();
}

void CXConnection::StopWorker() {
  if (m_worker.joinable()) {
    m_finished.Wait(INFINITE);
    m_worker.join();
  }
}

int CXConnection::ThreadLimit() const { return m_session ? m_session->GetThreadLimit() : 1; }

IXSession* CXConnection::SessionInterface() const { return m_session; }

std::u16string CXConnection::WideURL() const { return mv::Utf8ToUtf16(m_url); }

void CXConnection::InitHandle() {
  CloseHandle();
  m_handle = m_curl->EasyInit();
  if (!m_handle) return;
  using namespace mv::curl;
  const CLibCURLInterface& curl = *m_curl;
  curl.SetOption(m_handle, kHeader, 0L);
  curl.SetOption(m_handle, kHeaderFunction, reinterpret_cast<const void*>(&NetHeaderThunk));
  curl.SetOption(m_handle, kWriteHeader, static_cast<const void*>(this));
  curl.SetOption(m_handle, kWriteFunction, reinterpret_cast<const void*>(&NetBodyThunk));
  curl.SetOption(m_handle, kFile, static_cast<const void*>(this));
  curl.SetOption(m_handle, kNoProgress, 0L);
  curl.SetOption(m_handle, kXferInfoFunction, reinterpret_cast<const void*>(&NetProgressThunk));
  curl.SetOption(m_handle, kProgressData, static_cast<const void*>(this));
  curl.SetOption(m_handle, kNoSignal, 1L);
  curl.SetOption(m_handle, kBufferSize, 511L);
  curl.SetOption(m_handle, kTransferText, 0L);
  curl.SetOption(m_handle, kCrlf, 0L);
  curl.SetOption(m_handle, kFollowLocation, 1L);
  curl.SetOption(m_handle, kMaxRedirs, kMaxRedirects);
  curl.SetOption(m_handle, kProtocolsStr, static_cast<const void*>(kNetProtocols));
  curl.SetOption(m_handle, kRedirProtocolsStr, static_cast<const void*>(kNetRedirectProtocols));
  curl.SetOption(m_handle, kSslVerifyPeer, 1L);
  curl.SetOption(m_handle, kSslVerifyHost, 2L);
  if (m_session) {
    if (const std::int64_t cap = m_session->GetMaxResponseSize(); cap > 0)
      curl.SetOptionLarge(m_handle, kMaxFileSizeLarge, cap);
    if (!m_session->GetProxyHost().empty()) {
      curl.SetOption(m_handle, kProxy, static_cast<const void*>(m_session->GetProxyHost().c_str()));
      if (m_session->GetProxyPort() != 0) curl.SetOption(m_handle, kProxyPort, static_cast<long>(m_session->GetProxyPort()));
      if (!m_session->GetProxyCredentials().empty())
        curl.SetOption(m_handle, kProxyUserPwd, static_cast<const void*>(m_session->GetProxyCredentials().c_str()));
    }
  }
  if (m_port != 0) curl.SetOption(m_handle, kPort, static_cast<long>(m_port));
  // Without credentials from the caller, the user's netrc file may hold some
  // for the host: passwords then never live in the program's settings.
  if (!m_credentials.empty()) curl.SetOption(m_handle, kUserPwd, static_cast<const void*>(m_credentials.c_str()));
  else curl.SetOption(m_handle, kNetrc, kNetrcOptional);
  if (m_connectTimeout != 0) curl.SetOption(m_handle, kConnectTimeout, static_cast<long>(m_connectTimeout));
  if (m_timeout != 0) curl.SetOption(m_handle, kTimeout, static_cast<long>(m_timeout));
}

void CXConnection::CloseHandle() {
  if (!m_handle) return;
  using namespace mv::curl;
  for (const int option : {kHeaderFunction, kWriteHeader, kWriteFunction, kFile, kXferInfoFunction, kProgressData})
    m_curl->SetOption(m_handle, option, static_cast<const void*>(nullptr));
  m_curl->EasyCleanup(m_handle);
  m_handle = nullptr;
  m_result = 0;
}

const char* CXConnection::BuildURL(const char16_t*) { return nullptr; }

bool CXConnection::Start() {
  m_cancel = false;
  if (m_running) return false;
  if (!m_handle) InitHandle();
  if (!m_handle) return false;
  m_received = 0;
  if (ThreadLimit() >= 2) {
    if (m_worker.joinable()) m_worker.join();
    m_started.Reset();
    try {
      m_worker = std::thread([this] { WorkerMain(); });
    } catch (const std::system_error&) {
      return false;
    }
    WaitStarted();
    return true;
  }
  m_running = true;
  NotifyStart();
  Perform();
  NotifyEnd();
  m_running = false;
  return m_result == 0;
}

void CXConnection::WorkerMain() {
  if (m_session) m_session->Increment();
  // The file is locked before the starter is released, so that nothing the
  // starter does next can reach the file before the transfer has it.
  const IXFileRef file = m_file;
  if (file.Get()) file->Lock();
  m_running = true;
  m_finished.Reset();
  m_started.Set();
  try {
    NotifyStart();
    Perform();
    NotifyEnd();
  } catch (...) {
    // A listener's exception ends the transfer; the clean-up below still runs.
  }
  if (m_session) m_session->Decrement();
  m_running = false;
  if (file.Get()) file->Unlock();
  // The started signal stays for the starter to take: a transfer can end
  // before the starter gets to wait for its beginning.
  m_finished.Set();
}

void CXConnection::WaitStarted() {
  if (ThreadLimit() > 1) m_started.Wait(INFINITE);
}

void CXConnection::WaitForCompletion() {
  if (ThreadLimit() > 1) m_finished.Wait(INFINITE);
}

void CXConnection::Cancel() {
  std::unique_lock lock(g_netCancelLock);
  m_cancel = true;
  if (!m_running) return;
  if (m_listener) m_listener->OnCancel(GetOuterConnection(), WideURL().c_str());
  lock.unlock();
  WaitForCompletion();
}

void CXConnection::NotifyStart() {
  if (m_listener) m_listener->OnStart(GetOuterConnection(), WideURL().c_str());
}

int CXConnection::Perform() {
  m_result = 0;
  if (m_cancel) return 0;
  try {
    m_result = m_curl->Perform(m_handle);
  } catch (...) {
    m_result = mv::curl::kCaughtException;
  }
  return m_result;
}

void CXConnection::NotifyEnd() {
  m_cancel = false;
  if (IXFile* file = m_file.Get()) {
    file->Flush();
    file->Seek(0, SEEK_SET);
  }
  if (!m_listener) return;
  const std::u16string url = WideURL();
  if (m_result == 0)
    m_listener->OnSuccess(GetOuterConnection(), url.c_str());
  else
    m_listener->OnError(GetOuterConnection(), url.c_str(), m_result);
  m_listener->OnFinish(GetOuterConnection(), url.c_str());
}

std::size_t CXConnection::OnHeaderData(const char*, std::size_t size, std::size_t count) {
  return m_cancel ? 0 : size * count;
}

std::size_t CXConnection::OnBodyData(const char* data, std::size_t size, std::size_t count) {
  if (m_cancel || !data || size == 0 || count == 0 || !m_file.Get()) return 0;
  const std::size_t length = size * count;
  // A body without a declared length is held to the cap here.
  const std::int64_t cap = m_session ? m_session->GetMaxResponseSize() : 0;
  if (cap > 0 && m_received + static_cast<std::int64_t>(length) > cap) return 0;
  m_received += static_cast<std::int64_t>(length);
  return static_cast<std::size_t>(m_file->Write(data, static_cast<int>(length)));
}

int CXConnection::OnTransferProgress(double downloadTotal, double downloaded, double, double) {
  if (m_cancel) return 1;
  if (m_listener)
    m_listener->OnProgress(GetOuterConnection(), WideURL().c_str(), static_cast<int>(downloaded),
                           static_cast<int>(downloadTotal));
  return 0;
}

IXConnection* CXLocalConnection::Clone() { return m_session ? m_session->CloneLocalConnection(this) : nullptr; }

IXSession* CXLocalConnection::GetSession() { return m_session; }

bool CXLocalConnection::DeleteFile(const char16_t* path) {
  return path && ::unlink(mv::Utf16ToUtf8(path).c_str()) == 0;
}

bool CXLocalConnection::RenameFile(const char16_t* oldPath, const char16_t* newPath) {
  return oldPath && newPath && std::rename(mv::Utf16ToUtf8(oldPath).c_str(), mv::Utf16ToUtf8(newPath).c_str()) == 0;
}

void CXLocalConnection::OpenFile(IXFileRef& out, const char16_t* path, const char16_t* mode) {
  out.Release();
  m_file = IXFileRef(new CXFile());
  if (!m_file->Open(path, mode)) {
    m_file.Release();
    return;
  }
  out = m_file;
}
