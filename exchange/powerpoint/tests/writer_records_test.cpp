// The record layer of the presentation writer, byte by byte: property
// tables, the picture store, shape ids and clusters, groups, gaps opened in
// written records, connector rules and the master text styles.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/powerpoint/escher_writer.h"
#include "exchange/powerpoint/master_text_style_sheet.h"
#include "exchange/powerpoint/tests/ppt_builder.h"
#include "platform/com/com_stream.h"

namespace {

// A writable stream in memory with an accessor over it.
struct Memory {
  mv::ComPtr<IStream> stream = mv::CreateMemoryStream();
  StorageStreamAccessor out{stream.Get()};
  std::vector<std::uint8_t> Bytes() const { return mv::MemoryStreamBytes(stream.Get()).value_or(std::vector<std::uint8_t>{}); }
};

using ppttest::Get16;
using ppttest::Get32;

TEST(WriterRecords, PropertyTablesReplaceSortAndPutComplexDataLast) {
  EscherPropertyTable table;
  table.AddProperty(0x0181, 0x111111);
  table.AddProperty(0x0181, 0x222222);  // replaces
  EXPECT_EQ(table.GetPropertyCount(), 1u);
  EXPECT_EQ(table.GetRecordLength(), 6u);
  table.AddProperty(0x0004, 5);
  table.AddProperty(0x0145, false, 7, {0xAA, 0xBB, 0xCC}, true);
  Memory m;
  table.WriteProperties(m.out, 3);
  const auto b = m.Bytes();
  ASSERT_EQ(b.size(), 8u + 18 + 3);
  EXPECT_EQ(Get16(b, 0), (3 << 4) | 3);
  EXPECT_EQ(Get16(b, 2), 0xF00B);
  EXPECT_EQ(Get32(b, 4), 21u);
  EXPECT_EQ(Get16(b, 8), 0x0004);
  EXPECT_EQ(Get16(b, 14), 0x8145);
  EXPECT_EQ(Get32(b, 16), 7u);
  EXPECT_EQ(Get16(b, 20), 0x0181);
  EXPECT_EQ(Get32(b, 22), 0x222222u);
  EXPECT_EQ(b[26], 0xAA);
  EXPECT_EQ(b[28], 0xCC);
}

TEST(WriterRecords, RotationsAreWholeDegreesInFixedPoint) {
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {9000, 90u << 16}, {-9000, 270u << 16}, {4550, 45u << 16}, {100, 1u << 16}};
  for (const auto& [angle, expected] : cases) {
    EscherPropertyTable table;
    table.AddRotation(angle);
    std::uint32_t value = 0;
    ASSERT_TRUE(table.GetValue(0x0004, value)) << angle;
    EXPECT_EQ(value, expected) << angle;
  }
  EscherPropertyTable none;
  none.AddRotation(0);
  EXPECT_EQ(none.GetPropertyCount(), 0u);
}

