// The index tables' stored form: palette, hyperlinks, fonts, arrowheads and
// textures come back as written; sparse palettes and foreign font numbers
// read as the format allows; damaged tables are refused with a reason.
#include "fileformat/binary/index_decoder_stored_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "core/dc/index_decoder.h"
#include "core/hyperlink_book.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/hyperlink_stored_form.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::OpenForReading;
using mv::test::Written;

std::unique_ptr<CMVTextureEntry> Texture(std::int32_t id, bool scale) {
  return CMVTextureEntry::Make(id, 2, 1, {0xFF102030u, 0x80405060u}, scale);
}

// Reads `bytes` into `decoder` (and `book`) with a remap table in place.
void ReadBack(const Bytes& bytes, CIndexDecoder& decoder, CMVHyperlinkBook* book, std::int32_t version = 1008) {
  CMVBinArch ar;
  OpenForReading(ar, bytes, version);
  decoder.CreateRemapTable();
  mv::ReadIndexDecoder(ar, decoder, book);
  EXPECT_EQ(ar.GetPosition(), static_cast<std::int64_t>(bytes.size())) << "everything written is read";
}

TEST(IndexDecoderStoredFormTest, EveryTableRoundTrips) {
  CIndexDecoder tables;
  tables.Palette()[5].SetCode(0x10123456u);
  tables.Palette()[255].SetCode(0x20000007u);
  ASSERT_EQ(tables.AddFont(u"Liberation Serif"), 0);
  ASSERT_EQ(tables.AddFont(u"DejaVu Sans Mono"), 1);
  (void)tables.AddArrow(CMVArrow());
  (void)tables.AddArrow(CMVArrow());
  CMVHyperlinkBook book;
  CMVHyperLink link;
  link.SetUrlTarget(u"https://example.org/plan");
  const std::int32_t linkId = book.AddLink(link);
  const CMVTextureEntry& stretched = tables.AddTexture(Texture(0x1234, true));
  const CMVTextureEntry& tiled = tables.AddTexture(Texture(0x99, false));
  const CMVTextureEntry* used[] = {&tiled, &stretched};
  const Bytes bytes = Written([&](CMVBinArch& a) { mv::WriteIndexDecoder(a, tables, &book, used); });

  CIndexDecoder back;
  CMVHyperlinkBook backBook;
  ReadBack(bytes, back, &backBook);
  EXPECT_EQ(back.GetPalette()[5].GetCode(), 0x10123456u);
  EXPECT_EQ(back.GetPalette()[255].GetCode(), 0x20000007u);
  EXPECT_EQ(back.GetPalette()[6].GetCode(), tables.GetPalette()[6].GetCode()) << "untouched entries stay default";
  ASSERT_EQ(back.GetFontCount(), 2);
  EXPECT_EQ(back.GetFontFaceName(1), u"DejaVu Sans Mono");
  EXPECT_TRUE(back.GetRemapTable()->fontPairs.empty()) << "numbers of an empty table stay as stored";
  EXPECT_EQ(back.GetArrowList().size(), 2u);
  EXPECT_EQ(back.GetPatternList()->size(), tables.GetPatternList()->size());
  ASSERT_EQ(backBook.GetLinkCount(), 1);
  ASSERT_NE(backBook.FindLink(linkId), nullptr);
  EXPECT_TRUE(backBook.FindLink(linkId)->IsEqual(link));
  for (const CMVTextureEntry* texture : used) {
    const CMVTextureEntry* read = back.FindTexture(texture->GetId());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetWidth(), 2);
    EXPECT_EQ(read->IsScaledFill(0x08000000u), texture->IsScaledFill(0x08000000u));
    EXPECT_EQ(std::memcmp(read->GetPixels(), texture->GetPixels(), 8), 0);
  }
  back.DeleteRemapTable();

  // Writing the read tables again gives the same bytes.
  const CMVTextureEntry* again[] = {back.FindTexture(0x99), back.FindTexture(0x1234)};
  EXPECT_EQ(Written([&](CMVBinArch& a) { mv::WriteIndexDecoder(a, back, &backBook, again); }), bytes);
}

