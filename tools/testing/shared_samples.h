// Files written by other programs that the libraries' tests read: the
// shared samples folder beside the checkout, one folder per format
// (MV_SHARED_SAMPLES_DIR, set by the top-level build). Under continuous
// integration (CI=true) a missing folder or file fails the test; elsewhere
// the test is skipped.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mv::test {

// The samples of one format ("vdx", "ppt", "dxf").
inline std::filesystem::path SharedSamples(std::string_view format) {
  return std::filesystem::path(MV_SHARED_SAMPLES_DIR) / format;
}

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

// The files of `folder` whose extension is `extension` (".vdx") in any
// letter case, sorted by name; empty when the folder is missing.
inline std::vector<std::filesystem::path> SampleFiles(const std::filesystem::path& folder,
                                                      std::string_view extension) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && ext == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace mv::test

// Leaves the test when `path` does not exist: a failure under CI, else a skip.
#define MV_REQUIRE_SAMPLE(path)                                              \
  if (!std::filesystem::exists(path)) {                                      \
    if (mv::test::UnderCi()) FAIL() << "sample missing: " << (path);         \
    GTEST_SKIP() << "sample missing: " << (path);                            \
  }
