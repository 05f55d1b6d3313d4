// "Shape" elements naming a library master become copies of the master's
// drawing: the wizard vocabulary opens with its instances drawn from a
// library beside the file; masters are chosen by identifier, then by exact
// name; identifiers, group members, fonts and pictures follow the copy; a
// master or library that cannot be found is warned and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/property_numbers.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/resource_table.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"

namespace {

using mv::test::ScratchFolder;

std::string OnPage(const std::string& shapes) {
  return "<?xml version='1.0'?><MavelinDocument Version='201'><Pages><Page ID='1'><Shapes>" + shapes +
         "</Shapes></Page></Pages></MavelinDocument>";
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class MasterInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
    // The fuzz corpus run in this process leaves a library of the same name
    // open, which the files would find before the one the tests give.
    CMVLibList& open = CMVLibList::GetOpenLibraries();
    while (CMVLibrary* other = open.FindByName(u"Network")) (void)open.Remove(other);
  }

  CMVMasterObject& Master(const std::u16string& name) {
    CMVMasterObject& master = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    master.SetName(name);
    return master;
  }

  // A box whose pin stays in its middle, as library masters have it.
  CMVMasterObject& BoxMaster(const std::u16string& name, double width) {
    CMVMasterObject& master = Master(name);
    auto box = CMVShape::CreateInRect(&master, static_cast<std::uint32_t>(library.NewObjectId()), 0, 0, width, 20);
    EXPECT_TRUE(box->SetCellFormula(nullptr, box->GetCell(MVPT_LPINX, 0, 0), MVPT_LPINX, u"Width*0.5", true, false));
    EXPECT_TRUE(box->SetCellFormula(nullptr, box->GetCell(MVPT_LPINY, 0, 0), MVPT_LPINY, u"Height*0.5", true, false));
    master.SetShape(std::move(box));
    return master;
  }

  // "Server" (a box with a text in a font of the library's own), a second
  // "Server", "server", "Workstation", "Pair" (a group of two boxes),
  // "Photo" (a raster picture) and "Empty" (no drawing).
  void SetUp() override {
    library.SetTitle(u"Network");
    CMVMasterObject& server = BoxMaster(u"Server", 40);
    auto text = CMVText::CreateForPaint(*server.GetShape());
    text->SetTextString(u"srv", 3);
    text->NormaliseFormatCounts(nullptr);
    server.GetShape()->SetTextBlock(std::move(text));
    const int font = library.GetIndexDecoder().AddFont(u"Rack Sans");
    server.GetShape()->GetTextBlockIfAny()->GetCell(MVPT_CHAR_FONT, 0, 0)->SetInt(font);
    (void)BoxMaster(u"Server", 99);
    (void)BoxMaster(u"server", 77);
    workstation = &BoxMaster(u"Workstation", 20);

    CMVMasterObject& pair = Master(u"Pair");
    auto group = CMVGroup::Create(&pair, static_cast<std::uint32_t>(library.NewObjectId()));
    for (double x : {0.0, 50.0}) {
      group->AddPaint(CMVShape::CreateInRect(group.get(), static_cast<std::uint32_t>(library.NewObjectId()), x, 0, 20, 20),
                      nullptr);
    }
    firstMemberSubId = group->GetPaintAt(0)->GetSubIdValue();
    pair.SetShape(std::move(group));

    CMVMasterObject& photo = Master(u"Photo");
    const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    auto raster = std::make_unique<CMVRasterPicture>(&photo, static_cast<std::uint32_t>(library.NewObjectId()),
                                                     library.GetResourceTable());
    ASSERT_TRUE(raster->InitFromPixels(pixels, MVDPoint{0, 0}, MVDPoint{20, 20}, 2, 2, 8, 0));
    photo.SetShape(std::move(raster));
    (void)Master(u"Empty");
  }

  std::unique_ptr<CMVDocument> ReadMemory(const std::string& xml, CMVXmlArch& arch) {
    auto document = std::make_unique<CMVDocument>();
    if (!arch.ReadMemory(*document, xml.data(), xml.size())) return nullptr;
    return document;
  }

  CMVLibrary library;
  CMVMasterObject* workstation = nullptr;
  std::uint32_t firstMemberSubId = 0;
  ScratchFolder folder;
};

