// A local HTTP server over a temporary folder of fixture pages: Python's
// http.server on a free port of the loop-back interface, started by the test
// and stopped with it. "/redirect?to=ADDRESS" answers with a redirect to
// ADDRESS.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace mv::wizards::testing {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    char pattern[] = "/tmp/mv-legacy-site-XXXXXX";
    m_root = ::mkdtemp(pattern);
  }
  ~LocalHttpServer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  const std::filesystem::path& Root() const { return m_root; }
  void AddPage(const std::string& path, const std::string& body) const {
    const std::filesystem::path file = m_root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
  }

  // Starts serving; false when Python or a port is missing.
  bool Start() {
#ifndef MV_PYTHON3
    return false;
#else
    m_port = FreePort();
    if (m_port == 0) return false;
    const std::string port = std::to_string(m_port);
    const std::string root = m_root.string();
    static const char kServer[] =
        "import functools, http.server, os, sys, threading, time\n"
        "parent = os.getppid()\n"
        "def follow_parent():\n"  // a test that dies takes its server with it
        "    while os.getppid() == parent:\n"
        "        time.sleep(0.5)\n"
        "    os._exit(0)\n"
        "threading.Thread(target=follow_parent, daemon=True).start()\n"
        "class Pages(http.server.SimpleHTTPRequestHandler):\n"
        "    def do_GET(self):\n"
        "        if self.path.startswith('/redirect?to='):\n"
        "            self.send_response(302)\n"
        "            self.send_header('Location', self.path[len('/redirect?to='):])\n"
        "            self.end_headers()\n"
        "            return\n"
        "        super().do_GET()\n"
        "    def log_message(self, *args):\n"
        "        pass\n"
        "handler = functools.partial(Pages, directory=sys.argv[2])\n"
        "http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), handler).serve_forever()\n";
    const char* argv[] = {MV_PYTHON3, "-c", kServer, port.c_str(), root.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&m_pid, MV_PYTHON3, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      m_pid = 0;
      return false;
    }
    // A loaded machine may take seconds to start Python; give up early only
    // when the server has already exited.
    for (int attempt = 0; attempt < 1200; ++attempt) {
      if (Answers()) return true;
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
#endif
  }

  // "http://127.0.0.1:PORT"
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  static int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
  }
  bool Answers() const {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
  }

  std::filesystem::path m_root;
  pid_t m_pid = 0;
  int m_port = 0;
};

}  // namespace mv::wizards::testing
