// Whole documents through CPDFWriter, checked by qpdf and rendered by
// poppler: paths, hatches, gradients, pictures, opacity, textures, links
// and text in an embedded subset of a (synthetic) TrueType font.
#include <gtest/gtest.h>

#include <cstdlib>

#include "exchange/export/pdf_writer.h"
#include "test_support.h"

namespace {

using mv::test::Image;
using mv::test::ReadFile;
using mv::test::RunCommand;
using mv::test::TempDir;

constexpr float kPage = 200;

mv::FontFileData PdfTestFonts(std::u16string_view face, std::uint8_t, bool) {
  if (face == u"Test Face" || face == u"Arial Unicode MS") return {mv::test::BuildTestFont(), 0};
  if (face == u"Broken") return {mv::test::BuildTestFont({.withCmap = false}), 0};
  return {};
}

struct Document {
  std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(16);   // 2x2 BGRA
  std::vector<std::uint8_t> masked = std::vector<std::uint8_t>(16);  // 2x2, bottom row transparent
  std::vector<std::uint8_t> tile = std::vector<std::uint8_t>(16 * 16 * 4);
  std::vector<PdfImageEntry> images, textureImages;
  std::vector<PdfGradientEntry> gradients;
  std::int32_t hatch = 22;
  std::vector<std::int32_t> hatches = {hatch};
  std::vector<PdfOpacityEntry> opacities = {{50, 1}, {0, 1}};
  std::vector<PdfTextureEntry> textures;
  std::vector<PdfLinkEntry> links;
  std::vector<CPDFFontDesc> fonts;
  std::vector<PdfPageEntry> pages;

  explicit Document(std::u16string face) {
    const std::uint8_t bgra[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) std::copy(bgra[i], bgra[i] + 4, plain.begin() + 4 * i);
    for (int i = 0; i < 2; ++i) masked[4 * i + 3] = 255;  // top row black and opaque
    for (std::size_t i = 0; i < tile.size(); i += 4) {
      tile[i] = 255;
      tile[i + 2] = 255;
      tile[i + 3] = 255;
    }
    images = {{1, 0, 2, 2, 8, plain.data(), 0}, {2, kPdfImagePng, 2, 2, 8, masked.data(), 0}};
    textureImages = {{5000000, 0, 16, 16, 64, tile.data(), 0}};
    PdfGradientEntry gradient;
    gradient.id = 900;
    gradient.type = 51;
    gradient.color1 = {255, 0, 0, 0, 0};
    gradient.color2 = {0, 0, 255, 0, 0};
    gradient.x0 = 140;
    gradient.y0 = 10;
    gradient.x1 = 190;
    gradient.y1 = 60;
    gradients = {gradient};
    textures = {{false, 16, 16, 31, 5000000, 0, 0, 0}, {false, 16, 16, 32, 777, 0, 0, 0}};
    links = {{kPdfLinkLaunch, 0, 0, 0, 10, 10, 60, 60, "C:\\a(1).txt"},
             {kPdfLinkUri, 0, 0, 0, 70, 10, 130, 60, "http://example.com/(x)"},
             {kPdfLinkPage, 0, 5, 6, 140, 10, 190, 60, ""},
             {kPdfLinkNone, 0, 0, 0, 0, 0, 1, 1, ""}};
    CPDFFontDesc font;
    font.fontNumber = 77;
    font.fontName = "Test Face";
    font.faceName = face;
    font.usedChars = {u'A', u'C'};
    CPDFFontDesc unused;
    unused.fontNumber = 78;
    fonts = {font, unused};
    pages = {PdfPageEntry{u"Drawing", kPage, kPage, {0, 1}, {0, 1}, {0}, {0}, {0, 1, 2, 3}, {0, 1}, {0, 1}}};
  }