TEST_F(MasterInstanceTest, WizardFileOpensWithItsInstancesFromTheLibraryBesideIt) {
  // (A library file with a picture master does not open again yet: its
  // picture is read without a resource table.)
  (void)library.FindMasterByName(u"Photo")->DetachShape();
  ASSERT_TRUE(mv::SaveLibraryFile(library, folder.File("Network.mvl")).ok());
  const std::string path = folder.File("scan.mvx");
  std::filesystem::copy_file(MV_TEST_DATA_DIR "/wizard_masters.mvx", path);

  CMVXmlArch arch;
  CMVDocument document;
  ASSERT_TRUE(arch.Read(document, path)) << arch.GetError();
  // "Cabling" is nowhere: that instance fails, and so does the next, which
  // names no library of its own. The connector's geometry rows are passed
  // over without a word: its route is its own.
  EXPECT_EQ(arch.GetWarnings(),
            "Line 105: Can not find object or library\n"
            "Line 106: Can not find object or library\n");
  ASSERT_EQ(document.GetPageCount(), 1);
  CMVPage& page = *document.GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 3);

  CMVPaint* server = dynamic_cast<CMVPaint*>(document.FindShapeById(1));
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server, page.GetPaintAt(0));
  EXPECT_DOUBLE_EQ(server->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 300) << "the element's cells edit the copy";
  EXPECT_DOUBLE_EQ(server->GetCell(MVPT_GPINX, 0, 0)->GetDouble(), 500);
  EXPECT_DOUBLE_EQ(server->GetCell(MVPT_LPINX, 0, 0)->GetDouble(), 150) << "the pin follows the width";
  ASSERT_NE(server->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(server->GetTextBlockIfAny()->GetString(), u"192.0.2.10");
  const int font = server->GetTextBlockIfAny()->GetCell(MVPT_CHAR_FONT, 0, 0)->GetInt();
  EXPECT_EQ(document.GetIndexDecoder().GetFontFaceName(font), u"Arial") << "the file's font numbering";
  EXPECT_GE(document.GetIndexDecoder().FindFont(u"Rack Sans"), 0) << "the master's font came along";
  EXPECT_EQ(server->GetCell(MVPT_HYPERLINK, 0, 0)->GetInt(), 1);
  EXPECT_EQ(server->GetCell(MVPT_CUSTOM_LABEL, 0, 0)->GetText(), u"Address");

  auto* station = dynamic_cast<CMVShape*>(document.FindShapeById(2));
  ASSERT_NE(station, nullptr) << "the library named before stays current";
  EXPECT_EQ(station->GetSectionCount(), 1) << "the master's geometry, not a generated box";

  CMVPaint& line = *page.GetPaintAt(2);
  EXPECT_EQ(line.GetCell(MVPT_CONNECTOBJBEGIN, 0, 0)->GetInt(), 1);
  EXPECT_EQ(line.GetCell(MVPT_CONNECTOBJEND, 0, 0)->GetInt(), 2);
  ASSERT_TRUE(line.GetCell(MVPT_BEGINX, 0, 0)->HasFormula());
  // Glued to the two instances: the ends sit on their outlines.
  const double beginX = line.GetCell(MVPT_BEGINX, 0, 0)->GetDouble();
  const double endX = line.GetCell(MVPT_ENDX, 0, 0)->GetDouble();
  EXPECT_GE(beginX, 350 - 1e-6);
  EXPECT_LE(beginX, 650 + 1e-6);
  EXPECT_GE(endX, 1400 - 1e-6);
  EXPECT_LE(endX, 1600 + 1e-6);
  // Identifiers handed out later pass the file's.
  EXPECT_EQ(document.FindShapeById(document.NewObjectId()), nullptr);
}

// Which master an element names, read against an open library.
TEST_F(MasterInstanceTest, MastersAreChosenByIdentifierThenByExactName) {
  const std::string id = std::to_string(workstation->GetId());
  struct Case {
    const char* name;
    std::string shape;
    double width;  // of the instance made; 0 for none
  };
  const Case cases[] = {
      {"name wins over type", "<Shape Type='Connector' MasterLibrary='Network' MasterName='Server'/>", 40},
      {"identifier over name", "<Shape MasterLibrary='Network' MasterName='Server' MasterID='" + id + "'/>", 20},
      {"unknown identifier falls back", "<Shape MasterLibrary='Network' MasterName='Server' MasterID='9999'/>", 40},
      {"identifier 0 is none", "<Shape MasterLibrary='Network' MasterName='Server' MasterID='0'/>", 40},
      {"names are case-sensitive", "<Shape MasterLibrary='Network' MasterName='server'/>", 77},
      {"no such name", "<Shape MasterLibrary='Network' MasterName='SERVER'/>", 0},
      {"empty name, no identifier", "<Shape MasterLibrary='Network' MasterName=''/>", 0},
      {"empty name, identifier", "<Shape MasterLibrary='Network' MasterName='' MasterID='" + id + "'/>", 20},
      {"master without drawing", "<Shape MasterLibrary='Network' MasterName='Empty'/>", 0},
      {"no library yet", "<Shape MasterName='Server'/>", 0},
      {"library never reaches into folders", "<Shape MasterLibrary='../Network' MasterName='Server'/>", 0},
  };
  CMVLibList::GetOpenLibraries().Add(&library);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVXmlArch arch;
    std::unique_ptr<CMVDocument> document = ReadMemory(OnPage(c.shape), arch);
    ASSERT_NE(document, nullptr) << arch.GetError();
    CMVPage& page = *document->GetPageAt(0);
    if (c.width == 0) {
      EXPECT_EQ(page.GetPaintCount(), 0);
      EXPECT_EQ(arch.GetWarnings(), "Line 1: Can not find object or library\n");
      continue;
    }
    ASSERT_EQ(page.GetPaintCount(), 1);
    EXPECT_DOUBLE_EQ(page.GetPaintAt(0)->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), c.width);
    EXPECT_EQ(arch.GetWarnings(), "");
  }
  EXPECT_TRUE(CMVLibList::GetOpenLibraries().Remove(&library));
}

