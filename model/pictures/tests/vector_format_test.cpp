#include "model/pictures/vector_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/pictures/picture_archive.h"
#include "vf_test_util.h"

namespace {

using vftest::Load;
using vftest::Store;
using vftest::Types;

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// One shape: a red pen of width 2 and a figure start.
std::unique_ptr<CMVVectorFormat> SmallPicture() {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  vf->SetSize(10, 20);
  vf->SetBoundingBox(MVDRect(0, 0, 10, 20));
  vf->AppendRecord(std::make_unique<VF_SBEGIN>());
  auto pen = std::make_unique<VF_PEN>();
  pen->m_color = MV_COLOR(kColorRgb | 0xFF);
  pen->m_width = 2;
  vf->AppendRecord(std::move(pen));
  vf->AppendRecord(std::make_unique<VF_GSTART>(MVDPoint{1, 2}));
  vf->AppendRecord(std::make_unique<VF_SEND>());
  return vf;
}

// Every record type with content, for round trips and damage.
std::unique_ptr<CMVVectorFormat> RichPicture() {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  vf->SetSize(100, 50);
  vf->SetOrigin(MVDPoint{3, 4});
  vf->SetBoundingBox(MVDRect(1, 2, 101, 52));
  for (std::int32_t t = 0; t < kVFRecordTypeCount; ++t) vf->AppendRecord(VF_RECORD::Create(t));
  auto font = std::make_unique<VF_FONT>();
  font->m_faceName = u"Liberation Sans";
  font->m_size = 12;
  font->m_style = 3;
  font->m_position = 1;
  font->m_angle = 0.5;
  font->m_color = MV_COLOR(kColorCmyk | 5);
  vf->AppendRecord(std::move(font));
  vf->AppendRecord(std::make_unique<VF_TEXT>(MVDPoint{5, 6}, u"Hello \u00e9"));
  auto raster = std::make_unique<VF_RASTER>();
  raster->m_width = 2;
  raster->m_height = 2;
  raster->m_pixels = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
  raster->m_p2 = {20, 20};
  vf->AppendRecord(std::move(raster));
  auto clip = std::make_unique<VF_CLIP>();
  clip->m_mode = 5;
  clip->m_count = 2;
  clip->m_points = {{0, 0}, {10, 10}, {20, 0}, {30, 5}};
  vf->AppendRecord(std::move(clip));
  auto brush = std::make_unique<VF_SHADOW>();
  brush->m_pattern = 7;
  brush->m_foreColor = MV_COLOR(kColorTexture | 0x08000012u);
  brush->m_backColor = MV_COLOR(kColorNone | 3);
  vf->AppendRecord(std::move(brush));
  return vf;
}

TEST(VectorFormatStorage, SmallPictureHasTheGoldenBytes) {
  const std::vector<std::uint8_t> want = FromHex(
      "0000000000000000 0000000000000000"    // origin
      "0000000000002440 0000000000003440"    // size 10 x 20
      "0000000000000000 0000000000002440"    // box left, right
      "0000000000000000 0000000000003440"    // box top, bottom
      "000000000000f03f"                     // scale 1
      "04000000"                             // four records
      "8a 53000000 0500"                     // shape begin, chunk ends at 83
      "8a 6b000000 0a00 01 ffff ff00 0000 0000 02000000 01000000"  // pen
      "8a 82000000 0300 000000000000f03f 0000000000000040"        // start (1, 2)
      "8a 89000000 0600");                   // shape end
  auto vf = SmallPicture();
  EXPECT_EQ(Store(*vf), want);

  CMVVectorFormat back;
  ASSERT_TRUE(Load(want, back).ok());
  EXPECT_EQ(Store(back), want);
  const auto& pen = static_cast<const VF_PEN&>(back.Record(1));
  EXPECT_EQ(pen.m_color.GetCode(), kColorRgb | 0xFFu);
  EXPECT_EQ(pen.m_width, 2);
  EXPECT_EQ(pen.m_style, 1);
}

TEST(VectorFormatStorage, EveryRecordTypeRoundTrips) {
  auto vf = RichPicture();
  const auto bytes = Store(*vf);
  CMVVectorFormat back;
  ASSERT_TRUE(Load(bytes, back).ok());
  EXPECT_EQ(Types(back), Types(*vf));
  EXPECT_EQ(Store(back), bytes);
  EXPECT_EQ(back.GetOrigin().x, 3);
  EXPECT_EQ(back.GetBoundingBox().right, 101);
  const auto& text = static_cast<const VF_TEXT&>(back.Record(kVFRecordTypeCount + 1));
  EXPECT_EQ(text.m_text, u"Hello \u00e9");
  const auto& shadow = static_cast<const VF_SHADOW&>(back.Record(back.RecordCount() - 1));
  EXPECT_EQ(shadow.GetType(), kVFShadow);
  EXPECT_EQ(shadow.m_foreColor.GetCode(), kColorTexture | 0x08000012u);
  EXPECT_TRUE(shadow.m_backColor.IsNone());
  EXPECT_EQ(shadow.m_backColor.GetCode() & 0xFF, 3u);

  CMVVectorFormat empty;
  CMVVectorFormat emptyBack;
  ASSERT_TRUE(Load(Store(empty), emptyBack).ok());
  EXPECT_EQ(emptyBack.RecordCount(), 0u);
  EXPECT_EQ(Store(emptyBack).size(), 76u);
}

TEST(VectorFormatStorage, FontPositionOnlyInNewerArchivesAndCharsetNeverStored) {
  CMVVectorFormat vf;
  auto font = std::make_unique<VF_FONT>();
  font->m_position = 2;
  font->m_charSet = 2;
  font->m_faceName = u"A";
  vf.AppendRecord(std::move(font));
  for (std::int32_t version : {202, 203}) {
    SCOPED_TRACE(version);
    CMVVectorFormat back;
    ASSERT_TRUE(Load(Store(vf, version), back, version).ok());
    const auto& f = static_cast<const VF_FONT&>(back.Record(0));
    EXPECT_EQ(f.m_position, version > 202 ? 2 : 0);
    EXPECT_EQ(f.m_charSet, 0);
    EXPECT_EQ(f.m_faceName, u"A");
  }
}

TEST(VectorFormatStorage, UnknownRecordTypesAreSkippedWithTheirChunk) {
  // Type 19 and type -1 between a shape begin and a shape end.
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  CMVVectorFormat head;
  for (int i = 0; i < 9; ++i) out.F64(0);
  out.I32(4);
  auto chunk = [&](std::int16_t type, int extra) {
    const std::size_t c = mv::BeginChunk(ar, 138);
    out.I16(type);
    for (int i = 0; i < extra; ++i) out.U8(0xEE);
    mv::EndChunk(ar, c);
  };
  chunk(kVFShapeBegin, 0);
  chunk(19, 12);
  chunk(-1, 3);
  chunk(kVFShapeEnd, 0);
  CMVVectorFormat back;
  ASSERT_TRUE(Load(out.Take(), back).ok());
  EXPECT_EQ(Types(back), (std::vector<std::int32_t>{kVFShapeBegin, kVFShapeEnd}));
}

TEST(VectorFormatStorage, RasterOfWidthZeroStoresNoPixels) {
  CMVVectorFormat vf;
  vf.AppendRecord(std::make_unique<VF_RASTER>());
  const auto bytes = Store(vf);
  // Header, count, chunk header and type, four corners, width, height, byte count 0.
  EXPECT_EQ(bytes.size(), 76u + 5 + 2 + 32 + 12);
  EXPECT_EQ(bytes.back(), 0);
}

TEST(VectorFormatStorage, DamagedOrTruncatedInputIsRefusedCleanly) {
  const auto good = Store(*RichPicture());
  // Every proper prefix fails with a reason and leaves the container empty.
  for (std::size_t n = 0; n < good.size(); ++n) {
    CMVVectorFormat vf;
    const mv::Status s = Load(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), vf);
    ASSERT_FALSE(s.ok()) << "prefix of " << n << " bytes";
    EXPECT_FALSE(s.error().message.empty());
    EXPECT_EQ(vf.RecordCount(), 0u);
  }
  // Random damage: never a crash; a failure always says why.
  std::mt19937 rng(1234);
  for (int round = 0; round < 600; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % bytes.size();
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<std::uint8_t>(rng()); break;
        case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        default: bytes.resize(at + 1); break;
      }
    }
    CMVVectorFormat vf;
    const mv::Status s = Load(bytes, vf);
    if (!s.ok()) {
      EXPECT_FALSE(s.error().message.empty());
      EXPECT_EQ(vf.RecordCount(), 0u);
    } else {
      for (const auto& r : vf.Records()) {
        if (r->GetType() == kVFRaster) {
          EXPECT_TRUE(static_cast<const VF_RASTER&>(*r).IsConsistent());
        }
      }
    }
  }
}

