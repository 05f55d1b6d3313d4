// Metafile and PICT resources and the pictures drawn from them: metafile
// files of the three kinds, PICT data storage, the PICT picture, vector
// pictures converted from files, and PICT files read into images.
#include <gtest/gtest.h>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/object_stream.h"
#include "model/pictures/cntr_item.h"
#include "model/pictures/mf_resource.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/picture_document.h"
#include "model/pictures/picture_resource_loader.h"
#include "model/pictures/tests/raster_test_util.h"
#include "model/pictures/tests/vf_test_util.h"
#include "model/pictures/vf_picture.h"
#include "model/shapes/tests/paint_fixture.h"
#include "platform/base/utf16.h"

namespace {

using rastertest::WriteFile;
using vftest::Pict;

void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}

// The smallest Windows metafile: its header and the end record.
std::vector<std::uint8_t> EmptyWmf() {
  std::vector<std::uint8_t> b;
  for (std::uint16_t v : {1, 9, 0x0300, 12, 0, 0, 3, 0, 0}) Put16(b, v);  // size 12 words, largest record 3
  for (std::uint16_t v : {3, 0, 0}) Put16(b, v);                          // end record
  return b;
}

// The placeable header before a Windows metafile.
std::vector<std::uint8_t> Placeable(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                                    std::uint16_t unitsPerInch) {
  std::vector<std::uint8_t> b;
  for (std::uint16_t v : {0xCDD7, 0x9AC6, 0}) Put16(b, v);
  for (int v : {left, top, right, bottom}) Put16(b, std::uint16_t(v));
  for (std::uint16_t v : {int(unitsPerInch), 0, 0, 0}) Put16(b, std::uint16_t(v));
  const std::vector<std::uint8_t> wmf = EmptyWmf();
  b.insert(b.end(), wmf.begin(), wmf.end());
  return b;
}

TEST(MetafileData, LoadsTheThreeFileKinds) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool loads;
    double width, height;
  };
  const Case kCases[] = {
      {"placeable.wmf", Placeable(0, 0, 1440, 720, 1440), true, 254, 127},
      {"plain.wmf", EmptyWmf(), true, 100, 100},
      {"zero-units.wmf", Placeable(0, 0, 1440, 720, 0), false, 0, 0},
      {"not-a-metafile.wmf", std::vector<std::uint8_t>(40, 0x41), false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVResDataMF data;
    ASSERT_EQ(data.LoadFromFile(mv::Utf8ToUtf16(WriteFile(c.name, c.bytes))), c.loads);
    if (!c.loads) continue;
    EXPECT_NE(data.GetMetafile(), nullptr);
    EXPECT_NEAR(data.GetWidth(), c.width, 1e-9);
    EXPECT_NEAR(data.GetHeight(), c.height, 1e-9);

    // Stored and read back with the same size and metafile bytes.
    mv::LeWriter out;
    mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
    ASSERT_TRUE(data.Serialize(writer).ok());
    const std::vector<std::uint8_t> stored = out.Take();
    CMVResDataMF back;
    mv::LeReader in(stored);
    mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
    ASSERT_TRUE(back.Serialize(reader).ok());
    EXPECT_EQ(back.GetWidth(), data.GetWidth());
    ASSERT_NE(back.GetMetafile(), nullptr);
    EXPECT_EQ(GetEnhMetaFileBits(back.GetMetafile(), 0, nullptr), GetEnhMetaFileBits(data.GetMetafile(), 0, nullptr));
  }
}

