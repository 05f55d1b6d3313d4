#include "library/net_session.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "fileformat/xml/xml_parser_interface.h"
#include "library/net_curl_interface.h"
#include "library/net_http_connection.h"
#include "library/net_url_parser.h"
#include "platform/base/utf16.h"

namespace {

bool SchemeStartsWith(const char16_t* scheme, std::u16string_view word) {
  const std::u16string_view text(scheme);
  return text.size() >= word.size() && mv::EqualsNoCase(text.substr(0, word.size()), word);
}

bool HasSchemeMark(const char16_t* host) { return std::u16string_view(host).find(u"://") != std::u16string_view::npos; }

// An HTTPS host keeps its scheme in the host text, since the HTTP connection
// puts "http://" before a bare host.
std::u16string SecureHost(const char16_t* host) { return HasSchemeMark(host) ? host : u"https://" + std::u16string(host); }

}  // namespace

CXSession::CXSession() {
  AcquireXMLParserInterface();
  AcquireCURLInterface();
}

CXSession::~CXSession() {
  WaitAll();
  RemoveAll();
  ReleaseCURLInterface();
  ReleaseXMLParserInterface();
}

IXConnection* CXSession::GetConnection(unsigned index) {
  return index < m_connections.size() ? m_connections[index] : nullptr;
}

void CXSession::SetProxy(const char16_t* host, int port, const char16_t* user, const char16_t* password) {
  m_proxyHost = host ? mv::Utf16ToUtf8(host) : std::string();
  m_proxyPort = port;
  if (!user) return;
  m_proxyCredentials = mv::Utf16ToUtf8(user);
  if (password) m_proxyCredentials += ":" + mv::Utf16ToUtf8(password);
}

IXConnection* CXSession::Adopt(IXConnection* connection) {
  if (!connection) return nullptr;
  try {
    m_connections.push_back(connection);
  } catch (const std::bad_alloc&) {
    delete connection;
    return nullptr;
  }
  return connection;
}

void CXSession::OpenURL(IXFileRef& out, const char16_t* url, IXConnectionListener* listener, CSAXInterface* handler,
                        int connectTimeout, int timeout) {
  out.Release();
  if (!url || GetRunningThreadCount() >= GetThreadLimit()) return;
  const CURLParser parts(url);
  const char16_t* scheme = parts.GetScheme();
  if (!scheme) return;
  const std::u16string_view schemeText(scheme);
  const bool https = mv::EqualsNoCase(schemeText, std::u16string_view(u"https"));
  if (https || mv::EqualsNoCase(schemeText, std::u16string_view(u"http"))) {
    if (!parts.GetHost()) return;
    const std::u16string host = https ? SecureHost(parts.GetHost()) : std::u16string(parts.GetHost());
    IXConnection* connection = CreateHTTPConnection(host.c_str(), parts.GetPort(), parts.GetUser(), parts.GetPassword());
    if (!connection) return;
    connection->SetListener(listener);
    connection->SetConnectTimeout(connectTimeout);
    connection->SetTimeout(timeout);
    const char16_t* path = parts.GetPath();
    connection->AsHTTPConnection()->Get(out, path ? path : u"", handler);
    return;
  }
  if (mv::EqualsNoCase(schemeText, std::u16string_view(u"file"))) {
    IXConnection* connection = CreateLocalConnection();
    if (!connection) return;
    connection->SetListener(listener);
    // The splitter drops the path's leading slash; here paths start at the root.
    const std::u16string path = u"/" + std::u16string(parts.GetPath() ? parts.GetPath() : u"");
    connection->AsLocalConnection()->OpenFile(out, path.c_str(), u"r");
    if (handler && !out.IsEmpty()) out->Parse(handler, GetThreadLimit() > 1);
  }
}

IXConnection* CXSession::CreateConnectionByScheme(const char16_t* scheme, const char16_t* host, int port,
                                                  const char16_t* user, const char16_t* password) {
  if (!scheme || !host) return nullptr;
  if (SchemeStartsWith(scheme, u"https")) return CreateHTTPConnection(SecureHost(host).c_str(), port, user, password);
  if (SchemeStartsWith(scheme, u"http")) return CreateHTTPConnection(host, port, user, password);
  if (SchemeStartsWith(scheme, u"ftp")) return CreateFTPConnection(host, port, user, password);
  if (SchemeStartsWith(scheme, u"file")) return CreateLocalConnection();
  return nullptr;
}

IXConnection* CXSession::CreateConnectionByKind(int kind, const char16_t* host, int port, const char16_t* user,
                                                const char16_t* password) {
  switch (kind) {
    case kXKindHTTP:
      return CreateHTTPConnection(host, port, user, password);
    case kXKindHTTPS:
      return host ? CreateHTTPConnection(SecureHost(host).c_str(), port, user, password) : nullptr;
    case kXKindFTP:
    case kXKindFTP2:
      return CreateFTPConnection(host, port, user, password);
    case kXKindLocal:
      return CreateLocalConnection();
    default:
      return nullptr;
  }
}

IXConnection* CXSession::CreateHTTPConnection(const char16_t* host, int port, const char16_t* user,
                                              const char16_t* password) {
  if (!host) return nullptr;
  return Adopt(new (std::nothrow) CXHTTPConnection(this, host, port, user, password));
}

IXConnection* CXSession::CreateFTPConnection(const char16_t* host, int port, const char16_t* user,
                                             const char16_t* password) {
  if (!host) return nullptr;
  return Adopt(new (std::nothrow) CXFTPConnection(this, host, port, user, password));
}

IXConnection* CXSession::CloneConnection(IXConnection* connection) {
  return connection ? connection->Clone() : nullptr;
}

void CXSession::WaitAll() {
  for (IXConnection* connection : m_connections) connection->WaitForCompletion();
}

void CXSession::RemoveConnection(IXConnection* connection) {
  const auto found = std::find(m_connections.begin(), m_connections.end(), connection);
  if (found == m_connections.end()) return;
  connection->Cancel();
  delete connection;
  m_connections.erase(found);
}

void CXSession::RemoveAll() {
  while (!m_connections.empty()) RemoveConnection(m_connections.front());
}

IXConnection* CXSession::CreateLocalConnection() { return Adopt(new (std::nothrow) CXLocalConnection(this)); }

IXConnection* CXSession::CloneLocalConnection(IXConnection* connection) {
  return connection ? CreateLocalConnection() : nullptr;
}

IXConnection* CXSession::CloneFTPConnection(IXConnection* connection) {
  auto* ftp = connection ? dynamic_cast<CXFTPConnection*>(connection) : nullptr;
  return ftp ? Adopt(new (std::nothrow) CXFTPConnection(*ftp)) : nullptr;
}

IXConnection* CXSession::CloneHTTPConnection(IXConnection* connection) {
  auto* http = connection ? dynamic_cast<CXHTTPConnection*>(connection) : nullptr;
  return http ? Adopt(new (std::nothrow) CXHTTPConnection(*http)) : nullptr;
}
