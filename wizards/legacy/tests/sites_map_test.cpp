// The legacy crawler: address parts and resolution, the link scanner, and
// whole crawls of a small fixture site served over HTTP on the loop-back
// interface, checked by the site map file they write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wizards/legacy/tests/legacy_test_files.h"
#include "wizards/legacy/page_links.h"
#include "wizards/legacy/sites_map.h"
#include "wizards/legacy/tests/local_http_server.h"
#include "wizards/legacy/url_parts.h"

namespace mv::wizards {
namespace {

TEST(LegacyUrlParts, CutsAddressesIntoFiveParts) {
  struct Case {
    const char* address;
    const char* scheme;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
  };
  const Case cases[] = {
      {"http://www.a.com:8080/x/y.html?q=1#frag", "http://", "www.a.com", ":8080", "/x/y.html", "?q=1"},
      {"  HTTPS://Www.A.com/", "https://", "Www.A.com", "", "/", ""},
      {"mailto:someone@a.com", "mailto:", "someone@a.com", "", "", ""},
      {"page.html?a=b:c", "", "page.html", "", "", "?a=b:c"},  // a dot before the colon: no scheme
      {"http://intranet/docs", "http://", "", "intranet", "/docs", ""},  // a host without a dot is not stored
  };
  for (const Case& c : cases) {
    const UrlParts parts = CutUrl(c.address);
    EXPECT_EQ(parts.scheme, c.scheme) << c.address;
    EXPECT_EQ(parts.host, c.host) << c.address;
    EXPECT_EQ(parts.port, c.port) << c.address;
    EXPECT_EQ(parts.path, c.path) << c.address;
    EXPECT_EQ(parts.query, c.query) << c.address;
  }
  EXPECT_EQ(CutUrl("http://intranet/docs").Joined(), "http://intranet/docs");
  EXPECT_EQ(StoredUrlParts("http://a.com/?").Joined(), "http://a.com");
  EXPECT_EQ(CutUrl("http://a.com/x.d/file").Extension(), "");
  EXPECT_EQ(CutUrl("http://a.com/x/file.PHP").Extension(), "PHP");
}

TEST(LegacyUrlParts, ResolvesRelativeLinksAgainstThePage) {
  const UrlParts base = StoredUrlParts("http://www.a.com:81/dir/page.html");
  const std::pair<const char*, const char*> cases[] = {
      {"a.html", "http://www.a.com:81/dir/a.html"},
      {"./b.html", "http://www.a.com:81/dir/b.html"},
      {"../c.html", "http://www.a.com:81/c.html"},
      {"/d.html", "http://www.a.com:81/d.html"},
      {"//otherhost.org/e.html", "http://otherhost.org/e.html"},
      {"", "http://www.a.com:81/dir/page.html"},
      {"/", "http://www.a.com:81"},
      {"../../../f.html", "http://www.a.com:81/f.html"},
      {"../", "http://www.a.com:81"},
      {"  g.html", "http://www.a.com:81/dir/g.html"},
  };
  for (const auto& [link, expected] : cases) EXPECT_EQ(ResolveLink(link, base), expected) << link;
  // A page at the root of its host (path stored empty).
  EXPECT_EQ(ResolveLink("x.html", StoredUrlParts("http://www.a.com/")), "http://www.a.com/x.html");
}

TEST(LegacyPageLinks, FindsAnchorsAndBasesAcrossLines) {
  std::vector<std::string> anchors, bases;
  PageLinkScanner scanner([&](const std::string& link) { anchors.push_back(link); },
                          [&](const std::string& base) { bases.push_back(base); });
  const char* lines[] = {
      "<html><head><BASE HREF=\"http://www.b.com/root/\"></head>",
      "<A HREF='upper.html'>single quoted</A> <a href=plain.html title=x>unquoted</a>",
      "  <a class=\"c\"",
      "     href=\"spanning.html\">two lines</a>",
      "<!-- <a href=\"commented.html\"> ",
      " still comment --> <a href= \"blank-after-equals.html\">none</a>",
      "<area href=\"area.html\"><abbr title=\"x\">not an anchor</abbr>",
      "<a href=\"with space.html\">quoted blanks stay</a>",
      "<a",
      "href=\"tag-at-line-end.html\">",
  };
  for (const char* line : lines) scanner.ScanLine(line);
  EXPECT_EQ(anchors, (std::vector<std::string>{"upper.html", "plain.html", "spanning.html", "with space.html",
                                               "tag-at-line-end.html"}));
  EXPECT_EQ(bases, std::vector<std::string>{"http://www.b.com/root/"});
}

// A small site: a start page with every kind of link, a page that links
// back, and a page under a base address.
class LegacyCrawl : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server.AddPage("index.html",
                     "<html><body>\n"
                     "<!-- <a href=\"hidden.html\">hidden</a> -->\n"
                     "<A HREF='a.html'>A</A> <a href=a.html>again</a>\n"
                     "<a\n"
                     " href=\"sub/b.htm\">B</a>\n"
                     "<a href=\"mailto:someone@example.com\">mail</a>\n"
                     "<a href=\"http://127.0.0.2:1/x.html\">out</a>\n"
                     "<a href=\"img/p.gif\">pic</a>\n"
                     "<a href=\"missing.html\">gone</a>\n"
                     "<a href=\"/redirect?to=file:///etc/passwd\">away</a>\n"
                     "<a href = \"nolink.html\">none</a>\n"
                     "</body></html>\n");
    m_server.AddPage("a.html", "<a href=\"index.html\">home</a><a href=\"sub/b.htm\">b</a><a href=\"a.html\">me</a>");
    ASSERT_TRUE(m_server.Start()) << "the fixture server did not start";
    // A base without a scheme would leave the page's own address the base.
    m_server.AddPage("sub/b.htm", "<base href=\"" + Origin() + "/img/\">\r\n<a href=\"q.gif\">q</a>\r\n");
    char folder[] = "/tmp/mv-legacy-crawl-XXXXXX";
    m_work = ::mkdtemp(folder);
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_work);  // the log goes to the current folder
  }
  void TearDown() override {
    if (m_previous.empty()) return;  // SetUp stopped before changing folder
    std::filesystem::current_path(m_previous);
    std::error_code error;
    std::filesystem::remove_all(m_work, error);
  }

  // The site map file of a crawl from the start page.
  std::string Crawl(int depth, bool startHostsOnly, bool log = false, MappingProgress* progress = nullptr,
                    int* result = nullptr) {
    CSitesMap map("Mapper for Mavelin");
    const int crawled = map.Crawl({Origin() + "/index.html"}, depth, log, startHostsOnly, progress);
    if (result != nullptr) *result = crawled;
    const std::filesystem::path file = m_work / "site.map";
    EXPECT_TRUE(map.Save(file.string()));
    return testing::ReadWholeFile(file);
  }
  std::string Origin() const { return m_server.Origin(); }
  std::string Line(int position, int parent, const std::string& address, const std::string& type) const {
    return std::to_string(position) + "\t" + std::to_string(parent) + "\t" + address + "\t" + type + "\n";
  }
  // The start page's links as the first level has them.
  std::string FirstLevel(const std::string& missingType, const std::string& redirectType,
                         const std::string& outType) const {
    const std::string o = Origin();
    return Line(1, 0, o + "/index.html", "Home page") + Line(2, 1, o + "/a.html", "Web page") +
           Line(3, 1, o + "/sub/b.htm", "Web page") + Line(4, 1, "mailto:someone@example.com", "Mail") +
           Line(5, 1, "http://127.0.0.2:1/x.html", outType) + Line(6, 1, o + "/img/p.gif", "Graphic") +
           Line(7, 1, o + "/missing.html", missingType) +
           Line(8, 1, o + "/redirect?to=file:///etc/passwd", redirectType);
  }

  testing::LocalHttpServer m_server;
  std::filesystem::path m_work, m_previous;
};

