// The SVG export: the shared item helpers, and a document of every kind of
// object exported and checked with xmllint (well-formed), rendered by
// rsvg-convert and compared with the program's own drawing of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/hyperlink_book.h"
#include "exchange/export/svg_serializer.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/tests/reader_services.h"
#include "fileformat/xml/new_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "test_support.h"

namespace {

using mv::test::HaveTool;
using mv::test::ReadFile;
using mv::test::RunCommand;
using mv::test::TempDir;

TEST(SvgItems, IdsColoursNamesAndDashes) {
  EXPECT_EQ(CSvgXmlSerializer::SanitizeId("MVArrow3_rgb(255,0,0)_size_2"), "MVArrow3_rgb_255_0_0__size_2");
  EXPECT_EQ(CSvgXmlSerializer::FormatRgb(RGB(64, 128, 255)), "rgb(64,128,255)");
  EXPECT_EQ(CSvgXmlSerializer::FormatRgb(0xFFFFFFFFu), "rgb(255,255,255)");

  CSvgXmlSerializer names;
  EXPECT_FALSE(names.RegisterName("MVPattern5rgb_0_0_0_"));
  EXPECT_TRUE(names.RegisterName("MVPattern5RGB_0_0_0_")) << "names compare without letter case";
  EXPECT_FALSE(names.RegisterName("MVPattern6rgb_0_0_0_"));

  struct Dash {
    const char* name;
    int pattern, weight;
    const char* want;
  };
  const Dash dashes[] = {
      {"pattern 2 weight 3", 2, 3, "80,40"},
      {"pattern 2 weight 1 truncates", 2, 1, "26,13"},
      {"pattern 1 is listed (solid)", 1, 3, "200,0"},
      {"no pattern", 0, 3, ""},
      {"past the table", 16, 3, ""},
      {"six entries", 4, 3, "40,16,16,16,16,16"},
  };
  for (const Dash& d : dashes) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(CSvgXmlSerializer::DashArrayText(d.pattern, d.weight), d.want);
  }
}

// Items play back in order; wide attributes lose their apostrophes, 8-bit
// ones keep them entity-encoded; playing does not consume the list.
TEST(SvgItems, PlaybackWritesWhatWasQueued) {
  CNewXmlArch archive;
  ASSERT_TRUE(archive.OpenMemoryOutput());
  CSvgXmlSerializer writer;
  CSvgXmlSerializer::ItemList items;
  CSvgXmlSerializer::AddStartTag(items, "g");
  CSvgXmlSerializer::AddWideTextAttr(items, "a", u"it's");
  CSvgXmlSerializer::AddTextAttr(items, "b", "it's");
  CSvgXmlSerializer::AddIntAttr(items, "c", -3);
  CSvgXmlSerializer::AddDoubleAttr(items, "d", 70 * 0.01);
  CSvgXmlSerializer::AddCloseStartTag(items);
  CSvgXmlSerializer::AddCharacterData(items, u"A<B");
  CSvgXmlSerializer::AddEndElement(items);
  CNewXmlArch* target = &archive;
  // Play through a document-less export's writer: SvgExport binds it.
  CMVDocument empty;
  ASSERT_TRUE(writer.SvgExport(*target, empty));
  writer.PlayItems(items);
  writer.PlayItems(items);
  ASSERT_TRUE(archive.Close());
  const std::string out = archive.GetMemoryOutput();
  const std::string element = "<g a='it_s' b='it&apos;s' c='-3' d='0.7000000000000001'>";
  const auto first = out.find(element);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(element, first + 1), std::string::npos) << "played twice";
  EXPECT_NE(out.find("A&lt;B"), std::string::npos);
}

class SvgExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  CMVShape& AddShape(CMVPage& page, std::unique_ptr<CMVShape> shape) {
    shape->SetShadowPattern(nullptr, 0);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  // A vector picture of `data` placed at `pin`, without a shadow.
  CMVPaint& AddVectorPicture(CMVPage& page, std::unique_ptr<CMVResDataVF> data, MVDPoint pin) {
    auto vector = std::make_unique<CMVVFPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
    (void)doc.GetResourceTable()->AddAndAttach(std::move(data), *vector->GetVFInterface());
    vector->SetSizeFromResource(pin);
    vector->Init();
    vector->SetShadowPattern(nullptr, 0);
    return static_cast<CMVPaint&>(doc.AddObject(std::move(vector), page, -1, nullptr));
  }

