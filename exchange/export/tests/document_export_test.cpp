// Whole documents built from the model and exported: the PDF passes qpdf,
// its text comes back through pdftotext, and poppler's rendering of the PDF
// and ghostscript's of the EPS agree with the page drawn by the program's
// own drawing context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/texture_decoder.h"
#include "core/mv_color.h"
#include "core/hyperlink_book.h"
#include "exchange/export/eps_save.h"
#include "exchange/export/pdf_save.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "model/text/installed_fonts.h"
#include "model/text/text_object.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi_types.h"
#include "test_support.h"

namespace {

using mv::test::Image;
using mv::test::ReadFile;
using mv::test::RunCommand;
using mv::test::TempDir;

constexpr int kDpi = 48;

class DocumentExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CIndexDecoder::SetInstalledFonts(MachineFontList());  // as the program does at start
  }
  static void TearDownTestSuite() { CIndexDecoder::SetInstalledFonts(nullptr); }

  CMVShape& AddShape(CMVPage& page, std::unique_ptr<CMVShape> shape) {
    shape->SetShadowPattern(nullptr, 0);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  CMVShape& Rectangle(CMVPage& page, double x0, double y0, double x1, double y1) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    return AddShape(page, std::move(shape));
  }

  void AddText(CMVShape& shape, std::u16string_view characters, std::u16string face, int size) {
    auto text = CMVText::CreateForPaint(shape);
    text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(doc.GetIndexDecoder().AddFont(face));
    run->SetSize(static_cast<std::int16_t>(size));
    run->SetColor(MV_COLOR(kColorRgb));
    shape.SetTextBlock(std::move(text));
  }

  // First page: a filled and outlined rectangle, a filled ellipse, a line
  // with an arrowhead at each end, a connector, a text and a picture of four
  // coloured quadrants, and a shape on a hidden layer. Second page: a shape
  // with a web link.
  void Build() {
    CMVPage& first = doc.AddPage(u"Plan");
    CMVPage& second = doc.AddPage(u"Links");
    doc.SetTitle(u"Export test");
    (void)doc.AddLayer(nullptr);  // layer 1: where new objects go
    const std::int32_t hidden = doc.AddLayer(nullptr);
    doc.BeginChange(false);

    CMVShape& box = Rectangle(first, 200, 200, 900, 700);
    box.SetFillPattern(nullptr, 1);
    box.SetFillRGB(nullptr, RGB(230, 40, 40));
    box.SetLineRGB(nullptr, RGB(20, 40, 200));
    box.SetLineWeight(nullptr, 30);

    auto oval = CMVShape::CreateAtPoint(&first, static_cast<std::uint32_t>(doc.NewObjectId()), 1100, 200);
    oval->AddEllipseGeometry(1100, 200, 1900, 700);
    CMVShape& ellipse = AddShape(first, std::move(oval));
    ellipse.SetFillPattern(nullptr, 1);
    ellipse.SetFillRGB(nullptr, RGB(30, 170, 60));
    ellipse.SetLinePattern(nullptr, 0);

    auto made = CMVShape::CreateAtPoint(&first, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 950);
    made->MakeLine({200, 950}, {1900, 950});
    CMVShape& line = AddShape(first, std::move(made));
    line.SetLineWeight(nullptr, 16);
    line.SetLineRGB(nullptr, RGB(0, 0, 0));
    line.SetLineBegin(nullptr, 5);
    line.SetLineEnd(nullptr, 5);
    line.SetLineEndsSize(nullptr, 2);

    auto joined = CMVConnector::Create(&first, static_cast<std::uint32_t>(doc.NewObjectId()));
    joined->SetLine(300, 2900, 1800, 2900);
    joined->SetShadowPattern(nullptr, 0);
    joined->SetLineWeight(nullptr, 12);
    joined->SetLineRGB(nullptr, RGB(120, 0, 160));
    (void)doc.AddObject(std::move(joined), first, -1, nullptr);

    CMVShape& label = Rectangle(first, 200, 1150, 1900, 1550);
    label.SetFillPattern(nullptr, 0);
    label.SetLinePattern(nullptr, 0);
    AddText(label, u"Hello PDF", u"Liberation Sans", 40);

    std::vector<std::uint8_t> pixels(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        std::uint8_t* p = &pixels[static_cast<std::size_t>(4 * (8 * y + x))];
        const int quadrant = (y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0);
        const std::uint8_t bgr[4][3] = {{0, 0, 255}, {0, 200, 0}, {255, 0, 0}, {0, 220, 255}};
        p[0] = bgr[quadrant][0];
        p[1] = bgr[quadrant][1];
        p[2] = bgr[quadrant][2];
        p[3] = 255;
      }
    }
    auto picture = std::make_unique<CMVRasterPicture>(&first, static_cast<std::uint32_t>(doc.NewObjectId()));
    ASSERT_TRUE(picture->InitFromPixels(pixels, MVDPoint{1050, 2200}, MVDPoint{800, 800}, 8, 8, 32, 0));
    picture->SetShadowPattern(nullptr, 0);
    (void)doc.AddObject(std::move(picture), first, -1, nullptr);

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
    auto vector = std::make_unique<CMVVFPicture>(&first, static_cast<std::uint32_t>(doc.NewObjectId()));
    (void)doc.GetResourceTable()->AddAndAttach(std::move(data), *vector->GetVFInterface());
    vector->SetSizeFromResource({1700, 2400});
    vector->Init();
    vector->SetShadowPattern(nullptr, 0);
    (void)doc.AddObject(std::move(vector), first, -1, nullptr);

    CMVShape& secret = Rectangle(first, 1300, 1700, 1800, 1900);
    secret.SetFillRGB(nullptr, RGB(255, 0, 255));
    AddText(secret, u"Secret", u"DejaVu Serif", 20);
    (void)secret.MoveToLayer(hidden);
    (void)doc.SetLayerVisible(nullptr, hidden, false);

    CMVShape& linked = Rectangle(second, 200, 200, 800, 600);
    CMVHyperLink link;
    link.SetUrlTarget(u"http://example.com/plan");
    linked.SetHyperlink(doc.GetHyperlinkBook()->AddLink(link), nullptr);
    (void)doc.EndChange(false);
  }

  // The first page through the program's own anti-aliased drawing context.
  Image RenderFirstPage(int width, int height) {
    Image image;
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = mv::CreateTopDownDib32(width, height, &bits);
    HDC device = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(device, bitmap);
    const RECT all{0, 0, width, height};
    ::FillSolidRect(device, &all, RGB(255, 255, 255));
    {
      CMVGdiPlusDC dc(&doc.GetIndexDecoder(), device);
      CMVTool tool(kDpi, kDpi, nullptr);
      tool.SetScale(1, 1);
      tool.AttachDC(&dc);
      tool.SetVisibleRect(all, false);
      doc.GetPageAt(0)->Draw(tool, false);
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

  // Kept beside the exported page's rendering for a look when they differ.
  static void WritePpm(const Image& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), f);
    std::fclose(f);
  }

  // Share of pixels (over the common area) that differ clearly.
  static double Mismatch(const Image& a, const Image& b) {
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    int bad = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = a.At(x, y);
        const std::uint8_t* q = b.At(x, y);
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(p[c]) - int(q[c])));
        if (diff > 80) ++bad;
      }
    }
    return static_cast<double>(bad) / (static_cast<double>(w) * h);
  }

  static void ExpectNear(const Image& image, double docX, double docY, int r, int g, int b, const char* what) {
    const int x = static_cast<int>(docX * kDpi / 254.0), y = static_cast<int>(docY * kDpi / 254.0);
    ASSERT_LT(x, image.width);
    ASSERT_LT(y, image.height);
    const std::uint8_t* p = image.At(x, y);
    EXPECT_NEAR(p[0], r, 40) << what;
    EXPECT_NEAR(p[1], g, 40) << what;
    EXPECT_NEAR(p[2], b, 40) << what;
  }

  // Landmarks of the first page, one per kind of object.
  static void ExpectLandmarks(const Image& image) {
    ExpectNear(image, 550, 450, 230, 40, 40, "rectangle fill");
    ExpectNear(image, 550, 200, 20, 40, 200, "rectangle outline");
    ExpectNear(image, 1500, 450, 30, 170, 60, "ellipse fill");
    ExpectNear(image, 1120, 220, 255, 255, 255, "outside the ellipse");
    ExpectNear(image, 1050, 950, 0, 0, 0, "line");
    ExpectNear(image, 1050, 2900, 120, 0, 160, "connector");
    ExpectNear(image, 850, 2000, 255, 0, 0, "picture: top left quadrant");
    ExpectNear(image, 1250, 2000, 0, 200, 0, "picture: top right quadrant");
    ExpectNear(image, 850, 2400, 0, 0, 255, "picture: bottom left quadrant");
    ExpectNear(image, 1250, 2400, 255, 220, 0, "picture: bottom right quadrant");
    ExpectNear(image, 1550, 1800, 255, 255, 255, "the hidden layer's shape");
    ExpectNear(image, 1700, 2400, 0, 0, 200, "vector picture fill");
    ExpectNear(image, 1700, 2270, 255, 0, 0, "vector picture outline");
  }

  CMVDocument doc;
};

