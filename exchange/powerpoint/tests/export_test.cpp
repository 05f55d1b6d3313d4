// Whole presentations written from a document: a fixture of two pages
// with shapes, text, hyperlinks and a picture read back by the import, the
// document stream's persist directory and current-user pointer, the empty
// document, and a target that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/dc/offscreen.h"
#include "exchange/powerpoint/ppt_writer.h"
#include "exchange/powerpoint/presentation_export.h"
#include "import_support.h"
#include "model/document/document_drawing.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "platform/com/com_storage.h"

namespace {

using namespace ppttest;

std::filesystem::path TempFolder() {
  const auto folder = std::filesystem::path(MV_TEST_BINARY_DIR) / ("ppt_export_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// An 8 x 8 picture: red above, blue below.
std::string WriteBitmap(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> b = {'B', 'M'};
  auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(54 + 8 * 8 * 3, 4), put(0, 4), put(54, 4);
  put(40, 4), put(8, 4), put(8, 4), put(1, 2), put(24, 2), put(0, 4), put(8 * 8 * 3, 4), put(2835, 4), put(2835, 4),
      put(0, 4), put(0, 4);
  for (int y = 0; y < 8; ++y)  // bottom row first
    for (int x = 0; x < 8; ++x) {
      b.push_back(y < 4 ? 0xFF : 0x00);  // blue
      b.push_back(0x00);
      b.push_back(y < 4 ? 0x00 : 0xFF);  // red
    }
  const auto path = folder / "picture.bmp";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path.string();
}

CMVShape& AddShape(CMVDocument& doc, CMVMasterGroup& page, double x1, double y1, double x2, double y2) {
  auto made = CMVShape::CreateInRect(page.GetOwnerInterface(), static_cast<std::uint32_t>(doc.NewObjectId()),
                                     (x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1);
  CMVPaint& shape = doc.AddObject(std::move(made), page, -1, nullptr);
  shape.SetFillPattern(nullptr, 1);
  shape.SetFillRGB(nullptr, 0x00CCFF);
  shape.SetLinePattern(nullptr, 1);
  shape.SetLineRGB(nullptr, 0x000000);
  return static_cast<CMVShape&>(shape);
}

void SetText(CMVPaint& shape, std::u16string_view text) {
  if (shape.GetTextBlockIfAny() == nullptr) shape.SetTextBlock(CMVText::CreateForPaint(shape));
  ASSERT_TRUE(shape.GetTextBlockIfAny()->SetText(text, nullptr));
}

std::int32_t AddUrl(CMVDocument& doc, std::u16string_view url) {
  CMVHyperLink link;
  link.SetUrlTarget(url);
  return doc.GetHyperlinkBook()->AddLink(link);
}

// Two pages: a rectangle with text and an address link, an ellipse, a
// triangle, a picture; then a text whose middle word jumps to page one.
void BuildFixture(CMVDocument& doc, const std::filesystem::path& folder) {
  // Formulas such as the local pins follow the sizes when the change ends.
  doc.BeginChange(false);
  CMVPage& one = doc.AddPage(u"One");
  CMVPage& two = doc.AddPage(u"Two");
  CMVShape& box = AddShape(doc, one, 100, 100, 900, 500);
  box.AddRectangleGeometry(100, 100, 900, 500);
  SetText(box, u"Hello slides");
  // Margins of 1, 2, 3 and 4 mm: left, top, right, bottom.
  CMVTextBlockProps& margins = box.GetTextBlockIfAny()->EditTextBlock();
  margins.leftMargin.SetFloat(10);
  margins.topMargin.SetFloat(20);
  margins.rightMargin.SetFloat(30);
  margins.bottomMargin.SetFloat(40);
  box.SetHyperlink(AddUrl(doc, u"www.example.com"), nullptr);
  CMVShape& ellipse = AddShape(doc, one, 1000, 100, 1600, 500);
  ellipse.AddEllipseGeometry(1000, 100, 1600, 500);
  CMVShape& triangle = AddShape(doc, one, 100, 700, 700, 1200);
  (void)triangle.SetSectionStart(0, 300, 0);
  (void)triangle.AppendLineTo(600, 500);
  (void)triangle.AppendLineTo(0, 500);
  (void)triangle.AppendLineTo(300, 0);
  triangle.GetSection(0)->SetFilledValue(1);
  triangle.FitToGeometryNoUndo();
  SetText(triangle, u"Three sides");  // free-form with text: a group of the shape and a text box
  mv::DocumentDrawing drawing(one, doc);
  CMVPaint* picture = drawing.InsertPicture({1300, 1000}, mv::Utf8ToUtf16(WriteBitmap(folder)), false);
  ASSERT_NE(picture, nullptr);
  picture->SetSize(nullptr, {400, 400});

  CMVShape& note = AddShape(doc, two, 200, 200, 1800, 600);
  note.AddRectangleGeometry(200, 200, 1800, 600);
  SetText(note, u"Back to the start");
  CMVText& text = *note.GetTextBlockIfAny();
  CMVHyperLink link;
  link.SetPageTarget(one.GetId(), -1);
  const std::int32_t id = doc.GetHyperlinkBook()->AddLink(link);
  std::int32_t last = 0;
  const std::int32_t first = text.SplitRunsAt(5, 8, &last, nullptr);
  for (std::int32_t r = first; r <= last; ++r) text.GetCharacter(r)->SetHyperlink(id);
  text.GetCharacter(first)->SetStyle(1);  // bold
  (void)doc.EndChange(false);
}

struct Streams {
  std::vector<std::uint8_t> document, currentUser, pictures;
};

Streams ReadStreams(const std::string& path) {
  Streams out;
  IStorage* storage = nullptr;
  if (FAILED(mv::OpenStorageFile(path, STGM_READ, &storage))) return out;
  auto read = [storage](const char16_t* name) {
    IStream* stream = nullptr;
    std::vector<std::uint8_t> bytes;
    if (SUCCEEDED(storage->OpenStream(name, nullptr, STGM_READ, 0, &stream))) {
      bytes = mv::MemoryStreamBytes(stream).value_or(bytes);
      stream->Release();
    }
    return bytes;
  };
  out.document = read(u"PowerPoint Document");
  out.currentUser = read(u"Current User");
  out.pictures = read(u"Pictures");
  storage->Release();
  return out;
}

std::uint16_t TypeAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at + 2) | (b.at(at + 3) << 8));
}

// Offsets of the persist directory, from the current-user pointer through
// the user edit atom.
std::vector<std::uint32_t> PersistOffsets(const Streams& s, std::uint32_t* seed = nullptr) {
  const std::uint32_t edit = Get32(s.currentUser, 16);
  EXPECT_EQ(TypeAt(s.document, edit), 0x0FF5);
  const std::uint32_t directory = Get32(s.document, edit + 20);
  if (seed) *seed = Get32(s.document, edit + 28);
  EXPECT_EQ(TypeAt(s.document, directory), 0x1772);
  const std::uint32_t entry = Get32(s.document, directory + 8);
  EXPECT_EQ(entry & 0xFFFFF, 1u);  // starting at persist id 1
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < (entry >> 20); ++i) offsets.push_back(Get32(s.document, directory + 12 + 4 * i));
  return offsets;
}