  CMVShape& Rectangle(CMVPage& page, double x0, double y0, double x1, double y1) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    return AddShape(page, std::move(shape));
  }

  CMVText& AddText(CMVShape& shape, std::u16string_view characters, std::u16string face, int size) {
    auto text = CMVText::CreateForPaint(shape);
    text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(doc.GetIndexDecoder().AddFont(face));
    run->SetSize(static_cast<std::int16_t>(size));
    run->SetColor(MV_COLOR(kColorRgb));
    CMVText& kept = *text;
    shape.SetTextBlock(std::move(text));
    return kept;
  }

  // First page: a red rectangle with a blue outline, a green ellipse, a
  // dashed line with arrowheads, a connector, a hatched box, a gradient
  // box, a half-transparent box, formatted text, a picture of four coloured
  // quadrants and a shape on a hidden layer. Second page: a linked shape.
  void Build() {
    first = &doc.AddPage(u"Plan");
    second = &doc.AddPage(u"Links");
    (void)doc.AddLayer(nullptr);
    const std::int32_t hidden = doc.AddLayer(nullptr);
    doc.BeginChange(false);

    CMVShape& box = Rectangle(*first, 200, 200, 900, 700);
    box.SetFillPattern(nullptr, 1);
    box.SetFillRGB(nullptr, RGB(230, 40, 40));
    box.SetLineRGB(nullptr, RGB(20, 40, 200));
    box.SetLineWeight(nullptr, 30);

    auto oval = CMVShape::CreateAtPoint(first, static_cast<std::uint32_t>(doc.NewObjectId()), 1100, 200);
    oval->AddEllipseGeometry(1100, 200, 1900, 700);
    CMVShape& ellipse = AddShape(*first, std::move(oval));
    ellipse.SetFillPattern(nullptr, 1);
    ellipse.SetFillRGB(nullptr, RGB(30, 170, 60));
    ellipse.SetLinePattern(nullptr, 0);

    auto made = CMVShape::CreateAtPoint(first, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 950);
    made->MakeLine({200, 950}, {1900, 950});
    CMVShape& line = AddShape(*first, std::move(made));
    line.SetLineWeight(nullptr, 16);
    line.SetLineRGB(nullptr, RGB(0, 0, 0));
    line.SetLinePattern(nullptr, 2);
    line.SetLineBegin(nullptr, 5);
    line.SetLineEnd(nullptr, 5);
    line.SetLineEndsSize(nullptr, 2);

    auto joined = CMVConnector::Create(first, static_cast<std::uint32_t>(doc.NewObjectId()));
    joined->SetLine(300, 2900, 1800, 2900);
    joined->SetShadowPattern(nullptr, 0);
    joined->SetLineWeight(nullptr, 12);
    joined->SetLineRGB(nullptr, RGB(120, 0, 160));
    (void)doc.AddObject(std::move(joined), *first, -1, nullptr);

    CMVShape& hatched = Rectangle(*first, 200, 1650, 600, 2050);
    hatched.SetFillPattern(nullptr, 6);
    hatched.SetFillRGB(nullptr, RGB(255, 255, 200));
    hatched.SetFillPatRGB(nullptr, RGB(0, 0, 160));
    CMVShape& shaded = Rectangle(*first, 1700, 1650, 2000, 2050);
    shaded.SetFillPattern(nullptr, 50);
    shaded.SetFillRGB(nullptr, RGB(255, 255, 0));
    shaded.SetFillPatRGB(nullptr, RGB(0, 120, 255));
    CMVShape& glass = Rectangle(*first, 1300, 2450, 2000, 2750);
    glass.SetFillPattern(nullptr, 1);
    glass.SetFillRGB(nullptr, RGB(0, 0, 255));
    glass.SetFillAlpha(nullptr, 50);

    CMVShape& label = Rectangle(*first, 200, 1150, 1900, 1550);
    label.SetFillPattern(nullptr, 0);
    label.SetLinePattern(nullptr, 0);
    CMVText& text = AddText(label, u"Bold it's x2", u"Liberation Sans", 40);
    std::int32_t last = 0;
    const std::int32_t bold = text.SplitRunsAt(0, 4, &last, nullptr);
    text.GetCharacter(bold)->SetStyle(CharFormatSet::kBold | CharFormatSet::kItalic | CharFormatSet::kUnderline);
    const std::int32_t raised = text.SplitRunsAt(11, 12, &last, nullptr);
    text.GetCharacter(raised)->SetPos(1);

    // Large enough that the viewer's smoothing of an enlarged picture
    // stays within a pixel of the quadrants' borders.
    constexpr int kSide = 128;
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* p = &pixels[static_cast<std::size_t>(4 * (kSide * y + x))];
        const int quadrant = (y >= kSide / 2 ? 2 : 0) + (x >= kSide / 2 ? 1 : 0);
        const std::uint8_t bgr[4][3] = {{0, 0, 255}, {0, 200, 0}, {255, 0, 0}, {0, 220, 255}};
        p[0] = bgr[quadrant][0];
        p[1] = bgr[quadrant][1];
        p[2] = bgr[quadrant][2];
        p[3] = 255;
      }
    }
    auto picture = std::make_unique<CMVRasterPicture>(first, static_cast<std::uint32_t>(doc.NewObjectId()));
    ASSERT_TRUE(picture->InitFromPixels(pixels, MVDPoint{1050, 2200}, MVDPoint{600, 600}, kSide, kSide, kSide * 4, 0));
    picture->SetShadowPattern(nullptr, 0);
    pictureId = picture->GetObjectIdValue();
    (void)doc.AddObject(std::move(picture), *first, -1, nullptr);

    // A vector picture: a blue square outlined in red.
    auto data = std::make_unique<CMVResDataVF>();
    CMVVectorFormat& format = data->EnsureVectorFormat();
    format.SetSize(300, 300);
    format.BeginBuild();
    format.SetBrushPattern(1);
    format.SetBrushBackColor(MV_COLOR(kColorRgb | 0xC80000u));
    format.SetPenColor(MV_COLOR(kColorRgb | 0x0000FFu));
    format.SetPenWidth(20);
    format.MoveTo(20, 20);
    format.LineTo(280, 20);
    format.LineTo(280, 280);
    format.LineTo(20, 280);
    format.LineTo(20, 20);
    format.EndGeometry(true, true);
    format.EndBuild();
    vectorId = AddVectorPicture(*first, std::move(data), {450, 2400}).GetObjectIdValue();

    CMVShape& secret = Rectangle(*first, 1300, 1650, 1650, 2050);
    secret.SetFillPattern(nullptr, 1);
    secret.SetFillRGB(nullptr, RGB(255, 0, 255));
    AddText(secret, u"Secret", u"Liberation Serif", 20);
    (void)secret.MoveToLayer(hidden);
    (void)doc.SetLayerVisible(nullptr, hidden, false);

    CMVShape& linked = Rectangle(*second, 200, 200, 800, 600);
    CMVHyperLink link;
    link.SetUrlTarget(u"http://example.com/plan");
    linked.SetHyperlink(doc.GetHyperlinkBook()->AddLink(link), nullptr);
    (void)doc.EndChange(false);
  }

  // Exports a page; the file's text.
  std::string Export(const std::string& path, CMVPage* page) {
    CNewXmlArch archive;
    EXPECT_TRUE(archive.OpenFile(path));
    CSvgXmlSerializer writer;
    EXPECT_TRUE(writer.SvgExport(archive, doc, page));
    EXPECT_FALSE(writer.HasError()) << mv::Utf16ToUtf8(writer.ErrorText());
    EXPECT_TRUE(archive.Close());
    return ReadFile(path);
  }

  // A PNG decoded into an RGB image.
  static mv::test::Image ReadPng(const std::string& path) {
    mv::test::Image image;
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(mv::Utf8ToUtf16(path).c_str(), &bitmap) != Gdiplus::Ok) return image;
    UINT w = 0, h = 0;
    GdipGetImageWidth(reinterpret_cast<GpImage*>(bitmap), &w);
    GdipGetImageHeight(reinterpret_cast<GpImage*>(bitmap), &h);
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) {
        ARGB c = 0;
        GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &c);
        image.rgb.push_back(static_cast<std::uint8_t>(c >> 16));
        image.rgb.push_back(static_cast<std::uint8_t>(c >> 8));
        image.rgb.push_back(static_cast<std::uint8_t>(c));
      }
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    return image;
  }

  // The first page through the program's own drawing context at `dpi`.
  mv::test::Image RenderPage(int width, int height, int dpi) {
    mv::test::Image image;
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = mv::CreateTopDownDib32(width, height, &bits);
    HDC device = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(device, bitmap);
    const RECT all{0, 0, width, height};
    ::FillSolidRect(device, &all, RGB(255, 255, 255));
    {
      CMVGdiPlusDC dc(&doc.GetIndexDecoder(), device);
      CMVTool tool(dpi, dpi, nullptr);
      tool.SetScale(1, 1);
      tool.AttachDC(&dc);
      tool.m_export = true;
      first->Draw(tool, false);
    }
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) {
      image.rgb[3 * i] = bits[4 * i + 2];
      image.rgb[3 * i + 1] = bits[4 * i + 1];
      image.rgb[3 * i + 2] = bits[4 * i];
    }
    SelectObject(device, old);
    DeleteDC(device);
    DeleteObject(bitmap);
    return image;
  }

  // Share of pixels that differ clearly, each compared with the best match
  // in its 3 x 3 neighbourhood (anti-aliasing and rounding shift edges).
  static double Mismatch(const mv::test::Image& a, const mv::test::Image& b) {
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    int bad = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int qx = std::clamp(x + dx, 0, w - 1), qy = std::clamp(y + dy, 0, h - 1);
            int diff = 0;
            for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(a.At(x, y)[c]) - int(b.At(qx, qy)[c])));
            best = std::min(best, diff);
          }
        if (best > 80) ++bad;
      }
    }
    return static_cast<double>(bad) / (static_cast<double>(w) * h);
  }

  CMVDocument doc;
  CMVPage* first = nullptr;
  CMVPage* second = nullptr;
  std::uint32_t pictureId = 0;
  std::uint32_t vectorId = 0;
};

