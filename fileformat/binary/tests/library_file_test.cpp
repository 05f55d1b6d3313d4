// Library files: masters with their names, prompts, source paths, icons and
// drawings (text blocks included), styles and the library's texts
// survive saving and opening byte for byte; foreign and damaged files are
// refused.
#include "fileformat/binary/library_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fileformat/binary/document_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"

namespace {

using mv::test::ReadAll;
using mv::test::ScratchFolder;
using mv::test::WriteAll;

class LibraryFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
  }

  // A library of three masters: a box with a text and an icon, a group of
  // two boxes, and one without a drawing; and a style.
  void Build() {
    library.SetTitle(u"Garden");
    library.SetAuthor(u"Ada");
    CMVMasterObject& box = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    box.SetName(u"Box");
    box.SetPrompt(u"A plain box");
    box.SetSourcePath(u"/libs/basic.mvl");
    auto shape = CMVShape::CreateInRect(&box, static_cast<std::uint32_t>(library.NewObjectId()), 10, 20, 40, 30);
    auto text = CMVText::CreateForPaint(*shape);
    text->SetTextString(u"Tree", 4);
    text->NormaliseFormatCounts(nullptr);
    shape->SetTextBlock(std::move(text));
    box.SetShape(std::move(shape));
    std::vector<std::uint8_t> icon(4 * 4 * 4);
    for (std::size_t i = 0; i < icon.size(); ++i) icon[i] = static_cast<std::uint8_t>(i * 3);
    ASSERT_TRUE(box.SetIconBits(icon.data(), 4, 4, 16));

    CMVMasterObject& pair = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    pair.SetName(u"Pair");
    auto group = CMVGroup::Create(&pair, static_cast<std::uint32_t>(library.NewObjectId()));
    for (double x : {0.0, 50.0}) {
      auto member = CMVShape::CreateInRect(group.get(), static_cast<std::uint32_t>(library.NewObjectId()), x, 0, 20, 20);
      group->AddPaint(std::move(member), nullptr);
    }
    pair.SetShape(std::move(group));

    CMVMasterObject& empty = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    empty.SetName(u"Placeholder");
    empty.SetContentMissing(true);

    library.AddStyle(std::make_unique<CMVStyle>(u"Hedge", nullptr));
  }

  CMVLibrary library;
  ScratchFolder folder;
};

