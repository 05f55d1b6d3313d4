// Fill-pattern tests shared by the page walk's sources.
#pragma once

#include <cstdint>

namespace mv::uni_save {

inline bool IsGradient(std::int32_t pattern) { return pattern >= 50 && pattern <= 73; }
inline bool IsHatch(std::int32_t pattern) { return pattern >= 2 && pattern <= 38; }
// A transparency cell asks for see-through paint. 0 is the model's opaque
// default, so only 1..100 send a fill down the rendered-picture road.
inline bool IsTransparent(int percent) { return percent >= 1 && percent <= 100; }

}  // namespace mv::uni_save
