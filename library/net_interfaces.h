// Interfaces of the network client: a session makes connections by scheme,
// a connection transfers one resource at a time into a response file and
// reports its course to a listener. Wide strings crossing these interfaces
// are UTF-16 and null-terminated; the connections keep hosts, credentials and
// URLs as narrow UTF-8 (the narrow encoding of paths and URLs on this system).
// No operation throws; null arguments give null results or empty references.
#pragma once

#include <cstdint>

class CSAXInterface;
class IXSession;

// A received or local file. Every operation that touches the stream or the
// names takes the object's recursive mutex.
class IXFile {
 public:
  virtual ~IXFile() = default;
  // Waits for the mutex without limit; true.
  virtual bool Lock() = 0;
  virtual void Unlock() = 0;
  // Null path: a new temporary file, deleted at close. Null mode: "wb+".
  virtual bool Open(const char16_t* path, const char16_t* mode) = 0;
  virtual bool IsOpen() = 0;
  virtual const char16_t* GetMode() = 0;
  // Bytes read or written; 0 when closed or for bad arguments.
  virtual int Read(void* buffer, int length) = 0;
  // UTF-16 units up to and including a line feed, at most count - 1, then a
  // null; null at the end of the file or for bad arguments.
  virtual char16_t* ReadLine(char16_t* buffer, int count) = 0;
  virtual int Write(const void* buffer, int length) = 0;
  virtual int WriteString(const char16_t* text) = 0;
  virtual void Flush() = 0;
  virtual bool Seek(int offset, int origin) = 0;
  // Moves the file to `path` (true when it now lives there); null or empty
  // discards the data.
  virtual bool SaveAs(const char16_t* path) = 0;
  virtual const char16_t* GetPath() = 0;
  // Runs the file through the XML or HTML parser; true when the parse ran or
  // was started.
  virtual bool Parse(CSAXInterface* handler, bool asynchronous) = 0;
  virtual void CancelParse() = 0;
  // Returns once no other thread holds the file (a transfer or a parse).
  virtual void WaitParse() = 0;
  virtual void Close() = 0;
};

// A counted reference to a response file: the last release deletes it.
class IXFileRef {
 public:
  IXFileRef() = default;
  // Takes ownership of `file` (null gives an empty reference).
  explicit IXFileRef(IXFile* file);
  IXFileRef(const IXFileRef& other);
  IXFileRef& operator=(const IXFileRef& other);
  ~IXFileRef() { Release(); }

  void Release();
  IXFile* Get() const { return m_file; }
  IXFile* operator->() const { return m_file; }
  IXFile& operator*() const { return *m_file; }
  bool IsEmpty() const { return m_file == nullptr; }
  int UseCount() const { return m_count ? *m_count : 0; }

 private:
  IXFile* m_file = nullptr;
  int* m_count = nullptr;  // shared by all copies; changed under one lock
};

class IXThreadCounter {
 public:
  virtual ~IXThreadCounter() = default;
  virtual int GetCount() = 0;
  virtual void Increment() = 0;
  virtual void Decrement() = 0;
};

class IXConnection;

// The caller's sink for a connection's events; each gets the connection and
// the request's full URL.
class IXConnectionListener {
 public:
  virtual ~IXConnectionListener() = default;
  virtual void OnStart(IXConnection* connection, const char16_t* url) = 0;
  // Always last, after OnSuccess or OnError.
  virtual void OnFinish(IXConnection* connection, const char16_t* url) = 0;
  // On the cancelling thread, before it waits for the transfer.
  virtual void OnCancel(IXConnection* connection, const char16_t* url) = 0;
  virtual void OnSuccess(IXConnection* connection, const char16_t* url) = 0;
  virtual void OnError(IXConnection* connection, const char16_t* url, int result) = 0;
  // Expected is 0 while the size is not known.
  virtual void OnProgress(IXConnection* connection, const char16_t* url, int received, int expected) = 0;
};

class IXHTTPConnection;
class IXFTPConnection;
class IXLocalConnection;

// Connection kinds as GetKind answers and CreateConnectionByKind takes them.
enum XConnectionKind : int {
  kXKindHTTP = 1,
  kXKindHTTPS = 2,
  kXKindFTP = 3,
  kXKindFTP2 = 4,
  kXKindLocal = 5,
};

