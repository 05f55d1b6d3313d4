// Pictures on the clipboard: the picture of copied shapes that other
// programs take, and the pictures other programs offer, as packed DIBs
// (CF_DIB; the X side converts them to and from PNG).
//
// Packed DIB layout (little-endian): offset size field
//   0 4 header size (40 or more)   4 4 width   8 4 height (negative: rows
//   top down)   12 2 planes   14 2 bits per pixel (24 or 32 here)
//   16 4 compression (0 plain; 3 bit fields, 32 bits, the usual masks)
//   then, for bit fields, three masks; then the rows, each padded to 4 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry.h"

class CMVDocument;
class CMVPaint;

namespace mv {

// A packed top-down 32-bit DIB of the objects as the screen shows them at
// 96 dots per inch on white; empty when there is nothing to draw.
std::vector<std::uint8_t> RenderObjectsToDib(CMVDocument& document, const std::vector<CMVPaint*>& objects);

// An opaque picture: top-down rows of 4 bytes a pixel (B, G, R, 255).
struct ClipboardImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
};
// Largest side and pixel count a pasted picture may have.
constexpr std::int32_t kMaxClipboardImageSide = 16384;
constexpr std::int64_t kMaxClipboardImagePixels = std::int64_t{64} << 20;
// The picture of a packed DIB; none when the bytes are not a DIB of a
// supported kind, are cut short or describe a picture past the limits.
std::optional<ClipboardImage> DecodeDib(std::span<const std::uint8_t> dib);

}  // namespace mv
