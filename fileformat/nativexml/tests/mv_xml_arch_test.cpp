// The native XML format: a document with pages, layers, a style, shapes
// with formulas and rows, texts, a group and a glued connector comes back
// from the XML cell by cell and writes the same XML again; files in the
// spelling generated files use open; damaged files are refused or read
// with capped warnings.
#include "fileformat/nativexml/mv_xml_arch.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/property_cells.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/nativexml/native_xml_cells.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/arrow_draw_paint.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

// Every paint object of the document, members after their group.
void CollectPaints(CMVPaintObjContainer& container, std::vector<CMVPaint*>& out) {
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    CMVPaint* paint = container.GetPaintAt(i);
    out.push_back(paint);
    if (auto* group = dynamic_cast<CMVGroup*>(paint)) CollectPaints(*group, out);
  }
}

// "name=value|formula" per cell, in the owner's order.
std::vector<std::string> CellDump(CMVSIOwner& owner) {
  std::vector<std::string> lines;
  for (const auto& [cell, number] : owner.ListCells()) {
    int section = 0, row = 0;
    (void)owner.FindNumber(cell, &section, &row);
    std::string line = std::to_string(number) + "[" + std::to_string(section) + "," + std::to_string(row) +
                       "]=" + mv::Utf16ToUtf8(cell->GetExactText());
    if (cell->HasFormula()) line += " F " + mv::Utf16ToUtf8(owner.GetCellFormulaText(*cell));
    lines.push_back(line);
  }
  return lines;
}

class MVXmlArchTest : public ::testing::Test {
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
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    auto shape = CMVShape::CreateInRect(&page, id, x, y, w, h);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  void Build() {
    CMVPage& first = doc.AddPage(u"Plan");
    (void)doc.AddPage(u"Notes & <more>");
    (void)doc.AddLayer(nullptr);
    const std::int32_t notes = doc.AddLayer(nullptr);
    (void)doc.SetLayerName(nullptr, notes, u"Notes 'quoted'");
    (void)doc.SetLayerLocked(nullptr, notes, true);
    doc.SetTitle(u"Site plan");
    ASSERT_TRUE(doc.GetDocProps().SetCustomScale(u"1 cm", u"2 m"));
    doc.GetDocProps().SetMeasureUnit(3);
    doc.GetDocProps().SetOrientation(0);
    auto preview = std::make_unique<MVPreviewBitmap>();
    preview->width = 2;
    preview->height = 1;
    preview->pixels = {1, 2, 3, 255, 4, 5, 6, 255};
    doc.GetDocProps().SetPreviewMode(2);
    doc.GetDocProps().SetPreviewPicture(std::move(preview));
    auto style = std::make_unique<CMVStyle>(u"Accent", &doc);
    style->SetIncludes(CMVStyle::kLine | CMVStyle::kFill);
    doc.AddStyle(std::move(style));

    doc.BeginChange(false);
    from = &Box(first, 100, 100, 40, 40);
    to = &Box(first, 400, 100, 40, 40);
    from->AppendLineTo(20, 30);
    auto text = CMVText::CreateForPaint(*from);
    text->SetTextString(u"Gate\nway", 8);
    text->NormaliseFormatCounts(nullptr);
    from->SetTextBlock(std::move(text));
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    connector = &doc.AddObject(CMVConnector::CreateBetween(&first, id, from, to), first, -1, nullptr);
    CMVShape& a = Box(first, 100, 400, 30, 30);
    CMVShape& b = Box(first, 200, 400, 30, 30);
    CMVGroup* group = doc.GroupObjects({&a, &b}, nullptr);
    ASSERT_NE(group, nullptr);
    (void)to->AddCustomProp(nullptr, 0);
    (void)doc.EndChange(false);
    // A formula naming another object's cell.
    doc.BeginChange(false);
    ASSERT_TRUE(to->SetCellFormula(nullptr, to->GetCell(MVPT_WIDTH, 0, 0), MVPT_WIDTH,
                                   u"ShapeID" + mv::Utf8ToUtf16(std::to_string(from->GetObjectIdValue())) + u".Width*2",
                                   true, false));
    (void)doc.EndChange(false);
  }

  std::string Write(CMVDocument& document) {
    CMVXmlArch arch;
    std::string xml;
    EXPECT_TRUE(arch.WriteToString(document, xml)) << arch.GetError();
    return xml;
  }

  std::unique_ptr<CMVDocument> Read(const std::string& xml, CMVXmlArch& arch) {
    auto document = std::make_unique<CMVDocument>();
    if (!arch.ReadMemory(*document, xml.data(), xml.size())) return nullptr;
    return document;
  }

  CMVDocument doc;
  CMVShape* from = nullptr;
  CMVShape* to = nullptr;
  CMVPaint* connector = nullptr;
};

TEST_F(MVXmlArchTest, DocumentComesBackCellByCellAndWritesTheSameXml) {
  Build();
  const std::string xml = Write(doc);
  CMVXmlArch arch;
  auto back = Read(xml, arch);
  ASSERT_NE(back, nullptr) << arch.GetError();
  EXPECT_EQ(arch.GetWarnings(), "");

  EXPECT_EQ(CellDump(*back), CellDump(doc));
  ASSERT_EQ(back->GetPageCount(), 2);
  EXPECT_EQ(back->GetPageAt(1)->GetName(), u"Notes & <more>");
  const CMVDocProps& props = back->GetDocProps();
  EXPECT_EQ(props.GetScaleKind(), doc.GetDocProps().GetScaleKind());
  EXPECT_DOUBLE_EQ(props.GetScaleFactor(), doc.GetDocProps().GetScaleFactor());
  EXPECT_EQ(props.GetDrawingScaleText(), doc.GetDocProps().GetDrawingScaleText());
  EXPECT_EQ(props.GetMeasureUnit(), 3);
  EXPECT_EQ(props.GetOrientation(), 0);
  EXPECT_EQ(props.GetPreviewMode(), 2);
  ASSERT_NE(props.GetPreviewPicture(), nullptr);
  EXPECT_EQ(props.GetPreviewPicture()->pixels, doc.GetDocProps().GetPreviewPicture()->pixels);
  ASSERT_EQ(back->GetLayerCount(), 2);
  EXPECT_EQ(back->GetLayerAt(1)->GetName(), u"Notes 'quoted'");
  EXPECT_TRUE(back->GetLayerAt(1)->IsLocked());
  ASSERT_NE(back->FindStyle(u"Accent"), nullptr);
  EXPECT_EQ(back->FindStyle(u"Accent")->GetIncludes(), CMVStyle::kLine | CMVStyle::kFill);

  std::vector<CMVPaint*> before, after;
  CollectPaints(*doc.GetPageAt(0), before);
  CollectPaints(*back->GetPageAt(0), after);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    EXPECT_EQ(after[i]->GetTypeCode(), before[i]->GetTypeCode());
    EXPECT_EQ(after[i]->GetObjectIdValue(), before[i]->GetObjectIdValue());
    EXPECT_EQ(CellDump(*after[i]), CellDump(*before[i]));
  }
  ASSERT_NE(after[0]->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(after[0]->GetTextBlockIfAny()->GetString(), u"Gate\nway");
  EXPECT_EQ(Write(*back), xml);
}

