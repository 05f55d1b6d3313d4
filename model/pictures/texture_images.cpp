#include "model/pictures/texture_images.h"

#include <cstring>

#include "core/dc/texture_decoder.h"
#include "model/pictures/raster_resource.h"

namespace {

// The best bitmap of the data as packed 32-bit pixels.
bool PixelsOf(CMVResDataRaster& data, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  data.LoadFullBitmap();
  const mv::BitmapRecord* bitmap = data.GetBestBitmap();
  if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) return false;
  width = bitmap->Width();
  height = bitmap->Height();
  const auto w = static_cast<std::size_t>(width);
  pixels.assign(w * static_cast<std::size_t>(height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    std::memcpy(pixels.data() + y * w, bitmap->Pixels() + y * static_cast<std::size_t>(bitmap->Stride()), w * 4);
  }
  return true;
}

}  // namespace

void mv::InstallTextureImageReader() {
  CMVTextureEntry::ImageReader reader;
  reader.decode = [](std::span<const std::uint8_t> bytes, const CMVTextureEntry::FormatCode& format, int& width,
                     int& height, std::vector<std::uint32_t>& pixels) {
    CMVResDataRaster data;
    return data.SetEncodedData(bytes, format) && PixelsOf(data, width, height, pixels);
  };
  reader.load = [](const std::u16string& path, int& width, int& height, std::vector<std::uint32_t>& pixels,
                   std::vector<std::uint8_t>& encoded, CMVTextureEntry::FormatCode& format) {
    CMVResDataRaster data;
    if (!data.LoadFromFile(path) || !PixelsOf(data, width, height, pixels)) return false;
    encoded = data.GetEncoded();
    format = data.GetFormatCode();
    return true;
  };
  CMVTextureEntry::SetImageReader(std::move(reader));
}
