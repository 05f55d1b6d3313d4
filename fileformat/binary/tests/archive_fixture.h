// Helpers shared by the archive tests: a scratch folder in the build tree
// and memory archives written by a callback.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fileformat/binary/bin_arch.h"

namespace mv::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::string(MV_TEST_BINARY_DIR) + "/scratch-XXXXXX";
    m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }
  // Names of the entries in the folder.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::string m_path;
};

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes a memory archive holds after `write`.
inline std::vector<std::uint8_t> Written(const std::function<void(CMVBinArch&)>& write,
                                         std::int32_t version = 1008) {
  CMVBinArch ar;
  if (!ar.OpenMemory(nullptr, 0, false)) return {};
  ar.SetVersion(version);
  write(ar);
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  if (!ar.GetMemoryBlock(data, size)) return {};
  return {data, data + size};
}

// A reading archive over `bytes` (kept alive by the caller).
inline void OpenForReading(CMVBinArch& ar, const std::vector<std::uint8_t>& bytes, std::int32_t version = 1008) {
  (void)ar.OpenMemory(bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
  ar.SetVersion(version);
}

}  // namespace mv::test