// Cells whose code is shared print from the shared code: the file is the
// one written when every cell holds bound code of its own.
TEST_F(MVXmlArchTest, SharedCodeWritesAsOwnCodeDoes) {
  Build();
  std::vector<CMVPaint*> paints;
  CollectPaints(*doc.GetPageAt(0), paints);
  std::vector<CMVProperty*> shared;
  for (CMVPaint* paint : paints) {
    std::vector<CMVSIOwner*> owners{paint};
    if (CMVText* text = paint->GetTextBlockIfAny()) owners.push_back(text);
    for (CMVSIOwner* owner : owners)
      for (const auto& [cell, number] : owner->ListCells(true))
        if (cell->GetSharedCode() != nullptr) shared.push_back(cell);
  }
  ASSERT_GE(shared.size(), 4u) << "the boxes' local pins at least";
  const std::string fromShared = Write(doc);
  for (CMVProperty* cell : shared) ASSERT_NE(cell->GetFormula(), nullptr);
  const std::string fromOwn = Write(doc);
  EXPECT_TRUE(fromOwn == fromShared) << "the files differ";
}

// Cells an object makes on their first write, made at their defaults (an
// import that names a default makes them so), write as cells not made: the
// reader starts from a new object, which has not made them either.
TEST_F(MVXmlArchTest, CellsMadeAtTheirDefaultsWriteAsCellsNotMade) {
  Build();
  const std::string unmade = Write(doc);
  ASSERT_FALSE(to->HasArrowCells());
  ASSERT_FALSE(to->HasShadowCells());
  (void)to->LineBeginCell();
  (void)to->GetCell(52, 0, 0);  // ShadowPattern
  CMVText* text = from->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  ASSERT_FALSE(text->HasTextBlockCells());
  (void)text->EditTextBlock();
  ASSERT_TRUE(to->HasArrowCells() && to->HasShadowCells() && text->HasTextBlockCells());
  EXPECT_TRUE(Write(doc) == unmade) << "the files differ";
}

// Listings pass by the cells an object has not made, and those of numbers
// it answers with other objects' cells, by the sets of numbers it adds: for
// every kind of owner the document holds, with its groups of cells made one
// by one, those are exactly the numbers UnmadeCell answers a cell for and
// those not answered with a cell of the object's own.
TEST_F(MVXmlArchTest, UnmadeNumbersAreThoseAnsweredWithDefaults) {
  Build();
  const auto owners = [&] {
    std::vector<CMVSIOwner*> list{&doc};
    for (int i = 0; i < doc.GetPageCount(); ++i) {
      CMVPage* page = doc.GetPageAt(i);
      list.push_back(page);
      std::vector<CMVPaint*> paints;
      CollectPaints(*page, paints);
      for (CMVPaint* paint : paints) {
        list.push_back(paint);
        if (CMVText* text = paint->GetTextBlockIfAny()) list.push_back(text);
      }
    }
    return list;
  };
  const auto check = [&](const std::string& state) {
    SCOPED_TRACE(state);
    std::size_t unmadeSeen = 0;
    for (CMVSIOwner* owner : owners()) {
      SCOPED_TRACE(typeid(*owner).name());
      mv::NumberSet added, others;
      owner->AddUnmadeNumbers(added);
      owner->AddNumbersAnsweredByOthers(others);
      for (int number = 1; number < mv::kNumberLimit; ++number) {
        const bool unmade = owner->UnmadeCell(number) != nullptr;
        EXPECT_EQ(added[static_cast<std::size_t>(number)], unmade) << number;
        EXPECT_EQ(others[static_cast<std::size_t>(number)], !owner->AnswersWithOwnCell(number)) << number;
        unmadeSeen += unmade ? 1 : 0;
      }
      for (const auto& [cell, number] : owner->ListCells()) EXPECT_EQ(owner->UnmadeCell(number), nullptr) << number;
    }
    return unmadeSeen;
  };
  CMVText* text = from->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  auto* arrows = dynamic_cast<CMVArrowDrawPaint*>(connector);
  ASSERT_NE(arrows, nullptr);
  ASSERT_FALSE(from->HasSettingCells() || from->HasShadowCells() || arrows->HasArrowCells() ||
               text->HasTextBlockCells());
  std::size_t before = check("as built");
  EXPECT_GT(before, 0u);
  const std::vector<std::pair<std::string, std::function<void()>>> steps{
      {"the text's own group", [&] { (void)text->EditTextBlock(); }},
      {"the shape's settings, asked for through its text", [&] { (void)text->GetCell(62, 0, 0); }},
      {"the shape's shadow", [&] { (void)from->GetCell(52, 0, 0); }},
      {"the connector's ends", [&] { (void)arrows->LineBeginCell(); }},
      {"the connector's settings and shadow", [&] {
         (void)connector->GetCell(143, 0, 0);
         (void)connector->GetCell(163, 0, 0);
       }},
  };
  for (const auto& [name, make] : steps) {
    make();
    const std::size_t after = check("after making " + name);
    EXPECT_LT(after, before) << name;
    before = after;
  }
  EXPECT_TRUE(from->HasSettingCells() && from->HasShadowCells() && arrows->HasArrowCells() &&
              text->HasTextBlockCells());
}

