#include "core/util/uuid.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/util/tests/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using mv::UuidGenerator;

std::uint64_t TimestampOf(const MVUuid& u) {
  return std::uint64_t{u.timeLow} | (std::uint64_t{u.timeMid} << 32) | (std::uint64_t{u.timeHiAndVersion & 0x0FFFu} << 48);
}
std::uint16_t ClockSequenceOf(const MVUuid& u) {
  return static_cast<std::uint16_t>(((u.clockSeqHiAndVariant & 0x3F) << 8) | u.clockSeqLow);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// The state file's layout: timestamp, node, clock sequence, little-endian.
std::vector<std::uint8_t> StateBytes(std::uint64_t timestamp, const mv::UuidNode& node, std::uint16_t sequence) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(timestamp >> (8 * i)));
  bytes.insert(bytes.end(), node.begin(), node.end());
  bytes.push_back(static_cast<std::uint8_t>(sequence));
  bytes.push_back(static_cast<std::uint8_t>(sequence >> 8));
  return bytes;
}

// A generator over a scratch folder with a hand-driven clock and fixed seeds.
struct Fixture {
  explicit Fixture(std::string_view name) : folder(name) {}
  UuidGenerator Make(std::uint16_t randomValue = 0x1234) {
    return UuidGenerator(UuidGenerator::Options{
        folder.Path(), [this] { return fileTime; },
        [] {
          mv::Md5Digest digest{};
          for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i + 1);
          return digest;
        },
        [randomValue] { return randomValue; }});
  }
  mv::test::ScratchFolder folder;
  std::uint64_t fileTime = 133486382456789010ull;  // 2024-01-02 03:04:05.678901 UTC
};

