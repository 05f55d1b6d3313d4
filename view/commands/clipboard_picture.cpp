#include "view/commands/clipboard_picture.h"

#include <algorithm>
#include <cmath>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "view/commands/editing_internal.h"

namespace {

constexpr double kPictureDpi = 96.0;
constexpr int kPictureMargin = 2;      // pixels around the drawn objects
constexpr int kMaxPictureSide = 8192;  // larger selections are drawn smaller
constexpr std::size_t kDibHeader = 40;

void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace

std::vector<std::uint8_t> mv::RenderObjectsToDib(CMVDocument& document, const std::vector<CMVPaint*>& objects) {
  if (objects.empty()) return {};
  const MVDRect box = mv::editing::UnionOfBounds(objects);
  if (!(box.right >= box.left && box.bottom >= box.top)) return {};
  // One document unit is 0.1 mm: one pixel at 254 dots per inch.
  double zoom = kPictureDpi / 254.0;
  const double longest = std::max(box.Width(), box.Height()) * zoom;
  if (longest > kMaxPictureSide) zoom *= kMaxPictureSide / longest;
  const int width = static_cast<int>(std::ceil(box.Width() * zoom)) + 2 * kPictureMargin;
  const int height = static_cast<int>(std::ceil(box.Height() * zoom)) + 2 * kPictureMargin;
  std::uint8_t* bits = nullptr;
  HBITMAP picture = mv::CreateTopDownDib32(width, height, &bits);
  if (picture == nullptr) return {};
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, picture);
  const RECT all{0, 0, width, height};
  ::FillSolidRect(memory, &all, RGB(255, 255, 255));
  {
    CMVGdiPlusDC port(&document.GetIndexDecoder(), memory);
    CMVTool tool(254, 254, nullptr);
    tool.SetScale(1, zoom);
    tool.SetDeviceOrigin(kPictureMargin - static_cast<int>(std::floor(box.left * zoom)),
                         kPictureMargin - static_cast<int>(std::floor(box.top * zoom)));
    tool.AttachDC(&port);
    tool.m_export = true;  // everything counts as visible: the mapper has no view's areas
    for (CMVPaint* paint : objects) (void)paint->PaintText(tool, 0);
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  // offset size field: 0 4 header size  4 4 width  8 4 height (negative:
  // top-down)  12 2 planes  14 2 bits  16 4 compression  20 4 image size
  const std::size_t imageBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<std::uint8_t> dib(kDibHeader + imageBytes, 0);
  PutLe32(dib, 0, kDibHeader);
  PutLe32(dib, 4, static_cast<std::uint32_t>(width));
  PutLe32(dib, 8, static_cast<std::uint32_t>(-height));
  dib[12] = 1;
  dib[14] = 32;
  PutLe32(dib, 20, static_cast<std::uint32_t>(imageBytes));
  std::copy(bits, bits + imageBytes, dib.begin() + kDibHeader);
  for (std::size_t i = kDibHeader + 3; i < dib.size(); i += 4) dib[i] = 0xFF;  // opaque
  ::DeleteObject(picture);
  return dib;
}

std::optional<mv::ClipboardImage> mv::DecodeDib(std::span<const std::uint8_t> dib) {
  if (dib.size() < kDibHeader) return std::nullopt;
  const std::uint32_t headerSize = Le32(dib, 0);
  if (headerSize < kDibHeader || headerSize > dib.size()) return std::nullopt;
  const auto width = static_cast<std::int32_t>(Le32(dib, 4));
  const auto rawHeight = static_cast<std::int32_t>(Le32(dib, 8));
  const unsigned bits = dib[14] | (dib[15] << 8);
  const std::uint32_t compression = Le32(dib, 16);
  if (rawHeight == INT32_MIN) return std::nullopt;
  const std::int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxClipboardImageSide || height > kMaxClipboardImageSide ||
      std::int64_t{width} * height > kMaxClipboardImagePixels)
    return std::nullopt;
  if (!((bits == 24 && compression == 0) || (bits == 32 && (compression == 0 || compression == 3)))) return std::nullopt;
  std::size_t offset = headerSize;
  if (compression == 3) {
    // Only the usual masks: red 0xFF0000, green 0xFF00, blue 0xFF; after
    // a plain header they follow it, longer headers hold them.
    if (dib.size() < kDibHeader + 12) return std::nullopt;
    if (headerSize == kDibHeader) offset += 12;
    if (Le32(dib, 40) != 0xFF0000 || Le32(dib, 44) != 0xFF00 || Le32(dib, 48) != 0xFF) return std::nullopt;
  }
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (offset > dib.size() || (dib.size() - offset) / rowBytes < static_cast<std::size_t>(height)) return std::nullopt;
  ClipboardImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const std::size_t step = bits / 8;
  for (std::int32_t y = 0; y < height; ++y) {
    // A positive height stores the rows bottom up.
    const std::int32_t source = rawHeight > 0 ? height - 1 - y : y;
    const std::uint8_t* in = dib.data() + offset + static_cast<std::size_t>(source) * rowBytes;
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    for (std::int32_t x = 0; x < width; ++x, in += step, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 0xFF;  // many writers leave the fourth byte zero
    }
  }
  return image;
}
