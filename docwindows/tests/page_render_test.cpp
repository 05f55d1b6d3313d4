// Pages rendered for the picture exports: bitmaps of the whole page, of the
// drawing and fitted to a pixel size, raster files in every format and
// enhanced metafiles.
#include "docwindows/page_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/dc/image_encoder.h"
#include "core/dc/mv_tool.h"
#include "docwindows/document_host.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/image_codecs.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunShell(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PageRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  void SetUp() override {
    m_dir = std::filesystem::path(MV_TEST_BINARY_DIR) / "tmp_page_render";
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }

  CMVShape& Rectangle(double x0, double y0, double x1, double y1, COLORREF fill) {
    auto shape = CMVShape::CreateAtPoint(m_page, static_cast<std::uint32_t>(m_doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    shape->SetShadowPattern(nullptr, 0);
    auto& added = static_cast<CMVShape&>(m_doc.AddObject(std::move(shape), *m_page, -1, nullptr));
    added.SetFillPattern(nullptr, 1);
    added.SetFillRGB(nullptr, fill);
    added.SetLinePattern(nullptr, 0);
    return added;
  }

  // A red box at (500, 400)-(1000, 700), black text "HHHH" in a frame
  // without fill or line at (500, 900)-(1500, 1200), and a magenta box on a
  // hidden layer.
  void Build() {
    m_page = &m_doc.AddPage(u"One");
    (void)m_doc.AddLayer(nullptr);
    const std::int32_t hidden = m_doc.AddLayer(nullptr);
    m_doc.BeginChange(false);
    Rectangle(500, 400, 1000, 700, RGB(230, 30, 30));
    CMVShape& label = Rectangle(500, 900, 1500, 1200, RGB(255, 255, 255));
    label.SetFillPattern(nullptr, 0);
    auto text = CMVText::CreateForPaint(label);
    const std::u16string characters = u"HHHH";
    text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(m_doc.GetIndexDecoder().AddFont(u"Liberation Sans"));
    run->SetSize(48);
    run->SetColor(MV_COLOR(kColorRgb));
    label.SetTextBlock(std::move(text));
    CMVShape& secret = Rectangle(1200, 400, 1600, 700, RGB(255, 0, 255));
    (void)secret.MoveToLayer(hidden);
    (void)m_doc.SetLayerVisible(nullptr, hidden, false);
    (void)m_doc.EndChange(false);
  }

  mv::MVExportOptions Options(int kind, int mode) {
    mv::MVExportOptions options;
    options.page = m_page;
    options.contentKind = kind;
    options.scalingMode = mode;
    options.formatCode = 4;
    return options;
  }

  struct Pixels {
    UINT width = 0, height = 0;
    std::vector<ARGB> argb;
    ARGB At(double docX, double docY, double left, double top) const {
      const auto x = static_cast<UINT>((docX - left) * 96 / 254), y = static_cast<UINT>((docY - top) * 96 / 254);
      return x < width && y < height ? argb[y * width + x] : 0;
    }
  };
  static Pixels Read(GpBitmap* bitmap) {
    Pixels p;
    GdipGetImageWidth(reinterpret_cast<GpImage*>(bitmap), &p.width);
    GdipGetImageHeight(reinterpret_cast<GpImage*>(bitmap), &p.height);
    for (UINT y = 0; y < p.height; ++y)
      for (UINT x = 0; x < p.width; ++x) {
        ARGB c = 0;
        GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &c);
        p.argb.push_back(c);
      }
    return p;
  }
  // Opaque dark pixels inside a document rectangle.
  static int DarkPixels(const Pixels& p, double left, double top, MVDRect area) {
    int dark = 0;
    for (double y = area.top; y < area.bottom; y += 254.0 / 96)
      for (double x = area.left; x < area.right; x += 254.0 / 96) {
        const ARGB c = p.At(x, y, left, top);
        if ((c >> 24) > 200 && ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80) ++dark;
      }
    return dark;
  }

  CMVDocument m_doc;
  CMVPage* m_page = nullptr;
  std::filesystem::path m_dir;
};

