// The earlier file generation: a drawing with pages, layers, a style with a
// formula, shapes with formulas (one guarded, one outside the graph), a
// glued connector, texts, a group with a guide of its own, a page guide
// that a shape follows, a raster picture and scripts comes back cell by cell
// from a file of version 37; templates keep their library list, libraries
// their masters; damaged and foreign files are refused with a reason.
//
// What the generation cannot carry: text outside code page 1252 comes back
// as "?".
#include "fileformat/binary/doc1x_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/mv_formula.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/binary/tests/drawing_fixture.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

using mv::test::Decimal;
using mv::test::ReadAll;
using mv::test::ScratchFolder;
using mv::test::WriteAll;

// Every cell of both walks of formula owners: the same cells with the same
// values, formulas and stored flags.
void ExpectSameCells(const std::vector<mv::FormulaOwner>& expected, const std::vector<mv::FormulaOwner>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("owner " + std::to_string(i));
    std::vector<std::pair<CMVProperty*, int>> a = expected[i].owner->ListCells();
    std::vector<std::pair<CMVProperty*, int>> b = actual[i].owner->ListCells();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      SCOPED_TRACE("cell " + std::to_string(a[k].second));
      EXPECT_EQ(a[k].second, b[k].second);
      EXPECT_EQ(a[k].first->GetExactText(), b[k].first->GetExactText());
      ASSERT_EQ(a[k].first->HasFormula(), b[k].first->HasFormula());
      if (!a[k].first->HasFormula()) continue;
      EXPECT_EQ(expected[i].owner->GetCellFormulaText(*a[k].first), actual[i].owner->GetCellFormulaText(*b[k].first));
      constexpr std::uint8_t kKept = CMVFormula::kGuarded | CMVFormula::kNoDependencies;
      EXPECT_EQ(a[k].first->GetFormula()->GetFlags() & kKept, b[k].first->GetFormula()->GetFlags() & kKept);
    }
  }
}

class EarlierGenerationTest : public mv::test::DrawingFixture {
 protected:
  // The shared drawing, with scripts, a style following another and a shape
  // following the style, guides (one inside the group) and formulas: one
  // following a guide, one another shape, one guarded, one outside the
  // graph, some naming cells the older generation spells otherwise.
  void BuildWithFormulas() {
    Build();
    CMVPage& plan = *doc.GetPageAt(0);
    plan.SetScriptSource(u"Sub Main\nEnd Sub");
    from->SetScriptSource(u"Sub Click\nEnd Sub");
    auto normal = std::make_unique<CMVStyle>(u"Normal", &doc);
    normal->fill.SetSecondRGB(0x00336699);
    doc.AddStyle(std::move(normal));
    CMVStyle& accent = *doc.FindStyle(u"Accent");
    doc.BeginChange(false);
    ASSERT_TRUE(doc.SetFormula(nullptr, &accent.fill.fillColor, 218, u"_STYLED_FILLCOLOR(\"Normal\")", true, false));
    (void)doc.EndChange(false);
    SetFormula(doc, *from, from->EditFill().fillColor, 51, u"_STYLED_FILLCOLOR(\"Accent\")");

    const auto guideId = static_cast<std::uint32_t>(doc.NewObjectId());
    (void)doc.AddServiceObject(CMVGuide::CreateGuide(&plan, guideId, 0, 300, 0), plan, -1);
    (void)doc.AddServiceObject(CMVGuide::CreateGuide(group, static_cast<std::uint32_t>(doc.NewObjectId()), 10, 20, 1.5),
                               *group, -1);
    CMVShape& follower = Box(plan, 700, 100, 40, 20);
    SetFormula(doc, follower, follower.PinYCell(), 5, u"ServiceID" + Decimal(guideId) + u".GPinY");
    SetFormula(doc, *to, to->WidthCell(), 1, u"ShapeID" + Decimal(from->GetObjectIdValue()) + u".Width*2");
    auto& a = dynamic_cast<CMVShape&>(*group->GetPaintAt(0));
    auto& b = dynamic_cast<CMVShape&>(*group->GetPaintAt(1));
    SetFormula(doc, a, a.HeightCell(), 2, u"Width*0.5+LineWeight");
    SetFormula(doc, b, b.WidthCell(), 1, u"GPinX/10");
    b.WidthCell().GetFormula()->SetFlag(CMVFormula::kNoDependencies);
    a.HeightCell().GetFormula()->SetFlag(CMVFormula::kGuarded);
  }
};