TEST_F(DocumentExport, PdfPassesQpdfAndMatchesTheDrawingContext) {
  if (!mv::test::HaveTool("qpdf") || !mv::test::HaveTool("pdftoppm") || !mv::test::HaveTool("pdftotext"))
    GTEST_SKIP() << "poppler-utils and qpdf are needed";
  Build();
  const std::string dir = TempDir("document_pdf");
  const std::string pdf = dir + "/plan.pdf";
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, pdf, false));

  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check " + pdf, &output), 0) << output;
  EXPECT_EQ(RunCommand("qpdf --show-npages " + pdf, &output), 0);
  EXPECT_EQ(output.substr(0, 1), "2");
  EXPECT_EQ(RunCommand("pdftotext -f 1 -l 1 " + pdf + " -", &output), 0);
  EXPECT_NE(output.find("Hello"), std::string::npos) << output;
  EXPECT_EQ(output.find("Secret"), std::string::npos) << "nothing of a hidden layer reaches the file";
  const std::string bytes = ReadFile(pdf);
  EXPECT_EQ(bytes.find("DejaVu"), std::string::npos) << "the hidden shape's font is not embedded";
  EXPECT_NE(bytes.find("http://example.com/plan"), std::string::npos);

  ASSERT_EQ(RunCommand("pdftoppm -r " + std::to_string(kDpi) + " -f 1 -l 1 -singlefile " + pdf + " " + dir +
                           "/page",
                       &output),
            0)
      << output;
  Image rendered;
  ASSERT_TRUE(mv::test::ReadPpm(dir + "/page.ppm", rendered));
  const Image own = RenderFirstPage(rendered.width, rendered.height);
  WritePpm(own, dir + "/own.ppm");
  ExpectLandmarks(rendered);
  ExpectLandmarks(own);
  EXPECT_LT(Mismatch(rendered, own), 0.02);
}

