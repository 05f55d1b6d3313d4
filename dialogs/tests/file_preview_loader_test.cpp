// The file preview loader over each kind of file: a native document's
// stored picture, a metafile drawn at its natural size, a picture file, the
// raster library's formats, and the files that have no preview.
#include "dialogs/file_preview_loader.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util/dll_importer.h"
#include "core/util/mime_code.h"
#include "dialogs/tests/dialog_test_support.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/format_detection.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/gdi/emf.h"

namespace {

namespace fs = std::filesystem;

// The registry's formats that decide the loader's way.
class TestFormats : public mv::FormatList {
 public:
  std::size_t GetFormatCount() const override { return kFormats.size(); }
  std::int32_t GetFormatKind(std::size_t format) const override { return kFormats[format].kind; }
  std::size_t GetExtensionCount(std::size_t) const override { return 1; }
  std::u16string_view GetExtension(std::size_t format, std::size_t) const override { return kFormats[format].extension; }

 private:
  struct Format {
    std::int32_t kind;
    std::u16string_view extension;
  };
  static constexpr std::array<Format, 6> kFormats{
      {{1, u"mvd"}, {2, u"mvt"}, {4, u"mvl"}, {0x800, u"emf"}, {0x10000, u"mvx"}, {0x800000, u"vdx"}}};
};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colours;  // top row first
  COLORREF At(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

// Takes the bitmap over (deletes it).
Pixels Read(HBITMAP bitmap) {
  Pixels out;
  DIBSECTION section{};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof section, &section) != sizeof section) return out;
  out.width = section.dsBm.bmWidth;
  out.height = std::abs(section.dsBm.bmHeight);
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t* p = bits + y * section.dsBm.bmWidthBytes + 4 * x;
      out.colours.push_back(RGB(p[2], p[1], p[0]));
    }
  ::DeleteObject(bitmap);
  return out;
}

class FilePreviewLoader : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_dir = fs::path(MV_TEST_BINARY_DIR) / "file_preview_loader";
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    mv::SetDetectionFormatLists(&m_formats, nullptr, nullptr);
  }
  void TearDown() override {
    mv::SetDetectionFormatLists(nullptr, nullptr, nullptr);
    mvtest::DialogTest::TearDown();
    fs::remove_all(m_dir);
  }
  std::u16string File(const std::string& name) const { return mv::Utf8ToUtf16((m_dir / name).string()); }

  TestFormats m_formats;
  fs::path m_dir;
};

TEST_F(FilePreviewLoader, NativeDocumentGivesItsStoredPictureOthersOfItsKindNone) {
  CMVDocument document;
  (void)document.AddPage(u"Plan");
  auto stored = std::make_unique<MVPreviewBitmap>();
  stored->width = 3;
  stored->height = 2;
  for (int i = 0; i < 6; ++i) stored->pixels.insert(stored->pixels.end(), {std::uint8_t(10 * i), 0x80, 0xF0, 0});
  document.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewCustom);
  document.GetDocProps().SetPreviewPicture(std::move(stored));
  const std::string saved = (m_dir / "plan.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(document, saved).ok());

  const Pixels preview = Read(LoadFilePreviewBitmap(File("plan.mvd")));
  ASSERT_EQ(preview.width, 3);
  ASSERT_EQ(preview.height, 2);
  EXPECT_EQ(preview.At(0, 0), RGB(0xF0, 0x80, 0));
  EXPECT_EQ(preview.At(2, 1), RGB(0xF0, 0x80, 50));

  // The same bytes named as a library are no document: no native preview,
  // and the extension test finds no picture either.
  fs::copy_file(saved, m_dir / "plan.mvl");
  EXPECT_EQ(LoadFilePreviewBitmap(File("plan.mvl")), nullptr);
  // A document without a picture, a missing file and a truncated one.
  document.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewNone);
  ASSERT_TRUE(mv::SaveDocumentFile(document, (m_dir / "bare.mvd").string()).ok());
  EXPECT_EQ(LoadFilePreviewBitmap(File("bare.mvd")), nullptr);
  EXPECT_EQ(LoadFilePreviewBitmap(File("missing.mvd")), nullptr);
  fs::copy_file(saved, m_dir / "cut.mvd");
  fs::resize_file(m_dir / "cut.mvd", 40);
  EXPECT_EQ(LoadFilePreviewBitmap(File("cut.mvd")), nullptr);
}