TEST(WriterRecords, PictureStoreRecordsAndEntries) {
  Memory pictures, store;
  EscherGraphicProvider list;
  EXPECT_EQ(list.PictureStoreSize(), 0u);
  list.WritePictureStore(store.out);
  EXPECT_TRUE(store.Bytes().empty());  // an empty list writes no store

  const std::vector<std::uint8_t> jpeg(1000, 0x5A);
  EXPECT_EQ(list.AddPicture(pictures.out, {}, blip::kJpeg, nullptr), 0u);
  EXPECT_EQ(list.AddPicture(pictures.out, jpeg, blip::kJpeg, nullptr), 1u);
  const std::uint8_t rows[8] = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x01};
  EXPECT_EQ(list.AddPatternPicture(pictures.out, rows, 8), 2u);
  EXPECT_EQ(list.AddPicture(pictures.out, jpeg, blip::kJpeg, nullptr), 3u);  // not shared

  const auto p = pictures.Bytes();
  EXPECT_EQ(Get32(p, 0), 0xF01D46A0u);
  EXPECT_EQ(Get32(p, 4), 1017u);
  EXPECT_EQ(p[24], 0xFF);
  // The pattern picture: 105 bytes, its last row first.
  const std::size_t dib = 1025;
  EXPECT_EQ(Get32(p, dib), 0xF01F7A80u);
  EXPECT_EQ(Get32(p, dib + 4), 97u);
  EXPECT_EQ(Get32(p, dib + 25 + 4), 8u);   // width
  EXPECT_EQ(Get32(p, dib + 25 + 48), 1u);  // rows bottom-up: the last row first
  EXPECT_EQ(Get32(p, dib + 25 + 52), 0xCCu);
  EXPECT_EQ(p.size(), 1025u + 105 + 1025);
  // Identifiers differ between entries.
  const auto& entries = list.Entries();
  EXPECT_NE(std::memcmp(entries[0].identifier.data(), entries[2].identifier.data(), 16), 0);

  list.WritePictureStore(store.out);
  const auto s = store.Bytes();
  ASSERT_EQ(s.size(), list.PictureStoreSize());
  EXPECT_EQ(Get16(s, 0), (3 << 4) | 0xF);
  EXPECT_EQ(Get32(s, 4), 132u);
  // The third entry points at the third record.
  const std::size_t third = 8 + 88;
  EXPECT_EQ(Get16(s, third), (5 << 4) | 2);
  EXPECT_EQ(Get32(s, third + 8 + 20), 1025u);           // size of the whole record
  EXPECT_EQ(Get32(s, third + 8 + 28), 1025u + 105);     // its offset
  EXPECT_EQ(Get32(s, 8 + 44 + 8 + 20), 105u);
}

TEST(WriterRecords, MetafilesAreStoredDeflatedBehindTheirHeader) {
  Memory pictures;
  EscherGraphicProvider list;
  const std::vector<std::uint8_t> emf(4000, 0x11);
  const EscherRect anchor{0, 0, 99, 49};
  ASSERT_EQ(list.AddPicture(pictures.out, emf, blip::kEmf, &anchor), 1u);
  const auto p = pictures.Bytes();
  const std::uint32_t packed = list.Entries()[0].dataSize;
  EXPECT_LT(packed, 4000u);
  EXPECT_EQ(Get32(p, 0), 0xF01A3D40u);
  EXPECT_EQ(Get32(p, 4), packed + 50);
  EXPECT_EQ(Get32(p, 24), 4000u);            // uncompressed size
  EXPECT_EQ(Get32(p, 44), 100u * 360);       // width in EMU
  EXPECT_EQ(Get32(p, 48), 50u * 360);
  EXPECT_EQ(Get32(p, 52), packed);
  EXPECT_EQ(p[57], 0xFE);
  EXPECT_EQ(p.size(), 58u + packed);
}

TEST(WriterRecords, ShapeIdsComeInClustersPerDrawing) {
  Memory m;
  PptEscherEx x(m.out, 3);
  x.BeginContainer(0xF002);
  (void)x.OpenGroup(nullptr, 0, {}, nullptr, false, false);
  x.CloseGroup();
  x.EndContainer();
  EXPECT_EQ(x.GetLastShapeId(), 1024u);  // the patriarch of the first drawing
  // A drawing of 1025 ids: two clusters.
  x.BeginContainer(0xF002);
  (void)x.OpenGroup(nullptr, 0, {}, nullptr, false, false);
  EXPECT_EQ(x.GetLastShapeId(), 2048u);
  for (int i = 0; i < 1024; ++i) x.WriteShapeRecord(1, 0xA00, 0);
  x.CloseGroup();
  x.EndContainer();
  // One of exactly 1024 ids.
  x.BeginContainer(0xF002);
  (void)x.OpenGroup(nullptr, 0, {}, nullptr, false, false);
  EXPECT_EQ(x.GetLastShapeId(), 4096u);
  for (int i = 0; i < 1023; ++i) x.WriteShapeRecord(1, 0xA00, 0);
  x.CloseGroup();
  x.EndContainer();
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{1, 1}, {2, 1024}, {2, 1}, {3, 1024}};
  EXPECT_EQ(x.GetClusters(), expected);
  EXPECT_EQ(x.GetClusterCount(), 4u);
  EXPECT_EQ(x.DrawingGroupRecordSize(), 4u * 8 + 108);
  // The drawing record of the second drawing counts its shapes and last id.
  const auto b = m.Bytes();
  std::size_t dg = 0;
  for (std::size_t at = 0, seen = 0; at + 8 <= b.size(); ++at)
    if (Get16(b, at + 2) == 0xF008 && Get32(b, at + 4) == 8 && ++seen == 2) {
      dg = at;
      break;
    }
  ASSERT_NE(dg, 0u);
  EXPECT_EQ(Get16(b, dg) >> 4, 2);
  EXPECT_EQ(Get32(b, dg + 8), 1025u);
  EXPECT_EQ(Get32(b, dg + 12), 3072u);
}

