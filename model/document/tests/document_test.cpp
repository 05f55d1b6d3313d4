#include "model/document/mv_document.h"

#include <gtest/gtest.h>

#include "core/hyperlink_book.h"
#include "model/document/tests/fixture_document.h"

namespace {

TEST(DocumentTest, PagesStylesAndIdentifiers) {
  mv::testing::FixtureDocument f = mv::testing::MakeFixtureDocument();
  CMVDocument& doc = *f.document;
  CMVPage& second = doc.AddPage(u"Page-2");
  EXPECT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(second.GetId(), 2);
  EXPECT_EQ(doc.GetPageIndex(&second), 1);
  EXPECT_EQ(doc.GetPageIndex(nullptr), -1);
  EXPECT_EQ(doc.FindPageById(1), f.page);
  EXPECT_EQ(doc.FindPageById(7), nullptr);
  CMVPage& front = doc.InsertPage(std::make_unique<CMVPage>(9, &doc), 0);
  EXPECT_EQ(doc.GetPageAt(0), &front);
  EXPECT_EQ(doc.GetPageAt(5), nullptr);
  EXPECT_EQ(doc.AddPage(u"x").GetId(), 10);

  EXPECT_EQ(doc.FindStyle(u"Normal"), f.normal);
  EXPECT_EQ(doc.FindStyle(u"normal"), nullptr) << "names compare exactly";
  EXPECT_EQ(doc.GetStyleAt(1), f.accent);
  EXPECT_EQ(f.accent->GetCell(222), nullptr);
  EXPECT_NE(f.normal->GetCell(222), nullptr);
  EXPECT_EQ(f.normal->GetCell(246), nullptr);
  EXPECT_EQ(doc.FindStyleCell(212, u"Accent"), f.accent->GetCell(212));
  EXPECT_EQ(doc.FindStyleCell(212, u"None"), nullptr);
  EXPECT_EQ(f.normal->GetCell(212)->GetTypeCode(), 17) << "colour cell";
  EXPECT_EQ(f.normal->GetCell(223)->GetTypeCode(), 8) << "short cell";

  EXPECT_EQ(doc.FindObjectById(2), f.second);
  EXPECT_EQ(doc.FindShapeById(3), f.group);
  EXPECT_EQ(doc.FindServiceObjectById(2), nullptr);
  EXPECT_EQ(f.first->FindShapeById(2), f.second) << "objects ask their document";
  EXPECT_EQ(f.first->GetDocument(), &doc);
  EXPECT_EQ(f.first->GetPage(), f.page);
  EXPECT_EQ(doc.NewObjectId(), 4u);
  doc.UnregisterObject(2);
  EXPECT_EQ(doc.FindObjectById(2), nullptr);

  EXPECT_EQ(doc.GetCell(149, 0, 0)->GetTypeCode(), 18);
  EXPECT_EQ(doc.GetCell(155, 0, 0)->GetTypeCode(), 15);
  EXPECT_EQ(doc.GetCell(157, 0, 0), nullptr) << "CharPropEvent belongs to painted objects";
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2100);
}

TEST(DocumentTest, CellsStoredFormRoundTrips) {
  CMVDocument doc;
  doc.SetTitle(u"Plan");
  doc.GetCell(120, 0, 0)->SetDouble(1234.5);
  doc.GetCell(150, 0, 0)->SetInt(3);
  static_cast<CMVLinkProperty*>(doc.GetCell(154, 0, 0))->EnsureLinkState().Items().emplace_back(1, MVValue::Text(u"idle"));
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(doc.Serialize(writer).ok());
  const auto bytes = out.Take();

  CMVDocument back;
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(back.Serialize(reader).ok());
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.GetTitle(), u"Plan");
  EXPECT_DOUBLE_EQ(back.GetPageWidth(), 1234.5);
  EXPECT_EQ(back.GetCell(150, 0, 0)->GetInt(), 3);
  EXPECT_TRUE(back.GetCell(154, 0, 0)->HasFormula());

  CMVDocument cut;
  mv::LeReader partIn(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 1));
  mv::ObjectStream partReader(partIn, mv::kFormatVersionCurrent);
  EXPECT_FALSE(cut.Serialize(partReader).ok());

  CMVPage page(5, &doc);
  page.SetName(u"Front");
  mv::LeWriter pageOut;
  mv::ObjectStream pageWriter(pageOut, mv::kFormatVersionCurrent);
  ASSERT_TRUE(page.Serialize(pageWriter).ok());
  const auto pageBytes = pageOut.Take();
  CMVPage pageBack(0, &doc);
  mv::LeReader pageIn(pageBytes);
  mv::ObjectStream pageReader(pageIn, mv::kFormatVersionCurrent);
  ASSERT_TRUE(pageBack.Serialize(pageReader).ok());
  EXPECT_EQ(pageBack.GetId(), 5);
  EXPECT_EQ(pageBack.GetName(), u"Front");
}

}  // namespace

namespace {

TEST(HyperlinkTargetTest, PageLinkShowsThePageNameWhileThePageExists) {
  auto f = mv::testing::MakeFixtureDocument();
  CMVPage& second = f.document->AddPage(u"Details");
  CMVHyperLink link;
  link.SetPageTarget(second.GetId(), -1);
  EXPECT_EQ(link.GetTargetText(f.first), u"Details");
  EXPECT_EQ(link.GetTargetText(nullptr), u"");
  ASSERT_TRUE(f.document->DeletePage(1, nullptr));
  EXPECT_EQ(link.GetTargetText(f.first), u"") << "the page is gone";
}

}  // namespace
