// What HTTP and FTP connections share: one transfer handle of the transfer
// library set up with the session's proxy and the connection's credentials
// and time-outs, one transfer at a time on a worker thread of its own (or in
// the caller's thread when the session allows fewer than two workers), the
// received body written to the response file, the course reported to the
// listener, and cancelling from another thread.
//
// The transfer is bounded: only http, https and ftp are spoken, redirections
// stay on http and https and are followed at most kMaxRedirects times, TLS
// peers and host names are verified, and a body larger than the session's
// size cap stops the transfer with the library's write error.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "library/net_interfaces.h"
#include "platform/base/sync.h"

class CXSession;
class CLibCURLInterface;

class CXConnection {
 public:
  static constexpr long kMaxRedirects = 10;

  // Host, user and password as given to the session's create operations;
  // `emptyIsAbsent` makes an empty user or password count as none.
  CXConnection(CXSession* session, const char16_t* host, int port, const char16_t* user,
               const char16_t* password, bool emptyIsAbsent);
  // Same session, host, port and credentials; nothing of the transfer.
  CXConnection(const CXConnection& other);
  CXConnection& operator=(const CXConnection&) = delete;
  virtual ~CXConnection();

  virtual IXConnection* GetOuterConnection() { return nullptr; }
  virtual void InitHandle();
  bool HasHandle() const { return m_handle != nullptr; }
  bool IsRunning() const { return m_running; }
  virtual void WaitForCompletion();
  virtual void Cancel();
  // Builds the request URL into the URL field; the base has no scheme.
  virtual const char* BuildURL(const char16_t* path);
  virtual bool Start();
  void WaitStarted();
  void CloseHandle();
  virtual void NotifyStart();
  virtual int Perform();
  virtual void NotifyEnd();
  virtual std::size_t OnHeaderData(const char* data, std::size_t size, std::size_t count);
  virtual std::size_t OnBodyData(const char* data, std::size_t size, std::size_t count);
  virtual int OnTransferProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded);
  virtual void SetConnectTimeout(int seconds) { m_connectTimeout = seconds; }
  virtual void SetTimeout(int seconds) { m_timeout = seconds; }

  const std::string& GetHost() const { return m_host; }
  const std::string& GetURL() const { return m_url; }
  int GetPort() const { return m_port; }

 protected:
  // Waits for a running worker and joins it; derived destructors call it
  // first, while their overrides still exist.
  void StopWorker();
  bool IsCancelled() const { return m_cancel; }
  int ThreadLimit() const;
  IXSession* SessionInterface() const;
  std::u16string WideURL() const;

  CXSession* m_session;
  CLibCURLInterface* m_curl;  // one reference, held for the connection's life
  IXConnectionListener* m_listener = nullptr;
  std::string m_host;
  std::string m_credentials;
  int m_port;
  std::string m_url;
  void* m_handle = nullptr;
  std::atomic<int> m_result{0};
  IXFileRef m_file;
  int m_connectTimeout = 0;
  int m_timeout = 0;

 private:
  void WorkerMain();

  mv::Event m_started{mv::Event::ResetMode::kAuto};
  mv::Event m_finished{mv::Event::ResetMode::kManual, true};
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_running{false};
  std::int64_t m_received = 0;  // body bytes of the current transfer
  std::thread m_worker;
};

// The IXConnection operations of a transferring connection, forwarded to
// CXConnection; `Interface` is the connection's outer interface.
template <typename Interface>
class CXTransferConnection : public Interface, public CXConnection {
 public:
  using CXConnection::CXConnection;

  IXConnection* GetOuterConnection() override { return this; }
  void SetListener(IXConnectionListener* listener) override { m_listener = listener; }
  IXSession* GetSession() override { return SessionInterface(); }
  IXHTTPConnection* AsHTTPConnection() override { return nullptr; }
  IXFTPConnection* AsFTPConnection() override { return nullptr; }
  IXLocalConnection* AsLocalConnection() override { return nullptr; }
  int GetResult() override { return m_result; }
  void WaitForCompletion() override { CXConnection::WaitForCompletion(); }
  void Cancel() override { CXConnection::Cancel(); }
  void SetConnectTimeout(int seconds) override { CXConnection::SetConnectTimeout(seconds); }
  void SetTimeout(int seconds) override { CXConnection::SetTimeout(seconds); }
  void GetFile(IXFileRef& out) override { out = m_file; }
};

// The connection of the file scheme: opens, deletes and renames local files.
class CXLocalConnection : public IXLocalConnection {
 public:
  explicit CXLocalConnection(CXSession* session) : m_session(session) {}

  void SetListener(IXConnectionListener* listener) override { m_listener = listener; }
  IXConnection* Clone() override;
  IXSession* GetSession() override;
  int GetKind() override { return kXKindLocal; }
  IXHTTPConnection* AsHTTPConnection() override { return nullptr; }
  IXFTPConnection* AsFTPConnection() override { return nullptr; }
  IXLocalConnection* AsLocalConnection() override { return this; }
  int GetResult() override { return 1; }
  void WaitForCompletion() override {}
  void Cancel() override {}
  void SetConnectTimeout(int) override {}
  void SetTimeout(int) override {}
  void GetFile(IXFileRef& out) override { out = m_file; }

  bool DeleteFile(const char16_t* path) override;
  bool RenameFile(const char16_t* oldPath, const char16_t* newPath) override;
  void OpenFile(IXFileRef& out, const char16_t* path, const char16_t* mode) override;

 private:
  CXSession* m_session;
  IXConnectionListener* m_listener = nullptr;  // kept; a local connection has no transfer to report
  IXFileRef m_file;
};
