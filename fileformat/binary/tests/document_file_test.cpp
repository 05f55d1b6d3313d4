// Native document files: a document with pages, layers, styles, shapes, a
// group, a glued connector, a text, a raster picture, guides, the
// document's tables, properties, preview, hyperlinks and access list
// survives saving and opening byte for byte, its glue and styled formulas
// still work, protected documents need a login, bodies of the first
// versions still open, and damaged files are refused.
#include "fileformat/binary/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/hyperlink_book.h"
#include "core/object_stream.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/tests/drawing_fixture.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"

namespace {

using mv::test::Decimal;
using mv::test::ReadAll;
using mv::test::ScratchFolder;
using mv::test::WriteAll;

class DocumentFileTest : public mv::test::DrawingFixture {
 protected:
  // Saves `document`, opens the file, saves what was opened and expects the
  // same bytes; answers the opened document.
  std::unique_ptr<CMVDocument> RoundTrip(CMVDocument& document) {
    const std::string path = folder.File("first.mvd");
    const std::string again = folder.File("second.mvd");
    EXPECT_TRUE(mv::SaveDocumentFile(document, path).ok());
    auto opened = mv::OpenDocumentFile(path);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    if (!opened.ok()) return nullptr;
    EXPECT_TRUE(mv::SaveDocumentFile(*opened.value(), again).ok());
    const std::vector<std::uint8_t> saved = ReadAll(path), resaved = ReadAll(again);
    const auto diff = std::mismatch(saved.begin(), saved.end(), resaved.begin(), resaved.end());
    EXPECT_TRUE(diff.first == saved.end() && diff.second == resaved.end())
        << "first difference at offset " << (diff.first - saved.begin()) << " of " << saved.size();
    return std::move(opened.value());
  }
};

TEST_F(DocumentFileTest, SavedOpenedAndSavedAgainGivesTheSameBytes) {
  Build();
  const std::string path = folder.File("plan.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());

  auto opened = mv::OpenDocumentFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVDocument& back = *opened.value();
  const std::string again = folder.File("again.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(back, again).ok());
  const std::vector<std::uint8_t> saved = ReadAll(path), resaved = ReadAll(again);
  EXPECT_EQ(saved.size(), resaved.size());
  const auto diff = std::mismatch(saved.begin(), saved.end(), resaved.begin(), resaved.end());
  EXPECT_TRUE(diff.first == saved.end() && diff.second == resaved.end())
      << "first difference at offset " << (diff.first - saved.begin());

  EXPECT_FALSE(back.IsTrusted()) << "a document from a file runs no scripts until trusted";
  EXPECT_FALSE(back.IsModified());
  EXPECT_EQ(back.GetTitle(), u"Site plan");
  EXPECT_EQ(back.GetDrawingScaleText(), u"1 m");
  ASSERT_EQ(back.GetPageCount(), 2);
  EXPECT_EQ(back.GetPageAt(1)->GetName(), u"Photo");
  ASSERT_EQ(back.GetLayerCount(), 2);
  EXPECT_EQ(back.GetLayerAt(1)->GetName(), u"Notes");
  EXPECT_TRUE(back.GetLayerAt(1)->IsLocked());
  ASSERT_NE(back.FindStyle(u"Accent"), nullptr);
  EXPECT_EQ(back.FindStyle(u"Accent")->GetIncludes(), CMVStyle::kLine | CMVStyle::kFill);

  CMVPage& plan = *back.GetPageAt(0);
  ASSERT_EQ(plan.GetPaintCount(), 4);
  auto* box = dynamic_cast<CMVShape*>(plan.GetPaintAt(0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetSectionCount(), from->GetSectionCount());
  ASSERT_NE(box->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(box->GetTextBlockIfAny()->GetString(), u"Gate");
  auto* group = dynamic_cast<CMVGroup*>(plan.GetPaintAt(3));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetPaintCount(), 2);
  ASSERT_NE(group->GetPaintAt(1)->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(group->GetPaintAt(1)->GetTextBlockIfAny()->GetString(), u"Shed");
  EXPECT_EQ(back.GetResourceTable()->GetCount(), 1u);
  EXPECT_EQ(back.GetPageAt(1)->GetPaintCount(), 1);

  // Identifiers handed out after opening do not collide with stored ones.
  const std::int32_t next = back.NewObjectId();
  EXPECT_EQ(back.FindShapeById(next), nullptr);
  EXPECT_NE(back.FindShapeById(static_cast<std::int32_t>(to->GetObjectIdValue())), nullptr);
}

// The document's own script travels in the document settings; a file
// written before it (no text after the counter) opens without one.
// Listing a page's objects appends each tree to one list: a tree appended
// after others is walked from its own root, members after their group.
TEST_F(DocumentFileTest, TreesAppendAfterWhatIsListed) {
  Build();
  std::vector<CMVPaint*> members;
  for (std::int32_t i = 0; CMVSIOwner* child = group->GetChild(i); ++i) members.push_back(child->AsPaint());
  ASSERT_EQ(members.size(), 2u);
  std::vector<CMVPaint*> listed;
  mv::AppendPaintTree(*from, listed);
  mv::AppendPaintTree(*group, listed);
  mv::AppendPaintTree(*to, listed);
  EXPECT_EQ(listed, (std::vector<CMVPaint*>{from, group, members[0], members[1], to}));
  EXPECT_EQ(mv::PaintTree(*group), (std::vector<CMVPaint*>{group, members[0], members[1]}));
}

TEST_F(DocumentFileTest, TheDocumentScriptIsKept) {
  Build();
  const std::u16string script = u"Sub Main\r\n\tPrint \"caf\u00e9\"\r\nEnd Sub\r\n";
  doc.SetScriptSource(script);
  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetScriptSource(), script);

  doc.SetScriptSource(u"");
  back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetScriptSource(), u"");
}

// Pages and objects keep their own scripts, a group's member too; objects
// and pages without one write nothing for it.
TEST_F(DocumentFileTest, PageAndObjectScriptsAreKept) {
  Build();
  CMVPage& page = *doc.GetPageAt(1);
  page.SetScriptSource(u"Print THISPAGE.NAME\n");
  static_cast<CMVScriptLevel&>(*from).SetScriptSource(u"Sub Clicked(s As SHAPE)\nEnd Sub\n");
  CMVPaint* group = nullptr;
  for (int i = 0; i < doc.GetPageAt(0)->GetPaintCount() && group == nullptr; ++i) {
    if (dynamic_cast<CMVGroup*>(doc.GetPageAt(0)->GetPaintAt(i))) group = doc.GetPageAt(0)->GetPaintAt(i);
  }
  ASSERT_NE(group, nullptr);
  CMVPaint& member = *group->GetChild(1)->AsPaint();
  static_cast<CMVScriptLevel&>(member).SetScriptSource(u"' member \u00e9\n");
  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPageAt(1)->GetScriptSource(), u"Print THISPAGE.NAME\n");
  EXPECT_EQ(back->GetPageAt(0)->GetScriptSource(), u"");
  auto* readFrom = back->FindShapeById(static_cast<std::int32_t>(from->GetObjectIdValue()));
  ASSERT_NE(readFrom, nullptr);
  EXPECT_EQ(readFrom->AsPaint()->GetScriptSource(), u"Sub Clicked(s As SHAPE)\nEnd Sub\n");
  auto* readMember = back->FindShapeById(static_cast<std::int32_t>(member.GetObjectIdValue()));
  ASSERT_NE(readMember, nullptr);
  EXPECT_EQ(readMember->AsPaint()->GetScriptSource(), u"' member \u00e9\n");
  auto* readGroup = back->FindShapeById(static_cast<std::int32_t>(group->GetObjectIdValue()));
  ASSERT_NE(readGroup, nullptr);
  EXPECT_EQ(readGroup->AsPaint()->GetScriptSource(), u"");
}

// A page's record is the rest of its chunk, all its objects: with enough of
// them it outruns the archive's read-ahead, and the page's own fields come
// from the stream in pieces.
TEST_F(DocumentFileTest, APageLargerThanTheReadAheadIsKept) {
  CMVPage& page = doc.AddPage(u"Crowded");
  doc.BeginChange(false);
  constexpr int kBoxes = 3000;
  for (int i = 0; i < kBoxes; ++i) AddText(Box(page, 10 + i % 60 * 50, 10 + i / 60 * 50, 40, 30), Decimal(i));
  (void)doc.EndChange(false);
  page.SetName(u"Crowded page");
  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  EXPECT_GT(ReadAll(folder.File("first.mvd")).size(), 2u * kBufStreamLargeBuffer);
  ASSERT_EQ(back->GetPageCount(), 1);
  CMVPage& read = *back->GetPageAt(0);
  EXPECT_EQ(read.GetName(), u"Crowded page");
  ASSERT_EQ(read.GetPaintCount(), kBoxes);
  ASSERT_NE(read.GetPaintAt(kBoxes - 1)->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(read.GetPaintAt(kBoxes - 1)->GetTextBlockIfAny()->GetString(), Decimal(kBoxes - 1));
}

// The page drawn beneath another travels with it; a file whose page chunk
// ends after its contents (every file written before) has none.
TEST_F(DocumentFileTest, BackgroundPageLinksAreKept) {
  Build();
  CMVPage& master = doc.AddPage(u"Master");
  doc.GetPageAt(0)->SetBackgroundPageId(master.GetId());
  doc.GetPageAt(1)->SetBackgroundPageId(master.GetId());
  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetPageCount(), 3);
  EXPECT_EQ(back->GetPageAt(0)->GetBackgroundPageId(), master.GetId());
  EXPECT_EQ(back->GetPageAt(1)->GetBackgroundPageId(), master.GetId());
  EXPECT_EQ(back->GetPageAt(2)->GetBackgroundPageId(), 0);
  EXPECT_EQ(back->FindPageById(master.GetId()), back->GetPageAt(2));

  // Unlinking is saved too.
  back->GetPageAt(1)->SetBackgroundPageId(0);
  std::unique_ptr<CMVDocument> again = RoundTrip(*back);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPageAt(0)->GetBackgroundPageId(), master.GetId());
  EXPECT_EQ(again->GetPageAt(1)->GetBackgroundPageId(), 0);
}

TEST_F(DocumentFileTest, GlueWorksAfterOpening) {
  Build();
  const std::string path = folder.File("glue.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
  auto opened = mv::OpenDocumentFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVDocument& back = *opened.value();

  auto* target = dynamic_cast<CMVPlaceObject*>(back.FindShapeById(static_cast<std::int32_t>(to->GetObjectIdValue())));
  auto* line = dynamic_cast<CMVPlaceObject*>(
      back.FindShapeById(static_cast<std::int32_t>(connector->GetObjectIdValue())));
  ASSERT_NE(target, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetEndPoint().x, connector->GetEndPoint().x);
  auto* table = dynamic_cast<CMVConnectionTable*>(back.GetConnectionTable());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsGlued(static_cast<std::int32_t>(target->GetObjectIdValue())));

  const MVDPoint before = line->GetEndPoint();
  back.BeginChange(false);
  target->PinYCell().SetDouble(target->GetPinY() + 200);
  target->NotifyCellSet(&target->PinYCell());
  (void)back.EndChange(false);
  const MVDPoint after = line->GetEndPoint();
  EXPECT_NEAR(after.y - before.y, 200, 1e-6) << "the glued end follows its shape";
}

TEST_F(DocumentFileTest, DamagedFilesAreRefusedWithAReason) {
  Build();
  const std::string good = folder.File("good.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, good).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(good);
  ASSERT_GT(bytes.size(), 200u);

  const auto withInt = [&](std::size_t offset, std::int32_t value) {
    std::vector<std::uint8_t> copy = bytes;
    std::memcpy(copy.data() + offset, &value, 4);
    return copy;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* reason;  // part of the message
  };
  const Case cases[] = {
      {"empty file", {}, "header"},
      {"header cut short", {bytes.begin(), bytes.begin() + 10}, "header"},
      {"foreign magic", withInt(12, 0x12345678), "not a document"},
      {"earlier format", withInt(0, 37), "earlier"},
      {"newer format", withInt(0, 3000), "newer"},
      {"body cut in half", {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)}, "offset"},
      {"last byte missing", {bytes.begin(), bytes.end() - 1}, "offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("damaged.mvd");
    WriteAll(path, c.data);
    auto opened = mv::OpenDocumentFile(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find(c.reason), std::string::npos) << opened.error().message;
  }
  EXPECT_FALSE(mv::OpenDocumentFile(folder.File("missing.mvd")).ok());

  // Every single damaged byte of the body either opens or is refused; none
  // crashes or reads out of bounds (the sanitizer build watches).
  std::size_t refused = 0;
  for (std::size_t at = 20; at < bytes.size(); at += 3) {
    std::vector<std::uint8_t> copy = bytes;
    copy[at] ^= 0xA5;
    const std::string path = folder.File("flipped.mvd");
    WriteAll(path, copy);
    auto opened = mv::OpenDocumentFile(path);
    if (!opened.ok()) {
      ++refused;
      EXPECT_FALSE(opened.error().message.empty());
    }
  }
  EXPECT_GT(refused, 0u);
}

TEST_F(DocumentFileTest, SavingOverAFileLeavesNoTemporaryBehind) {
  Build();
  const std::string path = folder.File("kept.mvd");
  WriteAll(path, {1, 2, 3});
  EXPECT_FALSE(mv::SaveDocumentFile(doc, folder.File("no-such-folder/x.mvd")).ok());
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
  EXPECT_GT(ReadAll(path).size(), 3u);
  EXPECT_EQ(folder.Entries().size(), 1u) << "no temporary file is left behind";
}

TEST_F(DocumentFileTest, TablesGuidesAndTheIdentifierCounterAreKept) {
  Build();
  CIndexDecoder& tables = doc.GetIndexDecoder();
  tables.Palette()[5].SetCode(0x10123456u);
  (void)tables.AddFont(u"Liberation Serif");
  const int mono = tables.AddFont(u"DejaVu Sans Mono");
  from->GetTextBlockIfAny()->GetCharacter(0)->SetFont(mono);
  (void)tables.AddArrow(CMVArrow());
  const std::vector<std::uint32_t> pixels{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
  (void)tables.AddTexture(CMVTextureEntry::Make(0x55, 2, 2, pixels, true));
  (void)tables.AddTexture(CMVTextureEntry::Make(0x66, 2, 2, pixels, false));
  from->EditFill().SetTexture(0x55);

  // A level guide on the first page, a shape whose bottom edge is glued to
  // it and a shape whose pin follows the guide's cell.
  CMVPage& plan = *doc.GetPageAt(0);
  const auto guideId = static_cast<std::uint32_t>(doc.NewObjectId());
  CMVGuide& guide = *doc.AddServiceObject(CMVGuide::CreateGuide(&plan, guideId, 0, 300, 0), plan, -1).AsGuide();
  (void)guide.SetName(nullptr, u"Ground");
  CMVShape& onEdge = Box(plan, 600, 100, 40, 20);
  SetFormula(doc, onEdge, onEdge.PinYCell(), 5, u"_GLUETOSERVICE(" + Decimal(guideId) + u";6)");
  CMVShape& byCell = Box(plan, 700, 100, 40, 20);
  SetFormula(doc, byCell, byCell.PinYCell(), 5, u"ServiceID" + Decimal(guideId) + u".GPinY");
  ASSERT_DOUBLE_EQ(onEdge.GetPinY(), 290);
  ASSERT_DOUBLE_EQ(byCell.GetPinY(), 300);
  // A group keeps guides of its own.
  auto* group = dynamic_cast<CMVGroup*>(plan.GetPaintAt(3));
  ASSERT_NE(group, nullptr);
  const auto memberGuideId = static_cast<std::uint32_t>(doc.NewObjectId());
  (void)doc.AddServiceObject(CMVGuide::CreateGuide(group, memberGuideId, 10, 20, 1.5), *group, -1);

  // Identifiers handed out and then deleted are not handed out again.
  const std::int32_t last = doc.NewObjectId() + 40;
  doc.ClaimObjectId(last);

  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  const CIndexDecoder& read = back->GetIndexDecoder();
  EXPECT_EQ(read.GetPalette()[5].GetCode(), 0x10123456u);
  EXPECT_EQ(read.GetFontFaceName(mono), u"DejaVu Sans Mono");
  EXPECT_EQ(read.GetArrowList().size(), 1u);
  const CMVTextureEntry* texture = read.FindTexture(0x55);
  ASSERT_NE(texture, nullptr) << "the texture a fill uses is kept";
  EXPECT_TRUE(texture->IsScaledFill(0x08000000u));
  EXPECT_EQ(std::memcmp(texture->GetPixels(), pixels.data(), 16), 0);
  EXPECT_EQ(read.FindTexture(0x66), nullptr) << "a texture nothing uses is not stored";

  CMVPage& backPlan = *back->GetPageAt(0);
  ASSERT_EQ(backPlan.GetServiceCount(), 1);
  auto* backGuide = dynamic_cast<CMVGuide*>(back->FindServiceObjectById(static_cast<std::int32_t>(guideId)));
  ASSERT_NE(backGuide, nullptr);
  EXPECT_EQ(backGuide, backPlan.GetServiceAt(0));
  EXPECT_EQ(backGuide->GetSubId(), guide.GetSubId());
  EXPECT_EQ(backGuide->GetLayer(), guide.GetLayer());
  EXPECT_DOUBLE_EQ(backGuide->GetPinY(), 300);
  auto* backGroup = dynamic_cast<CMVGroup*>(backPlan.GetPaintAt(3));
  ASSERT_NE(backGroup, nullptr);
  ASSERT_EQ(backGroup->GetServiceCount(), 1);
  EXPECT_EQ(back->FindServiceObjectById(static_cast<std::int32_t>(memberGuideId)), backGroup->GetServiceAt(0));
  EXPECT_DOUBLE_EQ(backGroup->GetServiceAt(0)->AsServiceObj()->GetAngle(), 1.5);
  const auto find = [&](const CMVPaint& paint) {
    return dynamic_cast<CMVPlaceObject*>(back->FindShapeById(static_cast<std::int32_t>(paint.GetObjectIdValue())));
  };
  CMVPlaceObject* backEdge = find(onEdge);
  CMVPlaceObject* backCell = find(byCell);
  ASSERT_NE(backEdge, nullptr);
  ASSERT_NE(backCell, nullptr);

  back->BeginChange(false);
  backGuide->MoveBy({0, 100}, nullptr);
  (void)back->EndChange(false);
  EXPECT_DOUBLE_EQ(backEdge->GetPinY(), 390) << "the glued edge follows the guide after opening";
  EXPECT_DOUBLE_EQ(backCell->GetPinY(), 400);

  // (A document opened and not saved since: saving may take an identifier.)
  auto fresh = mv::OpenDocumentFile(folder.File("first.mvd"));
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  EXPECT_EQ(fresh.value()->NewObjectId(), last + 1) << "the counter is stored, not rebuilt from the identifiers read";
}

// A guide's record with a foreign type code, a taken identifier or a count
// beyond its chunk is refused by name.
TEST_F(DocumentFileTest, DamagedGuideRecordsAreRefused) {
  Build();
  CMVPage& plan = *doc.GetPageAt(0);
  const auto guideId = static_cast<std::uint32_t>(doc.NewObjectId());
  (void)doc.AddServiceObject(CMVGuide::CreateGuide(&plan, guideId, 0, 300, 0), plan, -1);
  const std::string good = folder.File("guide.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, good).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(good);

  // The guide's record: chunk 101, its end, type code 47, the identifier;
  // the page's service count is the int32 before the record's chunk.
  std::size_t record = 0;
  for (std::size_t at = 0; at + 13 <= bytes.size(); ++at) {
    std::int32_t code = 0, id = 0;
    std::memcpy(&code, &bytes[at + 5], 4);
    std::memcpy(&id, &bytes[at + 9], 4);
    if (bytes[at] == 101 && code == CMVGuide::kTypeCode && id == static_cast<std::int32_t>(guideId)) record = at;
  }
  ASSERT_NE(record, 0u) << "the guide's record is in the file";
  const auto withInt = [&](std::size_t offset, std::int32_t value) {
    std::vector<std::uint8_t> copy = bytes;
    std::memcpy(copy.data() + offset, &value, 4);
    return copy;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* reason;
  } cases[] = {
      {"a shape's type code", withInt(record + 5, CMVShape::kTypeCode), "service object of unknown type code"},
      {"an unknown type code", withInt(record + 5, 9999), "service object of unknown type code"},
      {"a shape's identifier", withInt(record + 9, static_cast<std::int32_t>(from->GetObjectIdValue())), "used twice"},
      {"no identifier", withInt(record + 9, 0), "invalid"},
      {"count past the chunk", withInt(record - 4, 1 << 20), "service object count"},
      {"negative count", withInt(record - 4, -2), "negative service object count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("damaged-guide.mvd");
    WriteAll(path, c.data);
    auto opened = mv::OpenDocumentFile(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find(c.reason), std::string::npos) << opened.error().message;
  }
}

// Styles that follow other styles, and shapes that follow styles, keep
// following after opening: a changed style cell reaches its followers.
TEST_F(DocumentFileTest, StyledFormulasFollowTheirStylesAfterOpening) {
  Build();
  auto normal = std::make_unique<CMVStyle>(u"Normal", &doc);
  normal->fill.SetSecondRGB(0x00336699);
  doc.AddStyle(std::move(normal));
  CMVStyle& accent = *doc.FindStyle(u"Accent");
  doc.BeginChange(false);
  ASSERT_TRUE(doc.SetFormula(nullptr, &accent.fill.fillColor, 218, u"_STYLED_FILLCOLOR(\"Normal\")", true, false));
  (void)doc.EndChange(false);
  SetFormula(doc, *from, from->EditFill().fillColor, 51, u"_STYLED_FILLCOLOR(\"Accent\")");
  ASSERT_EQ(from->GetFillColor()->GetCode(), 0x10336699u);

  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);

  // The same edits give the same results in the document saved and in the
  // one opened.
  for (CMVDocument* document : {&doc, back.get()}) {
    SCOPED_TRACE(document == &doc ? "saved" : "opened");
    CMVStyle& normal = *document->FindStyle(u"Normal");
    CMVStyle& followed = *document->FindStyle(u"Accent");
    ASSERT_TRUE(followed.fill.fillColor.HasFormula());
    const auto id = static_cast<std::int32_t>(from->GetObjectIdValue());
    auto* shape = dynamic_cast<CMVDrawPaint*>(document->FindShapeById(id));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetFillColor()->GetCode(), 0x10336699u);
    {
      CMVEditTransaction transaction(document, false);
      EXPECT_TRUE(document->SetColor(normal.GetCell(218), 218, MV_COLOR(0x10445566u), nullptr, 269));
    }
    EXPECT_EQ(followed.fill.GetSecondColor()->GetCode(), 0x10445566u) << "the style follows its style";
    EXPECT_EQ(shape->GetFillColor()->GetCode(), 0x10445566u) << "the shape follows the style";
    {
      CMVEditTransaction transaction(document, false);
      EXPECT_TRUE(document->SetColor(followed.GetCell(218), 218, MV_COLOR(0x10000003u), nullptr, 269));
    }
    EXPECT_EQ(shape->GetFillColor()->GetCode(), 0x10000003u);
  }
}

// A document that keeps a hyperlink book gets its links back with their
// identifiers.
class BookDocument : public CMVDocument {
 public:
  CMVHyperlinkBook* GetHyperlinkBook() override { return &book; }
  CMVHyperlinkBook book;
};

TEST_F(DocumentFileTest, TheHyperlinkBookTravelsInTheTables) {
  BookDocument source;
  (void)source.AddPage(u"Page-1");
  CMVHyperLink link;
  link.SetUrlTarget(u"https://example.org/site");
  const std::int32_t id = source.book.AddLink(link);
  const std::vector<std::uint8_t> body = mv::test::Written([&](CMVBinArch& ar) { mv::WriteDocumentBody(ar, source); });

  BookDocument target;
  CMVBinArch ar;
  mv::test::OpenForReading(ar, body);
  mv::ReadDocumentBody(ar, target);
  ASSERT_EQ(target.book.GetLinkCount(), 1);
  ASSERT_NE(target.book.FindLink(id), nullptr);
  EXPECT_TRUE(target.book.FindLink(id)->IsEqual(link));
  EXPECT_EQ(target.book.GetIdManager().GetHighestId(), source.book.GetIdManager().GetHighestId());
}

}  // namespace

namespace {

// A text-block formula reading its shape's cells is stored in identifier
// form and reads the same cells of the opened shape: a changed width
// reaches it.
TEST_F(DocumentFileTest, TextFormulasReadingTheirShapeSurviveOpening) {
  Build();
  CMVText& text = *from->GetTextBlockIfAny();
  doc.BeginChange(false);
  ASSERT_TRUE(text.SetFormula(nullptr, &text.WidthCell(), 26, u"Width*0.5", true, false));
  (void)doc.EndChange(false);
  text.WidthCell().Evaluate();
  const std::u16string formula = text.GetCellFormulaText(text.WidthCell());
  ASSERT_DOUBLE_EQ(text.WidthCell().GetDouble(), 20.0);

  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  auto* shape = dynamic_cast<CMVShape*>(back->FindShapeById(static_cast<std::int32_t>(from->GetObjectIdValue())));
  ASSERT_NE(shape, nullptr);
  CMVText* opened = shape->GetTextBlockIfAny();
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(opened->WidthCell().HasFormula());
  EXPECT_FALSE(opened->WidthCell().GetFormula()->HasFlag(CMVFormula::kUnbound));
  EXPECT_EQ(opened->GetCellFormulaText(opened->WidthCell()), formula);
  EXPECT_DOUBLE_EQ(opened->WidthCell().GetDouble(), 20.0);
  EXPECT_FALSE(text.WidthCell().GetFormula()->HasFlag(CMVFormula::kUnbound)) << "the saved text is bound again";

  SetFormula(*back, *shape, shape->WidthCell(), 26, u"80");
  opened->WidthCell().Evaluate();
  EXPECT_DOUBLE_EQ(opened->WidthCell().GetDouble(), 40.0) << "the text follows the opened shape";

  // Damaged bytes anywhere in a file with text formulas never crash.
  const std::string path = folder.File("text.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  for (std::size_t at = 20; at < bytes.size(); at += 5) {
    std::vector<std::uint8_t> copy = bytes;
    copy[at] ^= 0x5A;
    WriteAll(path, copy);
    auto damaged = mv::OpenDocumentFile(path);
    if (!damaged.ok()) {
      EXPECT_FALSE(damaged.error().message.empty());
    }
  }
}

}  // namespace

namespace {

// The document properties, the image export settings and the preview
// picture come back as saved.
TEST_F(DocumentFileTest, PropertiesExportSettingsAndPreviewAreKept) {
  Build();
  CMVDocProps& props = doc.GetDocProps();
  props.SetPaperKind(CMVDocProps::kPaperCustom);
  props.SetCustomSizeTexts(u"30 cm", u"20 cm");
  props.SetOrientation(0);
  ASSERT_TRUE(props.SetCustomScale(u"1 cm", u"2 m"));
  props.Type = 2;
  props.FitToPages = 3;
  props.Zoom = 75.5;
  props.PaperWidth = 2159;
  props.PrintBackgroundSeparately = 1;
  props.SetPreviewMode(CMVDocProps::kPreviewCustom);
  auto preview = std::make_unique<MVPreviewBitmap>();
  preview->width = 3;
  preview->height = 2;
  for (int i = 0; i < 3 * 2 * 4; ++i) preview->pixels.push_back(static_cast<std::uint8_t>(i * 7));
  const std::vector<std::uint8_t> pixels = preview->pixels;
  props.SetPreviewPicture(std::move(preview));
  DocImageExportSettings& exported = doc.GetImageExportSettings();
  exported.imageFormat = 2;
  exported.quality = 90;
  exported.width = 640;
  exported.background = MV_COLOR(kColorRgb | 0x00123456u);
  exported.createFolder = 0;

  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  const CMVDocProps& read = back->GetDocProps();
  EXPECT_EQ(read.GetPaperKind(), CMVDocProps::kPaperCustom);
  EXPECT_EQ(read.GetCustomWidthText(), u"30 cm");
  EXPECT_EQ(read.GetOrientation(), 0);
  EXPECT_EQ(read.GetScaleKind(), CMVDocProps::kScaleCustom);
  EXPECT_DOUBLE_EQ(read.GetScaleFactor(), props.GetScaleFactor());
  EXPECT_EQ(read.Type, 2);
  EXPECT_EQ(read.FitToPages, 3);
  EXPECT_DOUBLE_EQ(read.Zoom, 75.5);
  EXPECT_EQ(read.PaperWidth, 2159);
  EXPECT_EQ(read.PrintBackgroundSeparately, 1);
  EXPECT_EQ(read.GetPreviewMode(), CMVDocProps::kPreviewCustom);
  ASSERT_NE(read.GetPreviewPicture(), nullptr);
  EXPECT_EQ(read.GetPreviewPicture()->width, 3);
  EXPECT_EQ(read.GetPreviewPicture()->height, 2);
  EXPECT_EQ(read.GetPreviewPicture()->pixels, pixels);
  EXPECT_TRUE(back->GetImageExportSettings() == exported);

  // No preview: the mode is kept and no picture appears.
  doc.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewNone);
  back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewNone);
  EXPECT_EQ(back->GetDocProps().GetPreviewPicture(), nullptr);
}

// Logs in with a fixed user and password when the document is protected.
class LoginDocument : public CMVDocument {
 public:
  LoginDocument(std::u16string user, std::u16string password)
      : m_user(std::move(user)), m_password(std::move(password)) {}
  bool CheckAccess() override {
    ++asked;
    return GetAccessList().Verify(m_user, m_password) == kAccessOk;
  }
  int asked = 0;