class PresentationExport : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = TempFolder(); }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::filesystem::path m_folder;
};

TEST_F(PresentationExport, FixtureReadsBackWithItsShapesTextsAndLinks) {
  CMVDocument doc;
  BuildFixture(doc, m_folder);
  const std::string path = (m_folder / "fixture.ppt").string();
  ASSERT_TRUE(mv::ExportPresentationFile(doc, path).ok());

  CMVDocument back;
  ASSERT_EQ(ImportFile(path, back), "");
  ASSERT_GE(back.GetPageCount(), 2);
  EXPECT_NEAR(back.GetPageWidth(), doc.GetPageWidth(), 1.0);
  EXPECT_NEAR(back.GetPageHeight(), doc.GetPageHeight(), 1.0);

  CMVPaint* box = FindText(back, 0, u"Hello slides");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->GetPinX(), 500, 1.0);
  EXPECT_NEAR(box->GetPinY(), 300, 1.0);
  EXPECT_NEAR(box->GetWidth(), 800, 1.0);
  EXPECT_NEAR(box->GetHeight(), 400, 1.0);
  EXPECT_EQ(LinkAddress(back, box->GetHyperlink()), u"http://www.example.com");
  const CMVText* boxText = box->GetTextBlockIfAny();
  ASSERT_NE(boxText, nullptr);
  EXPECT_NEAR(boxText->GetLeftMargin(), 10, 0.01);
  EXPECT_NEAR(boxText->GetTopMargin(), 20, 0.01);
  EXPECT_NEAR(boxText->GetRightMargin(), 30, 0.01);
  EXPECT_NEAR(boxText->GetBottomMargin(), 40, 0.01);

  // The ellipse, the triangle (free-form) and the picture keep their frames.
  const std::vector<CMVPaint*> shapes = ShapesOf(back, 0);
  auto at = [&shapes](double x, double y) -> CMVPaint* {
    for (CMVPaint* p : shapes) {
      const MVDPoint centre = p->LocalToWorld(p->GetLocalCentre());  // members of groups too
      if (p->AsGroup() == nullptr && std::fabs(centre.x - x) < 1.5 && std::fabs(centre.y - y) < 1.5) return p;
    }
    return nullptr;
  };
  CMVPaint* ellipse = at(1300, 300);
  ASSERT_NE(ellipse, nullptr);
  EXPECT_NEAR(ellipse->GetWidth(), 600, 1.0);
  CMVPaint* triangle = at(400, 950);
  ASSERT_NE(triangle, nullptr);
  EXPECT_NEAR(triangle->GetWidth(), 600, 1.0);
  EXPECT_NEAR(triangle->GetHeight(), 500, 1.0);
  auto* outline = dynamic_cast<CMVShape*>(triangle);
  ASSERT_NE(outline, nullptr);
  ASSERT_GE(outline->GetSectionCount(), 1);
  EXPECT_EQ(outline->GetSection(0)->GetSegmentCount(), 4);  // the three sides after the start
  CMVPaint* label = FindText(back, 0, u"Three sides");
  ASSERT_NE(label, nullptr);
  const MVDPoint labelCentre = label->LocalToWorld(label->GetLocalCentre());
  EXPECT_NEAR(labelCentre.x, 400, 1.5);
  EXPECT_NEAR(labelCentre.y, 950, 1.5);
  CMVPaint* picture = at(1300, 1000);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetObjectKind(), CMVCommonObj::kKindRasterPicture);
  EXPECT_NEAR(picture->GetWidth(), 400, 1.0);

  // The link of the text run jumps to the first page.
  CMVPaint* note = FindText(back, 1, u"Back to the start");
  ASSERT_NE(note, nullptr);
  CharFormatSet* run = RunAt(note, 6);
  ASSERT_NE(run, nullptr);
  const CMVHyperLink* link = back.GetHyperlinkBook()->FindLink(run->GetHyperlink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetKind(), CMVHyperLink::kPage);
  EXPECT_EQ(link->GetTargetPageId(), back.GetPageAt(0)->GetId());
  EXPECT_EQ(RunAt(note, 6)->GetStyle() & 1, 1);
  EXPECT_EQ(RunAt(note, 0)->GetHyperlink(), 0);
}

