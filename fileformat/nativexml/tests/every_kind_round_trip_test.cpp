// A document holding every kind of object and every table the native
// format keeps travels binary -> XML -> binary and saves to the same bytes;
// each new element is read back on its own; damaged pictures, embedded
// objects and access lists are warned or refused and lose nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/hyperlink_book.h"
#include "core/property_numbers.h"
#include "core/util/mime_code.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/tests/model_compare.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/access_list.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/shape_to_picture.h"
#include "model/pictures/vf_picture.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"

namespace {

using mv::test::ReadAll;
using mv::test::ScratchFolder;

std::vector<std::uint8_t> RectangleMetafile() {
  const RECT frame{0, 0, 4000, 2000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
  HGDIOBJ old = SelectObject(recorder, brush);
  Rectangle(recorder, 10, 10, 120, 60);
  SelectObject(recorder, old);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

// Replaces the text between `open` (an element's start tag, attributes
// included) and the next "<" after it.
void ReplaceElementText(std::string& xml, const std::string& open, const std::string& text) {
  const auto at = xml.find(open);
  ASSERT_NE(at, std::string::npos) << open;
  const auto start = at + open.size();
  const auto end = xml.find('<', start);
  xml.replace(start, end - start, text);
}

CMVOlePaint* OleOf(CMVPage& page) {
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    if (CMVOlePaint* ole = page.GetPaintAt(i)->AsOlePaint()) return ole;
  }
  return nullptr;
}

class EveryKindRoundTripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
  }