 private:
  std::u16string m_user;
  std::u16string m_password;
};

// The access list is stored as salted hashes; a protected document opens
// only for a user it lets in, and fails cleanly otherwise.
TEST_F(DocumentFileTest, ProtectedDocumentsOpenOnlyWithAValidLogin) {
  Build();
  doc.GetAccessList() = CMVAccessList(1000);  // few rounds: the test stays fast
  ASSERT_EQ(AddUser(doc.GetAccessList(), u"ann", u"Zebra-Crossing"), kAccessOk);
  ASSERT_EQ(AddUser(doc.GetAccessList(), u"bob", u"Quartz-Lamp"), kAccessOk);
  doc.GetAccessList().SetProtection(1);
  const std::string path = folder.File("locked.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());

  const std::vector<std::uint8_t> bytes = ReadAll(path);
  const std::u16string secret = u"Zebra-Crossing";
  const auto* secretBytes = reinterpret_cast<const std::uint8_t*>(secret.data());
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secretBytes, secretBytes + secret.size() * 2), bytes.end())
      << "no password in the clear";

  auto plain = mv::OpenDocumentFile(path);
  ASSERT_FALSE(plain.ok()) << "a plain document lets nobody in";
  EXPECT_NE(plain.error().message.find("protected"), std::string::npos) << plain.error().message;

