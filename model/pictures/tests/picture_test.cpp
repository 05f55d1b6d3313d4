// Picture shapes: the factory, sizing from the resource, storage of the
// resource index, remapping, copies, and drawing into a bitmap.
#include <gtest/gtest.h>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/si_table.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/picture_document.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/tests/raster_test_util.h"
#include "model/pictures/vf_picture.h"
#include "model/shapes/tests/paint_fixture.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"

namespace {

using namespace rastertest;

class PictureDocument : public mv::testing::PaintDocument, public mv::IPictureDocument {
 public:
  CMVResourceTable* GetResourceTable() override { return &table; }
  CMVResourceTable table;
};

class Pictures : public ::testing::Test {
 protected:
  Pictures() { mv::testing::InstallFormulas(); }
  PictureDocument document;
  mv::testing::PaintPage page{&document};
};

// An enhanced metafile 50 x 25 mm holding one filled rectangle.
std::vector<std::uint8_t> RectangleMetafile() {
  const RECT frame{0, 0, 5000, 2500};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
  HGDIOBJ old = SelectObject(recorder, brush);
  Rectangle(recorder, 10, 10, 150, 80);
  SelectObject(recorder, old);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

TEST_F(Pictures, FactoryCreatesEachPictureClass) {
  mv::RegisterPictureClasses();
  struct Case {
    int code;
    std::vector<int> kinds;  // type codes the type test accepts
    int objectKind;
  };
  const Case kCases[] = {
      {64, {64, 61, 56, 55}, CMVCommonObj::kKindRasterPicture},
      {66, {66, 65, 61, 56}, CMVCommonObj::kKindVectorPicture},
      {67, {67, 65, 61, 56}, CMVCommonObj::kKindMetafilePicture},
      {68, {68, 65, 61, 56}, CMVCommonObj::kKindPictPicture},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(c.code, &page);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), c.code);
    for (int kind : c.kinds) EXPECT_TRUE(made->IsKindOf(kind)) << kind;
    auto* picture = dynamic_cast<CMVPicture*>(made.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->AsPicture(), picture);
    EXPECT_EQ(picture->GetObjectKind(), c.objectKind);
    // Bound to the document's table, not yet attached.
    ASSERT_NE(picture->GetInterface(), nullptr);
    EXPECT_EQ(picture->GetInterface()->GetTable(), &document.table);
    EXPECT_FALSE(picture->GetInterface()->IsAttached());
  }
  EXPECT_FALSE(CreateObjectByTypeCode(64, &page)->IsKindOf(65));
  std::unique_ptr<CMVObject> vf = CreateObjectByTypeCode(66, &page);
  EXPECT_NE(dynamic_cast<CMVPicture*>(vf.get())->AsVFPicture(), nullptr);
  EXPECT_EQ(dynamic_cast<CMVPicture*>(vf.get())->AsMFPicture(), nullptr);
}

// Answers every section kind with a table of its own, to see the order.
class SectionedPicture : public CMVRasterPicture {
 public:
  using CMVRasterPicture::CMVRasterPicture;
  std::unique_ptr<CMVSITable> GetPropertyTable(std::uint32_t kind) override {
    asked.push_back(kind);
    return kind == 16 || kind == 32 ? std::make_unique<CMVSITable>(kind) : nullptr;
  }
  std::vector<std::uint32_t> asked;
};

