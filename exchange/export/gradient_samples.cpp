#include "exchange/export/gradient_samples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace mv {
namespace {

constexpr int kN = kGradientGridSize;

// Piecewise-linear ramp through (x, y) knots, flat outside them.
double Ramp(const std::pair<double, double>* knots, int count, double x) {
  if (x <= knots[0].first) return knots[0].second;
  for (int i = 1; i < count; ++i) {
    if (x <= knots[i].first) {
      const auto [x0, y0] = knots[i - 1];
      const auto [x1, y1] = knots[i];
      return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
  }
  return knots[count - 1].second;
}

std::uint8_t ComputeWeight(WeightMap map, int row, int column) {
  const double dx = column - 15.0;
  const double dy = row - 15.0;
  switch (map) {
    case WeightMap::kAngular: {
      // 0 to the right of the centre, 244 to the left, symmetric above and below.
      const double angle = std::abs(std::atan2(dy, dx));
      return static_cast<std::uint8_t>(std::lround(244.0 * angle / std::numbers::pi));
    }
    case WeightMap::kSquareRings: {
      static constexpr std::array<std::uint8_t, 6> kSteps = {0, 0, 56, 112, 176, 232};
      const int ring = static_cast<int>(std::max(std::abs(dx), std::abs(dy)));
      return kSteps[static_cast<std::size_t>(ring / 3)];
    }
    case WeightMap::kSquareCorner: {
      static constexpr std::pair<double, double> kKnots[] = {
          {3, 0}, {6, 4}, {9, 36}, {12, 64}, {15, 92}, {18, 124}, {21, 152}, {24, 184}, {27, 216}, {30, 244}};
      return static_cast<std::uint8_t>(std::lround(Ramp(kKnots, 10, std::max(row, column))));
    }
    case WeightMap::kCornerRadial: {
      const double d = std::hypot(column - 3.0, row - 3.0);
      return static_cast<std::uint8_t>(std::lround(std::clamp((d - 4.5) * 9.8, 0.0, 244.0)));
    }
    case WeightMap::kCentreRadial: {
      static constexpr std::pair<double, double> kKnots[] = {
          {0, 0}, {3, 8}, {6, 44}, {9, 84}, {12, 120}, {15, 156}, {15 * std::numbers::sqrt2, 236}};
      return static_cast<std::uint8_t>(std::lround(Ramp(kKnots, 7, std::hypot(dx, dy))));
    }
  }
  return 0;
}

using Map = std::array<std::uint8_t, kN * kN>;

const Map& MapTable(WeightMap map) {
  static const std::array<Map, 5> tables = [] {
    std::array<Map, 5> t{};
    for (int m = 0; m < 5; ++m)
      for (int r = 0; r < kN; ++r)
        for (int c = 0; c < kN; ++c)
          t[static_cast<std::size_t>(m)][static_cast<std::size_t>(r * kN + c)] =
              ComputeWeight(static_cast<WeightMap>(m), r, c);
    return t;
  }();
  return tables[static_cast<std::size_t>(map)];
}

enum class Walk { kForward, kMirrored, kTurned, kTurnedBack, kTransposed };

struct GridRule {
  int type;
  WeightMap map;
  Walk walk;
  bool reversed;
};

constexpr GridRule kPdfRules[] = {
    {56, WeightMap::kSquareCorner, Walk::kForward, false},
    {57, WeightMap::kSquareCorner, Walk::kMirrored, false},
    {58, WeightMap::kSquareCorner, Walk::kTurned, false},
    {59, WeightMap::kSquareCorner, Walk::kTurnedBack, false},
    {60, WeightMap::kSquareRings, Walk::kForward, false},
    {61, WeightMap::kCornerRadial, Walk::kForward, false},
    {70, WeightMap::kCornerRadial, Walk::kForward, false},
    {62, WeightMap::kCornerRadial, Walk::kMirrored, false},
    {71, WeightMap::kCornerRadial, Walk::kMirrored, false},
    {63, WeightMap::kCornerRadial, Walk::kTurned, false},
    {64, WeightMap::kCornerRadial, Walk::kTurnedBack, false},
    {65, WeightMap::kCentreRadial, Walk::kForward, false},
    {66, WeightMap::kAngular, Walk::kForward, false},
    {67, WeightMap::kAngular, Walk::kTransposed, true},
    {68, WeightMap::kAngular, Walk::kTransposed, false},
    {69, WeightMap::kAngular, Walk::kForward, true},
};

constexpr GridRule kEpsRules[] = {
    {56, WeightMap::kSquareCorner, Walk::kTurned, false},
    {57, WeightMap::kSquareCorner, Walk::kTurnedBack, false},
    {58, WeightMap::kSquareCorner, Walk::kForward, false},
    {59, WeightMap::kSquareCorner, Walk::kMirrored, false},
    {60, WeightMap::kSquareRings, Walk::kForward, false},
    {65, WeightMap::kCentreRadial, Walk::kForward, false},
    {66, WeightMap::kAngular, Walk::kForward, false},
    {67, WeightMap::kAngular, Walk::kTransposed, true},
    {68, WeightMap::kAngular, Walk::kTransposed, false},
    {69, WeightMap::kAngular, Walk::kForward, true},
};

template <std::size_t N>
const GridRule* FindRule(const GridRule (&rules)[N], int type) {
  for (const GridRule& rule : rules)
    if (rule.type == type) return &rule;
  return nullptr;
}

std::uint8_t WalkWeight(const GridRule& rule, int x, int y) {
  switch (rule.walk) {
    case Walk::kForward: return WeightAt(rule.map, y, x);
    case Walk::kMirrored: return WeightAt(rule.map, y, 30 - x);
    case Walk::kTurned: return WeightAt(rule.map, x, 30 - y);
    case Walk::kTurnedBack: return WeightAt(rule.map, 30 - x, 30 - y);
    case Walk::kTransposed: return WeightAt(rule.map, x, y);
  }
  return 0;
}

void Push(std::vector<std::uint8_t>& out, GradientColor c) {
  out.push_back(ComponentByte(c.r));
  out.push_back(ComponentByte(c.g));
  out.push_back(ComponentByte(c.b));
}

void PushBlend(std::vector<std::uint8_t>& out, GradientColor c1, GradientColor c2, double w1, double w2) {
  out.push_back(ComponentByte(w1 * c1.r + w2 * c2.r));
  out.push_back(ComponentByte(w1 * c1.g + w2 * c2.g));
  out.push_back(ComponentByte(w1 * c1.b + w2 * c2.b));
}

}  // namespace

std::uint8_t ComponentByte(double value) {
  // Truncation, then the low byte: sums past 255 wrap as the stored files do.
  const auto whole = static_cast<std::int64_t>(std::trunc(value));
  return static_cast<std::uint8_t>(whole & 0xFF);
}

std::uint8_t WeightAt(WeightMap map, int row, int column) {
  return MapTable(map)[static_cast<std::size_t>(row * kN + column)];
}

int GradientGridSize(int type, GradientTarget target) {
  if (type >= 50 && type <= 53 && target == GradientTarget::kPdf) return 2;
  if (type == 54 || type == 55) return 3;
  return kN;
}

std::vector<std::uint8_t> GradientSamples(int type, GradientColor c1, GradientColor c2, GradientTarget target) {
  std::vector<std::uint8_t> out;
  const bool pdf = target == GradientTarget::kPdf;
  if (type >= 50 && type <= 53) {
    if (!pdf) return out;
    const GradientColor* order[4][4] = {{&c1, &c2, &c1, &c2}, {&c2, &c1, &c2, &c1},
                                        {&c1, &c1, &c2, &c2}, {&c2, &c2, &c1, &c1}};
    for (const GradientColor* c : order[type - 50]) Push(out, *c);
    return out;
  }
  if (type == 54 || type == 55) {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) Push(out, type == 54 ? (col == 1 ? c1 : c2) : (row == 1 ? c1 : c2));
    return out;
  }
  const GridRule* rule = pdf ? FindRule(kPdfRules, type) : FindRule(kEpsRules, type);
  if (!rule && !pdf) return out;
  out.reserve(kN * kN * 3);
  for (int y = 0; y < kN; ++y) {
    for (int x = 0; x < kN; ++x) {
      if (!rule) {
        PushBlend(out, c1, c2, y / 30.0, x / 30.0);
        continue;
      }
      const double w = WalkWeight(*rule, x, y) / 255.0;
      if (rule->reversed)
        PushBlend(out, c1, c2, w, 1.0 - w);
      else
        PushBlend(out, c1, c2, 1.0 - w, w);
    }
  }
  return out;
}

}  // namespace mv