  struct Case {
    const char* name;
    std::u16string user, password;
    bool opens;
  };
  const Case cases[] = {
      {"right pair", u"ann", u"Zebra-Crossing", true},
      {"second user", u"bob", u"Quartz-Lamp", true},
      {"wrong password", u"ann", u"Quartz-Lamp", false},
      {"unknown user", u"eve", u"Zebra-Crossing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginDocument opened(c.user, c.password);
    const mv::Status status = mv::LoadDocumentFile(opened, path);
    EXPECT_EQ(opened.asked, 1);
    ASSERT_EQ(status.ok(), c.opens);
    if (!c.opens) {
      EXPECT_NE(status.error().message.find("protected"), std::string::npos) << status.error().message;
      EXPECT_EQ(opened.GetPageCount(), 0) << "nothing past the access list is read";
      continue;
    }
    EXPECT_EQ(opened.GetPageCount(), 2);
    EXPECT_TRUE(opened.IsAccessProtected());
    const std::string again = folder.File("locked-again.mvd");
    ASSERT_TRUE(mv::SaveDocumentFile(opened, again).ok());
    EXPECT_EQ(ReadAll(again), bytes) << "the list is saved again as read";
  }

  // Switched off, the list asks nobody.
  doc.GetAccessList().SetProtection(0);
  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAccessList().GetCount(), 2u);
  EXPECT_FALSE(back->IsAccessProtected());
}

