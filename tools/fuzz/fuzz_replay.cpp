// Replays every seed of every fuzz target linked into this test binary, so an
// input that once crashed a reader keeps being read on each test run.
#include "tools/fuzz/fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifndef MV_FUZZ_CORPUS_DIR
#error "MV_FUZZ_CORPUS_DIR names the folder holding the targets' seed folders"
#endif

namespace mv::fuzz {
namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public ::testing::Test {
 public:
  CorpusReplay(std::string name, TargetFn fn) : m_name(std::move(name)), m_fn(fn) {}

  void TestBody() override {
    const std::filesystem::path dir = std::filesystem::path(MV_FUZZ_CORPUS_DIR) / m_name;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no seed folder " << dir;
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file()) seeds.push_back(entry.path());
    }
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty()) << "empty seed folder " << dir;
    for (const auto& seed : seeds) {
      // Named before the run: a crash ends the process before any trace prints.
      if (std::getenv("MV_FUZZ_VERBOSE")) fprintf(stderr, "replay %s\n", seed.c_str());
      const auto bytes = ReadAll(seed);
      m_fn(bytes.data(), bytes.size());
    }
  }

 private:
  std::string m_name;
  TargetFn m_fn;
};

}  // namespace

bool RegisterTarget(const char* name, TargetFn fn) {
  ::testing::RegisterTest("FuzzCorpus", name, nullptr, nullptr, __FILE__, __LINE__,
                        [name = std::string(name), fn]() -> ::testing::Test* {
                          return new CorpusReplay(name, fn);
                        });
  return true;
}

}  // namespace mv::fuzz
