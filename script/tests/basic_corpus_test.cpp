// Runs every MVBasic program of tests/data/corpus: each NAME.bas has a
// NAME.expected holding what the run must produce: the program's output,
// then each compile error or the run-time error message, one a line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "script/basic_locale.h"
#include "script/basic_program.h"
#include "script/basic_scanner.h"
#include "script/tests/basic_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, ProducesExpectedTranscript) {
  const fs::path dir = fs::path(MV_TEST_DATA_DIR) / "corpus";
  const std::string name = GetParam();
  const std::string source = ReadAll(dir / (name + ".bas"));
  const std::string expected = ReadAll(dir / (name + ".expected"));
  mv::test::ScriptFixture fixture;
  const std::string transcript = fixture.Run(source);
  EXPECT_EQ(transcript, expected) << "program " << name;
}

std::vector<std::string> CorpusNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(MV_TEST_DATA_DIR) / "corpus")) {
    if (e.path().extension() == ".bas") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Programs, CorpusTest, ::testing::ValuesIn(CorpusNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// An endless loop ends when the host asks every program to stop.
TEST(ScriptStop, EndlessLoopStopsFromTheMessagePump) {
  mv::test::ScriptFixture fixture;
  fixture.host.stopAfterPumps = 1;
  const std::string transcript = fixture.Run("Dim i\nDo\n  i = i + 1\nLoop\nPrint \"never\"\n");
  EXPECT_EQ(transcript, "");
  EXPECT_GE(fixture.host.pumps, 1);
  EXPECT_FALSE(fixture.program->IsActive());
}

// A host's step limit ends a run that never pumps messages, also from
// inside a procedure, and each new run gets the whole limit again.
TEST(ScriptStop, StepLimitEndsTheRun) {
  mv::test::ScriptFixture fixture;
  fixture.host.stepLimit = 5000;
  const std::string looping =
      "Sub Spin()\n  Do\n  Loop\nEnd Sub\nPrint \"before\"\nCall Spin()\nPrint \"never\"\n";
  EXPECT_EQ(fixture.Run(looping), "before\n");
  EXPECT_FALSE(fixture.program->IsActive());
  EXPECT_EQ(fixture.host.pumps, 0);
  fixture.owner.output.clear();
  EXPECT_EQ(fixture.Run("For i = 1 To 100\nNext\nPrint i\n"), "101\n");
}

TEST(ScriptStop, StopFromAnotherThread) {
  mv::test::ScriptFixture fixture;
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CBProgram::StopAllActivePrograms();
  });
  const std::string transcript = fixture.Run("While True\nWend\nPrint \"never\"\n");
  stopper.join();
  EXPECT_EQ(transcript, "");
}

}  // namespace

namespace {

// Every prefix of every corpus program compiles to a result or to errors,
// never to a crash; so do the programs with bytes flipped.
TEST(ScriptRobustness, TruncatedAndDamagedSourcesCompile) {
  mv::test::ScriptFixture fixture;
  for (const std::string& name : CorpusNames()) {
    SCOPED_TRACE(name);
    const std::string source = ReadAll(fs::path(MV_TEST_DATA_DIR) / "corpus" / (name + ".bas"));
    for (std::size_t cut = 0; cut < source.size(); cut += 5) {
      fixture.program->MainModule().SetText(source.substr(0, cut));
      const int result = fixture.program->Compile(nullptr);
      EXPECT_TRUE(result >= 0 && result <= 3) << "cut at " << cut;
    }
    std::string damaged = source;
    for (std::size_t i = 3; i < damaged.size(); i += 11) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    fixture.program->MainModule().SetText(damaged);
    const int result = fixture.program->Compile(nullptr);
    EXPECT_TRUE(result >= 0 && result <= 3);
  }
}

}  // namespace
