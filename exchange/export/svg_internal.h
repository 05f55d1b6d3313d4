// Constants shared by the SVG export's sources.
#pragma once

namespace mv::svg {

inline constexpr double kDegreesPerRadian = 57.29577957855229;

}  // namespace mv::svg
