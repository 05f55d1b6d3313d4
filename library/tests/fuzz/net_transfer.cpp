// Whole transfers against a server on the loopback that answers with the
// input: an HTTP response (status line, headers and body as sent, streamed
// into an XML or HTML handler or not), or the data of an FTP listing or
// download behind scripted control replies. The first byte picks the kind,
// the rest is what the server sends. Nothing may crash or hang; no more than
// the size cap is kept; a download that reports success holds exactly what
// was sent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "fileformat/xml/xml_parser_interface.h"
#include "library/net_file.h"
#include "library/net_http_connection.h"
#include "library/net_session.h"
#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

constexpr std::int64_t kResponseCap = 16 * 1024;

// A listening socket on 127.0.0.1 at a port the system picks.
int ListenOnLoopback(int& port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::listen(socket, 4) != 0) {
    if (socket >= 0) ::close(socket);
    return -1;
  }
  port = ntohs(address.sin_port);
  return socket;
}

// The server's side of one input. Waits are short and end when the client
// has finished, so a client that never comes does not hold the run.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string_view reply) : m_reply(reply) {}
  ~LoopbackServer() {
    if (m_control >= 0) ::close(m_control);
  }

  // The client keeps an FTP control connection open until its session ends:
  // shutting it down ends the wait for the next command.
  void Stop() {
    m_stop = true;
    if (const int control = m_control; control >= 0) ::shutdown(control, SHUT_RDWR);
  }

  // Accepts one client; -1 when none came before the stop.
  int Accept(int listener) {
    pollfd wait{listener, POLLIN, 0};
    while (!m_stop) {
      if (::poll(&wait, 1, 20) > 0) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client >= 0) {
          const timeval limit{2, 0};
          ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        }
        return client;
      }
    }
    return -1;
  }

  void Send(int client, std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // Reads up to `end` (kept in `pending` past it); false when the client
  // went away or took too long.
  bool ReadUntil(int client, std::string& pending, std::string_view end, std::string& taken) {
    std::size_t at;
    while ((at = pending.find(end)) == std::string::npos) {
      char buffer[1024];
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0 || m_stop) return false;
      pending.append(buffer, static_cast<std::size_t>(got));
    }
    taken = pending.substr(0, at);
    pending.erase(0, at + end.size());
    return true;
  }

  void ServeHttp(int listener) {
    const int client = Accept(listener);
    if (client < 0) return;
    std::string pending, request;
    if (ReadUntil(client, pending, "\r\n\r\n", request)) Send(client, m_reply);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
  }

  // Answers the commands a listing or a download sends, in passive mode;
  // the listing or the file is the reply.
  void ServeFtp(int listener) {
    const int control = Accept(listener);
    if (control < 0) return;
    m_control = control;
    if (m_stop) ::shutdown(control, SHUT_RDWR);
    Send(control, "220 ready\r\n");
    std::string pending, line;
    int data = -1;
    while (ReadUntil(control, pending, "\r\n", line)) {
      const std::string verb = line.substr(0, line.find(' '));
      if (verb == "USER") {
        Send(control, "331 password please\r\n");
      } else if (verb == "PASS") {
        Send(control, "230 in\r\n");
      } else if (verb == "PWD") {
        Send(control, "257 \"/\"\r\n");
      } else if (verb == "CWD" || verb == "TYPE" || verb == "MDTM" || verb == "REST") {
        Send(control, verb == "TYPE" ? "200 ok\r\n" : verb == "MDTM" ? "550 no\r\n" : "250 ok\r\n");
      } else if (verb == "SIZE") {
        Send(control, "213 " + std::to_string(m_reply.size()) + "\r\n");
      } else if (verb == "EPSV" || verb == "PASV") {
        if (data >= 0) ::close(data);
        int port = 0;
        data = ListenOnLoopback(port);
        if (data < 0) {
          Send(control, "425 no data connection\r\n");
        } else if (verb == "EPSV") {
          Send(control, "229 passive (|||" + std::to_string(port) + "|)\r\n");
        } else {
          Send(control, "227 passive (127,0,0,1," + std::to_string(port >> 8) + "," + std::to_string(port & 255) +
                            ")\r\n");
        }
      } else if (verb == "LIST" || verb == "NLST" || verb == "RETR") {
        const int transfer = data >= 0 ? Accept(data) : -1;
        if (transfer < 0) {
          Send(control, "425 no data connection\r\n");
          continue;
        }
        Send(control, "150 here it comes\r\n");
        Send(transfer, m_reply);
        ::shutdown(transfer, SHUT_RDWR);
        ::close(transfer);
        Send(control, "226 done\r\n");
      } else if (verb == "QUIT") {
        Send(control, "221 bye\r\n");
        break;
      } else {
        Send(control, "502 not here\r\n");
      }
    }
    if (data >= 0) ::close(data);
  }

 private:
  std::string_view m_reply;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_control{-1};  // closed with the server, after its thread ended
};