TEST_F(DocumentExport, EpsRendersTheFirstPageAsTheDrawingContextDoes) {
  if (!mv::test::HaveTool("gs")) GTEST_SKIP() << "ghostscript is needed";
  Build();
  const std::string dir = TempDir("document_eps");
  const std::string eps = dir + "/plan.eps";
  CEPSFSave save;
  ASSERT_TRUE(save.SaveEps(&doc, eps));
  ASSERT_EQ(save.Fonts().size(), 1u) << "the hidden layer's face is not collected";
  EXPECT_EQ(save.Fonts()[0].faceName, u"Liberation Sans");

  std::string output;
  ASSERT_EQ(RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -dEPSCrop -dTextAlphaBits=4 "
                       "-dGraphicsAlphaBits=4 -r" +
                           std::to_string(kDpi) + " -sOutputFile=" + dir + "/page.ppm " + eps,
                       &output),
            0)
      << output;
  Image rendered;
  ASSERT_TRUE(mv::test::ReadPpm(dir + "/page.ppm", rendered));
  const Image own = RenderFirstPage(rendered.width, rendered.height);
  WritePpm(own, dir + "/own.ppm");
  ExpectLandmarks(rendered);
  EXPECT_LT(Mismatch(rendered, own), 0.02);
}

TEST_F(DocumentExport, FailedExportsLeaveTheTargetAlone) {
  const std::string dir = TempDir("document_failed");
  const std::string target = dir + "/kept.pdf";
  {
    std::FILE* f = std::fopen(target.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old bytes", f);
    std::fclose(f);
  }
  CPDFSave none;
  EXPECT_FALSE(none.SavePdf(nullptr, target, false));
  CPDFSave empty;
  EXPECT_FALSE(empty.SavePdf(&doc, target, false)) << "a document without pages gives no PDF";
  EXPECT_EQ(ReadFile(target), "old bytes");

  Build();
  CPDFSave unwritable;
  EXPECT_FALSE(unwritable.SavePdf(&doc, dir + "/missing/folder/plan.pdf", false));
  CEPSFSave eps;
  EXPECT_FALSE(eps.SaveEps(&doc, dir + "/missing/folder/plan.eps"));
  EXPECT_FALSE(eps.SaveEps(nullptr, target));
  EXPECT_EQ(ReadFile(target), "old bytes");
}

TEST_F(DocumentExport, ResourcesAreSharedAndListedPerPage) {
  Build();
  const std::string dir = TempDir("document_resources");
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, dir + "/plan.pdf", false));
  ASSERT_EQ(save.Pages().size(), 2u);
  EXPECT_NEAR(save.Pages()[0].width, 2100 * 72 / 254.0, 0.01);
  EXPECT_NEAR(save.Pages()[0].height, 2970 * 72 / 254.0, 0.01);
  EXPECT_EQ(save.Pages()[0].name, u"Plan");
  ASSERT_EQ(save.Fonts().size(), 1u);
  const std::vector<char16_t> want = {u' ', u'D', u'F', u'H', u'P', u'e', u'l', u'o'};
  EXPECT_EQ(save.Fonts()[0].usedChars, want) << "distinct characters, sorted";
  EXPECT_EQ(save.Pages()[0].fonts.size(), 1u);
  EXPECT_TRUE(save.Pages()[1].fonts.empty());
  EXPECT_EQ(save.Images().size(), 1u) << "the raster picture; the vector picture has no raster";
  ASSERT_EQ(save.Links().size(), 1u);
  EXPECT_EQ(save.Links()[0].kind, kPdfLinkUri);
  EXPECT_EQ(save.Pages()[1].links.size(), 1u);
  // Every shape on both pages is opaque: one fill state and one line state.
  EXPECT_EQ(save.Opacities().size(), 2u);
}

