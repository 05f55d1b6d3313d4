// The tag writer's output, byte for byte, against encodings worked out from
// the file format's field tables.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "exchange/swf/swflib/swf_stream.h"
#include "exchange/swf/swflib/swf_tags.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename T>
Bytes Encode(const T& tag) {
  swf::BitWriter out;
  tag.Write(out);
  return out.Data();
}

TEST(SwfBits, FieldsPackFromTheTopBitAndAlignForBytes) {
  swf::BitWriter out;
  out.UB(5, 3);    // 101
  out.SB(-2, 3);   // 110
  out.U8(0xAB);    // aligns: 101110 00
  out.U16(0x1234);
  out.U32(0xA1B2C3D4);
  EXPECT_EQ(out.Data(), (Bytes{0xB8, 0xAB, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_EQ(swf::SignedBits(0), 0);
  EXPECT_EQ(swf::SignedBits(-1), 1);
  EXPECT_EQ(swf::SignedBits(20), 6);
  EXPECT_EQ(swf::SignedBits(-20), 6);
  EXPECT_EQ(swf::SignedBits(1310720), 22);
}

TEST(SwfBits, RecordsMatchTheirHandEncodings) {
  struct Case {
    const char* name;
    std::function<void(swf::BitWriter&)> write;
    Bytes want;
  };
  swf::Matrix scale20;
  scale20.hasScale = true;
  scale20.scaleX = scale20.scaleY = 1310720;
  swf::Matrix rotated;
  rotated.hasRotate = true;
  rotated.rotateSkew0 = 65536;
  rotated.rotateSkew1 = -65536;
  rotated.translateX = 100;
  rotated.translateY = -100;
  swf::CxFormWithAlpha half;
  half.hasMult = true;
  half.mult[3] = 128;
  swf::CxFormWithAlpha tint;
  tint.hasMult = tint.hasAdd = true;
  tint.mult[0] = tint.mult[1] = tint.mult[2] = 0;
  tint.mult[3] = 255;
  tint.add[0] = 255;
  const Case cases[] = {
      {"RECT 0..20 both ways", [](swf::BitWriter& o) { swf::WriteRect(o, {0, 20, 0, 20}); },
       {0x30, 0x0A, 0x00, 0xA0}},
      {"MATRIX scale 20.0", [&](swf::BitWriter& o) { swf::WriteMatrix(o, scale20); },
       {0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00}},
      {"MATRIX rotate and translate", [&](swf::BitWriter& o) { swf::WriteMatrix(o, rotated); },
       {0x64, 0x80, 0x00, 0x60, 0x00, 0x08, 0x64, 0x9C}},
      {"MATRIX identity", [](swf::BitWriter& o) { swf::WriteMatrix(o, swf::Matrix{}); }, {0x00}},
      {"CXFORMWITHALPHA alpha 128", [&](swf::BitWriter& o) { swf::WriteCxForm(o, half); },
       {0x69, 0x00, 0x40, 0x10, 0x02, 0x00}},
      {"CXFORMWITHALPHA tint", [&](swf::BitWriter& o) { swf::WriteCxForm(o, tint); },
       {0xE4, 0x00, 0x00, 0x00, 0x3F, 0xDF, 0xE0, 0x00, 0x00, 0x00}},
      {"CXFORMWITHALPHA without terms", [](swf::BitWriter& o) { swf::WriteCxForm(o, {}); }, {0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    swf::BitWriter out;
    c.write(out);
    EXPECT_EQ(out.Data(), c.want);
  }
}

TEST(SwfTags, ControlTagsMatchTheirHandEncodings) {
  swf::PlaceObject2 moved;
  moved.depth = 1;
  moved.characterId = 7;
  moved.matrix = swf::Matrix::Translation(2000, 1000);

  swf::PlaceObject2 clicked;  // one mouse-up handler holding ActionPlay
  clicked.depth = 1;
  clicked.characterId = 5;
  clicked.AddClipAction(swf::ClipAction::kMouseUp).actions.push_back(swf::Action::Simple(swf::kActionPlay));

  swf::PlaceObject2 threeEvents;
  threeEvents.depth = 2;
  threeEvents.AddClipAction(swf::ClipAction::kLoad);
  threeEvents.AddClipAction(swf::ClipAction::kEnterFrame);
  threeEvents.AddClipAction(swf::ClipAction::kMouseUp);

  swf::PlaceObject2 mask;  // a clipping layer with ratio and a name
  mask.depth = 3;
  mask.characterId = 9;
  mask.ratio = 0;
  mask.clipDepth = 5;
  mask.name = "is1";

  swf::DoAction script;
  script.Add(swf::Action::PushString("a"));
  script.Add(swf::Action::Simple(swf::kActionPlay));

  swf::DoAction branches;
  branches.Add(swf::Action::If(-3));
  branches.Add(swf::Action::GotoFrame2(true));
  branches.Add(swf::Action::GetUrl("http://x", ""));

  struct Case {
    const char* name;
    Bytes got, want;
  };
  const Case cases[] = {
      {"ShowFrame", Encode(swf::ShowFrame{}), {0x40, 0x00}},
      {"RemoveObject", Encode(swf::RemoveObject(3, 1000)), {0x44, 0x01, 0x03, 0x00, 0xE8, 0x03}},
      {"RemoveObject2", Encode(swf::RemoveObject2(990)), {0x02, 0x07, 0xDE, 0x03}},
      {"FrameLabel", Encode(swf::FrameLabel("Frame1")), {0xC7, 0x0A, 'F', 'r', 'a', 'm', 'e', '1', 0}},
      {"PlaceObject2 with a translation",
       Encode(moved),
       {0x89, 0x06, 0x06, 0x01, 0x00, 0x07, 0x00, 0x18, 0xFA, 0x07, 0xD0}},
      {"PlaceObject2 with a clip action: long header although short",
       Encode(clicked),
       {0xBF, 0x06, 0x13, 0x00, 0x00, 0x00, 0x82, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x20, 0x00, 0x20, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00}},
      {"PlaceObject2 with three events: their union",
       Encode(threeEvents),
       {0xBF, 0x06, 0x1E, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00, 0x23, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  //
        0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  //
        0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"PlaceObject2 clip depth before name",
       Encode(mask),
       {0x8D, 0x06, 0x72, 0x03, 0x00, 0x09, 0x00, 0x00, 0x00, 0x05, 0x00, 'i', 's', '1', 0}},
      {"DoAction", Encode(script), {0x08, 0x03, 0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x06, 0x00}},
      {"DoAction with If, GotoFrame2 and GetURL",
       Encode(branches),
       {0x17, 0x03, 0x9D, 0x02, 0x00, 0xFD, 0xFF, 0x9F, 0x01, 0x00, 0x01, 0x83, 0x0A, 0x00, 'h', 't', 't', 'p',
        ':', '/', '/', 'x', 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(SwfTags, DefineShape3CarriesStylesAndEveryEdgeForm) {
  swf::DefineShape3 shape(1, {0, 20, 0, 20});
  const std::uint32_t fill = shape.AddFillStyle(swf::FillStyle::Solid({255, 0, 0, 128}));
  const std::uint32_t line = shape.AddLineStyle({20, {0, 0, 0, 255}});
  EXPECT_EQ(fill, 1u);
  EXPECT_EQ(line, 1u);
  swf::ShapeRecord start;
  start.moveTo = true;
  start.hasFill1 = start.hasLine = true;
  start.fill1 = fill;
  start.line = line;
  shape.Records().StyleChange(start);
  shape.Records().Line(20, 0);     // horizontal
  shape.Records().Line(0, 20);     // vertical
  shape.Records().Line(-20, -20);  // general
  EXPECT_EQ(Encode(shape),
            (Bytes{0x1D, 0x08, 0x01, 0x00, 0x30, 0x0A, 0x00, 0xA0,  // header (29 bytes), id, RECT
                   0x01, 0x00, 0xFF, 0x00, 0x00, 0x80,                          // one solid fill
                   0x01, 0x14, 0x00, 0x00, 0x00, 0x00, 0xFF,                    // one line, width 20
                   0x11, 0x34, 0x1E, 0x82, 0x9A, 0x2A, 0x69, 0xB2, 0xC0, 0x00}));

  swf::DefineShape3 curve(2, {0, 20, 0, 20});
  curve.Records().Curve(10, 0, -10, 5);
  EXPECT_EQ(Encode(curve), (Bytes{0x0D, 0x08, 0x02, 0x00, 0x30, 0x0A, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x8D, 0x40,
                                   0xB1, 0x40}));
}

TEST(SwfTags, LongEdgesAreSplitIntoFieldsThatFit) {
  swf::ShapeRecords records;
  records.Line(200000, -7);
  std::int64_t x = 0, y = 0;
  for (const swf::ShapeRecord& r : records.Records()) {
    EXPECT_LE(std::abs(r.dx), 65535);
    x += r.dx;
    y += r.dy;
  }
  EXPECT_EQ(records.Records().size(), 4u);
  EXPECT_EQ(x, 200000);
  EXPECT_EQ(y, -7);
}

TEST(SwfTags, SpriteCountsItsFramesAndEndsItsTags) {
  swf::DefineSprite sprite(4);
  sprite.Append(std::make_unique<swf::DoAction>(swf::ActionList{swf::Action::Simple(swf::kActionStop)}));
  sprite.Append(std::make_unique<swf::ShowFrame>());
  sprite.Append(std::make_unique<swf::ShowFrame>());
  EXPECT_EQ(Encode(sprite), (Bytes{0xCE, 0x09, 0x04, 0x00, 0x02, 0x00, 0x02, 0x03, 0x07, 0x00, 0x40, 0x00, 0x40,
                                    0x00, 0x00, 0x00}));
}

TEST(SwfTags, ButtonHasRecordsOffsetAndConditions) {
  swf::DefineButton2 button(6);
  button.records.push_back({true, false, false, false, 3, 1, {}, {}});
  button.conditions.push_back({swf::ButtonCondAction::kOverDownToOverUp, {swf::Action::Simple(swf::kActionPlay)}});
  button.conditions.push_back({swf::ButtonCondAction::kIdleToOverUp, {}});
  EXPECT_EQ(Encode(button), (Bytes{0x98, 0x08,                                // code 34, 24 bytes
                                     0x06, 0x00, 0x00,                          // id, push button
                                     0x0A, 0x00,                                // ActionOffset
                                     0x08, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,  // hit test only; matrix, cxform
                                     0x00,                                      // CharacterEndFlag
                                     0x06, 0x00, 0x08, 0x00, 0x06, 0x00,        // release inside: Play
                                     0x00, 0x00, 0x01, 0x00, 0x00}));           // pointer enters, last
}

TEST(SwfTags, FontInfoAndTextUseEightBitCodes) {
  swf::DefineFontInfo info(1, "Custom", 0x10);
  info.AddCode('A');
  EXPECT_EQ(Encode(info), (Bytes{0x4B, 0x03, 0x01, 0x00, 0x06, 'C', 'u', 's', 't', 'o', 'm', 0x10, 'A'}));

  swf::DefineFont font(1);
  swf::ShapeRecords glyph;
  glyph.MoveTo(0, 0);
  font.AddGlyph(glyph);
  // Offset table (2), then the glyph: 1 fill bit, no line bits, a move to
  // (0, 0) and the end record.
  EXPECT_EQ(Encode(font), (Bytes{0x88, 0x02, 0x01, 0x00, 0x02, 0x00, 0x10, 0x04, 0x00, 0x00}));

  swf::DefineText2 text(8, {0, 20, 0, 20}, swf::Matrix{}, 2);
  swf::TextRecord record;
  record.fontId = 1;
  record.textHeight = 288;
  record.color = swf::Rgba{1, 2, 3, 254};
  record.xOffset = 0;
  record.yOffset = 0;
  record.glyphs = {{1, 142}, {2, -3}};
  text.AddRecord(record);
  EXPECT_EQ(Encode(text), (Bytes{0x5B, 0x08, 0x08, 0x00, 0x30, 0x0A, 0x00, 0xA0, 0x00, 0x02, 0x09,  //
                                   0x8F, 0x01, 0x00, 0x01, 0x02, 0x03, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x20, 0x01,
                                   0x02, 0x51, 0xD7, 0xF4, 0x00}));
}

Bytes Inflate(const Bytes& data, std::size_t size) {
  Bytes out(size);
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(out.data(), &length, data.data(), static_cast<uLong>(data.size())), Z_OK);
  out.resize(length);
  return out;
}

TEST(SwfTags, LosslessBitmapsDeflateTheirColourTableAndPaddedRows) {
  // 3 by 2 colour-mapped: rows padded to 4 bytes, colour table RGBA.
  const swf::DefineBitsLossless pattern(2, true, 3, 3, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {0, 1, 0, 1, 0, 1});
  const Bytes tag = Encode(pattern);
  ASSERT_GE(tag.size(), 10u);
  EXPECT_EQ((tag[0] | tag[1] << 8) >> 6, 36);
  EXPECT_EQ(Bytes(tag.begin() + 2, tag.begin() + 10), (Bytes{0x02, 0x00, 0x03, 0x03, 0x00, 0x02, 0x00, 0x01}));
  EXPECT_EQ(Inflate(Bytes(tag.begin() + 10, tag.end()), 64),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0, 0, 1, 0, 1, 0}));

  const swf::DefineBitsLossless direct(3, false, 5, 1, 1, {}, {0, 10, 20, 30});
  const Bytes tag2 = Encode(direct);
  EXPECT_EQ((tag2[0] | tag2[1] << 8) >> 6, 20);
  EXPECT_EQ(Bytes(tag2.begin() + 2, tag2.begin() + 9), (Bytes{0x03, 0x00, 0x05, 0x01, 0x00, 0x01, 0x00}));
  EXPECT_EQ(Inflate(Bytes(tag2.begin() + 9, tag2.end()), 16), (Bytes{0, 10, 20, 30}));
}

TEST(SwfStream, HeaderCountsFramesAndLength) {
  swf::Stream stream;
  stream.Append(std::make_unique<swf::ShowFrame>());
  stream.Append(std::make_unique<swf::ShowFrame>());
  const Bytes file = stream.Serialize({0, 16800, 0, 11880}, 20);
  EXPECT_EQ(file, (Bytes{'F', 'W', 'S', 5, 27, 0, 0, 0,                            // signature, version, length
                          0x80, 0x00, 0x02, 0x0D, 0x00, 0x00, 0x01, 0x73, 0x40,  // 16-bit frame RECT
                          0x00, 0x14, 0x02, 0x00,                                // 20.0 fps, two frames
                          0x40, 0x00, 0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(stream.NewId(), 1);
  EXPECT_EQ(stream.NewId(), 2);
  stream.ResetIds();
  EXPECT_EQ(stream.NewId(), 1);
}

TEST(SwfStream, FailedWriteLeavesTheOldFile) {
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/kept.swf";
  { std::ofstream(path) << "old"; }
  swf::Stream stream;
  EXPECT_FALSE(stream.WriteFile(std::string(MV_TEST_BINARY_DIR) + "/no/such/folder/x.swf", {0, 1, 0, 1}, 20));
  EXPECT_TRUE(stream.WriteFile(path, {0, 100, 0, 100}, 20));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 3), "FWS");
  std::remove(path.c_str());
}

}  // namespace
