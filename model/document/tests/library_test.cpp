#include "model/document/mv_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/dc/mv_tool.h"
#include "core/object_stream.h"
#include "model/document/mv_document.h"
#include "model/pictures/raster_picture.h"
#include "model/shapes/draw_paint.h"

namespace {

std::unique_ptr<CMVMasterObject> NamedMaster(std::u16string name) {
  auto master = std::make_unique<CMVMasterObject>(nullptr);
  master->SetName(std::move(name));
  return master;
}

TEST(LibraryTest, MastersKeepOrderAndIdentifiers) {
  CMVLibrary library;
  CMVMasterObject& a = library.AddMaster(NamedMaster(u"Box"));
  CMVMasterObject& b = library.AddMaster(NamedMaster(u"Circle"));
  CMVMasterObject& c = library.AddMaster(NamedMaster(u"Box"));
  EXPECT_TRUE(library.IsModified());
  EXPECT_EQ(a.GetLibrary(), &library);
  EXPECT_EQ(a.GetId(), 1);
  EXPECT_EQ(c.GetId(), 3);
  EXPECT_EQ(library.GetMasterAt(1), &b);
  EXPECT_EQ(library.GetMasterAt(3), nullptr);
  EXPECT_EQ(library.GetMasterAt(-1), nullptr);
  EXPECT_EQ(library.FindMasterByName(u"Box"), &a) << "the first of a name";
  EXPECT_EQ(library.FindMasterByName(u"box"), nullptr) << "case-sensitive";
  EXPECT_EQ(library.FindMasterById(2), &b);
  EXPECT_EQ(library.FindMasterById(9), nullptr);

  auto loaded = NamedMaster(u"Stored");
  loaded->SetId(40);
  library.InsertMaster(std::move(loaded));
  EXPECT_EQ(library.AddMaster(NamedMaster(u"Next")).GetId(), 41) << "read identifiers are claimed";

  library.SetModified(false);
  std::unique_ptr<CMVMasterObject> taken = library.RemoveMaster(&b);
  ASSERT_EQ(taken.get(), &b) << "handed back, not deleted";
  EXPECT_EQ(taken->GetLibrary(), nullptr);
  EXPECT_TRUE(library.IsModified());
  EXPECT_EQ(library.IndexOfMaster(&c), 1);
  EXPECT_EQ(library.IndexOfMaster(taken.get()), -1);
  EXPECT_EQ(library.RemoveMaster(taken.get()), nullptr);
}

TEST(LibraryTest, PathTitleAndModifiedFlag) {
  CMVLibrary fresh(true);
  CMVLibrary other(true);
  EXPECT_EQ(other.GetLibraryId(), fresh.GetLibraryId() + 1);
  const std::string number = std::to_string(fresh.GetLibraryId());
  EXPECT_EQ(fresh.GetTitle(), u"Untitled" + std::u16string(number.begin(), number.end()));
  EXPECT_FALSE(fresh.IsModified());

  CMVLibrary library;
  EXPECT_EQ(library.GetLibraryId(), 0);
  EXPECT_TRUE(library.GetTitle().empty());
  library.SetPathName(u"/home/ann/libs/basic.mvl");
  EXPECT_EQ(library.GetFileName(), u"basic.mvl");
  library.SetFileName(u"flow.mvl");
  EXPECT_EQ(library.GetPathName(), u"/home/ann/libs/flow.mvl");
  library.SetPathName(u"C:\\libs\\net.mvl");
  EXPECT_EQ(library.GetFileName(), u"net.mvl");

  EXPECT_FALSE(library.SetTitle(u""));
  EXPECT_FALSE(library.IsModified()) << "an equal text changes nothing";
  EXPECT_TRUE(library.SetSubject(u"Flow charts"));
  EXPECT_TRUE(library.IsModified());
  library.SetModified(false);
  EXPECT_TRUE(library.SetTitle(u"Flow"));
  EXPECT_TRUE(library.IsModified());
  EXPECT_EQ(library.GetTitle(), u"Flow");
  EXPECT_EQ(library.GetSubject(), u"Flow charts");
  EXPECT_DOUBLE_EQ(library.GetScaleFactor(), 1.0);
}

TEST(LibraryTest, LibListFindsByFileNameTitleOrPath) {
  CMVLibrary basic, flow, net, outside;
  basic.SetPathName(u"/libs/basic.mvl");
  flow.SetPathName(u"/libs/flow.mvl");
  (void)flow.SetTitle(u"basic.mvl");
  net.SetPathName(u"/other/net.mvl");
  (void)net.SetTitle(u"Network");

  CMVLibList list;
  list.Add(&flow);
  list.InsertAfter(&net, nullptr);
  list.InsertAfter(&basic, &flow);
  list.InsertAfter(&basic, &outside);  // not in the list: nothing
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetLibraryAt(1), &basic);
  EXPECT_EQ(list.GetLibraryAt(3), nullptr);

