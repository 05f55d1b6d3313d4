#include "core/util/uuid.h"

#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/base/byte_stream.h"

namespace mv {
namespace {

constexpr std::size_t kStateSize = 16;
constexpr std::size_t kNodeSize = 6;
// 100-ns intervals from 1 January 1601 to 1 January 1970.
constexpr std::uint64_t kFileTimeToUnix = 116444736000000000ull;

// The whole file when it has exactly `size` bytes; anything else is treated
// as no file, so a damaged or foreign file is never half-trusted.
std::optional<std::vector<std::uint8_t>> ReadExactFile(const std::filesystem::path& path, std::size_t size) {
  std::error_code error;
  if (path.empty() || std::filesystem::file_size(path, error) != size || error) return std::nullopt;
  Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(path.string());
  if (!bytes.ok() || bytes->size() != size) return std::nullopt;
  return std::move(bytes).value();
}

// Failures are not reported: the generator works on without its files.
void WriteStateFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (path.empty()) return;
  std::error_code error;
  const std::filesystem::path folder = path.parent_path();
  if (std::filesystem::create_directories(folder, error))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  static_cast<void>(WriteFileAtomic(path.string(), bytes));
}

std::filesystem::path AbsoluteOrEmpty(const char* value) {
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}

std::uint64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

std::string FormatUuid(const MVUuid& uuid) {
  char text[37];
  std::snprintf(text, sizeof text, "%8.8x-%4.4x-%4.4x-%2.2x%2.2x-%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x",
                uuid.timeLow, uuid.timeMid, uuid.timeHiAndVersion, uuid.clockSeqHiAndVariant, uuid.clockSeqLow,
                uuid.node[0], uuid.node[1], uuid.node[2], uuid.node[3], uuid.node[4], uuid.node[5]);
  return text;
}

std::uint64_t SystemFileTime() {
  const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceUnix);
  return kFileTimeToUnix + static_cast<std::uint64_t>(ticks.count());
}

std::filesystem::path DefaultUuidStateFolder() {
  std::filesystem::path base = AbsoluteOrEmpty(std::getenv("XDG_DATA_HOME"));
  if (base.empty()) {
    const std::filesystem::path home = AbsoluteOrEmpty(std::getenv("HOME"));
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  return base / "mvprime8";
}

Md5Digest GetSeedDigest() {
  // The machine record: memory (32 bytes), processors and pages (36 + 4 of
  // alignment), file time, fine counter, tick count, name buffer size and
  // host name (16) — 112 bytes in all.
  LeWriter record;
  struct sysinfo memory {};
  ::sysinfo(&memory);
  record.U64(static_cast<std::uint64_t>(memory.totalram) * memory.mem_unit);
  record.U64(static_cast<std::uint64_t>(memory.freeram) * memory.mem_unit);
  record.U64(static_cast<std::uint64_t>(memory.totalswap) * memory.mem_unit);
  record.U64(static_cast<std::uint64_t>(memory.freeswap) * memory.mem_unit);

  record.U32(static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_CONF)));
  record.U32(static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  record.U32(static_cast<std::uint32_t>(::sysconf(_SC_PAGESIZE)));
  record.U64(static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)));
  record.U64(static_cast<std::uint64_t>(::sysconf(_SC_AVPHYS_PAGES)));
  struct utsname system {};
  ::uname(&system);
  std::uint8_t machine[8] = {};
  std::memcpy(machine, system.machine, std::min(sizeof machine, std::strlen(system.machine)));
  record.Bytes(machine);
  record.U32(0);

  record.U64(SystemFileTime());
  const std::uint64_t counter = MonotonicNanoseconds();
  record.U64(counter);
  record.U32(static_cast<std::uint32_t>(counter / 1'000'000));
  record.U32(16);
  std::uint8_t host[16] = {};
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) == 0) std::memcpy(host, name, std::min(sizeof host - 1, std::strlen(name)));
  record.Bytes(host);
  return Md5(record.Data());
}

UuidGenerator::UuidGenerator(Options options) : m_options(std::move(options)) {
  if (!m_options.fileTimeClock) m_options.fileTimeClock = SystemFileTime;
  if (!m_options.seedDigest) m_options.seedDigest = GetSeedDigest;
}

std::filesystem::path UuidGenerator::FilePath(const char* name) const {
  if (m_options.stateFolder.empty() || !m_options.stateFolder.is_absolute()) return {};
  return m_options.stateFolder / name;
}

std::uint64_t UuidGenerator::GetUuidSystemTime() { return m_options.fileTimeClock() + kUuidEpochToFileTime; }