// Saving leaves the document as it was: the samples the writer makes of each
// kind of object hand their identifiers back, so the counters the file
// gives stay those of the document and a second save writes the same file.
TEST_F(MVXmlArchTest, WritingTakesNoIdentifiersFromTheDocument) {
  Build();
  CMVPage& page = *doc.GetPageAt(0);
  const std::uint32_t objectIds = doc.GetObjectIdManager().GetHighestId();
  const std::uint32_t subIds = page.GetSubIdManager().GetHighestId();
  const std::string first = Write(doc);
  EXPECT_EQ(doc.GetObjectIdManager().GetHighestId(), objectIds);
  EXPECT_EQ(page.GetSubIdManager().GetHighestId(), subIds);
  EXPECT_NE(first.find("LastObjectID='" + std::to_string(objectIds) + "'"), std::string::npos);
  EXPECT_NE(first.find("LastSubID='" + std::to_string(subIds) + "'"), std::string::npos);
  EXPECT_TRUE(Write(doc) == first) << "the second save differs";
  // An object made after the saves takes the identifier it took before.
  EXPECT_EQ(Box(page, 0, 0, 10, 10).GetObjectIdValue(), objectIds + 1);
}

}  // namespace

namespace {

// A file in the spelling generated files use: grouped cells, short row cell
// names, "LineEndSize" and "VAlign", glue by ConnectBegin and ConnectEnd.
TEST_F(MVXmlArchTest, GeneratedFileOpensWithItsShapesTextAndGlue) {
  CMVXmlArch arch;
  CMVDocument back;
  ASSERT_TRUE(arch.Read(back, MV_TEST_DATA_DIR "/generated.mvx")) << arch.GetError();
  // The master instance names a library that is neither open nor beside the file.
  EXPECT_EQ(arch.GetWarnings(), "Line 86: Can not find object or library\n");
  EXPECT_DOUBLE_EQ(back.GetPageWidth(), 2800);
  ASSERT_EQ(back.GetPageCount(), 1);
  CMVPage& page = *back.GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 3);

  auto* start = dynamic_cast<CMVShape*>(page.GetPaintAt(0));
  ASSERT_NE(start, nullptr);
  EXPECT_DOUBLE_EQ(start->GetCell(MVPT_GPINX, 0, 0)->GetDouble(), 300);
  ASSERT_EQ(start->GetSectionCount(), 1);
  EXPECT_EQ(start->GetSection(0)->GetSegmentCount(), 5);
  EXPECT_DOUBLE_EQ(start->GetCell(MVPT_GEOMETRY_Y, 2, 0)->GetDouble(), 100);
  EXPECT_TRUE(start->GetCell(MVPT_GEOMETRY_Y, 2, 0)->HasFormula());
  ASSERT_NE(start->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(start->GetTextBlockIfAny()->GetString(), u"Start");
  EXPECT_EQ(start->GetTextBlockIfAny()->GetCell(MVPT_VALIGN, 0, 0)->GetInt(), 2);
  EXPECT_EQ(start->GetTextBlockIfAny()->GetCell(MVPT_CHAR_SIZE, 0, 0)->GetInt(), 14);
  EXPECT_EQ(start->GetCell(MVPT_DBLCLICK, 0, 0)->GetInt(), 2);
  EXPECT_EQ(start->GetCell(MVPT_CUSTOM_LABEL, 0, 0)->GetText(), u"Cost");

  // A shape the file gives no geometry is a box of its size.
  auto* end = dynamic_cast<CMVShape*>(page.GetPaintAt(1));
  ASSERT_NE(end, nullptr);
  ASSERT_EQ(end->GetSectionCount(), 1);
  EXPECT_EQ(end->GetSection(0)->GetSegmentCount(), 5);
  EXPECT_DOUBLE_EQ(end->GetCell(MVPT_GPINX, 0, 0)->GetDouble(), 900);
  EXPECT_DOUBLE_EQ(end->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 200);

  CMVPaint& line = *page.GetPaintAt(2);
  ASSERT_NE(line.GetCell(MVPT_BEGINX, 0, 0), nullptr);
  EXPECT_EQ(line.GetCell(MVPT_LINEENDSIZE, 0, 0)->GetInt(), 2);
  EXPECT_EQ(line.GetCell(MVPT_CONNECTOBJBEGIN, 0, 0)->GetInt(), 1);
  EXPECT_EQ(line.GetCell(MVPT_CONNECTOBJEND, 0, 0)->GetInt(), 2);
  // The glue formulas compiled and put the ends on the two shapes' sides.
  ASSERT_TRUE(line.GetCell(MVPT_BEGINX, 0, 0)->HasFormula());
  EXPECT_NEAR(line.GetCell(MVPT_BEGINX, 0, 0)->GetDouble(), 400, 1e-6);
  EXPECT_NEAR(line.GetCell(MVPT_ENDX, 0, 0)->GetDouble(), 800, 1e-6);
}

}  // namespace

namespace {

// An embedded object stored in another program's layout, between two
// shapes: the document opens with all three, the reader says what it
// passed over, and both formats write the object's item back as it was.
TEST_F(MVXmlArchTest, EmbeddedObjectOfAnUnknownLayoutIsSkippedWithAWarning) {
  CMVXmlArch arch;
  CMVDocument back;
  ASSERT_TRUE(arch.Read(back, MV_TEST_DATA_DIR "/foreign_embedded_object.mvx")) << arch.GetError();
  EXPECT_NE(arch.GetWarnings().find("Line 24: embedded object 2 is stored in a layout this program does not know"),
            std::string::npos)
      << arch.GetWarnings();
  CMVPage& page = *back.GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 3);
  EXPECT_EQ(page.GetPaintAt(0)->GetTextBlockIfAny()->GetString(), u"before");
  EXPECT_EQ(page.GetPaintAt(2)->GetTextBlockIfAny()->GetString(), u"after");
  CMVOlePaint* ole = page.GetPaintAt(1)->AsOlePaint();
  ASSERT_NE(ole, nullptr);
  EXPECT_TRUE(ole->HoldsForeignItem());
  EXPECT_EQ(ole->RenderToMetafile(), nullptr) << "no picture to show";
  EXPECT_DOUBLE_EQ(ole->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 150) << "the object keeps its frame";

