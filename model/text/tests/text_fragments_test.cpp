// Fragments of laid-out text and the hyperlink areas made from them.
#include "model/text/text_fragments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/hyperlink_book.h"
#include "model/text/tests/text_fixture.h"

namespace mv::testing {
namespace {

class TextFragmentsTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    Frame(0);
  }
  void Frame(double angle) {
    Place(*paint, 500, 300, 600, 300, 300, 150, angle);
    Place(*text, 300, 150, 600, 300, 300, 150);
  }
  void SetString(std::u16string_view s) { text->SetTextString(s.data(), static_cast<std::int32_t>(s.size())); }
  std::vector<CMVTextFragment> fragments;
};

TEST_F(TextFragmentsTest, TabsAndLineFeedsSeparateFragments) {
  SetString(u"ab\tcd\nef");
  SplitParagraphs({6, 2});
  ASSERT_EQ(text->CollectFragments(fragments), 3);
  struct Want {
    std::int32_t first, end;
  };
  const Want kWant[] = {{0, 2}, {3, 5}, {6, 8}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fragments[i].first, kWant[i].first);
    EXPECT_EQ(fragments[i].end, kWant[i].end);
    EXPECT_EQ(fragments[i].run, text->GetCharacter(0));
    EXPECT_LT(fragments[i].corners[0].x, fragments[i].corners[1].x);
    EXPECT_LT(fragments[i].corners[1].y, fragments[i].corners[2].y);
  }
  EXPECT_LT(fragments[0].corners[1].x, fragments[1].corners[0].x) << "the tab lies between";
  EXPECT_GT(fragments[2].corners[0].y, fragments[0].corners[0].y) << "second line below";
  // A second collection starts from an empty list.
  EXPECT_EQ(text->CollectFragments(fragments), 3);
}

TEST_F(TextFragmentsTest, OneRunPerFragmentAndNoEmptyOnes) {
  SetString(u"abcdef");
  SplitRuns({2, 4});
  text->GetCharacter(1)->SetSize(20);
  ASSERT_EQ(text->CollectFragments(fragments), 2);
  EXPECT_EQ(fragments[0].end, 2);
  EXPECT_EQ(fragments[1].first, 2);
  EXPECT_EQ(fragments[1].end, 6);
  EXPECT_EQ(fragments[1].run, text->GetCharacter(1));
  EXPECT_NEAR(fragments[0].corners[1].x, fragments[1].corners[0].x, 1e-9) << "adjacent";
  // The larger run stands taller on the same baseline.
  EXPECT_LT(fragments[1].corners[0].y, fragments[0].corners[0].y);
}

TEST_F(TextFragmentsTest, RunEndingAtTheLineEndLeavesNoEmptyFragment) {
  SetString(u"ab\ncd");
  SplitRuns({3, 2});
  SplitParagraphs({3, 2});
  ASSERT_EQ(text->CollectFragments(fragments), 2);
  EXPECT_EQ(fragments[1].first, 3);
  EXPECT_EQ(fragments[1].run, text->GetCharacter(1));
}

TEST_F(TextFragmentsTest, CornersAreMappedOneByOne) {
  SetString(u"Turned");
  ASSERT_EQ(text->CollectFragments(fragments), 1);
  const CMVTextFragment straight = fragments[0];
  Frame(std::numbers::pi / 2);
  ASSERT_EQ(text->CollectFragments(fragments), 1);
  const MVDPoint top{fragments[0].corners[1].x - fragments[0].corners[0].x,
                     fragments[0].corners[1].y - fragments[0].corners[0].y};
  const double width = straight.corners[1].x - straight.corners[0].x;
  EXPECT_NEAR(std::hypot(top.x, top.y), width, 1e-6);
  EXPECT_NEAR(top.x, 0, 1e-6) << "the top edge turned with the shape";
}

TEST_F(TextFragmentsTest, HyperlinkAreasOfLinkedRunsOnly) {
  SetString(u"one two three");
  SplitRuns({4, 4, 5});
  CMVHyperLink link;
  link.SetUrlTarget(u"http://example.invalid/");
  ASSERT_TRUE(document.book.AddLinkWithId(7, link));
  text->GetCharacter(0)->hyperlink.SetInt(7);
  text->GetCharacter(2)->hyperlink.SetInt(9);  // its record was deleted
  std::vector<CMVTextLinkArea> areas;
  areas.emplace_back();  // collection appends
  ASSERT_EQ(text->CollectHyperlinkAreas(areas), 1);
  ASSERT_EQ(areas.size(), 2u);
  const CMVTextLinkArea& area = areas[1];
  EXPECT_EQ(area.link, document.book.FindLink(7));
  EXPECT_TRUE(area.text.empty());
  ASSERT_EQ(area.polygon.size(), 5u);
  EXPECT_DOUBLE_EQ(area.polygon[4].x, area.polygon[0].x);
  EXPECT_DOUBLE_EQ(area.polygon[4].y, area.polygon[0].y);

  paint->EditMisc().showText.SetBool(false);
  EXPECT_EQ(text->CollectHyperlinkAreas(areas), 0) << "hidden text";
  paint->EditMisc().showText.SetBool(true);
  text->GetCharacter(0)->hyperlink.SetInt(0);
  text->GetCharacter(2)->hyperlink.SetInt(0);
  EXPECT_EQ(text->CollectHyperlinkAreas(areas), 0) << "no linked run";
}

}  // namespace
}  // namespace mv::testing