TEST(VectorFormatStorage, NamedDamageGivesItsReason) {
  struct Case {
    const char* name;
    std::size_t offset;  // byte changed in the small picture
    std::uint8_t value;
    const char* reason;
  };
  const Case kCases[] = {
      {"record count far too large", 75, 0x7F, "record count"},
      {"chunk end beyond the data", 80, 0x7F, "ends outside"},
      {"wrong chunk tag", 76, 0x20, "missing"},
      {"unknown colour kind", 90, 9, "colour kind"},
  };
  const auto good = Store(*SmallPicture());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    bytes[c.offset] = c.value;
    CMVVectorFormat vf;
    const mv::Status s = Load(bytes, vf);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find(c.reason), std::string::npos) << s.error().message;
  }
  // A raster whose byte count disagrees with its size is dropped.
  CMVVectorFormat vf;
  auto raster = std::make_unique<VF_RASTER>();
  raster->m_width = 3;
  raster->m_height = 1;
  raster->m_pixels = {1, 2};
  vf.AppendRecord(std::make_unique<VF_SBEGIN>());
  vf.AppendRecord(std::move(raster));
  CMVVectorFormat back;
  ASSERT_TRUE(Load(Store(vf), back).ok());
  EXPECT_EQ(Types(back), std::vector<std::int32_t>{kVFShapeBegin});
}

