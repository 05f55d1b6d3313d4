// An embedded object's cached picture (after the document was saved and
// opened), a metafile picture and a PICT picture reach the PDF: poppler's
// rendering shows their red rectangle inside the object's frame and nowhere
// else.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/export/pdf_save.h"
#include "fileformat/binary/document_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/tests/vf_test_util.h"
#include "platform/gdi/gdi.h"
#include "test_support.h"

namespace {

// A metafile whose whole frame (40 x 20 mm, 151 x 76 pixels of its 96 dpi
// reference) is one red rectangle without outline.
std::vector<std::uint8_t> RedMetafile() {
  const RECT frame{0, 0, 4000, 2000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(recorder, brush);
  HGDIOBJ oldPen = SelectObject(recorder, GetStockObject(NULL_PEN));
  Rectangle(recorder, 0, 0, 151, 76);
  SelectObject(recorder, oldPen);
  SelectObject(recorder, oldBrush);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

bool Red(const std::uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; }

// Exports the document to `stem`.pdf, renders it and expects red inside the
// frame (document units) and nowhere else.
void ExpectRedWithin(CMVDocument& doc, const std::string& stem, const MVDRect& frame) {
  const std::string pdf = stem + ".pdf";
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, pdf, false));
  std::string output;
  EXPECT_EQ(mv::test::RunCommand("qpdf --check " + pdf, &output), 0) << output;
  ASSERT_EQ(mv::test::RunCommand("pdftoppm -r 36 -singlefile " + pdf + " " + stem, &output), 0) << output;
  mv::test::Image image;
  ASSERT_TRUE(mv::test::ReadPpm(stem + ".ppm", image));
  // The page's top-left corner is (0, 0), a document unit is 0.1 mm.
  const double pixelsPerUnit = 36 / 254.0;
  const int left = static_cast<int>(frame.left * pixelsPerUnit), right = static_cast<int>(frame.right * pixelsPerUnit);
  const int top = static_cast<int>(frame.top * pixelsPerUnit), bottom = static_cast<int>(frame.bottom * pixelsPerUnit);
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!Red(image.At(x, y))) continue;
      const bool within = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
      (within ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, (right - left) * (bottom - top) / 2) << "the picture fills the object's frame";
  EXPECT_EQ(outside, 0);
}

TEST(EmbeddedObjectExport, PictureSurvivesSaveOpenAndPdfExport) {
  if (!mv::test::HaveTool("pdftoppm") || !mv::test::HaveTool("qpdf")) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterPictureClasses();

  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  auto made = CMVOlePaint::CreateOlePaintAt(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 500, 500, 400, 200);
  ASSERT_NE(made->GetItem(), nullptr);
  ASSERT_TRUE(made->GetItem()->SetObject(u"Chart.Document", {7, 7}, RedMetafile()));
  (void)doc.AddObject(std::move(made), page, -1, nullptr);

  const std::string dir = mv::test::TempDir("embedded_object");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, dir + "/embedded.mvd").ok());
  auto opened = mv::OpenDocumentFile(dir + "/embedded.mvd");
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVDocument& read = *opened.value();
  CMVOlePaint* object = read.GetPageAt(0)->GetPaintAt(0)->AsOlePaint();
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->GetItem() != nullptr && object->GetItem()->HasPicture());

  ExpectRedWithin(read, dir + "/embedded", MVDRect{300, 400, 700, 600});
}

TEST(EmbeddedObjectExport, MetafilePictureIsDrawnInTheWalk) {
  if (!mv::test::HaveTool("pdftoppm") || !mv::test::HaveTool("qpdf")) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  auto picture = std::make_unique<CMVMFPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_TRUE(picture->InitFromEMFBytes(RedMetafile(), MVDPoint{800, 900}));
  picture->SetShadowPattern(nullptr, 0);
  CMVPaint& added = doc.AddObject(std::move(picture), page, -1, nullptr);
  const MVDPoint a = added.LocalToWorld(MVDPoint{0, 0});
  const MVDPoint b = added.LocalToWorld(MVDPoint{added.GetWidth(), added.GetHeight()});
  ExpectRedWithin(doc, mv::test::TempDir("metafile_picture") + "/metafile", MVDRect{a.x, a.y, b.x, b.y});
}

TEST(EmbeddedObjectExport, PictPictureIsDrawnInTheWalk) {
  if (!mv::test::HaveTool("pdftoppm") || !mv::test::HaveTool("qpdf")) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  // A 200 x 100 point frame painted red by the foreground colour.
  const std::vector<std::uint8_t> bytes =
      vftest::Pict(0, 0, 100, 200).Op(0x001A, {0xFFFF, 0, 0}).Op(0x0031, {0, 0, 100, 200}).Done();
  auto picture = std::make_unique<CMVPictPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                  doc.GetResourceTable());
  ASSERT_TRUE(picture->InitFromPictBytes(bytes, MVDPoint{700, 800}));
  picture->SetShadowPattern(nullptr, 0);
  picture->SetLinePattern(nullptr, 0);
  CMVPaint& added = doc.AddObject(std::move(picture), page, -1, nullptr);
  const MVDPoint a = added.LocalToWorld(MVDPoint{0, 0});
  const MVDPoint b = added.LocalToWorld(MVDPoint{added.GetWidth(), added.GetHeight()});
  ASSERT_GT(b.x - a.x, 100);
  ExpectRedWithin(doc, mv::test::TempDir("pict_picture") + "/pict", MVDRect{a.x, a.y, b.x, b.y});
}

}  // namespace
