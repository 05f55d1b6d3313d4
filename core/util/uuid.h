// Time-based UUIDs (RFC 4122 version 1), which name every picture resource a
// document stores. The generator keeps a small state across runs in two files
// of a fixed per-user data folder:
//   state  (16 bytes, little-endian)  0 8 timestamp of the last UUID
//                                     8 6 node identifier used for it
//                                    14 2 clock sequence used for it
//   nodeid (6 bytes)                  the node identifier
// A file of any other size counts as missing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "core/util/md5.h"

// Fields in RFC 4122 order, integers in machine order.
struct MVUuid {
  std::uint32_t timeLow;
  std::uint16_t timeMid;
  std::uint16_t timeHiAndVersion;    // top four bits: version 1
  std::uint8_t clockSeqHiAndVariant; // top two bits: 10
  std::uint8_t clockSeqLow;
  std::array<std::uint8_t, 6> node;
};

// Makes one UUID with the process's generator; answers 1. One thread at a time
// may make UUIDs; the call serialises itself.
int CreateTimeUuid(MVUuid& out);

namespace mv {

using UuidNode = std::array<std::uint8_t, 6>;

// 100-ns intervals from 15 October 1582 to 1 January 1601.
inline constexpr std::uint64_t kUuidEpochToFileTime = 0x00146BF33E42C000ull;
// UUIDs that may share one clock reading.
inline constexpr std::uint32_t kUuidsPerTick = 1024;
// Interval between saves of the state file, in 100-ns units (10 s).
inline constexpr std::uint64_t kUuidSaveInterval = 100'000'000ull;

// "1b4e28ba-2fa1-11d2-883f-0016d3cca427": lower-case 8-4-4-4-12.
std::string FormatUuid(const MVUuid& uuid);

// Now as a file time: 100-ns intervals since 1 January 1601 UTC.
std::uint64_t SystemFileTime();

// The per-user folder of the generator's files: $XDG_DATA_HOME/mvprime8, or
// $HOME/.local/share/mvprime8; empty when neither variable holds an absolute
// path, and the generator then keeps its state in memory only.
std::filesystem::path DefaultUuidStateFolder();

// 16 bytes hashed from machine data (memory, processors, clocks, host name),
// the source of a fresh node identifier.
Md5Digest GetSeedDigest();

class UuidGenerator {
 public:
  struct Options {
    std::filesystem::path stateFolder;            // absolute, or empty for no files
    std::function<std::uint64_t()> fileTimeClock; // default: SystemFileTime
    std::function<Md5Digest()> seedDigest;        // default: GetSeedDigest
    std::function<std::uint16_t()> random;        // 0..32767; default: clock-seeded
  };
  struct State {
    std::uint64_t timestamp;
    UuidNode node;
    std::uint16_t clockSequence;
  };

  explicit UuidGenerator(Options options);

  MVUuid Create();

  // The steps of Create, open for tests.
  std::uint64_t GetUuidSystemTime();
  // A timestamp unique within this generator.
  std::uint64_t GetUuidTimestamp();
  UuidNode GetNodeIdentifier();
  std::optional<State> ReadUuidState();
  void WriteUuidState(std::uint16_t clockSequence, std::uint64_t timestamp, const UuidNode& node);
  std::uint16_t UuidTrueRandom();

 private:
  std::filesystem::path FilePath(const char* name) const;

  Options m_options;
  State m_state{};                           // as last read or made
  bool m_stateRead = false;                  // m_state came from the file
  std::optional<std::uint64_t> m_nextSave;   // timestamp at which to save next
  std::optional<UuidNode> m_node;            // known once read or made
  std::uint64_t m_lastReading = 0;           // last clock reading
  std::uint32_t m_readingCount = kUuidsPerTick; // UUIDs made within it
  std::optional<std::uint64_t> m_lastIssued; // last timestamp handed out
  std::optional<std::mt19937> m_random;      // seeded at first use
};

// The generator CreateTimeUuid uses, on DefaultUuidStateFolder.
UuidGenerator& ProcessUuidGenerator();

}  // namespace mv