TEST_F(SvgExport, DocumentIsWellFormedAndLeavesTheHiddenLayerOut) {
  Build();
  const std::string dir = TempDir("svg_document");
  const std::string path = dir + "/plan.svg";
  const std::string svg = Export(path, first);
  if (HaveTool("xmllint")) {
    std::string output;
    EXPECT_EQ(RunCommand("xmllint --noout '" + path + "'", &output), 0) << output;
  }
  EXPECT_EQ(svg.rfind("<?xml version='1.0' encoding='utf-8'?>", 0), 0u);
  EXPECT_NE(svg.find("<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 20001102//EN'"), std::string::npos);
  EXPECT_NE(svg.find("<svg width='210mm' height='297mm' viewBox='0 0 2100 2970'"), std::string::npos);
  // Two nested pages: the shadow pass and the drawing pass.
  std::size_t nested = 0;
  for (std::size_t at = svg.find("<svg x='0'"); at != std::string::npos; at = svg.find("<svg x='0'", at + 1)) ++nested;
  EXPECT_EQ(nested, 2u);
  EXPECT_EQ(svg.find("rgb(255,0,255)"), std::string::npos) << "the hidden layer's fill";
  EXPECT_EQ(svg.find(">Secret<"), std::string::npos) << "the hidden layer's text";
  EXPECT_NE(svg.find("fill='rgb(230,40,40)'"), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray='426,213'"), std::string::npos) << "pattern 2 at weight 16";
  EXPECT_NE(svg.find("marker-start='url(#MVArrow5_rgb_0_0_0__size_2)'"), std::string::npos);
  EXPECT_NE(svg.find("marker-end='url(#MVArrow5_rgb_0_0_0__size_2_end)'"), std::string::npos);
  EXPECT_NE(svg.find("<g id='MVArrow5'>"), std::string::npos);
  EXPECT_NE(svg.find("url(#MVPattern6rgb_0_0_160__rgb_255_255_200_)"), std::string::npos);
  EXPECT_NE(svg.find("<linearGradient"), std::string::npos);
  EXPECT_NE(svg.find("fill-opacity='0.5000000000000000'"), std::string::npos);
  EXPECT_NE(svg.find("font-size:141;font-family:Liberation Sans;font-weight:700;font-style:italic;"
                     "text-decoration:underline"),
            std::string::npos)
      << "40 points is 141 units";
  EXPECT_NE(svg.find("font-size:70;"), std::string::npos) << "the raised character at half size";
  EXPECT_NE(svg.find(">Bold</tspan>"), std::string::npos);
  EXPECT_NE(svg.find("font-size:141;font-family:Liberation Sans;font-weight:400' "), std::string::npos)
      << "regular text at the regular weight";
  EXPECT_NE(svg.find("> it's x</tspan>"), std::string::npos) << "spaces and apostrophes kept in the data";
  // The picture's side file, referenced relative to the SVG file.
  const std::string side = "MVPicture" + std::to_string(pictureId) + ".jpg";
  EXPECT_NE(svg.find("xlink:href='./plan.svg.files/" + side + "'"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir + "/plan.svg.files/" + side));
  // The vector picture goes out as vector drawing, the shapes of its
  // records: its blue square, no side file.
  EXPECT_FALSE(std::filesystem::exists(dir + "/plan.svg.files/MVPaint" + std::to_string(vectorId) + ".jpg"));
  EXPECT_EQ(svg.find("MVPaint" + std::to_string(vectorId)), std::string::npos);
  EXPECT_NE(svg.find("fill='rgb(0,0,200)'"), std::string::npos);
  // Definitions are written once, ahead of the content.
  EXPECT_LT(svg.find("<defs>"), svg.find("<svg x='0'"));
  EXPECT_EQ(svg.find("<g id='MVArrow5'>"), svg.rfind("<g id='MVArrow5'>"));
}

TEST_F(SvgExport, RenderingMatchesTheProgramsOwnDrawing) {
  if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "librsvg2-bin is needed";
  Build();
  const std::string dir = TempDir("svg_render");
  const std::string path = dir + "/plan.svg";
  (void)Export(path, first);
  constexpr int kDpi = 48;
  const int width = static_cast<int>(2100 * kDpi / 254.0), height = static_cast<int>(2970 * kDpi / 254.0);
  std::string output;
  ASSERT_EQ(RunCommand("cd '" + dir + "' && rsvg-convert -w " + std::to_string(width) + " -h " +
                           std::to_string(height) + " -b white plan.svg -o plan.png",
                       &output),
            0)
      << output;
  const mv::test::Image rendered = ReadPng(dir + "/plan.png");
  ASSERT_EQ(rendered.width, width);
  const mv::test::Image own = RenderPage(width, height, kDpi);
  // What may differ: the hatch tile is 31 units wide in the file but one
  // bitmap pixel a device pixel on screen, the file's dash table is its
  // own, and the viewer spaces each line's glyphs by its own font metrics.
  const double mismatch = Mismatch(rendered, own);
  EXPECT_LT(mismatch, 0.02);
  if (mismatch >= 0.02) {
    // Kept beside the SVG's rendering for a look.
    std::FILE* f = std::fopen((dir + "/own.ppm").c_str(), "wb");
    if (f != nullptr) {
      std::fprintf(f, "P6\n%d %d\n255\n", own.width, own.height);
      std::fwrite(own.rgb.data(), 1, own.rgb.size(), f);
      std::fclose(f);
    }
  }
  // Landmarks: the rectangle, the picture's quadrants (the side file
  // rendered in place), and the hidden layer's box staying white.
  auto expect = [&](double x, double y, int r, int g, int b, const char* what) {
    const std::uint8_t* p = rendered.At(static_cast<int>(x * kDpi / 254), static_cast<int>(y * kDpi / 254));
    EXPECT_NEAR(p[0], r, 40) << what;
    EXPECT_NEAR(p[1], g, 40) << what;
    EXPECT_NEAR(p[2], b, 40) << what;
  };
  expect(550, 450, 230, 40, 40, "rectangle fill");
  expect(1500, 450, 30, 170, 60, "ellipse fill");
  expect(850, 2000, 255, 0, 0, "picture: top left quadrant");
  expect(1250, 2400, 255, 220, 0, "picture: bottom right quadrant");
  expect(1450, 1850, 255, 255, 255, "the hidden layer's box");
  expect(450, 2400, 0, 0, 200, "vector picture fill");
  expect(450, 2270, 255, 0, 0, "vector picture outline");
}

// A drawing of the exchange format's samples: each text keeps its words
// together, so the file can be searched for it, and a viewer draws the page
// as the program does, line breaks and all.
TEST_F(SvgExport, SampleDrawingKeepsItsTextsAndRendersAsTheProgramDraws) {
  const std::string sample = std::string(MV_SAMPLES_DIR) + "/vdx/basic_tests.vdx";
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << sample << " is not there";
  mv::test::InstallReaderServices();
  first = &doc.AddPage(u"Page-1");
  const auto read = mv::ImportVisioFile(sample, doc);
  ASSERT_TRUE(read.ok()) << read.error().message;
  first = doc.GetPageAt(0);
  const std::string dir = TempDir("svg_sample");
  const std::string svg = Export(dir + "/basic.svg", first);
  EXPECT_NE(svg.find(">Rectangle with text</tspan>"), std::string::npos);
  EXPECT_EQ(svg.find("font-weight:100"), std::string::npos) << "no text is written hairline-thin";

  if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "librsvg2-bin is needed";
  double pageWidth = 0, pageHeight = 0;
  doc.GetDocProps().GetPageSize(pageWidth, pageHeight, true, nullptr);
  constexpr int kDpi = 96;
  const int width = static_cast<int>(pageWidth * kDpi / 254.0), height = static_cast<int>(pageHeight * kDpi / 254.0);
  std::string output;
  ASSERT_EQ(RunCommand("cd '" + dir + "' && rsvg-convert -w " + std::to_string(width) + " -h " +
                           std::to_string(height) + " -b white basic.svg -o basic.png",
                       &output),
            0)
      << output;
  const mv::test::Image rendered = ReadPng(dir + "/basic.png");
  ASSERT_EQ(rendered.width, width);
  const mv::test::Image own = RenderPage(width, height, kDpi);
  EXPECT_LT(Mismatch(rendered, own), 0.01);
  // Text is a small part of the page: each shape with text is compared on
  // its own, so words run together or a lost line break show.
  int texts = 0;
  for (int i = 0; i < first->GetPaintCount(); ++i) {
    CMVPaint* object = first->GetPaintAt(i);
    CMVText* text = object->GetTextBlockIfAny();
    if (text == nullptr || text->GetString().empty()) continue;
    SCOPED_TRACE(mv::Utf16ToUtf8(text->GetString()));
    const MVDRect box = object->GetBoundsIn(nullptr);
    const auto crop = [&](const mv::test::Image& image) {
      mv::test::Image part;
      const int x0 = std::clamp(static_cast<int>(box.left * kDpi / 254), 0, image.width);
      const int x1 = std::clamp(static_cast<int>(box.right * kDpi / 254) + 1, x0, image.width);
      const int y0 = std::clamp(static_cast<int>(box.top * kDpi / 254), 0, image.height);
      const int y1 = std::clamp(static_cast<int>(box.bottom * kDpi / 254) + 1, y0, image.height);
      part.width = x1 - x0;
      part.height = y1 - y0;
      for (int y = y0; y < y1; ++y)
        part.rgb.insert(part.rgb.end(), image.At(x0, y), image.At(x0, y) + 3 * part.width);
      return part;
    };
    const mv::test::Image mine = crop(own), viewed = crop(rendered);
    ASSERT_GT(mine.width * mine.height, 0);
    EXPECT_LT(Mismatch(viewed, mine), 0.025);
    // Bands of rows with dark pixels inside the outline: one per line of text.
    const auto bands = [](const mv::test::Image& image) {
      int count = 0;
      bool inBand = false;
      for (int y = 3; y + 3 < image.height; ++y) {
        bool dark = false;
        for (int x = 3; x + 3 < image.width && !dark; ++x) dark = *std::max_element(image.At(x, y), image.At(x, y) + 3) < 110;
        if (dark && !inBand) ++count;
        inBand = dark;
      }
      return count;
    };
    EXPECT_EQ(bands(viewed), bands(mine));
    ++texts;
  }
  EXPECT_GE(texts, 5);
}

TEST_F(SvgExport, OnlyTheGivenPageIsExported) {
  Build();
  const std::string dir = TempDir("svg_second");
  const std::string svg = Export(dir + "/links.svg", second);
  EXPECT_NE(svg.find("<a xlink:href='http://example.com/plan'>"), std::string::npos);
  EXPECT_EQ(svg.find("rgb(230,40,40)"), std::string::npos) << "nothing of the first page";
  EXPECT_FALSE(std::filesystem::exists(dir + "/links.svg.files")) << "no pictures, no side folder";
}

// The page's background page comes first, each with its shadow layer:
// four nested svg elements, the background's paint before the page's.
TEST_F(SvgExport, TheBackgroundPageLiesBeneathThePage) {
  Build();
  second->SetBackgroundPageId(first->GetId());
  const std::string dir = TempDir("svg_background");
  const std::string svg = Export(dir + "/links.svg", second);
  std::size_t nested = 0;
  for (std::size_t at = svg.find("<svg "); at != std::string::npos; at = svg.find("<svg ", at + 1)) ++nested;
  EXPECT_EQ(nested, 5u) << "the root and four page passes";
  const std::size_t background = svg.find("rgb(230,40,40)"), link = svg.find("http://example.com/plan");
  ASSERT_NE(background, std::string::npos);
  ASSERT_NE(link, std::string::npos);
  EXPECT_LT(background, link);

  if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "librsvg2-bin is needed";
  constexpr int kDpi = 48;
  const int width = static_cast<int>(2100 * kDpi / 254.0), height = static_cast<int>(2970 * kDpi / 254.0);
  std::string output;
  ASSERT_EQ(RunCommand("cd '" + dir + "' && rsvg-convert -w " + std::to_string(width) + " -h " +
                           std::to_string(height) + " -b white links.svg -o links.png",
                       &output),
            0)
      << output;
  const mv::test::Image rendered = ReadPng(dir + "/links.png");
  ASSERT_EQ(rendered.width, width);
  const std::uint8_t* ellipse = rendered.At(1500 * kDpi / 254, 450 * kDpi / 254);
  EXPECT_NEAR(ellipse[0], 30, 40);
  EXPECT_NEAR(ellipse[1], 170, 40);
  EXPECT_NEAR(ellipse[2], 60, 40);
}

// A picture too large to draw into a side file keeps its text but refers
// to no file that is not there.
TEST_F(SvgExport, PictureWithoutASideFileLeavesNoReference) {
  first = &doc.AddPage(u"Blocked");
  doc.BeginChange(false);
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& format = data->EnsureVectorFormat();
  format.SetSize(300, 300);
  format.BeginBuild();
  format.SetBrushPattern(1);
  format.SetBrushBackColor(MV_COLOR(kColorRgb | 0x0000FFu));
  format.MoveTo(0, 0);
  format.LineTo(300, 0);
  format.LineTo(300, 300);
  format.LineTo(0, 0);
  format.EndGeometry(true, true);
  format.EndBuild();
  const std::uint32_t id = AddVectorPicture(*first, std::move(data), {1000, 1000}).GetObjectIdValue();
  (void)doc.EndChange(false);

  // A file where the side folder would go: no side file can be written.
  const std::string dir = TempDir("svg_blocked");
  std::ofstream(dir + "/blocked.svg.files") << "in the way";
  const std::string svg = Export(dir + "/blocked.svg", first);
  const std::string side = "MVPaint" + std::to_string(id) + ".jpg";
  EXPECT_EQ(svg.find(side), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
}

// A picture ten metres a side would take 10^10 pixels at one per tenth of a
// millimetre: it is drawn at fewer, within the side files' cap, covers the
// same area in the drawing, and the export's log says so.
TEST_F(SvgExport, HugePictureIsScaledDownAndTheLogSaysSo) {
  first = &doc.AddPage(u"Huge");
  doc.BeginChange(false);
  // A metafile picture ten metres by five (its frame in 0.01 mm) with one
  // filled rectangle: metafile pictures go out drawn into side files.
  const RECT frame{0, 0, 1000000, 500000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(recorder, brush);
  ::Rectangle(recorder, 0, 0, 400, 200);
  SelectObject(recorder, old);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  auto metafile = std::make_unique<CMVMFPicture>(first, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                 doc.GetResourceTable());
  ASSERT_TRUE(metafile->InitFromEMFBytes(bytes, {1000, 1000}));
  metafile->SetShadowPattern(nullptr, 0);
  ASSERT_NEAR(metafile->GetWidth(), 100000, 1);
  const std::uint32_t id = doc.AddObject(std::move(metafile), *first, -1, nullptr).GetObjectIdValue();
  (void)doc.EndChange(false);

  const std::string dir = TempDir("svg_huge");
  CNewXmlArch archive;
  ASSERT_TRUE(archive.OpenFile(dir + "/huge.svg"));
  CSvgXmlSerializer writer;
  ASSERT_TRUE(writer.SvgExport(archive, doc, first));
  ASSERT_TRUE(archive.Close());
  const std::string side = "MVPaint" + std::to_string(id) + ".jpg";
  const std::string log = mv::Utf16ToUtf8(writer.ErrorText());
  EXPECT_NE(log.find("Picture " + side + " scaled down from 100000 x 50000 to "), std::string::npos) << log;

  const std::string svg = ReadFile(dir + "/huge.svg");
  EXPECT_NE(svg.find("width='100000' height='50000' xlink:href='./huge.svg.files/" + side + "'"),
            std::string::npos);
  const std::string jpeg = ReadFile(dir + "/huge.svg.files/" + side);
  int w = 0, h = 0;  // from the first frame header
  for (std::size_t i = 0; i + 9 < jpeg.size() && w == 0; ++i)
    if (std::uint8_t(jpeg[i]) == 0xFF && (std::uint8_t(jpeg[i + 1]) == 0xC0 || std::uint8_t(jpeg[i + 1]) == 0xC2)) {
      h = std::uint8_t(jpeg[i + 5]) << 8 | std::uint8_t(jpeg[i + 6]);
      w = std::uint8_t(jpeg[i + 7]) << 8 | std::uint8_t(jpeg[i + 8]);
    }
  EXPECT_LE(std::int64_t{w} * h, std::int64_t{1} << 26);
  EXPECT_GT(std::int64_t{w} * h, (std::int64_t{1} << 26) * 99 / 100);
  EXPECT_NEAR(double(w) / h, 2.0, 0.01);
}

// A turned and mirrored picture drawn into its side file comes out of the
// viewer where the program draws it: the side file holds the picture in its
// own frame and the group's transform turns it.
TEST_F(SvgExport, TurnedPictureLandsWhereTheProgramDrawsIt) {
  if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "librsvg2-bin is needed";
  first = &doc.AddPage(u"Turned");
  doc.BeginChange(false);
  // Left half red, right half blue, a band of green along the top.
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& format = data->EnsureVectorFormat();
  format.SetSize(400, 200);
  format.BeginBuild();
  const struct {
    std::uint32_t bgr;
    int x0, y0, x1, y1;
  } parts[] = {{0x0000FFu, 0, 0, 200, 200}, {0xFF0000u, 200, 0, 400, 200}, {0x00C800u, 0, 0, 400, 50}};
  for (const auto& part : parts) {
    format.SetBrushPattern(1);
    format.SetBrushBackColor(MV_COLOR(kColorRgb | part.bgr));
    format.SetPenColor(MV_COLOR(kColorRgb | part.bgr));
    format.SetPenWidth(1);
    format.MoveTo(part.x0, part.y0);
    format.LineTo(part.x1, part.y0);
    format.LineTo(part.x1, part.y1);
    format.LineTo(part.x0, part.y1);
    format.LineTo(part.x0, part.y0);
    format.EndGeometry(true, true);
  }
  format.EndBuild();
  CMVPaint& turned = AddVectorPicture(*first, std::move(data), {1000, 1000});
  (void)turned.RotateToNoUndo(0.5);
  turned.FlipXCell().SetBool(true);
  turned.RecalcBounds();
  (void)doc.EndChange(false);

  const std::string dir = TempDir("svg_turned");
  (void)Export(dir + "/turned.svg", first);
  constexpr int kDpi = 48;
  const int width = static_cast<int>(2100 * kDpi / 254.0), height = static_cast<int>(2970 * kDpi / 254.0);
  std::string output;
  ASSERT_EQ(RunCommand("cd '" + dir + "' && rsvg-convert -w " + std::to_string(width) + " -h " +
                           std::to_string(height) + " -b white turned.svg -o turned.png",
                       &output),
            0)
      << output;
  const mv::test::Image rendered = ReadPng(dir + "/turned.png");
  const mv::test::Image own = RenderPage(width, height, kDpi);
  ASSERT_EQ(rendered.width, own.width);
  // Points around the picture's centre, on each of its three colours; a
  // point a pixel from a colour border may go either way.
  int compared = 0, agreeing = 0;
  for (int dy = -75; dy <= 75; dy += 25) {
    for (int dx = -165; dx <= 165; dx += 30) {
      const int x = static_cast<int>((1000 + dx) * kDpi / 254.0), y = static_cast<int>((1000 + dy) * kDpi / 254.0);
      const std::uint8_t* o = own.At(x, y);
      if (o[0] > 200 && o[1] > 200 && o[2] > 200) continue;  // outside the picture
      const std::uint8_t* r = rendered.At(x, y);
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && std::abs(int(r[c]) - int(o[c])) <= 90;
      ++compared;
      if (same) ++agreeing;
    }
  }
  EXPECT_GT(compared, 30);
  EXPECT_GE(agreeing, compared * 9 / 10) << agreeing << " of " << compared;
}

}  // namespace