TEST_F(EarlierGenerationTest, ADrawingComesBackCellByCell) {
  BuildWithFormulas();
  const std::string path = folder.File("plan.mvd");
  ASSERT_TRUE(mv::SaveEarlierDocumentFile(doc, path).ok());

  // Version 37, no stamp, the document magic; strings stored 8-bit.
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(bytes[0], 37);
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 19), "MAVELON");
  EXPECT_EQ(bytes[19], 0);
  const std::string narrow = "Site plan";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), narrow.begin(), narrow.end()), bytes.end());
  const std::string older = "ObjID" + std::to_string(from->GetObjectIdValue()) + ".Width*2";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), older.begin(), older.end()), bytes.end())
      << "formulas are stored as text in the older names";

  CMVDocument back;
  int dropped = -1;
  const mv::Status read = mv::LoadEarlierDocumentFile(back, path, nullptr, &dropped);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(dropped, 0);
  EXPECT_TRUE(mv::OpenDocumentFile(path).ok()) << "the plain document reader takes the generation too";
  EXPECT_FALSE(back.IsModified());
  EXPECT_FALSE(back.IsTrusted());
  EXPECT_EQ(back.GetTitle(), u"Site plan");
  EXPECT_EQ(back.GetDrawingScaleText(), u"1 m");
  ASSERT_EQ(back.GetPageCount(), 2);
  EXPECT_EQ(back.GetPageAt(0)->GetScriptSource(), u"Sub Main\nEnd Sub");
  ASSERT_EQ(back.GetLayerCount(), doc.GetLayerCount());
  EXPECT_EQ(back.GetResourceTable()->GetCount(), 1u);
  ExpectSameCells(mv::DocumentFormulaOwners(doc), mv::DocumentFormulaOwners(back));
  ASSERT_EQ(back.GetStyleCount(), doc.GetStyleCount());
  for (int i = 0; i < doc.GetStyleCount(); ++i) {
    const auto expected = mv::StyleCells(*doc.GetStyleAt(i));
    const auto actual = mv::StyleCells(*back.GetStyleAt(i));
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(expected[k].first->GetExactText(), actual[k].first->GetExactText());
      EXPECT_EQ(doc.GetCellFormulaText(*expected[k].first), back.GetCellFormulaText(*actual[k].first));
    }
  }
  ASSERT_TRUE(back.FindStyle(u"Accent")->fill.fillColor.HasFormula());

  // Formulas live again: the glued end and the shape that follows another.
  auto* line = dynamic_cast<CMVPlaceObject*>(back.FindShapeById(static_cast<std::int32_t>(connector->GetObjectIdValue())));
  auto* target = dynamic_cast<CMVPlaceObject*>(back.FindShapeById(static_cast<std::int32_t>(to->GetObjectIdValue())));
  auto* source = dynamic_cast<CMVShape*>(back.FindShapeById(static_cast<std::int32_t>(from->GetObjectIdValue())));
  ASSERT_NE(line, nullptr);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(source, nullptr);
  auto* table = dynamic_cast<CMVConnectionTable*>(back.GetConnectionTable());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsGlued(static_cast<std::int32_t>(target->GetObjectIdValue())));
  const MVDPoint before = line->GetEndPoint();
  back.BeginChange(false);
  target->PinYCell().SetDouble(target->GetPinY() + 200);
  target->NotifyCellSet(&target->PinYCell());
  source->WidthCell().SetDouble(50);
  source->NotifyCellSet(&source->WidthCell());
  (void)back.EndChange(false);
  EXPECT_NEAR(line->GetEndPoint().y - before.y, 200, 1e-6) << "the glued end follows its shape";
  EXPECT_DOUBLE_EQ(target->GetWidth(), 100) << "the width formula follows the other shape";
  {
    CMVEditTransaction transaction(&back, false);
    EXPECT_TRUE(back.SetColor(back.FindStyle(u"Normal")->GetCell(218), 218, MV_COLOR(0x10445566u), nullptr, 269));
  }
  EXPECT_EQ(source->GetFillColor()->GetCode(), 0x10445566u) << "the shape follows its style's style";

  // A drawing read from such a file and saved again reads and saves to the
  // same bytes. (The first save may differ in the identifier counter only:
  // objects made for reading draw identifiers before taking their own.)
  const auto resave = [&](const std::string& from, const std::string& to) {
    CMVDocument reread;
    EXPECT_TRUE(mv::LoadEarlierDocumentFile(reread, from).ok());
    EXPECT_TRUE(mv::SaveEarlierDocumentFile(reread, to).ok());
    return ReadAll(to);
  };
  const std::vector<std::uint8_t> second = resave(path, folder.File("second.mvd"));
  const std::vector<std::uint8_t> third = resave(folder.File("second.mvd"), folder.File("third.mvd"));
  EXPECT_EQ(second.size(), bytes.size());
  const auto diff = std::mismatch(second.begin(), second.end(), third.begin(), third.end());
  EXPECT_TRUE(diff.first == second.end() && diff.second == third.end())
      << "first difference at offset " << (diff.first - second.begin()) << " of " << second.size();
}