// A plain document keeps its hyperlinks: the links of shapes and text runs
// resolve after opening.
TEST_F(DocumentFileTest, APlainDocumentKeepsItsHyperlinks) {
  Build();
  CMVHyperLink site;
  site.SetUrlTarget(u"https://example.org/plan");
  CMVHyperLink page;
  page.SetPageTarget(doc.GetPageAt(1)->GetId(), 0);
  CMVHyperlinkBook& book = *doc.GetHyperlinkBook();
  const std::int32_t siteId = book.AddLink(site);
  const std::int32_t pageId = book.AddLink(page);
  ASSERT_NE(siteId, 0);
  ASSERT_NE(pageId, 0);
  to->SetHyperlink(siteId, nullptr);

  std::unique_ptr<CMVDocument> back = RoundTrip(doc);
  ASSERT_NE(back, nullptr);
  CMVHyperlinkBook& read = *back->GetHyperlinkBook();
  ASSERT_EQ(read.GetLinkCount(), 2);
  ASSERT_NE(read.FindLink(siteId), nullptr);
  EXPECT_TRUE(read.FindLink(siteId)->IsEqual(site));
  ASSERT_NE(read.FindLink(pageId), nullptr);
  EXPECT_TRUE(read.FindLink(pageId)->IsEqual(page));
  auto* shape = dynamic_cast<CMVPaint*>(back->FindShapeById(static_cast<std::int32_t>(to->GetObjectIdValue())));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->FindHyperlinkedAncestor(nullptr), shape);
  // Links added after opening take new identifiers.
  CMVHyperLink other;
  other.SetUrlTarget(u"https://example.org/other");
  const std::int32_t added = read.AddLink(other);
  EXPECT_NE(added, siteId);
  EXPECT_NE(added, pageId);
}

