// Pictures and embedded objects of Visio drawings: ForeignData read into
// raster pictures, metafile pictures and embedded objects in the shape's
// place; data that does not load leaves the shape with a text naming what
// failed; written back, a picture reads again with its bytes and place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "core/mv_property.h"
#include "core/object_stream.h"
#include "core/util/mime_code.h"
#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_foreign.h"
#include "exchange/visio/visio_import.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vf_picture.h"
#include "model/text/text_object.h"
#include "platform/base/byte_stream.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "tools/testing/shared_samples.h"

namespace {

namespace fs = std::filesystem;

class VisioForeignTest : public VisioDrawingTest {
 protected:
  VisioForeignTest() { static_cast<void>(doc.AddPage(u"Page-1")); }

  // The messages of reading `xml` into `into`.
  static std::string ReadInto(const std::string& xml, CMVDocument& into) {
    const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), into);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? result.value().messages : std::string();
  }
  std::string Read(const std::string& xml) { return ReadInto(xml, doc); }
  static std::string Write(CMVDocument& from) {
    const auto written = mv::ExportVisioMemory(from);
    EXPECT_TRUE(written.ok());
    return written.ok() ? written.value() : std::string();
  }
  CMVPaint* Top(int index) { return doc.GetPageAt(0)->GetPaintAt(index); }
  static double CellOf(CMVPaint* paint, int number) {
    CMVProperty* cell = paint ? paint->GetCell(number, 0, 0) : nullptr;
    return cell ? cell->GetDouble() : NAN;
  }

  CMVDocument doc;
};

std::string PageOf(const std::string& shapes, const std::string& connects = "") {
  return "<VisioDocument><Pages><Page ID='0' Name='P'><PageSheet><PageProps><PageWidth>10</PageWidth>"
         "<PageHeight>10</PageHeight></PageProps></PageSheet><Shapes>" +
         shapes + "</Shapes><Connects>" + connects + "</Connects></Page></Pages></VisioDocument>";
}

// A Foreign shape named Logo, 2 x 1 in with its pin at (3, 4) in, holding
// a ForeignData element with `attributes` and `text`.
std::string ForeignShapeXml(const std::string& attributes, const std::string& text, int id = 1) {
  return "<Shape ID='" + std::to_string(id) +
         "' Name='Logo' Type='Foreign'><XForm><PinX>3</PinX><PinY>4</PinY><Width>2</Width><Height>1</Height>"
         "</XForm><Foreign><ImgWidth>2</ImgWidth><ImgHeight>1</ImgHeight></Foreign><ForeignData " +
         attributes + ">\n" + text + "\n</ForeignData></Shape>";
}

// 3 x 2 pixels in `format`, through the raster-image library.
std::vector<std::uint8_t> ImageBytes(const char* format) {
  std::vector<std::uint8_t> pixels(3 * 2 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 20);
  std::unique_ptr<mv::BitmapRecord> record = mv::BitmapRecord::Make(3, 2, 12, pixels);
  std::vector<std::uint8_t> out;
  EXPECT_GT(RasterLibWriteImageToMemory(*record, out, format), 0u) << format;
  return out;
}