std::uint64_t UuidGenerator::GetUuidTimestamp() {
  std::uint64_t timestamp;
  for (;;) {
    const std::uint64_t reading = GetUuidSystemTime();
    if (reading != m_lastReading) {
      m_lastReading = reading;
      m_readingCount = 0;
      timestamp = reading;
      break;
    }
    if (m_readingCount < kUuidsPerTick) {
      timestamp = reading + ++m_readingCount;
      break;
    }
    // Every timestamp of this reading is taken: wait for the clock to move.
  }
  // On a clock finer than the count, the next reading may fall on a timestamp
  // already counted out; count on from the last one instead. A larger step
  // back is the clock being set back, which the clock sequence handles.
  if (m_lastIssued && timestamp <= *m_lastIssued && *m_lastIssued - timestamp < kUuidsPerTick)
    timestamp = *m_lastIssued + 1;
  m_lastIssued = timestamp;
  return timestamp;
}

UuidNode UuidGenerator::GetNodeIdentifier() {
  if (m_node) return *m_node;
  const std::filesystem::path path = FilePath("nodeid");
  if (std::optional<std::vector<std::uint8_t>> bytes = ReadExactFile(path, kNodeSize)) {
    UuidNode node{};
    std::copy(bytes->begin(), bytes->end(), node.begin());
    m_node = node;
    return node;
  }
  const Md5Digest digest = m_options.seedDigest();
  UuidNode node{};
  std::copy_n(digest.begin(), node.size(), node.begin());
  node[0] |= 0x80;
  m_node = node;
  WriteStateFile(path, node);
  return node;
}

std::optional<UuidGenerator::State> UuidGenerator::ReadUuidState() {
  if (m_stateRead) return m_state;
  std::optional<std::vector<std::uint8_t>> bytes = ReadExactFile(FilePath("state"), kStateSize);
  if (!bytes) return std::nullopt;
  LeReader in(*bytes);
  m_state.timestamp = in.U64();
  const std::span<const std::uint8_t> node = in.Bytes(kNodeSize);
  std::copy(node.begin(), node.end(), m_state.node.begin());
  m_state.clockSequence = in.U16();
  m_stateRead = true;
  return m_state;
}

void UuidGenerator::WriteUuidState(std::uint16_t clockSequence, std::uint64_t timestamp, const UuidNode& node) {
  if (!m_nextSave) m_nextSave = timestamp;
  m_state = State{timestamp, node, clockSequence};
  if (timestamp < *m_nextSave) return;
  LeWriter out;
  out.U64(timestamp);
  out.Bytes(node);
  out.U16(clockSequence);
  WriteStateFile(FilePath("state"), out.Data());
  m_nextSave = timestamp + kUuidSaveInterval;
}

std::uint16_t UuidGenerator::UuidTrueRandom() {
  if (m_options.random) return static_cast<std::uint16_t>(m_options.random() & 0x7FFF);
  if (!m_random) {
    const std::uint64_t seed = GetUuidSystemTime() / kUuidsPerTick;
    m_random.emplace(static_cast<std::uint32_t>(seed) ^ static_cast<std::uint32_t>(seed >> 32));
  }
  return static_cast<std::uint16_t>((*m_random)() >> 17);  // the top 15 bits
}

MVUuid UuidGenerator::Create() {
  const std::uint64_t timestamp = GetUuidTimestamp();
  const UuidNode node = GetNodeIdentifier();
  std::uint16_t clockSequence;
  const std::optional<State> stored = ReadUuidState();
  if (!stored || stored->node != node) {
    clockSequence = UuidTrueRandom();
  } else {
    clockSequence = stored->clockSequence;
    // The clock went back: a new sequence keeps the UUIDs apart.
    if (timestamp < stored->timestamp) ++clockSequence;
  }
  MVUuid uuid{};
  uuid.timeLow = static_cast<std::uint32_t>(timestamp);
  uuid.timeMid = static_cast<std::uint16_t>(timestamp >> 32);
  uuid.timeHiAndVersion = static_cast<std::uint16_t>(((timestamp >> 48) & 0x0FFF) | 0x1000);
  uuid.clockSeqHiAndVariant = static_cast<std::uint8_t>(((clockSequence >> 8) & 0x3F) | 0x80);
  uuid.clockSeqLow = static_cast<std::uint8_t>(clockSequence);
  uuid.node = node;
  WriteUuidState(clockSequence, timestamp, node);
  return uuid;
}

UuidGenerator& ProcessUuidGenerator() {
  static UuidGenerator generator(UuidGenerator::Options{DefaultUuidStateFolder(), {}, {}, {}});
  return generator;
}

}  // namespace mv

int CreateTimeUuid(MVUuid& out) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  out = mv::ProcessUuidGenerator().Create();
  return 1;
}
