#include "model/pictures/rasterlib/image_codec.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>

namespace rasterlib {
namespace {

// Images beyond this many pixels, and files beyond this many bytes, are
// refused rather than allocated.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 31;

bool SizeAcceptable(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= INT32_MAX / 4 && height <= INT32_MAX && width * height <= kMaxPixels;
}

// Only raster formats are decoded: the library's text and script formats
// (drawing scripts, image lists, delegates) could read or run other things
// named inside a picture.
bool IsAllowedFormat(std::string format) {
  static const char* const kAllowed[] = {"PNG", "JPEG", "JPG", "GIF",  "BMP", "BMP2", "BMP3", "DIB", "ICO",
                                         "CUR", "TIFF", "TIF", "PNM",  "PPM", "PGM",  "PBM",  "PAM", "TGA",
                                         "PCX", "WEBP", "PSD", "SGI",  "SUN", "RAS",  "WBMP", "XBM", "DDS"};
  std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return std::toupper(c); });
  return std::find(std::begin(kAllowed), std::end(kAllowed), format) != std::end(kAllowed);
}

// The format the content's first bytes announce; empty when none does.
std::string MagicFormat(const void* bytes, std::size_t length) {
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  const MagickCore::MagicInfo* info =
      MagickCore::GetMagicInfo(static_cast<const unsigned char*>(bytes), std::min<std::size_t>(length, 4096), exception);
  std::string name = info ? MagickCore::GetMagicName(info) : "";
  MagickCore::DestroyExceptionInfo(exception);
  return name;
}

// A PNG whose chunks claim more bytes than the file holds, or whose header
// declares a size beyond ours, is refused before the library sees it: the
// library's PNG reader allocates a chunk's declared length up front (gigabytes
// for a hostile 100-byte file) and takes seconds just to release it. Files
// that are not PNG pass.
bool PngStructureAcceptable(const std::uint8_t* bytes, std::size_t length) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (length < 8 || !std::equal(kSignature, kSignature + 8, bytes)) return true;
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
  };
  std::size_t at = 8;
  bool first = true;
  while (length - at >= 8) {
    const std::uint64_t chunkLength = be32(at);
    const bool header = std::equal(bytes + at + 4, bytes + at + 8, "IHDR");
    const bool end = std::equal(bytes + at + 4, bytes + at + 8, "IEND");
    // Length, type, data and CRC must all be present.
    if (chunkLength > 0x7FFFFFFFu || chunkLength + 12 > length - at) return false;
    if (first != header) return false;  // the header comes first, once
    if (header && (chunkLength != 13 || !SizeAcceptable(be32(at + 8), be32(at + 12)))) return false;
    if (end) return true;
    at += static_cast<std::size_t>(chunkLength) + 12;
    first = false;
  }
  return !first;
}

// A read's time limit. The library's own time limit counts from the start
// of the process and then ends it from inside the pixel cache, so a program
// that had run that long would exit on its next picture; this one counts
// from the start of each read and cancels only that read.
constexpr std::chrono::seconds kReadTimeLimit{30};
thread_local std::chrono::steady_clock::time_point t_readDeadline = std::chrono::steady_clock::time_point::max();

MagickCore::MagickBooleanType WithinReadDeadline(const char*, const MagickCore::MagickOffsetType,
                                                 const MagickCore::MagickSizeType, void*) {
  return std::chrono::steady_clock::now() < t_readDeadline ? MagickCore::MagickTrue : MagickCore::MagickFalse;
}