  const auto writesTheItemBack = [&](CMVDocument& document) {
    std::string xml;
    if (!arch.WriteToString(document, xml)) return false;
    return xml.find("<OleItem>0M8R4KGxGuEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=</OleItem>") != std::string::npos;
  };
  EXPECT_TRUE(writesTheItemBack(back));

  mv::test::ScratchFolder folder;
  const std::string path = folder.File("foreign.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(back, path).ok());
  CMVDocument binary;
  std::vector<std::string> warnings;
  ASSERT_TRUE(mv::LoadDocumentFile(binary, path, false, &warnings).ok());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("embedded object 2"), std::string::npos) << warnings[0];
  ASSERT_EQ(binary.GetPageAt(0)->GetPaintCount(), 3);
  EXPECT_TRUE(writesTheItemBack(binary)) << "the binary form kept the item too";
}

}  // namespace

namespace {

std::string Wrap(const std::string& shapes) {
  return "<?xml version='1.0'?><MavelinDocument Version='201'><Pages><Page ID='1'><Shapes>" + shapes +
         "</Shapes></Page></Pages></MavelinDocument>";
}

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Hostile or damaged files: refused with a message, or read with the damage
// warned and stepped over; never a crash or unbounded memory.
TEST_F(MVXmlArchTest, DamagedFilesAreRefusedOrReadWithWarnings) {
  struct Case {
    const char* name;
    std::string xml;
    bool opens;
    const char* message;  // in the error (refused) or the warnings (opened); empty: no warning
  };
  const std::string laughs =
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'>" + [] {
        std::string d;
        for (int i = 1; i < 10; ++i) {
          d += "<!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " '" +
               Repeat("&" + std::string(1, static_cast<char>('a' + i - 1)) + ";", 10) + "'>";
        }
        return d;
      }() + "]><MavelinDocument><Pages><Page ID='1'><Shapes><Shape ID='1' Type='Shape'><ObjName>&j;</ObjName>"
            "</Shape></Shapes></Page></Pages></MavelinDocument>";
  const Case cases[] = {
      {"not well-formed", "<MavelinDocument><Pages>", false, "Parsing error occures."},
      {"another root", "<?xml version='1.0'?><svg/>", false, "not a document of this program"},
      {"another root, not well-formed", "<?xml version='1.0'?><svg><g></svg>", false, "Parsing error occures."},
      // The break is reported, not the damage read before it.
      {"cut short after damaged shapes", "<MavelinDocument><Pages><Page ID='1'><Shapes><Shape ID='1'/><Shape ID='1'/>",
       false, "Line 1: Premature end of data in tag Shapes"},
      {"content past the root", Wrap("<Shape ID='1'/>") + "<More/>", false, "Extra content at the end of the document"},
      {"empty", "", false, "Parsing error occures."},
      // Far past the parser's first piece of input, the line still named.
      {"broken after many lines", "<MavelinDocument>\n" + Repeat("<Colors/>\n", 20000) + "<Pages>\n</MavelinDocument>",
       false, "Line 20003:"},
      {"unknown elements are transparent", Wrap("<Shape ID='1' Type='Shape'><Foo><Bar/><Width>5</Width></Foo></Shape>"),
       true, ""},
      {"shape without type", Wrap("<Shape ID='1'/>"), true, "Shape type does not specified"},
      {"unknown type", Wrap("<Shape ID='1' Type='Teapot'/>"), true, "Unrecognized shape type"},
      {"identifier used twice",
       Wrap("<Shape ID='7' Type='Shape'/><Shape ID='7' Type='Shape'/>"), true, "Duplicate ID found"},
      // Identifiers that stop ascending are still each told new or used.
      {"identifiers out of order", Wrap("<Shape ID='3' Type='Shape'/><Shape ID='9' Type='Shape'/>"
                                        "<Shape ID='5' Type='Shape'/><Shape ID='4' Type='Shape'/>"),
       true, ""},
      {"identifier used again out of order",
       Wrap("<Shape ID='3' Type='Shape'/><Shape ID='9' Type='Shape'/><Shape ID='5' Type='Shape'/>"
            "<Shape ID='3' Type='Shape'/>"),
       true, "Line 1: Duplicate ID found"},
      {"row far past the last", Wrap("<Shape ID='1' Type='Shape'><Connect.X99999>1</Connect.X99999></Shape>"), true,
       "Invalid item index."},
      {"huge row index", Wrap("<Shape ID='1' Type='Shape'><CustomProp IX='4000000000'><Label>x</Label></CustomProp></Shape>"),
       true, "Invalid item index."},
      {"geometry on a group", Wrap("<Shape ID='1' Type='Group'><Geom IX='1'/></Shape>"), true,
       "Can not add segments to non shape object"},
      // A connector routes itself: the bends a file gives it are no fault.
      {"bends of a connector", Wrap("<Shape ID='1' Type='SmartConnector'><Geometries><Geom IX='1'><Start><X>1</X>"
                                    "<Y>2</Y></Start></Geom></Geometries></Shape>"),
       true, ""},
      // Heads without ends to put them at take no room.
      {"line heads of a connector without ends",
       Wrap("<Shape ID='1' Type='SmartConnector'><LineProperties><LineEnd>4</LineEnd><LineEndSize>1</LineEndSize>"
            "</LineProperties></Shape>"),
       true, ""},
      {"geometry section out of order", Wrap("<Shape ID='1' Type='Shape'><Geom IX='5'/></Shape>"), true,
       "Invalid item index."},
      {"formula naming nothing", Wrap("<Shape ID='1' Type='Shape'><Width F='ShapeID99.Nothing+'>1</Width></Shape>"),
       true, "does not compile"},
      {"preview of the wrong size",
       "<MavelinDocument><PreviewPicture Mode='2' Width='100000' Height='100000'>AAAA</PreviewPicture></MavelinDocument>",
       true, "Picture source is invalid"},
      {"shape outside a page", "<MavelinDocument><Shape ID='1' Type='Shape'/></MavelinDocument>", true,
       "Misplaced tag Shape"},
      {"entity expansion", laughs, false, "Parsing error occures."},
      {"deep nesting", "<MavelinDocument>" + Repeat("<a>", 100000) + Repeat("</a>", 100000) + "</MavelinDocument>",
       false, "Parsing error occures."},
      {"external entity",
       "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><MavelinDocument><Pages>"
       "<Page ID='1'><Shapes><Shape ID='1' Type='Shape'><ObjName>&x;</ObjName></Shape></Shapes></Page></Pages>"
       "</MavelinDocument>",
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVXmlArch arch;
    CMVDocument back;
    const bool opened = arch.ReadMemory(back, c.xml.data(), c.xml.size());
    EXPECT_EQ(opened, c.opens) << arch.GetError();
    const std::string& said = opened ? arch.GetWarnings() : arch.GetError();
    if (!opened) {
      EXPECT_EQ(arch.GetWarnings(), "");
    }
    if (*c.message == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
  }
}

// Objects the file gives no usable identifier are numbered above every
// identifier it names, those of elements further on and of elements not
// read included, as is the counter of a file without LastObjectID.
TEST_F(MVXmlArchTest, IdentifiersTheDocumentGivesStayAboveTheFiles) {
  const std::string xml = Wrap(
      "<Shape Type='Shape'/><Shape ID='4' Type='Shape'/><Shape ID='4' Type='Shape'/>"
      "<Shape ID='50' Type='Shape'/><Shape ID='80' Type='Teapot'/>");
  CMVXmlArch arch;
  CMVDocument back;
  ASSERT_TRUE(arch.ReadMemory(back, xml.data(), xml.size())) << arch.GetError();
  CMVPage& page = *back.GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 4);
  EXPECT_EQ(back.FindShapeById(4), page.GetPaintAt(1));
  EXPECT_EQ(back.FindShapeById(50), page.GetPaintAt(3));
  for (int i : {0, 2}) {
    const auto id = static_cast<std::int32_t>(page.GetPaintAt(i)->GetObjectIdValue());
    EXPECT_GT(id, 80) << i;
    EXPECT_EQ(back.FindShapeById(id), page.GetPaintAt(i)) << i;
  }
  EXPECT_NE(page.GetPaintAt(0)->GetObjectIdValue(), page.GetPaintAt(2)->GetObjectIdValue());
  EXPECT_GT(back.NewObjectId(), 80);
}

// A generated file may name its fonts after the texts and styles using
// them (character and bullet fonts): they take the faces all the same.
TEST_F(MVXmlArchTest, FontsNamedAfterTheirUsersStillGiveTheFaces) {
  const std::string fonts =
      "<Fonts><FontEntry IX='999'>Arial</FontEntry><FontEntry IX='998'>Courier</FontEntry></Fonts>";
  const std::string content =
      "<Pages><Page ID='1'><Shapes><Shape ID='1' Type='Shape'><Text><TheText>Hi</TheText>"
      "<Character IX='1' CharCount='2'><Font>999</Font></Character>"
      "<Paragraph IX='1'><Bullet>1</Bullet><BulletFont>998</BulletFont></Paragraph></Text></Shape></Shapes></Page>"
      "</Pages><Styles><Style Name='Label'><StyleCell N='222'>998</StyleCell><StyleCell N='170'>999</StyleCell>"
      "</Style></Styles>";
  for (const std::string& xml : {"<MavelinDocument>" + fonts + content + "</MavelinDocument>",
                                 "<MavelinDocument>" + content + fonts + "</MavelinDocument>"}) {
    CMVXmlArch arch;
    CMVDocument back;
    ASSERT_TRUE(arch.ReadMemory(back, xml.data(), xml.size())) << arch.GetError();
    EXPECT_EQ(arch.GetWarnings(), "");
    CMVText* text = back.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    const CIndexDecoder& fontsRead = back.GetIndexDecoder();
    EXPECT_EQ(fontsRead.GetFontFaceName(text->GetCell(MVPT_CHAR_FONT, 0, 0)->GetInt()), u"Arial");
    ASSERT_NE(back.FindStyle(u"Label"), nullptr);
    EXPECT_EQ(fontsRead.GetFontFaceName(back.FindStyle(u"Label")->GetCell(222)->GetInt()), u"Courier");
    // Bullet fonts are font numbers as well, in texts and styles.
    EXPECT_EQ(fontsRead.GetFontFaceName(text->GetParagraph(0)->bulletFont.GetInt()), u"Courier");
    EXPECT_EQ(fontsRead.GetFontFaceName(back.FindStyle(u"Label")->paragraph.bulletFont.GetInt()), u"Arial");
  }
}

TEST_F(MVXmlArchTest, ExternalEntityIsNeverRead) {
  const std::string xml =
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><MavelinDocument><Pages>"
      "<Page ID='1'><Shapes><Shape ID='1' Type='Shape'><ObjName>[&x;]</ObjName></Shape></Shapes></Page></Pages>"
      "</MavelinDocument>";
  CMVXmlArch arch;
  CMVDocument back;
  ASSERT_TRUE(arch.ReadMemory(back, xml.data(), xml.size())) << arch.GetError();
  ASSERT_EQ(back.GetPageAt(0)->GetPaintCount(), 1);
  EXPECT_EQ(back.GetPageAt(0)->GetPaintAt(0)->NameCell().GetText(), u"[]");
}

// Lines far into a large file are named as they are (a tree's nodes stop
// counting at 65535).
TEST_F(MVXmlArchTest, WarningsNameLinesFarIntoTheFile) {
  const std::string xml = "<MavelinDocument><Pages><Page ID='1'><Shapes>" + Repeat("\n", 70000) +
                          "<Shape ID='1'/></Shapes></Page></Pages></MavelinDocument>";
  CMVXmlArch arch;
  CMVDocument back;
  ASSERT_TRUE(arch.ReadMemory(back, xml.data(), xml.size())) << arch.GetError();
  EXPECT_EQ(arch.GetWarnings(), "Line 70001: Shape type does not specified. This shape will ignored.\n");
}

// A path that is no readable file is refused with one message; an empty
// file is no document.
TEST_F(MVXmlArchTest, PathsThatHoldNoFileAreRefused) {
  mv::test::ScratchFolder folder;
  const std::string empty = folder.File("empty.mvx");
  { std::ofstream(empty).flush(); }
  struct Case {
    std::string path;
    const char* message;
  };
  for (const Case& c : {Case{folder.File("missing.mvx"), "Can't open file."}, Case{folder.File(""), "Can't open file."},
                        Case{empty, "Parsing error occures. Line 1: Document is empty"}}) {
    SCOPED_TRACE(c.path);
    CMVXmlArch arch;
    CMVDocument back;
    EXPECT_FALSE(arch.Read(back, c.path));
    EXPECT_EQ(arch.GetError(), c.message);
  }
}

TEST_F(MVXmlArchTest, WarningsStopAtTheirCapWithOneNote) {
  const std::string xml = Wrap(Repeat("<Shape ID='1'/>", 5000));
  CMVXmlArch arch;
  CMVDocument back;
  ASSERT_TRUE(arch.ReadMemory(back, xml.data(), xml.size()));
  const std::string& warnings = arch.GetWarnings();
  EXPECT_LE(warnings.size(), CMVXmlArch::kWarningCap + 64);
  const std::string note = "Warnings is too long, trancated...\n";
  ASSERT_GE(warnings.size(), note.size());
  EXPECT_EQ(warnings.substr(warnings.size() - note.size()), note);
  EXPECT_EQ(warnings.find(note), warnings.size() - note.size());
}

TEST_F(MVXmlArchTest, WrittenFileOpensAndAFailedWriteIsReported) {
  mv::test::ScratchFolder folder;
  Build();
  const std::string path = folder.File("plan.mvx");
  CMVXmlArch arch;
  ASSERT_TRUE(arch.Write(doc, path));
  EXPECT_FALSE(doc.IsModified());
  const std::vector<std::uint8_t> saved = mv::test::ReadAll(path);
  CMVDocument back;
  ASSERT_TRUE(arch.Read(back, path)) << arch.GetError();
  EXPECT_EQ(back.GetPageCount(), 2);
  EXPECT_FALSE(back.IsModified());
  doc.SetModified(true);
  EXPECT_FALSE(arch.Write(doc, folder.File("missing/plan.mvx")));
  EXPECT_FALSE(arch.GetError().empty());
  EXPECT_TRUE(doc.IsModified()) << "a failed save keeps the changes marked";
  EXPECT_EQ(mv::test::ReadAll(path), saved);
}

}  // namespace