TEST_F(MasterInstanceTest, IdentifiersGroupMembersAndPicturesFollowTheCopy) {
  CMVLibList::GetOpenLibraries().Add(&library);
  const std::string sub = std::to_string(firstMemberSubId);
  const std::string xml = OnPage(
      "<Shape ID='7' MasterLibrary='Network' MasterName='Server'/>"
      "<Shape ID='7' MasterName='Server'/>"
      "<Shape MasterName='Workstation'/>"
      "<Shape ID='20' SubID='4' MasterName='Pair'><Shapes>"
      "  <Shape MasterName='Workstation' SubID='" + sub + "'><Transform><Width>55</Width></Transform></Shape>"
      "  <Shape MasterName='Workstation' SubID='99'/>"
      "</Shapes></Shape>"
      "<Shape ID='30' MasterName='Photo'/><Shape ID='31' MasterName='Photo'/>");
  CMVXmlArch arch;
  // A counter below the copies' identifiers does not hold them back.
  std::unique_ptr<CMVDocument> document =
      ReadMemory(std::string(xml).replace(xml.find("Version='201'"), 13, "Version='201' LastObjectID='1'"), arch);
  ASSERT_NE(document, nullptr) << arch.GetError();
  EXPECT_EQ(CountOf(arch.GetWarnings(), "Duplicate ID found"), 1) << arch.GetWarnings();
  const std::int32_t next = document->NewObjectId();
  EXPECT_EQ(document->FindShapeById(next), nullptr) << next;
  CMVPage& page = *document->GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 6);

  // Two instances under one identifier: both made, the first keeps it.
  EXPECT_EQ(document->FindShapeById(7), page.GetPaintAt(0));
  const auto second = static_cast<std::int32_t>(page.GetPaintAt(1)->GetObjectIdValue());
  EXPECT_NE(second, 7);
  EXPECT_EQ(document->FindShapeById(second), page.GetPaintAt(1));
  // Without an identifier the document gives one.
  const auto third = static_cast<std::int32_t>(page.GetPaintAt(2)->GetObjectIdValue());
  EXPECT_GT(third, 0);
  EXPECT_EQ(document->FindShapeById(third), page.GetPaintAt(2));
  EXPECT_NE(page.GetPaintAt(1)->GetSubIdValue(), page.GetPaintAt(2)->GetSubIdValue());

  // A nested element with a member's sub-identifier edits it; one naming
  // no member makes a new instance inside the group.
  auto* group = dynamic_cast<CMVGroup*>(document->FindShapeById(20));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetSubIdValue(), 4u);
  ASSERT_EQ(group->GetPaintCount(), 3);
  EXPECT_DOUBLE_EQ(group->GetPaintAt(0)->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 55);
  EXPECT_DOUBLE_EQ(group->GetPaintAt(1)->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 20);
  EXPECT_DOUBLE_EQ(group->GetPaintAt(2)->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 20);

  // Both photos share one resource of the document's table.
  auto* a = dynamic_cast<CMVPicture*>(document->FindShapeById(30));
  auto* b = dynamic_cast<CMVPicture*>(document->FindShapeById(31));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(document->GetResourceTable()->GetCount(), 1u);
  ASSERT_NE(a->GetResourceData(), nullptr);
  EXPECT_EQ(a->GetResourceData(), b->GetResourceData());
  EXPECT_EQ(document->GetResourceTable()->FindByIndex(a->GetResourceData()->GetIndex()), a->GetResourceData());
  EXPECT_TRUE(CMVLibList::GetOpenLibraries().Remove(&library));
}