TEST(VectorFormat, CopyIsDeepAndShapeQueriesSplitTheList) {
  auto vf = RichPicture();
  CMVVectorFormat copy;
  copy.CopyFrom(*vf);
  EXPECT_EQ(Store(copy), Store(*vf));
  const std::size_t clipAt = vf->RecordCount() - 2;
  auto& original = const_cast<VF_CLIP&>(static_cast<const VF_CLIP&>(vf->Record(clipAt)));
  original.m_points[3] = {99, 99};
  const auto& copied = static_cast<const VF_CLIP&>(copy.Record(clipAt));
  EXPECT_EQ(copied.m_count, 2);
  EXPECT_EQ(copied.m_mode, 5);
  EXPECT_EQ(copied.m_points[3].x, 30);

  // Shapes: [text], [raster], then a stray text after the second end.
  CMVVectorFormat list;
  list.AppendRecord(std::make_unique<VF_SBEGIN>());
  list.AppendRecord(std::make_unique<VF_TEXT>(MVDPoint{}, u"x"));
  list.AppendRecord(std::make_unique<VF_SEND>());
  list.AppendRecord(std::make_unique<VF_SBEGIN>());
  list.AppendRecord(std::make_unique<VF_RASTER>());
  list.AppendRecord(std::make_unique<VF_SEND>());
  list.AppendRecord(std::make_unique<VF_TEXT>(MVDPoint{}, u"y"));
  std::size_t first = 0, last = 0;
  ASSERT_TRUE(list.FirstShape(first, last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 2u);
  EXPECT_TRUE(list.HasText(first, last));
  EXPECT_FALSE(list.IsGeometryOnly(first, last));
  ASSERT_TRUE(list.NextShape(first, last));
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(last, 5u);
  EXPECT_TRUE(list.HasRaster(first, last));
  EXPECT_FALSE(list.HasClip(first, last));
  EXPECT_FALSE(list.NextShape(first, last));
  EXPECT_TRUE(list.IsGeometryOnly(0, 0));
  CMVVectorFormat none;
  EXPECT_FALSE(none.FirstShape(first, last));
  // An empty text does not make a text shape.
  CMVVectorFormat emptyText;
  emptyText.AppendRecord(std::make_unique<VF_TEXT>());
  EXPECT_FALSE(emptyText.HasText(0, 1));
}

TEST(VectorFormat, FactoryKnowsTypesZeroToEighteen) {
  for (std::int32_t t = -2; t <= 20; ++t) {
    auto r = VF_RECORD::Create(t);
    if (t >= 0 && t < kVFRecordTypeCount) {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->GetType(), t);
    } else {
      EXPECT_EQ(r, nullptr);
    }
  }
  const VF_PEN pen;
  EXPECT_EQ(pen.m_color.GetCode(), kColorRgb);
  EXPECT_EQ(pen.m_width, 1);
  EXPECT_EQ(pen.m_style, 1);
  const VF_FONT font;
  EXPECT_EQ(font.m_color.GetCode(), 0u);
}

}  // namespace