// An enhanced metafile of one rectangle, 20 x 10 mm.
std::vector<std::uint8_t> EmfBytes() {
  const RECT frame{0, 0, 2000, 1000};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  Rectangle(dc, 0, 0, 75, 37);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

// The smallest Windows metafile: its header and the end record.
std::vector<std::uint8_t> WindowsMetafileBytes() {
  std::vector<std::uint8_t> b;
  for (std::uint16_t v : {1, 9, 0x0300, 12, 0, 0, 3, 0, 0, 3, 0, 0}) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return b;
}

std::string Base64Of(const std::vector<std::uint8_t>& bytes) { return mv::Base64Encode(bytes); }

TEST_F(VisioForeignTest, RasterPicturesReplaceTheShapeInItsPlace) {
  struct Case {
    const char* attributes;
    const char* image;     // the bytes' own format
    const char* expected;  // the format code the picture keeps
  };
  const Case kCases[] = {
      {"ForeignType='bitmap' CompressionType='4'", "PNG", "png"},
      {"ForeignType='Bitmap' CompressionType='PNG'", "PNG", "PNG"},
      {"ForeignType='32' CompressionType='2'", "GIF", "gif"},
      {"ForeignType='Bitmap' CompressionType='1'", "JPEG", "jpeg"},
      {"ForeignType='Bitmap'", "BMP3", "bmp"},
      {"ForeignType='Bitmap' CompressionType='9'", "BMP3", "dib"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attributes);
    CMVDocument read;
    static_cast<void>(read.AddPage(u"Page-1"));
    const std::vector<std::uint8_t> bytes = ImageBytes(c.image);
    const std::string messages = ReadInto(PageOf(ForeignShapeXml(c.attributes, Base64Of(bytes))), read);
    EXPECT_EQ(messages, "");
    CMVPage* page = read.GetPageAt(0);
    ASSERT_EQ(page->GetPaintCount(), 1) << "the shape it replaced is gone";
    auto* picture = dynamic_cast<CMVRasterPicture*>(page->GetPaintAt(0));
    ASSERT_NE(picture, nullptr);
    const CMVResDataRaster* data = picture->GetRasterInterface()->GetRasterData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetEncoded(), bytes);
    EXPECT_EQ(std::string(data->GetFormatCode().data(), strnlen(data->GetFormatCode().data(), 4)), c.expected);
    ASSERT_NE(data->GetDisplay(), nullptr);
    EXPECT_EQ(data->GetDisplay()->Width(), 3);
    EXPECT_EQ(data->GetDisplay()->Height(), 2);
    EXPECT_EQ(picture->NameCell().GetText(), u"Logo");
    EXPECT_NEAR(CellOf(picture, 4), 762, 1e-9);         // PinX
    EXPECT_NEAR(CellOf(picture, 5), 2540 - 1016, 1e-9);  // PinY, from the top
    EXPECT_NEAR(CellOf(picture, 1), 508, 1e-9);
    EXPECT_NEAR(CellOf(picture, 2), 254, 1e-9);
  }
}

TEST_F(VisioForeignTest, ConnectorsFindThePictureByTheShapesId) {
  const std::string connector =
      "<Shape ID='2' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>1</BeginX><BeginY>1</BeginY>"
      "<EndX>2</EndX><EndY>4</EndY></XForm1D></Shape>";
  Read(PageOf(ForeignShapeXml("ForeignType='Bitmap' CompressionType='PNG'", Base64Of(ImageBytes("PNG"))) + connector,
              "<Connect FromSheet='2' FromCell='EndX' FromPart='12' ToSheet='1' ToCell='PinX' ToPart='3'/>"));
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 2);
  CMVPaint* picture = Top(0);
  ASSERT_EQ(picture->GetTypeCode(), CMVRasterPicture::kTypeCode);
  std::int32_t id = 0;
  ASSERT_TRUE(picture->GetObjectId(id));
  EXPECT_EQ(Top(1)->GetCell(130, 0, 0)->GetInt(), id);
}

TEST_F(VisioForeignTest, MetafilesOfBothKinds) {
  struct Case {
    const char* attributes;
    std::vector<std::uint8_t> bytes;
    double width;  // natural size, 0.1 mm
    double height;
  };
  const Case kCases[] = {
      {"ForeignType='EnhMetaFile'", EmfBytes(), 200, 100},
      // Announced as enhanced but a Windows metafile: read as one, with
      // mapping mode 8 and extents 1000 x 1000 (0.01 mm).
      {"ForeignType='EnhMetaFile'", WindowsMetafileBytes(), 100, 100},
      {"ForeignType='16' MappingMode='8' ExtentX='4000' ExtentY='2000'", WindowsMetafileBytes(), 400, 200},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attributes);
    CMVDocument read;
    static_cast<void>(read.AddPage(u"Page-1"));
    EXPECT_EQ(ReadInto(PageOf(ForeignShapeXml(c.attributes, Base64Of(c.bytes))), read), "");
    ASSERT_EQ(read.GetPageAt(0)->GetPaintCount(), 1);
    auto* picture = dynamic_cast<CMVMFPicture*>(read.GetPageAt(0)->GetPaintAt(0));
    ASSERT_NE(picture, nullptr);
    const CMVResDataMF* data = picture->GetMFInterface()->GetMFData();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->GetMetafile(), nullptr);
    EXPECT_NEAR(data->GetWidth(), c.width, 0.5);
    EXPECT_NEAR(data->GetHeight(), c.height, 0.5);
    EXPECT_NEAR(CellOf(picture, 1), 508, 1e-9) << "the shape's size, not the metafile's";
  }
}