// Hands a stored form to the archive's object framing.
class Form final : public CMVObject {
 public:
  explicit Form(std::function<mv::Status(mv::ObjectStream&)> serialize) : m_serialize(std::move(serialize)) {}
  mv::Status Serialize(mv::ObjectStream& ar) override { return m_serialize(ar); }

 private:
  std::function<mv::Status(mv::ObjectStream&)> m_serialize;
};

// A body as the first versions wrote it: no access list, no document
// properties, no tables chunk, preview mode 0.
TEST_F(DocumentFileTest, BodiesOfTheFirstVersionsStillOpen) {
  CMVDocument source;
  CMVPage& page = source.AddPage(u"Old");
  source.SetTitle(u"Old plan");
  const std::vector<std::uint8_t> body = mv::test::Written([&](CMVBinArch& ar) {
    ar.OpenChunk(1);
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.OpenChunk(3);
    ar.WriteObject(source);
    ar.CloseChunk();
    ar.OpenChunk(5);
    ar.WriteInt32(2);  // millimetres
    ar.WriteString(u"1 mm");
    ar.WriteString(u"5 mm");
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.OpenChunk(10);
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.OpenChunk(9);
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.OpenChunk(23);
    Form resources([&](mv::ObjectStream& s) { return source.GetResourceTable()->Serialize(s); });
    ar.WriteObject(resources);
    ar.CloseChunk();
    ar.OpenChunk(7);
    ar.WriteInt32(1);
    ar.OpenChunk(13);
    ar.WriteObject(page);
    ar.OpenChunk(26);
    ar.OpenChunk(12);
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.OpenChunk(11);
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.WriteInt32(0);
    ar.CloseChunk();
    ar.CloseChunk();
    ar.CloseChunk();
  });

  CMVDocument target;
  CMVBinArch ar;
  mv::test::OpenForReading(ar, body);
  mv::ReadDocumentBody(ar, target);
  EXPECT_EQ(target.GetTitle(), u"Old plan");
  ASSERT_EQ(target.GetPageCount(), 1);
  EXPECT_EQ(target.GetPageAt(0)->GetName(), u"Old");
  EXPECT_EQ(target.GetPageAt(0)->GetBackgroundPageId(), 0);
  EXPECT_EQ(target.GetMeasurementUnit(), 2);
  EXPECT_EQ(target.GetDrawingScaleText(), u"5 mm");
  EXPECT_EQ(target.GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewNone);
  EXPECT_FALSE(target.IsAccessProtected());
  EXPECT_TRUE(target.GetImageExportSettings() == DocImageExportSettings{});
}

