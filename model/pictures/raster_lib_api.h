// The calls of the raster-image library (MVRasterLib) that pictures make,
// as C function types bound by export name. Shared by the library itself
// (model/pictures/rasterlib) and the program's wrappers (raster_lib_calls.h).
//
// Bitmap record, the library's exchange form:
//   offset size field
//   0      4    width in pixels (int32)
//   4      4    height in pixels (int32)
//   8      4    stride: bytes per row (int32, at least width * 4)
//   12     h*s  rows top to bottom, 32 bits a pixel in B, G, R, A order
//
// Every call that produces bytes is made twice: with a null buffer it
// answers the byte size it needs; with a buffer of that size it fills it and
// answers the same size. 0 means failure. Texts are narrow, paths in the
// system code page.
#pragma once

#include <cstdint>

extern "C" {

// Decodes an image file for display, no larger than the limit that
// *width x *height give on entry. Only the filling call writes the outputs:
// the source size to *width and *height, the 4-character format code, and,
// when `encoded` is not null, the file's bytes (*encodedSize on entry: the
// room in `encoded`; on return: the file's byte count). Answers the size of
// the display bitmap record.
using ReadLQRasterImageFn = std::uint32_t (*)(const char* path, void* buffer, std::uint32_t bufferSize,
                                              std::int32_t* width, std::int32_t* height, char formatCode[4],
                                              void* encoded, std::uint32_t* encodedSize);

// The same from encoded bytes whose format code is given (may be empty).
using ReadLQRasterImageFromMemoryFn = std::uint32_t (*)(const void* bytes, std::uint32_t length, void* buffer,
                                                        std::uint32_t bufferSize, const char* formatCode,
                                                        std::int32_t* width, std::int32_t* height);

// Decodes encoded bytes at full size. `format` is a format code or name
// ("DIB" for a device-independent bitmap without file header, "ico").
using ReadRasterImageFromMemoryFn = std::uint32_t (*)(const void* bytes, std::uint32_t length, void* buffer,
                                                      std::uint32_t bufferSize, const char* format);

// Encodes a bitmap record in a format ("DIB", "BMP3", "PNG", ...).
using WriteRasterImageToMemoryFn = std::uint32_t (*)(const void* record, void* buffer, std::uint32_t bufferSize,
                                                     const char* format);

// Scales pixels to a new size; answers the size of the new bitmap record.
// `filter`: 1 for the smooth filter, else the nearest pixel.
using ResizeRasterImageFn = std::uint32_t (*)(const void* pixels, std::int32_t width, std::int32_t height,
                                              std::int32_t stride, void* buffer, std::int32_t newWidth,
                                              std::int32_t newHeight, std::uint32_t bufferSize,
                                              std::int32_t filter);

// The formats the library reads and writes, handed to the program's format
// registry as a chain it copies and gives back. Each record starts with a
// word the program never reads; texts are UTF-16 and owned by the library.
struct MVRasterExtensionRecord {
  std::uint32_t reserved;
  const char16_t* text;                   // without the dot
  std::uint32_t typeCode;                 // four characters, the first in the high byte; 0 for none
  std::uint8_t readable;
  std::uint8_t writable;
  std::uint8_t filler[2];
  std::int32_t id;                        // unique across the program's registry
  MVRasterExtensionRecord* previous;      // not read
  MVRasterExtensionRecord* next;
};
struct MVRasterFormatListRecord {
  std::uint32_t reserved;
  const char16_t* shortName;
  std::int32_t kind;                      // the program expects 0x400
  MVRasterExtensionRecord* extensions;
  std::uint8_t flag1;
  std::uint8_t flag2;
  std::uint8_t filler[2];
  MVRasterFormatListRecord* previous;     // not read
  MVRasterFormatListRecord* next;
  const char16_t* displayText;
};
using CreateFormatListFn = MVRasterFormatListRecord* (*)();
using DisposeFormatListFn = void (*)(MVRasterFormatListRecord* chain);

}  // extern "C"

namespace mv {
inline constexpr std::uint32_t kBitmapRecordHeader = 12;
}
