// Image strips: loading and appending resources, drawing passes and the
// normal, disabled and scaled forms, and saving a user strip to its file.
#include "uiframework/mvs_image_strip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// A 64 x 32 canvas filled with white, to draw images into and read back.
class Canvas {
 public:
  Canvas() : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(mv::CreateTopDownDib32(64, 32)) {
    m_old = SelectObject(m_dc, m_bitmap);
    PatBlt(m_dc, 0, 0, 64, 32, WHITENESS);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

class ImageStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
  }
  void TearDown() override { mvtest::ResetAll(); }
};

TEST_F(ImageStrip, LoadsAndAppendsResourcesOnce) {
  CMVSImageStrip strip;
  ASSERT_TRUE(strip.Load(mvtest::kToolbarId, nullptr, TRUE));
  EXPECT_EQ(strip.GetCount(), 4);
  ASSERT_TRUE(strip.Load(201, nullptr, TRUE));
  EXPECT_EQ(strip.GetCount(), 6);
  EXPECT_EQ(strip.GetResourceOffset(201), 4);
  EXPECT_TRUE(strip.Load(mvtest::kToolbarId, nullptr, TRUE)) << "already appended";
  EXPECT_EQ(strip.GetCount(), 6);
  EXPECT_FALSE(strip.Load(999, nullptr, TRUE));
  EXPECT_EQ(strip.GetCount(), 6) << "a failed load keeps the images";
}

TEST_F(ImageStrip, AddImagesOnAnEmptyStripGivesTheLastIndex) {
  CMVSImageStrip strip;
  HBITMAP five = mv::CreateTopDownDib32(80, 15);
  EXPECT_EQ(strip.AddImages(five), 4);
  EXPECT_EQ(strip.GetCount(), 5);
  EXPECT_TRUE(strip.IsModified());
  DeleteObject(five);

  CMVSImageStrip borrowed;
  strip.MakeBorrowedCopy(borrowed);
  EXPECT_EQ(borrowed.GetCount(), 5);
  EXPECT_TRUE(borrowed.IsReadOnly());
  HBITMAP more = mv::CreateTopDownDib32(16, 15);
  EXPECT_EQ(borrowed.AddImages(more), -1) << "a borrowed strip never changes the bitmap";
  DeleteObject(more);
}

TEST_F(ImageStrip, DrawsNormalDisabledAndOutOfRange) {
  CMVSImageStrip strip;
  ASSERT_TRUE(strip.Load(mvtest::kToolbarId));
  Canvas canvas;
  MVSImageDrawState state;
  ASSERT_TRUE(strip.PrepareDraw(state));
  EXPECT_FALSE(strip.Draw(canvas.dc(), 0, 0, 4)) << "index = count";
  EXPECT_FALSE(strip.Draw(canvas.dc(), 0, 0, -1));
  ASSERT_TRUE(strip.Draw(canvas.dc(), 0, 0, 1));
  ASSERT_TRUE(strip.Draw(canvas.dc(), 20, 0, 1, FALSE, TRUE));
  EXPECT_FALSE(strip.EndDraw(state)) << "not scaled";

  const MVSUiData& ui = MVSUiData::Instance();
  EXPECT_EQ(canvas.At(6, 6), mvtest::ImageColor(1));
  EXPECT_EQ(canvas.At(1, 1), ui.buttonFaceColor) << "standard grey mapped to the face colour";
  EXPECT_EQ(canvas.At(16, 1), RGB(255, 255, 255)) << "nothing drawn beyond one image";
  // Disabled: the image's dark pixels become shadow, with a highlight copy
  // one pixel right and down; face pixels keep the target.
  EXPECT_EQ(canvas.At(26, 6), ui.buttonShadowColor);
  EXPECT_EQ(canvas.At(32, 11), ui.buttonHighlightColor);
  EXPECT_EQ(canvas.At(21, 1), RGB(255, 255, 255));
}

