// Fill-pattern tests and image-format names shared by the page walk's
// sources.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace mv::uni_save {

inline bool IsGradient(std::int32_t pattern) { return pattern >= 50 && pattern <= 73; }
inline bool IsHatch(std::int32_t pattern) { return pattern >= 2 && pattern <= 38; }
// A transparency cell asks for see-through paint. 0 is the model's opaque
// default, so only 1..100 send a fill down the rendered-picture road.
inline bool IsTransparent(int percent) { return percent >= 1 && percent <= 100; }

// A raster-library format code ("jpeg", "PNG\0") as an upper-case name.
inline std::string FormatName(const std::array<char, 4>& code) {
  std::string name(code.data(), strnlen(code.data(), code.size()));
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name;
}
inline bool IsJpegFormat(const std::string& name) { return name == "JPEG" || name == "JPG"; }

}  // namespace mv::uni_save