// Only the preview element is read: a file broken far after it still
// gives it.
TEST_F(FilePreviewLoader, NativeXmlGivesItsPreviewElementWithoutReadingThePages) {
  CMVDocument document;
  (void)document.AddPage(u"Plan");
  auto stored = std::make_unique<MVPreviewBitmap>();
  stored->width = 2;
  stored->height = 2;
  stored->pixels = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  document.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewCustom);
  document.GetDocProps().SetPreviewPicture(std::move(stored));
  CMVXmlArch arch;
  std::string text;
  ASSERT_TRUE(arch.WriteToString(document, text));
  const std::size_t pages = text.find("<Pages");
  ASSERT_NE(pages, std::string::npos);
  std::ofstream(m_dir / "plan.mvx") << text;
  // The reader parses ahead a little: the damage lies well past that.
  std::ofstream(m_dir / "cut.mvx") << text.substr(0, pages) << "<!--" << std::string(200000, 'x') << "-->"
                                   << "<Pages><Page ID='1'><Shapes><<<";

  for (const char* name : {"plan.mvx", "cut.mvx"}) {
    const Pixels preview = Read(LoadFilePreviewBitmap(File(name)));
    ASSERT_EQ(preview.width, 2) << name;
    EXPECT_EQ(preview.At(1, 1), RGB(12, 11, 10)) << name;
  }

  // A picture whose bytes do not match its size, and another root.
  std::string wrong = text;
  wrong.replace(wrong.find("Width='2'"), 9, "Width='3'");
  std::ofstream(m_dir / "wrong.mvx") << wrong;
  EXPECT_EQ(LoadFilePreviewBitmap(File("wrong.mvx")), nullptr);
  std::ofstream(m_dir / "other.mvx") << "<Other><PreviewPicture Mode='1' Width='1' Height='1'>AAAAAA==</PreviewPicture></Other>";
  EXPECT_EQ(LoadFilePreviewBitmap(File("other.mvx")), nullptr);
}

