#include "fileformat/binary/hyperlink_stored_form.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "core/hyperlink_book.h"
#include "fileformat/binary/bin_arch.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::OpenForReading;
using mv::test::Written;

TEST(HyperlinkStoredFormTest, EachKindRoundTrips) {
  CMVHyperLink file(4);
  file.SetFileTarget(u"/plans/site.mvd", true, 2, 17);
  file.SetDataBlock({1, 2, 3});
  CMVHyperLink url(5);
  url.SetUrlTarget(u"https://example.org/a");
  CMVHyperLink page(6);
  page.SetPageTarget(3, -1);
  CMVHyperLink none(7);
  for (const CMVHyperLink* link : {&file, &url, &page, &none}) {
    SCOPED_TRACE(link->GetKind());
    const Bytes bytes = Written([&](CMVBinArch& a) { mv::WriteHyperlink(a, *link); });
    CMVBinArch ar;
    OpenForReading(ar, bytes);
    CMVHyperLink back(link->GetId());
    back.SetUrlTarget(u"stale");
    ASSERT_TRUE(mv::ReadHyperlink(ar, back));
    EXPECT_TRUE(back.IsEqual(*link));
    EXPECT_EQ(back.GetDataBlock(), link->GetDataBlock());
    EXPECT_EQ(ar.GetPosition(), static_cast<std::int64_t>(bytes.size()));
  }
  // The page form, byte by byte.
  EXPECT_EQ(Written([&](CMVBinArch& a) { mv::WriteHyperlink(a, page); }),
            (Bytes{107, 17, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(HyperlinkStoredFormTest, UnknownKindsReadAsNoTarget) {
  const Bytes bytes = Written([](CMVBinArch& a) {
    a.OpenChunk(107);
    a.WriteInt32(9);  // a kind of a later version with data of its own
    a.WriteDouble(1.5);
    a.CloseChunk();
    a.WriteInt32(55);
  });
  CMVBinArch ar;
  OpenForReading(ar, bytes);
  CMVHyperLink link(1);
  link.SetPageTarget(1, 1);
  ASSERT_TRUE(mv::ReadHyperlink(ar, link));
  EXPECT_EQ(link.GetKind(), CMVHyperLink::kNone);
  EXPECT_EQ(ar.ReadInt32(), 55);
}

TEST(HyperlinkStoredFormTest, BookRoundTripAndUsedOnly) {
  CMVHyperlinkBook book;
  CMVHyperLink a, b;
  a.SetUrlTarget(u"a");
  b.SetPageTarget(2, 0);
  const std::int32_t idA = book.AddLink(a);
  const std::int32_t idB = book.AddLink(b);
  book.SetLinkUsed(idB);
  for (bool usedOnly : {false, true}) {
    SCOPED_TRACE(usedOnly);
    const Bytes bytes = Written([&](CMVBinArch& ar) { mv::WriteHyperlinkBook(ar, book, usedOnly); });
    CMVBinArch ar;
    OpenForReading(ar, bytes);
    CMVHyperlinkBook back;
    CMVHyperLink stale;
    stale.SetUrlTarget(u"stale");
    (void)back.AddLink(stale);
    mv::ReadHyperlinkBook(ar, back);
    EXPECT_EQ(back.GetLinkCount(), usedOnly ? 1 : 2);
    EXPECT_EQ(back.FindLink(idA) != nullptr, !usedOnly);
    ASSERT_NE(back.FindLink(idB), nullptr);
    EXPECT_TRUE(back.FindLink(idB)->IsEqual(b));
    EXPECT_EQ(back.GetIdManager().GetHighestId(), book.GetIdManager().GetHighestId());
  }
}

TEST(HyperlinkStoredFormTest, DamagedBooks) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case kCases[] = {
      {"negative count", {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"count past the data", {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"record without its chunk", {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 108, 13, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVBinArch ar;
    OpenForReading(ar, c.bytes);
    CMVHyperlinkBook book;
    EXPECT_THROW(mv::ReadHyperlinkBook(ar, book), mv::ArchiveError);
    EXPECT_TRUE(ar.HasError());
  }
}

}  // namespace