TEST_F(ImageStrip, ScaledPassIgnoresTheLightForm) {
  CMVSImageStrip strip;
  ASSERT_TRUE(strip.Load(mvtest::kToolbarId));
  Canvas canvas;
  MVSImageDrawState state;
  ASSERT_TRUE(strip.PrepareDraw(state, 32, 30));
  EXPECT_EQ(CSize(strip.GetDrawSize()), CSize(32, 30));
  ASSERT_TRUE(strip.Draw(canvas.dc(), 0, 0, 2, TRUE));
  EXPECT_TRUE(strip.EndDraw(state));
  EXPECT_EQ(canvas.At(16, 15), mvtest::ImageColor(2)) << "normal form, doubled";
  EXPECT_EQ(canvas.At(23, 21), mvtest::ImageColor(2));
  EXPECT_EQ(canvas.At(26, 24), MVSUiData::Instance().buttonFaceColor);
  EXPECT_EQ(CSize(strip.GetDrawSize()), CSize(0, 0));
}

TEST_F(ImageStrip, TransparentColourKeepsTheBackground) {
  CMVSImageStrip strip;
  ASSERT_TRUE(strip.Load(mvtest::kToolbarId));
  strip.SetTransparentColor(MVSUiData::Instance().buttonFaceColor);
  Canvas canvas;
  MVSImageDrawState state;
  ASSERT_TRUE(strip.PrepareDraw(state));
  ASSERT_TRUE(strip.Draw(canvas.dc(), 0, 0, 0));
  strip.EndDraw(state);
  EXPECT_EQ(canvas.At(6, 6), mvtest::ImageColor(0));
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));
}

TEST_F(ImageStrip, SavesAndReloadsAUserStrip) {
  const std::filesystem::path folder = std::filesystem::path(MV_TEST_BINARY_DIR) / "strip_save";
  std::filesystem::create_directories(folder);
  const std::u16string path = mv::Utf8ToUtf16((folder / "user.bmp").string());

  CMVSImageStrip source;
  ASSERT_TRUE(source.Load(mvtest::kToolbarId));
  ASSERT_TRUE(mv::WriteBitmapFile(source.GetBitmap(), path.c_str()));

  CMVSImageStrip user;
  ASSERT_TRUE(user.LoadFromFile(path.c_str()));
  EXPECT_EQ(user.GetCount(), 4);
  EXPECT_FALSE(user.IsReadOnly());
  const auto before = std::filesystem::last_write_time(folder / "user.bmp");
  std::filesystem::last_write_time(folder / "user.bmp", before - std::chrono::hours(1));
  EXPECT_TRUE(user.Save()) << "unmodified, own path";
  EXPECT_EQ(std::filesystem::last_write_time(folder / "user.bmp"), before - std::chrono::hours(1))
      << "nothing written";

  HBITMAP image = mv::CreateTopDownDib32(16, 15);
  ASSERT_TRUE(user.ReplaceImage(3, image));
  DeleteObject(image);
  ASSERT_TRUE(user.Save());
  EXPECT_FALSE(user.IsModified());

  CMVSImageStrip again;
  ASSERT_TRUE(again.LoadFromFile(path.c_str()));
  Canvas canvas;
  MVSImageDrawState state;
  ASSERT_TRUE(again.PrepareDraw(state));
  again.Draw(canvas.dc(), 0, 0, 1);
  again.Draw(canvas.dc(), 20, 0, 3);
  again.EndDraw(state);
  EXPECT_EQ(canvas.At(6, 6), mvtest::ImageColor(1));
  EXPECT_EQ(canvas.At(26, 6), RGB(0, 0, 0)) << "the replaced image";

  CMVSImageStrip resourceStrip;
  ASSERT_TRUE(resourceStrip.Load(mvtest::kToolbarId));
  EXPECT_FALSE(resourceStrip.Save(path.c_str())) << "only strips from files are saved";
  EXPECT_FALSE(again.LoadFromFile(u"/nonexistent/strip.bmp"));
  EXPECT_EQ(again.GetCount(), 0);
  std::filesystem::remove_all(folder);
}