// A copy made before the file's own objects are read takes an identifier
// none of them names.
TEST_F(MasterInstanceTest, CopiesTakeNoIdentifierTheFileNamesFurtherOn) {
  CMVLibList::GetOpenLibraries().Add(&library);
  CMVXmlArch arch;
  const std::string xml = OnPage("<Shape MasterLibrary='Network' MasterName='Workstation'/>"
                                 "<Shape ID='1' Type='Shape'/><Shape ID='2' Type='Shape'/>");
  std::unique_ptr<CMVDocument> document = ReadMemory(xml, arch);
  ASSERT_NE(document, nullptr) << arch.GetError();
  EXPECT_EQ(arch.GetWarnings(), "");
  CMVPage& page = *document->GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 3);
  EXPECT_EQ(document->FindShapeById(1), page.GetPaintAt(1));
  EXPECT_EQ(document->FindShapeById(2), page.GetPaintAt(2));
  const auto copy = static_cast<std::int32_t>(page.GetPaintAt(0)->GetObjectIdValue());
  EXPECT_GT(copy, 2);
  EXPECT_EQ(document->FindShapeById(copy), page.GetPaintAt(0));
  EXPECT_TRUE(CMVLibList::GetOpenLibraries().Remove(&library));
}

// A file based on a binary template: the template is read first, an
// element naming a template object's identifier edits it (warned), other
// instances join the template's page; a template that is not a plain file
// name beside the file is not read.
TEST_F(MasterInstanceTest, TemplateObjectsAreEditedByTheirIdentifier) {
  CMVDocument base;
  CMVPage& plan = base.AddPage(u"Plan");
  auto made = CMVShape::CreateInRect(&plan, static_cast<std::uint32_t>(base.NewObjectId()), 100, 100, 40, 40);
  CMVPaint& kept = base.AddObject(std::move(made), plan, -1, nullptr);
  const std::string keptId = std::to_string(kept.GetObjectIdValue());
  const std::string pageId = std::to_string(plan.GetId());
  ASSERT_TRUE(mv::SaveDocumentFile(base, folder.File("base.mvd")).ok());
  CMVLibList::GetOpenLibraries().Add(&library);

  const std::string path = folder.File("based.mvx");
  const auto write = [&](const std::string& templateName) {
    std::ofstream(path) << "<?xml version='1.0'?><MavelinDocument Version='201' Template='" << templateName
                        << "'><Pages><Page ID='" << pageId << "'><Shapes><Shape ID='" << keptId
                        << "' MasterLibrary='Network' MasterName='Server'><Transform><Width>77</Width></Transform>"
                           "</Shape><Shape ID='" << keptId << "' MasterName='Workstation'/>"
                        << "</Shapes></Page></Pages></MavelinDocument>";
  };
  const auto read = [&](const std::string& templateName, CMVXmlArch& arch) {
    write(templateName);
    auto document = std::make_unique<CMVDocument>();
    EXPECT_TRUE(arch.Read(*document, path)) << arch.GetError();
    return document;
  };

  CMVXmlArch arch;
  std::unique_ptr<CMVDocument> based = read("base.mvd", arch);
  EXPECT_EQ(CountOf(arch.GetWarnings(), "Object with ID " + keptId + " already exists"), 2) << arch.GetWarnings();
  ASSERT_EQ(based->GetPageCount(), 1);
  ASSERT_EQ(based->GetPageAt(0)->GetPaintCount(), 1) << "nothing made: both elements edit the template's box";
  EXPECT_DOUBLE_EQ(based->GetPageAt(0)->GetPaintAt(0)->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 77);

  for (const std::string& name : {std::string("../base.mvd"), std::string("missing.mvd")}) {
    CMVXmlArch without;
    std::unique_ptr<CMVDocument> alone = read(name, without);
    EXPECT_NE(without.GetWarnings().find("read without it"), std::string::npos) << name;
    ASSERT_EQ(alone->GetPageCount(), 1);
    EXPECT_EQ(alone->GetPageAt(0)->GetPaintCount(), 2) << name << ": two instances of their own";
  }

  // A damaged template refuses the file rather than leave half of it.
  std::vector<std::uint8_t> bytes = mv::test::ReadAll(folder.File("base.mvd"));
  bytes.resize(bytes.size() / 2);
  mv::test::WriteAll(folder.File("base.mvd"), bytes);
  CMVXmlArch damaged;
  auto document = std::make_unique<CMVDocument>();
  write("base.mvd");
  EXPECT_FALSE(damaged.Read(*document, path));
  EXPECT_NE(damaged.GetError().find("damaged"), std::string::npos) << damaged.GetError();
  EXPECT_TRUE(CMVLibList::GetOpenLibraries().Remove(&library));
}

}  // namespace