TEST(WriterRecords, GroupsAtEachDepth) {
  Memory m;
  PptEscherEx x(m.out, 1);
  x.BeginContainer(0xF002);
  (void)x.OpenGroup(nullptr, 0, {}, nullptr, false, false);
  const EscherRect bounds{0, 0, 99, 49};
  (void)x.OpenGroup(nullptr, 9000, {}, &bounds, true, false);
  x.WriteShapeRecord(1, 0xA00, 0);
  x.CloseGroup();
  x.CloseGroup();
  x.EndContainer();
  const auto b = m.Bytes();
  // Patriarch: spgr, then the shape record with flags 5 and no anchor.
  std::vector<std::size_t> spgr, sp;
  for (std::size_t at = 0; at + 8 <= b.size(); at += 2) {
    if (Get16(b, at + 2) == 0xF009 && Get32(b, at + 4) == 16) spgr.push_back(at);
    if (Get16(b, at + 2) == 0xF00A && Get32(b, at + 4) == 8) sp.push_back(at);
  }
  ASSERT_EQ(spgr.size(), 2u);
  ASSERT_EQ(sp.size(), 3u);
  EXPECT_EQ(Get32(b, sp[0] + 12), 0x5u);
  EXPECT_EQ(Get16(b, sp[0] + 18), 0xF003);  // no anchor: the next record is the inner group
  EXPECT_EQ(Get32(b, spgr[1] + 16), 100u);  // (0, 0, 99, 49) gives a group of 100 x 50
  EXPECT_EQ(Get32(b, spgr[1] + 20), 50u);
  EXPECT_EQ(Get32(b, sp[1] + 12), 0x241u);
  EXPECT_EQ(Get16(b, sp[1] + 16 + 2), 0xF00B);  // the rotation
  EXPECT_EQ(Get32(b, sp[1] + 16 + 10), 90u << 16);
  EXPECT_EQ(Get16(b, sp[1] + 30 + 2), 0xF00F);  // then the child anchor
  EXPECT_EQ(Get32(b, sp[2] + 12), 0xA02u);      // fChild at depth 2
}

TEST(WriterRecords, GapsGrowTheRecordsAroundThem) {
  for (const bool keep : {true, false}) {
    Memory m;
    PptEscherEx x(m.out, 0);
    x.BeginContainer(0x03E8);
    x.WriteAtomHeader(4, 0x03E9, 0, 0);
    m.out.WriteUInt32(0x11111111);
    const std::uint32_t gapAt = m.out.Tell();
    x.AddOwnOffset(1, gapAt);  // moves with the bytes behind it
    x.AddOwnOffset(2, 8);      // stays
    x.WriteAtomHeader(4, 0x03EA, 0, 0);
    m.out.WriteUInt32(0x22222222);
    m.out.SeekTo(gapAt);
    x.InsertGap(6, keep);
    for (int i = 0; i < 6; ++i) m.out.WriteUInt8(0xEE);
    m.out.SeekTo(0, 2);
    x.EndContainer();
    const auto b = m.Bytes();
    ASSERT_EQ(b.size(), 8u + 12 + 6 + 12) << keep;
    EXPECT_EQ(Get32(b, 4), 30u) << keep;                // the container covers the gap
    EXPECT_EQ(Get32(b, 12), keep ? 4u : 10u) << keep;   // the atom ending at the gap
    EXPECT_EQ(b[20], 0xEE);
    EXPECT_EQ(Get16(b, 28), 0x03EA);
    EXPECT_EQ(Get32(b, 34), 0x22222222u);
    EXPECT_EQ(x.FindOffset(1 | PptEscherEx::kOwnKeyBit), gapAt + 6);
    EXPECT_EQ(x.FindOffset(2 | PptEscherEx::kOwnKeyBit), 8u);
  }
}