// What an embedded object's ForeignData holds: the item's stored form.
std::vector<std::uint8_t> ItemBytes(const std::u16string& className, std::vector<std::uint8_t> data) {
  CMVCntrItem item(nullptr);
  EXPECT_TRUE(item.SetObject(className, std::move(data), EmfBytes()));
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  EXPECT_TRUE(item.Serialize(ar).ok());
  return out.Data();
}

TEST_F(VisioForeignTest, EmbeddedObjectsLoadTheirItem) {
  EXPECT_EQ(Read(PageOf(ForeignShapeXml("ForeignType='Object' ObjectType='32768' ShowAsIcon='1'",
                                        Base64Of(ItemBytes(u"Sheet.8", {1, 2, 3, 4}))))),
            "");
  auto* object = dynamic_cast<CMVOlePaint*>(Top(0));
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetItem(), nullptr);
  EXPECT_EQ(object->GetItem()->GetClassName(), u"Sheet.8");
  EXPECT_EQ(object->GetItem()->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(object->GetItem()->HasPicture());
  EXPECT_EQ(object->GetDoubleClick(), 5);
  EXPECT_NEAR(CellOf(object, 1), 508, 1e-9);
}

// The reader assigns and checks the file's placement values through each object's own
// placement cells: every kind it makes must answer those numbers with them.
TEST_F(VisioForeignTest, EveryKindReadAnswersPlacementNumbersWithItsOwnCells) {
  const std::string group =
      "<Shape ID='5' Type='Group'><XForm><PinX>5</PinX><PinY>2</PinY><Width>2</Width><Height>1</Height></XForm>"
      "<Shapes><Shape ID='6' Type='Shape'><XForm><PinX>0.5</PinX><PinY>0.75</PinY><Width>1</Width>"
      "<Height>0.5</Height></XForm><Text>in</Text></Shape></Shapes></Shape>";
  const std::string lines =
      "<Shape ID='7' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>1</BeginX><BeginY>1</BeginY>"
      "<EndX>2</EndX><EndY>4</EndY></XForm1D></Shape>"
      "<Shape ID='8' Type='Shape'><XForm1D><BeginX>6</BeginX><BeginY>6</BeginY><EndX>8</EndX><EndY>7</EndY>"
      "</XForm1D><Geom><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X F='Width'>3</X><Y>0</Y></LineTo>"
      "</Geom></Shape>";
  Read(PageOf(ForeignShapeXml("ForeignType='Bitmap' CompressionType='PNG'", Base64Of(ImageBytes("PNG"))) +
              ForeignShapeXml("ForeignType='EnhMetaFile'", Base64Of(EmfBytes()), 2) +
              ForeignShapeXml("ForeignType='Object' ObjectType='32768'", Base64Of(ItemBytes(u"Sheet.8", {1})), 3) +
              group + lines));
  std::set<std::int32_t> kinds;
  std::function<void(CMVPaint&)> check = [&](CMVPaint& paint) {
    kinds.insert(paint.GetTypeCode());
    for (int number = 1; number <= CMVPlaceObject::kLastPlacementNumber; ++number) {
      EXPECT_EQ(paint.GetCell(number, 0, 0), paint.PlacementCell(number))
          << "kind " << paint.GetTypeCode() << " number " << number;
      if (number >= 10) {
        EXPECT_EQ(paint.PlacementCell(number) != nullptr, paint.IsOneDimensional()) << number;
      }
    }
    EXPECT_EQ(paint.PlacementCell(CMVPlaceObject::kLastPlacementNumber + 1), nullptr);
    if (CMVGroup* members = paint.AsGroup())
      for (int i = 0; i < members->GetPaintCount(); ++i) check(*members->GetPaintAt(i));
  };
  for (int i = 0; i < doc.GetPageAt(0)->GetPaintCount(); ++i) check(*Top(i));
  EXPECT_EQ(kinds, (std::set<std::int32_t>{CMVRasterPicture::kTypeCode, CMVMFPicture::kTypeCode,
                                           CMVOlePaint::kTypeCode, CMVGroup::kTypeCode, CMVShape::kTypeCode,
                                           CMVSmartConnector::kTypeCode}));
}