  struct Case {
    const char* name;
    std::u16string_view text;
    CMVLibrary* want;
  };
  const Case kCases[] = {
      {"file name before title", u"basic.mvl", &basic},
      {"title when no file name matches", u"Network", &net},
      {"path part", u"/other/", &net},
      {"path part with a backslash", u"\\other", nullptr},
      {"no match", u"none", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.FindByName(c.text), c.want);
  }
  EXPECT_TRUE(list.Remove(&basic));
  EXPECT_FALSE(list.Remove(&basic));
  EXPECT_EQ(list.IndexOf(&net), 1);
}

TEST(LibraryTest, OpenLibrariesForgetADestroyedLibrary) {
  CMVLibList& open = CMVLibList::GetOpenLibraries();
  const int before = open.GetCount();
  {
    CMVLibrary library;
    open.Add(&library);
    EXPECT_EQ(open.GetCount(), before + 1);
  }
  EXPECT_EQ(open.GetCount(), before);
}

TEST(LibraryTest, StaticLibraryMadeBeforeTheListOutlivesItAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Static objects are destroyed in reverse order of construction: this
  // library goes after anything first made inside its own lifetime.
  EXPECT_EXIT(
      {
        static CMVLibrary library;
        CMVLibList::GetOpenLibraries().Add(&library);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST(MasterObjectTest, ShapeOwnershipAndIcon) {
  CMVLibrary library;
  CMVMasterObject& master = library.AddMaster(NamedMaster(u"Box"));
  master.SetPrompt(u"A plain box");
  master.SetSourcePath(u"/libs/basic.mvl");
  EXPECT_EQ(master.GetPrompt(), u"A plain box");
  EXPECT_EQ(master.GetShape(), nullptr);

  master.SetShape(std::make_unique<CMVDrawPaint>(&master, 7, MVDPoint{50, 50}, 100, 40));
  CMVPaint* shape = master.GetShape();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetOwner(), &master);
  EXPECT_EQ(master.GetNextAfter(nullptr), shape);
  EXPECT_EQ(master.GetNextAfter(shape), nullptr);
  EXPECT_EQ(master.FindPaintById(7), shape);
  EXPECT_TRUE(master.Contains(shape));
  EXPECT_EQ(master.NewObjectId(), 2u) << "identifiers come from the library";

  master.SetShape(std::make_unique<CMVDrawPaint>(&master, 8, MVDPoint{0, 0}, 10, 10));
  EXPECT_EQ(master.FindPaintById(7), nullptr) << "the previous drawing is gone";
  std::unique_ptr<CMVPaint> detached = master.DetachShape();
  EXPECT_EQ(master.GetShape(), nullptr);
  EXPECT_EQ(detached->GetOwner(), nullptr);

  const std::uint8_t pixels[2 * 12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  ASSERT_TRUE(master.SetIconBits(pixels, 2, 2, 12));
  ASSERT_EQ(master.GetIconBits().size(), 12u + 24u);
  EXPECT_EQ(master.GetIconWidth(), 2);
  EXPECT_EQ(master.GetIconRows(), 2);
  EXPECT_EQ(master.GetIconBytesPerRow(), 12);
  EXPECT_EQ(master.GetIconBits()[0], 2) << "width, little-endian, first";
  EXPECT_EQ(master.GetIconBits()[12], 1);
  EXPECT_EQ(master.GetIconBits()[24], 13);

  EXPECT_FALSE(master.SetIconBits(pixels, 4, 2, 12)) << "rows shorter than the width";
  EXPECT_FALSE(master.HasIcon());
  EXPECT_FALSE(master.SetIconBits(pixels, 2, -1, 12));
  EXPECT_TRUE(master.SetIconBits(nullptr, 32, 32, 128));
  EXPECT_FALSE(master.HasIcon());
  EXPECT_EQ(master.GetIconWidth(), 0);
}

TEST(MasterDocTest, SerialsStylesAndMerging) {
  CMVLibrary library;
  CMVDocument document;
  EXPECT_GT(document.GetSerial(), library.GetSerial());

  document.AddStyle(std::make_unique<CMVStyle>(u"Normal", nullptr));
  document.AddStyle(std::make_unique<CMVStyle>(u"Accent", nullptr));
  document.SetCurrentStyleIndex(1);
  library.AddStyle(std::make_unique<CMVStyle>(u"Accent", nullptr));
  auto thin = std::make_unique<CMVStyle>(u"Thin", nullptr);
  thin->SetIncludes(CMVStyle::kLine);
  library.AddStyle(std::move(thin));
  library.AddStyle(std::make_unique<CMVStyle>(u"Thin", nullptr));
  EXPECT_EQ(library.GetStyleAt(0)->GetDocument(), nullptr) << "a library is no document";

  ASSERT_TRUE(document.MergeStyles(library.GetStyles()));
  ASSERT_EQ(document.GetStyleCount(), 3) << "Accent is kept, the second Thin is skipped";
  CMVStyle* merged = document.GetStyleAt(2);
  EXPECT_EQ(merged->GetName(), u"Thin");
  EXPECT_EQ(merged->GetIncludes(), CMVStyle::kLine);
  EXPECT_EQ(merged->GetDocument(), &document);
  EXPECT_NE(merged, library.GetStyleAt(1)) << "a copy";
  EXPECT_EQ(document.GetCurrentStyleIndex(), 1);
  EXPECT_FALSE(document.MergeStyles(library.GetStyles()));
  EXPECT_FALSE(document.MergeStyles({}));

  ASSERT_TRUE(document.DeleteStyle(0, nullptr));
  EXPECT_EQ(document.GetCurrentStyleIndex(), 0) << "stays on Accent";
  ASSERT_TRUE(document.DeleteStyle(0, nullptr));
  EXPECT_EQ(document.GetCurrentStyleIndex(), -1);
  document.SetCurrentStyleIndex(5);
  EXPECT_EQ(document.GetCurrentStyleIndex(), -1);
}

TEST(MasterDocTest, DocumentSettingsLiveInTheMasterParts) {
  CMVDocument document;
  EXPECT_TRUE(document.SetTitle(u"Plan"));
  EXPECT_FALSE(document.SetTitle(u"Plan"));
  EXPECT_TRUE(document.SetCompany(u"Acme"));
  EXPECT_EQ(document.GetCell(114, 0, 0)->GetText(), u"Plan") << "the DocTitle cell is the title";
  EXPECT_EQ(document.GetCell(117, 0, 0)->GetText(), u"Acme");

  document.GetCell(122, 0, 0)->SetDouble(-25);
  const MVDPoint offset = document.GetShadowOffset();
  EXPECT_DOUBLE_EQ(offset.x, -25);
  EXPECT_DOUBLE_EQ(offset.y, 20);
  CMVTool tool(254, 254, nullptr);  // one pixel per document unit at scale 1
  tool.SetScale(1, 1);
  const POINT pixels = document.GetShadowOffsetPixels(tool);
  EXPECT_EQ(pixels.x, static_cast<int>(std::lround(tool.DocToDeviceX(-25))));
  EXPECT_EQ(pixels.y, static_cast<int>(std::lround(tool.DocToDeviceY(20))));

  document.GetCell(124, 0, 0)->SetDouble(50);
  EXPECT_DOUBLE_EQ(document.GetScaleFactor(), 50);
  document.SetMeasurementUnit(8);
  document.SetMeasurementUnit(40);
  EXPECT_EQ(document.GetDocProps().GetMeasureUnit(), 8);
  document.SetScaleTexts(u"1 mm", u"5 cm");
  EXPECT_EQ(document.GetDrawingScaleText(), u"5 cm");

  EXPECT_TRUE(document.MayAskUser());
  EXPECT_FALSE(document.IsAccessProtected());
  ASSERT_EQ(AddUser(document.GetAccessList(), u"ann", u"pw"), kAccessOk);
  document.GetAccessList().SetProtection(1);
  EXPECT_TRUE(document.IsAccessProtected());
  EXPECT_FALSE(document.CheckAccess()) << "without a window the model refuses";
}

TEST(MasterDocTest, FragmentObjectsKeepTheirPaperSize) {
  CMVDocument document;
  document.GetCell(124, 0, 0)->SetDouble(4);
  CMVMasterObject holder(nullptr);
  auto paint = std::make_unique<CMVDrawPaint>(&holder, 1, MVDPoint{100, 100}, 40, 20);
  std::vector<CMVPaint*> objects{paint.get()};
  document.RescaleFragmentObjects(objects, 2);
  EXPECT_DOUBLE_EQ(paint->GetWidth(), 80);
  document.RescaleFragmentObjects(objects, 4);
  EXPECT_DOUBLE_EQ(paint->GetWidth(), 80) << "same scale: untouched";
  document.RescaleFragmentObjects(objects, 0);
  EXPECT_DOUBLE_EQ(paint->GetWidth(), 80);
}

TEST(MasterDocTest, UsedResourcesAreFlaggedForTheGivenObjects) {
  CMVLibrary library;
  CMVResourceTable& table = *library.GetResourceTable();
  auto pictureIn = [&](CMVMasterObject& master, std::uint32_t id) {
    auto picture = std::make_unique<CMVRasterPicture>(&master, id, &table);
    const std::uint8_t pixels[16] = {};
    EXPECT_TRUE(table.AttachRasterFromPixels(pixels, 2, 2, 8, *picture->GetInterface()));
    CMVRasterPicture* raw = picture.get();
    master.SetShape(std::move(picture));
    return raw;
  };
  CMVRasterPicture* first = pictureIn(library.AddMaster(NamedMaster(u"A")), 1);
  CMVRasterPicture* second = pictureIn(library.AddMaster(NamedMaster(u"B")), 2);
  ASSERT_NE(first->GetResourceData(), nullptr);

  std::vector<CMVPaint*> one{first};
  library.FlagUsedResources(&one, 0);
  EXPECT_EQ(table.CountFlagged(), 0) << "only with the resources option";
  library.FlagUsedResources(&one, CMVMasterDoc::kSaveUsedResources);
  EXPECT_TRUE(first->GetResourceData()->IsUsed());
  EXPECT_FALSE(second->GetResourceData()->IsUsed());
  library.FlagUsedResources(nullptr, CMVMasterDoc::kSaveEverything);
  EXPECT_TRUE(second->GetResourceData()->IsUsed()) << "no objects: every master";
}

}  // namespace

namespace {

TEST(MasterObjectTest, StoredFieldsRoundTripAndRefuseDamagedIcons) {
  CMVMasterObject master(nullptr);
  master.SetId(12);
  master.SetName(u"Box");
  master.SetPrompt(u"A box");
  master.SetSourcePath(u"/libs/basic.mvl");
  master.SetContentMissing(true);
  const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(master.SetIconBits(pixels, 1, 2, 4));

  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(master.SerializeFields(writer).ok());
  const std::vector<std::uint8_t> bytes = out.Take();

  auto load = [](CMVMasterObject& target, const std::vector<std::uint8_t>& data) {
    mv::LeReader in(data);
    mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
    return target.SerializeFields(reader);
  };
  CMVMasterObject back(nullptr);
  ASSERT_TRUE(load(back, bytes).ok());
  EXPECT_EQ(back.GetId(), 12);
  EXPECT_EQ(back.GetSourcePath(), u"/libs/basic.mvl");
  EXPECT_TRUE(back.IsContentMissing());
  EXPECT_TRUE(std::equal(back.GetIconBits().begin(), back.GetIconBits().end(), master.GetIconBits().begin(),
                         master.GetIconBits().end()));

  // The icon's width word sits 12 bytes before the 8 pixel bytes at the end.
  std::vector<std::uint8_t> wide = bytes;
  wide[wide.size() - 8 - 12] = 9;  // rows of 4 bytes cannot hold 9 pixels
  CMVMasterObject target(nullptr);
  target.SetName(u"keep");
  EXPECT_FALSE(load(target, wide).ok());
  EXPECT_EQ(target.GetName(), u"keep");
  std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(load(target, truncated).ok());
  EXPECT_EQ(target.GetName(), u"keep");

  CMVMasterObject plain(nullptr);
  mv::LeWriter plainOut;
  mv::ObjectStream plainWriter(plainOut, mv::kFormatVersionCurrent);
  ASSERT_TRUE(plain.SerializeFields(plainWriter).ok());
  ASSERT_TRUE(load(back, plainOut.Take()).ok());
  EXPECT_FALSE(back.HasIcon()) << "three zeros: no icon";
}

}  // namespace
