// Shows written by other programs (the shared sample folder, and
// tests/data/shapes_and_links.ppt written by an office suite from
// tests/scripts/make_fixture.py) read through the import.
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/export/pdf_save.h"
#include "import_support.h"
#include "model/document/mv_layer.h"

namespace {

using namespace ppttest;

TEST(SampleImport, SlidesFirstThenMastersAsTheirBackground) {
  PPT_REQUIRE_SAMPLE("basic_test_ppt_file.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("basic_test_ppt_file.ppt"), doc), "");
  ASSERT_EQ(doc.GetPageCount(), 3);
  const std::int32_t masterId = doc.GetPageAt(2)->GetId();
  EXPECT_EQ(doc.GetPageAt(0)->GetBackgroundPageId(), masterId);
  EXPECT_EQ(doc.GetPageAt(1)->GetBackgroundPageId(), masterId);
  EXPECT_EQ(doc.GetPageAt(2)->GetBackgroundPageId(), 0);
  // 10 x 7.5 inches.
  EXPECT_NEAR(doc.GetPageWidth(), 2540, 0.5);
  EXPECT_NEAR(doc.GetPageHeight(), 1905, 0.5);
  EXPECT_NE(FindText(doc, 0, u"This is a test title"), nullptr);
  EXPECT_NE(FindText(doc, 1, u"This is the title on page 2"), nullptr);
  // The master's placeholders lie on the last layer, which is hidden; its
  // background shape covers the page on the background layer.
  CMVPaint* placeholder = FindText(doc, 2, u"Click to edit Master title style");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->GetLayer(), doc.GetLayerCount());
  EXPECT_FALSE(doc.IsLayerVisible(doc.GetLayerCount()));
  CMVPaint* background = doc.GetPageAt(2)->GetPaintAt(0);
  EXPECT_EQ(background->GetLayer(), doc.GetLayerCount() - 1);
  EXPECT_NEAR(background->GetWidth(), doc.GetPageWidth(), 1e-6);
}

TEST(SampleImport, SlidesKeepTheShowOrder) {
  PPT_REQUIRE_SAMPLE("incorrect_slide_order.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("incorrect_slide_order.ppt"), doc), "");
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(FindText(doc, i, u"Slide " + mv::Utf8ToUtf16(std::to_string(i + 1))), nullptr) << i;
}

TEST(SampleImport, MasterTextShowsThroughButIsNoSlideText) {
  PPT_REQUIRE_SAMPLE("master_text.ppt");
  PPT_REQUIRE_SAMPLE("WithMaster.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("master_text.ppt"), doc), "");
  const int masters = doc.GetPageCount() - 1;
  EXPECT_FALSE(PageHasText(doc, 0, u"Text that I added to the master slide"));
  bool onMaster = false;
  for (int m = 1; m <= masters; ++m) onMaster = onMaster || PageHasText(doc, m, u"Text that I added to the master slide");
  EXPECT_TRUE(onMaster);

  CMVDocument withMaster;
  ASSERT_EQ(ImportFile(SamplePath("WithMaster.ppt"), withMaster), "");
  // The master's footer is placed on the slide that shows footers.
  CMVPaint* footer = FindText(withMaster, 1, u"Footer from the master slide");
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->GetLayer(), 1);
}

TEST(SampleImport, TextStylesOfRunsAndTheMaster) {
  PPT_REQUIRE_SAMPLE("SampleShow.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("SampleShow.ppt"), doc), "");
  CMVPaint* subtitle = FindText(doc, 0, u"Subtitle of the first slide");
  ASSERT_NE(subtitle, nullptr);
  const std::u16string text = TextOf(subtitle);
  const std::int32_t italic = static_cast<std::int32_t>(text.find(u"italic green"));
  ASSERT_GT(italic, 0);
  CharFormatSet* plain = RunAt(subtitle, 0);
  CharFormatSet* styled = RunAt(subtitle, italic);
  ASSERT_TRUE(plain && styled);
  EXPECT_FALSE(plain->GetStyle() & CharFormatSet::kItalic);
  EXPECT_TRUE(styled->GetStyle() & CharFormatSet::kItalic);
  const COLORREF green = styled->GetColor().GetRGB();
  EXPECT_GT((green >> 8) & 0xFF, green & 0xFF);  // more green than red
  // The carriage returns of the text atom end paragraphs as line feeds.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 2);
  EXPECT_EQ(text.find(u'\r'), std::u16string::npos);
  // The title takes the master's title size.
  CharFormatSet* title = RunAt(FindText(doc, 0, u"Title of the first slide"), 0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetSize(), 44);
}

TEST(SampleImport, PicturesBecomePictureShapesOfTheirAnchor) {
  PPT_REQUIRE_SAMPLE("pictures.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("pictures.ppt"), doc), "");
  ASSERT_GE(doc.GetPageCount(), 5);
  CMVPaint* raster = doc.GetPageAt(0)->GetPaintAt(0);
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->GetObjectKind(), CMVCommonObj::kKindRasterPicture);
  EXPECT_NEAR(raster->GetWidth(), 677, 1);
  CMVPaint* metafile = doc.GetPageAt(2)->GetPaintAt(0);
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(metafile->GetObjectKind(), CMVCommonObj::kKindMetafilePicture);
}

TEST(SampleImport, HyperlinksOnTextRuns) {
  PPT_REQUIRE_SAMPLE("WithLinks.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("WithLinks.ppt"), doc), "");
  CMVPaint* body = FindText(doc, 0, u"This page has two links");
  ASSERT_NE(body, nullptr);
  const std::u16string text = TextOf(body);
  for (const char16_t* url : {u"http://jakarta.apache.org/poi/", u"http://slashdot.org/"}) {
    const auto at = static_cast<std::int32_t>(text.find(url));
    ASSERT_GE(at, 0) << mv::Utf16ToUtf8(url);
    CharFormatSet* run = RunAt(body, at + 3);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(LinkAddress(doc, run->GetHyperlink()), url);
    // Linked text is marked as the document's link preference asks: blue
    // and underlined; the text before it is neither.
    EXPECT_TRUE(run->GetStyle() & CharFormatSet::kUnderline) << mv::Utf16ToUtf8(url);
    EXPECT_EQ(run->GetColor().GetRGB(), 0xFF0000u) << mv::Utf16ToUtf8(url);
    EXPECT_FALSE(RunAt(body, 0)->GetStyle() & CharFormatSet::kUnderline);
  }
  // Double clicking the shape follows its text's link.
  EXPECT_EQ(body->GetDoubleClick(), 4);
  CMVPaint* second = FindText(doc, 1, u"I have the one link");
  ASSERT_NE(second, nullptr);
  const auto at = static_cast<std::int32_t>(TextOf(second).find(u"Jakarta HSSF"));
  CharFormatSet* run = RunAt(second, at);
  ASSERT_NE(run, nullptr);
  EXPECT_NE(LinkAddress(doc, run->GetHyperlink()).find(u"jakarta.apache.org"), std::u16string::npos)
      << mv::Utf16ToUtf8(LinkAddress(doc, run->GetHyperlink()));
}

TEST(SampleImport, UnevenTextMarginsAreSet) {
  PPT_REQUIRE_SAMPLE("text-margins.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("text-margins.ppt"), doc), "");
  // 28.34 pt is 100 tenths of a millimetre; the defaults are 25 and 12.
  struct Case {
    const char16_t* text;
    float top, bottom, left, right;
  };
  for (const Case& c : {Case{u"TEST1", 100, 12, 25, 25}, Case{u"TEST2", 12, 100, 25, 25},
                        Case{u"TEST3", 12, 12, 100, 25}, Case{u"TEST4", 12, 12, 25, 100}}) {
    CMVPaint* shape = FindText(doc, 0, c.text);
    ASSERT_NE(shape, nullptr);
    const CMVTextBlockProps& block = shape->GetTextBlockIfAny()->TextBlock();
    EXPECT_NEAR(block.topMargin.GetFloat(), c.top, 1) << mv::Utf16ToUtf8(c.text);
    EXPECT_NEAR(block.bottomMargin.GetFloat(), c.bottom, 1) << mv::Utf16ToUtf8(c.text);
    EXPECT_NEAR(block.leftMargin.GetFloat(), c.left, 1) << mv::Utf16ToUtf8(c.text);
    EXPECT_NEAR(block.rightMargin.GetFloat(), c.right, 1) << mv::Utf16ToUtf8(c.text);
  }
}

TEST(SampleImport, DamagedEditChainStillOpens) {
  PPT_REQUIRE_SAMPLE("57272_corrupted_usereditatom.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("57272_corrupted_usereditatom.ppt"), doc), "");
  EXPECT_NE(FindText(doc, 0, u"PROGETTO ACCESSORI"), nullptr);
}

TEST(FixtureImport, GroupsConnectorsStylesLinksAndPictures) {
  CMVDocument doc;
  ASSERT_EQ(ImportFile(DataPath("shapes_and_links.ppt"), doc), "");
  ASSERT_EQ(doc.GetPageCount(), 3);

  // Styled runs and a text hyperlink.
  CMVPaint* title = FindText(doc, 0, u"Bold red and italic");
  ASSERT_NE(title, nullptr);
  CharFormatSet* bold = RunAt(title, 0);
  CharFormatSet* italic = RunAt(title, 14);
  ASSERT_TRUE(bold && italic);
  EXPECT_TRUE(bold->GetStyle() & CharFormatSet::kBold);
  EXPECT_EQ(bold->GetColor().GetRGB(), 0x0000C0u);
  EXPECT_EQ(bold->GetSize(), 28);
  EXPECT_TRUE(italic->GetStyle() & CharFormatSet::kItalic);
  EXPECT_FALSE(italic->GetStyle() & CharFormatSet::kBold);
  EXPECT_EQ(italic->GetSize(), 20);
  const std::u16string text = TextOf(title);
  CharFormatSet* link = RunAt(title, static_cast<std::int32_t>(text.find(u"a link")) + 1);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(LinkAddress(doc, link->GetHyperlink()), u"http://example.com/doc");

  // The group holds both rectangles, placed in its own frame.
  CMVGroup* group = nullptr;
  for (int i = 0; i < doc.GetPageAt(0)->GetPaintCount() && !group; ++i)
    group = dynamic_cast<CMVGroup*>(doc.GetPageAt(0)->GetPaintAt(i));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetPaintCount(), 2);
  EXPECT_NEAR(group->GetPinX() - group->GetWidth() / 2, 200, 2);
  EXPECT_NEAR(group->GetPinY() - group->GetHeight() / 2, 500, 2);
  CMVPaint* a = group->GetPaintAt(0);
  EXPECT_EQ(TextOf(a), u"A");
  EXPECT_NEAR(a->GetWidth(), 400, 2);
  EXPECT_NEAR(a->GetPinX(), 200, 2);  // in the group's frame
  EXPECT_EQ(a->GetFillRGB(nullptr), 0x0000CCu);
  EXPECT_GT(group->GetPaintAt(1)->GetLinePattern(), 1);  // dashed

  // The connector is glued at both ends, and the ellipse carries its click
  // action as a hyperlink.
  CMVPaint* connector = nullptr;
  for (CMVPaint* p : ShapesOf(doc, 0))
    if (p->IsOneDimensional()) connector = p;
  ASSERT_NE(connector, nullptr);
  auto* placed = dynamic_cast<CMVPlaceObject*>(connector);
  ASSERT_NE(placed, nullptr);
  EXPECT_NE(placed->GetBeginGlueKind(), CMVPlaceObject::kGlueNone);
  EXPECT_NE(placed->GetEndGlueKind(), CMVPlaceObject::kGlueNone);
  CMVPaint* ellipse = FindText(doc, 0, u"To");
  ASSERT_NE(ellipse, nullptr);
  EXPECT_EQ(LinkAddress(doc, ellipse->GetHyperlink()), u"http://example.org/click");

  // The picture of the second slide, and the master's own text on the master.
  ASSERT_GE(doc.GetPageAt(1)->GetPaintCount(), 1);
  EXPECT_EQ(doc.GetPageAt(1)->GetPaintAt(0)->GetObjectKind(), CMVCommonObj::kKindRasterPicture);
  EXPECT_NE(FindText(doc, 2, u"Text on the master"), nullptr);
}

// Every show is also written as PDF into the build folder, to be looked at
// beside an office suite's rendering of the same file.
TEST(SampleImport, EveryShowExportsAsPdf) {
  const std::string folder = std::string(MV_TEST_BINARY_DIR) + "/rendered";
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths = {DataPath("shapes_and_links.ppt")};
  for (const char* name : {"basic_test_ppt_file.ppt", "SampleShow.ppt", "bullets.ppt", "WithMaster.ppt",
                           "master_text.ppt", "pictures.ppt", "WithLinks.ppt", "text-margins.ppt",
                           "incorrect_slide_order.ppt", "57272_corrupted_usereditatom.ppt"})
    if (std::filesystem::exists(SamplePath(name))) paths.push_back(SamplePath(name));
  for (const std::string& path : paths) {
    CMVDocument doc;
    ASSERT_EQ(ImportFile(path, doc), "") << path;
    const std::string out = folder + "/" + std::filesystem::path(path).filename().string() + ".pdf";
    CPDFSave pdf;
    EXPECT_TRUE(pdf.SavePdf(&doc, out, false)) << out;
    EXPECT_GT(std::filesystem::file_size(out), 1000u) << out;
  }
}

}  // namespace
