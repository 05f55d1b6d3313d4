#include "dialogs/file_preview_loader.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/util/dll_importer.h"
#include "exchange/visio/visio_preview.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/format_detection.h"
#include "fileformat/binary/preview_record.h"
#include "fileformat/nativexml/native_xml_preview.h"
#include "model/pictures/mf_resource.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::int32_t kCodeDocument = 1;
constexpr std::int32_t kCodeTemplate = 2;
constexpr std::int32_t kCodeMetafile = 0x800;
constexpr std::int32_t kCodeNativeXml = 0x10000;
constexpr std::int32_t kCodeVisioXml = 0x800000;

// A pipe or device named like a document would block or never end.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

HBITMAP DibOfRows(std::int32_t width, std::int32_t height, const std::uint8_t* rows) {
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(width, height, &bits);
  if (bitmap != nullptr && bits != nullptr)
    std::memcpy(bits, rows, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  return bitmap;
}

// The body's first chunk; a header that cannot be read is stepped over as
// far as it was read, and the record is looked for there.
HBITMAP NativePreview(const std::string& path) {
  if (!IsRegularFile(path)) return nullptr;
  CMVBinArch ar;
  if (!ar.OpenFile(path, mv::kArchiveRead, nullptr, kBufStreamSmallBuffer)) return nullptr;
  try {
    CMVFileHeader header;
    (void)header.Read(ar);
    mv::PreviewRecord record;
    if (!mv::ReadPreviewRecord(ar, record) || !record.picture) return nullptr;
    return DibOfRows(record.picture->width, record.picture->height, record.picture->pixels.data());
  } catch (const mv::ArchiveError&) {
    return nullptr;
  }
}

// One pixel per 0.1 mm of the metafile's natural size.
HBITMAP MetafilePreview(std::u16string_view path) {
  CMVResDataMF data;
  if (!data.LoadMetafileFile(std::u16string(path)) || data.GetMetafile() == nullptr) return nullptr;
  const int width = static_cast<int>(std::lround(data.GetWidth()));
  const int height = static_cast<int>(std::lround(data.GetHeight()));
  const RECT rect{0, 0, width, height};
  return mv::DrawMetafileOnDib32(data.GetMetafile(), width, height, rect, ::GetSysColor(COLOR_BTNFACE));
}

bool NamesPicture(std::u16string_view path) {
  for (std::u16string_view extension : {u".bmp", u".gif", u".jpeg", u".jpg", u".png", u".tif"})
    if (path.find(extension) != std::u16string_view::npos) return true;
  return false;
}

// Translucent pixels are laid over white.
HBITMAP PicturePreview(std::u16string_view path) {
  const std::u16string file(path);
  GpBitmap* picture = nullptr;
  if (GdipCreateBitmapFromFile(file.c_str(), &picture) != Gdiplus::Ok || picture == nullptr) return nullptr;
  auto* image = reinterpret_cast<GpImage*>(picture);
  HBITMAP bitmap = nullptr;
  UINT width = 0, height = 0;
  (void)GdipGetImageWidth(image, &width);
  (void)GdipGetImageHeight(image, &height);
  const GpRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  Gdiplus::BitmapData locked{};
  if (width > 0 && height > 0 &&
      GdipBitmapLockBits(picture, &all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &locked) == Gdiplus::Ok) {
    std::uint8_t* bits = nullptr;
    bitmap = mv::CreateTopDownDib32(static_cast<int>(width), static_cast<int>(height), &bits);
    if (bitmap != nullptr && bits != nullptr) {
      for (UINT y = 0; y < height; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(locked.Scan0) + static_cast<std::ptrdiff_t>(y) * locked.Stride;
        std::uint8_t* to = bits + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x, from += 4, to += 4) {
          const unsigned alpha = from[3];
          for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>((from[c] * alpha + 255 * (255 - alpha) + 127) / 255);
          to[3] = 0;
        }
      }
    }
    (void)GdipBitmapUnlockBits(picture, &locked);
  }
  (void)GdipDisposeImage(image);
  return bitmap;
}

// The raster library's buffer: int32 width, int32 height, then the rows.
HBITMAP RasterLibraryPreview(std::u16string_view path, const RasterLibEntryPoints& raster) {
  const std::string narrow = mv::Utf16ToUtf8(path);
  MVRasterFormatRecord format{};
  format.recordSize = sizeof format;
  raster.testRasterFormat(narrow.c_str(), &format);
  if (format.kind != kRasterFormatKindImage) return nullptr;
  const std::uint32_t size = raster.readRasterImage(narrow.c_str(), nullptr, 0);
  if (size < 8) return nullptr;
  std::vector<std::uint8_t> buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (raster.readRasterImage(narrow.c_str(), buffer.data(), size) != size) return nullptr;
  std::int32_t width = 0, height = 0;
  std::memcpy(&width, buffer.data(), 4);
  std::memcpy(&height, buffer.data() + 4, 4);
  // The library's numbers are checked against what it handed over.
  if (width <= 0 || height <= 0 || (size - 8) / 4 / static_cast<std::uint32_t>(width) < static_cast<std::uint32_t>(height))
    return nullptr;
  return DibOfRows(width, height, buffer.data() + 8);
}

}  // namespace

HBITMAP LoadFilePreviewBitmap(std::u16string_view path, const RasterLibEntryPoints* raster) {
  switch (DetectNativeFileKind(path)) {
    case kCodeDocument:
    case kCodeTemplate: return NativePreview(mv::Utf16ToUtf8(path));
    case kCodeMetafile: return MetafilePreview(path);
    case kCodeNativeXml: {
      const std::string file = mv::Utf16ToUtf8(path);
      if (!IsRegularFile(file)) return nullptr;
      const std::unique_ptr<MVPreviewBitmap> picture = mv::ReadNativeXmlPreview(file);
      return picture ? DibOfRows(picture->width, picture->height, picture->pixels.data()) : nullptr;
    }
    // A parse that stops after the drawing's properties: nothing of the
    // drawing itself is read.
    case kCodeVisioXml: {
      const std::string file = mv::Utf16ToUtf8(path);
      return IsRegularFile(file) ? mv::visio::ReadVisioPreviewBitmap(file) : nullptr;
    }
    default: break;
  }
  if (NamesPicture(path)) return PicturePreview(path);
  if (raster != nullptr && raster->testRasterFormat != nullptr && raster->readRasterImage != nullptr)
    return RasterLibraryPreview(path, *raster);
  return nullptr;
}
