// The reading side: kinds of native files by name and header, and the
// preview picture of documents and templates, including damaged and hostile
// preview records.
#include "thumbnail/preview_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "thumbnail/tests/thumbnail_fixture.h"

namespace {

using mv::test::BitmapHolder;
using mv::test::BodyWithPreview;
using mv::test::File16;
using mv::test::Gradient;
using mv::test::ScratchFolder;
using mv::test::ViewOf;
using mv::test::WithPicture;
using mv::test::WriteNativeFile;

constexpr std::uint8_t kDocument = mv::kKindByteDocument;
constexpr std::uint8_t kTemplate = mv::kKindByteTemplate;

TEST(PreviewFileKind, ByNameAndHeader) {
  struct Case {
    const char* name;
    std::uint8_t kindByte;
    std::int32_t version;
    int want;
  };
  const Case kCases[] = {
      {"plan.mvd", kDocument, 1008, kPreviewKindDocument},
      {"plan.MVD", kDocument, 1008, kPreviewKindDocument},       // the name is compared lower-cased
      {"planmvd", kDocument, 1008, kPreviewKindDocument},        // only the last three characters count
      {"older.mvd", kDocument, 37, kPreviewKindOldDocument},     // earlier generation
      {"tmpl.mvd", kTemplate, 1008, kPreviewKindOldDocument},    // a template under a document's name
      {"tmpl.mvt", kTemplate, 1008, kPreviewKindTemplate},
      {"tmpl37.mvt", kTemplate, 37, kPreviewKindTemplate},       // templates are not checked for version
      {"saved-as.mvt", kDocument, 1008, kPreviewKindOldTemplate},  // a document saved as .mvt
      {"shapes.mvl", 'L', 1008, kPreviewKindLibrary},
      {"shapes.mvl", 'W', 1008, kPreviewKindOldLibrary},
      {"desk.mvw", 'W', 1008, kPreviewKindWorkspace},
      {"desk.Mvw", 'L', 1008, kPreviewKindOldWorkspace},
      {"plan.mvx", kDocument, 1008, kPreviewKindOther},          // XML documents: not a native extension
  };
  ScratchFolder folder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteNativeFile(folder.File(c.name), c.kindByte, c.version, BodyWithPreview({}));
    EXPECT_EQ(GetPreviewFileKind(File16(folder, c.name)), c.want);
  }
}

TEST(PreviewFileKind, FilesThatCannotBeReadKeepTheirName) {
  ScratchFolder folder;
  EXPECT_EQ(GetPreviewFileKind(File16(folder, "missing.mvt")), kPreviewKindTemplate);
  std::filesystem::create_directory(folder.File("folder.mvd"));
  EXPECT_EQ(GetPreviewFileKind(File16(folder, "folder.mvd")), kPreviewKindDocument);
  // Shorter than the header: the magic stays zero and does not match.
  std::ofstream(folder.File("short.mvd")) << "MAVELON";
  EXPECT_EQ(GetPreviewFileKind(File16(folder, "short.mvd")), kPreviewKindOldDocument);
  EXPECT_EQ(GetPreviewFileKind(u"vd"), kPreviewKindOther);
}

TEST(PreviewBitmap, StoredPictureComesBackAsTopDown32BitDib) {
  ScratchFolder folder;
  const mv::PreviewPicture picture = Gradient(120, 80);
  ASSERT_EQ(picture.pixels.size(), 38400u);
  for (const char* name : {"plan.MVD", "plan.mvt"}) {
    SCOPED_TRACE(name);
    const bool isTemplate = std::string(name).ends_with("mvt");
    WriteNativeFile(folder.File(name), isTemplate ? kTemplate : kDocument, 1008,
                    BodyWithPreview(WithPicture(picture, isTemplate ? 2 : 1)));
    mv::Result<HBITMAP> result = ExtractPreviewBitmap(File16(folder, name));
    ASSERT_TRUE(result.ok()) << result.error().message;
    BitmapHolder held{*result};
    const mv::test::BitmapView view = ViewOf(held.bitmap);
    ASSERT_NE(view.bits, nullptr);
    EXPECT_EQ(view.width, 120);
    EXPECT_EQ(view.height, -80);  // top-down
    EXPECT_EQ(view.bitsPerPixel, 32);
    EXPECT_EQ(view.Pixel(0, 0), 0xA5000000u);                                // first stored row on top
    EXPECT_EQ(view.Pixel(7, 0), 0xA5070007u);
    EXPECT_EQ(view.Pixel(119, 79), 0xA5C64F77u);                             // x 119, y 79, x + y 198
    EXPECT_EQ(view.Pixel(3, 50), 0xA5353203u);
  }
}

