// Sample grids of the gradient fills as the PDF and EPS exports write them:
// a sampled function over the unit square, three bytes (red, green, blue) a
// sample, the first input varying fastest.
#pragma once

#include <cstdint>
#include <vector>

namespace mv {

struct GradientColor {
  float r = 0, g = 0, b = 0;  // 0..255
};

enum class GradientTarget { kPdf, kEps };

inline constexpr int kGradientGridSize = 31;

// Edge length of the grid the writer declares for a gradient type: 2 for the
// PDF corner grids 50-53, 3 for 54 and 55, else 31.
int GradientGridSize(int type, GradientTarget target);

// The samples (size n*n*3) for a gradient type code 50-73. Types the EPS
// writer draws as axial or radial shadings have no grid there: empty.
std::vector<std::uint8_t> GradientSamples(int type, GradientColor color1, GradientColor color2,
                                          GradientTarget target);

// The built-in 31x31 weight maps, row by row.
enum class WeightMap { kAngular, kSquareRings, kSquareCorner, kCornerRadial, kCentreRadial };
std::uint8_t WeightAt(WeightMap map, int row, int column);

// A colour component as a byte: truncated toward zero, low 8 bits kept.
std::uint8_t ComponentByte(double value);

}  // namespace mv