TEST_F(VisioForeignTest, DataThatDoesNotLoadLeavesTheShapeWithItsKindAsText) {
  const std::string png = Base64Of(ImageBytes("PNG"));
  const std::string item = Base64Of(ItemBytes(u"Sheet.8", {7}));
  struct Case {
    const char* attributes;
    std::string text;
    const char16_t* placeholder;  // null: no text
    const char* message;
  };
  const Case kCases[] = {
      {"ForeignType='Bitmap'", "@@@@", u"Bitmap", "Can't create Bitmap"},
      {"ForeignType='Bitmap' CompressionType='PNG'", png.substr(0, png.size() - 3), u"Bitmap", "Can't create Bitmap"},
      {"ForeignType='Bitmap' CompressionType='PNG'", Base64Of({'n', 'o', ' ', 'p', 'n', 'g'}), u"Bitmap",
       "Can't create Bitmap"},
      {"ForeignType='Bitmap'", "", u"Bitmap", "Can't create Bitmap"},
      {"ForeignType='EnhMetaFile'", Base64Of({1, 2, 3, 4, 5, 6}), u"Vector Picture MF", "Can't create Vector Picture MF"},
      {"ForeignType='MetaFile'", png, u"Vector Picture MF", "Can't create Vector Picture MF"},
      {"ForeignType='Object'", item, u"OLE Object", "Can't create OLE Object"},
      {"ForeignType='Object' ObjectType='32768'", png, u"OLE Object", "Can't create OLE Object"},
      {"ForeignType='256'", png, nullptr, "Type mismatch."},
      {"CompressionType='PNG'", png, nullptr, "Initialization error."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + c.text.substr(0, 20));
    CMVDocument read;
    static_cast<void>(read.AddPage(u"Page-1"));
    const std::string messages = ReadInto(PageOf(ForeignShapeXml(c.attributes, c.text)), read);
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    ASSERT_EQ(read.GetPageAt(0)->GetPaintCount(), 1) << "no object is left behind";
    CMVPaint* shape = read.GetPageAt(0)->GetPaintAt(0);
    EXPECT_EQ(shape->GetTypeCode(), CMVShape::kTypeCode);
    EXPECT_EQ(shape->NameCell().GetText(), u"Logo");
    EXPECT_NEAR(CellOf(shape, 4), 762, 1e-9);
    CMVText* text = shape->GetTextBlockIfAny();
    if (c.placeholder) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->GetString(), c.placeholder);
    } else {
      EXPECT_TRUE(!text || text->GetString().empty());
    }
  }
}

// The fuzz seed: each kind once, two of them damaged.
TEST_F(VisioForeignTest, EveryKindInOneDrawing) {
  const auto result = mv::ImportVisioFile(std::string(MV_FUZZ_CORPUS_DIR) + "/visio_xml/foreign.vdx", doc);
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 4);
  EXPECT_EQ(Top(0)->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_EQ(Top(1)->GetTypeCode(), CMVMFPicture::kTypeCode);
  const std::pair<int, const char16_t*> kFailed[] = {{2, u"OLE Object"}, {3, u"Vector Picture EMF"}};
  for (const auto& [index, text] : kFailed) {
    EXPECT_EQ(Top(index)->GetTypeCode(), CMVShape::kTypeCode);
    ASSERT_NE(Top(index)->GetTextBlockIfAny(), nullptr);
    EXPECT_EQ(Top(index)->GetTextBlockIfAny()->GetString(), text);
  }
}

TEST_F(VisioForeignTest, ForeignDataOutsideAShapeDoesNothing) {
  const std::string xml =
      "<VisioDocument><Pages><Page ID='0' Name='P'><PageSheet><ForeignData ForeignType='Bitmap'>" +
      Base64Of(ImageBytes("PNG")) + "</ForeignData></PageSheet></Page></Pages></VisioDocument>";
  EXPECT_EQ(Read(xml), "");
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintCount(), 0);
}