  void Write(CPDFWriter& w) {
    w.SetFontSource(PdfTestFonts);
    ASSERT_TRUE(w.AssignObjectNumbers(1, 1, 1, 2, 2, 2, 1, 2, 4));
    w.WriteHeader();
    w.WriteInfo(u"Title", u"Subject", u"Author", u"Creator", u"Keys");
    w.WriteCatalog();
    w.WriteFonts(fonts);
    w.WriteOutlines(pages);
    w.WritePages(pages, images, hatches, gradients, fonts, textures, textureImages, opacities, links);
    w.BeginPage(0);
    w.SetColor(1, 0, 0, 0, 0, true);
    mv::test::FillRect(w, 10, 10, 60, 60);
    w.SetHatchPattern(0, 0.5f, 0, 0, 0, hatch);
    mv::test::FillRect(w, 70, 10, 130, 60);
    w.SetGradient(gradients[0]);
    mv::test::FillRect(w, 140, 10, 190, 60);
    w.DrawImage(images[0], 10, 70, 40, 40, 0);
    w.DrawImage(images[1], 60, 70, 40, 40, 0);
    w.SetOpacity(50, true);
    w.SetColor(0, 0, 0, 0, 0, true);
    mv::test::FillRect(w, 110, 70, 150, 110);
    w.SetOpacity(0, true);
    w.SetTexturePattern(31);
    mv::test::FillRect(w, 160, 70, 190, 110);
    w.SetColor(0, 0, 0, 0, 0, true);
    w.SetColor(0, 0, 0, 0, 0, false);
    for (const auto& [x, ch] : {std::pair{20.0f, u'A'}, {80.0f, u'C'}}) {
      w.BeginText();
      w.SetFont(77, 50);
      w.ShowChar(x, 130, ch, 0);
      w.EndText();
    }
    w.EndPage(0);
    w.WriteHatchAndGradientPatterns(hatches, gradients);
    w.WriteImages(images, CPDFWriter::kImages);
    w.WriteExtGStates(opacities);
    w.WriteImages(textureImages, CPDFWriter::kTextureImages);
    w.WriteTexturePatterns(textures, textureImages);
    w.WriteLinkAnnotations(links);
    w.WriteXref();
    w.WriteTrailer();
  }
};

// Pixel (x, y) in points from the bottom left, of a page rendered at 72 dpi.
const std::uint8_t* PixelAt(const Image& image, int x, int y) { return image.At(x, image.height - 1 - y); }

void ExpectColour(const Image& image, int x, int y, int r, int g, int b, const char* what) {
  const std::uint8_t* p = PixelAt(image, x, y);
  EXPECT_NEAR(p[0], r, 40) << what << " at " << x << "," << y;
  EXPECT_NEAR(p[1], g, 40) << what << " at " << x << "," << y;
  EXPECT_NEAR(p[2], b, 40) << what << " at " << x << "," << y;
}

TEST(PdfDocumentTest, FullPageChecksAndRendersAsDrawn) {
  const std::string dir = TempDir("document");
  const std::string path = dir + "/doc.pdf";
  Document doc(u"Test Face");
  {
    CPDFWriter writer(path);
    ASSERT_TRUE(writer.IsOpen());
    doc.Write(writer);
    EXPECT_EQ(writer.FindFontEntry(77).fontName, "Test Face");
    ASSERT_TRUE(writer.Close());
  }
  const std::string pdf = ReadFile(path);
  EXPECT_NE(pdf.find("/F (C:\\\\a\\(1\\).txt)"), std::string::npos);
  EXPECT_NE(pdf.find("/BaseFont /Test#20Face\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/W [\r\n65 [600]\r\n67 [800]\r\n]"), std::string::npos);
  EXPECT_NE(pdf.find("/GS50 "), std::string::npos);
  EXPECT_NE(pdf.find("/ca 0.500"), std::string::npos);
  EXPECT_EQ(pdf.find("/F78 "), std::string::npos);  // a font showing nothing is not listed
  EXPECT_EQ(pdf.find("/P32 "), std::string::npos);  // a texture without its image is not written

  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'", &output), 0) << output;
  ASSERT_EQ(RunCommand("pdftoppm -r 72 '" + path + "' '" + dir + "/page'", &output), 0) << output;
  Image page;
  ASSERT_TRUE(mv::test::ReadPpm(dir + "/page-1.ppm", page));
  ASSERT_EQ(page.width, 200);
  ExpectColour(page, 35, 35, 255, 0, 0, "red square");
  int green = 0, white = 0;
  for (int y = 15; y < 55; ++y)
    for (int x = 75; x < 125; ++x) {
      const std::uint8_t* p = PixelAt(page, x, y);
      if (p[0] < 60 && p[1] > 90 && p[1] < 170 && p[2] < 60) ++green;
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
    }
  EXPECT_GT(green, 500) << "hatch bands";
  EXPECT_GT(white, 500) << "hatch gaps";
  ExpectColour(page, 142, 35, 0, 0, 255, "gradient start");
  ExpectColour(page, 188, 35, 255, 0, 0, "gradient end");
  ExpectColour(page, 20, 100, 255, 0, 0, "picture top left");
  ExpectColour(page, 40, 100, 0, 255, 0, "picture top right");
  ExpectColour(page, 20, 80, 0, 0, 255, "picture bottom left");
  ExpectColour(page, 40, 80, 255, 255, 0, "picture bottom right");
  ExpectColour(page, 80, 100, 0, 0, 0, "opaque half");
  ExpectColour(page, 80, 80, 255, 255, 255, "transparent half");
  ExpectColour(page, 130, 90, 128, 128, 128, "half-transparent black");
  ExpectColour(page, 175, 90, 255, 0, 255, "texture");
  ExpectColour(page, 45, 150, 0, 0, 0, "glyph A");
  ExpectColour(page, 105, 150, 0, 0, 0, "composite glyph C");
  ExpectColour(page, 45, 185, 255, 255, 255, "above the glyphs");

  ASSERT_EQ(RunCommand("pdffonts '" + path + "'", &output), 0) << output;
  EXPECT_NE(output.find("CID TrueType"), std::string::npos) << output;
  EXPECT_NE(output.find("Identity-H       yes"), std::string::npos) << output;  // embedded
}

// A hatch's bitmap rows run top to bottom on the page, as on the screen: the
// diagonal of pattern 4 falls to the right, that of pattern 5 rises.
TEST(PdfDocumentTest, HatchRowsRunDownThePage) {
  for (const auto& [hatch, fallsRight] : {std::pair{4, true}, std::pair{5, false}}) {
    SCOPED_TRACE(hatch);
    const std::string dir = TempDir("hatch" + std::to_string(hatch));
    const std::string path = dir + "/doc.pdf";
    Document doc(u"Test Face");
    doc.hatch = hatch;
    doc.hatches = {hatch};
    {
      CPDFWriter writer(path);
      ASSERT_TRUE(writer.IsOpen());
      doc.Write(writer);
      ASSERT_TRUE(writer.Close());
    }
    std::string output;
    ASSERT_EQ(RunCommand("pdftoppm -r 72 '" + path + "' '" + dir + "/page'", &output), 0) << output;
    Image page;
    ASSERT_TRUE(mv::test::ReadPpm(dir + "/page-1.ppm", page));
    auto ink = [&](int x, int y) { return PixelAt(page, x, y)[0] < 100 && PixelAt(page, x, y)[1] < 200; };
    int falling = 0, rising = 0;  // ink beside ink one point lower, to the right or to the left
    for (int y = 16; y < 54; ++y)
      for (int x = 76; x < 124; ++x) {
        if (!ink(x, y)) continue;
        falling += ink(x + 1, y - 1);
        rising += ink(x - 1, y - 1);
      }
    EXPECT_GT(fallsRight ? falling : rising, 100);
    EXPECT_EQ(fallsRight ? rising : falling, 0);
  }
}

TEST(PdfDocumentTest, FontFallsBackWhenItsMapIsUnusable) {
  const std::string path = TempDir("fallback") + "/doc.pdf";
  Document doc(u"Broken");
  CPDFWriter writer(path);
  doc.Write(writer);
  EXPECT_EQ(writer.FindFontEntry(77).fontName, "Arial Unicode MS");
  EXPECT_TRUE(writer.FindFontEntry(77).faceName == u"Arial Unicode MS");
  ASSERT_TRUE(writer.Close());
  const std::string pdf = ReadFile(path);
  EXPECT_NE(pdf.find("/BaseFont /Arial#20Unicode#20MS\r\n"), std::string::npos);
  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'", &output), 0) << output;
}

TEST(PdfDocumentTest, UnreadableFontsStillGiveAValidFile) {
  const std::string path = TempDir("nofont") + "/doc.pdf";
  Document doc(u"Nowhere");
  CPDFWriter writer(path);
  doc.Write(writer);
  doc.fonts.clear();
  EXPECT_EQ(writer.FindFontEntry(77).fontName, "Arial");
  ASSERT_TRUE(writer.Close());
  const std::string pdf = ReadFile(path);
  EXPECT_EQ(pdf.find("/FontFile2"), std::string::npos);
  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'", &output), 0) << output;
}

}  // namespace