// Text outside code page 1252 is lost to "?"; the names the older
// generation spells otherwise come back as they were.
TEST_F(EarlierGenerationTest, WhatTheGenerationCannotCarry) {
  CMVPage& page = doc.AddPage(u"\u56f3\u9762");  // not in code page 1252
  doc.SetTitle(u"Caf\u00e9 \u2013 plan");       // both in it
  CMVShape& box = Box(page, 10, 10, 20, 20);
  SetFormula(doc, box, box.WidthCell(), 1, u"DocPageSizeX*DocScale/10");
  const std::string path = folder.File("limits.mvd");
  ASSERT_TRUE(mv::SaveEarlierDocumentFile(doc, path).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  const std::string older = "_PAGEWIDTH()/10";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), older.begin(), older.end()), bytes.end());
  CMVDocument back;
  ASSERT_TRUE(mv::LoadEarlierDocumentFile(back, path).ok());
  EXPECT_EQ(back.GetTitle(), u"Caf\u00e9 \u2013 plan");
  EXPECT_EQ(back.GetPageAt(0)->GetName(), u"??");
  CMVPaint& read = *back.GetPageAt(0)->GetPaintAt(0);
  const std::u16string formula = read.GetCellFormulaText(*read.GetCell(1, 0, 0));
  EXPECT_EQ(formula, u"DocPageSizeX*DocScale/10") << std::string(formula.begin(), formula.end());
  EXPECT_DOUBLE_EQ(read.GetCell(1, 0, 0)->GetDouble(), box.GetWidth());
}

