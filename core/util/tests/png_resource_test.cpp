#include "core/util/png_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_resource.h"
#include "platform/gdiplus/image_codecs.h"

namespace {

// A 3 x 2 PNG with a red top-left pixel, made by the platform's encoder.
std::vector<std::uint8_t> SmallPng() {
  Gdiplus::Bitmap bitmap(3, 2);
  EXPECT_EQ(bitmap.SetPixel(0, 0, Gdiplus::Color(255, 255, 0, 0)), Gdiplus::Ok);
  CLSID png{};
  EXPECT_TRUE(mv::EncoderForMimeType(u"image/png", &png));
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(mv::EncodeImage(bitmap.Native(), png, 0, bytes), Gdiplus::Ok);
  return bytes;
}

class PngResource : public testing::Test {
 protected:
  void SetUp() override {
    m_png = SmallPng();
    m_files = {{"dot.png", m_png.data(), m_png.size()}, {"junk.png", m_junk.data(), m_junk.size()}};
    const mv::ResourceBundle bundle{"png_test.mvrc",
                                    std::span(reinterpret_cast<const std::uint8_t*>(m_text.data()), m_text.size()),
                                    m_files};
    const mv::Status status = mv::RegisterResources(bundle);
    ASSERT_TRUE(status.ok()) << status.error().message;
  }
  void TearDown() override { mv::ClearResources(); }

 private:
  const std::string m_text = "bitmap 41 \"dot.png\"\nbitmap 42 \"junk.png\"\n";
  const std::vector<std::uint8_t> m_junk = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I'};
  std::vector<std::uint8_t> m_png;
  std::vector<mv::EmbeddedResourceFile> m_files;
};

TEST_F(PngResource, LoadsTheImage) {
  const std::unique_ptr<Gdiplus::Image> image = LoadPngResource(41);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 3u);
  EXPECT_EQ(image->GetHeight(), 2u);
  ARGB pixel = 0;
  ASSERT_EQ(GdipBitmapGetPixel(reinterpret_cast<GpBitmap*>(image->Native()), 0, 0, &pixel), Gdiplus::Ok);
  EXPECT_EQ(pixel, 0xFFFF0000u);
}

TEST_F(PngResource, MissingOrDamagedGivesNull) {
  EXPECT_EQ(LoadPngResource(40), nullptr);
  EXPECT_EQ(LoadPngResource(42), nullptr);
}

}  // namespace