TEST_F(LegacyCrawl, WholeSiteGivesEveryLinkOnceWithRepeatsMarked) {
  const std::string o = Origin();
  // The missing page and the redirect to a file address fail; the outside
  // host is not opened.
  EXPECT_EQ(Crawl(0, true, true), FirstLevel("ErrorHTTP", "ErrorHTTP", "OutHost") +
                                      Line(9, 2, o + "/index.html", "Met Home page") +
                                      Line(10, 2, o + "/sub/b.htm", "Met Web page") +
                                      Line(11, 3, o + "/img/q.gif", "Graphic"));
  const std::string log = testing::ReadWholeFile(m_work / "log.txt");
  EXPECT_NE(log.find("\n" + o + "/index.html\n\na.html\na.html\nsub/b.htm\n"), std::string::npos) << log;
  EXPECT_NE(log.find("error open url: " + o + "/missing.html\n"), std::string::npos) << log;
  EXPECT_NE(log.find("error open url: " + o + "/redirect?to=file:///etc/passwd\n"), std::string::npos) << log;
}

TEST_F(LegacyCrawl, DepthBoundsTheLevelsRead) {
  EXPECT_EQ(Crawl(1, true), Line(1, 0, Origin() + "/index.html", "Home page"));
  EXPECT_EQ(Crawl(2, true), FirstLevel("Web page", "Web page", "OutHost"));
  EXPECT_FALSE(std::filesystem::exists(m_work / "log.txt"));
}

TEST_F(LegacyCrawl, OutsideHostsAreOpenedOnlyWhenAllowed) {
  // Nothing answers on 127.0.0.2: opened, the page fails.
  EXPECT_EQ(Crawl(3, false).substr(0, FirstLevel("ErrorHTTP", "ErrorHTTP", "ErrorHTTP").size()),
            FirstLevel("ErrorHTTP", "ErrorHTTP", "ErrorHTTP"));
}

TEST_F(LegacyCrawl, StartWithoutSlashMeetsItselfWithOne) {
  m_server.AddPage("index.html", "<a href=\"" + Origin() + "/\">root</a><a href=\"" + Origin() + "\">same</a>");
  CSitesMap map("Mapper for Mavelin");
  ASSERT_EQ(map.Crawl({Origin()}, 0, false, true, nullptr), 0);
  ASSERT_EQ(map.Links().Count(), 2);
  EXPECT_EQ(map.Links().At(1).address, Origin());
  EXPECT_EQ(LinkTypeName(map.Links().At(1).type, map.Links().At(1).repeat), "Met Home page");
}

TEST_F(LegacyCrawl, StopEndsTheCrawlAndReportsIt) {
  MappingProgress progress;
  progress.Stop();
  int result = 0;
  EXPECT_EQ(Crawl(0, true, false, &progress, &result), Line(1, 0, Origin() + "/index.html", "Home page"));
  EXPECT_EQ(result, 1);
}

TEST(LegacySiteMapSave, UnwritablePathLeavesNothing) {
  CSitesMap map("Mapper for Mavelin");
  EXPECT_FALSE(map.Save("/nonexistent-folder/site.map"));
  // Addresses lose tabs and line ends, which would split the file's lines.
  map.SetStartAddresses({"http://www.a.com/"});
  EXPECT_EQ(map.AddLink("http://www.a.com/x\t\r\ny.html#part", 0, -1), 0);
  EXPECT_EQ(map.Links().At(0).address, "http://www.a.com/xy.html");
}

}  // namespace
}  // namespace mv::wizards