TEST_F(Pictures, SectionsAreListedInTheirFixedOrder) {
  SectionedPicture picture(&page, 1);
  std::vector<std::unique_ptr<CMVSITable>> list;
  EXPECT_TRUE(picture.ListSectionTables(list));
  EXPECT_EQ(picture.asked, (std::vector<std::uint32_t>{8192, 1, 0x40000, 16, 128, 256, 0x4000, 0x10000, 8, 4096, 512,
                                                       1024, 2048, 0x20000, 0x8000, 32}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetKind(), 16u);
  EXPECT_EQ(list[1]->GetKind(), 32u);
}

TEST_F(Pictures, RasterPictureTakesItsSizeFromThePixels) {
  const std::string png = EncodedFile("picture_96x48.png", "PNG", 96, 48);
  std::unique_ptr<CMVRasterPicture> picture =
      CMVRasterPicture::CreateFromFile(mv::Utf8ToUtf16(png), &page, 1, nullptr, {500, 300});
  ASSERT_NE(picture, nullptr);
  // 96 pixels at 96 dpi are one inch.
  EXPECT_NEAR(picture->GetWidth(), 254, 1e-9);
  EXPECT_NEAR(picture->GetHeight(), 127, 1e-9);
  EXPECT_EQ(picture->GetLocPinX(), 127);
  EXPECT_EQ(picture->GetPinX(), 500);
  EXPECT_EQ(picture->GetPinY(), 300);
  EXPECT_EQ(picture->GetLinePattern(), 0);
  EXPECT_EQ(picture->GetFillPattern(), 0);
  EXPECT_EQ(picture->GetShadowPattern(), 0);

  // A second picture of the file shares the entry; each one that goes lets go.
  std::unique_ptr<CMVRasterPicture> second =
      CMVRasterPicture::CreateFromFile(mv::Utf8ToUtf16(png), &page, 2, nullptr, {0, 0});
  ASSERT_EQ(document.table.GetCount(), 1u);
  EXPECT_EQ(document.table.GetEntry(0)->m_useCount, 2);
  second.reset();
  EXPECT_EQ(document.table.GetEntry(0)->m_useCount, 1);
  picture.reset();
  EXPECT_EQ(document.table.GetCount(), 0u);

  EXPECT_EQ(CMVRasterPicture::CreateFromFile(u"/nonexistent/x.png", &page, 3, nullptr, {0, 0}), nullptr);
  EXPECT_EQ(document.table.GetCount(), 0u);
}

TEST_F(Pictures, ResourceIndexIsStoredAndRemapped) {
  const std::unique_ptr<mv::BitmapRecord> pattern = Pattern(4, 4);
  CMVRasterPicture picture(&page, 1);
  ASSERT_TRUE(picture.InitFromPixels({pattern->Pixels(), pattern->PixelBytes()}, {100, 100}, {40, 40}, 4, 4, 16, 0.5));
  EXPECT_EQ(picture.GetAngle(), 0.5);
  EXPECT_EQ(picture.GetWidth(), 40);
  const std::int32_t index = picture.GetResourceData()->m_index;

  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(picture.Serialize(writer).ok());
  const std::vector<std::uint8_t> bytes = out.Take();
  CMVRasterPicture read(&page, 2);
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(read.Serialize(reader).ok());
  EXPECT_EQ(read.GetResourceData(), picture.GetResourceData());
  EXPECT_EQ(picture.GetResourceData()->m_useCount, 2);
  EXPECT_EQ(read.GetWidth(), 40);

  // A clone shares the entry and copies the placement.
  std::unique_ptr<CMVCommonObj> clone = picture.Clone(&page, 3);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(dynamic_cast<CMVRasterPicture*>(clone.get())->GetResourceData(), picture.GetResourceData());
  EXPECT_EQ(picture.GetResourceData()->m_useCount, 3);
  EXPECT_EQ(dynamic_cast<CMVRasterPicture*>(clone.get())->GetAngle(), 0.5);
  clone.reset();
  EXPECT_EQ(picture.GetResourceData()->m_useCount, 2);

  // Remapping: an empty list or one without the index changes nothing.
  read.RemapResource({});
  read.RemapResource({{index + 7, 1}});
  EXPECT_EQ(read.GetResourceData(), picture.GetResourceData());
  // A pasted copy of the entry under another index.
  auto copy = std::make_unique<CMVResDataRaster>();
  copy->CopyFrom(*picture.GetResourceData());
  const std::int32_t newIndex = document.table.AddResource(std::move(copy));
  CMVResourceData* target = document.table.FindByIndex(newIndex);
  read.RemapResource({{index, newIndex}});
  EXPECT_EQ(read.GetResourceData(), target);
  EXPECT_EQ(target->m_useCount, 2);  // AddResource's count and the picture's
  EXPECT_EQ(picture.GetResourceData()->m_useCount, 1);
}

TEST_F(Pictures, MetafilePictureSizesFromTheFrameAndClonesShareTheEntry) {
  const std::vector<std::uint8_t> emf = RectangleMetafile();
  CMVMFPicture picture(&page, 1);
  ASSERT_TRUE(picture.InitFromEMFBytes(emf, {200, 100}));
  EXPECT_NEAR(picture.GetWidth(), 500, 0.2);
  EXPECT_NEAR(picture.GetHeight(), 250, 0.2);
  ASSERT_EQ(document.table.GetCount(), 1u);
  EXPECT_EQ(document.table.GetEntry(0)->GetName().size(), 36u + 4);  // a UUID and ".EMF"

  std::unique_ptr<CMVCommonObj> clone = picture.Clone(&page, 2);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(document.table.GetCount(), 1u);
  EXPECT_EQ(document.table.GetEntry(0)->m_useCount, 2);
  EXPECT_EQ(dynamic_cast<CMVMFPicture*>(clone.get())->GetWidth(), picture.GetWidth());

  CMVMFPicture broken(&page, 3);
  const std::vector<std::uint8_t> junk(64, 7);
  EXPECT_FALSE(broken.InitFromEMFBytes(junk, {0, 0}));
  EXPECT_EQ(document.table.GetCount(), 1u);
}

TEST_F(Pictures, VectorPictureFromMetafileBytesClonesAndDraws) {
  CMVVFPicture picture(&page, 1);
  ASSERT_TRUE(picture.GetVFInterface()->AttachFromEMFBytes(RectangleMetafile()));
  picture.SetSizeFromResource({80, 40});
  picture.Init();
  double w = 0, h = 0;
  picture.GetInterface()->GetDisplaySize(w, h);
  EXPECT_GT(w, 0);
  EXPECT_EQ(picture.GetWidth(), w);
  EXPECT_EQ(picture.GetPinX(), 80);
  std::unique_ptr<CMVCommonObj> clone = picture.Clone(&page, 2);
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(document.table.GetCount(), 1u);
  EXPECT_EQ(document.table.GetEntry(0)->m_useCount, 2);

  dctest::BitmapDevice device(160, 80);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);
  picture.WidthCell().SetDouble(160);
  picture.HeightCell().SetDouble(80);
  picture.LocPinXCell().SetDouble(80);
  picture.LocPinYCell().SetDouble(40);
  EXPECT_TRUE(picture.PaintText(tool, 0));
  // The rectangle covers the middle of its 150 x 80 unit box.
  EXPECT_EQ(device.Pixel(40, 20), RGB(0, 128, 0));
  EXPECT_EQ(device.Pixel(150, 70), RGB(255, 255, 255));

  CMVVFPicture empty(&page, 3);
  EXPECT_FALSE(empty.PaintText(tool, 0));  // nothing bound: nothing drawn
}