TEST(VisioForeignData, Base64IsCheckedAndBounded) {
  struct Case {
    const char16_t* text;
    std::size_t cap;
    std::optional<std::vector<std::uint8_t>> bytes;
    bool tooLarge;
  };
  const std::vector<std::uint8_t> abc{'A', 'B', 'C'};
  const Case kCases[] = {
      {u"QUJD", 3, abc, false},
      {u" QU\r\nJD\n", 3, abc, false},
      {u"QQ==", 3, std::vector<std::uint8_t>{'A'}, false},
      {u"QUJD", 2, std::nullopt, true},  // refused before decoding
      {u"QUJ", 3, std::nullopt, false},  // cut short
      {u"Q===", 3, std::nullopt, false},
      {u"QQ==QUJD", 9, std::nullopt, false},  // padding before the end
      {u"QUJ\u00c4", 3, std::nullopt, false},
      {u"QU*D", 3, std::nullopt, false},
  };
  for (const Case& c : kCases) {
    bool tooLarge = !c.tooLarge;
    EXPECT_EQ(mv::visio::DecodeForeignData(c.text, c.cap, &tooLarge), c.bytes);
    EXPECT_EQ(tooLarge, c.tooLarge);
  }
}

// The lines of base64 between `<ForeignData ...>` and its end tag.
std::vector<std::string> ForeignDataLines(const std::string& xml) {
  std::vector<std::string> lines;
  const std::size_t start = xml.find("<ForeignData");
  const std::size_t end = xml.find("</ForeignData>", start);
  if (start == std::string::npos || end == std::string::npos) return lines;
  std::istringstream in(xml.substr(xml.find('>', start) + 1, end - xml.find('>', start) - 1));
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\t' || line.back() == ' ')) line.pop_back();
    while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.erase(0, 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST_F(VisioForeignTest, PicturesAndObjectsComeBackFromTheirExport) {
  const std::vector<std::uint8_t> png = ImageBytes("PNG");
  const std::vector<std::uint8_t> emf = EmfBytes();
  const std::vector<std::uint8_t> item = ItemBytes(u"Sheet.8", std::vector<std::uint8_t>(100, 9));
  Read(PageOf(ForeignShapeXml("ForeignType='Bitmap' CompressionType='PNG'", Base64Of(png), 1) +
              ForeignShapeXml("ForeignType='EnhMetaFile'", Base64Of(emf), 2) +
              ForeignShapeXml("ForeignType='Object' ObjectType='32768'", Base64Of(item), 3)));
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 3);
  const std::string xml = Write(doc);
  EXPECT_NE(xml.find("Type='Foreign'"), std::string::npos);
  EXPECT_NE(xml.find("<ForeignData ForeignType='Bitmap' CompressionType='PNG'>"), std::string::npos);
  EXPECT_NE(xml.find("<ForeignData ForeignType='EnhMetaFile' MappingMode='1'"), std::string::npos);
  EXPECT_NE(xml.find("<ForeignData ForeignType='Object' ObjectType='32768'>"), std::string::npos);
  // Lines of 80 characters, the last one shorter.
  const std::vector<std::string> lines = ForeignDataLines(xml);
  ASSERT_FALSE(lines.empty());
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 80u);
  EXPECT_LE(lines.back().size(), 80u);

  CMVDocument again;
  static_cast<void>(again.AddPage(u"Page-1"));
  EXPECT_EQ(ReadInto(xml, again), "");
  CMVPage* page = again.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int number : {1, 2, 3, 4, 5})
      EXPECT_NEAR(CellOf(page->GetPaintAt(i), number), CellOf(Top(i), number), 1e-9) << number;
  }
  auto* raster = dynamic_cast<CMVRasterPicture*>(page->GetPaintAt(0));
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->GetRasterInterface()->GetRasterData()->GetEncoded(), png);
  auto* metafile = dynamic_cast<CMVMFPicture*>(page->GetPaintAt(1));
  ASSERT_NE(metafile, nullptr);
  const CMVResDataMF* mf = metafile->GetMFInterface()->GetMFData();
  std::vector<std::uint8_t> emfAgain(GetEnhMetaFileBits(mf->GetMetafile(), 0, nullptr));
  GetEnhMetaFileBits(mf->GetMetafile(), static_cast<UINT>(emfAgain.size()), emfAgain.data());
  EXPECT_EQ(emfAgain, emf);
  auto* object = dynamic_cast<CMVOlePaint*>(page->GetPaintAt(2));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetItem()->GetData(), std::vector<std::uint8_t>(100, 9));
}