// A page whose height is not whole points: the page box is written in whole
// points, so the drawing must be flipped against that same height, or it
// sits a fraction of a point off its page (its top edge cut away).
TEST_F(DocumentExport, FractionalPageHeightFlipsAgainstThePageBox) {
  CMVDocProps& props = doc.GetDocProps();
  props.SetPaperKind(CMVDocProps::kPaperCustom);
  props.SetOrientation(1);
  struct Case {
    const char16_t* height;
    const char* box;  // the /MediaBox line
    const char* top;  // the flipped y of the page's top edge
  };
  const Case cases[] = {
      {u"10.15 in", "/MediaBox [0 0 576 731]", " 731.0000 m"},    // 730.8 points rounds up
      {u"10.145 in", "/MediaBox [0 0 576 730]", " 730.0000 m"},   // 730.44 rounds down
  };
  CMVPage& page = doc.AddPage(u"Tall");
  (void)doc.AddLayer(nullptr);
  doc.BeginChange(false);
  CMVShape& corner = Rectangle(page, 0, 0, 500, 500);  // touches the page's top-left corner
  corner.SetFillPattern(nullptr, 0);
  (void)doc.EndChange(false);
  const std::string dir = TempDir("document_fractional_height");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    props.SetCustomSizeTexts(u"8 in", c.height);
    CPDFSave save;
    ASSERT_TRUE(save.SavePdf(&doc, dir + "/tall.pdf", false));
    const std::string pdf = ReadFile(dir + "/tall.pdf");
    EXPECT_NE(pdf.find(c.box), std::string::npos);
    // One page, no fonts: the page content is object 7.
    const std::string content = mv::test::StreamOf(pdf, 7, true);
    EXPECT_NE(content.find(c.top), std::string::npos) << content;
  }
}