// A style's paragraph keeps its bullet through saving and opening, its font
// renumbered with the table it is read into; bodies written before styles
// stored bullets read without them and stay in step.
TEST_F(DocumentFileTest, StylesKeepTheirBullets) {
  const std::int32_t face = doc.GetIndexDecoder().AddFont(u"Bullet Face");
  auto style = std::make_unique<CMVStyle>(u"List", &doc);
  CMVParaProps& para = style->paragraph;
  para.bullet.SetByte(CMVParaProps::kCharBullet);
  para.bulletChar.SetInt(0x25A0);
  para.bulletFont.SetInt(face);
  para.bulletSize.SetShort(80);
  para.bulletColor.SetColor(MV_COLOR(kColorRgb | 0x3366CC));
  doc.AddStyle(std::move(style));
  // A text's bullet font is renumbered as well.
  CMVPage& after = doc.AddPage(u"After");
  doc.BeginChange(false);
  CMVShape& box = Box(after, 100, 100, 40, 40);
  auto text = CMVText::CreateForPaint(box);
  text->SetTextString(u"Item", 4);
  text->NormaliseFormatCounts(nullptr);
  text->GetParagraph(0)->bullet.SetByte(CMVParaProps::kCharBullet);
  text->GetParagraph(0)->bulletFont.SetInt(face);
  box.SetTextBlock(std::move(text));
  (void)doc.EndChange(false);
  std::unique_ptr<CMVDocument> opened = RoundTrip(doc);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->FindStyle(u"List"), nullptr);
  const CMVParaProps& back = opened->FindStyle(u"List")->paragraph;
  EXPECT_TRUE(back.HasBullet());
  EXPECT_EQ(back.bulletChar.GetInt(), 0x25A0);
  EXPECT_EQ(opened->GetIndexDecoder().GetFontFaceName(back.bulletFont.GetInt()), u"Bullet Face");
  EXPECT_EQ(back.bulletSize.GetShort(), 80);
  EXPECT_EQ(back.bulletColor.GetColor().GetCode(), kColorRgb | 0x3366CC);

  for (const std::int32_t version : {mv::kFormatVersionStyleBullets - 1, mv::kFormatVersionCurrent}) {
    SCOPED_TRACE(version);
    const std::vector<std::uint8_t> body =
        mv::test::Written([&](CMVBinArch& ar) { mv::WriteDocumentBody(ar, doc); }, version);
    CMVDocument target;
    (void)target.GetIndexDecoder().AddFont(u"Taken First");  // the file's fonts move up
    CMVBinArch ar;
    mv::test::OpenForReading(ar, body, version);
    mv::ReadDocumentBody(ar, target);
    ASSERT_EQ(target.GetPageCount(), 1);
    EXPECT_EQ(target.GetPageAt(0)->GetName(), u"After");
    ASSERT_EQ(target.GetPageAt(0)->GetPaintCount(), 1);
    const CMVText* item = target.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(target.GetIndexDecoder().GetFontFaceName(item->GetParagraph(0)->bulletFont.GetInt()), u"Bullet Face");
    ASSERT_NE(target.FindStyle(u"List"), nullptr);
    const CMVParaProps& read = target.FindStyle(u"List")->paragraph;
    if (version < mv::kFormatVersionStyleBullets) {
      EXPECT_FALSE(read.HasBullet());
      EXPECT_EQ(read.bulletFont.GetInt(), CMVParaProps::kTextFont);
    } else {
      EXPECT_TRUE(read.HasBullet());
      EXPECT_EQ(target.GetIndexDecoder().GetFontFaceName(read.bulletFont.GetInt()), u"Bullet Face");
    }
  }
}

}  // namespace