// The words of a text block reach the bitmap, also when the drawing starts
// away from the page's corner (the drawing on the page is exported, so the
// mapper's origin moves to the content's corner).
TEST_F(PageRender, TextBlocksReachTheBitmapWhateverTheOrigin) {
  Build();
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    mv::MVExportOptions options = Options(kind, 0);
    mv::RenderedBitmap bitmap = mv::RenderBitmap(m_doc, options, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(bitmap);
    const Pixels p = Read(bitmap.get());
    const double left = kind == 0 ? 0 : 500, top = kind == 0 ? 0 : 400;
    EXPECT_GT(DarkPixels(p, left, top, MVDRect{550, 950, 1450, 1150}), 100) << "the text's glyphs";
    const ARGB box = p.At(750, 550, left, top);
    EXPECT_EQ(box & 0xFFFFFF, 0xE61E1Eu) << "the red box";
    EXPECT_EQ(p.At(1400, 550, left, top) & 0xFFFFFF, 0xFFFFFFu) << "the hidden layer's box stays out";
  }
}

// A page's background page lies beneath it in the picture, for the whole
// page and for a selection alike.
TEST_F(PageRender, TheBackgroundPageIsDrawnBeneathThePage) {
  Build();
  CMVPage& master = m_doc.AddPage(u"Master");
  CMVPage* const shown = m_page;
  m_page = &master;
  m_doc.BeginChange(false);
  Rectangle(400, 300, 1600, 1250, RGB(20, 60, 200));
  (void)m_doc.EndChange(false);
  m_page = shown;
  m_page->SetBackgroundPageId(master.GetId());
  CMVPaint* label = m_page->GetPaintAt(1);

  mv::MVExportOptions whole = Options(0, 0);
  mv::RenderedBitmap bitmap = mv::RenderBitmap(m_doc, whole, nullptr, nullptr, nullptr, false);
  ASSERT_TRUE(bitmap);
  Pixels p = Read(bitmap.get());
  EXPECT_EQ(p.At(450, 350, 0, 0) & 0xFFFFFF, 0x143CC8u) << "the background page's box";
  EXPECT_EQ(p.At(750, 550, 0, 0) & 0xFFFFFF, 0xE61E1Eu) << "the page's box lies over it";
  EXPECT_EQ(p.At(1800, 1400, 0, 0) & 0xFFFFFF, 0xFFFFFFu);

  const mv::ExportSelection selection{label};
  mv::MVExportOptions selected = Options(2, 0);
  bitmap = mv::RenderBitmap(m_doc, selected, nullptr, nullptr, &selection, false);
  ASSERT_TRUE(bitmap);
  p = Read(bitmap.get());
  EXPECT_EQ(p.At(520, 920, 500, 900) & 0xFFFFFF, 0x143CC8u) << "beneath the selected frame";

  m_page->SetBackgroundPageId(m_page->GetId());
  bitmap = mv::RenderBitmap(m_doc, whole, nullptr, nullptr, nullptr, false);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(Read(bitmap.get()).At(450, 350, 0, 0) & 0xFFFFFF, 0xFFFFFFu) << "a page is not its own background";
}