// The second page shows the first as its background page: the PDF lists
// the background's resources for it and both exports draw it beneath.
TEST_F(DocumentExport, TheBackgroundPageIsDrawnFirst) {
  Build();
  CMVPage& links = *doc.GetPageAt(1);
  links.SetBackgroundPageId(doc.GetPageAt(0)->GetId());
  const std::string dir = TempDir("document_background");
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, dir + "/plan.pdf", false));
  ASSERT_EQ(save.Pages().size(), 2u);
  EXPECT_EQ(save.Pages()[1].fonts.size(), 1u) << "the background's text font";
  EXPECT_EQ(save.Pages()[1].images.size(), 1u) << "the background's picture";
  EXPECT_EQ(save.Pages()[1].links.size(), 1u) << "only the page's own link area";

  CEPSFSave eps;
  ASSERT_TRUE(eps.SaveEps(&doc, dir + "/links.eps", &links));
  ASSERT_EQ(eps.Fonts().size(), 1u);

  if (!mv::test::HaveTool("pdftoppm") || !mv::test::HaveTool("gs")) GTEST_SKIP() << "poppler-utils and gs are needed";
  std::string output;
  ASSERT_EQ(RunCommand("pdftoppm -r " + std::to_string(kDpi) + " -f 2 -l 2 -singlefile " + dir + "/plan.pdf " + dir +
                           "/pdf",
                       &output),
            0)
      << output;
  ASSERT_EQ(RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -dEPSCrop -r" + std::to_string(kDpi) +
                           " -sOutputFile=" + dir + "/eps.ppm " + dir + "/links.eps",
                       &output),
            0)
      << output;
  for (const char* file : {"/pdf.ppm", "/eps.ppm"}) {
    SCOPED_TRACE(file);
    Image rendered;
    ASSERT_TRUE(mv::test::ReadPpm(dir + file, rendered));
    // The background page beside the page's own box...
    ExpectNear(rendered, 1500, 450, 30, 170, 60, "ellipse fill");
    ExpectNear(rendered, 1050, 2900, 120, 0, 160, "connector");
    ExpectNear(rendered, 850, 2000, 255, 0, 0, "picture: top left quadrant");
    ExpectNear(rendered, 1700, 2400, 0, 0, 200, "vector picture fill");
    ExpectNear(rendered, 1550, 1800, 255, 255, 255, "the hidden layer's shape");
    // ...and beneath it: the box's default white fill hides the red
    // rectangle, whose right part shows beside it.
    ExpectNear(rendered, 500, 400, 255, 255, 255, "the page's box over the background");
    ExpectNear(rendered, 850, 450, 230, 40, 40, "the background's rectangle beside the box");
  }
}

}  // namespace