class IXConnection {
 public:
  virtual ~IXConnection() = default;
  // Not owned; null = no events.
  virtual void SetListener(IXConnectionListener* listener) = 0;
  // A copy made by the owning session, in its list.
  virtual IXConnection* Clone() = 0;
  virtual IXSession* GetSession() = 0;
  virtual int GetKind() = 0;
  virtual IXHTTPConnection* AsHTTPConnection() = 0;
  virtual IXFTPConnection* AsFTPConnection() = 0;
  virtual IXLocalConnection* AsLocalConnection() = 0;
  // 0 success, otherwise the transfer library's code; a local connection 1.
  virtual int GetResult() = 0;
  virtual void WaitForCompletion() = 0;
  // Stops the running transfer and waits for it.
  virtual void Cancel() = 0;
  // Seconds; 0 = library default (connect) or none (whole transfer).
  virtual void SetConnectTimeout(int seconds) = 0;
  virtual void SetTimeout(int seconds) = 0;
  // The response file of the last request (empty before any).
  virtual void GetFile(IXFileRef& out) = 0;
};

class IXHTTPConnection : public IXConnection {
 public:
  virtual void Get(IXFileRef& out, const char16_t* path, CSAXInterface* handler) = 0;
  virtual void Post(IXFileRef& out, const char16_t* path, const char16_t* body, CSAXInterface* handler) = 0;
  // The value of that response header, or null.
  virtual const char* GetHeader(const char* name) = 0;
};

class IXFTPConnection : public IXConnection {
 public:
  // A directory listing into a temporary response file.
  virtual void ListDirectory(IXFileRef& out, const char16_t* path, bool namesOnly) = 0;
  // True when the transfer of the remote file to the local name started.
  virtual bool Download(const char16_t* remotePath, const char16_t* localPath) = 0;
};

class IXLocalConnection : public IXConnection {
 public:
  virtual bool DeleteFile(const char16_t* path) = 0;
  virtual bool RenameFile(const char16_t* oldPath, const char16_t* newPath) = 0;
  virtual void OpenFile(IXFileRef& out, const char16_t* path, const char16_t* mode) = 0;
};

class IXSession {
 public:
  // Waits for every connection, then deletes them all.
  virtual ~IXSession() = default;
  virtual void SetThreadLimit(int limit) = 0;
  virtual int GetThreadLimit() = 0;
  virtual int GetRunningThreadCount() = 0;
  virtual int GetConnectionCount() = 0;
  virtual IXConnection* GetConnection(unsigned index) = 0;
  // Null host = no proxy; null user leaves the credentials unchanged.
  virtual void SetProxy(const char16_t* host, int port, const char16_t* user, const char16_t* password) = 0;
  virtual void OpenURL(IXFileRef& out, const char16_t* url, IXConnectionListener* listener,
                       CSAXInterface* handler, int connectTimeout, int timeout) = 0;
  virtual IXConnection* CreateConnectionByScheme(const char16_t* scheme, const char16_t* host, int port,
                                                 const char16_t* user, const char16_t* password) = 0;
  virtual IXConnection* CreateConnectionByKind(int kind, const char16_t* host, int port, const char16_t* user,
                                               const char16_t* password) = 0;
  virtual IXConnection* CreateHTTPConnection(const char16_t* host, int port, const char16_t* user,
                                             const char16_t* password) = 0;
  virtual IXConnection* CreateFTPConnection(const char16_t* host, int port, const char16_t* user,
                                            const char16_t* password) = 0;
  virtual IXConnection* CloneConnection(IXConnection* connection) = 0;
  virtual void WaitAll() = 0;
  virtual void RemoveConnection(IXConnection* connection) = 0;
  virtual void RemoveAll() = 0;
  virtual IXConnection* CreateLocalConnection() = 0;
  virtual IXConnection* CloneLocalConnection(IXConnection* connection) = 0;
  virtual IXConnection* CloneFTPConnection(IXConnection* connection) = 0;
  virtual IXConnection* CloneHTTPConnection(IXConnection* connection) = 0;
};