TEST(IndexDecoderStoredFormTest, OlderVersionsCarryNoTextures) {
  CIndexDecoder tables;
  const CMVTextureEntry& texture = tables.AddTexture(Texture(7, false));
  const CMVTextureEntry* used[] = {&texture};
  const Bytes withTextures = Written([&](CMVBinArch& a) { mv::WriteIndexDecoder(a, tables, nullptr, used); });
  const Bytes without = Written([&](CMVBinArch& a) { mv::WriteIndexDecoder(a, tables, nullptr, used); }, 1006);
  EXPECT_LT(without.size(), withTextures.size());
  CIndexDecoder back;
  ReadBack(without, back, nullptr, 1006);
  EXPECT_EQ(back.FindTexture(7), nullptr);
  back.DeleteRemapTable();
}

// Stored forms other writers may produce: a sparse palette, more than 256
// colours, font numbers that do not match the reading table, links read
// without a book, and encoded textures.
TEST(IndexDecoderStoredFormTest, ForeignFormsReadAsAllowed) {
  const auto emptyBook = [](CMVBinArch& a) { a.WriteInt32(3).WriteByte(0); a.WriteInt32(0); };
  const Bytes sparse = Written([&](CMVBinArch& a) {
    a.WriteByte(1);
    a.WriteInt16(9);
    a.WriteUInt32(0x10ABCDEFu);
    a.WriteInt16(300);  // outside the palette: lands in entry 0
    a.WriteUInt32(0x10000001u);
    a.WriteInt16(-1);
    a.WriteInt16(0);
    a.WriteInt32(3).WriteByte(1);  // a link read where the document keeps none
    a.WriteInt32(1);
    a.WriteInt32(2);
    CMVHyperLink link(2);
    link.SetPageTarget(1, 0);
    mv::WriteHyperlink(a, link);
    a.WriteInt32(4);
    a.WriteString(u"Liberation Sans");
    a.WriteInt32(0);
    a.WriteString(u"Serif Face");
    a.WriteInt32(-1);
    a.WriteInt32(0);
    a.OpenChunk(142);
    a.WriteInt32(0);
    a.CloseChunk();
    a.OpenChunk(144);
    a.WriteInt32(1);
    a.OpenChunk(145);  // a file image that decodes to nothing
    a.WriteInt32(5);
    a.WriteByte(1);
    a.WriteInt32(8);
    a.WriteInt32(2).WriteInt32(2).WriteInt32(8);
    a.WriteBlock(std::vector<std::uint8_t>{'z', 'z', 'z', 0});
    a.WriteBlock(std::vector<std::uint8_t>(8, 0x11));
    a.CloseChunk();
    a.CloseChunk();
  });
  CIndexDecoder back;
  ASSERT_EQ(back.AddFont(u"Serif Face"), 0);
  ASSERT_EQ(back.AddFont(u"Other"), 1);
  ReadBack(sparse, back, nullptr);
  EXPECT_EQ(back.GetPalette()[9].GetCode(), 0x10ABCDEFu);
  EXPECT_EQ(back.GetPalette()[0].GetCode(), 0x10000001u);
  ASSERT_EQ(back.GetFontCount(), 3);
  EXPECT_EQ(back.GetFontFaceName(2), u"Liberation Sans");
  EXPECT_EQ(back.GetRemapTable()->fontPairs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 2}}))
      << "a face already in the table keeps its number; a new one is renumbered and recorded";
  back.DeleteRemapTable();
  const CMVTextureEntry* undecoded = back.FindTexture(5);
  ASSERT_NE(undecoded, nullptr) << "kept under its stored identifier";
  EXPECT_FALSE(undecoded->HasImage()) << "and draws as no texture";
  EXPECT_EQ(undecoded->GetEncoded().size(), 8u);

  const Bytes longPalette = Written([&](CMVBinArch& a) {
    a.WriteByte(0);
    a.WriteInt32(258);
    for (std::uint32_t i = 0; i < 258; ++i) a.WriteUInt32(0x10000000u + i);
    a.WriteInt16(0);
    emptyBook(a);
    a.WriteInt32(-1);
    a.WriteInt32(0);
  });
  CIndexDecoder longBack;
  ReadBack(longPalette, longBack, nullptr, 1006);
  EXPECT_EQ(longBack.GetPalette()[255].GetCode(), 0x100000FFu) << "colours past the 256th are dropped";
  longBack.DeleteRemapTable();
}