namespace {

// Transparent, patterned and shadowed fills: which resources they register
// and that the file they give is sound.
TEST_F(DocumentExport, FillKindsRegisterTheirResources) {
  CMVPage& page = doc.AddPage(u"Fills");
  doc.BeginChange(false);
  CMVShape& halfA = Rectangle(page, 100, 100, 500, 400);
  CMVShape& halfB = Rectangle(page, 600, 100, 1000, 400);
  for (CMVShape* shape : {&halfA, &halfB}) {
    shape->SetFillRGB(nullptr, RGB(0, 0, 255));
    shape->SetFillAlpha(nullptr, 50);
  }
  CMVShape& gradient = Rectangle(page, 100, 500, 500, 900);
  gradient.SetFillPattern(nullptr, 51);
  gradient.SetFillPatRGB(nullptr, RGB(255, 0, 0));
  gradient.SetFillRGB(nullptr, RGB(0, 0, 255));
  CMVShape& hatch = Rectangle(page, 600, 500, 1000, 900);
  hatch.SetFillPattern(nullptr, 22);
  CMVShape& seeThroughHatch = Rectangle(page, 100, 1000, 500, 1400);
  seeThroughHatch.SetFillPattern(nullptr, 22);
  seeThroughHatch.SetFillAlpha(nullptr, 40);
  CMVShape& shadowed = Rectangle(page, 600, 1000, 1000, 1400);
  shadowed.SetShadowPattern(nullptr, 1);
  shadowed.SetShadowRGB(nullptr, RGB(90, 90, 90));
  CMVShape& seeThroughShadow = Rectangle(page, 1100, 1000, 1500, 1400);
  seeThroughShadow.SetShadowPattern(nullptr, 22);
  seeThroughShadow.SetShadowAlpha(nullptr, 40);
  (void)doc.EndChange(false);

  const std::string dir = TempDir("document_fills");
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, dir + "/fills.pdf", false));
  const auto& states = save.Opacities();
  EXPECT_EQ(std::count_if(states.begin(), states.end(), [](const PdfOpacityEntry& s) { return s.percent == 50; }), 1)
      << "two shapes with the same transparency share one state";
  ASSERT_EQ(save.Gradients().size(), 1u);
  EXPECT_EQ(save.Gradients()[0].id, static_cast<std::int32_t>(gradient.GetObjectIdValue()) * 2 + 100);
  EXPECT_EQ(save.Gradients()[0].type, 51);
  EXPECT_EQ(save.Hatches(), std::vector<std::int32_t>{22}) << "the opaque hatch; the see-through one is a picture";
  ASSERT_EQ(save.Textures().size(), 1u);
  EXPECT_EQ(save.Textures()[0].textureId, static_cast<std::int32_t>(seeThroughHatch.GetObjectIdValue()));
  ASSERT_EQ(save.TextureImages().size(), 1u);
  EXPECT_GT(save.TextureImages()[0].width, 0);
  auto imageOf = [&](const CMVShape& shape) -> const PdfImageEntry* {
    for (const PdfImageEntry& image : save.Images())
      if (image.id == static_cast<std::int32_t>(shape.GetObjectIdValue())) return &image;
    return nullptr;
  };
  EXPECT_EQ(imageOf(shadowed), nullptr) << "a plain shadow is drawn as paths";
  const PdfImageEntry* shadow = imageOf(seeThroughShadow);
  ASSERT_NE(shadow, nullptr) << "a see-through hatched shadow goes to the file as a picture";
  EXPECT_EQ(shadow->kind, kPdfImagePng);
  // It covers the shape (400 units at 96 dpi) and the shadow beside it.
  EXPECT_GT(shadow->width, 400 * 96 / 254.0);
  EXPECT_GT(shadow->height, 300 * 96 / 254.0);
  EXPECT_EQ(shadow->data, nullptr) << "its pixels are let go once written";

  if (!mv::test::HaveTool("qpdf") || !mv::test::HaveTool("pdftoppm")) GTEST_SKIP() << "qpdf and poppler are needed";
  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check " + dir + "/fills.pdf", &output), 0) << output;
  ASSERT_EQ(RunCommand("pdftoppm -r 96 -singlefile " + dir + "/fills.pdf " + dir + "/fills", &output), 0) << output;
  Image page96;
  ASSERT_TRUE(mv::test::ReadPpm(dir + "/fills.ppm", page96));
  // The shadow lies 20 units right of and below its shape: a strip of it
  // shows beyond the shape's right edge, in the shadow colour.
  auto at = [&](double x, double y) { return page96.At(static_cast<int>(x * 96 / 254), static_cast<int>(y * 96 / 254)); };
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(1012, 1200)[c], 90, 30) << "shadow strip, channel " << c;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(at(1030, 1200)[c], 255) << "beyond the shadow, channel " << c;
}