// A folder opens as a stream and fails only at its first read, where the
// stream buffer throws: it gives no bitmap, as a missing file does.
TEST_F(ImageStrip, OnlyRegularFilesAreRead) {
  for (const std::u16string& path : {mv::Utf8ToUtf16(MV_TEST_BINARY_DIR), std::u16string(u"/"),
                                     std::u16string(u"/nonexistent/strip.bmp")}) {
    HBITMAP bitmap = nullptr;
    EXPECT_NO_THROW(bitmap = mv::LoadBitmapFile(path.c_str())) << mv::Utf16ToUtf8(path);
    EXPECT_EQ(bitmap, nullptr) << mv::Utf16ToUtf8(path);
    CMVSImageStrip strip;
    EXPECT_NO_THROW(EXPECT_FALSE(strip.LoadFromFile(path.c_str()))) << mv::Utf16ToUtf8(path);
  }
}

}  // namespace

namespace {

// A packed bitmap of 2 x 2 pixels: top row red, green; bottom row blue, white.
std::vector<std::uint8_t> PackedDib(int bits, bool topDown, std::uint32_t compression) {
  std::vector<std::uint8_t> dib;
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) dib.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(40, 4);
  put(2, 4);
  put(topDown ? static_cast<std::uint32_t>(-2) : 2u, 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(bits), 2);
  put(compression, 4);
  for (int i = 0; i < 5; ++i) put(0, 4);
  if (compression == BI_BITFIELDS) {
    put(0x00FF0000, 4);
    put(0x0000FF00, 4);
    put(0x000000FF, 4);
  }
  const COLORREF top[] = {RGB(255, 0, 0), RGB(0, 255, 0)}, bottom[] = {RGB(0, 0, 255), RGB(255, 255, 255)};
  for (const COLORREF* row : topDown ? std::vector{top, bottom} : std::vector{bottom, top}) {
    std::size_t written = 0;
    for (int x = 0; x < 2; ++x) {
      dib.push_back(GetBValue(row[x]));
      dib.push_back(GetGValue(row[x]));
      dib.push_back(GetRValue(row[x]));
      if (bits == 32) dib.push_back(0xFF);
      written += static_cast<std::size_t>(bits / 8);
    }
    while (written % 4) {
      dib.push_back(0);
      ++written;
    }
  }
  return dib;
}

}  // namespace

TEST_F(ImageStrip, PackedBitmapsDecodeInEitherRowOrder) {
  struct Case {
    const char* name;
    int bits;
    bool topDown;
    std::uint32_t compression;
  };
  const Case kCases[] = {{"24-bit bottom-up", 24, false, BI_RGB},
                         {"32-bit top-down", 32, true, BI_RGB},
                         {"32-bit bit fields", 32, false, BI_BITFIELDS}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> dib = PackedDib(c.bits, c.topDown, c.compression);
    HBITMAP bitmap = mv::BitmapFromPackedDib(dib);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    // And back: the packed form of the bitmap decodes to the same pixels.
    const std::vector<std::uint8_t> again = mv::PackedDibFromBitmap(bitmap);
    DeleteObject(bitmap);
    HBITMAP round = mv::BitmapFromPackedDib(again);
    ASSERT_NE(round, nullptr);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, round);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(round);
  }
}

TEST_F(ImageStrip, DamagedOrUnknownPackedBitmapsAreRefused) {
  std::vector<std::uint8_t> truncated = PackedDib(24, false, BI_RGB);
  truncated.pop_back();
  std::vector<std::uint8_t> eightBit = PackedDib(24, false, BI_RGB);
  eightBit[14] = 8;
  std::vector<std::uint8_t> huge = PackedDib(32, false, BI_RGB);
  huge[6] = 0x01;  // 65538 pixels wide
  std::vector<std::uint8_t> otherMasks = PackedDib(32, false, BI_BITFIELDS);
  otherMasks[40] = 0x1F;
  std::vector<std::uint8_t> zeroHeight = PackedDib(32, false, BI_RGB);
  zeroHeight[8] = 0;
  std::vector<std::uint8_t> headerOnly = PackedDib(32, false, BI_RGB);
  headerOnly.resize(40);
  const std::pair<const char*, std::vector<std::uint8_t>> kCases[] = {
      {"empty", {}},          {"truncated pixels", truncated}, {"8 bits a pixel", eightBit},
      {"too wide", huge},     {"other masks", otherMasks},     {"zero height", zeroHeight},
      {"header only", headerOnly}};
  for (const auto& [name, bytes] : kCases) {
    EXPECT_EQ(mv::BitmapFromPackedDib(bytes), nullptr) << name;
  }
}
