#include "exchange/export/eps_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "exchange/export/export_internal.h"
#include "exchange/export/gradient_samples.h"
#include "test_support.h"

namespace {

using mv::test::FillRect;
using mv::test::Image;
using mv::test::ReadFile;
using mv::test::RunCommand;
using mv::test::TempDir;
using Glyph = CEpsfWriter::Glyph;

mv::FontFileData TestFonts(std::u16string_view face, std::uint8_t, bool) {
  if (face == u"Test Face") return {mv::test::BuildTestFont(), 0};
  return {};
}

// The text between the prolog's end and "%%EOF" of a file drawn by `draw`.
std::string Body(const std::function<void(CEpsfWriter&)>& draw) {
  const std::string path = TempDir("eps_body") + "/body.eps";
  {
    CEpsfWriter writer(path);
    EXPECT_TRUE(writer.IsOpen());
    writer.WriteProlog(100, 100);
    writer.WriteType3Fonts({});
    draw(writer);
    writer.WriteEpsEnd();
  }
  const std::string eps = ReadFile(path);
  const auto from = eps.find("%%EndSetup\r\n") + 12;
  return eps.substr(from, eps.rfind("%%EOF") - from);
}

// Renders the EPS at `path` at `dpi` through Ghostscript into `page`;
// `alphaBits` 4 smooths edges as viewers on the screen do.
void Render(const std::string& path, Image& page, int dpi = 72, int alphaBits = 1) {
  std::string output;
  ASSERT_EQ(RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage '" + path + "'", &output), 0) << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  const std::string ppm = path + ".ppm";
  ASSERT_EQ(RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -r" + std::to_string(dpi) + " -dGraphicsAlphaBits=" + std::to_string(alphaBits) +
                    " -sDEVICE=ppmraw -o '" + ppm + "' '" + path + "'",
                &output),
            0)
      << output;
  ASSERT_TRUE(mv::test::ReadPpm(ppm, page));
}

TEST(EpsWriterTest, OperationsWriteFixedText) {
  struct Case {
    const char* name;
    std::function<void(CEpsfWriter&)> draw;
    const char* want;
  };
  const Case kCases[] = {
      {"path", [](CEpsfWriter& w) { w.NewPath(); w.MoveTo(1, 2); w.LineTo(3, 4); w.CurveTo(1, 2, 3, 4, 5, 6); w.ClosePath(); w.Stroke(); },
       "newpath\r\n1.0000 2.0000 m\r\n3.0000 4.0000 l\r\n1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 c\r\nclosepath\r\nstroke\r\n"},
      {"line state", [](CEpsfWriter& w) { w.SetLineWidth(0); w.SetDash({2, 1}); w.SetLineCap(0); w.SetLineJoin(2); },
       "0.000 setlinewidth\r\n[2.000 1.000 ] 0 setdash\r\n1 setlinecap\r\n1 setlinejoin\r\n"},
      {"colours", [](CEpsfWriter& w) { w.SetColor(1, 0, 0, 0, 0, false); w.SetColor(0, 0, 0, 1, 1, true); },
       "1.000 0.000 0.000 setrgbcolor\r\n0.000 0.000 0.000 1.000 setcmykcolor\r\n"},
      {"opacity and texture write nothing", [](CEpsfWriter& w) { w.SetOpacity(50, true); w.SetTexturePattern(3); }, ""},
      {"text codes without a font list", [](CEpsfWriter& w) { w.SetFont(5, 12); w.ShowText(1, 2, u"A\u012C", 0.5f); },
       "/F5 findfont 12.000 scalefont setfont\r\n1.000 2.000 m\r\n28.648 rotate\r\n(\\101\\054) show\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Body(c.draw), c.want);
  }
}

TEST(EpsWriterTest, HatchesAndGradients) {
  const std::string hatch3 = Body([](CEpsfWriter& w) { w.SetHatchPattern(0, 0, 1, 0, 0, 3); });
  EXPECT_NE(hatch3.find("/PatternType 1 /PaintType   1 /TilingType  1\r\n/BBox [0 0 8.0000 8.0000]\r\n"
                        "/XStep 8.0000 /YStep 8.0000\r\n/PaintProc\r\n{\r\nbegin\r\n0.000 0.000 1.000 setrgbcolor\r\n"
                        "0 setlinewidth\r\n"),
            std::string::npos);
  // A vertical line in column 4: every row paints only its fourth bit.
  EXPECT_NE(hatch3.find("8 8 false [1 0 0 -1 0 8] <\r\nEFEFEFEFEFEFEFEF> imagemask\r\n"), std::string::npos);
  EXPECT_NE(hatch3.find("makepattern\r\n/cp3 exch def\r\n/Pattern setcolorspace\r\ncp3 setcolor\r\n"), std::string::npos);
  EXPECT_NE(Body([](CEpsfWriter& w) { w.SetHatchPattern(0, 0, 0, 0, 0, 1); }).find("4 4 2.5000 0 360 arc eofill"),
            std::string::npos);

  PdfGradientEntry radial;
  radial.type = 65;
  radial.color1 = {255, 0, 0, 0, 0};
  radial.color2 = {0, 0, 255, 0, 0};
  radial.x0 = 0;
  radial.y0 = 100;
  radial.x1 = 200;
  radial.y1 = 0;
  radial.type = 61;
  const std::string shading = Body([&](CEpsfWriter& w) { w.SetGradient(radial); });
  EXPECT_NE(shading.find("/ShadingType 3\r\n/ColorSpace /DeviceRGB\r\n/AntiAlias true\r\n"
                         "/Coords [40.000 80.000 100.000 40.000 80.000 10.000]\r\n"),
            std::string::npos);
  EXPECT_NE(shading.find("/DataSource <\r\n00 00 FF\r\nFF 00 00\r\n>\r\n"), std::string::npos);
  radial.type = 60;
  const std::string sampled = Body([&](CEpsfWriter& w) { w.SetGradient(radial); });
  EXPECT_NE(sampled.find("/Matrix [200.000 0 0 100.000 0.000 0.000]\r\n"), std::string::npos);
  EXPECT_NE(sampled.find("/Size [ 31 31 ]"), std::string::npos);
}

TEST(EpsWriterTest, PrologAndTypeThreeFonts) {
  const std::string path = TempDir("eps_fonts") + "/fonts.eps";
  std::vector<CEpsFontDesc> fonts(2);
  fonts[0].fontNumber = 9;
  fonts[0].faceName = u"Test Face";
  fonts[0].usedChars = {u'A', u'B', u' '};
  fonts[1].fontNumber = 10;  // no characters: no definition
  {
    CEpsfWriter writer(path);
    writer.SetFontSource(TestFonts);
    writer.SetFontList(&fonts);
    writer.WriteProlog(595.276f, 841.89f);
    writer.WriteType3Fonts(fonts);
    writer.SetFont(9, 10);
    EXPECT_EQ(writer.GlyphOf(u'B').code, 1);
    EXPECT_EQ(writer.GlyphOf(u'Z').code, u'Z');
    writer.WriteEpsEnd();
  }
  const std::string eps = ReadFile(path);
  EXPECT_EQ(eps.substr(0, 25), "%!PS-Adobe-3.0 EPSF-3.0\r\n");
  EXPECT_NE(eps.find("%%BoundingBox: 0 0 596 842\r\n%%HiResBoundingBox: 0 0 595.276 841.890\r\n"), std::string::npos);
  EXPECT_NE(eps.find("/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\r\n"
                     "    Encoding 0 /U+0041 put\r\n    Encoding 1 /U+0042 put\r\n    Encoding 2 /U+0020 put\r\n"),
            std::string::npos);
  EXPECT_NE(eps.find("/CharProcs 4 dict def"), std::string::npos);
  EXPECT_NE(eps.find("/Widths 4 dict def"), std::string::npos);
  // The font's em is 1000 units; glyph units are 1000/0.6 per em.
  EXPECT_NE(eps.find("/U+0041 1000 def"), std::string::npos);
  EXPECT_NE(eps.find("/U+0041 {\r\n166.6667 0.0000 m\r\n"), std::string::npos);
  // B's quadratic bump becomes one cubic through the control point's thirds.
  EXPECT_NE(eps.find("/U+0042 {\r\n166.6667 0.0000 m\r\n444.444 1000.000 722.222 1000.000 1000.0000 0.0000 c\r\n"),
            std::string::npos);
  EXPECT_EQ(eps.find("/U+0020 {"), std::string::npos);  // a character the font lacks draws nothing
  EXPECT_NE(eps.find("/F9 exch definefont pop"), std::string::npos);
  EXPECT_EQ(eps.find("/F10 exch definefont"), std::string::npos);
}

TEST(EpsWriterTest, GhostscriptRendersWhatWasDrawn) {
  const std::string dir = TempDir("eps_render");
  const std::string path = dir + "/page.eps";
  std::vector<CEpsFontDesc> fonts(1);
  fonts[0].fontNumber = 9;
  fonts[0].faceName = u"Test Face";
  fonts[0].usedChars = {u'C', u'A'};
  std::vector<std::uint8_t> pixels = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 255, 255};
  PdfImageEntry image{1, 0, 2, 2, 8, pixels.data(), 0};
  PdfGradientEntry gradient;
  gradient.type = 51;
  gradient.color1 = {255, 0, 0, 0, 0};
  gradient.color2 = {0, 0, 255, 0, 0};
  gradient.x0 = 140;
  gradient.y0 = 60;
  gradient.x1 = 190;
  gradient.y1 = 10;
  {
    CEpsfWriter writer(path);
    ASSERT_TRUE(writer.IsOpen());
    writer.SetFontSource(TestFonts);
    writer.SetFontList(&fonts);
    writer.WriteProlog(200, 200);
    writer.WriteType3Fonts(fonts);
    writer.SetColor(1, 0, 0, 0, 0, true);
    FillRect(writer, 10, 10, 60, 60);
    writer.SetHatchPattern(0, 0.5f, 0, 0, 0, 22);
    FillRect(writer, 70, 10, 130, 60);
    writer.SetGradient(gradient);
    FillRect(writer, 140, 10, 190, 60);
    writer.DrawImage(image, 10, 70, 40, 40, 0);
    writer.SetColor(0, 0, 0, 0, 0, true);
    writer.BeginText();
    writer.SetFont(9, 50);
    writer.ShowChar(20, 130, u'A', 0);
    writer.EndText();
    writer.BeginText();
    writer.SetFont(9, 50);
    writer.ShowText(80, 130, u"C", 0);
    writer.EndText();
    writer.WriteEpsEnd();
    ASSERT_TRUE(writer.Close());
  }
  Image page;
  ASSERT_NO_FATAL_FAILURE(Render(path, page));
  ASSERT_EQ(page.width, 200);
  const auto at = [&](int x, int y) { return page.At(x, page.height - 1 - y); };
  const auto expect = [&](int x, int y, int r, int g, int b, const char* what) {
    EXPECT_NEAR(at(x, y)[0], r, 40) << what;
    EXPECT_NEAR(at(x, y)[1], g, 40) << what;
    EXPECT_NEAR(at(x, y)[2], b, 40) << what;
  };
  expect(35, 35, 255, 0, 0, "red square");
  expect(142, 35, 0, 0, 255, "gradient start");
  expect(188, 35, 255, 0, 0, "gradient end");
  expect(20, 100, 255, 0, 0, "picture top left");
  expect(40, 80, 255, 255, 0, "picture bottom right");
  expect(45, 150, 0, 0, 0, "glyph A");
  expect(105, 150, 0, 0, 0, "composite glyph C");
  expect(45, 185, 255, 255, 255, "above the glyphs");
  int green = 0, white = 0;
  for (int y = 15; y < 55; ++y)
    for (int x = 75; x < 125; ++x) {
      const std::uint8_t* p = at(x, y);
      if (p[0] < 60 && p[1] > 90 && p[1] < 170 && p[2] < 60) ++green;
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
    }
  EXPECT_GT(green, 500) << "hatch bands";
  EXPECT_GT(white, 500) << "hatch gaps";
}

// A hatch tile lies on the page as its bitmap does on the screen: first row
// at the top, high bit at the left. The patterns here change under a half
// turn or a mirror, so a tile turned or flipped cannot pass.
TEST(EpsWriterTest, HatchTilesLieAsTheirBitmaps) {
  for (const int hatch : {2, 4, 13, 18, 37}) {
    SCOPED_TRACE(hatch);
    const std::string path = TempDir("eps_hatch" + std::to_string(hatch)) + "/tile.eps";
    {
      CEpsfWriter writer(path);
      ASSERT_TRUE(writer.IsOpen());
      writer.WriteProlog(32, 32);
      writer.WriteType3Fonts({});
      writer.SetHatchPattern(0, 0, 0, 0, 0, hatch);
      FillRect(writer, 0, 0, 32, 32);
      writer.WriteEpsEnd();
      ASSERT_TRUE(writer.Close());
    }
    // Four pixels a point, read at the middle of each cell.
    Image page;
    ASSERT_NO_FATAL_FAILURE(Render(path, page, 288));
    ASSERT_EQ(page.height, 128);
    // The tiles start at the page's bottom edge, a whole number of tiles
    // below its top: cell row y shows bitmap row y mod 8.
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool ink = (mv::HatchRow(hatch, y % 8) & (0x80 >> (x % 8))) == 0;
        wrong += ink != (page.At(4 * x + 2, 4 * y + 2)[0] < 128);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A hatch or the centre gradient fills as much of its area as the PDF
// export's does, at a resolution that does not fall on the point grid, with
// and without smoothed edges: the tile's bits are not filled square by
// square (widened when not smoothed, seams showing the page when smoothed),
// and the gradient reaches its outer colour at the corners, not the sides.
TEST(EpsWriterTest, FillsCoverAsMuchAsInThePdf) {
  struct Case {
    const char* name;
    int hatch, gradient;  // one of them
  };
  const Case kCases[] = {{"dots 10", 10, 0}, {"grid 8", 8, 0}, {"diagonals 21", 21, 0}, {"centre gradient", 0, 65}};
  for (const Case& c : kCases) {
    // Black on white: the share of ink the PDF's tile or grid gives.
    double want = 0;
    if (c.hatch != 0) {
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) want += (mv::HatchRow(c.hatch, r) >> b & 1) == 0 ? 1.0 / 64 : 0;
    } else {
      const std::vector<std::uint8_t> grid =
          mv::GradientSamples(c.gradient, {0, 0, 0}, {255, 255, 255}, mv::GradientTarget::kPdf);
      for (std::size_t i = 0; i < grid.size(); i += 3) want += (255 - grid[i]) / 255.0;
      want /= static_cast<double>(grid.size() / 3);
    }
    const std::string path = TempDir("eps_cover") + "/cover.eps";
    {
      CEpsfWriter writer(path);
      ASSERT_TRUE(writer.IsOpen());
      writer.WriteProlog(64, 64);
      writer.WriteType3Fonts({});
      PdfGradientEntry g;
      g.type = c.gradient;
      g.color1 = {0, 0, 0, 0, 0};
      g.color2 = {255, 255, 255, 0, 0};
      g.x0 = 0, g.y0 = 64, g.x1 = 64, g.y1 = 0;
      if (c.hatch != 0) writer.SetHatchPattern(0, 0, 0, 0, 0, c.hatch);
      else writer.SetGradient(g);
      FillRect(writer, 0, 0, 64, 64);
      writer.WriteEpsEnd();
      ASSERT_TRUE(writer.Close());
    }
    for (const int alphaBits : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", alpha bits " + std::to_string(alphaBits));
      Image page;
      ASSERT_NO_FATAL_FAILURE(Render(path, page, 100, alphaBits));
      double ink = 0;
      for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) ink += (255 - page.At(x, y)[0]) / 255.0;
      EXPECT_NEAR(ink / (page.width * page.height), want, 0.04);
    }
  }
}