// Texture fills reach the PDF as their images came: the bytes of a JPEG
// file as they are, a PNG's pixels with their alpha, others as plain pixels.
TEST_F(DocumentExport, TextureImagesKeepTheKindOfTheirFile) {
  CMVPage& page = doc.AddPage(u"Textures");
  // Enough of a JPEG stream to be told apart in the file.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'M', 'V', 'J', 'P', 'E', 'G', 'T', 'E', 'S', 'T', 0xFF, 0xD9};
  struct Case {
    const char* name;
    std::int32_t id;
    CMVTextureEntry::FormatCode format;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"jpeg file", 0x51, {'J', 'P', 'E', 'G'}, kPdfImageJpeg},
      {"png file", 0x52, {'P', 'N', 'G', '\0'}, kPdfImagePng},
      {"bitmap file", 0x53, {'B', 'M', 'P', '\0'}, kPdfImageBmp},
  };
  doc.BeginChange(false);
  double x = 100;
  for (const Case& c : cases) {
    auto texture = CMVTextureEntry::Make(c.id, 2, 2, std::vector<std::uint32_t>(4, 0x80FF0000u), false);
    ASSERT_NE(texture, nullptr);
    texture->SetEncoded(c.kind == kPdfImageJpeg ? jpeg : std::vector<std::uint8_t>{1, 2, 3}, c.format);
    (void)doc.GetIndexDecoder().AddTexture(std::move(texture));
    CMVShape& filled = Rectangle(page, x, 100, x + 300, 400);
    filled.EditFill().pattern.SetLong(1);
    filled.EditFill().fillColor.SetColor(MV_COLOR(kColorTexture | static_cast<std::uint32_t>(c.id)));
    x += 400;
  }
  (void)doc.EndChange(false);

  const std::string dir = TempDir("document_textures");
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, dir + "/textures.pdf", false));
  ASSERT_EQ(save.TextureImages().size(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = std::find_if(save.TextureImages().begin(), save.TextureImages().end(),
                                    [&](const PdfImageEntry& e) { return e.id == c.id; });
    ASSERT_NE(image, save.TextureImages().end());
    EXPECT_EQ(image->kind, c.kind);
    EXPECT_EQ(image->width, 2);
    if (c.kind == kPdfImageJpeg) {
      EXPECT_EQ(image->length, static_cast<std::int32_t>(jpeg.size()));
    }
  }
  const std::string pdf = ReadFile(dir + "/textures.pdf");
  EXPECT_NE(pdf.find(std::string(jpeg.begin(), jpeg.end())), std::string::npos) << "the JPEG bytes as they were";
  EXPECT_NE(pdf.find("/DCTDecode"), std::string::npos);
  EXPECT_NE(pdf.find("/SMask"), std::string::npos) << "the PNG texture keeps its alpha";
}

