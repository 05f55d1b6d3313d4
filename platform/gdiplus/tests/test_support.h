// Helpers of the drawing-layer tests: bitmaps, pixels and image comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/image_codecs.h"

namespace mv::test {

struct GraphicsDeleter {
  void operator()(GpGraphics* g) const { (void)GdipDeleteGraphics(g); }
};
struct ImageDeleter {
  void operator()(GpBitmap* b) const { (void)GdipDisposeImage(reinterpret_cast<GpImage*>(b)); }
};
using GraphicsPtr = std::unique_ptr<GpGraphics, GraphicsDeleter>;
using BitmapPtr = std::unique_ptr<GpBitmap, ImageDeleter>;

inline GpImage* Img(GpBitmap* b) { return reinterpret_cast<GpImage*>(b); }

inline BitmapPtr MakeBitmap(int w, int h, Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB) {
  GpBitmap* b = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, 0, format, nullptr, &b), Gdiplus::Ok);
  return BitmapPtr(b);
}

inline GraphicsPtr GraphicsOn(GpBitmap* b) {
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(Img(b), &g), Gdiplus::Ok);
  return GraphicsPtr(g);
}

inline Gdiplus::ARGB Pixel(GpBitmap* b, int x, int y) {
  Gdiplus::ARGB c = 0;
  EXPECT_EQ(GdipBitmapGetPixel(b, x, y, &c), Gdiplus::Ok);
  return c;
}

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline CLSID Encoder(const char16_t* mime) {
  CLSID id{};
  EXPECT_TRUE(EncoderForMimeType(mime, &id));
  return id;
}

inline std::string TempPath(const std::string& name) { return std::string(MV_TEST_BINARY_DIR) + "/" + name; }

inline void SavePng(GpBitmap* b, const std::string& path) {
  const CLSID png = Encoder(u"image/png");
  ASSERT_EQ(GdipSaveImageToFile(Img(b), Wide(path).c_str(), &png, nullptr), Gdiplus::Ok) << path;
}

// Compares the bitmap with the reference image `name` in the test data.
// Anti-aliasing and gradients may differ slightly between library builds:
// a pixel counts as different when a channel differs by more than 24, and
// at most 0.5% of the pixels may differ. MV_UPDATE_REFERENCES=1 rewrites
// the references instead. The rendering is always left in the binary dir.
inline void ExpectMatchesReference(GpBitmap* actual, const std::string& name) {
  const std::string out = TempPath(name);
  SavePng(actual, out);
  const std::string ref = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (const char* update = std::getenv("MV_UPDATE_REFERENCES"); update && std::string(update) == "1") {
    SavePng(actual, ref);
    return;
  }
  GpBitmap* expected = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(Wide(ref).c_str(), &expected), Gdiplus::Ok) << "missing reference " << ref;
  BitmapPtr holder(expected);
  UINT ew = 0, eh = 0, aw = 0, ah = 0;
  (void)GdipGetImageWidth(Img(expected), &ew);
  (void)GdipGetImageHeight(Img(expected), &eh);
  (void)GdipGetImageWidth(Img(actual), &aw);
  (void)GdipGetImageHeight(Img(actual), &ah);
  ASSERT_EQ(ew, aw);
  ASSERT_EQ(eh, ah);
  int differing = 0;
  for (UINT y = 0; y < eh; ++y)
    for (UINT x = 0; x < ew; ++x) {
      const Gdiplus::ARGB a = Pixel(actual, int(x), int(y)), e = Pixel(expected, int(x), int(y));
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)) > 24) {
          ++differing;
          break;
        }
    }
  EXPECT_LE(differing, int(ew * eh / 200)) << name << ": " << differing << " pixels differ; see " << out;
}

}  // namespace mv::test