TEST_F(PresentationExport, PersistDirectoryPointsAtTheShiftedContainers) {
  CMVDocument doc;
  BuildFixture(doc, m_folder);
  const std::string path = (m_folder / "fixture.ppt").string();
  ASSERT_TRUE(mv::ExportPresentationFile(doc, path).ok());
  const Streams s = ReadStreams(path);
  ASSERT_FALSE(s.document.empty());
  ASSERT_EQ(s.currentUser.size(), 44u);
  EXPECT_EQ(Get32(s.currentUser, 4), 36u);
  EXPECT_EQ(s.currentUser[40], 8);  // relVersion
  std::uint32_t seed = 0;
  const std::vector<std::uint32_t> offsets = PersistOffsets(s, &seed);
  ASSERT_EQ(offsets.size(), 4u);
  EXPECT_EQ(seed, 4u);
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(TypeAt(s.document, offsets[0]), 1000);  // the document
  EXPECT_EQ(TypeAt(s.document, offsets[1]), 1016);  // the main master
  EXPECT_EQ(TypeAt(s.document, offsets[2]), 1006);  // the slides
  EXPECT_EQ(TypeAt(s.document, offsets[3]), 1006);
  // The document container ends where the master begins: it holds the
  // lists inserted behind its document atom.
  EXPECT_EQ(8 + Get32(s.document, 4), offsets[1]);
  // The pictures stream holds the JPEG of the picture.
  ASSERT_GE(s.pictures.size(), 25u);
  EXPECT_EQ(Get32(s.pictures, 0), 0xF01D46A0u);
  EXPECT_EQ(s.pictures[25], 0xFF);  // the JPEG's own first byte
  EXPECT_EQ(s.pictures[26], 0xD8);
}