TEST_F(VisioForeignTest, RasterPicturesWithoutFileBytesAreWrittenAsBitmaps) {
  CMVPage* page = doc.GetPageAt(0);
  auto picture = std::make_unique<CMVRasterPicture>(page->GetOwnerInterface(), doc.NewObjectId());
  std::vector<std::uint8_t> pixels(3 * 2 * 4, 0xFF);
  ASSERT_TRUE(picture->InitFromPixels(pixels, MVDPoint{500, 400}, MVDPoint{300, 200}, 3, 2, 12, 0));
  doc.AddObject(std::move(picture), *page, -1, nullptr);
  const std::string xml = Write(doc);
  EXPECT_NE(xml.find("<ForeignData ForeignType='Bitmap'>"), std::string::npos);
  CMVDocument again;
  static_cast<void>(again.AddPage(u"Page-1"));
  EXPECT_EQ(ReadInto(xml, again), "");
  ASSERT_EQ(again.GetPageAt(0)->GetPaintCount(), 1);
  auto* read = dynamic_cast<CMVRasterPicture*>(again.GetPageAt(0)->GetPaintAt(0));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->GetRasterInterface()->GetRasterData()->GetDisplay(), nullptr);
  EXPECT_EQ(read->GetRasterInterface()->GetRasterData()->GetDisplay()->Width(), 3);
  EXPECT_NEAR(CellOf(read, 1), 300, 1e-9);
  EXPECT_NEAR(CellOf(read, 4), 500, 1e-9);
}

TEST_F(VisioForeignTest, VectorPicturesAreWrittenAsTheGroupOfTheirShapes) {
  Read(PageOf(ForeignShapeXml("ForeignType='EnhMetaFile'", Base64Of(EmfBytes()))));
  auto* metafile = dynamic_cast<CMVMFPicture*>(Top(0));
  ASSERT_NE(metafile, nullptr);
  CMVPage* page = doc.GetPageAt(0);
  std::unique_ptr<CMVVFPicture> vector = CMVVFPicture::CreateFromResource(
      *metafile->GetResourceData(), page->GetOwnerInterface(), doc.NewObjectId(), nullptr, MVDPoint{1000, 800});
  ASSERT_NE(vector, nullptr);
  doc.AddObject(std::move(vector), *page, -1, nullptr);
  const std::string xml = Write(doc);
  EXPECT_NE(xml.find("Type='Group'"), std::string::npos);
  EXPECT_EQ(page->GetPaintCount(), 2) << "the group was only there while it was written";
  CMVDocument again;
  static_cast<void>(again.AddPage(u"Page-1"));
  EXPECT_EQ(ReadInto(xml, again), "");
  ASSERT_EQ(again.GetPageAt(0)->GetPaintCount(), 2);
  CMVGroup* group = again.GetPageAt(0)->GetPaintAt(1)->AsGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_GT(group->GetPaintCount(), 0);
  EXPECT_NEAR(CellOf(group, 4), CellOf(page->GetPaintAt(1), 4), 1e-6);
}

TEST_F(VisioForeignTest, SamplePicturesAreRead) {
  const fs::path sample = mv::test::SharedSamples("vdx") / "render-test-vdx-from-svg.vdx";
  MV_REQUIRE_SAMPLE(sample);
  const auto result = mv::ImportVisioFile(sample.string(), doc);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().messages.find("Can't create"), std::string::npos) << result.value().messages;
  int pictures = 0;
  const std::function<void(CMVMasterGroup&)> count = [&](CMVMasterGroup& container) {
    for (int i = 0; i < container.GetPaintCount(); ++i) {
      CMVPaint* paint = container.GetPaintAt(i);
      if (auto* raster = dynamic_cast<CMVRasterPicture*>(paint); raster && raster->GetRasterInterface()->GetBestBitmap())
        ++pictures;
      if (CMVGroup* group = paint->AsGroup()) count(*group);
    }
  };
  for (int p = 0; p < doc.GetPageCount(); ++p) count(*doc.GetPageAt(p));
  EXPECT_EQ(pictures, 2);
}

}  // namespace
