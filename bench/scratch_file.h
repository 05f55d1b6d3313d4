// Scratch files of the benchmarks, in the temporary folder (TMPDIR when
// set) and named per process: two runs at once must not write or remove
// each other's file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace mv::bench {

// Where the scratch file `name` of this process goes.
inline std::string ScratchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

// A scratch file removed when the benchmark ends.
struct ScratchFile {
  explicit ScratchFile(const char* name) : path(ScratchPath(name)) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::string path;
};

}  // namespace mv::bench
