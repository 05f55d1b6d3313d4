// Paragraph bullets in the PDF, EPS and SVG exports: each bullet stands
// where the page drawing puts it (the hanging indent's left edge, on its
// line's baseline) in its own face, size and colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/export/eps_save.h"
#include "exchange/export/font_collection.h"
#include "exchange/export/pdf_save.h"
#include "exchange/export/svg_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/installed_fonts.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "recording_writer.h"
#include "test_support.h"

namespace {

using mv::test::ReadFile;
using mv::test::RunCommand;
using mv::test::TempDir;

constexpr double kHanging = 60;  // document units between a bullet and its text
constexpr int kTextSize = 24;
const std::string kBulletUtf8 = "\xE2\x80\xA2";

class BulletExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CIndexDecoder::SetInstalledFonts(MachineFontList());  // as the program does at start
  }
  static void TearDownTestSuite() { CIndexDecoder::SetInstalledFonts(nullptr); }

  // A box with the two paragraphs "One" and "Two" in black 24-point sans,
  // bulleted in red serif at half size with a hanging indent.
  void SetUp() override {
    page = &doc.AddPage(u"List");
    doc.BeginChange(false);
    auto made = CMVShape::CreateAtPoint(page, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 200);
    made->AddRectangleGeometry(200, 200, 1400, 700);
    made->SetShadowPattern(nullptr, 0);
    auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
    auto text = CMVText::CreateForPaint(box);
    text->SetTextString(u"One\nTwo", 7);
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet& run = *text->GetCharacter(0);
    run.SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
    run.SetSize(kTextSize);
    run.SetColor(MV_COLOR(kColorRgb));
    CMVParaProps& para = *text->GetParagraph(0);
    para.horizontalAlign.SetByte(CMVParaProps::kLeft);
    para.leftIndent.SetDouble(kHanging);
    para.firstIndent.SetDouble(-kHanging);
    para.bullet.SetByte(CMVParaProps::kCharBullet);
    para.bulletFont.SetInt(doc.GetIndexDecoder().AddFont(u"DejaVu Serif"));
    para.bulletSize.SetShort(50);
    para.bulletColor.SetColor(MV_COLOR(kColorRgb | 0x0000FF));
    box.SetTextBlock(std::move(text));
    (void)doc.EndChange(false);
  }

  // The PDF and EPS exports' shared drawing pass over the page, recorded;
  // the pass's scale.
  double RecordPage(mv::test::RecordingWriter& writer) {
    CEPSFSave save;
    save.SetDocument(&doc);
    save.SetWriter(&writer);
    save.SetPageHeight(1000);
    save.DrawPageObjects(*page);
    save.SetWriter(nullptr);
    return save.GetScale();
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

// The PDF and EPS exports share the drawing pass: checked at the writer.
TEST_F(BulletExport, DrawingPassShowsEachBulletBesideItsParagraph) {
  mv::test::RecordingWriter writer;
  const double scale = RecordPage(writer);

  std::vector<const mv::test::RecordingWriter::Shown*> bullets, firsts;
  for (const auto& shown : writer.shown) {
    if (shown.text == u"\u2022") bullets.push_back(&shown);
    if (shown.text == u"O" || shown.text == u"T") firsts.push_back(&shown);
  }
  ASSERT_EQ(bullets.size(), 2u);
  ASSERT_EQ(firsts.size(), 2u);
  const std::array<float, 3> red{1, 0, 0}, black{0, 0, 0};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(firsts[i]->x - bullets[i]->x, kHanging * scale, 0.01) << "the hanging indent";
    EXPECT_FLOAT_EQ(bullets[i]->y, firsts[i]->y) << "on its line's baseline";
    EXPECT_FLOAT_EQ(bullets[i]->size, kTextSize / 2.0f);
    EXPECT_EQ(bullets[i]->fill, red);
    EXPECT_EQ(bullets[i]->stroke, red);
    EXPECT_EQ(firsts[i]->fill, black) << "the bullet's colour stays its own";
    EXPECT_EQ(bullets[i]->fontKey, FontKey(u"DejaVu Serif", 0));
    EXPECT_EQ(firsts[i]->fontKey, FontKey(u"DejaVu Sans", 0));
  }
  EXPECT_GT(bullets[0]->y, bullets[1]->y) << "the second paragraph's bullet lies below the first (y up)";

  // The bullet's face is collected for embedding with the bullet in it.
  CEPSFSave eps;
  eps.SetDocument(&doc);
  eps.RegisterPageObjects(*page);
  bool serifHasBullet = false;
  for (const auto& font : eps.Fonts())
    if (font.faceName == u"DejaVu Serif")
      serifHasBullet = std::find(font.usedChars.begin(), font.usedChars.end(), u'\u2022') != font.usedChars.end();
  EXPECT_TRUE(serifHasBullet);
}

