// Conversions between RGB colours and hue, lightness and saturation, as the
// colour dialog, the colour pickers and the looks use them. Every function
// truncates its channels (never rounds), so a colour and its HLS do not
// always round-trip exactly.
#pragma once

#include "platform/gdi/gdi.h"

// Hue, saturation and lightness of a colour, each 0..1.
void RgbToHls(COLORREF color, double& hue, double& saturation, double& lightness);
// One channel of ColorFromHls, 0..1; hue is wrapped into 0..1 once.
double HueToChannel(double m1, double m2, double hue);
// The colour of hue, lightness and saturation (all 0..1).
COLORREF ColorFromHls(double hue, double lightness, double saturation);
// The colour pickers' name for ColorFromHls.
inline COLORREF HlsToRgb(double hue, double lightness, double saturation) {
  return ColorFromHls(hue, lightness, saturation);
}
// One channel 0..255 of HlsToRgbDegrees for a hue in degrees.
int HueToChannelDegrees(float m1, float m2, double hue);
// The colour of a hue in degrees, lightness and saturation 0..1.
COLORREF HlsToRgbDegrees(double hue, double lightness, double saturation);
// A byte 0..255 as a value 0..1 (the middle of its step).
double ByteToUnit(int value);
// A value 0..1 as the byte the custom colour page shows.
int UnitToByte(double value);