  CMVShape& Box(CMVPage& page, double x, double y, double w, double h) {
    auto shape = CMVShape::CreateInRect(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x, y, w, h);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  std::uint32_t NewId() { return static_cast<std::uint32_t>(doc.NewObjectId()); }

  // Pages (one drawn beneath another), layers, a style, shapes with texts
  // in a font of their own, a connector and a smart connector, a group with
  // a guide of its own, a page guide, raster, vector and metafile pictures,
  // an embedded object, hyperlinks, a changed palette entry, print and
  // export settings, an access list and a preview.
  void Build() {
    CMVPage& plan = doc.AddPage(u"Plan");
    CMVPage& photo = doc.AddPage(u"Photo");
    CMVPage& back = doc.AddPage(u"Frame");
    plan.SetBackgroundPageId(back.GetId());
    (void)doc.AddLayer(nullptr);
    const std::int32_t notes = doc.AddLayer(nullptr);
    (void)doc.SetLayerName(nullptr, notes, u"Notes");
    doc.SetTitle(u"Every kind");
    // Line ends, a tab and markup characters must come back as they were.
    doc.SetScriptSource(u"Sub Main\r\n\tPrint \"<a> & 'b'\"\r\nEnd Sub\n");
    auto style = std::make_unique<CMVStyle>(u"Accent", &doc);
    style->SetIncludes(CMVStyle::kLine | CMVStyle::kFill);
    // A bulleted paragraph in a font the document names after the style.
    style->paragraph.bullet.SetByte(CMVParaProps::kCharBullet);
    style->paragraph.bulletChar.SetInt(0x25A0);
    style->paragraph.bulletFont.SetInt(doc.GetIndexDecoder().AddFont(u"Style Bullets"));
    style->paragraph.bulletSize.SetShort(75);
    doc.AddStyle(std::move(style));

    doc.BeginChange(false);
    CMVShape& from = Box(plan, 100, 100, 40, 40);
    CMVShape& to = Box(plan, 400, 100, 40, 40);
    auto text = CMVText::CreateForPaint(from);
    text->SetTextString(u"Gate", 4);
    text->NormaliseFormatCounts(nullptr);
    from.SetTextBlock(std::move(text));
    const int font = doc.GetIndexDecoder().AddFont(u"Plan Serif");
    from.GetTextBlockIfAny()->GetCell(MVPT_CHAR_FONT, 0, 0)->SetInt(font);
    // A bullet of its own: another character, font, size and colour, its
    // size by formula.
    CMVParaProps& item = *from.GetTextBlockIfAny()->GetParagraph(0);
    item.bullet.SetByte(CMVParaProps::kCharBullet);
    item.bulletChar.SetInt(0x263A);
    item.bulletFont.SetInt(font);
    item.bulletColor.SetColor(MV_COLOR(kColorRgb | 0x3366CC));
    ASSERT_TRUE(from.GetTextBlockIfAny()->SetFormula(nullptr, &item.bulletSize, mv::kParaBulletSize, u"Width*0+100", true,
                                                     false));
    (void)doc.AddObject(CMVConnector::CreateBetween(&plan, NewId(), &from, &to), plan, -1, nullptr);
    (void)doc.AddObject(CMVSmartConnector::CreateBetween(&plan, NewId(), &to, &from), plan, -1, nullptr);
    CMVShape& a = Box(plan, 100, 400, 30, 30);
    CMVShape& b = Box(plan, 200, 400, 30, 30);
    group = doc.GroupObjects({&a, &b}, nullptr);
    ASSERT_NE(group, nullptr);
    // Scripts of a page, a group and one of its members.
    plan.SetScriptSource(u"Sub PlanReady\n  Print THISPAGE.NAME\nEnd Sub\n");
    static_cast<CMVScriptLevel&>(*group).SetScriptSource(u"' group\n");
    ASSERT_NE(group->GetChild(1), nullptr);
    static_cast<CMVScriptLevel&>(*group->GetChild(1)->AsPaint()).SetScriptSource(u"Print THISSHAPE.ID & \"<&>\"\n");
    (void)doc.AddServiceObject(CMVGuide::CreateGuide(group, NewId(), 10, 20, 1.5), *group, -1);
    (void)doc.AddServiceObject(CMVGuide::CreateGuide(&plan, NewId(), 0, 300, 0), plan, -1);

    const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    auto raster = std::make_unique<CMVRasterPicture>(&photo, NewId());
    ASSERT_TRUE(raster->InitFromPixels(pixels, MVDPoint{100, 100}, MVDPoint{20, 20}, 2, 2, 8, 0));
    (void)doc.AddObject(std::move(raster), photo, -1, nullptr);
    auto metafile = std::make_unique<CMVMFPicture>(&photo, NewId());
    ASSERT_TRUE(metafile->InitFromEMFBytes(RectangleMetafile(), MVDPoint{300, 100}));
    (void)doc.AddObject(std::move(metafile), photo, -1, nullptr);
    auto ole = CMVOlePaint::CreateOlePaint(&photo, NewId());
    ASSERT_NE(ole->GetItem(), nullptr);
    ASSERT_TRUE(ole->GetItem()->SetObject(u"Sheet.Document", {1, 2, 3, 250}, RectangleMetafile()));
    (void)doc.AddObject(std::move(ole), photo, -1, nullptr);
    (void)doc.EndChange(false);
    // A vector picture of a drawn box, recorded without its shadow.
    auto drawn = CMVShape::CreateAtPoint(&photo, NewId(), 600, 600);
    drawn->AddRectangleGeometry(600, 600, 660, 640);
    drawn->SetShadowPattern(nullptr, 0);
    CMVPaint& box = doc.AddObject(std::move(drawn), photo, -1, nullptr);
    std::unique_ptr<CMVVFPicture> vector = CreateVectorPictureFromShape(box);
    ASSERT_NE(vector, nullptr);
    (void)doc.AddObject(std::move(vector), photo, -1, nullptr);

    CMVHyperLink site;
    site.SetUrlTarget(u"https://example.org/plan?a=1&b='2'");
    CMVHyperLink file;
    file.SetFileTarget(u"C:\\plans\\site.mvd", true, photo.GetId(), -1);
    file.SetDataBlock({9, 8, 7});
    CMVHyperLink jump;
    jump.SetPageTarget(photo.GetId(), 0);
    CMVHyperlinkBook& book = *doc.GetHyperlinkBook();
    to.SetHyperlink(book.AddLink(site), nullptr);
    (void)book.AddLink(file);
    (void)book.AddLink(jump);

    doc.GetIndexDecoder().Palette()[17].SetCode(kColorRgb | 0x123456u);
    const std::vector<std::uint32_t> texels{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    (void)doc.GetIndexDecoder().AddTexture(CMVTextureEntry::Make(0x55, 2, 2, texels, true));
    (void)doc.GetIndexDecoder().AddTexture(CMVTextureEntry::Make(0x66, 2, 2, texels, false));
    to.EditFill().SetTexture(0x55);
    (void)doc.GetIndexDecoder().AddArrow(CMVArrow());
    CMVDocProps& props = doc.GetDocProps();
    props.UsePlacing = 1;
    props.PlacementMethod = 3;
    props.Type = 2;
    props.Zoom = 62.5;
    props.FitToPages = 4;
    props.Justification = 7;
    props.PaperWidth = 4200;
    props.PaperHeight = 2970;
    props.PaperOrientation = 0;
    props.PrintBackgroundSeparately = 1;
    DocImageExportSettings& exported = doc.GetImageExportSettings();
    exported.prompt = 0;
    exported.imageFormat = 2;
    exported.width = 1024.25;
    exported.quality = 60;
    exported.background.SetCode(kColorRgb | 0x00AABBCCu);
    exported.createFolder = 0;
    doc.GetAccessList() = CMVAccessList(1000);  // few rounds: the test stays fast
    ASSERT_EQ(AddUser(doc.GetAccessList(), u"ann", u"Zebra-Crossing"), kAccessOk);
    auto preview = std::make_unique<MVPreviewBitmap>();
    preview->width = 2;
    preview->height = 1;
    preview->pixels = {1, 2, 3, 255, 4, 5, 6, 255};
    props.SetPreviewMode(2);
    props.SetPreviewPicture(std::move(preview));
  }

  std::string WriteXml(CMVDocument& document, CMVXmlArch& arch) {
    std::string xml;
    EXPECT_TRUE(arch.WriteToString(document, xml)) << arch.GetError();
    return xml;
  }

  std::unique_ptr<CMVDocument> ReadXml(const std::string& xml, CMVXmlArch& arch) {
    auto document = std::make_unique<CMVDocument>();
    if (!arch.ReadMemory(*document, xml.data(), xml.size())) return nullptr;
    return document;
  }

  CMVDocument doc;
  CMVGroup* group = nullptr;
  ScratchFolder folder;
};

TEST_F(EveryKindRoundTripTest, BinaryToXmlToBinaryGivesTheSameBytesAndModel) {
  Build();
  const std::string first = folder.File("first.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, first).ok());
  auto opened = mv::OpenDocumentFile(first);
  ASSERT_TRUE(opened.ok()) << opened.error().message;

  CMVXmlArch writer;
  const std::string xml = WriteXml(*opened.value(), writer);
  EXPECT_EQ(writer.GetWarnings(), "") << "every kind has its elements";
  EXPECT_NE(xml.find("<Para.Bullet1>1</Para.Bullet1>"), std::string::npos);
  EXPECT_NE(xml.find("<Para.BulletChar1>9786</Para.BulletChar1>"), std::string::npos);
  EXPECT_NE(xml.find("<Para.BulletSize1 F='Width*0+100'"), std::string::npos);
  EXPECT_NE(xml.find("<StyleCell N='169'>9632</StyleCell>"), std::string::npos) << "the style's bullet";
  CMVXmlArch reader;
  std::unique_ptr<CMVDocument> back = ReadXml(xml, reader);
  ASSERT_NE(back, nullptr) << reader.GetError();
  EXPECT_EQ(reader.GetWarnings(), "");

  for (const std::string& difference : mv::test::CompareDocuments(*opened.value(), *back)) ADD_FAILURE() << difference;

  const std::string second = folder.File("second.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(*back, second).ok());
  const std::vector<std::uint8_t> saved = ReadAll(first), resaved = ReadAll(second);
  const auto diff = std::mismatch(saved.begin(), saved.end(), resaved.begin(), resaved.end());
  EXPECT_TRUE(diff.first == saved.end() && diff.second == resaved.end())
      << "first difference at offset " << (diff.first - saved.begin()) << " of " << saved.size() << " / "
      << resaved.size();
}

// Each table and setting the XML gained, read back as it was written.
TEST_F(EveryKindRoundTripTest, NewElementsReadBack) {
  Build();
  CMVXmlArch writer;
  RevisionNoteMap notes;
  notes[801000] = RevisionNote{u"8.0.1", u"<b>Guides</b> & pictures"};
  writer.SetRevisionNotes(notes);
  writer.SetCreatorVersion(801000);
  const std::string xml = WriteXml(doc, writer);
  EXPECT_EQ(xml.find("Zebra"), std::string::npos) << "never a password";

  CMVXmlArch reader;
  std::unique_ptr<CMVDocument> back = ReadXml(xml, reader);
  ASSERT_NE(back, nullptr) << reader.GetError();
  EXPECT_EQ(reader.GetCreatorVersion(), 801000);
  ASSERT_EQ(reader.GetRevisionNotes().size(), 1u);
  EXPECT_EQ(reader.GetRevisionNotes().at(801000).versionText, u"8.0.1");
  EXPECT_EQ(reader.GetRevisionNotes().at(801000).notes, u"<b>Guides</b> & pictures");

  // Access list: the hash verifies the password it was made from.
  EXPECT_EQ(back->GetAccessList().GetCount(), 1u);
  EXPECT_EQ(back->GetAccessList().Verify(u"ann", u"Zebra-Crossing"), kAccessOk);
  EXPECT_EQ(back->GetAccessList().Verify(u"ann", u"zebra-crossing"), kAccessDenied);

  // Hyperlinks keep identifiers, kinds and fields.
  CMVHyperlinkBook& book = *back->GetHyperlinkBook();
  ASSERT_EQ(book.GetLinkCount(), doc.GetHyperlinkBook()->GetLinkCount());
  for (std::int32_t i = 0; i < book.GetLinkCount(); ++i) {
    const CMVHyperLink& written = *doc.GetHyperlinkBook()->GetLinkAt(i);
    const CMVHyperLink* read = book.FindLink(written.GetId());
    ASSERT_NE(read, nullptr) << written.GetId();
    EXPECT_TRUE(read->IsEqual(written)) << written.GetId();
    EXPECT_EQ(read->GetDataBlock(), written.GetDataBlock());
  }

  // The text's font is the same face under the read document's number.
  const CMVPaint& gate = *back->GetPageAt(0)->GetPaintAt(0);
  const int number = const_cast<CMVPaint&>(gate).GetTextBlockIfAny()->GetCell(MVPT_CHAR_FONT, 0, 0)->GetInt();
  EXPECT_EQ(back->GetIndexDecoder().GetFontFaceName(number), u"Plan Serif");
  EXPECT_EQ(back->GetIndexDecoder().GetPalette()[17].GetCode(), kColorRgb | 0x123456u);
  // The texture a fill uses, not the unused one; the arrowhead count.
  const CMVTextureEntry* texture = back->GetIndexDecoder().FindTexture(0x55);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->GetScaleFlag());
  EXPECT_EQ(std::memcmp(texture->GetPixels(), doc.GetIndexDecoder().FindTexture(0x55)->GetPixels(), 16), 0);
  EXPECT_EQ(back->GetIndexDecoder().FindTexture(0x66), nullptr);
  EXPECT_EQ(back->GetIndexDecoder().GetArrowList().size(), 1u);

  const CMVDocProps& props = back->GetDocProps();
  EXPECT_EQ(props.UsePlacing, 1);
  EXPECT_EQ(props.PlacementMethod, 3) << "right to left survives the shared name";
  EXPECT_EQ(props.Type, 2);
  EXPECT_EQ(props.Zoom, 62.5);
  EXPECT_EQ(props.FitToPages, 4);
  EXPECT_EQ(props.Justification, 7);
  EXPECT_EQ(props.PaperWidth, 4200);
  EXPECT_EQ(props.PaperOrientation, 0);
  EXPECT_EQ(props.PrintBackgroundSeparately, 1);
  EXPECT_TRUE(back->GetImageExportSettings() == doc.GetImageExportSettings());
  EXPECT_NE(xml.find("<PlacementMethod RightToLeft='1'>TopToDown</PlacementMethod>"), std::string::npos);
  EXPECT_NE(xml.find("<Justification>CentreBottom</Justification>"), std::string::npos);

  // Guides of the page and of the group.
  EXPECT_EQ(back->GetPageAt(0)->GetServiceCount(), 1);
  auto* readGroup = dynamic_cast<CMVGroup*>(back->FindShapeById(static_cast<std::int32_t>(group->GetObjectIdValue())));
  ASSERT_NE(readGroup, nullptr);
  ASSERT_EQ(readGroup->GetServiceCount(), 1);
  EXPECT_DOUBLE_EQ(readGroup->GetServiceAt(0)->AsServiceObj()->AsGuide()->GetPinY(), 20);

  // Pictures share the resources they had; the embedded object its item.
  EXPECT_EQ(back->GetResourceTable()->GetCount(), doc.GetResourceTable()->GetCount());
  CMVPage& photo = *back->GetPageAt(1);
  ASSERT_EQ(photo.GetPaintCount(), doc.GetPageAt(1)->GetPaintCount());
  for (int i = 0; i < photo.GetPaintCount(); ++i) {
    if (auto* picture = dynamic_cast<CMVPicture*>(photo.GetPaintAt(i))) {
      ASSERT_NE(picture->GetResourceData(), nullptr) << i;
      const auto* original = dynamic_cast<CMVPicture*>(doc.GetPageAt(1)->GetPaintAt(i));
      EXPECT_TRUE(picture->GetResourceData()->Equals(*original->GetResourceData())) << i;
    }
  }
  CMVOlePaint* ole = OleOf(photo);
  ASSERT_NE(ole, nullptr);
  ASSERT_NE(ole->GetItem(), nullptr);
  EXPECT_EQ(ole->GetItem()->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 250}));
  EXPECT_EQ(ole->GetItem()->GetClassName(), u"Sheet.Document");
}

// Damage to one picture, item or link is warned and costs only that part.
TEST_F(EveryKindRoundTripTest, DamagedPayloadsAreWarnedAndTheRestIsKept) {
  Build();
  CMVXmlArch writer;
  const std::string good = WriteXml(doc, writer);
  const std::size_t resources = doc.GetResourceTable()->GetCount();
  const int photoObjects = doc.GetPageAt(1)->GetPaintCount();

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    std::size_t resourcesLeft;
    bool itemKept;
    const char* warning;
  };
  const Case cases[] = {
      {"resource not base64", [](std::string& x) { ReplaceElementText(x, "<Resource ID='1' Type='Raster'>", "@@@@"); },
       resources - 1, true, "Picture source is invalid"},
      {"resource cut short", [](std::string& x) { ReplaceElementText(x, "<Resource ID='1' Type='Raster'>", "AAAA"); },
       resources - 1, true, "Picture source is invalid"},
      {"resource of another type",
       [](std::string& x) { x.replace(x.find("<Resource ID='1' Type='Raster'>"), 31, "<Resource ID='1' Type='PICT'>"); },
       resources - 1, true, "Picture source is invalid"},
      {"resource given twice",
       [](std::string& x) {
         const auto at = x.find("<Resource ID='1'");
         const auto end = x.find("</Resource>", at) + 11;
         x.insert(end, x.substr(at, end - at));
       },
       resources, true, "Duplicate ID found"},
      {"resource without type",
       [](std::string& x) { x.replace(x.find("<Resource ID='1' Type='Raster'>"), 31, "<Resource ID='1'>"); },
       resources - 1, true, "Resource type not specified"},
      {"texture cut short",
       [](std::string& x) { ReplaceElementText(x, "<Texture ID='85' Scale='1' Width='2' Height='2'>", "AAAA"); },
       resources, true, "Picture source is invalid"},
      {"item not base64", [](std::string& x) { ReplaceElementText(x, "<OleItem>", "not*base64"); }, resources, false,
       "Picture source is invalid"},
      {"item damaged", [](std::string& x) { ReplaceElementText(x, "<OleItem>", mv::Base64Encode(std::vector<std::uint8_t>{1, 2, 3})); },
       resources, false, "stored in a layout this program does not know"},
      {"hyperlink data", [](std::string& x) { x.replace(x.find("Data='"), 6, "Data='*"); }, resources, true,
       "Invalid hyperlink data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = good;
    c.damage(xml);
    CMVXmlArch reader;
    std::unique_ptr<CMVDocument> back = ReadXml(xml, reader);
    ASSERT_NE(back, nullptr) << reader.GetError();
    EXPECT_NE(reader.GetWarnings().find(c.warning), std::string::npos) << reader.GetWarnings();
    EXPECT_EQ(back->GetResourceTable()->GetCount(), c.resourcesLeft);
    ASSERT_EQ(back->GetPageAt(1)->GetPaintCount(), photoObjects) << "the objects stay";
    CMVOlePaint* ole = OleOf(*back->GetPageAt(1));
    ASSERT_NE(ole, nullptr);
    const std::vector<std::uint8_t> data{1, 2, 3, 250};
    EXPECT_EQ(ole->GetItem() != nullptr && ole->GetItem()->GetData() == data, c.itemKept);
    EXPECT_EQ(back->GetPageAt(0)->GetPaintCount(), doc.GetPageAt(0)->GetPaintCount());
    EXPECT_EQ(back->GetHyperlinkBook()->GetLinkCount(), doc.GetHyperlinkBook()->GetLinkCount());
    EXPECT_EQ(back->GetIndexDecoder().FindTexture(0x55) != nullptr, std::string(c.name) != "texture cut short");
  }

  // A picture over the cap is left out with a warning naming the cap.
  CMVXmlArch capped;
  capped.SetPayloadCap(8);
  std::unique_ptr<CMVDocument> back = ReadXml(good, capped);
  ASSERT_NE(back, nullptr) << capped.GetError();
  EXPECT_NE(capped.GetWarnings().find("larger than the limit of 8 bytes"), std::string::npos) << capped.GetWarnings();
  EXPECT_EQ(back->GetResourceTable()->GetCount(), 0u);
  EXPECT_EQ(back->GetPageAt(1)->GetPaintCount(), photoObjects);
}

// The access list, fonts and resources read after the pages, where a
// hand-made file may put them: the same document as in their place.
TEST_F(EveryKindRoundTripTest, ListsAfterThePagesReadAsInTheirPlace) {
  Build();
  CMVXmlArch writer;
  const std::string xml = WriteXml(doc, writer);
  std::string moved = xml;
  for (const std::string name : {"AccessList", "Fonts", "Resources"}) {
    const auto begin = moved.find("<" + name);
    const std::string close = "</" + name + ">";
    const auto end = moved.find(close, begin);
    ASSERT_NE(end, std::string::npos) << name;
    const std::string block = moved.substr(begin, end + close.size() - begin);
    moved.erase(begin, block.size());
    moved.insert(moved.rfind("</MavelinDocument>"), block);
  }
  ASSERT_LT(moved.find("<Pages"), moved.find("<Resources"));

  CMVXmlArch inPlace, after;
  std::unique_ptr<CMVDocument> expected = ReadXml(xml, inPlace);
  std::unique_ptr<CMVDocument> back = ReadXml(moved, after);
  ASSERT_NE(expected, nullptr) << inPlace.GetError();
  ASSERT_NE(back, nullptr) << after.GetError();
  EXPECT_EQ(after.GetWarnings(), inPlace.GetWarnings());
  for (const std::string& difference : mv::test::CompareDocuments(*expected, *back)) ADD_FAILURE() << difference;
  CMVXmlArch again;
  EXPECT_EQ(WriteXml(*back, again), WriteXml(*expected, again));

  // Protection found after the pages still refuses the document.
  doc.GetAccessList().SetProtection(1);
  std::string protectedXml = WriteXml(doc, writer);
  const auto begin = protectedXml.find("<AccessList");
  const auto end = protectedXml.find("</AccessList>") + std::string("</AccessList>").size();
  const std::string block = protectedXml.substr(begin, end - begin);
  protectedXml.erase(begin, block.size());
  protectedXml.insert(protectedXml.rfind("</MavelinDocument>"), block);
  CMVXmlArch refused;
  EXPECT_EQ(ReadXml(protectedXml, refused), nullptr);
  EXPECT_EQ(refused.GetError(), "The document is protected by an access list and no valid login was given.");
  EXPECT_EQ(refused.GetWarnings(), "");
}

// A damaged access list is never read as no protection: the document is
// refused. A protected one opens only through CheckAccess.
TEST_F(EveryKindRoundTripTest, AccessListDamageOrRefusalStopsReading) {
  Build();
  doc.GetAccessList().SetProtection(1);
  CMVXmlArch writer;
  const std::string good = WriteXml(doc, writer);

  CMVXmlArch refused;
  EXPECT_EQ(ReadXml(good, refused), nullptr) << "no login given";
  EXPECT_NE(refused.GetError().find("protected"), std::string::npos);

  for (const auto& [from, to] : {std::pair<std::string, std::string>{"Hash='", "Hash='AAAA"},
                                 {"Iterations='1000'", "Iterations='0'"},
                                 {"Salt='", "Salt='!"},
                                 {"Length='14'", ""}}) {
    std::string xml = good;
    const auto at = xml.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    xml.replace(at, from.size(), to);
    CMVXmlArch reader;
    EXPECT_EQ(ReadXml(xml, reader), nullptr) << from;
    EXPECT_EQ(reader.GetError(), "The access list is damaged.") << from;
  }
}

}  // namespace

