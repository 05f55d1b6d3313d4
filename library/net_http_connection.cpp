#include "library/net_http_connection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "fileformat/xml/xml_parser_interface.h"
#include "library/net_curl_interface.h"
#include "library/net_file.h"
#include "library/net_session.h"
#include "platform/base/utf16.h"

namespace {

constexpr int kSaxPiece = 128;
constexpr std::size_t kSaxHead = 8;

// "scheme://" unless the host brings its own, then the host, then the path
// with exactly one slash before it.
std::string JoinURL(const char* scheme, const std::string& host, const std::string& port, const char16_t* path) {
  std::string url = host.find("://") == std::string::npos ? scheme + host : host;
  url += port;
  const std::string narrowPath = path ? mv::Utf16ToUtf8(path) : std::string();
  if (narrowPath.empty() || narrowPath.front() != '/') url += '/';
  return url + narrowPath;
}

bool IsHeaderSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

CXHTTPConnection::CXHTTPConnection(CXSession* session, const char16_t* host, int port, const char16_t* user,
                                   const char16_t* password)
    : CXTransferConnection(session, host, port, user, password, true), m_parser(AcquireXMLParserInterface()) {}

CXHTTPConnection::CXHTTPConnection(const CXHTTPConnection& other)
    : CXTransferConnection(other), m_parser(AcquireXMLParserInterface()) {}

CXHTTPConnection::~CXHTTPConnection() {
  StopWorker();
  FreeParserContext(false);
  ReleaseXMLParserInterface();
}

IXConnection* CXHTTPConnection::Clone() { return m_session ? m_session->CloneHTTPConnection(this) : nullptr; }

const char* CXHTTPConnection::BuildURL(const char16_t* path) {
  // The port reaches the library as an option, not in the URL.
  m_url = JoinURL("http://", m_host, std::string(), path);
  return m_url.c_str();
}

void CXHTTPConnection::Get(IXFileRef& out, const char16_t* path, CSAXInterface* handler) {
  Request(out, u"GET", path, nullptr, handler);
}

void CXHTTPConnection::Post(IXFileRef& out, const char16_t* path, const char16_t* body, CSAXInterface* handler) {
  Request(out, u"POST", path, body, handler);
}

const char* CXHTTPConnection::GetHeader(const char* name) {
  if (!name) return nullptr;
  std::lock_guard lock(m_headerLock);
  const auto found = m_headers.find(name);
  return found == m_headers.end() ? nullptr : found->second.c_str();
}

void CXHTTPConnection::Request(IXFileRef& out, const char16_t* method, const char16_t* path, const char16_t* body,
                               CSAXInterface* handler) {
  out.Release();
  if (IsRunning() || m_host.empty()) return;
  if (!HasHandle()) InitHandle();
  if (!HasHandle()) return;
  using namespace mv::curl;
  BuildURL(path);
  m_curl->SetOption(m_handle, kUrl, static_cast<const void*>(m_url.c_str()));
  const bool post = method && std::u16string_view(method).size() >= 4 &&
                    mv::EqualsNoCase(std::u16string_view(method).substr(0, 4), std::u16string_view(u"POST"));
  if (post && body) {
    m_postBody = mv::Utf16ToUtf8(body);
    m_curl->SetOption(m_handle, kPostFieldSize, static_cast<long>(m_postBody.size()));
    m_curl->SetOption(m_handle, kPostFields, static_cast<const void*>(m_postBody.c_str()));
  } else {
    // The handle outlives requests: a GET after a POST must not post again.
    m_curl->SetOption(m_handle, kHttpGet, 1L);
  }
  m_file = IXFileRef(new CXFile());
  if (!m_file->Open(nullptr, u"wb+")) {
    m_file.Release();
    return;
  }
  m_handler = handler;
  if (m_handler && !m_handler->IsInitialized()) m_handler->Init();
  if (!m_parser->IsBound()) m_handler = nullptr;
  Start();
  out = m_file;
}

std::size_t CXHTTPConnection::OnHeaderData(const char* data, std::size_t size, std::size_t count) {
  if (IsCancelled()) return 0;
  const std::size_t length = size * count;
  const std::string line(data, length);
  float version = 0;
  int status = 0;
  if (std::sscanf(line.c_str(), "HTTP/%f %d", &version, &status) == 2) return status >= 400 ? 0 : length;
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return length;
  std::size_t begin = colon + 1;
  while (begin < line.size() && IsHeaderSpace(line[begin])) ++begin;
  std::size_t end = line.size();
  while (end > begin && IsHeaderSpace(line[end - 1])) --end;
  std::lock_guard lock(m_headerLock);
  m_headers[line.substr(0, colon)] = line.substr(begin, end - begin);
  return length;
}

std::size_t CXHTTPConnection::OnBodyData(const char* data, std::size_t size, std::size_t count) {
  const std::size_t written = CXConnection::OnBodyData(data, size, count);
  if (!m_handler || written == 0) return written;
  if (!m_parser->IsBound()) {
    m_handler->ReportFatalError("Can not load LibXML2. XML Parser is not initialized.");
    return written;
  }
  if (IsCancelled()) return 0;
  const std::size_t length = size * count;
  std::size_t offset = 0;
  if (!m_context) {
    const char* contentType = nullptr;
    m_curl->GetInfo(m_handle, mv::curl::kContentType, &contentType);
    m_html = contentType && std::strstr(contentType, "text/html");
    offset = std::min(kSaxHead, length);
    const int head = static_cast<int>(offset);
    m_context = m_html ? static_cast<void*>(m_parser->CreateHTMLPushContext(m_handler, data, head))
                       : static_cast<void*>(m_parser->CreateXMLPushContext(m_handler, data, head));
    if (!m_context) {
      m_handler = nullptr;
      return written;
    }
  }
  const auto chunk = [&](const char* bytes, int n, int terminate) {
    if (m_html)
      m_parser->ParseHTMLChunk(static_cast<htmlParserCtxtPtr>(m_context), bytes, n, terminate);
    else
      m_parser->ParseXMLChunk(static_cast<xmlParserCtxtPtr>(m_context), bytes, n, terminate);
  };
  while (length - offset > static_cast<std::size_t>(kSaxPiece)) {
    if (IsCancelled()) {
      chunk(data + offset, kSaxPiece, 1);
      FreeParserContext(false);
      return written;
    }
    chunk(data + offset, kSaxPiece, 0);
    offset += kSaxPiece;
  }
  if (offset < length) chunk(data + offset, static_cast<int>(length - offset), 0);
  return written;
}

void CXHTTPConnection::FreeParserContext(bool terminate) {
  if (m_context && m_parser->IsBound()) {
    if (m_html) {
      if (terminate) m_parser->ParseHTMLChunk(static_cast<htmlParserCtxtPtr>(m_context), nullptr, 0, 1);
      m_parser->FreeHTMLContext(static_cast<htmlParserCtxtPtr>(m_context));
    } else {
      if (terminate) m_parser->ParseXMLChunk(static_cast<xmlParserCtxtPtr>(m_context), nullptr, 0, 1);
      m_parser->FreeXMLContext(static_cast<xmlParserCtxtPtr>(m_context));
    }
  }
  m_context = nullptr;
  m_handler = nullptr;
}

void CXHTTPConnection::NotifyEnd() {
  // A complete body tells the handler that the document ended.
  FreeParserContext(m_result == 0);
  CXConnection::NotifyEnd();
}

CXFTPConnection::CXFTPConnection(CXSession* session, const char16_t* host, int port, const char16_t* user,
                                 const char16_t* password)
    : CXTransferConnection(session, host, port, user, password, false) {}

CXFTPConnection::CXFTPConnection(const CXFTPConnection& other) : CXTransferConnection(other) {}

CXFTPConnection::~CXFTPConnection() { StopWorker(); }

IXConnection* CXFTPConnection::Clone() { return m_session ? m_session->CloneFTPConnection(this) : nullptr; }

const char* CXFTPConnection::BuildURL(const char16_t* path) {
  m_url = JoinURL("ftp://", m_host, m_port != 0 ? ":" + std::to_string(m_port) : std::string(), path);
  return m_url.c_str();
}

void CXFTPConnection::ListDirectory(IXFileRef& out, const char16_t* path, bool namesOnly) {
  out.Release();
  if (IsRunning() || m_host.empty() || !path) return;
  if (!HasHandle()) InitHandle();
  if (!HasHandle()) return;
  BuildURL(path);
  if (m_url.back() != '/') m_url += '/';
  m_curl->SetOption(m_handle, mv::curl::kUrl, static_cast<const void*>(m_url.c_str()));
  if (namesOnly) m_curl->SetOption(m_handle, mv::curl::kDirListOnly, 1L);
  m_downloadTarget.clear();
  m_file = IXFileRef(new CXFile());
  if (!m_file->Open(nullptr, u"w+")) {
    m_file.Release();
    return;
  }
  Start();
  out = m_file;
}

bool CXFTPConnection::Download(const char16_t* remotePath, const char16_t* localPath) {
  if (IsRunning() || m_host.empty() || !remotePath || !localPath || !*localPath) return false;
  if (!HasHandle()) InitHandle();
  if (!HasHandle()) return false;
  BuildURL(remotePath);
  m_curl->SetOption(m_handle, mv::curl::kUrl, static_cast<const void*>(m_url.c_str()));
  m_curl->SetOption(m_handle, mv::curl::kDirListOnly, 0L);
  m_file = IXFileRef(new CXFile());
  if (!m_file->Open(nullptr, u"wb+")) {
    m_file.Release();
    return false;
  }
  m_downloadTarget = localPath;
  Start();
  return true;
}

void CXFTPConnection::NotifyEnd() {
  if (!m_downloadTarget.empty() && m_result == 0 && m_file.Get() && !m_file->SaveAs(m_downloadTarget.c_str()))
    m_result = mv::curl::kWriteError;
  m_downloadTarget.clear();
  CXConnection::NotifyEnd();
}
