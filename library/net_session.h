// A network session: makes connections by scheme and owns them, and carries
// what they share (proxy, worker-thread limit and count, the response size
// cap). One thread at a time uses a session; connection workers reach it
// only through IXThreadCounter and GetThreadLimit.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "library/net_interfaces.h"

class CXSession : public IXSession, public IXThreadCounter {
 public:
  // The largest body a transfer takes unless told otherwise.
  static constexpr std::int64_t kDefaultMaxResponseSize = std::int64_t{256} << 20;

  // Takes a reference on the transfer and the parser library bindings.
  CXSession();
  CXSession(const CXSession&) = delete;
  CXSession& operator=(const CXSession&) = delete;
  ~CXSession() override;

  void SetThreadLimit(int limit) override { m_threadLimit = limit; }
  int GetThreadLimit() override { return m_threadLimit; }
  int GetRunningThreadCount() override { return m_running; }
  int GetConnectionCount() override { return static_cast<int>(m_connections.size()); }
  IXConnection* GetConnection(unsigned index) override;
  void SetProxy(const char16_t* host, int port, const char16_t* user, const char16_t* password) override;
  void OpenURL(IXFileRef& out, const char16_t* url, IXConnectionListener* listener, CSAXInterface* handler,
               int connectTimeout, int timeout) override;
  IXConnection* CreateConnectionByScheme(const char16_t* scheme, const char16_t* host, int port,
                                         const char16_t* user, const char16_t* password) override;
  IXConnection* CreateConnectionByKind(int kind, const char16_t* host, int port, const char16_t* user,
                                       const char16_t* password) override;
  IXConnection* CreateHTTPConnection(const char16_t* host, int port, const char16_t* user,
                                     const char16_t* password) override;
  IXConnection* CreateFTPConnection(const char16_t* host, int port, const char16_t* user,
                                    const char16_t* password) override;
  IXConnection* CloneConnection(IXConnection* connection) override;
  void WaitAll() override;
  void RemoveConnection(IXConnection* connection) override;
  void RemoveAll() override;
  IXConnection* CreateLocalConnection() override;
  IXConnection* CloneLocalConnection(IXConnection* connection) override;
  IXConnection* CloneFTPConnection(IXConnection* connection) override;
  IXConnection* CloneHTTPConnection(IXConnection* connection) override;

  int GetCount() override { return m_running; }
  void Increment() override { ++m_running; }
  void Decrement() override { --m_running; }

  // Bodies above this many bytes stop their transfer; 0 or less = no cap.
  void SetMaxResponseSize(std::int64_t bytes) { m_maxResponseSize = bytes; }
  std::int64_t GetMaxResponseSize() const { return m_maxResponseSize; }
  const std::string& GetProxyHost() const { return m_proxyHost; }
  int GetProxyPort() const { return m_proxyPort; }
  const std::string& GetProxyCredentials() const { return m_proxyCredentials; }

 private:
  // Appends a new connection; null stays null.
  IXConnection* Adopt(IXConnection* connection);

  std::vector<IXConnection*> m_connections;
  std::atomic<int> m_threadLimit{10};
  std::atomic<int> m_running{0};
  std::string m_proxyHost;
  int m_proxyPort = 0;
  std::string m_proxyCredentials;
  std::atomic<std::int64_t> m_maxResponseSize{kDefaultMaxResponseSize};
};