// Glyphs are placed by the widths of the face the text was measured with, so
// that face is the one shown: a face the machine lacks shows as its stand-in
// (Carlito for Calibri), a face named in other letter case as itself.
TEST_F(BulletExport, TextShowsInTheFaceItWasMeasuredWith) {
  CMVText& text = *page->GetPaintAt(0)->GetTextBlockIfAny();
  const struct {
    const char16_t* named;
    const char16_t* shown;
  } kCases[] = {{u"Nowhere Grotesk", nullptr}, {u"Calibri", u"Carlito"}, {u"dejavu sans", u"dejavu sans"}};
  for (const auto& c : kCases) {
    const int font = doc.GetIndexDecoder().AddFont(c.named);
    text.GetCell(85, 0, 0)->SetInt(font);
    mv::test::RecordingWriter writer;
    static_cast<void>(RecordPage(writer));
    const std::u16string shown = c.shown ? c.shown : doc.GetIndexDecoder().GetUsableFontEntry(font).FaceName();
    EXPECT_NE(shown, u"Nowhere Grotesk");
    bool found = false;
    for (const auto& glyph : writer.shown) {
      if (glyph.text != u"O") continue;
      found = true;
      EXPECT_EQ(glyph.fontKey, FontKey(shown, 0)) << mv::Utf16ToUtf8(c.named);
    }
    EXPECT_TRUE(found);
  }
}

// The bullets reach a real PDF: pdftotext finds them where the page has them.
TEST_F(BulletExport, PdfFileHasTheBulletsAtTheHangingIndent) {
  if (!mv::test::HaveTool("pdftotext") || !mv::test::HaveTool("qpdf")) GTEST_SKIP() << "poppler-utils and qpdf";
  const std::string dir = TempDir("bullet_pdf");
  const std::string pdf = dir + "/list.pdf";
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, pdf, false));
  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check " + pdf, &output), 0) << output;
  ASSERT_EQ(RunCommand("pdftotext -bbox " + pdf + " -", &output), 0) << output;

  struct Word {
    double x0, y0, x1, y1;
  };
  std::vector<Word> bullets;
  std::vector<Word> words;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), word); it != std::sregex_iterator(); ++it) {
    const Word w{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
    if ((*it)[5] == kBulletUtf8) bullets.push_back(w);
    else if ((*it)[5] == "One" || (*it)[5] == "Two") words.push_back(w);
  }
  ASSERT_EQ(bullets.size(), 2u) << output;
  ASSERT_EQ(words.size(), 2u) << output;
  // Top to bottom, whatever order the extraction lists them in.
  const auto byTop = [](const Word& a, const Word& b) { return a.y0 < b.y0; };
  std::sort(bullets.begin(), bullets.end(), byTop);
  std::sort(words.begin(), words.end(), byTop);
  const double indent = kHanging * CUniSave::kDefaultScale;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // pdftotext starts a word at its first glyph's origin.
    EXPECT_NEAR(words[i].x0 - bullets[i].x0, indent, 0.5);
    const double middle = (bullets[i].y0 + bullets[i].y1) / 2;
    EXPECT_GT(middle, words[i].y0);
    EXPECT_LT(middle, words[i].y1);
    EXPECT_LT(bullets[i].y1 - bullets[i].y0, words[i].y1 - words[i].y0) << "half the text's size";
  }
  EXPECT_NEAR(bullets[1].y0 - bullets[0].y0, words[1].y0 - words[0].y0, 0.5) << "one bullet a paragraph";
}

// SVG: one span per bullet, on the line's baseline as its characters are.
TEST_F(BulletExport, SvgHasABulletSpanAtEachFirstLine) {
  const std::string dir = TempDir("bullet_svg");
  const std::string path = dir + "/list.svg";
  {
    CNewXmlArch archive;
    ASSERT_TRUE(archive.OpenFile(path));
    CSvgXmlSerializer writer;
    ASSERT_TRUE(writer.SvgExport(archive, doc, page));
    ASSERT_TRUE(archive.Close());
  }
  const std::string svg = ReadFile(path);
  // Each span: its style, fill, the x and y of its first character, and
  // its characters (one span a line: "One" and "Two").
  struct Span {
    std::string style, fill;
    std::vector<double> xs, ys;
    std::string data;
  };
  const auto numbers = [](const std::string& list) {
    std::vector<double> out;
    std::istringstream in(list);
    for (double v; in >> v;) out.push_back(v);
    return out;
  };
  std::vector<Span> bullets, words;
  const std::regex span(R"re(<tspan style='([^']*)' stroke='[^']*' fill='([^']*)' opacity='[^']*' x='([^']*)' y='([^']*)'>([^<]*)</tspan>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), span); it != std::sregex_iterator(); ++it) {
    Span s{(*it)[1], (*it)[2], numbers((*it)[3]), numbers((*it)[4]), (*it)[5]};
    if (s.data == "&#x2022;") bullets.push_back(s);
    else if (s.data == "One" || s.data == "Two") words.push_back(s);
  }
  ASSERT_EQ(bullets.size(), 2u) << svg;
  ASSERT_EQ(words.size(), 2u) << svg;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(bullets[i].xs.size(), 1u);
    ASSERT_EQ(bullets[i].ys.size(), 1u);
    ASSERT_EQ(words[i].xs.size(), 1u);
    ASSERT_EQ(words[i].ys.size(), 1u);
    // 'O' and 'T' begin the paragraphs.
    EXPECT_NEAR(words[i].xs[0] - bullets[i].xs[0], kHanging, 0.01);
    EXPECT_NEAR(words[i].ys[0], bullets[i].ys[0], 0.01);
    EXPECT_EQ(bullets[i].fill, "rgb(255,0,0)");
    EXPECT_NE(bullets[i].style.find("font-family:DejaVu Serif"), std::string::npos) << bullets[i].style;
  }
  EXPECT_EQ(words[0].fill, "rgb(0,0,0)");
  const auto sizeOf = [](const std::string& style) { return std::stoi(style.substr(style.find(':') + 1)); };
  EXPECT_NEAR(sizeOf(bullets[0].style) * 2, sizeOf(words[0].style), 1);
}

}  // namespace
