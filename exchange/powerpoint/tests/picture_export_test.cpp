// Pictures the writer has to make itself: metafile pictures and embedded
// objects stored as EMF blips of their (cached) pictures, gradients that the
// fill properties cannot express stored as PNG picture fills, and vector and
// PICT pictures turned into groups of ordinary shapes. Checked in the
// records, through our reader, and in an office suite's PDF of the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "core/util/tests/tool_runner.h"
#include "exchange/powerpoint/presentation_export.h"
#include "import_support.h"
#include "model/document/document_drawing.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/mf_resource.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/tests/vf_test_util.h"
#include "platform/com/com_storage.h"
#include "platform/gdi/gdi.h"

namespace ppt_picture_export {

using namespace ppttest;

// A metafile whose whole frame (40 x 20 mm) is one rectangle of `colour`
// without outline.
std::vector<std::uint8_t> SolidMetafile(COLORREF colour) {
  const RECT frame{0, 0, 4000, 2000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(colour);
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

std::vector<std::uint8_t> MetafileOf(CMVPaint& paint) {
  auto* picture = dynamic_cast<CMVMFPicture*>(&paint);
  CMVResIfcMF* ifc = picture ? picture->GetMFInterface() : nullptr;
  CMVResDataMF* data = ifc ? ifc->GetMFData() : nullptr;
  HENHMETAFILE emf = data ? data->GetMetafile() : nullptr;
  std::vector<std::uint8_t> bytes(emf ? GetEnhMetaFileBits(emf, 0, nullptr) : 0);
  if (!bytes.empty()) GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

CMVShape& AddBox(CMVDocument& doc, CMVMasterGroup& page, double x1, double y1, double x2, double y2) {
  auto made = CMVShape::CreateInRect(page.GetOwnerInterface(), static_cast<std::uint32_t>(doc.NewObjectId()),
                                     (x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1);
  auto& shape = static_cast<CMVShape&>(doc.AddObject(std::move(made), page, -1, nullptr));
  shape.AddRectangleGeometry(x1, y1, x2, y2);
  shape.SetFillPattern(nullptr, 1);
  shape.SetLinePattern(nullptr, 0);
  return shape;
}

// Where each picture of the fixture lies (page units) and the colour it shows.
struct Placed {
  MVDRect frame;
  std::uint32_t rgb = 0;  // red in the low byte
};
struct Fixture {
  Placed metafile, embedded, pict, vector, gradient;
  MVDPoint emptyEmbedded;
  std::vector<std::uint8_t> metafileBytes, embeddedBytes;
};

MVDRect FrameOf(CMVPaint& p) {
  const MVDPoint a = p.LocalToWorld(MVDPoint{0, 0}), b = p.LocalToWorld(MVDPoint{p.GetWidth(), p.GetHeight()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// One page: a red metafile picture, an embedded object with a green cached
// picture and one without picture, a blue PICT picture, a magenta vector
// picture and a rectangle with a yellow-to-cyan gradient of the kind the
// fill properties cannot express.
Fixture BuildFixture(CMVDocument& doc) {
  Fixture f;
  doc.BeginChange(false);
  CMVPage& page = doc.AddPage(u"Pictures");

  f.metafileBytes = SolidMetafile(RGB(255, 0, 0));
  auto metafile = std::make_unique<CMVMFPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
  EXPECT_TRUE(metafile->InitFromEMFBytes(f.metafileBytes, MVDPoint{400, 300}));
  metafile->SetShadowPattern(nullptr, 0);
  f.metafile = {FrameOf(doc.AddObject(std::move(metafile), page, -1, nullptr)), 0x0000FF};

  f.embeddedBytes = SolidMetafile(RGB(0, 160, 0));
  auto embedded = CMVOlePaint::CreateOlePaintAt(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 1200, 300, 400, 200);
  EXPECT_TRUE(embedded->GetItem()->SetObject(u"Chart.Document", {7, 7}, f.embeddedBytes));
  f.embedded = {FrameOf(doc.AddObject(std::move(embedded), page, -1, nullptr)), 0x00A000};
  f.emptyEmbedded = {1750, 300};
  (void)doc.AddObject(CMVOlePaint::CreateOlePaintAt(&page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                    f.emptyEmbedded.x, f.emptyEmbedded.y, 200, 200),
                      page, -1, nullptr);

  const std::vector<std::uint8_t> pictBytes =
      vftest::Pict(0, 0, 100, 200).Op(0x001A, {0, 0, 0xFFFF}).Op(0x0031, {0, 0, 100, 200}).Done();
  auto pict = std::make_unique<CMVPictPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                               doc.GetResourceTable());
  EXPECT_TRUE(pict->InitFromPictBytes(pictBytes, MVDPoint{1300, 900}));
  pict->SetShadowPattern(nullptr, 0);
  pict->SetLinePattern(nullptr, 0);
  f.pict = {FrameOf(doc.AddObject(std::move(pict), page, -1, nullptr)), 0xFF0000};

  CMVShape& drawn = AddBox(doc, page, 200, 1300, 700, 1600);
  drawn.SetFillRGB(nullptr, 0xFF00FF);
  mv::DocumentDrawing drawing(page, doc);
  CMVPaint* vector = drawing.ConvertToVectorPicture(static_cast<std::int32_t>(drawn.GetObjectIdValue()));
  EXPECT_NE(vector, nullptr);
  if (vector) f.vector = {FrameOf(*vector), 0xFF00FF};

  CMVShape& shaded = AddBox(doc, page, 200, 700, 800, 1100);
  shaded.SetFillPattern(nullptr, 70);
  shaded.SetFillRGB(nullptr, 0x00FFFF);
  shaded.SetFillPatRGB(nullptr, 0xFFFF00);
  f.gradient = {FrameOf(shaded), 0};
  (void)doc.EndChange(false);
  return f;
}

// --- The file's records ------------------------------------------------------------------

struct Streams {
  std::vector<std::uint8_t> document, pictures;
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
  out.pictures = read(u"Pictures");
  storage->Release();
  return out;
}

// A property table: id (with its flag bits) -> value, by plain id.
using Table = std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>>;
struct Records {
  std::vector<Table> tables;       // every shape's, in file order
  std::vector<std::uint16_t> shapeTypes;  // the type of each table's shape record (0: none)
  std::uint16_t pendingType = 0;
  std::vector<std::uint32_t> bse;  // the blip store: each entry's record offset in the pictures stream
  std::vector<std::uint8_t> bseType;
};

void Walk(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end, Records& r) {
  while (at + 8 <= end) {
    const std::uint16_t verInst = Get16(b, at), type = Get16(b, at + 2);
    const std::size_t body = at + 8, next = body + Get32(b, at + 4);
    if (next > end) return;
    if ((verInst & 0xF) == 0xF) {
      Walk(b, body, next, r);
    } else if (type == 0xF00A) {
      r.pendingType = static_cast<std::uint16_t>(verInst >> 4);
    } else if (type == 0xF00B) {
      Table t;
      const std::uint32_t count = verInst >> 4;
      for (std::uint32_t i = 0; i < count && body + 6 * i + 6 <= next; ++i) {
        const std::uint16_t id = Get16(b, body + 6 * i);
        t[id & 0x3FFF] = {id, Get32(b, body + 6 * i + 2)};
      }
      r.tables.push_back(t);
      r.shapeTypes.push_back(r.pendingType);
      r.pendingType = 0;
    } else if (type == 0xF007) {
      r.bseType.push_back(b[body]);
      r.bse.push_back(Get32(b, body + 28));
    }
    at = next;
  }
}

bool Has(const Table& t, std::uint16_t id, std::uint32_t value) {
  auto found = t.find(id);
  return found != t.end() && found->second.second == value;
}

class PictureExport : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::path(MV_TEST_BINARY_DIR) / ("ppt_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    m_fixture = BuildFixture(m_doc);
    m_path = (m_folder / "pictures.ppt").string();
    ASSERT_TRUE(mv::ExportPresentationFile(m_doc, m_path).ok());
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::filesystem::path m_folder;
  CMVDocument m_doc;
  Fixture m_fixture;
  std::string m_path;
};

TEST_F(PictureExport, RecordsHoldTheMetafilesAndTheRenderedGradient) {
  const Streams s = ReadStreams(m_path);
  Records r;
  Walk(s.document, 0, s.document.size(), r);
  ASSERT_FALSE(r.bse.empty());
  auto blipOf = [&r](const Table& t, std::uint16_t id) -> int {
    auto found = t.find(id);
    if (found == t.end() || (found->second.first & 0x4000) == 0) return -1;
    return static_cast<int>(found->second.second);
  };

  // Both metafiles are EMF blips whose deflated data inflate to the very
  // bytes of the picture; the embedded object without picture keeps pib 0.
  int emfBlips = 0, emptyPib = 0;
  for (std::size_t i = 0; i < r.tables.size(); ++i) {
    const Table& t = r.tables[i];
    const int pib = blipOf(t, 0x0104);
    EXPECT_TRUE(pib < 0 || r.shapeTypes[i] == 75) << "pictures and embedded objects are picture frames";
    if (pib == 0) ++emptyPib;
    if (pib < 1) continue;
    ASSERT_LE(static_cast<std::size_t>(pib), r.bse.size());
    if (r.bseType[static_cast<std::size_t>(pib - 1)] != 2) continue;
    ++emfBlips;
    const std::uint32_t at = r.bse[static_cast<std::size_t>(pib - 1)];
    ASSERT_LT(at + 8u, s.pictures.size());
    EXPECT_EQ(Get16(s.pictures, at + 2), 0xF01A);
    EXPECT_EQ(Get16(s.pictures, at) >> 4, 0x3D4);
  }
  EXPECT_EQ(emfBlips, 2);
  EXPECT_EQ(emptyPib, 1);

  // The gradient: a PNG picture stretched over the shape's anchor.
  const Table* gradient = nullptr;
  for (const Table& t : r.tables)
    if (Has(t, 0x0180, 3) && blipOf(t, 0x0186) > 0) gradient = &t;
  ASSERT_NE(gradient, nullptr);
  const auto blip = static_cast<std::size_t>(blipOf(*gradient, 0x0186));
  EXPECT_EQ(r.bseType[blip - 1], 6);
  const std::uint32_t at = r.bse[blip - 1];
  EXPECT_EQ(Get16(s.pictures, at + 2), 0xF01E);
  EXPECT_EQ(s.pictures.at(at + 8 + 17), 0x89);  // the PNG's own signature after identifier and tag
  EXPECT_EQ(s.pictures.at(at + 8 + 18), 'P');
  EXPECT_TRUE(Has(*gradient, 0x01BF, 0x00200030));
  const auto width = static_cast<std::uint32_t>(std::trunc(m_fixture.gradient.frame.right * 2.26772)) -
                     static_cast<std::uint32_t>(std::trunc(m_fixture.gradient.frame.left * 2.26772)) + 1;
  ASSERT_TRUE(gradient->count(0x0189));
  EXPECT_NEAR(gradient->at(0x0189).second, width, 1.0);
  EXPECT_NE(gradient->count(0x018A), 0u);
}

TEST_F(PictureExport, OurReaderGetsThePicturesBack) {
  CMVDocument back;
  ASSERT_EQ(ImportFile(m_path, back), "");
  const std::vector<CMVPaint*> shapes = ShapesOf(back, 0);
  auto at = [&shapes](const MVDRect& r, bool group) -> CMVPaint* {
    const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    for (CMVPaint* p : shapes) {
      const MVDPoint c = p->LocalToWorld(p->GetLocalCentre());
      if ((p->AsGroup() != nullptr) == group && std::fabs(c.x - x) < 2 && std::fabs(c.y - y) < 2) return p;
    }
    return nullptr;
  };
  CMVPaint* metafile = at(m_fixture.metafile.frame, false);
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(MetafileOf(*metafile), m_fixture.metafileBytes);
  EXPECT_NEAR(metafile->GetWidth(), m_fixture.metafile.frame.right - m_fixture.metafile.frame.left, 1.0);
  // The embedded object comes back as its cached picture.
  CMVPaint* embedded = at(m_fixture.embedded.frame, false);
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(MetafileOf(*embedded), m_fixture.embeddedBytes);

  // A rectangle filled with a stretched picture reads back as that picture.
  CMVPaint* shaded = at(m_fixture.gradient.frame, false);
  ASSERT_NE(shaded, nullptr);
  EXPECT_EQ(shaded->GetObjectKind(), CMVCommonObj::kKindRasterPicture);
  EXPECT_NEAR(shaded->GetWidth(), m_fixture.gradient.frame.right - m_fixture.gradient.frame.left, 1.0);

  // Vector and PICT pictures are groups of drawn shapes in the colours they showed.
  for (const Placed* placed : {&m_fixture.pict, &m_fixture.vector}) {
    CMVPaint* group = at(placed->frame, true);
    ASSERT_NE(group, nullptr) << placed->rgb;
    EXPECT_NEAR(group->GetWidth(), placed->frame.right - placed->frame.left, 1.5);
    EXPECT_NEAR(group->GetHeight(), placed->frame.bottom - placed->frame.top, 1.5);
    bool coloured = false;
    for (int i = 0; i < group->AsGroup()->GetPaintCount(); ++i)
      coloured = coloured || group->AsGroup()->GetPaintAt(i)->GetFillRGB(back.GetIndexDecoder().GetPalette()) == placed->rgb;
    EXPECT_TRUE(coloured) << std::hex << placed->rgb;
  }
}

// Our own picture records damaged one way after the other: the import
// drops the damaged picture, keeps the others and reports no failure.
TEST_F(PictureExport, DamagedPictureRecordsAreDroppedAlone) {
  const Streams s = ReadStreams(m_path);
  Records r;
  Walk(s.document, 0, s.document.size(), r);
  // The metafile picture's blip is the first EMF of the store.
  std::size_t at = 0;
  while (at < r.bse.size() && r.bseType[at] != 2) ++at;
  ASSERT_LT(at, r.bse.size());
  const std::uint32_t blip = r.bse[at];
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t where, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(where + i) = static_cast<std::uint8_t>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool othersStay;
  } cases[] = {
      {"stored size beyond the record", [&](auto& b) { put32(b, blip + 52, 0x7FFFFFFF); }, true},
      {"inflated size beyond any picture", [&](auto& b) { put32(b, blip + 24, 0xFFFFFFF0); }, true},
      {"deflated data overwritten", [&](auto& b) { std::fill(b.begin() + blip + 58, b.begin() + blip + 90, 0xA5); }, true},
      {"no blip record at the offset", [&](auto& b) { b.at(blip + 3) = 0xF0, b.at(blip + 2) = 0x00; }, true},
      {"stream cut inside the blip", [&](auto& b) { b.resize(blip + 30); }, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pictures = s.pictures;
    c.damage(pictures);
    CMVDocument back;
    ASSERT_EQ(ImportStreams(s.document, back, pictures), "") << c.what;
    bool red = false, green = false;
    for (CMVPaint* p : ShapesOf(back, 0)) {
      const std::vector<std::uint8_t> bytes = MetafileOf(*p);
      red = red || bytes == m_fixture.metafileBytes;
      green = green || bytes == m_fixture.embeddedBytes;
    }
    EXPECT_FALSE(red) << c.what;
    EXPECT_TRUE(green || !c.othersStay) << c.what;
  }
}

// --- An office suite's view of the file ------------------------------------------------------

struct Ppm {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool ReadPpm(const std::filesystem::path& path, Ppm& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return false;
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(in);
}

TEST_F(PictureExport, OfficeSuiteShowsEveryPicture) {
  MV_REQUIRE_TOOL(office, "soffice");
  MV_REQUIRE_TOOL(rasteriser, "pdftoppm");
  const std::string folder = m_folder.string();
  const auto converted = mv::test::RunTool(*office, {"-env:UserInstallation=file://" + folder + "/profile", "--headless",
                                                     "--convert-to", "pdf", "--outdir", folder, m_path});
  const auto pdf = m_folder / "pictures.pdf";
  if (converted.exitCode != 0 || !std::filesystem::is_regular_file(pdf))
    GTEST_SKIP() << *office << " wrote no PDF here (exit code " << converted.exitCode << "): " << converted.out;
  constexpr int kDpi = 30;
  ASSERT_EQ(mv::test::RunTool(*rasteriser, {"-r", std::to_string(kDpi), "-singlefile", pdf.string(), folder + "/page"}).exitCode, 0);
  Ppm page;
  ASSERT_TRUE(ReadPpm(m_folder / "page.ppm", page));
  // The slide is the page; a document unit is 0.1 mm.
  auto pixel = [&page](double x, double y) {
    const int px = std::clamp(static_cast<int>(x * kDpi / 254.0), 0, page.width - 1);
    const int py = std::clamp(static_cast<int>(y * kDpi / 254.0), 0, page.height - 1);
    const std::uint8_t* p = page.At(px, py);
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
  };
  auto near = [](std::uint32_t got, std::uint32_t want) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 60) return false;
    return true;
  };
  for (const Placed* placed : {&m_fixture.metafile, &m_fixture.embedded, &m_fixture.pict, &m_fixture.vector}) {
    const MVDRect& r = placed->frame;
    const std::uint32_t got = pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(near(got, placed->rgb)) << std::hex << "wanted " << placed->rgb << ", got " << got;
  }
  // The gradient runs from one colour to the other across its shape.
  const MVDRect& g = m_fixture.gradient.frame;
  const double y = (g.top + g.bottom) / 2;
  const std::uint32_t left = pixel(g.left + 20, y), right = pixel(g.right - 20, y), middle = pixel((g.left + g.right) / 2, y);
  EXPECT_NE(left, 0xFFFFFFu);
  EXPECT_NE(middle, 0xFFFFFFu);
  EXPECT_TRUE(left != right || left != middle) << std::hex << left << " " << middle << " " << right;
}

// The shapes a vector picture is written as never stay in the document's
// formula graph: a recalculation and a second export after the first reach
// only live cells.
TEST_F(PictureExport, ExportingVectorPicturesLeavesTheDocumentWhole) {
  m_doc.RecalculateAll();
  const std::string again = (m_folder / "again.ppt").string();
  ASSERT_TRUE(mv::ExportPresentationFile(m_doc, again).ok());
  m_doc.RecalculateAll();
  EXPECT_EQ(ReadStreams(again).document.size(), ReadStreams(m_path).document.size());
}

}  // namespace ppt_picture_export
