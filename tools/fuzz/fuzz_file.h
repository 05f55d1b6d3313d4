// For fuzz targets whose reader takes a path: one scratch file per process,
// rewritten with each input. It lives in a private folder, in memory
// (/dev/shm) where there is such a folder, else under $TMPDIR or /tmp; the
// folder goes when the process ends normally.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace mv::fuzz {

class ScratchFile {
 public:
  // `name` is the file's name in the folder; readers that look at the
  // extension get the one they need.
  explicit ScratchFile(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::error_code ignored;
    const std::string base = std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm"
                             : tmp && *tmp                                      ? tmp
                                                                                : "/tmp";
    std::string pattern = base + "/mv-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data())) {
      m_folder = pattern;
      m_path = m_folder + "/" + name;
    }
  }
  ~ScratchFile() {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Replaces the file's bytes; false when it cannot be written.
  bool Write(const std::uint8_t* data, std::size_t size) const {
    if (m_path.empty()) return false;
    std::FILE* file = std::fopen(m_path.c_str(), "wb");
    if (!file) return false;
    const bool ok = (size == 0 || std::fwrite(data, 1, size, file) == size);
    return std::fclose(file) == 0 && ok;
  }
  const std::string& Path() const { return m_path; }
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_folder;
  std::string m_path;
};

}  // namespace mv::fuzz
