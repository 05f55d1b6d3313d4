// The program's name and version number, as shown on start-up and compared
// with the creator version stored in files.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

// Six decimal digits: major, minor, revision, then a three-digit build.
inline constexpr std::int32_t kProgramVersion = 801000;
inline constexpr const char kProgramName[] = "Mavelin Prime 8";

std::int32_t GetProgramVersion();

// 801000 -> "8.0.1", 801100 -> "8.0.1.100": the first three digits joined by
// points, then the rest from its first non-zero digit when there is one.
std::string FormatVersionNumber(std::int32_t number);

}  // namespace mv