TEST(IndexDecoderStoredFormTest, DamagedTablesAreRefused) {
  // A well-formed table up to the textures, then `tail`.
  const auto table = [](const std::function<void(CMVBinArch&)>& tail, std::int32_t arrowheads = 0) {
    return Written([&](CMVBinArch& a) {
      a.WriteByte(0);
      a.WriteInt32(0);
      a.WriteInt16(0);
      a.WriteInt32(0).WriteByte(0);
      a.WriteInt32(0);
      a.WriteInt32(-1);
      a.WriteInt32(arrowheads);
      tail(a);
    });
  };
  const auto pixelTexture = [&](std::int32_t id, std::int32_t bytes, std::int32_t width, std::int32_t height,
                                std::int32_t rowBytes, std::int32_t stored) {
    return table([=](CMVBinArch& a) {
      a.OpenChunk(142);
      a.WriteInt32(1);
      a.OpenChunk(143);
      a.WriteInt32(id).WriteByte(0);
      a.WriteInt32(bytes).WriteInt32(width).WriteInt32(height).WriteInt32(rowBytes);
      a.WriteBlock(std::vector<std::uint8_t>(static_cast<std::size_t>(stored), 0));
      a.CloseChunk();
      a.CloseChunk();
    });
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;  // part of the message
  };
  const Bytes good = table([](CMVBinArch&) {});
  const Case cases[] = {
      {"negative palette count", Written([](CMVBinArch& a) { a.WriteByte(0); a.WriteInt32(-1); }),
       "palette colour count"},
      {"palette count past the data", Written([](CMVBinArch& a) { a.WriteByte(0); a.WriteInt32(1 << 30); }),
       "palette colour count"},
      {"sparse palette without its end", Written([](CMVBinArch& a) { a.WriteByte(1); a.WriteInt16(3); }), "offset"},
      {"hyperlink count past the data",
       Written([](CMVBinArch& a) {
         a.WriteByte(0);
         a.WriteInt32(0);
         a.WriteInt16(0);
         a.WriteInt32(0).WriteByte(0);
         a.WriteInt32(100000);
       }),
       "hyperlink"},
      {"font list without its end", {good.begin(), good.begin() + 16}, "offset"},
      {"arrowhead count past the data", table([](CMVBinArch&) {}, 1 << 28), "arrowhead count"},
      {"texture count past the chunk",
       table([](CMVBinArch& a) {
         a.OpenChunk(142);
         a.WriteInt32(5000);
         a.CloseChunk();
       }),
       "texture count"},
      {"texture without pixels", pixelTexture(1, 0, 0, 0, 0, 0), "inconsistent"},
      {"row shorter than its pixels", pixelTexture(1, 8, 2, 1, 4, 8), "inconsistent"},
      {"byte count not rows x height", pixelTexture(1, 12, 2, 1, 8, 12), "inconsistent"},
      {"huge texture", pixelTexture(1, 0x7FFFFFF8, 0x1FFFFFFE, 1, 0x7FFFFFF8, 4), "chunk"},
      {"negative identifier", pixelTexture(-3, 8, 2, 1, 8, 8), "inconsistent"},
      {"truncated pixels", pixelTexture(1, 8, 2, 1, 8, 4), "chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVBinArch ar;
    OpenForReading(ar, c.bytes);
    CIndexDecoder decoder;
    CMVHyperlinkBook book;
    try {
      mv::ReadIndexDecoder(ar, decoder, &book);
      ADD_FAILURE() << "read without complaint";
    } catch (const mv::ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