TEST_F(PageRender, BitmapSizeFollowsContentKindAndScalingMode) {
  Build();
  struct Case {
    const char* name;
    int kind, mode, width, height;
    UINT wantWidth, wantHeight;
  };
  const double pageW = m_doc.GetPageWidth() * 96 / 254, pageH = m_doc.GetPageHeight() * 96 / 254;
  const Case cases[] = {
      {"whole page at 100 %", 0, 0, 0, 0, static_cast<UINT>(std::lround(pageW)), static_cast<UINT>(std::lround(pageH))},
      {"drawing fitted to 300 x 120", 1, 2, 300, 120, 300, 120},
      {"a 1 x 1 request is fitted as 2 x 2", 1, 2, 1, 1, 2, 2},
      {"whole page fitted to 100 x 100", 0, 2, 100, 100, 100, 100},
      {"pixel cap: A4 at zoom 2 (zoom 3 passes 5,000,000 pixels)", 0, 3, 0, 0,
       static_cast<UINT>(std::lround(2 * pageW)), static_cast<UINT>(std::lround(2 * pageH))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mv::MVExportOptions options = Options(c.kind, c.mode);
    options.width = c.width;
    options.height = c.height;
    mv::RenderedBitmap bitmap = mv::RenderBitmap(m_doc, options, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(bitmap);
    UINT w = 0, h = 0;
    GdipGetImageWidth(reinterpret_cast<GpImage*>(bitmap.get()), &w);
    GdipGetImageHeight(reinterpret_cast<GpImage*>(bitmap.get()), &h);
    EXPECT_NEAR(w, c.wantWidth, 1);
    EXPECT_NEAR(h, c.wantHeight, 1);
  }
}

TEST_F(PageRender, PreviewKeepsTheContentsProportions) {
  Build();
  mv::MVExportOptions options = Options(1, 0);
  RECT preview{0, 0, 1000, 2000};  // taller than wide: the width is capped by the content's
  mv::RenderedBitmap bitmap = mv::RenderBitmap(m_doc, options, &preview, nullptr, nullptr, false);
  ASSERT_TRUE(bitmap);
  UINT w = 0, h = 0;
  GdipGetImageWidth(reinterpret_cast<GpImage*>(bitmap.get()), &w);
  GdipGetImageHeight(reinterpret_cast<GpImage*>(bitmap.get()), &h);
  const double contentW = (1500 - 500) * 96 / 254.0, contentH = (1200 - 400) * 96 / 254.0;
  EXPECT_LE(w, contentW + 2);
  EXPECT_NEAR(static_cast<double>(h) / w, contentH / contentW, 0.05);
  EXPECT_NEAR(preview.right - preview.left, contentW, 3) << "the preview box receives the full size";
  EXPECT_EQ(options.scalingMode, 0) << "the options come back as they were";
}

TEST_F(PageRender, TransparentOnlyForPngOfThePartialContent) {
  Build();
  struct Case {
    const char* name;
    int kind;
    const char* file;
    const char16_t* format;  // empty: the file's extension decides
    bool transparent;
  };
  for (const char* folder : {"png", "png.d"}) std::filesystem::create_directories(m_dir / folder);
  const Case cases[] = {
      {"drawing as png", 1, "a.png", u"png", true},
      {"the whole page is never transparent", 0, "b.png", u"png", false},
      {"the format decides, whatever the name's letter case", 1, "C.PNG", u"png", true},
      {"an extension in capitals", 1, "E.PNG", u"", true},
      {"a name without extension, written as png", 1, "picture", u"png", true},
      // A transparent picture in a format without alpha would come out black.
      {"png in the folder's name does not count", 1, "png/d.bmp", u"bmp", false},
      {"nor a folder named like a png file", 1, "png.d/x.jpg", u"", false},
      {"nor elsewhere in the name", 1, "png-copy.bmp", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mv::MVExportOptions options = Options(c.kind, 0);
    const std::string path = (m_dir / c.file).string();
    ASSERT_TRUE(mv::ExportRaster(m_doc, options, path, 100, c.format).ok());
    GpBitmap* read = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromFile(mv::Utf8ToUtf16(path).c_str(), &read), Gdiplus::Ok);
    ARGB corner = 0;
    // Below the red box and left of the text: nothing is drawn there.
    GdipBitmapGetPixel(read, 2, static_cast<INT>((850 - 400) * 96 / 254.0), &corner);
    EXPECT_EQ(corner >> 24, c.transparent ? 0u : 255u);
    if (!c.transparent) {
      // Light, as the page is (a compressed picture comes near it only).
      for (int shift : {0, 8, 16})
        EXPECT_GT((corner >> shift) & 0xFFu, 0xC0u) << "drawn on the background, not on transparent black";
    }
    GdipDisposeImage(reinterpret_cast<GpImage*>(read));
  }
}

// A picture larger than a band goes to PNG band by band; the file holds
// exactly what the whole drawing does, also across the bands' border.
TEST_F(PageRender, LargePicturesWrittenInBandsMatchTheWholeDrawing) {
  Build();
  m_doc.BeginChange(false);
  Rectangle(200, 1300, 1900, 2800, RGB(30, 90, 200));  // across the border of the two bands
  (void)m_doc.EndChange(false);
  mv::MVExportOptions options = Options(0, 0);
  options.zoom = 5;  // the A4 page at 480 dpi: 22 million pixels, two bands
  auto argbOf = [](GpBitmap* bitmap, UINT& width, UINT& height) {
    GdipGetImageWidth(reinterpret_cast<GpImage*>(bitmap), &width);
    GdipGetImageHeight(reinterpret_cast<GpImage*>(bitmap), &height);
    std::vector<ARGB> argb(std::size_t{width} * height);
    Gdiplus::BitmapData data{};
    data.Scan0 = argb.data();
    data.Stride = static_cast<INT>(width * 4);
    if (GdipBitmapLockBits(bitmap, nullptr, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                           Gdiplus::PixelFormat32bppARGB, &data) == Gdiplus::Ok)
      (void)GdipBitmapUnlockBits(bitmap, &data);
    return argb;
  };
  UINT width = 0, height = 0, readWidth = 0, readHeight = 0;
  std::vector<ARGB> expected;
  {
    mv::RenderedBitmap whole = mv::RenderBitmap(m_doc, options, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(whole);
    expected = argbOf(whole.get(), width, height);
  }
  ASSERT_GT(std::uint64_t{width} * height, std::uint64_t{1} << 24) << "more than one band";

  const std::string path = (m_dir / "large.png").string();
  ASSERT_TRUE(mv::ExportRaster(m_doc, options, path, 100, u"png").ok());
  GpBitmap* read = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(mv::Utf8ToUtf16(path).c_str(), &read), Gdiplus::Ok);
  const std::vector<ARGB> written = argbOf(read, readWidth, readHeight);
  GdipDisposeImage(reinterpret_cast<GpImage*>(read));
  ASSERT_EQ(readWidth, width);
  ASSERT_EQ(readHeight, height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) differing += written[i] != expected[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
  const std::size_t boxBelowTheBorder = std::size_t{2600 * 5 * 96 / 254} * width + 1000 * 5 * 96 / 254;
  EXPECT_EQ(written[boxBelowTheBorder], 0xFF1E5AC8u);
}

TEST_F(PageRender, RasterFilesOpenInImageMagick) {
  std::string version;
  if (RunShell("command -v identify", &version) != 0) GTEST_SKIP() << "ImageMagick is needed";
  Build();
  for (const char* extension : {"png", "jpg", "bmp", "gif", "tif"}) {
    SCOPED_TRACE(extension);
    mv::MVExportOptions options = Options(1, 2);
    options.width = 240;
    options.height = 180;
    const std::string path = (m_dir / (std::string("drawing.") + extension)).string();
    ASSERT_TRUE(mv::ExportRaster(m_doc, options, path, 90, u"").ok());
    std::string output;
    ASSERT_EQ(RunShell("identify -format '%w %h' '" + path + "'", &output), 0) << output;
    EXPECT_EQ(output, "240 180");
  }
  // The red box, where it is in the picture, in the compressed JPEG too.
  std::string pixel;
  ASSERT_EQ(RunShell("convert '" + (m_dir / "drawing.jpg").string() + "' -format '%[pixel:p{40,30}]' info:", &pixel), 0);
  EXPECT_NE(pixel.find("rgb(2"), std::string::npos) << pixel;
}

TEST_F(PageRender, NothingToExportWritesNothing) {
  Build();
  auto* width = dynamic_cast<CMVRefDoubleProp*>(m_doc.GetCell(120, 0, 0));  // DocPageSizeX
  ASSERT_NE(width, nullptr);
  width->SetDouble(0);
  mv::MVExportOptions options = Options(0, 0);
  const std::string path = (m_dir / "empty.png").string();
  EXPECT_FALSE(mv::ExportRaster(m_doc, options, path, 100, u"").ok());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(mv::RenderBitmap(m_doc, options, nullptr, nullptr, nullptr, false));
}

TEST_F(PageRender, UnknownExtensionFailsWithoutAFile) {
  Build();
  mv::MVExportOptions options = Options(0, 0);
  const std::string path = (m_dir / "page.xyz").string();
  const mv::Status written = mv::ExportRaster(m_doc, options, path, 100, u"");
  EXPECT_FALSE(written.ok());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PageRender, MetafileHoldsTheDrawing) {
  Build();
  mv::MVExportOptions options = Options(1, 0);
  const std::string path = (m_dir / "drawing.emf").string();
  ASSERT_TRUE(mv::ExportMetafile(m_doc, options, path).ok());
  const std::string bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 88u);
  EXPECT_EQ(bytes[0], 1) << "EMR_HEADER first";
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
  // The frame (0.01 mm) spans the drawing: 1000 x 800 document units.
  auto i32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                     static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24);
  };
  EXPECT_NEAR(i32(32) - i32(24), 10000, 60);
  EXPECT_NEAR(i32(36) - i32(28), 8000, 60);
  EXPECT_GT(bytes.size(), 400u) << "records of the drawing follow the header";
}

TEST(ImageEncoderLookup, FindsPngByItsExactMimeType) {
  CLSID found{};
  const int index = GetImageEncoderClsid(u"image/png", &found);
  ASSERT_GE(index, 0);
  CLSID expected{};
  ASSERT_TRUE(mv::EncoderForMimeType(u"image/png", &expected));
  EXPECT_EQ(std::memcmp(&found, &expected, sizeof found), 0);
  CLSID untouched{};
  untouched.Data1 = 0x1234;
  EXPECT_EQ(GetImageEncoderClsid(u"IMAGE/PNG", &untouched), -1) << "letter case counts";
  EXPECT_EQ(GetImageEncoderClsid(u"image/x-none", &untouched), -1);
  EXPECT_EQ(untouched.Data1, 0x1234u);
}

}  // namespace