// Reads bytes with the given format first (formats without a recognisable
// header need it), then with the format their header announces.
bool ReadImage(Magick::Image& image, const Magick::Blob& blob, const std::string& format, bool pingOnly) {
  const auto attempt = [&](const std::string& magick) {
    if (!IsAllowedFormat(magick)) return false;
    try {
      Magick::Image candidate;
      candidate.quiet(true);  // warnings do not fail a usable image
      candidate.magick(magick);
      t_readDeadline = std::chrono::steady_clock::now() + kReadTimeLimit;
      MagickCore::SetImageInfoProgressMonitor(candidate.imageInfo(), &WithinReadDeadline, nullptr);
      if (pingOnly)
        candidate.ping(blob);
      else
        candidate.read(blob);
      // A cancelled read may leave a partial image behind.
      const bool inTime = std::chrono::steady_clock::now() < t_readDeadline;
      t_readDeadline = std::chrono::steady_clock::time_point::max();
      if (!inTime || !candidate.isValid() || !IsAllowedFormat(candidate.magick())) return false;
      image = candidate;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  if (!format.empty() && attempt(format)) return true;
  const std::string announced = MagicFormat(blob.data(), blob.length());
  return !announced.empty() && announced != format && attempt(announced);
}

}  // namespace

// The whole file; the path is never handed to the image library, whose
// file names carry format prefixes and pipe commands.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// The file name's extension as a format hint.
std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return path.substr(dot + 1);
}

bool ToPixels(Magick::Image& image, std::int32_t maxWidth, std::int32_t maxHeight, Pixels& out,
              std::int32_t* sourceWidth, std::int32_t* sourceHeight) {
  try {
    if (!SizeAcceptable(image.columns(), image.rows())) return false;
    if (sourceWidth) *sourceWidth = static_cast<std::int32_t>(image.columns());
    if (sourceHeight) *sourceHeight = static_cast<std::int32_t>(image.rows());
    out.format = image.magick();
    if (maxWidth > 0 && maxHeight > 0 &&
        (image.columns() > static_cast<std::size_t>(maxWidth) || image.rows() > static_cast<std::size_t>(maxHeight))) {
      Magick::Geometry bound(static_cast<std::size_t>(maxWidth), static_cast<std::size_t>(maxHeight));
      bound.greater(true);  // only ever shrink
      image.filterType(Magick::LanczosFilter);
      image.resize(bound);
    }
    out.width = static_cast<std::int32_t>(image.columns());
    out.height = static_cast<std::int32_t>(image.rows());
    out.bgra.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, out.bgra.data());
    return true;
  } catch (const std::exception&) {
    out = Pixels{};
    return false;
  }
}

Magick::Image FromBgra(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride) {
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::int32_t y = 0; y < height; ++y)
    std::copy_n(bgra + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), static_cast<std::size_t>(width) * 4,
                packed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  return Magick::Image(static_cast<std::size_t>(width), static_cast<std::size_t>(height), "BGRA", Magick::CharPixel,
                       packed.data());
}

bool ValidInput(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride) {
  return bgra != nullptr && width > 0 && height > 0 && stride >= width * 4 &&
         SizeAcceptable(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

void EnsureInitialised() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    // Whatever a file claims, the library works within these: no image
    // beyond kMaxPixels or 2^20 pixels a side, its pixels in at most 2 GiB of
    // memory (kMaxPixels of 64-bit pixels) and never in a disk cache, at most
    // 4096 frames in one file, each read cut off after kReadTimeLimit.
    Magick::ResourceLimits::area(kMaxPixels);
    Magick::ResourceLimits::width(std::uint64_t{1} << 20);
    Magick::ResourceLimits::height(std::uint64_t{1} << 20);
    Magick::ResourceLimits::memory(std::uint64_t{1} << 31);
    Magick::ResourceLimits::map(std::uint64_t{1} << 31);
    Magick::ResourceLimits::disk(0);
    Magick::ResourceLimits::listLength(4096);
  });
}

bool DecodeFile(const std::string& path, std::int32_t maxWidth, std::int32_t maxHeight, Pixels& out,
                std::int32_t* sourceWidth, std::int32_t* sourceHeight) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  return DecodeBytes(bytes.data(), bytes.size(), ExtensionOf(path), maxWidth, maxHeight, out, sourceWidth,
                     sourceHeight);
}