TEST_F(EarlierGenerationTest, TemplatesKeepTheirLibraryList) {
  BuildWithFormulas();
  const std::string path = folder.File("garden.mvt");
  const std::vector<std::u16string> libraries{u"/libs/basic.mvl", u"", u"/libs/trees.mvl"};
  ASSERT_TRUE(mv::SaveEarlierTemplateFile(doc, path, libraries).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  EXPECT_EQ(bytes[0], 37);
  EXPECT_EQ(bytes[19], 0) << "templates of the earlier generation carry the document magic";

  CMVDocument back;
  mv::LibraryListRecord record;
  const mv::Status read = mv::LoadEarlierTemplateFile(back, path, record);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(record.libraries, libraries);
  EXPECT_EQ(record.savedFolder, mv::Utf8ToUtf16(folder.Path()));
  ExpectSameCells(mv::DocumentFormulaOwners(doc), mv::DocumentFormulaOwners(back));

  // With no library open the file ends with its own path and a count of 0.
  CMVDocument plain;
  (void)plain.AddPage(u"Page-1");
  const std::string bare = folder.File("bare.mvt");
  ASSERT_TRUE(mv::SaveEarlierTemplateFile(plain, bare, {}).ok());
  const std::vector<std::uint8_t> tail = ReadAll(bare);
  const std::string ending = bare + std::string("\0\0\0\0", 4);
  ASSERT_GT(tail.size(), ending.size());
  EXPECT_TRUE(std::equal(ending.begin(), ending.end(), tail.end() - static_cast<std::ptrdiff_t>(ending.size())));
}

TEST_F(EarlierGenerationTest, LibrariesOpenThroughTheLibraryReader) {
  CMVLibrary library;
  library.SetTitle(u"Garden");
  CMVMasterObject& box = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
  box.SetName(u"Box");
  box.SetPrompt(u"A plain box");
  auto shape = CMVShape::CreateInRect(&box, static_cast<std::uint32_t>(library.NewObjectId()), 10, 20, 40, 30);
  AddText(*shape, u"Tree");
  ASSERT_TRUE(shape->SetCellFormula(nullptr, &shape->HeightCell(), 2, u"Width*0.75", true, false));
  box.SetShape(std::move(shape));
  CMVMasterObject& pair = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
  pair.SetName(u"Pair");
  auto made = CMVGroup::Create(&pair, static_cast<std::uint32_t>(library.NewObjectId()));
  for (double x : {0.0, 50.0}) {
    made->AddPaint(CMVShape::CreateInRect(made.get(), static_cast<std::uint32_t>(library.NewObjectId()), x, 0, 20, 20),
                   nullptr);
  }
  pair.SetShape(std::move(made));

  const std::string path = folder.File("garden.mvl");
  ASSERT_TRUE(mv::SaveEarlierLibraryFile(library, path).ok());
  EXPECT_EQ(library.GetFormatKind(), CMVLibrary::kFormatEarlier);
  EXPECT_EQ(library.GetSaveOptions(), 63);
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  EXPECT_EQ(bytes[0], 37);
  EXPECT_EQ(bytes[19], 'L');

  CMVLibrary back;
  const mv::Status read = mv::LoadLibraryFile(back, path);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(back.GetFormatKind(), CMVLibrary::kFormatEarlier);
  EXPECT_EQ(back.GetTitle(), u"Garden");
  ASSERT_EQ(back.GetMasterCount(), 2);
  EXPECT_EQ(back.GetMasterAt(0)->GetPrompt(), u"A plain box");
  std::vector<mv::FormulaOwner> expected, actual;
  mv::AddPaintFormulaOwners(expected, mv::PaintsOfLibrary(library));
  mv::AddPaintFormulaOwners(actual, mv::PaintsOfLibrary(back));
  ExpectSameCells(expected, actual);
  CMVPaint& master = *back.GetMasterAt(0)->GetShape();
  ASSERT_TRUE(master.GetCell(2, 0, 0)->HasFormula());

  // Untitled, it is named after its file on opening and saves back unchanged.
  CMVLibrary untitled;
  const std::string plain = folder.File("plain.mvl");
  ASSERT_TRUE(mv::SaveEarlierLibraryFile(untitled, plain).ok());
  const std::vector<std::uint8_t> first = ReadAll(plain);
  CMVLibrary named;
  ASSERT_TRUE(mv::LoadLibraryFile(named, plain).ok());
  EXPECT_EQ(named.GetTitle(), u"plain");
  ASSERT_TRUE(mv::SaveEarlierLibraryFile(named, plain).ok());
  EXPECT_TRUE(ReadAll(plain) == first);
}

// A library's styles keep their formulas (and stored flags) through saves
// and reopenings in the earlier generation, and the file stays the same
// from the second save on.
TEST_F(EarlierGenerationTest, LibraryStylesKeepTheirFormulas) {
  BuildWithFormulas();
  CMVStyle& accent = *doc.FindStyle(u"Accent");
  doc.BeginChange(false);
  CMVProperty* lineColor = accent.GetCell(212);
  ASSERT_TRUE(doc.SetFormula(nullptr, lineColor, 212, u"_STYLED_FILLCOLOR(\"Normal\")", true, false));
  (void)doc.EndChange(false);
  lineColor->GetFormula()->SetFlag(CMVFormula::kGuarded);
  CMVLibrary library;
  library.SetTitle(u"Styled");
  ASSERT_TRUE(library.MergeStyles(doc.GetStyles()));
  for (const auto& style : library.GetStyles()) style->SetDocument(nullptr);

  // Each formula cell of the library's styles: style, number, text, flags.
  using Seen = std::tuple<std::u16string, int, std::u16string, int>;
  const auto formulas = [](CMVLibrary& from) {
    CMVDocument printer;
    std::vector<Seen> seen;
    for (const auto& style : from.GetStyles())
      for (const auto& [cell, number] : mv::StyleCells(*style)) {
        if (!cell->HasFormula()) continue;
        std::unique_ptr<CMVProperty> copy = cell->Clone();
        constexpr std::uint8_t kKept = CMVFormula::kGuarded | CMVFormula::kNoDependencies;
        seen.emplace_back(style->GetName(), number, printer.GetCellFormulaText(*copy),
                          cell->GetFormula()->GetFlags() & kKept);
      }
    return seen;
  };
  const std::vector<Seen> expected = formulas(library);
  ASSERT_EQ(expected.size(), 2u);

  const std::string first = folder.File("styled.mvl"), second = folder.File("styled-again.mvl");
  ASSERT_TRUE(mv::SaveEarlierLibraryFile(library, first).ok());
  CMVLibrary back;
  const mv::Status read = mv::LoadLibraryFile(back, first);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(formulas(back), expected);
  ASSERT_TRUE(mv::SaveEarlierLibraryFile(back, second).ok());
  CMVLibrary again;
  ASSERT_TRUE(mv::LoadLibraryFile(again, second).ok());
  EXPECT_EQ(formulas(again), expected);
  const std::string third = folder.File("styled-third.mvl");
  ASSERT_TRUE(mv::SaveEarlierLibraryFile(again, third).ok());
  EXPECT_EQ(ReadAll(third), ReadAll(second));
}

// Damaged files, files of the generation from other writers and hostile
// counts are refused with a reason; a formula that no longer compiles is
// counted and left out.
TEST_F(EarlierGenerationTest, DamagedAndForeignFilesAreRefused) {
  BuildWithFormulas();
  const std::string good = folder.File("good.mvd");
  ASSERT_TRUE(mv::SaveEarlierDocumentFile(doc, good).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(good);

  // Where the formula texts begin: chunk 61 at the top level.
  std::int64_t formulas = -1;
  {
    CMVBinArch ar;
    mv::test::OpenForReading(ar, bytes, 37);
    CMVFileHeader header;
    ASSERT_TRUE(header.Read(ar));
    formulas = ar.LocateChunk(61, false);
  }
  ASSERT_GT(formulas, 0);
  const std::size_t count = static_cast<std::size_t>(formulas) + 13;  // after the linked chunk header
  const auto patched = [&](std::size_t offset, std::vector<std::uint8_t> with) {
    std::vector<std::uint8_t> copy = bytes;
    std::copy(with.begin(), with.end(), copy.begin() + static_cast<std::ptrdiff_t>(offset));
    return copy;
  };
  std::vector<std::uint8_t> foreign(bytes.begin(), bytes.begin() + 20);
  foreign.insert(foreign.end(), 64, 0x11);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", {}, "header"},
      {"written by another program", foreign, "other programs"},
      {"another earlier version", patched(0, {36, 0, 0, 0}), "version 36"},
      {"cut in half", {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)}, "offset"},
      {"last byte missing", {bytes.begin(), bytes.end() - 1}, "offset"},
      {"formula count past the end", patched(count, {0xFF, 0xFF, 0xFF, 0x3F}), "formula count"},
      {"negative formula count", patched(count, {0xFF, 0xFF, 0xFF, 0xFF}), "negative formula"},
      {"unknown owner kind", patched(count + 4, {9}), "owner kind 9"},
      {"owner outside the walk", patched(count + 5, {0xFF, 0xFF, 0, 0}), "65535, which is not in the file"},
      {"cell its owner lacks", patched(count + 9, {0xF0, 0, 0, 0}), "cell 240"},
  };
  const std::string current = folder.File("current.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, current).ok());
  {
    CMVDocument back;
    const mv::Status read = mv::LoadEarlierDocumentFile(back, current);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find("not a document file of the earlier generation"), std::string::npos)
        << read.error().message;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("damaged.mvd");
    WriteAll(path, c.data);
    CMVDocument back;
    const mv::Status read = mv::LoadEarlierDocumentFile(back, path);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find(c.reason), std::string::npos) << read.error().message;
  }

  // Every single damaged byte either opens or is refused, never crashes.
  for (std::size_t at = 20; at < bytes.size(); at += 7) {
    std::vector<std::uint8_t> copy = bytes;
    copy[at] ^= 0x5A;
    const std::string path = folder.File("flipped.mvd");
    WriteAll(path, copy);
    CMVDocument back;
    const mv::Status read = mv::LoadEarlierDocumentFile(back, path);
    if (!read.ok()) {
      EXPECT_FALSE(read.error().message.empty());
    }
  }
}