TEST(WriterRecords, ConnectorRulesNameShapeIds) {
  Memory m;
  EscherSolverContainer rules;
  rules.WriteSolverContainer(m.out);
  EXPECT_TRUE(m.Bytes().empty());
  rules.AddConnectorRule(10, 11, 12, 2, 0);  // before its shapes are known
  rules.RegisterShape(10, 1025);
  rules.RegisterShape(11, 1026);
  rules.RegisterShape(12, 1027);
  rules.AddConnectorRule(11, 10, 13, 1, 3);
  rules.AddConnectorRule(99, 10, 12, 0, 0);  // an unknown shape keeps its identifier
  rules.WriteSolverContainer(m.out);
  const auto b = m.Bytes();
  ASSERT_EQ(b.size(), 8u + 96);
  EXPECT_EQ(Get16(b, 0), (3 << 4) | 0xF);
  EXPECT_EQ(Get32(b, 4), 96u);
  const std::uint32_t first[6] = {2, 1025, 1026, 1027, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Get32(b, 16 + 4 * i), first[i]);
  EXPECT_EQ(Get32(b, 8 + 32 + 8), 3u);
  EXPECT_EQ(Get32(b, 8 + 32 + 8 + 12), 13u);
  EXPECT_EQ(Get32(b, 8 + 64 + 8), 4u);
  EXPECT_EQ(Get32(b, 8 + 64 + 12), 99u);
}

TEST(WriterRecords, MasterTextStylesOfEveryTextType) {
  Memory m;
  PptEscherEx x(m.out, 0);
  MasterTextStyleSheet sheet(125);
  sheet.Write(m.out, x);
  const auto b = m.Bytes();
  std::vector<std::uint16_t> instances;
  std::size_t body = 0;
  for (std::size_t at = 0; at < b.size(); at += 8 + Get32(b, at + 4)) {
    ASSERT_EQ(Get16(b, at + 2), 4003);
    instances.push_back(Get16(b, at) >> 4);
    if (instances.back() == 1) body = at + 8;
    EXPECT_EQ(Get16(b, at + 8), 5);  // levels
  }
  EXPECT_EQ(instances, (std::vector<std::uint16_t>{0, 1, 2, 4, 5, 6, 7, 8}));
  // Body level 1: the long paragraph mask, a bullet, margin 216, 32 points.
  EXPECT_EQ(Get32(b, body + 2), 0x003FFDFFu);
  EXPECT_EQ(Get16(b, body + 6), 15);
  EXPECT_EQ(Get16(b, body + 8), 0x2022);
  EXPECT_EQ(Get16(b, body + 22), 20);   // space before
  EXPECT_EQ(Get16(b, body + 26), 216);  // left margin
  EXPECT_EQ(Get16(b, body + 30), 125);  // default tab
  EXPECT_EQ(Get32(b, body + 40), 0x00EFFFFFu);
  EXPECT_EQ(Get16(b, body + 54), 32);
  const auto& levels = sheet.GetSheet(1);
  const std::uint16_t margins[5] = {216, 468, 720, 1008, 1296}, sizes[5] = {32, 28, 24, 20, 20};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(levels.paras[static_cast<std::size_t>(i)].leftMargin, margins[i]);
    EXPECT_EQ(levels.chars[static_cast<std::size_t>(i)].size, sizes[i]);
  }
  EXPECT_EQ(sheet.GetSheet(0).chars[0].size, 44);
  EXPECT_EQ(sheet.GetSheet(0).paras[0].hasBullet, 0u);
  EXPECT_EQ(sheet.GetSheet(2).paras[0].spaceBefore, 30);
}

}  // namespace