// A huge shape's rendered fill and shadow are made at a lower resolution
// rather than at full size, and the save says so.
TEST_F(DocumentExport, HugeRenderedFillsAreCappedAndLogged) {
  CMVPage& page = doc.AddPage(u"Huge");
  doc.BeginChange(false);
  CMVShape& huge = Rectangle(page, 0, 0, 20000, 20000);  // 2 m: 57 million pixels a layer at 96 dpi
  huge.SetFillPattern(nullptr, 22);
  huge.SetFillAlpha(nullptr, 40);
  huge.SetShadowPattern(nullptr, 22);
  huge.SetShadowAlpha(nullptr, 40);
  (void)doc.EndChange(false);

  const std::string dir = TempDir("document_huge");
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, dir + "/huge.pdf", false));
  const auto id = static_cast<std::int32_t>(huge.GetObjectIdValue());
  std::vector<const PdfImageEntry*> rendered;
  for (const auto* list : {&save.Images(), &save.TextureImages()})
    for (const PdfImageEntry& image : *list)
      if (image.id == id) rendered.push_back(&image);
  ASSERT_EQ(rendered.size(), 2u) << "the fill and the shadow are still drawn";
  for (const PdfImageEntry* image : rendered) {
    EXPECT_GT(image->width, 0);
    EXPECT_LE(std::int64_t{image->width} * image->height, CUniSave::kMaxRenderPixels);
  }
  const auto& log = save.Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.find("dpi") != std::string::npos; }), 2)
      << "the lower resolution of the fill and of the shadow is logged";
}

// Text inside a vector picture (as an imported drawing holds it) comes out
// of the PDF as the program draws it: in the text's own colour, not outlined
// in the colour of the picture's last line, and as large as the picture
// shows it.
TEST_F(DocumentExport, PictureTextLooksAsDrawn) {
  if (!mv::test::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is needed";
  CMVPage& page = doc.AddPage(u"Drawing");
  doc.BeginChange(false);
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& format = data->EnsureVectorFormat();
  format.SetSize(400, 200);
  format.BeginBuild();
  format.SetPenColor(MV_COLOR(kColorRgb | 0x0000FFu));
  format.SetPenWidth(8);
  format.MoveTo(0, 190);
  format.LineTo(400, 190);
  format.EndGeometry(false, true);
  VF_FONT font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 30;
  font.m_color = MV_COLOR(kColorRgb | 0xFF0000u);
  format.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{20, 20}, u"HIH"));
  format.EndBuild();
  auto vector = std::make_unique<CMVVFPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
  (void)doc.GetResourceTable()->AddAndAttach(std::move(data), *vector->GetVFInterface());
  vector->SetSizeFromResource({1200, 900});
  vector->Init();
  vector->SetShadowPattern(nullptr, 0);
  (void)doc.AddObject(std::move(vector), page, -1, nullptr);
  (void)doc.EndChange(false);

  const std::string dir = TempDir("document_picture_text");
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, dir + "/drawing.pdf", false));
  std::string output;
  ASSERT_EQ(RunCommand("pdftoppm -r " + std::to_string(kDpi) + " -singlefile " + dir + "/drawing.pdf " + dir + "/page",
                       &output),
            0)
      << output;
  Image rendered;
  ASSERT_TRUE(mv::test::ReadPpm(dir + "/page.ppm", rendered));
  const Image own = RenderFirstPage(rendered.width, rendered.height);
  WritePpm(own, dir + "/own.ppm");
  // The box and number of clearly blue pixels: the text's own colour.
  struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  };
  auto blueInk = [](const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = image.At(x, y);
        if (p[2] < 180 || p[0] > 90 || p[1] > 90) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
    return ink;
  };
  const Ink want = blueInk(own), got = blueInk(rendered);
  ASSERT_GT(want.count, 100) << "the program draws the text";
  EXPECT_NEAR(got.left, want.left, 3);
  EXPECT_NEAR(got.right, want.right, 3);
  EXPECT_NEAR(got.top, want.top, 4);
  EXPECT_NEAR(got.bottom, want.bottom, 4);
  // The writer's hairline around each glyph adds some ink; hollow or
  // red-outlined glyphs would give next to none.
  EXPECT_GT(got.count, want.count / 2) << "filled glyphs in the text's colour";
  EXPECT_LT(got.count, want.count * 2);
}

}  // namespace
