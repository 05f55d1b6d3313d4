// A small HTTP server on 127.0.0.1 for the network tests, one connection at
// a time. The test gives the answers: a function that gets the client's
// socket, the method and the path of each request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/utf16.h"

namespace mvtest {

class TestServer {
 public:
  using Answer = std::function<void(TestServer& server, int client, const std::string& method, const std::string& path)>;

  explicit TestServer(Answer answer) : m_answer(std::move(answer)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    ::listen(m_listen, 8);
    m_thread = std::thread([this] { Serve(); });
  }
  ~TestServer() {
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
  }
  std::u16string Host() const { return mv::Utf8ToUtf16("127.0.0.1:" + std::to_string(m_port)); }
  std::u16string Url(const std::string& path) const { return u"http://" + Host() + mv::Utf8ToUtf16(path); }
  bool Stopping() const { return m_stop; }

  static bool Send(int client, const std::string& bytes) {
    return ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  static std::string Response(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n" + headers + "\r\n" + body;
  }

  // The request lines of every request so far.
  std::string Requests() {
    std::lock_guard lock(m_requestsLock);
    return m_requests;
  }

 private:
  void Serve() {
    while (!m_stop) {
      const int client = ::accept(m_listen, nullptr, nullptr);
      if (client < 0) return;
      Read(client);
      ::close(client);
    }
  }

  void Read(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    {
      std::lock_guard lock(m_requestsLock);
      m_requests += request.substr(0, request.find("\r\n") + 2);
    }
    std::istringstream line(request);
    std::string method, path;
    line >> method >> path;
    m_answer(*this, client, method, path);
  }

  Answer m_answer;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_requestsLock;
  std::string m_requests;
};

}  // namespace mvtest