namespace {

// A connector with a text block glued to a connection point: its glue
// formulas come back from the XML, none also under the text, where they
// would be read relative to the text block; a zero's sign stays.
TEST_F(MVXmlArchTest, GlueOfAConnectorWithTextAndSignedZerosComeBack) {
  Build();
  CMVPage& page = *doc.GetPageAt(0);
  auto* line = dynamic_cast<CMVConnector*>(connector);
  ASSERT_NE(line, nullptr);
  doc.BeginChange(false);
  const int point = to->AddConnectionPointAt(nullptr, MVDPoint{400, 120}, -1);
  ASSERT_GE(point, 0);
  ASSERT_TRUE(line->GlueEnd(CMVGlueTarget{CMVGlueTarget::kConnectionPoint, point, to}, nullptr));
  auto text = CMVText::CreateForPaint(*line);
  text->SetTextString(u"flow", 4);
  text->NormaliseFormatCounts(nullptr);
  line->SetTextBlock(std::move(text));
  (void)doc.EndChange(false);
  from->GetCell(MVPT_ANGLE, 0, 0)->SetDouble(-0.0);
  ASSERT_TRUE(line->IsEndXPointGlued());
  const std::string xml = Write(doc);
  const std::size_t textAt = xml.find("<Text>", xml.find("Type='Connector'"));
  ASSERT_NE(textAt, std::string::npos);
  EXPECT_EQ(xml.substr(textAt, xml.find("</Text>", textAt) - textAt).find("<EndX"), std::string::npos);

  // Files written before carry the end cells under the text as well.
  std::string older = xml;
  const std::size_t endAt = older.find("<EndX", older.find("Type='Connector'"));
  ASSERT_NE(endAt, std::string::npos);
  const std::size_t endClose = older.find("</EndX>", endAt) + 7;
  older.insert(older.find("<Text>", endAt) + 6, older.substr(endAt, endClose - endAt));

  for (const std::string* file : {&xml, static_cast<const std::string*>(&older)}) {
    SCOPED_TRACE(file == &xml ? "as written" : "with the end cells under the text");
    CMVXmlArch arch;
    auto back = Read(*file, arch);
    ASSERT_NE(back, nullptr) << arch.GetError();
    EXPECT_EQ(arch.GetWarnings(), "");
    std::vector<CMVPaint*> before, after;
    CollectPaints(page, before);
    CollectPaints(*back->GetPageAt(0), after);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE("object " + std::to_string(i));
      EXPECT_EQ(CellDump(*after[i]), CellDump(*before[i]));
      if (before[i]->GetTextBlockIfAny() != nullptr && after[i]->GetTextBlockIfAny() != nullptr) {
        EXPECT_EQ(CellDump(*after[i]->GetTextBlockIfAny()), CellDump(*before[i]->GetTextBlockIfAny()));
      }
    }
  }
}