TEST_F(LibraryFileTest, SavedOpenedAndSavedAgainGivesTheSameBytes) {
  Build();
  const std::string path = folder.File("garden.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(library, path).ok());
  EXPECT_FALSE(library.IsModified());

  auto opened = mv::OpenLibraryFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVLibrary& back = *opened.value();
  const std::string again = folder.File("again.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(back, again).ok());
  EXPECT_EQ(ReadAll(path), ReadAll(again));

  EXPECT_FALSE(back.IsModified());
  EXPECT_EQ(back.GetTitle(), u"Garden");
  EXPECT_EQ(back.GetAuthor(), u"Ada");
  ASSERT_EQ(back.GetMasterCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CMVMasterObject& saved = *library.GetMasterAt(i);
    const CMVMasterObject& read = *back.GetMasterAt(i);
    EXPECT_EQ(read.GetId(), saved.GetId());
    EXPECT_EQ(read.GetName(), saved.GetName());
    EXPECT_EQ(read.GetPrompt(), saved.GetPrompt());
    EXPECT_EQ(read.GetSourcePath(), saved.GetSourcePath());
    EXPECT_EQ(read.IsContentMissing(), saved.IsContentMissing());
    EXPECT_EQ(std::vector<std::uint8_t>(read.GetIconBits().begin(), read.GetIconBits().end()),
              std::vector<std::uint8_t>(saved.GetIconBits().begin(), saved.GetIconBits().end()));
    EXPECT_EQ(read.GetShape() != nullptr, saved.GetShape() != nullptr);
  }
  auto* box = dynamic_cast<CMVShape*>(back.GetMasterAt(0)->GetShape());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetOwner(), back.GetMasterAt(0));
  EXPECT_DOUBLE_EQ(box->WidthCell().GetDouble(), 40.0);
  ASSERT_NE(box->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(box->GetTextBlockIfAny()->GetString(), u"Tree");
  auto* group = dynamic_cast<CMVGroup*>(back.GetMasterAt(1)->GetShape());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetPaintCount(), 2);
  ASSERT_NE(back.FindStyle(u"Hedge"), nullptr);

  // Masters added after opening take identifiers no stored object has.
  CMVMasterObject& added = back.AddMaster(std::make_unique<CMVMasterObject>(&back));
  for (CMVPaint* paint : {static_cast<CMVPaint*>(box), static_cast<CMVPaint*>(group), group->GetPaintAt(0),
                          group->GetPaintAt(1)}) {
    EXPECT_NE(static_cast<std::int32_t>(paint->GetObjectIdValue()), added.GetId());
  }
}

// Pictures in masters keep their pixels in the library's own table: a
// picture master alone and one inside a group open again with them.
TEST_F(LibraryFileTest, PictureMastersOpenAgainWithTheirPixels) {
  const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
  const auto picture = [&](CMVPaintOwner* owner) {
    auto made = std::make_unique<CMVRasterPicture>(owner, static_cast<std::uint32_t>(library.NewObjectId()),
                                                   library.GetResourceTable());
    EXPECT_TRUE(made->InitFromPixels(pixels, MVDPoint{10, 10}, MVDPoint{20, 20}, 2, 2, 8, 0));
    return made;
  };
  CMVMasterObject& photo = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
  photo.SetName(u"Photo");
  photo.SetShape(picture(&photo));
  CMVMasterObject& framed = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
  framed.SetName(u"Framed");
  auto group = CMVGroup::Create(&framed, static_cast<std::uint32_t>(library.NewObjectId()));
  group->AddPaint(picture(group.get()), nullptr);
  framed.SetShape(std::move(group));

  const std::string path = folder.File("photos.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(library, path).ok());
  auto opened = mv::OpenLibraryFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVLibrary& back = *opened.value();
  ASSERT_EQ(back.GetMasterCount(), 2);
  auto* alone = dynamic_cast<CMVRasterPicture*>(back.GetMasterAt(0)->GetShape());
  auto* readGroup = dynamic_cast<CMVGroup*>(back.GetMasterAt(1)->GetShape());
  ASSERT_NE(alone, nullptr);
  ASSERT_NE(readGroup, nullptr);
  auto* inGroup = dynamic_cast<CMVRasterPicture*>(readGroup->GetPaintAt(0));
  ASSERT_NE(inGroup, nullptr);
  for (CMVRasterPicture* read : {alone, inGroup}) {
    ASSERT_NE(read->GetResourceData(), nullptr);
    EXPECT_EQ(read->GetResourceData(), back.GetResourceTable()->FindByIndex(read->GetResourceData()->GetIndex()));
  }
  // Saved again, it opens again with both pictures; nothing is added on the
  // way (the name opening gave it is not stored as its title).
  const std::vector<std::uint8_t> first = ReadAll(path);
  ASSERT_TRUE(mv::SaveLibraryFile(back, path).ok());
  EXPECT_EQ(ReadAll(path).size(), first.size());
  EXPECT_TRUE(ReadAll(path) == first) << "the second save is the first, byte for byte";
  auto reopened = mv::OpenLibraryFile(path);
  ASSERT_TRUE(reopened.ok()) << reopened.error().message;
  EXPECT_EQ(reopened.value()->GetTitle(), u"photos");
  auto* last = dynamic_cast<CMVRasterPicture*>(reopened.value()->GetMasterAt(0)->GetShape());
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last->GetResourceData(), nullptr);
  // Saved under another name it keeps the name it was shown with.
  const std::string other = folder.File("photos-again.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(*reopened.value(), other).ok());
  auto renamed = mv::OpenLibraryFile(other);
  ASSERT_TRUE(renamed.ok()) << renamed.error().message;
  EXPECT_EQ(renamed.value()->GetTitle(), u"photos");
}

TEST_F(LibraryFileTest, AnUntitledLibraryIsNamedAfterItsFile) {
  const std::string path = folder.File("Shrubs.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(library, path).ok());
  auto opened = mv::OpenLibraryFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(opened.value()->GetTitle(), u"Shrubs");
  EXPECT_EQ(opened.value()->GetMasterCount(), 0);
  EXPECT_FALSE(opened.value()->IsModified());
}

TEST_F(LibraryFileTest, ForeignAndDamagedFilesAreRefused) {
  Build();
  const std::string good = folder.File("good.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(library, good).ok());
  const std::vector<std::uint8_t> bytes = ReadAll(good);

  CMVDocument document;
  (void)document.AddPage(u"Page-1");
  const std::string drawing = folder.File("drawing.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(document, drawing).ok());
  auto asLibrary = mv::OpenLibraryFile(drawing);
  ASSERT_FALSE(asLibrary.ok());
  EXPECT_NE(asLibrary.error().message.find("not a library"), std::string::npos) << asLibrary.error().message;
  EXPECT_FALSE(mv::OpenDocumentFile(good).ok()) << "a library is no document";

  const auto withInt = [&](std::size_t offset, std::int32_t value) {
    std::vector<std::uint8_t> copy = bytes;
    std::memcpy(copy.data() + offset, &value, 4);
    return copy;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", {}, "header"},
      {"earlier format", withInt(0, 37), "earlier"},
      {"newer format", withInt(0, 3000), "newer"},
      {"body cut in half", {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)}, "offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("damaged.mvl");
    WriteAll(path, c.data);
    auto opened = mv::OpenLibraryFile(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find(c.reason), std::string::npos) << opened.error().message;
  }

  // Any damaged byte opens or is refused; none crashes (the sanitizer build
  // watches).
  for (std::size_t at = 20; at < bytes.size(); at += 3) {
    std::vector<std::uint8_t> copy = bytes;
    copy[at] ^= 0xA5;
    const std::string path = folder.File("flipped.mvl");
    WriteAll(path, copy);
    auto opened = mv::OpenLibraryFile(path);
    if (!opened.ok()) {
      EXPECT_FALSE(opened.error().message.empty());
    }
  }
}

}  // namespace
