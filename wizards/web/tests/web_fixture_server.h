// A local HTTP server over a copy of the fixture site, started by the test.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifndef MV_PYTHON3
#define MV_PYTHON3 "/usr/bin/python3"
#endif

namespace mv::wizards::web::test {

class FixtureServer {
 public:
  enum Kind { kHttp, kFtp };
  // `dataDir`: the folder of this header's test data, named by the tests of
  // other folders.
  explicit FixtureServer(Kind kind = kHttp, const std::string& dataDir = MV_TEST_DATA_DIR)
      : m_kind(kind), m_dataDir(dataDir) {
    if (kind == kFtp) {
      Launch("/usr/bin/python3", "ftp_fixture_server.py", m_dataDir + "/ftp_site", "");
      return;
    }
    namespace fs = std::filesystem;
    m_root = fs::temp_directory_path() / ("mv_wizweb_site_" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::copy(fs::path(m_dataDir) / "site", m_root, fs::copy_options::recursive);
    // The home page links to a local file, which a crawl must not read.
    const fs::path index = m_root / "index.html";
    std::ifstream in(index);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string page = text.str();
    const std::string mark = "LOCAL_FILE_LINK";
    page.replace(page.find(mark), mark.size(), "file://" + (fs::path(m_dataDir) / "local.html").string());
    std::ofstream(index) << page;
    Launch(MV_PYTHON3, "fixture_server.py", m_root.string(), m_dataDir + "/local.html");
  }

  void Launch(const char* python, const char* scriptName, const std::string& root, const std::string& extra) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(pipeFds[1], 1);
      ::close(pipeFds[0]);
      const std::string script = m_dataDir + "/" + scriptName;
      ::execl(python, "python3", script.c_str(), root.c_str(), extra.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    FILE* out = ::fdopen(pipeFds[0], "r");
    if (out && std::fscanf(out, "%d", &m_port) != 1) m_port = 0;
    if (out) std::fclose(out);
  }
  ~FixtureServer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;

  int Port() const { return m_port; }
  std::u16string Url(const std::string& path) const {
    const std::string url =
        std::string(m_kind == kFtp ? "ftp" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/" + path;
    return std::u16string(url.begin(), url.end());
  }

 private:
  Kind m_kind;
  std::string m_dataDir;
  std::filesystem::path m_root;
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace mv::wizards::web::test