TEST_F(FilePreviewLoader, MetafileIsDrawnAtOnePixelPerTenthMillimetreOnButtonFace) {
  const RECT frame{0, 0, 5000, 3000};  // 50 x 30 mm in 0.01 mm
  HDC recorder = ::CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(recorder, nullptr);
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = ::SelectObject(recorder, red);
  ::SelectObject(recorder, ::GetStockObject(NULL_PEN));
  ::Rectangle(recorder, 10, 10, 40, 40);  // device units of the screen, well inside the frame
  ::SelectObject(recorder, old);
  ::DeleteObject(red);
  HENHMETAFILE emf = ::CloseEnhMetaFile(recorder);
  ASSERT_NE(emf, nullptr);
  const std::u16string path = File("drawing.emf");
  HENHMETAFILE copy = ::CopyEnhMetaFileW(emf, path.c_str());
  ASSERT_NE(copy, nullptr);
  ::DeleteEnhMetaFile(copy);
  ::DeleteEnhMetaFile(emf);

  const Pixels preview = Read(LoadFilePreviewBitmap(path));
  EXPECT_EQ(preview.width, 500);
  EXPECT_EQ(preview.height, 300);
  ASSERT_FALSE(preview.colours.empty());
  EXPECT_EQ(preview.At(preview.width - 1, preview.height - 1), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(std::count(preview.colours.begin(), preview.colours.end(), RGB(255, 0, 0)), 0) << "the drawing is played";
}

// The drawing's own thumbnail, read without its pages: a file broken after
// the document properties still gives it.
TEST_F(FilePreviewLoader, VisioDrawingGivesItsPreviewPictureAsAThumbnail) {
  const RECT frame{0, 0, 4000, 2000};  // 40 x 20 mm: twice as wide as high
  HDC recorder = ::CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(recorder, nullptr);
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  ::SelectObject(recorder, red);
  ::SelectObject(recorder, ::GetStockObject(NULL_PEN));
  ::Rectangle(recorder, 0, 0, 400, 200);  // more than the frame: the whole frame red
  HENHMETAFILE emf = ::CloseEnhMetaFile(recorder);
  ::DeleteObject(red);
  ASSERT_NE(emf, nullptr);
  std::vector<std::uint8_t> bytes(::GetEnhMetaFileBits(emf, 0, nullptr));
  ASSERT_EQ(::GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
  ::DeleteEnhMetaFile(emf);
  const std::string head = "<VisioDocument><DocumentProperties><PreviewPicture>" + mv::Base64Encode(bytes) +
                           "</PreviewPicture></DocumentProperties>";
  std::ofstream(m_dir / "plan.vdx") << head << "<Pages/></VisioDocument>";
  std::ofstream(m_dir / "cut.vdx") << head << "<Pages><Page ID='0'><Shapes><<<";
  std::ofstream(m_dir / "bare.vdx") << "<VisioDocument><DocumentProperties/><Pages/></VisioDocument>";

  for (const char* name : {"plan.vdx", "cut.vdx"}) {
    const Pixels preview = Read(LoadFilePreviewBitmap(File(name)));
    ASSERT_EQ(preview.width, 128) << name;
    ASSERT_EQ(preview.height, 128) << name;
    EXPECT_EQ(preview.At(64, 64), RGB(255, 0, 0)) << name;
    EXPECT_EQ(preview.At(64, 8), ::GetSysColor(COLOR_BTNFACE)) << name;
  }
  EXPECT_EQ(LoadFilePreviewBitmap(File("bare.vdx")), nullptr);
  EXPECT_EQ(LoadFilePreviewBitmap(File("missing.vdx")), nullptr);
}

TEST_F(FilePreviewLoader, PictureFilesAreFoundByANameAnywhereInThePathAndLaidOverWhite) {
  fs::create_directories(m_dir / "scan.tiff");
  const fs::path png = m_dir / "scan.tiff" / "readme.txt";  // matches through ".tif"
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
  auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  row[0] = 0xFF0000FFu;  // opaque blue
  row[1] = 0x00000000u;  // clear
  cairo_surface_mark_dirty(surface);
  ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);

  const Pixels preview = Read(LoadFilePreviewBitmap(mv::Utf8ToUtf16(png.string())));
  ASSERT_EQ(preview.width, 2);
  EXPECT_EQ(preview.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(preview.At(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(LoadFilePreviewBitmap(File("nothing.png")), nullptr);
}

// The fake raster library answers for "*.rst" files: 2 x 1 pixels.
void TestRaster(const char* path, MVRasterFormatRecord* record) {
  const std::string name(path);
  record->kind = name.size() > 4 && name.substr(name.size() - 4) == ".rst" ? kRasterFormatKindImage : 0;
}
std::uint32_t ReadRaster(const char*, void* buffer, std::uint32_t size) {
  const std::int32_t header[2] = {2, 1};
  const std::uint8_t pixels[8] = {0x11, 0x22, 0x33, 0, 0x44, 0x55, 0x66, 0};
  if (buffer == nullptr) return 16;
  if (size != 16) return 0;
  std::memcpy(buffer, header, 8);
  std::memcpy(static_cast<std::uint8_t*>(buffer) + 8, pixels, 8);
  return 16;
}
// Claims more rows than it hands over.
std::uint32_t ReadRasterLying(const char* path, void* buffer, std::uint32_t size) {
  const std::uint32_t n = ReadRaster(path, buffer, size);
  if (buffer != nullptr) static_cast<std::int32_t*>(buffer)[1] = 100;
  return n;
}

TEST_F(FilePreviewLoader, RasterLibraryReadsItsFormatsWhenBothEntriesAreGiven) {
  std::ofstream(m_dir / "photo.rst") << "raster";
  std::ofstream(m_dir / "notes.txt") << "text";
  RasterLibEntryPoints raster;
  raster.testRasterFormat = TestRaster;
  raster.readRasterImage = ReadRaster;
  const Pixels preview = Read(LoadFilePreviewBitmap(File("photo.rst"), &raster));
  ASSERT_EQ(preview.width, 2);
  EXPECT_EQ(preview.At(1, 0), RGB(0x66, 0x55, 0x44));
  EXPECT_EQ(LoadFilePreviewBitmap(File("notes.txt"), &raster), nullptr) << "not the library's format";
  EXPECT_EQ(LoadFilePreviewBitmap(File("photo.rst")), nullptr) << "no entry points given";

  RasterLibEntryPoints lying = raster;
  lying.readRasterImage = ReadRasterLying;
  EXPECT_EQ(LoadFilePreviewBitmap(File("photo.rst"), &lying), nullptr);
  RasterLibEntryPoints noTest = raster;
  noTest.testRasterFormat = nullptr;
  EXPECT_EQ(LoadFilePreviewBitmap(File("photo.rst"), &noTest), nullptr);
}

}  // namespace
