// Native files for the extractor's tests, written with the program's own
// archive, header and preview writers, and a look at the bitmaps it returns.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/preview_record.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"

namespace mv::test {

// The UTF-16 path the extractor is handed for a file of the folder.
inline std::u16string File16(const ScratchFolder& folder, const std::string& name) {
  return Utf8ToUtf16(folder.File(name));
}

// A picture whose every pixel differs from its neighbours: blue = x, green
// = y, red = x + y, fourth byte 0xA5.
inline PreviewPicture Gradient(int width, int height) {
  PreviewPicture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels.insert(picture.pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                                   static_cast<std::uint8_t>(x + y), 0xA5});
    }
  }
  return picture;
}

// Header (magic "MAVELON" + `kindByte`, `version`) and then whatever `body`
// writes, through a file archive.
inline void WriteNativeFile(const std::string& path, std::uint8_t kindByte, std::int32_t version,
                            const std::function<void(CMVBinArch&)>& body) {
  CMVBinArch ar;
  ASSERT_TRUE(ar.OpenFile(path, kArchiveWrite));
  CMVFileHeader header;
  CMVVersionStamp stamp;
  stamp.creatorVersion = 801000;
  stamp.creatorName = u"Mavelin Prime";
  stamp.versionText = u"8.0.1";
  header.InitForSave(kMagicWord1, MagicWord2(kindByte), stamp, version);
  ASSERT_TRUE(header.Write(ar));
  body(ar);
  ASSERT_TRUE(ar.Close().ok());
}

// A body as the program starts one: the preview record, then the
// master-document chunk (whose contents the extractor never reads).
inline std::function<void(CMVBinArch&)> BodyWithPreview(const PreviewRecord& preview) {
  return [preview](CMVBinArch& ar) {
    WritePreviewRecord(ar, preview);
    ar.OpenChunk(3);
    ar.WriteString(u"Site plan");
    ar.CloseChunk();
  };
}

inline PreviewRecord WithPicture(PreviewPicture picture, std::int32_t mode = 1) {
  PreviewRecord record;
  record.mode = mode;
  record.picture = std::move(picture);
  return record;
}

// What a bitmap handle holds, read through the bitmap's own description.
struct BitmapView {
  int width = 0;
  int height = 0;        // as the header gives it: negative for top-down
  int bitsPerPixel = 0;
  int stride = 0;
  const std::uint8_t* bits = nullptr;

  // Blue, green, red and fourth byte of a pixel, counted from the top row.
  std::uint32_t Pixel(int x, int y) const {
    const std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
};

inline BitmapView ViewOf(HBITMAP bitmap) {
  DIBSECTION section{};
  BitmapView view;
  if (bitmap == nullptr || GetObject(bitmap, sizeof(section), &section) != static_cast<int>(sizeof(section))) {
    return view;
  }
  view.width = section.dsBmih.biWidth;
  view.height = section.dsBmih.biHeight;
  view.bitsPerPixel = section.dsBmih.biBitCount;
  view.stride = section.dsBm.bmWidthBytes;
  view.bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  return view;
}

// Deletes the bitmap when the test ends.
struct BitmapHolder {
  HBITMAP bitmap = nullptr;
  ~BitmapHolder() {
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
};

}  // namespace mv::test
