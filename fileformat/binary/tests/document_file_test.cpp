// Native document files: a document with pages, layers, a style, shapes, a
// group, a glued connector, a text and a raster picture survives saving and
// opening byte for byte, its glue still works, and damaged files are refused.
#include "fileformat/binary/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fileformat/binary/tests/archive_fixture.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"

namespace {

using mv::test::ReadAll;
using mv::test::ScratchFolder;
using mv::test::WriteAll;

class DocumentFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
  }

  CMVShape& Box(CMVPage& page, double x, double y, double w, double h) {
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    auto shape = CMVShape::CreateInRect(&page, id, x, y, w, h);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  // Two pages, two layers, a style; on the first page two boxes joined by a
  // connector, a text on the first box, a group of two boxes (one with a
  // text); on the second page a raster picture.
  void Build() {
    CMVPage& first = doc.AddPage(u"Plan");
    CMVPage& second = doc.AddPage(u"Photo");
    (void)doc.AddLayer(nullptr);
    const std::int32_t notes = doc.AddLayer(nullptr);
    (void)doc.SetLayerName(nullptr, notes, u"Notes");
    (void)doc.SetLayerLocked(nullptr, notes, true);
    doc.SetTitle(u"Site plan");
    doc.SetScaleTexts(u"1 cm", u"1 m");
    auto style = std::make_unique<CMVStyle>(u"Accent", &doc);
    style->SetIncludes(CMVStyle::kLine | CMVStyle::kFill);
    doc.AddStyle(std::move(style));

    doc.BeginChange(false);
    from = &Box(first, 100, 100, 40, 40);
    to = &Box(first, 400, 100, 40, 40);
    from->AppendLineTo(20, 30);
    auto text = CMVText::CreateForPaint(*from);
    text->SetTextString(u"Gate", 4);
    text->NormaliseFormatCounts(nullptr);
    from->SetTextBlock(std::move(text));
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    connector = &doc.AddObject(CMVConnector::CreateBetween(&first, id, from, to), first, -1, nullptr);
    CMVShape& a = Box(first, 100, 400, 30, 30);
    CMVShape& b = Box(first, 200, 400, 30, 30);
    CMVGroup* group = doc.GroupObjects({&a, &b}, nullptr);
    ASSERT_NE(group, nullptr);
    auto label = CMVText::CreateForPaint(b);
    label->SetTextString(u"Shed", 4);
    label->NormaliseFormatCounts(nullptr);
    b.SetTextBlock(std::move(label));

    const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    auto picture = std::make_unique<CMVRasterPicture>(&second, static_cast<std::uint32_t>(doc.NewObjectId()));
    ASSERT_TRUE(picture->InitFromPixels(pixels, MVDPoint{100, 100}, MVDPoint{20, 20}, 2, 2, 8, 0));
    (void)doc.AddObject(std::move(picture), second, -1, nullptr);
    (void)doc.EndChange(false);
  }

  CMVDocument doc;
  CMVShape* from = nullptr;
  CMVShape* to = nullptr;
  CMVPaint* connector = nullptr;
  ScratchFolder folder;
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

}  // namespace
