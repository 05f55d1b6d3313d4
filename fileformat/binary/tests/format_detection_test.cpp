#include "fileformat/binary/format_detection.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "fileformat/binary/file_header.h"
#include "platform/base/utf16.h"

namespace {

using mv::test::ScratchFolder;

class TestFormatList : public mv::FormatList {
 public:
  struct Format {
    std::int32_t kind;
    std::vector<std::u16string> extensions;
  };
  explicit TestFormatList(std::vector<Format> formats) : m_formats(std::move(formats)) {}
  std::size_t GetFormatCount() const override { return m_formats.size(); }
  std::int32_t GetFormatKind(std::size_t f) const override { return m_formats[f].kind; }
  std::size_t GetExtensionCount(std::size_t f) const override { return m_formats[f].extensions.size(); }
  std::u16string_view GetExtension(std::size_t f, std::size_t e) const override { return m_formats[f].extensions[e]; }

 private:
  std::vector<Format> m_formats;
};

const TestFormatList& Registry() {
  static const TestFormatList list({{0x1, {u"mvd"}},
                                    {0x2, {u"mvt"}},
                                    {0x4, {u"mvl"}},
                                    {0x8, {u"mvw"}},
                                    {0x800, {u"wmf", u"emf"}},
                                    {0x10000, {u"mvx"}},
                                    {0x1000000, {u"svg"}}});
  return list;
}

enum class Content { kNone, kHeader, kText };

std::u16string MakeFile(const ScratchFolder& folder, const std::string& name, Content content,
                        std::uint8_t kindByte = 0, std::int32_t version = 1008) {
  const std::string path = folder.File(name);
  if (content == Content::kText) mv::test::WriteAll(path, std::vector<std::uint8_t>(64, 'x'));
  if (content == Content::kHeader) {
    CMVBinArch ar;
    EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(kindByte), CMVVersionStamp{}, version);
    EXPECT_TRUE(header.Write(ar));
    EXPECT_TRUE(ar.Close().ok());
  }
  return mv::Utf8ToUtf16(path);
}

TEST(FormatDetectionTest, KindsByExtensionAndHeader) {
  ScratchFolder folder;
  struct Case {
    const char* name;
    std::string file;
    Content content;
    std::uint8_t kindByte;
    std::int32_t version;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"current document", "a.mvd", Content::kHeader, 0, 1008, 0x1},
      {"upper-case extension", "b.MVD", Content::kHeader, 0, 1008, 0x1},
      {"document of the earlier generation", "c.mvd", Content::kHeader, 0, 37, 0x10},
      {"document at version 199", "d.mvd", Content::kHeader, 0, 199, 0x10},
      {"document at version 200", "e.mvd", Content::kHeader, 0, 200, 0x1},
      {"document saved as a template", "f.mvt", Content::kHeader, 0, 1008, 0x20},
      {"template", "g.mvt", Content::kHeader, 'T', 1008, 0x2},
      {"library", "h.mvl", Content::kHeader, 'L', 1008, 0x4},
      {"library of the earlier generation", "i.mvl", Content::kText, 0, 0, 0x40},
      {"workspace", "j.mvw", Content::kHeader, 'W', 1008, 0x8},
      {"short workspace", "k.mvw", Content::kText, 0, 0, 0x80},
      {"XML document stays", "l.mvx", Content::kText, 0, 0, 0x10000},
      {"other kinds are not opened", "m.svg", Content::kNone, 0, 0, 0x1000000},
      {"missing file keeps the extension's kind", "n.mvd", Content::kNone, 0, 0, 0x1},
      {"unknown extension, template header", "o.bak", Content::kHeader, 'T', 1008, 0x2},
      {"unknown extension, old document header", "p.bak", Content::kHeader, 0, 37, 0x10},
      {"unknown extension, foreign file", "q.bak", Content::kText, 0, 0, 0},
      {"no extension, missing", "r", Content::kNone, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = MakeFile(folder, c.file, c.content, c.kindByte, c.version);
    EXPECT_EQ(DetectFileFormat(&Registry(), mv::kNativeDetectionMask, path), c.want);
  }
}

TEST(FormatDetectionTest, ExtensionLookup) {
  const std::pair<std::u16string, std::u16string> kExtensions[] = {
      {u"/a/b.c/file.mvd", u"mvd"}, {u"C:\\x.y\\file", u""}, {u"file.tar.gz", u"gz"}, {u"plain", u""}, {u"x.", u""}};
  for (const auto& [path, extension] : kExtensions) EXPECT_EQ(PathExtension(path), extension);

  // The mask selects among the formats.
  EXPECT_FALSE(FindFormatByExtension(&Registry(), 0x2, u"a.mvd"));
  const auto emf = FindFormatByExtension(&Registry(), 0x800, u"a.EMF");
  ASSERT_TRUE(emf);
  EXPECT_EQ(emf->index, 4);
  EXPECT_EQ(emf->kind, 0x800);
}

std::string g_testedPath;
void FakeRasterTest(const char* path, MVRasterFormatRecord* record) {
  g_testedPath = path;
  if (g_testedPath.ends_with(".pic")) record->kind = kRasterFormatKindImage;
}

TEST(FormatDetectionTest, RasterLibraryIsAskedLast) {
  const auto raster = FindFormatByExtension(&Registry(), mv::kNativeDetectionMask, u"photo.pic", FakeRasterTest);
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->index, -1);
  EXPECT_EQ(raster->kind, mv::kKindRaster);
  EXPECT_EQ(g_testedPath, "photo.pic");
  EXPECT_FALSE(FindFormatByExtension(&Registry(), mv::kNativeDetectionMask, u"notes.txt", FakeRasterTest));
  // Not asked when the mask leaves raster images out.
  g_testedPath.clear();
  EXPECT_FALSE(FindFormatByExtension(&Registry(), 0x1, u"photo.pic", FakeRasterTest));
  EXPECT_TRUE(g_testedPath.empty());
  EXPECT_EQ(DetectFileFormat(&Registry(), mv::kNativeDetectionMask, u"photo.pic", FakeRasterTest), 0x400);
}

TEST(FormatDetectionTest, DetectNativeFileKindUsesTheInstalledLists) {
  ScratchFolder folder;
  const std::u16string command = MakeFile(folder, "run.mvc", Content::kText);
  const std::u16string document = MakeFile(folder, "plan.bak", Content::kHeader, 0, 1008);
  mv::SetDetectionFormatLists(nullptr, nullptr, nullptr);
  EXPECT_EQ(DetectNativeFileKind(document), 0x1);  // the header alone
  EXPECT_EQ(DetectNativeFileKind(command), 0);
  const TestFormatList commands({{0x2000000, {u"mvc"}}});
  mv::SetDetectionFormatLists(&Registry(), &commands, nullptr);
  EXPECT_EQ(DetectNativeFileKind(command), 0x2000000);
  EXPECT_EQ(DetectNativeFileKind(MakeFile(folder, "old.mvd", Content::kHeader, 0, 37)), 0x10);
  mv::SetDetectionFormatLists(nullptr, nullptr, nullptr);
}

}  // namespace