TEST_F(PresentationExport, EmptyDocumentHasTheDocumentAndTheMasterOnly) {
  CMVDocument doc;
  const std::string path = (m_folder / "empty.ppt").string();
  ASSERT_TRUE(mv::ExportPresentationFile(doc, path).ok());
  const Streams s = ReadStreams(path);
  std::uint32_t seed = 0;
  const std::vector<std::uint32_t> offsets = PersistOffsets(s, &seed);
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(seed, 2u);
  EXPECT_EQ(TypeAt(s.document, offsets[1]), 1016);
  CMVDocument back;
  EXPECT_EQ(ImportFile(path, back), "");
}

TEST_F(PresentationExport, UnwritableTargetFailsAndLeavesNothing) {
  CMVDocument doc;
  doc.AddPage(u"One");
  const auto path = m_folder / "missing" / "out.ppt";
  const mv::Status status = mv::ExportPresentationFile(doc, path.string());
  ASSERT_FALSE(status.ok());
  EXPECT_FALSE(status.error().message.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

TEST_F(PresentationExport, BackgroundPageBecomesAPictureBehindTheShapes) {
  CMVDocument doc;
  doc.BeginChange(false);
  CMVPage& front = doc.AddPage(u"Front");
  CMVPage& second = doc.AddPage(u"Second");
  CMVPage& back = doc.AddPage(u"Back");
  CMVShape& mark = AddShape(doc, back, 0, 0, doc.GetPageWidth() / 2, doc.GetPageHeight() / 2);
  mark.AddRectangleGeometry(0, 0, doc.GetPageWidth() / 2, doc.GetPageHeight() / 2);
  CMVShape& box = AddShape(doc, front, 100, 100, 300, 300);
  box.AddRectangleGeometry(100, 100, 300, 300);
  front.SetBackgroundPageId(back.GetId());
  second.SetBackgroundPageId(back.GetId());
  (void)doc.EndChange(false);
  const std::string path = (m_folder / "background.ppt").string();
  ASSERT_TRUE(mv::ExportPresentationFile(doc, path).ok());
  const Streams s = ReadStreams(path);
  // One JPEG in the pictures stream for both slides.
  ASSERT_GE(s.pictures.size(), 25u);
  EXPECT_EQ(Get32(s.pictures, 0), 0xF01D46A0u);
  EXPECT_EQ(Get32(s.pictures, 4) + 8, s.pictures.size());
  CMVDocument read;
  ASSERT_EQ(ImportFile(path, read), "");
  CMVPage* first = read.GetPageAt(0);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->GetPaintCount(), 2);
  CMVPaint* picture = first->GetPaintAt(0);  // behind the box
  EXPECT_EQ(picture->GetObjectKind(), CMVCommonObj::kKindRasterPicture);
  EXPECT_NEAR(picture->GetWidth(), doc.GetPageWidth(), 1.0);
  EXPECT_NEAR(picture->GetHeight(), doc.GetPageHeight(), 1.0);
  ASSERT_EQ(read.GetPageAt(1)->GetPaintCount(), 1);
  EXPECT_EQ(read.GetPageAt(1)->GetPaintAt(0)->GetObjectKind(), CMVCommonObj::kKindRasterPicture);
  EXPECT_EQ(read.GetPageAt(2)->GetPaintCount(), 1);  // no background of its own
}

// Width and height from the first frame header of a JPEG; zero when none is found.
std::pair<int, int> JpegSize(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  for (std::size_t i = from; i + 9 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
      return {bytes[i + 7] << 8 | bytes[i + 8], bytes[i + 5] << 8 | bytes[i + 6]};
  return {0, 0};
}

// The background page is rendered a pixel per master unit up to the export
// pixel cap, then scaled down in proportion: an A0 page would otherwise take
// 2 GB of pixels.
TEST_F(PresentationExport, BackgroundPageRenderKeepsWithinThePixelCap) {
  struct Case {
    const char* name;
    const char16_t *width, *height;
  };
  const Case kCases[] = {
      {"small slide within the cap", u"100 mm", u"75 mm"},
      {"A4 over the cap", u"210 mm", u"297 mm"},
      {"A0 landscape", u"1189 mm", u"841 mm"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVDocument doc;
    doc.BeginChange(false);
    ASSERT_TRUE(doc.SetCustomPageSize(c.width, c.height, nullptr));
    CMVPage& front = doc.AddPage(u"Front");
    CMVPage& back = doc.AddPage(u"Back");
    CMVShape& mark = AddShape(doc, back, 0, 0, doc.GetPageWidth(), doc.GetPageHeight());
    mark.AddRectangleGeometry(0, 0, doc.GetPageWidth(), doc.GetPageHeight());
    front.SetBackgroundPageId(back.GetId());
    (void)doc.EndChange(false);
    const std::string path = (m_folder / "capped.ppt").string();
    ASSERT_TRUE(mv::ExportPresentationFile(doc, path).ok());
    const Streams s = ReadStreams(path);
    ASSERT_GE(s.pictures.size(), 25u);
    const auto [w, h] = JpegSize(s.pictures, 25);
    const double fullW = std::trunc(doc.GetPageWidth() * 2.26772), fullH = std::trunc(doc.GetPageHeight() * 2.26772);
    ASSERT_GT(w, 0);
    EXPECT_LE(std::int64_t{w} * h, mv::kExportPixelCap);
    if (fullW * fullH <= mv::kExportPixelCap) {
      EXPECT_EQ(w, fullW);
      EXPECT_EQ(h, fullH);
    } else {
      EXPECT_GT(std::int64_t{w} * h, mv::kExportPixelCap * 99 / 100) << "scaled no further than needed";
      EXPECT_NEAR(double(w) / h, fullW / fullH, 0.01);
    }
    // The picture still covers the whole slide.
    CMVDocument read;
    ASSERT_EQ(ImportFile(path, read), "");
    ASSERT_EQ(read.GetPageAt(0)->GetPaintCount(), 1);
    EXPECT_NEAR(read.GetPageAt(0)->GetPaintAt(0)->GetWidth(), doc.GetPageWidth(), 1.0);
  }
}

TEST(PresentationShapeTypes, PrimitivesAreRecognisedFromTheirOutline) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  CMVShape& rect = AddShape(doc, page, 0, 0, 200, 100);
  rect.AddRectangleGeometry(0, 0, 200, 100);
  CMVShape& ellipse = AddShape(doc, page, 0, 0, 200, 100);
  ellipse.AddEllipseGeometry(0, 0, 200, 100);
  CMVShape& diamond = AddShape(doc, page, 0, 0, 200, 200);
  (void)diamond.SetSectionStart(0, 100, 0);
  for (const auto& [x, y] : {std::pair{200.0, 100.0}, {100.0, 200.0}, {0.0, 100.0}, {100.0, 0.0}}) (void)diamond.AppendLineTo(x, y);
  CMVShape& kite = AddShape(doc, page, 0, 0, 200, 300);
  (void)kite.SetSectionStart(0, 100, 0);
  for (const auto& [x, y] : {std::pair{200.0, 100.0}, {100.0, 300.0}, {0.0, 100.0}, {100.0, 0.0}}) (void)kite.AppendLineTo(x, y);
  EXPECT_EQ(PPTWriter::ClassifyShapeType(rect), 1);
  EXPECT_EQ(PPTWriter::ClassifyShapeType(ellipse), 3);
  EXPECT_EQ(PPTWriter::ClassifyShapeType(diamond), 4);
  EXPECT_EQ(PPTWriter::ClassifyShapeType(kite), 0);
  // A square turned by 30 degrees is no upright rectangle.
  CMVShape& turned = AddShape(doc, page, 0, 0, 200, 200);
  const double c = std::cos(M_PI / 6) * 100, s = std::sin(M_PI / 6) * 100;
  (void)turned.SetSectionStart(0, 100 + c, 100 + s);
  for (const auto& [x, y] : {std::pair{100 - s, 100 + c}, {100 - c, 100 - s}, {100 + s, 100 - c}, {100 + c, 100 + s}})
    (void)turned.AppendLineTo(x, y);
  EXPECT_EQ(PPTWriter::ClassifyShapeType(turned), 0);
  // Text in its own frame keeps the primitive; moved text does not.
  SetText(rect, u"Inside");
  EXPECT_EQ(PPTWriter::ClassifyShapeType(rect), 1);
  rect.GetTextBlockIfAny()->MoveTo(150, 50, nullptr);
  EXPECT_FALSE(PPTWriter::IsPlainTextFrame(rect));
  EXPECT_EQ(PPTWriter::ClassifyShapeType(rect), 0);
}

}  // namespace