class CountingHandler : public CSAXInterface {
 public:
  void OnStartElement(const char* name, const char**) override { length += std::strlen(name); }
  std::size_t length = 0;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Temporary response files go to the scratch folder; the server is local, so
// no proxy from the environment may stand between.
const mv::fuzz::ScratchFile& Scratch() {
  static const mv::fuzz::ScratchFile scratch("downloaded");
  static const bool environment = [] {
    ::setenv("TMP", scratch.Folder().c_str(), 1);
    ::setenv("no_proxy", "*", 1);
    return true;
  }();
  (void)environment;
  return scratch;
}

}  // namespace

MV_FUZZ_TARGET(net_transfer) {
  if (size == 0) return;
  const mv::fuzz::ScratchFile& scratch = Scratch();
  static int httpPort = 0, ftpPort = 0;
  static const int httpListener = ListenOnLoopback(httpPort);
  static const int ftpListener = ListenOnLoopback(ftpPort);
  if (httpListener < 0 || ftpListener < 0) return;

  const std::uint8_t mode = data[0];
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool ftp = mode & 1;
  LoopbackServer server(reply);
  std::thread serving([&] { ftp ? server.ServeFtp(ftpListener) : server.ServeHttp(httpListener); });

  CXSession session;
  session.SetThreadLimit((mode & 2) ? 1 : 4);  // in the caller's thread, or on a worker
  session.SetMaxResponseSize(kResponseCap);
  IXFileRef file;
  bool downloaded = false;
  CountingHandler handler;
  if (!ftp) {
    const std::u16string url = mv::Utf8ToUtf16("http://127.0.0.1:" + std::to_string(httpPort) + "/page");
    session.OpenURL(file, url.c_str(), nullptr, (mode & 4) ? &handler : nullptr, 2, 5);
  } else if (IXConnection* connection = session.CreateFTPConnection(u"127.0.0.1", ftpPort, nullptr, nullptr)) {
    connection->SetConnectTimeout(2);
    connection->SetTimeout(5);
    std::remove(scratch.Path().c_str());
    if (mode & 4)
      downloaded = connection->AsFTPConnection()->Download(u"/pub/file.bin", mv::Utf8ToUtf16(scratch.Path()).c_str());
    else
      connection->AsFTPConnection()->ListDirectory(file, u"/pub/", (mode & 8) != 0);
  }
  IXConnection* connection =
      session.GetConnectionCount() > 0 ? session.GetConnection(session.GetConnectionCount() - 1) : nullptr;
  if (connection) connection->WaitForCompletion();
  server.Stop();
  serving.join();

  if (connection && !ftp) (void)connection->AsHTTPConnection()->GetHeader("Content-Type");
  if (!file.IsEmpty()) {
    std::size_t kept = 0;
    char16_t line[80];
    while (file->ReadLine(line, 80)) kept += std::char_traits<char16_t>::length(line);
    // A line gives at most one unit a byte.
    if (kept > static_cast<std::size_t>(kResponseCap)) __builtin_trap();
  }
  if (downloaded && connection && connection->GetResult() == 0 && ReadWhole(scratch.Path()) != reply)
    __builtin_trap();
}
