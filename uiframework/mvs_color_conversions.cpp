#include "uiframework/mvs_color_conversions.h"

#include <algorithm>

namespace {
constexpr double kByteUnit = 0.00392156862745098;  // 1 / 255
}  // namespace

void RgbToHls(COLORREF color, double& hue, double& saturation, double& lightness) {
  const double r = GetRValue(color) * kByteUnit, g = GetGValue(color) * kByteUnit, b = GetBValue(color) * kByteUnit;
  const double most = std::max({r, g, b}), least = std::min({r, g, b});
  lightness = (most + least) * 0.5;
  if (most == least) {
    saturation = hue = 0;
    return;
  }
  const double d = most - least;
  saturation = lightness < 0.5 ? d / (most + least) : d / (2 - most - least);
  double h;
  if (r == most) {
    h = (g - b) / d;
  } else if (g != most) {
    h = (r - g) / d + 4;
  } else {
    h = (b - r) / d + 2;
  }
  hue = h * 0.16666666666666666;
  if (hue < 0) hue += 1;
}

double HueToChannel(double m1, double m2, double hue) {
  if (hue < 0) hue += 1;
  if (hue > 1) hue -= 1;
  if (6 * hue < 1) return m1 + (m2 - m1) * hue * 6;
  if (2 * hue < 1) return m2;
  if (3 * hue < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6;
  return m1;
}

COLORREF ColorFromHls(double hue, double lightness, double saturation) {
  if (saturation == 0) {
    const BYTE grey = static_cast<BYTE>(static_cast<int>(lightness * 255));
    return RGB(grey, grey, grey);
  }
  const double m2 = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  const auto channel = [&](double h) { return static_cast<BYTE>(static_cast<int>(HueToChannel(m1, m2, h) * 255)); };
  return RGB(channel(hue + 1.0 / 3.0), channel(hue), channel(hue - 1.0 / 3.0));
}

int HueToChannelDegrees(float m1, float m2, double hue) {
  if (hue > 360) hue -= 360;
  if (hue < 0) hue += 360;
  constexpr float k = 0.016666668f;
  double value;
  if (hue < 60) {
    value = (m1 + (m2 - m1) * hue * k) * 255;
  } else if (hue < 180) {
    value = m2 * 255.0;
  } else if (hue < 240) {
    value = (m1 + (m2 - m1) * (240 - hue) * k) * 255;
  } else {
    value = m1 * 255.0;
  }
  return static_cast<int>(value);
}

COLORREF HlsToRgbDegrees(double hue, double lightness, double saturation) {
  if (saturation == 0) {
    const BYTE grey = static_cast<BYTE>(static_cast<int>(lightness * 255));
    return RGB(grey, grey, grey);
  }
  const float m2 = static_cast<float>(lightness <= 0.5 ? lightness * (1 + saturation)
                                                       : lightness + saturation - lightness * saturation);
  const float m1 = static_cast<float>(2 * lightness - m2);
  const auto low = [](int v) { return static_cast<BYTE>(v & 0xFF); };
  return RGB(low(HueToChannelDegrees(m1, m2, hue + 120)), low(HueToChannelDegrees(m1, m2, hue)),
             low(HueToChannelDegrees(m1, m2, hue - 120)));
}

double ByteToUnit(int value) { return std::min(1.0, (value + 0.5) * kByteUnit); }

int UnitToByte(double value) {
  const int scaled = static_cast<int>(value * 255 + 0.5);
  return scaled >= 256 ? 255 : scaled;
}