TEST_F(EarlierGenerationTest, AFormulaThatNoLongerCompilesIsCountedAndLeftOut) {
  CMVPage& page = doc.AddPage(u"Page-1");
  CMVShape& box = Box(page, 10, 10, 20, 20);
  SetFormula(doc, box, box.WidthCell(), 1, u"Height*3");
  box.HeightCell().SetDouble(9);
  const std::string path = folder.File("broken.mvd");
  ASSERT_TRUE(mv::SaveEarlierDocumentFile(doc, path).ok());
  // "Height*3" becomes "Height*3)" (the last byte of the text, then ")"),
  // which the compiler refuses.
  std::vector<std::uint8_t> bytes = ReadAll(path);
  const std::string text = "Height*3";
  auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  ASSERT_NE(at, bytes.end());
  *(at + 7) = ')';
  WriteAll(path, bytes);
  CMVDocument back;
  int dropped = 0;
  ASSERT_TRUE(mv::LoadEarlierDocumentFile(back, path, nullptr, &dropped).ok());
  EXPECT_EQ(dropped, 1);
  CMVPaint& read = *back.GetPageAt(0)->GetPaintAt(0);
  EXPECT_FALSE(read.GetCell(1, 0, 0)->HasFormula());
  EXPECT_DOUBLE_EQ(read.GetCell(1, 0, 0)->GetDouble(), box.GetWidth()) << "the stored value stays";
}

}  // namespace