TEST(Uuid, TimestampsAndLayout) {
  Fixture f("uuid-layout");
  f.fileTime = 0;
  UuidGenerator generator = f.Make();
  EXPECT_EQ(generator.GetUuidSystemTime(), 0x00146BF33E42C000ull) << "1 January 1601";

  f.fileTime = 133486382456789010ull;
  const MVUuid first = generator.Create();
  const MVUuid second = generator.Create();  // same clock reading
  EXPECT_EQ(TimestampOf(first), f.fileTime + mv::kUuidEpochToFileTime);
  EXPECT_EQ(TimestampOf(second), TimestampOf(first) + 1);
  for (const MVUuid& u : {first, second}) {
    EXPECT_EQ(u.timeHiAndVersion >> 12, 1) << "version 1";
    EXPECT_EQ(u.clockSeqHiAndVariant & 0xC0, 0x80) << "variant 10";
    EXPECT_EQ(u.node[0] & 0x80, 0x80) << "generated node has its high bit set";
  }
  EXPECT_EQ(first.node, (mv::UuidNode{0x81, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ClockSequenceOf(first), 0x1234) << "no state yet: random sequence";
  EXPECT_EQ(ClockSequenceOf(second), 0x1234) << "state of this run: same sequence";
}

TEST(Uuid, FormatsAsText) {
  const MVUuid uuid{0x1b4e28ba, 0x2fa1, 0x11d2, 0x88, 0x3f, {0x00, 0x16, 0xd3, 0xcc, 0xa4, 0x27}};
  EXPECT_EQ(mv::FormatUuid(uuid), "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
}

TEST(Uuid, TimestampsStayUniqueOnAFineClock) {
  Fixture f("uuid-fine");
  UuidGenerator generator = f.Make();
  // The clock ticks by one after every second reading: counting within a
  // reading must not run into the next reading's timestamps.
  std::set<std::uint64_t> seen;
  std::uint64_t last = 0;
  for (int i = 0; i < 200; ++i) {
    if (i % 2 == 0) ++f.fileTime;
    const std::uint64_t t = generator.GetUuidTimestamp();
    EXPECT_GT(t, last);
    EXPECT_TRUE(seen.insert(t).second) << "duplicate timestamp at " << i;
    last = t;
  }
}

TEST(Uuid, WaitsForTheClockAfter1024InOneReading) {
  Fixture f("uuid-1024");
  std::uint64_t readings = 0;
  UuidGenerator generator(UuidGenerator::Options{f.folder.Path(), [&] {
                                                   // Frozen for 1026 readings, then it moves on.
                                                   return ++readings > 1026 ? f.fileTime + 5000 : f.fileTime;
                                                 },
                                                 {}, [] { return std::uint16_t{1}; }});
  const std::uint64_t base = generator.GetUuidTimestamp();
  for (std::uint64_t i = 1; i <= mv::kUuidsPerTick; ++i) ASSERT_EQ(generator.GetUuidTimestamp(), base + i);
  EXPECT_EQ(generator.GetUuidTimestamp(), base + 5000);
  EXPECT_GT(readings, 1026u) << "the clock was read again until it moved";
}

TEST(Uuid, StateAndNodeFilesDecideTheClockSequence) {
  const mv::UuidNode kNode{0x9a, 1, 2, 3, 4, 5};
  const mv::UuidNode kOtherNode{0x9b, 1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> state;
    std::int64_t storedOffset;  // stored timestamp relative to the first UUID's
    std::uint16_t want;
  };
  const Case kCases[] = {
      {"same node, clock moved on: sequence kept", StateBytes(0, kNode, 0x0777), -10, 0x0777},
      {"same node, clock set back: sequence + 1", StateBytes(0, kNode, 0x0777), +10, 0x0778},
      {"other node: random sequence", StateBytes(0, kOtherNode, 0x0777), -10, 0x1234},
      {"short state file: random sequence", {1, 2, 3}, 0, 0x1234},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f("uuid-state");
    WriteAll(f.folder.Path() / "nodeid", {kNode.begin(), kNode.end()});
    std::vector<std::uint8_t> state = c.state;
    if (state.size() == 16) {
      const std::uint64_t stored = f.fileTime + mv::kUuidEpochToFileTime + static_cast<std::uint64_t>(c.storedOffset);
      state = StateBytes(stored, {state[8], state[9], state[10], state[11], state[12], state[13]},
                         static_cast<std::uint16_t>(state[14] | (state[15] << 8)));
    }
    WriteAll(f.folder.Path() / "state", state);
    UuidGenerator generator = f.Make();
    const MVUuid uuid = generator.Create();
    EXPECT_EQ(uuid.node, kNode) << "node taken from nodeid";
    EXPECT_EQ(ClockSequenceOf(uuid), c.want);
    // The new state is saved at once on the first UUID of a run.
    EXPECT_EQ(ReadAll(f.folder.Path() / "state"), StateBytes(TimestampOf(uuid), kNode, c.want));
  }
}

TEST(Uuid, FilesAreWrittenWithCheckedSizesAndSavedEveryTenSeconds) {
  Fixture f("uuid-files");
  WriteAll(f.folder.Path() / "nodeid", {1, 2, 3, 4, 5, 6, 7});  // wrong size: not trusted
  UuidGenerator generator = f.Make();
  const MVUuid first = generator.Create();
  EXPECT_EQ(first.node, (mv::UuidNode{0x81, 2, 3, 4, 5, 6})) << "made from the seed digest";
  EXPECT_EQ(ReadAll(f.folder.Path() / "nodeid"), (std::vector<std::uint8_t>{0x81, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ReadAll(f.folder.Path() / "state").size(), 16u);

  f.fileTime += 50'000'000;  // 5 s later: not yet saved
  generator.Create();
  EXPECT_EQ(ReadAll(f.folder.Path() / "state"), StateBytes(TimestampOf(first), first.node, 0x1234));
  f.fileTime += 50'000'000;  // 10 s after the first save
  const MVUuid third = generator.Create();
  EXPECT_EQ(ReadAll(f.folder.Path() / "state"), StateBytes(TimestampOf(third), first.node, 0x1234));
}

TEST(Uuid, WithoutAFolderNothingIsWritten) {
  UuidGenerator generator(UuidGenerator::Options{});
  const MVUuid a = generator.Create();
  const MVUuid b = generator.Create();
  EXPECT_NE(mv::FormatUuid(a), mv::FormatUuid(b));
  EXPECT_FALSE(std::filesystem::exists("state"));
  EXPECT_FALSE(std::filesystem::exists("nodeid"));
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : m_name(name) {
    if (const char* value = std::getenv(name)) m_old = value;
  }
  ~EnvGuard() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(Uuid, StateFolderIsAbsoluteAndPerUser) {
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");
  struct Case {
    const char* name;
    const char* xdg;
    const char* home;
    std::filesystem::path want;
  };
  const Case kCases[] = {
      {"XDG data folder", "/data/me", "/home/me", "/data/me/mvprime8"},
      {"relative XDG value ignored", "data", "/home/me", "/home/me/.local/share/mvprime8"},
      {"no XDG value", nullptr, "/home/me", "/home/me/.local/share/mvprime8"},
      {"relative home: no folder", nullptr, "home", ""},
      {"nothing set: no folder", nullptr, nullptr, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (c.home) ::setenv("HOME", c.home, 1);
    else ::unsetenv("HOME");
    EXPECT_EQ(mv::DefaultUuidStateFolder(), c.want);
  }
}

TEST(Uuid, ProcessGeneratorUsesTheDataFolder) {
  // The process's generator takes its folder at first use and keeps it, so
  // this folder stays the same across repeated runs and is never removed.
  const fs::path data = fs::path(MV_TEST_BINARY_DIR) / "uuid-process-data";
  EnvGuard xdg("XDG_DATA_HOME");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  MVUuid a{}, b{};
  EXPECT_EQ(CreateTimeUuid(a), 1);
  EXPECT_EQ(CreateTimeUuid(b), 1);
  EXPECT_NE(mv::FormatUuid(a), mv::FormatUuid(b));
  EXPECT_EQ(ReadAll(data / "mvprime8" / "nodeid").size(), 6u);
  EXPECT_EQ(ReadAll(data / "mvprime8" / "state").size(), 16u);
}

TEST(Uuid, UuidparseReadsThemAsTimeBased) {
  MV_REQUIRE_TOOL(tool, "uuidparse");
  Fixture f("uuid-parse");
  UuidGenerator generator = f.Make();
  std::vector<std::string> args{"--noheadings", "--output", "TYPE,VARIANT,TIME"};
  for (int i = 0; i < 3; ++i) args.push_back(mv::FormatUuid(generator.Create()));
  const mv::test::ToolOutput result = mv::test::RunTool(*tool, args, {"TZ=UTC", "LC_ALL=C"});
  ASSERT_EQ(result.exitCode, 0);
  std::string columns;  // the tool pads its columns: fold runs of blanks
  for (char c : result.out)
    if (c != ' ' || (!columns.empty() && columns.back() != ' ')) columns += c;
  // The first UUID has the clock's time; the next two are 100 ns apart and
  // print with the same microsecond.
  const std::string line = "time-based DCE 2024-01-02 03:04:05,678901+00:00\n";
  EXPECT_EQ(columns, line + line + line);
}

}  // namespace
