#include "core/hyperlink_book.h"

#include <gtest/gtest.h>

#include "core/remap_table.h"

namespace {

CMVHyperLink Url(std::u16string_view text) {
  CMVHyperLink link;
  link.SetUrlTarget(text);
  return link;
}

CMVHyperLink File(std::u16string_view path, std::int32_t page) {
  CMVHyperLink link;
  link.SetFileTarget(path, true, page, -1);
  return link;
}

TEST(HyperLinkTest, TargetsAndEquality) {
  CMVHyperLink link;
  link.SetUrlTarget(u"http://example.org", 4);
  EXPECT_EQ(*link.GetTargetString(), u"http");
  link.SetUrlTarget(u"http://example.org", -1);
  EXPECT_EQ(*link.GetTargetString(), u"http://example.org");
  EXPECT_EQ(link.GetTargetText(nullptr), u"http://example.org");

  link.SetPageTarget(4, 9);
  EXPECT_EQ(link.GetTargetString(), nullptr) << "a page link holds no text";
  EXPECT_EQ(link.GetTargetPageId(), 4);
  EXPECT_EQ(link.GetTargetObjectId(), 9);
  EXPECT_EQ(link.GetTargetText(nullptr), u"");

  const CMVHyperLink a = File(u"C:\\a.mvd", 1);
  EXPECT_TRUE(a.IsLocalFile());
  EXPECT_EQ(a.GetTargetPageId(), 0) << "only page links answer a target page";
  EXPECT_FALSE(a.IsEqual(File(u"C:\\a.mvd", 2))) << "same path, other page";
  EXPECT_FALSE(a.IsEqual(File(u"C:\\A.mvd", 1))) << "paths compare case-sensitively";
  EXPECT_TRUE(a.IsEqual(File(u"C:\\a.mvd", 1)));
  EXPECT_FALSE(a.IsEqual(Url(u"C:\\a.mvd")));
  EXPECT_TRUE(CMVHyperLink().IsEqual(CMVHyperLink(7)));

  CMVHyperLink withData = File(u"x", 1);
  withData.SetDataBlock({1, 2, 3});
  withData.SetUsage(1);
  const CMVHyperLink copy(12, withData);
  EXPECT_EQ(copy.GetId(), 12);
  EXPECT_EQ(copy.GetUsage(), 0);
  EXPECT_TRUE(copy.IsEqual(withData));
  EXPECT_EQ(copy.GetDataBlock(), withData.GetDataBlock()) << "a copied file link keeps its data";

  CMVHyperLink cleared = File(u"x", 5);
  cleared.ClearTarget();
  EXPECT_EQ(cleared.GetKind(), CMVHyperLink::kNone);
  EXPECT_EQ(cleared.GetTargetString(), nullptr);
  EXPECT_EQ(cleared.GetPageIdField(), 0);
}

TEST(HyperlinkBookTest, SharesEqualLinksAndHandsOutIdentifiers) {
  CMVHyperlinkBook book;
  const std::int32_t first = book.AddLink(Url(u"a"));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(book.AddLink(Url(u"a")), first);
  EXPECT_EQ(book.GetLinkCount(), 1);
  EXPECT_EQ(book.AddLink(Url(u"b")), 2);
  EXPECT_EQ(book.FindEqualLink(Url(u"b")), 2);
  EXPECT_EQ(book.FindEqualLink(Url(u"c")), 0);
  EXPECT_EQ(book.FindLink(0), nullptr);
  EXPECT_EQ(book.FindLink(3), nullptr);
  EXPECT_EQ(book.GetLinkAt(1)->GetId(), 2);
  EXPECT_EQ(book.GetLinkAt(2), nullptr);
  EXPECT_EQ(book.GetLinkAt(-1), nullptr);

  EXPECT_FALSE(book.AddLinkWithId(2, Url(u"c"))) << "identifier taken";
  EXPECT_EQ(book.GetLinkCount(), 2);
  EXPECT_TRUE(book.AddLinkWithId(10, Url(u"c")));
  EXPECT_EQ(book.AddLink(Url(u"d")), 11) << "numbering continues after a claimed identifier";
  EXPECT_TRUE(book.AddLinkWithId(0, Url(u"e")));
  EXPECT_TRUE(book.AddLinkWithId(0, Url(u"f"))) << "identifier 0 is never taken";
}

TEST(HyperlinkBookTest, UsageAndRemoval) {
  CMVHyperlinkBook book;
  for (auto text : {u"a", u"b", u"c", u"d"}) (void)book.AddLink(Url(text));
  book.SetLinkUsed(2);
  book.SetLinkUsed(4);
  book.SetLinkUsed(0);
  book.SetLinkUsed(99);
  EXPECT_EQ(book.CountUsedLinks(), 2);
  EXPECT_EQ(book.RemoveUnusedLinks(), 2);
  EXPECT_EQ(book.GetLinkAt(0)->GetId(), 2);
  EXPECT_EQ(book.GetLinkAt(1)->GetId(), 4);
  EXPECT_EQ(book.AddLink(Url(u"a")), 5) << "removed identifiers are not handed out again";

  book.SetLinkUseFromSet({4, 5, 77});
  EXPECT_EQ(book.CountUsedLinks(), 2);
  EXPECT_EQ(book.GetLinkAt(0)->GetUsage(), 0);
  book.ClearLinkUse();
  EXPECT_EQ(book.RemoveUnusedLinks(), 0);
  (void)book.AddLink(Url(u"z"));
  book.RemoveAll();
  EXPECT_EQ(book.GetLinkCount(), 0);
}

TEST(HyperlinkBookTest, MergeKeepsOrRenumbersIdentifiers) {
  CMVHyperlinkBook fragment;
  ASSERT_TRUE(fragment.AddLinkWithId(3, Url(u"shared")));
  ASSERT_TRUE(fragment.AddLinkWithId(7, Url(u"new")));
  ASSERT_TRUE(fragment.AddLinkWithId(2, Url(u"same-id")));

  CMVHyperlinkBook empty;
  mv::RemapTable untouched;
  empty.MergeLinksFrom(fragment, &untouched);
  EXPECT_EQ(empty.GetLinkCount(), 3);
  EXPECT_EQ(empty.FindLink(7)->GetTargetText(nullptr), u"new");
  EXPECT_EQ(untouched.flags, 0);
  EXPECT_EQ(empty.AddLink(Url(u"next")), 8);

  CMVHyperlinkBook document;
  ASSERT_EQ(document.AddLink(Url(u"mine")), 1);
  ASSERT_EQ(document.AddLink(Url(u"shared")), 2);
  mv::RemapTable remap;
  document.MergeLinksFrom(fragment, &remap);
  EXPECT_EQ(remap.flags, mv::RemapTable::kHyperlinksChanged);
  const std::vector<std::pair<std::int32_t, std::int32_t>> want = {{3, 2}, {7, 3}, {2, 4}};
  EXPECT_EQ(remap.hyperlinkPairs, want);
  EXPECT_EQ(document.GetLinkCount(), 4);

  CMVHyperlinkBook same;
  ASSERT_EQ(same.AddLink(Url(u"x")), 1);
  ASSERT_EQ(same.AddLink(Url(u"same-id")), 2);
  mv::RemapTable none;
  CMVHyperlinkBook one;
  ASSERT_TRUE(one.AddLinkWithId(2, Url(u"same-id")));
  same.MergeLinksFrom(one, &none);
  EXPECT_EQ(none.flags, 0) << "only changed identifiers are recorded";
  EXPECT_TRUE(none.hyperlinkPairs.empty());
  same.MergeLinksFrom(fragment, nullptr);
  EXPECT_EQ(same.GetLinkCount(), 4);
}

}  // namespace