// A show string holds bytes: characters past a font's 256th go to a further
// Type 3 font, and text switches to it and back where its characters do.
TEST(EpsWriterTest, CharactersPastTheTwoHundredFiftySixthKeepTheirGlyphs) {
  const std::string path = TempDir("eps_many_chars") + "/many.eps";
  std::vector<CEpsFontDesc> fonts(1);
  fonts[0].fontNumber = 9;
  fonts[0].faceName = u"Test Face";
  fonts[0].usedChars = {u'C'};
  for (char16_t ch = 0x100; fonts[0].usedChars.size() < 298; ++ch) fonts[0].usedChars.push_back(ch);
  fonts[0].usedChars.push_back(u'A');  // position 298: second font, code 42
  fonts[0].usedChars.push_back(u'B');
  {
    CEpsfWriter writer(path);
    ASSERT_TRUE(writer.IsOpen());
    writer.SetFontSource(TestFonts);
    writer.SetFontList(&fonts);
    writer.WriteProlog(200, 100);
    writer.WriteType3Fonts(fonts);
    writer.SetColor(0, 0, 0, 0, 0, true);
    writer.BeginText();
    writer.SetFont(9, 50);
    const Glyph a = writer.GlyphOf(u'A');
    EXPECT_EQ(a.block, 1u);
    EXPECT_EQ(a.code, 42);
    writer.ShowText(20, 30, u"CA", 0);
    writer.EndText();
    writer.BeginText();
    writer.SetFont(9, 50);
    writer.ShowText(120, 30, u"AC", 0);
    writer.EndText();
    writer.WriteEpsEnd();
    ASSERT_TRUE(writer.Close());
  }
  const std::string eps = ReadFile(path);
  EXPECT_NE(eps.find("/F9 exch definefont pop"), std::string::npos);
  EXPECT_NE(eps.find("/F9_1 exch definefont pop"), std::string::npos);
  EXPECT_EQ(eps.find("/Encoding 300"), std::string::npos);
  EXPECT_NE(eps.find("    Encoding 42 /U+0041 put\r\n    Encoding 43 /U+0042 put\r\n/CharProcs 45 dict def"),
            std::string::npos);
  EXPECT_NE(eps.find("20.000 30.000 m\r\n(\\000) show\r\n/F9_1 findfont 50.000 scalefont setfont\r\n(\\052) show\r\n"),
            std::string::npos);
  EXPECT_NE(eps.find("120.000 30.000 m\r\n/F9_1 findfont 50.000 scalefont setfont\r\n(\\052) show\r\n"
                     "/F9 findfont 50.000 scalefont setfont\r\n(\\000) show\r\n"),
            std::string::npos);

  Image page;
  ASSERT_NO_FATAL_FAILURE(Render(path, page));
  // A and C are both the square 100..900 x 0..800 of a 1000-unit em, A
  // advancing by 600: at 50 points, C of "CA" covers x 25..65 and A 55..95.
  const auto dark = [&](int x0, int x1) {
    int n = 0;
    for (int y = 35; y < 65; ++y)
      for (int x = x0; x < x1; ++x) n += page.At(x, page.height - 1 - y)[0] < 80;
    return n;
  };
  EXPECT_GT(dark(26, 50), 500) << "C of the first font";
  EXPECT_GT(dark(70, 94), 500) << "A of the second font, after C";
  EXPECT_GT(dark(126, 150), 500) << "A leading a text";
  EXPECT_GT(dark(170, 194), 500) << "C after A";
}

}  // namespace