// The reader keeps a formula text met again once, and gives the texts'
// room back as their formulas are set: shapes whose formulas repeat cell
// for cell, or alternate between texts alike in length and ends but not
// inside (as a connector's glue texts are), among texts of their own long
// enough to fill the reader's blocks of texts several times, read back
// each cell's own formula.
TEST_F(MVXmlArchTest, FormulasRepeatedFromShapeToShapeComeBackAsWritten) {
  CMVPage& page = doc.AddPage(u"Repeats");
  struct Row {
    int number;
    std::u16string text;
  };
  // Per shape: Width alternates between two texts of one length and the
  // same first and last eight characters; LocPinX repeats one text;
  // Height has a text of its own, some 400 characters, that reads a
  // cell (a constant would be folded and written as a value).
  const std::u16string a = u"Height*0.1+Height*0.7+Height*0.9", b = u"Height*0.1+Height*0.2+Height*0.9";
  std::u16string ones;
  for (int k = 0; k < 200; ++k) ones += u"1+";
  constexpr int kShapes = 400;
  doc.BeginChange(false);
  std::vector<CMVShape*> shapes;
  for (int i = 0; i < kShapes; ++i) {
    CMVShape& box = Box(page, 100.0 * (i % 20), 100.0 * (i / 20), 40, 30);
    shapes.push_back(&box);
    for (const Row& row : {Row{MVPT_WIDTH, i % 2 == 0 ? a : b}, Row{MVPT_LPINX, u"Width*0.25"},
                           Row{MVPT_HEIGHT, u"Width*0+" + ones + mv::Utf8ToUtf16(std::to_string(i))}}) {
      ASSERT_TRUE(box.SetCellFormula(nullptr, box.GetCell(row.number, 0, 0), row.number, row.text, true, false));
    }
  }
  (void)doc.EndChange(false);
  const std::string xml = Write(doc);
  CMVXmlArch arch;
  auto back = Read(xml, arch);
  ASSERT_NE(back, nullptr) << arch.GetError();
  EXPECT_EQ(arch.GetWarnings(), "");
  CMVPage& read = *back->GetPageAt(0);
  ASSERT_EQ(read.GetPaintCount(), kShapes);
  for (int i = 0; i < kShapes; ++i) {
    SCOPED_TRACE("shape " + std::to_string(i));
    CMVPaint& shape = *read.GetPaintAt(i);
    EXPECT_EQ(shape.GetCellFormulaText(*shape.GetCell(MVPT_WIDTH, 0, 0)), i % 2 == 0 ? a : b);
    EXPECT_EQ(CellDump(shape), CellDump(*shapes[static_cast<std::size_t>(i)]));
  }
}

}  // namespace

