// The transferring connections: HTTP fetches or posts a resource into a
// temporary response file, keeps the response headers and can parse the body
// as XML or HTML while it arrives; FTP downloads a remote file or lists a
// remote directory.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "library/net_connection.h"

class CXMLParserInterface;

class CXHTTPConnection : public CXTransferConnection<IXHTTPConnection> {
 public:
  // An empty user or password counts as none.
  CXHTTPConnection(CXSession* session, const char16_t* host, int port, const char16_t* user,
                   const char16_t* password);
  CXHTTPConnection(const CXHTTPConnection& other);
  ~CXHTTPConnection() override;

  IXConnection* Clone() override;
  int GetKind() override { return kXKindHTTP; }
  IXHTTPConnection* AsHTTPConnection() override { return this; }

  void Get(IXFileRef& out, const char16_t* path, CSAXInterface* handler) override;
  void Post(IXFileRef& out, const char16_t* path, const char16_t* body, CSAXInterface* handler) override;
  const char* GetHeader(const char* name) override;
  // Starts the transfer; `out` gets the response file, empty on failure.
  void Request(IXFileRef& out, const char16_t* method, const char16_t* path, const char16_t* body,
               CSAXInterface* handler);

  const char* BuildURL(const char16_t* path) override;
  std::size_t OnHeaderData(const char* data, std::size_t size, std::size_t count) override;
  std::size_t OnBodyData(const char* data, std::size_t size, std::size_t count) override;
  void NotifyEnd() override;

 private:
  void FreeParserContext(bool terminate);

  CXMLParserInterface* m_parser;  // one reference, held for the connection's life
  CSAXInterface* m_handler = nullptr;
  void* m_context = nullptr;  // push-parser context of the current request
  bool m_html = false;        // the context parses HTML
  std::string m_postBody;     // kept until the transfer has ended
  std::mutex m_headerLock;
  std::map<std::string, std::string> m_headers;
};

class CXFTPConnection : public CXTransferConnection<IXFTPConnection> {
 public:
  // A null user or password counts as none; an empty one is sent.
  CXFTPConnection(CXSession* session, const char16_t* host, int port, const char16_t* user,
                  const char16_t* password);
  CXFTPConnection(const CXFTPConnection& other);
  ~CXFTPConnection() override;

  IXConnection* Clone() override;
  int GetKind() override { return kXKindFTP; }
  IXFTPConnection* AsFTPConnection() override { return this; }

  void ListDirectory(IXFileRef& out, const char16_t* path, bool namesOnly) override;
  // The file arrives in a temporary file and replaces the local file only
  // when the transfer succeeded.
  bool Download(const char16_t* remotePath, const char16_t* localPath) override;

  const char* BuildURL(const char16_t* path) override;
  void NotifyEnd() override;

 private:
  std::u16string m_downloadTarget;  // local name of the running download
};
