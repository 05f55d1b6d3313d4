// Unit factors shared by the sources of the presentation writer.
#pragma once

namespace ppt::writer {

inline constexpr double kShapeScale = 2.26772;  // master units (576 per inch) per 0.1 mm of shape geometry
inline constexpr double kDegreesPerRadian = 57.29578;

}  // namespace ppt::writer