namespace {

// Texts whose runs and paragraphs hold equal values read back alike and
// each keeps rows of its own: a write to one shape's row reaches no other,
// and a row with a formula still follows what it reads.
TEST_F(MVXmlArchTest, EqualTextRowsStayEachShapesOwn) {
  CMVPage& page = doc.AddPage(u"Texts");
  doc.BeginChange(false);
  for (int i = 0; i < 3; ++i) {
    CMVShape& box = Box(page, 100.0 * i, 100, 40, 30);
    auto text = CMVText::CreateForPaint(box);
    const std::u16string label = u"Box " + mv::Utf8ToUtf16(std::to_string(i));
    text->SetTextString(label.c_str(), static_cast<std::int32_t>(label.size()));
    text->NormaliseFormatCounts(nullptr);
    box.SetTextBlock(std::move(text));
  }
  (void)doc.EndChange(false);
  // The middle text's size follows its shape's height.
  std::string xml = Write(doc);
  const std::string plain = "<Char.Size1>10</Char.Size1>";
  const std::size_t middle = xml.find(plain, xml.find("Box 1"));
  ASSERT_NE(middle, std::string::npos);
  xml.replace(middle, plain.size(), "<Char.Size1 F='Height*0.5'>15</Char.Size1>");
  CMVXmlArch arch;
  auto back = Read(xml, arch);
  ASSERT_NE(back, nullptr) << arch.GetError();
  EXPECT_EQ(arch.GetWarnings(), "");
  CMVPage& read = *back->GetPageAt(0);
  ASSERT_EQ(read.GetPaintCount(), 3);
  const std::string written = Write(*back);
  EXPECT_NE(written.find("F='Height*0.5'"), std::string::npos);
  CMVText* texts[3];
  for (int i = 0; i < 3; ++i) {
    texts[i] = read.GetPaintAt(i)->GetTextBlockIfAny();
    ASSERT_NE(texts[i], nullptr);
  }
  const auto cell = [](CMVText& text, int number) { return text.GetCell(number, 0, 0)->GetDouble(); };
  const double size = cell(*texts[0], MVPT_CHAR_SIZE);
  EXPECT_EQ(cell(*texts[2], MVPT_CHAR_SIZE), size);
  const double following = cell(*texts[1], MVPT_CHAR_SIZE);
  EXPECT_NE(following, size);

  back->BeginChange(false);
  texts[0]->GetCell(MVPT_CHAR_SIZE, 0, 0)->SetDouble(size * 2);
  texts[2]->GetCell(MVPT_PARA_HALIGN, 0, 0)->SetByte(2);
  CMVProperty& height = *read.GetPaintAt(1)->GetCell(MVPT_HEIGHT, 0, 0);
  height.SetDouble(60);
  read.GetPaintAt(1)->NotifyCellSet(&height);
  (void)back->EndChange(false);
  EXPECT_EQ(cell(*texts[0], MVPT_CHAR_SIZE), size * 2);
  EXPECT_EQ(cell(*texts[2], MVPT_CHAR_SIZE), size);
  EXPECT_EQ(cell(*texts[1], MVPT_CHAR_SIZE), following * 2);
  EXPECT_EQ(texts[2]->GetCell(MVPT_PARA_HALIGN, 0, 0)->GetInt(), 2);
  EXPECT_NE(texts[0]->GetCell(MVPT_PARA_HALIGN, 0, 0)->GetInt(), 2);
  EXPECT_NE(texts[1]->GetCell(MVPT_PARA_HALIGN, 0, 0)->GetInt(), 2);
  // Shared rows write as own rows do.
  CMVXmlArch again;
  auto second = Read(xml, again);
  ASSERT_NE(second, nullptr) << again.GetError();
  EXPECT_EQ(Write(*second), written);
}

// Geometry rows in the orders a section may hold them: a spline may start
// after a start or a line; a start only begins a section.
TEST_F(MVXmlArchTest, GeometryRowsReadInEveryOrderASectionHolds) {
  const auto row = [](const char* kind, int index) {
    const bool spline = std::string_view(kind).starts_with("Spline");
    return "<" + std::string(kind) + " IX='" + std::to_string(index) + "'><X>" + std::to_string(index) + "</X><Y>1</Y>" +
           (spline ? "<A>2</A><B>3</B>" : "") + "</" + kind + ">";
  };
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    int segments;  // -1: not checked
    const char* warning;
  };
  const Case cases[] = {
      {"spline after a start", {"Start", "SplineStart", "SplineKnot"}, 3, ""},
      {"spline after a line", {"Start", "LineTo", "SplineStart", "SplineKnot"}, 4, ""},
      {"line first", {"LineTo", "LineTo"}, -1, "Invalid item index."},
      {"second start", {"Start", "Start"}, 1, "Invalid item index."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows;
    for (std::size_t i = 0; i < c.rows.size(); ++i) rows += row(c.rows[i], static_cast<int>(i) + 1);
    const std::string xml = Wrap("<Shape ID='1' Type='Shape'><Geometries><Geom IX='1'>" + rows + "</Geom></Geometries></Shape>");
    CMVXmlArch arch;
    CMVDocument back;
    ASSERT_TRUE(arch.ReadMemory(back, xml.data(), xml.size())) << arch.GetError();
    if (*c.warning == '\0') {
      EXPECT_EQ(arch.GetWarnings(), "");
    } else {
      EXPECT_NE(arch.GetWarnings().find(c.warning), std::string::npos) << arch.GetWarnings();
    }
    auto* shape = dynamic_cast<CMVShape*>(back.GetPageAt(0)->GetPaintAt(0));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSectionCount(), 1);
    if (c.segments >= 0) {
      EXPECT_EQ(shape->GetSection(0)->GetSegmentCount(), c.segments);
    }
  }
}

}  // namespace