TEST_F(Pictures, RasterPictureDrawsUprightFlippedAndTurned) {
  const int w = 240, h = 120;
  dctest::BitmapDevice device(w, h);
  {
    CIndexDecoder tables;
    CMVPortDC dc(&tables, device.dc());
    CMVTool tool(254, 254, &dc);  // one pixel per unit
    const std::unique_ptr<mv::BitmapRecord> pattern = Pattern(8, 4);
    const std::span<const std::uint8_t> pixels{pattern->Pixels(), pattern->PixelBytes()};
    CMVRasterPicture upright(&page, 1), flipped(&page, 2), turned(&page, 3);
    ASSERT_TRUE(upright.InitFromPixels(pixels, {50, 40}, {80, 40}, 8, 4, 32, 0));
    ASSERT_TRUE(flipped.InitFromPixels(pixels, {140, 40}, {80, 40}, 8, 4, 32, 0));
    flipped.FlipXCell().SetBool(true);
    ASSERT_TRUE(turned.InitFromPixels(pixels, {210, 60}, {80, 40}, 8, 4, 32, 1.5707963267948966));
    for (CMVRasterPicture* p : {&upright, &flipped, &turned}) EXPECT_TRUE(p->PaintText(tool, 0));

    struct Probe {
      const char* name;
      int x, y;
      COLORREF want;
    };
    const Probe kProbes[] = {
        {"upright: green first column on the left", 12, 30, RGB(0, 255, 0)},
        {"upright: red top half", 60, 25, RGB(255, 0, 0)},
        {"upright: blue bottom half", 60, 55, RGB(0, 0, 255)},
        {"flipped: green column on the right", 178, 30, RGB(0, 255, 0)},
        {"flipped: top stays red", 120, 25, RGB(255, 0, 0)},
        {"outside every picture", 50, 100, RGB(255, 255, 255)},
    };
    for (const Probe& p : kProbes) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(device.Pixel(p.x, p.y), p.want);
    }
  }
  dctest::CompareWithReference(device.bitmap(), w, h, "raster_pictures");
}

TEST_F(Pictures, RasterPictureShadowAndMissingPixels) {
  dctest::BitmapDevice device(100, 60);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);
  document.shadowOffset = {10, 10};
  const std::unique_ptr<mv::BitmapRecord> pattern = Pattern(4, 4);
  CMVRasterPicture picture(&page, 1);
  ASSERT_TRUE(picture.InitFromPixels({pattern->Pixels(), pattern->PixelBytes()}, {40, 25}, {40, 30}, 4, 4, 16, 0));
  picture.SetShadowPattern(nullptr, 1);
  picture.SetShadowRGB(nullptr, RGB(40, 40, 40));
  picture.SetShadowPatRGB(nullptr, RGB(40, 40, 40));
  ASSERT_TRUE(picture.IsShadowVisible());
  EXPECT_TRUE(picture.PaintText(tool, 0));
  EXPECT_EQ(device.Pixel(65, 45), RGB(40, 40, 40));   // shadow beyond the picture
  EXPECT_EQ(device.Pixel(30, 15), RGB(255, 0, 0));    // the picture above it

  // A placeholder of a missing index has no pixels: nothing is drawn.
  CMVRasterPicture orphan(&page, 2);
  ASSERT_TRUE(orphan.InitByIndex(99, {40, 25}));
  EXPECT_EQ(orphan.GetWidth(), 0);  // no natural size
  EXPECT_TRUE(orphan.PaintText(tool, 0));  // too small: only the text
  orphan.WidthCell().SetDouble(40);
  orphan.HeightCell().SetDouble(30);
  EXPECT_FALSE(orphan.PaintText(tool, 0));
}

}  // namespace