bool DecodeBytes(const void* bytes, std::size_t length, const std::string& format, std::int32_t maxWidth,
                 std::int32_t maxHeight, Pixels& out, std::int32_t* sourceWidth, std::int32_t* sourceHeight) {
  EnsureInitialised();
  if (bytes == nullptr || length == 0) return false;
  if (!PngStructureAcceptable(static_cast<const std::uint8_t*>(bytes), length)) return false;
  const Magick::Blob blob(bytes, length);
  Magick::Image image;
  // The size from the header first: an image too large is refused before
  // any pixel is decoded.
  if (!ReadImage(image, blob, format, true) || !SizeAcceptable(image.columns(), image.rows())) return false;
  if (!ReadImage(image, blob, format, false)) return false;
  return ToPixels(image, maxWidth, maxHeight, out, sourceWidth, sourceHeight);
}

std::string RecogniseFile(const std::string& path) {
  EnsureInitialised();
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return std::string();
  if (!PngStructureAcceptable(bytes.data(), bytes.size())) return std::string();
  const Magick::Blob blob(bytes.data(), bytes.size());
  Magick::Image image;
  if (!ReadImage(image, blob, ExtensionOf(path), true)) return std::string();
  return SizeAcceptable(image.columns(), image.rows()) ? image.magick() : std::string();
}

bool Encode(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride,
            const std::string& format, std::vector<std::uint8_t>& out) {
  EnsureInitialised();
  out.clear();
  if (!ValidInput(bgra, width, height, stride) || !IsAllowedFormat(format)) return false;
  try {
    Magick::Image image = FromBgra(bgra, width, height, stride);
    image.magick(format);
    Magick::Blob blob;
    image.write(&blob);
    const auto* data = static_cast<const std::uint8_t*>(blob.data());
    out.assign(data, data + blob.length());
    return !out.empty();
  } catch (const std::exception&) {
    out.clear();
    return false;
  }
}

bool Resize(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride,
            std::int32_t newWidth, std::int32_t newHeight, bool smooth, Pixels& out) {
  EnsureInitialised();
  if (!ValidInput(bgra, width, height, stride) ||
      !SizeAcceptable(static_cast<std::uint64_t>(std::max(newWidth, 0)), static_cast<std::uint64_t>(std::max(newHeight, 0))))
    return false;
  try {
    Magick::Image image = FromBgra(bgra, width, height, stride);
    Magick::Geometry size(static_cast<std::size_t>(newWidth), static_cast<std::size_t>(newHeight));
    size.aspect(true);  // exactly this size
    if (smooth) {
      image.filterType(Magick::LanczosFilter);
      image.resize(size);
    } else {
      image.sample(size);
    }
    return ToPixels(image, 0, 0, out, nullptr, nullptr);
  } catch (const std::exception&) {
    return false;
  }
}

bool BoxBlurPlane(std::vector<std::uint8_t>& plane, std::int32_t width, std::int32_t height, std::int32_t radius,
                  std::int32_t passes) {
  EnsureInitialised();
  if (width <= 0 || height <= 0 || plane.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  if (radius <= 0 || passes <= 0) return true;
  try {
    Magick::Image image(static_cast<std::size_t>(width), static_cast<std::size_t>(height), "I", Magick::CharPixel,
                        plane.data());
    image.virtualPixelMethod(Magick::EdgeVirtualPixelMethod);
    image.artifact("convolve:scale", "!");  // normalise the kernel: a mean, not a sum
    const std::string span = std::to_string(2 * radius + 1);
    for (std::int32_t p = 0; p < passes; ++p) {
      image.morphology(Magick::ConvolveMorphology, "Rectangle:" + span + "x1");
      image.morphology(Magick::ConvolveMorphology, "Rectangle:1x" + span);
    }
    image.write(0, 0, static_cast<std::size_t>(width), static_cast<std::size_t>(height), "I", Magick::CharPixel,
                plane.data());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace rasterlib