namespace {

// A number cell's value read from the file is the value the cell's own text
// parsing gives, to the bit, whatever form the number takes: the plain
// decimals and integers the writer gives and every other form a file may
// hold, in real cells (double and float) and integer cells of each width.
TEST_F(MVXmlArchTest, NumberCellValuesAreTheCellsOwnParseOfTheText) {
  Build();
  const std::string xml = Write(doc);
  const std::size_t shapeAt = xml.find("<Shape ");
  const char* const elements[] = {"GPinX", "Char.Size1", "Char.Spacing1", "Char.Style1", "Para.HAlign1", "Para.BulletChar1",
                                  "Para.BulletSize1"};
  const char* const texts[] = {"254", "-0", "0", "0.1", "152.399999999999636", "5079.999999999999091",
                               "0.000000000000909", "-12.5", "1e3", " 7", "+5", "5.", ".5", "-.5", "1-2", "12abc",
                               "0x1A", "", "-", "--5", "5-", "-1", "007", "255", "256", "-129", "8226", "65537",
                               "999999999", "-999999999", "1000000000", "4294967297", "-2147483649", "999999999999999",
                               "-0.000000000000001", "123456789012345.6", "9007199254740993", "0.30000000000000004",
                               "0.0000000000000000000001", "0.00000000000000000000001", "100000000000000000000000",
                               "0.1000000000000000000000", "5e-324", "1.7976931348623157e308", "00000000000000000012.5",
                               "1..5", "1.5.", "-0.000", "76.200000000000728", "51.3363302318850201",
                               "123456789012345678901234567890.25",
                               "0.3000000000000000444089209850062616169452667236328125",
                               "-000000000000000", "000000000000001", "0000000000000001", "-999999999999999",
                               "1234567890123456", "9007199254740992", "-9007199254740993", "2-", "0-1"};
  std::set<int> kinds;
  for (const char* element : elements) {
    const std::string open = std::string("<") + element + ">";
    const std::size_t valueAt = xml.find(open, shapeAt);
    ASSERT_NE(valueAt, std::string::npos) << element;
    const std::size_t textAt = valueAt + open.size();
    const std::size_t textEnd = xml.find(std::string("</") + element + ">", textAt);
    const auto name = mv::nxml::ParseCellElement(element);
    ASSERT_TRUE(name.has_value()) << element;
    const int row = name->row > 0 ? name->row - 1 : 0;
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(element) + " '" + text + "'");
      std::string file = xml;
      file.replace(textAt, textEnd - textAt, text);
      CMVXmlArch arch;
      auto back = Read(file, arch);
      ASSERT_NE(back, nullptr) << arch.GetError();
      CMVPaint* paint = back->GetPageAt(0)->GetPaintAt(0);
      CMVSIOwner* owner = name->number == MVPT_GPINX ? static_cast<CMVSIOwner*>(paint) : paint->GetTextBlockIfAny();
      ASSERT_NE(owner, nullptr);
      CMVProperty* cell = owner->GetCell(name->number, row, 0);
      ASSERT_NE(cell, nullptr);
      kinds.insert(cell->GetTypeCode());
      const double read = cell->GetDouble();
      cell->SetText(mv::Utf8ToUtf16(text));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(cell->GetDouble()));
    }
  }
  // The cells stand for each kind of number cell a drawing holds.
  for (const int kind : {CMVDoubleProp::kTypeCode, CMVFloatProp::kTypeCode, CMVByteProp::kTypeCode})
    EXPECT_TRUE(kinds.contains(kind)) << kind;
  EXPECT_TRUE(kinds.contains(CMVShortProp::kTypeCode) || kinds.contains(CMVIntProp::kTypeCode) ||
              kinds.contains(CMVLongProp::kTypeCode));
}

}  // namespace
