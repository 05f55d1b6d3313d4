#include "exchange/powerpoint/escher_properties.h"

#include <gtest/gtest.h>

#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/com/com_stream.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

class Host : public IPptPropertyHost {
 public:
  std::uint32_t ResolveColor(std::uint32_t value) override { return value & 0xFFFFFF; }
  std::int64_t GetBlipOffset(std::int32_t index) override { return index == 1 ? 0 : -1; }
  StorageStreamAccessor* GetPicturesAccessor() override { return pictures.IsOpen() ? &pictures : nullptr; }
  void AddPostProcess(const PptTextMargins& margins) override { queued.push_back(margins); }
  StorageStreamAccessor pictures;
  std::vector<PptTextMargins> queued;
};

struct Fixture {
  Fixture() : page(doc.AddPage(u"P")), reader(&doc, host) {
    auto made = CMVShape::CreateInRect(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 500, 500, 400, 200);
    shape = static_cast<CMVShape*>(&doc.AddObject(std::move(made), page, -1, nullptr));
  }
  // Reads the table of an msofbtOPT record built from `properties`.
  void Read(const std::vector<Property>& properties) {
    stream = mv::CreateMemoryStream(Options(properties));
    accessor.SetStream(stream.Get());
    accessor.SeekTo(8);
    reader.ReadTable(accessor, static_cast<std::uint32_t>(properties.size()), accessor.GetSize(), false);
  }
  CMVDocument doc;
  CMVPage& page;
  Host host;
  EscherPropertyReader reader;
  CMVShape* shape = nullptr;
  mv::ComPtr<IStream> stream;
  StorageStreamAccessor accessor;
};

TEST(EscherProperties, TableMustAscendAndAnglesConvert) {
  Fixture f;
  f.Read({{0x0181, 0x0000FF}, {0x0180, 5}, {0x01CB, 12700}});
  std::uint32_t v = 0;
  EXPECT_TRUE(f.reader.GetProperty(0x0181, v));
  EXPECT_FALSE(f.reader.GetProperty(0x0180, v));  // lower than the one before: skipped
  EXPECT_TRUE(f.reader.GetProperty(0x41CB, v));    // the id is masked to 14 bits
  EXPECT_EQ(v, 12700u);
  struct Angle {
    std::uint32_t value;
    int degrees;
  };
  for (const Angle& a : {Angle{0xFFA60000, 271}, Angle{0x005A0000, 90}, Angle{0xFF790000, 226},
                         Angle{0xFFD30000, 316}, Angle{0x01680000, 0}})
    EXPECT_EQ(EscherPropertyReader::AngleDegrees(static_cast<std::int32_t>(a.value)), a.degrees) << a.value;
}

TEST(EscherProperties, LineFillAndShadowReachTheShape) {
  Fixture f;
  f.Read({{0x0180, 5}, {0x0181, 0x0000FF}, {0x0182, 0x8000}, {0x0183, 0x00FF00}, {0x018D, 0}, {0x0190, 0},
          {0x01C0, 0x123456}, {0x01CB, 12700}, {0x01CE, 2}, {0x01D1, 1}, {0x01D5, 2}, {0x0201, 0x808080},
          {0x023F, 0x20002}});
  f.reader.ApplyToShape(*f.shape, 400, 200, false, false);
  CMVShape& s = *f.shape;
  EXPECT_EQ(s.GetFillPattern(), 59);
  // A shade from the centre swaps the colours: fillColor is the pattern colour.
  EXPECT_EQ(s.GetFillPatColor()->GetRGB(nullptr), 0x0000FFu);
  EXPECT_EQ(s.GetFillColor()->GetRGB(nullptr), 0x00FF00u);
  EXPECT_EQ(s.GetFillPatAlpha(), 50);
  EXPECT_EQ(s.GetLineRGB(nullptr), 0x123456u);
  EXPECT_EQ(s.GetLineWeight(), 3);
  EXPECT_EQ(s.GetLinePattern(), 10);
  EXPECT_EQ(s.GetLineEnd(), 4);
  EXPECT_EQ(s.GetShadowPattern(), 1);
}

TEST(EscherProperties, OpacitiesBecomeTheNearestTransparency) {
  struct Case {
    std::uint32_t opacity;
    int transparency;
  };
  for (const Case& c : {Case{0x4CCD, 70}, Case{0x8000, 50}, Case{0x10000, 0}, Case{0, 100}, Case{0x28F, 99},
                        Case{0x20000, 0}}) {
    Fixture f;
    f.Read({{0x0182, c.opacity}, {0x0204, c.opacity}});
    f.reader.ApplyToShape(*f.shape, 400, 200, false, false);
    EXPECT_EQ(f.shape->GetFillAlpha(), c.transparency) << std::hex << c.opacity;
    EXPECT_EQ(f.shape->GetShadowAlpha(), c.transparency) << std::hex << c.opacity;
  }
}

