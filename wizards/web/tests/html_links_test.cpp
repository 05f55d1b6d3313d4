// Links and captions a sensor reads from a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizards/web/tests/html_links_harness.h"

namespace mv::wizards::web {
namespace {

std::vector<std::string> Addresses(const test::PageResult& result) {
  std::vector<std::string> out;
  for (const auto& link : result.links) out.emplace_back(link.address.begin(), link.address.end());
  return out;
}

TEST(HtmlLinksTest, MappedElementsReportJoinedLinks) {
  const char* page =
      "<html><head><title>Ignored unless asked</title>"
      "<link rel=stylesheet href='s.css'><meta http-equiv='REFRESH' content='3; URL=next.html'>"
      "<meta name='keywords' content='a=b'></head>"
      "<body background='bg.gif'><a href='/top.html'>t</a><A HREF='sub/x.html\nrest'>x</A>"
      "<map><area href='../up.html'></map><img src='i.png'><form action='post.php'></form>"
      "<frameset><frame src='f.html'></frameset><a name='anchor'>no link</a><a href=''>empty</a></body></html>";
  const auto result = test::ParsePage(page, u"http://h/d/page.html");
  EXPECT_EQ(Addresses(result), (std::vector<std::string>{"http://h/d/s.css", "http://h/d/next.html",
                                                         "http://h/d/bg.gif", "http://h/top.html",
                                                         "http://h/d/sub/x.html", "http://h/up.html",
                                                         "http://h/d/i.png", "http://h/d/post.php",
                                                         "http://h/d/f.html"}));
  // Without the title choice the page keeps its caption.
  EXPECT_EQ(std::string(result.caption.begin(), result.caption.end()), "http://h/d/page.html");
}

TEST(HtmlLinksTest, AttributeBitsChooseTheElements) {
  const char* page = "<body background='bg.gif'><a href='a.html'></a><img src='i.png'><form action='f.php'></form>";
  // HREF only (bit 0): anchors and areas.
  EXPECT_EQ(Addresses(test::ParsePage(page, u"http://h/", 0x1)), (std::vector<std::string>{"http://h/a.html"}));
  // SRC only (bit 2).
  EXPECT_EQ(Addresses(test::ParsePage(page, u"http://h/", 0x4)), (std::vector<std::string>{"http://h/i.png"}));
}

TEST(HtmlLinksTest, TitleBecomesTheCaptionWhenAsked) {
  const auto result = test::ParsePage("<html><head><title>\n  My Page </title></head><body>text</body></html>",
                                      u"http://h/p.html", CWebScannerSettings::kDefaultFlags, 0);
  EXPECT_EQ(std::string(result.caption.begin(), result.caption.end()), "My Page");
}

TEST(HtmlLinksTest, CaptionsFollowTheShapeTextChoice) {
  const char* page = "<a href='sub/x.html?q=1'>x</a>";
  const struct {
    std::int32_t shapeText;
    std::string caption;
  } cases[] = {{0, "sub/x.html?q=1"}, {1, "http://h/d/sub/x.html"}, {2, ""}, {3, "x.html"}, {4, ""}};
  for (const auto& c : cases) {
    const auto result = test::ParsePage(page, u"http://h/d/p.html", CWebScannerSettings::kDefaultFlags, c.shapeText);
    ASSERT_EQ(result.links.size(), 1u);
    EXPECT_EQ(std::string(result.links[0].caption.begin(), result.links[0].caption.end()), c.caption) << c.shapeText;
  }
}

}  // namespace
}  // namespace mv::wizards::web
