#include "view/core/grid_step.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// A zoom range and the factor of the base step there. Bounds: below `high`
// (strict) or up to it (`inclusive`); `low` is the lower end for ranges
// above 100 %.
struct Range {
  double low;
  double high;
  bool inclusive;
  double factor;
};

constexpr double kOpen = 1e300;

template <std::size_t N>
double FactorOf(double z, const Range (&ranges)[N], double otherwise) {
  for (const Range& r : ranges) {
    if (z < r.low) continue;
    if (r.inclusive ? z <= r.high : z < r.high) return r.factor;
  }
  return otherwise;
}

// Yards, decimal feet, metres.
constexpr Range kFeetDecimal[] = {{0, 0.02, false, 50},     {0, 0.1, false, 25},     {0, 0.14, true, 5},
                                  {0, 0.55, true, 2.5},     {2.25, 8, false, 0.5},   {8, 16, false, 0.25},
                                  {16, kOpen, false, 0.125}};
// Feet with decimal or fractional inches.
constexpr Range kFeetInches[] = {{0, 0.02, false, 48},   {0, 0.1, false, 24},    {0, 0.14, true, 6},
                                 {2.25, 8, false, 0.5},  {8, 16, false, 0.25},   {16, kOpen, false, 0.125}};
constexpr Range kInches[] = {{0, 0.015, false, 100}, {0, 0.03, true, 50},     {0, 0.06, true, 20},
                             {0, 0.15, true, 10},    {0, 0.29, true, 5},      {0, 0.76, true, 2},
                             {1.45, 2.8, false, 0.5}, {2.8, 6, false, 0.25},  {6, 15, false, 0.125},
                             {15, kOpen, false, 0.0625}};
constexpr Range kCentimetres[] = {{0, 0.02, false, 1000}, {0, 0.03, true, 500}, {0, 0.06, true, 200},
                                  {0, 0.15, true, 100},   {0, 0.37, true, 50},  {0, 0.76, true, 20},
                                  {4, 8, false, 5},       {8, 16, false, 2.5},  {16, kOpen, false, 1.25}};
constexpr Range kMillimetres[] = {{0, 0.02, false, 1000}, {0, 0.05, true, 500},   {0, 0.07, true, 200},
                                  {0, 0.15, true, 100},   {0, 0.37, true, 50},    {0, 0.76, true, 20},
                                  {1.53, 3.8, false, 5},  {3.8, 7.62, false, 2},  {7.62, kOpen, false, 1}};
constexpr Range kLongDistances[] = {{0, 0.02, false, 50}, {0, 0.05, false, 25},  {0, 0.15, true, 10},
                                    {0, 0.27, true, 5},   {0, 0.75, true, 2.5},  {2.25, 8, false, 0.5},
                                    {8, 16, false, 0.25}, {16, kOpen, false, 0.125}};
constexpr Range kPixels[] = {{0, 0.02, false, 50},    {0, 0.05, false, 20},     {0, 0.1, false, 10},
                             {0, 0.25, false, 5},     {0, 0.5, false, 2},       {1, 2, false, 0.5},
                             {2, 3.8, false, 0.3},    {3.8, 7.62, false, 0.1},  {7.62, 10, false, 0.05},
                             {10, 20, false, 0.03},   {20, kOpen, false, 0.02}};

}  // namespace

double ComputeGridStep(double z, int unit, int screenDpi) {
  switch (unit) {
    case 0: return z * 18.288 * FactorOf(z, kFeetDecimal, 1);
    case 1: return z * 15.24 * FactorOf(z, kFeetDecimal, 1);
    case 6: return z * 40 * FactorOf(z, kFeetDecimal, 1);
    case 2: return z * 25.4 * FactorOf(z, kFeetInches, 1);
    case 3: return z * 31.75 * FactorOf(z, kFeetInches, 1);
    case 4: return z * 12.7 * FactorOf(z, kInches, 1);
    case 5: return z * 15.875 * FactorOf(z, kInches, 1);
    case 7: return z * FactorOf(z, kCentimetres, 10);
    case 8: return z * FactorOf(z, kMillimetres, 10);
    case 9: return z * 20 * FactorOf(z, kLongDistances, 1);
    case 10: return z * 37.04 * FactorOf(z, kLongDistances, 1);
    case 11:
    case 12: return z * (254.0 / (screenDpi > 0 ? screenDpi : 96) * 10) * FactorOf(z, kPixels, 1);
    default: return z;
  }
}

int MajorGridEvery(int unit) { return unit == 3 || unit == 5 || unit == 10 ? 8 : 10; }

bool SnapToGridLine(double lower, double step, double value, double tolerance, double& out, double upper) {
  if (!(tolerance > 0) || value < lower || value > upper || !(step > 0)) return false;
  const double r = std::fmod(value - lower, step);
  const double t = std::min(tolerance, 0.49 * step);
  if (std::fabs(r) < t) {
    out = value - r;
    return true;
  }
  if (step - std::fabs(r) < t) {
    out = value + step - r;
    return true;
  }
  return false;
}

bool SnapToGridLines(const GridAxis& x, const GridAxis& y, double& px, double& py, bool& snappedX, bool& snappedY) {
  double v = 0;
  snappedX = SnapToGridLine(x.lower, x.step, px, x.tolerance, v, x.upper);
  if (snappedX) px = v;
  snappedY = SnapToGridLine(y.lower, y.step, py, y.tolerance, v, y.upper);
  if (snappedY) py = v;
  return snappedX || snappedY;
}

}  // namespace mv