TEST(MetafileData, EnhancedMetafileSizeComesFromItsFrame) {
  // A header record and the end record; the frame in 0.01 mm.
  const auto emf = [](std::int32_t left, std::int32_t right) {
    std::vector<std::uint8_t> b;
    const auto put = [&b](std::uint32_t v) {
      for (int shift = 0; shift < 32; shift += 8) b.push_back(std::uint8_t(v >> shift));
    };
    for (std::uint32_t v : {1u, 88u, 0u, 0u, 10u, 10u}) put(v);                    // type, size, bounds
    for (std::int32_t v : {left, 0, right, 1000}) put(std::uint32_t(v));           // frame
    for (std::uint32_t v : {0x464D4520u, 0x10000u, 108u, 2u, 1u, 0u, 0u, 0u}) put(v);
    for (std::uint32_t v : {1024u, 768u, 320u, 240u}) put(v);                       // device, millimetres
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) put(v);                        // end
    return b;
  };
  struct Case {
    const char* name;
    std::int32_t left, right;
    double width;
  };
  const Case kCases[] = {
      {"plain", 0, 2540, 254},
      {"frame wider than an int", -1306394624, 1075542823, 238193744.7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = emf(c.left, c.right);
    CMVResDataMF data;
    ASSERT_TRUE(data.LoadFromEMFBytes(bytes));
    EXPECT_NEAR(data.GetWidth(), c.width, 1e-3);
    EXPECT_NEAR(data.GetHeight(), 100, 1e-9);
    // An embedded object's picture is sized the same way.
    CMVCntrItem item(nullptr);
    ASSERT_TRUE(item.SetObject(u"Object", {}, bytes));
    EXPECT_NEAR(item.GetItemSize().x, c.width, 1e-3);
    EXPECT_NEAR(item.GetItemSize().y, 100, 1e-9);
  }
}

class VectorPictureDocument : public mv::testing::PaintDocument, public mv::IPictureDocument {
 public:
  CMVResourceTable* GetResourceTable() override { return &table; }
  CMVResourceTable table;
};

class VectorPictures : public ::testing::Test {
 protected:
  VectorPictures() { mv::testing::InstallFormulas(); }
  // A frame of 100 x 200 points with one line across it.
  static std::vector<std::uint8_t> Drawing() {
    return Pict(0, 0, 100, 200).Op(0x0007, {4, 4}).Op(0x0020, {10, 10, 90, 190}).Done();
  }
  VectorPictureDocument document;
  mv::testing::PaintPage page{&document};
};

TEST_F(VectorPictures, PictPictureHoldsItsBytesAndDrawsTheRendering) {
  CMVPictPicture picture(&page, 1);
  ASSERT_TRUE(picture.InitFromPictBytes(Drawing(), {100, 60}));
  const CMVResDataPICT* data = picture.GetPICTInterface()->GetPICTData();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetRendering(), nullptr);
  EXPECT_EQ(data->GetBytes(), Drawing());
  EXPECT_NEAR(picture.GetWidth(), 200 * 254 / 72.0, 1e-6);  // points to 0.1 mm
  EXPECT_EQ(document.table.GetEntry(0)->GetName().substr(36), u".PCT");

  // A copy of the data owns its bytes and rendering.
  CMVResDataPICT copy;
  copy.CopyFrom(*data);
  EXPECT_EQ(copy.GetBytes(), data->GetBytes());
  EXPECT_NE(copy.GetRendering(), data->GetRendering());
  ASSERT_NE(copy.GetRendering(), nullptr);

  dctest::BitmapDevice device(200, 120);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);  // one pixel per unit
  picture.WidthCell().SetDouble(200);
  picture.HeightCell().SetDouble(100);
  picture.LocPinXCell().SetDouble(100);
  picture.LocPinYCell().SetDouble(50);
  EXPECT_TRUE(picture.PaintText(tool, 0));
  // The diagonal from (10, 10) to (190, 90) of the frame, at its middle.
  EXPECT_EQ(device.Pixel(100, 60), RGB(0, 0, 0));
  EXPECT_EQ(device.Pixel(100, 90), RGB(255, 255, 255));
  EXPECT_EQ(data->m_useCount, 1);  // drawing leaves the counts as they were
  EXPECT_EQ(data->GetRendering()->m_useCount, 0);

  CMVPictPicture unreadable(&page, 2);
  EXPECT_FALSE(unreadable.InitFromPictBytes(std::vector<std::uint8_t>(30, 1), {0, 0}));
  EXPECT_EQ(document.table.GetCount(), 1u);
}