// What a reader makes and what it is told differ: a group member takes
// formulas of its own when it joins its group, and a text that looks like a
// number is still a text. A member whose place and size cells an importer
// left as plain numbers (one of them 0, a new object's value) and a text
// "0.950" come back as they were from both formats.
TEST_F(EveryKindRoundTripTest, PlainMemberCellsAndNumberTextsComeBackAsTheyWere) {
  doc.AddPage(u"Plan");
  CMVPage& page = *doc.GetPageAt(0);
  doc.BeginChange(false);
  CMVShape& a = Box(page, 100, 100, 40, 20);
  CMVShape& b = Box(page, 200, 160, 30, 30);
  auto text = CMVText::CreateForPaint(b);
  text->SetTextString(u"0.950", 5);
  text->NormaliseFormatCounts(nullptr);
  b.SetTextBlock(std::move(text));
  CMVGroup* made = doc.GroupObjects({&a, &b}, nullptr);
  (void)doc.EndChange(false);
  ASSERT_NE(made, nullptr);
  CMVPaint& member = *made->GetChild(0)->AsPaint();
  for (const int number : {MVPT_WIDTH, MVPT_HEIGHT, MVPT_GPINX, MVPT_GPINY, MVPT_LPINX, MVPT_LPINY}) {
    CMVProperty* cell = member.GetCell(number, 0, 0);
    ASSERT_NE(cell, nullptr);
    (void)member.DropFormula(nullptr, cell, number);
  }
  member.GetCell(MVPT_GPINX, 0, 0)->SetDouble(0);
  ASSERT_FALSE(member.GetCell(MVPT_WIDTH, 0, 0)->HasFormula());

  const std::string binary = folder.File("plain.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, binary).ok());
  auto opened = mv::OpenDocumentFile(binary);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  for (const std::string& difference : mv::test::CompareDocuments(doc, *opened.value())) {
    ADD_FAILURE() << "binary: " << difference;
  }

  CMVXmlArch writer;
  const std::string xml = WriteXml(doc, writer);
  EXPECT_NE(xml.find("<TheText>0.950</TheText>"), std::string::npos);
  CMVXmlArch reader;
  std::unique_ptr<CMVDocument> back = ReadXml(xml, reader);
  ASSERT_NE(back, nullptr) << reader.GetError();
  EXPECT_EQ(reader.GetWarnings(), "");
  for (const std::string& difference : mv::test::CompareDocuments(doc, *back)) ADD_FAILURE() << "XML: " << difference;
}

// The connector settings a script or the document dialog sets travel with
// the document in both formats; a file without them leaves a new
// document's.
TEST_F(EveryKindRoundTripTest, ConnectorSettingsComeBackFromBothFormats) {
  doc.AddPage(u"Plan");
  const CMVDocument::StoredRouting fresh = doc.GetStoredRouting();
  EXPECT_FALSE(fresh.passThroughGroups);
  EXPECT_FALSE(fresh.routeAroundDefault);
  doc.SetPassThroughGroups(true, nullptr);
  doc.SetRouteAroundDefault(true, nullptr);
  doc.SetMaxNumOfLegs(6);
  doc.SetMinDistToShapes(12.5);
  doc.SetLineJumpSize(33);
  doc.SetLineJumpStyle(5, nullptr);
  doc.SetLineJumpDirection(1, nullptr);

  const std::string binary = folder.File("routing.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, binary).ok());
  auto opened = mv::OpenDocumentFile(binary);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_TRUE(opened.value()->GetPassThroughGroups());
  EXPECT_TRUE(opened.value()->GetRouteAroundDefault());
  for (const std::string& difference : mv::test::CompareDocuments(doc, *opened.value())) {
    ADD_FAILURE() << "binary: " << difference;
  }

  CMVXmlArch writer;
  std::string xml = WriteXml(doc, writer);
  CMVXmlArch reader;
  std::unique_ptr<CMVDocument> back = ReadXml(xml, reader);
  ASSERT_NE(back, nullptr) << reader.GetError();
  EXPECT_TRUE(back->GetPassThroughGroups());
  EXPECT_TRUE(back->GetRouteAroundDefault());
  for (const std::string& difference : mv::test::CompareDocuments(doc, *back)) ADD_FAILURE() << "XML: " << difference;

  // Without the element, and with values that cannot be lengths.
  const auto begin = xml.find("<ConnectorSettings>");
  const auto end = xml.find("</ConnectorSettings>");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string without = xml;
  without.erase(begin, end + std::string("</ConnectorSettings>").size() - begin);
  CMVXmlArch plain;
  std::unique_ptr<CMVDocument> older = ReadXml(without, plain);
  ASSERT_NE(older, nullptr) << plain.GetError();
  EXPECT_FALSE(older->GetPassThroughGroups());
  EXPECT_EQ(older->GetMinDistToShapes(), fresh.minDistToShapes);
  std::string damaged = xml;
  const auto distance = damaged.find("<MinDistToShapes>");
  ASSERT_NE(distance, std::string::npos);
  damaged.insert(distance + std::string("<MinDistToShapes>").size(), "-");
  CMVXmlArch damagedReader;
  std::unique_ptr<CMVDocument> kept = ReadXml(damaged, damagedReader);
  ASSERT_NE(kept, nullptr) << damagedReader.GetError();
  EXPECT_EQ(kept->GetMinDistToShapes(), fresh.minDistToShapes) << "a negative distance is refused";
  EXPECT_TRUE(kept->GetPassThroughGroups());
}