TEST(EscherProperties, BooleansOfPlaceholdersOnSlides) {
  Fixture f;
  f.shape->SetFillPattern(nullptr, 1);
  f.Read({{0x01BF, 0x10001}, {0x01FF, 0x90001}});
  f.reader.ApplyToShape(*f.shape, 400, 200, false, true);
  EXPECT_EQ(f.shape->GetFillPattern(), 1);  // only the hit-test flag: left alone
  EXPECT_EQ(f.shape->GetLinePattern(), 0);
  f.reader.ApplyToShape(*f.shape, 400, 200, true, true);  // masters: the plain rule
  EXPECT_EQ(f.shape->GetFillPattern(), 0);
}

TEST(EscherProperties, FreeformGeometryFromVerticesAndSegments) {
  Fixture f;
  // Four vertices of a square 0..21600, move, three lines, close.
  Bytes vertices;
  for (std::uint16_t v : {4, 4, 8}) Put16(vertices, v);
  for (std::uint32_t v : {0u, 0u, 21600u, 0u, 21600u, 21600u, 0u, 21600u}) Put32(vertices, v);
  Bytes segments;
  for (std::uint16_t v : {3, 3, 2, 0x4000, 0x0003, 0x6001}) Put16(segments, v);
  f.Read({{0x0142, 21600}, {0x0143, 21600}, {0xC145, static_cast<std::uint32_t>(vertices.size()), vertices},
          {0xC146, static_cast<std::uint32_t>(segments.size()), segments}});
  f.reader.ApplyToShape(*f.shape, 400, 200, false, false);
  ASSERT_EQ(f.shape->GetSectionCount(), 1);
  CMVGeometrySection* section = f.shape->GetSection(0);
  EXPECT_EQ(section->GetSegmentCount(), 5);  // start, three lines, the closing line
  EXPECT_TRUE(section->IsClosed(false));
  EXPECT_NEAR(f.shape->GetWidth(), 400, 1e-6);
  EXPECT_NEAR(f.shape->GetHeight(), 200, 1e-6);
}

TEST(EscherProperties, TextMarginsAreQueuedOnlyWhenUneven) {
  struct Case {
    std::vector<Property> properties;
    bool queued;
  };
  const Case cases[] = {
      {{}, false},
      {{{0x0081, 91440}, {0x0082, 45720}, {0x0083, 91440}, {0x0084, 45720}}, false},
      {{{0x0081, 0}}, true},
      {{{0x0085, 2}}, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.shape->SetTextBlock(CMVText::CreateForPaint(*f.shape));
    f.Read(c.properties);
    f.reader.ApplyToShape(*f.shape, 400, 200, false, false);
    EXPECT_EQ(f.host.queued.size(), c.queued ? 1u : 0u) << c.properties.size();
  }
  Fixture f;
  f.shape->SetTextBlock(CMVText::CreateForPaint(*f.shape));
  f.Read({{0x0081, 36000}});
  f.reader.ApplyToShape(*f.shape, 400, 200, false, false);
  ASSERT_EQ(f.host.queued.size(), 1u);
  EXPECT_EQ(f.host.queued[0].left, 10);
  EXPECT_EQ(f.host.queued[0].right, 25);
}

TEST(EscherProperties, PatternFillFromAOneBitBlip) {
  Fixture f;
  // A DIB blip (instance 0x7A8): 17 identifier bytes, a 40-byte header, two
  // palette entries and 8 rows of 4 bytes (entry 6: 50 % grey, pattern 8).
  Bytes body(17, 0);
  body = Cat({body, U32s({40, 8, 8}), Bytes{1, 0, 1, 0}, U32s({0, 32, 0, 0, 2, 0}), U32s({0, 0xFFFFFF})});
  for (std::uint8_t row : {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}) body = Cat({body, U32s({row})});
  auto pictures = mv::CreateMemoryStream(Record(0xF01F, body, 0x7A8, 0));
  f.host.pictures.SetStream(pictures.Get());
  f.shape->SetFillRGB(nullptr, 0x111111);
  f.shape->SetFillPatRGB(nullptr, 0x222222);
  f.Read({{0x4186, 1}});
  f.reader.ApplyToShape(*f.shape, 400, 200, false, false);
  EXPECT_EQ(f.shape->GetFillPattern(), 8);
  EXPECT_EQ(f.shape->GetFillColor()->GetRGB(nullptr), 0x222222u);  // the colours are exchanged
  // A picture of another size is no pattern.
  std::vector<std::uint32_t> rows;
  auto big = mv::CreateMemoryStream(Record(0xF01F, Cat({body, Bytes(4, 0)}), 0x7A8, 0));
  StorageStreamAccessor a(big.Get());
  EXPECT_FALSE(EscherPropertyReader::ReadPatternBitmap(a, rows, 8));
}

}  // namespace