TEST_F(VectorPictures, PictDataStoresItsBytesAndRendersWhenRead) {
  CMVResDataPICT data;
  ASSERT_TRUE(data.SetPictBytes(Drawing()));
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(data.Serialize(writer).ok());
  const std::vector<std::uint8_t> stored = out.Take();
  CMVResDataPICT back;
  mv::LeReader in(stored);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(back.Serialize(reader).ok());
  EXPECT_EQ(back.GetBytes(), Drawing());
  EXPECT_NE(back.GetRendering(), nullptr);
  EXPECT_EQ(back.GetWidth(), data.GetWidth());

  CMVResDataPICT empty;
  mv::LeWriter out2;
  mv::ObjectStream writer2(out2, mv::kFormatVersionCurrent);
  ASSERT_TRUE(empty.Serialize(writer2).ok());
  const std::vector<std::uint8_t> stored2 = out2.Take();
  CMVResDataPICT emptyBack;
  mv::LeReader in2(stored2);
  mv::ObjectStream reader2(in2, mv::kFormatVersionCurrent);
  ASSERT_TRUE(emptyBack.Serialize(reader2).ok());
  EXPECT_TRUE(emptyBack.GetBytes().empty());
  EXPECT_EQ(emptyBack.GetRendering(), nullptr);
}

TEST_F(VectorPictures, FilesConvertOnceAndAreShared) {
  const std::string pct = WriteFile("shared.PcT", Drawing());
  std::unique_ptr<CMVVFPicture> first = CMVVFPicture::CreateFromFile(mv::Utf8ToUtf16(pct), &page, 1, nullptr, {0, 0});
  std::unique_ptr<CMVVFPicture> second = CMVVFPicture::CreateFromFile(mv::Utf8ToUtf16(pct), &page, 2, nullptr, {0, 0});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(document.table.GetCount(), 1u);
  EXPECT_EQ(document.table.GetEntry(0)->GetKind(), kResVF);
  EXPECT_EQ(document.table.GetEntry(0)->m_useCount, 2);
  EXPECT_NEAR(first->GetWidth(), 200 * 254 / 72.0, 1e-6);

  const std::string wmf = WriteFile("shared.wmf", Placeable(0, 0, 1440, 720, 1440));
  EXPECT_NE(CMVVFPicture::CreateFromFile(mv::Utf8ToUtf16(wmf), &page, 3, nullptr, {0, 0}), nullptr);
  EXPECT_EQ(CMVVFPicture::CreateFromFile(mv::Utf8ToUtf16(WriteFile("other.txt", {1, 2, 3})), &page, 4, nullptr, {0, 0}), nullptr);

  // PICT entries are never loaded from files by the table.
  CMVResIfcPICT pict(&document.table);
  EXPECT_FALSE(pict.AttachByPath(mv::Utf8ToUtf16(pct)));
}

TEST_F(VectorPictures, PictFilesReadIntoImages) {
  const std::string pct = WriteFile("image.pct", Drawing());
  RawImage image;
  ASSERT_TRUE(LoadPictureResourceData(mv::Utf8ToUtf16(pct), CMVResourceTable::kFileKindPICT, image));
  // 200 x 100 points at 96 dpi.
  EXPECT_EQ(image.width, 267);
  EXPECT_EQ(image.height, 133);
  ASSERT_TRUE(image.HasPixels());
  EXPECT_EQ(rastertest::PixelAt(image.pixels.data(), image.stride, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(rastertest::PixelAt(image.pixels.data(), image.stride, 133, 66), 0xFF000000u);

  EXPECT_FALSE(LoadPictureResourceData(mv::Utf8ToUtf16(WriteFile("bad.pct", {9, 9, 9})), CMVResourceTable::kFileKindPICT, image));
  EXPECT_FALSE(image.HasPixels());
}

}  // namespace