TEST(PreviewBitmap, NoPictureWhereNoneIsStored) {
  ScratchFolder folder;
  const mv::PreviewPicture picture = Gradient(4, 2);
  struct Case {
    const char* name;
    std::uint8_t kindByte;
    std::int32_t version;
    std::function<void(CMVBinArch&)> body;
  };
  const Case kCases[] = {
      {"saved-without.mvd", kDocument, 1008, BodyWithPreview({})},
      // Mode 0 stores no present byte: the picture bytes after it are not read.
      {"mode-none.mvd", kDocument, 1008,
       [&](CMVBinArch& ar) {
         ar.OpenChunk(mv::kPreviewChunk);
         ar.WriteInt32(0);
         ar.WriteByte(1);
         ar.WriteInt32(4).WriteInt32(2).WriteInt32(32);
         ar.WriteBlock(picture.pixels);
         ar.CloseChunk();
       }},
      {"mode-three.mvd", kDocument, 1008, BodyWithPreview(WithPicture(picture, 3))},
      // The body does not start with the preview chunk: nothing is read from outside it.
      {"other-chunk.mvd", kDocument, 1008,
       [](CMVBinArch& ar) {
         ar.OpenChunk(3);
         ar.WriteInt32(1).WriteInt32(4).WriteInt32(2).WriteInt32(32);
         ar.CloseChunk();
       }},
      {"older.mvd", kDocument, 37, BodyWithPreview(WithPicture(picture))},
      {"saved-as.mvt", kDocument, 1008, BodyWithPreview(WithPicture(picture))},
      {"shapes.mvl", 'L', 1008, BodyWithPreview(WithPicture(picture))},
      {"plan.mvx", kDocument, 1008, BodyWithPreview(WithPicture(picture))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteNativeFile(folder.File(c.name), c.kindByte, c.version, c.body);
    mv::Result<HBITMAP> result = ExtractPreviewBitmap(File16(folder, c.name));
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(*result, nullptr);
  }
  EXPECT_EQ(*ExtractPreviewBitmap(File16(folder, "missing.mvd")), nullptr);
}

// A picture record written field by field, as a damaged or hostile file may
// hold it.
std::function<void(CMVBinArch&)> RawPicture(std::int32_t width, std::int32_t height, std::int32_t size,
                                            std::int32_t bytesStored) {
  return [=](CMVBinArch& ar) {
    ar.OpenChunk(mv::kPreviewChunk);
    ar.WriteInt32(1);
    ar.WriteByte(1);
    ar.WriteInt32(width).WriteInt32(height).WriteInt32(size);
    ar.WriteBlock(std::vector<std::uint8_t>(static_cast<std::size_t>(bytesStored), 0x5A));
    ar.CloseChunk();
  };
}

TEST(PreviewBitmap, RecordsBreakingTheLimitsGiveNoPicture) {
  struct Case {
    const char* name;
    std::int32_t width, height, size, stored;
  };
  const Case kCases[] = {
      {"height zero", 4, 0, 16, 16},
      {"negative height", 4, -2, 32, 32},
      {"negative width", -4, 2, 32, 32},
      {"size not whole rows", 4, 2, 33, 33},
      {"rows longer than the width", 4, 2, 40, 40},
      {"negative size", 4, 2, -32, 0},
      {"more pixels than any preview", 65536, 65536, 16, 16},
  };
  ScratchFolder folder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteNativeFile(folder.File("limits.mvd"), kDocument, 1008, RawPicture(c.width, c.height, c.size, c.stored));
    mv::Result<HBITMAP> result = ExtractPreviewBitmap(File16(folder, "limits.mvd"));
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(*result, nullptr);
  }
}

TEST(PreviewBitmap, ShortRowsFillTheirStartAndLeaveTheRestBlack) {
  ScratchFolder folder;
  // Row length 8 bytes for a width of 3 pixels: two pixels a row are stored.
  WriteNativeFile(folder.File("short-rows.mvd"), kDocument, 1008, RawPicture(3, 2, 16, 16));
  mv::Result<HBITMAP> result = ExtractPreviewBitmap(File16(folder, "short-rows.mvd"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  BitmapHolder held{*result};
  const mv::test::BitmapView view = ViewOf(held.bitmap);
  ASSERT_NE(view.bits, nullptr);
  EXPECT_EQ(view.Pixel(1, 1), 0x5A5A5A5Au);
  EXPECT_EQ(view.Pixel(2, 1), 0u);
}

TEST(PreviewBitmap, DamageInsideThePreviewIsAnError) {
  ScratchFolder folder;
  // The record claims more bytes than its chunk holds: refused before any
  // allocation of that size.
  WriteNativeFile(folder.File("overlong.mvd"), kDocument, 1008, RawPicture(4000, 4000, 64000000, 64));
  // A file cut inside the picture: the chunk ends past the end of the file.
  const mv::PreviewPicture picture = Gradient(64, 64);
  WriteNativeFile(folder.File("cut.mvd"), kDocument, 1008, BodyWithPreview(WithPicture(picture)));
  std::filesystem::resize_file(folder.File("cut.mvd"), 2000);
  // A damaged version stamp: the body's start cannot be found.
  WriteNativeFile(folder.File("stamp.mvd"), kDocument, 1008, BodyWithPreview(WithPicture(picture)));
  {
    std::fstream file(folder.File("stamp.mvd"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(28);  // length of the creator name
    file.write("\xFF\xFF\xFF\x7F", 4);
  }
  for (const char* name : {"overlong.mvd", "cut.mvd", "stamp.mvd"}) {
    SCOPED_TRACE(name);
    mv::Result<HBITMAP> result = ExtractPreviewBitmap(File16(folder, name));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find(name), std::string::npos) << result.error().message;
  }
}

}  // namespace
