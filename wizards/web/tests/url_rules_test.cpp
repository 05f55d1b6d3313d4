// The URL text rules, filters and type selectors, as tables of addresses.
#include <gtest/gtest.h>

#include <string>

#include "wizards/web/url_filters.h"
#include "wizards/web/url_rules.h"

namespace mv::wizards::web {
namespace {

struct Case {
  std::u16string input;
  std::u16string expected;
};

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(UrlRulesTest, JoinResolvesLinksAgainstThePageFolder) {
  const std::u16string page = u"http://h/a/page.html";
  const Case cases[] = {
      {u"b.html", u"http://h/a/b.html"},
      {u"/c/d.html", u"http://h/c/d.html"},
      {u"../e.html", u"http://h/e.html"},
      {u"./f.html", u"http://h/a/f.html"},
      {u"mailto:x@y.org", u"mailto:x@y.org"},
      {u"http://other/x/../y.html", u"http://other/y.html"},
      {u"sub\\g.html", u"http://h/a/sub/g.html"},
      // Dot segments never climb into the host.
      {u"../../../../etc/passwd", u"http://h/etc/passwd"},
      // Names that merely start with dots are names.
      {u".htaccess", u"http://h/a/.htaccess"},
      {u"..x/y.html", u"http://h/a/..x/y.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(UrlJoin(page, c.input)), Narrow(c.expected)) << Narrow(c.input);
  EXPECT_EQ(Narrow(UrlJoin(u"http://h/dir/", u"x.html")), "http://h/dir/x.html");
  EXPECT_EQ(Narrow(UrlJoin(u"http://h", u"/x.html")), "http://h/x.html");
}

TEST(UrlRulesTest, NormalisingLeavesTheSchemeAndHostAlone) {
  const struct {
    std::u16string input, expected;
  } cases[] = {
      {u"http://./", u"http://./"},
      {u"http://./a/../b", u"http://./b"},
      {u"http://../a", u"http://../a"},
      {u"http://h/a/./b/../c", u"http://h/a/c"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(UrlNormalize(c.input)), Narrow(c.expected)) << Narrow(c.input);
}

TEST(UrlRulesTest, BaseIsTheFolderOfAnAddress) {
  const Case cases[] = {
      {u"http://h/dir/page.html", u"http://h/dir"},
      {u"http://h/dir/", u"http://h/dir"},
      {u"http://h/dir", u"http://h/dir"},
      {u"http://h", u"http://h"},
      {u"http://h/dir/page.html?q=a/b.c#top", u"http://h/dir"},
      {u"http://h/a/../b/c.html", u"http://h/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(UrlBase(c.input)), Narrow(c.expected)) << Narrow(c.input);
}

TEST(UrlRulesTest, ExtensionsProtocolWordsHostsAndPaths) {
  const struct {
    std::u16string address, extension, protocol, host, path;
  } cases[] = {
      {u"http://h/a.b/page?x=1.2", u"", u"HTTP", u"h", u"/a.b/page?x=1.2"},
      {u"http://h/page.HTML#top", u"HTML", u"HTTP", u"h", u"/page.HTML#top"},
      {u"https://user:pw@h:8443/x.php", u"php", u"HTTPS", u"h", u"/x.php"},
      {u"ftp://h/pub/", u"", u"FTP", u"h", u"/pub/"},
      {u"FTP://h/pub/a.zip", u"zip", u"FTP", u"h", u"/pub/a.zip"},
      {u"mailto:someone@example.org", u"org", u"MAIL", u"", u"someone@example.org"},
      {u"news:comp.lang", u"lang", u"NEWS", u"", u"comp.lang"},
      {u"gopher://g/1", u"", u"GOPHER", u"g", u"/1"},
      {u"javascript:void(0)", u"", u"JAVASCRIPT", u"", u"void(0)"},
      {u"localhost:8080/x", u"", u"FILE", u"", u"8080/x"},
      {u"relative/page.html", u"", u"FILE", u"", u""},
      {u"file:///etc/hosts", u"", u"FILE", u"", u"/etc/hosts"},
  };
  for (const auto& c : cases) {
    const std::string at = Narrow(c.address);
    EXPECT_EQ(Narrow(UrlExtension(c.address)), Narrow(c.extension)) << at;
    EXPECT_EQ(Narrow(UrlProtocolWord(c.address)), Narrow(c.protocol)) << at;
    EXPECT_EQ(Narrow(UrlHost(c.address)), Narrow(c.host)) << at;
    EXPECT_EQ(Narrow(UrlPath(c.address)), Narrow(c.path)) << at;
  }
  // A port is a number up to 65535; anything else leaves the address unsplit.
  const struct {
    std::u16string address;
    UrlService service;
    std::int32_t port;
  } ports[] = {
      {u"https://h:8443/", UrlService::kHttps, 8443},
      {u"http://h:65535/", UrlService::kHttp, 65535},
      {u"http://h:65536/", UrlService::kNone, 0},
      {u"http://h:99999/", UrlService::kNone, 0},
      {u"http://h:80x/", UrlService::kNone, 0},
  };
  for (const auto& c : ports) {
    const UrlParts parts = UrlSplit(c.address);
    EXPECT_EQ(parts.service, c.service) << Narrow(c.address);
    EXPECT_EQ(parts.port, c.port) << Narrow(c.address);
  }
}

TEST(UrlRulesTest, FileNamesAndLogins) {
  const Case names[] = {
      {u"http://h/a/b.html", u"b.html"},
      {u"http://h/dir", u"dir"},
      {u"http://www.h.org/dir", u"http://www.h.org/dir"},
      {u"http://h/a/b.tar.gz", u"http://h/a/b.tar.gz"},
      {u"page.html?x=1", u"page.html"},
  };
  for (const Case& c : names) EXPECT_EQ(Narrow(UrlFileName(c.input)), Narrow(c.expected)) << Narrow(c.input);

  EXPECT_EQ(Narrow(UrlWithLogin(u"http://h/x", u"me", u"pw")), "http://me:pw@h/x");
  EXPECT_EQ(Narrow(UrlWithLogin(u"http://h/x", u"me", u"")), "http://me@h/x");
  EXPECT_EQ(Narrow(UrlWithLogin(u"http://a@h/x", u"me", u"pw")), "http://a@h/x");
  EXPECT_EQ(Narrow(UrlWithLogin(u"h/x", u"me", u"pw")), "h/x");
}

TEST(UrlRulesTest, NameExtractorsByCode) {
  const std::u16string base = u"http://h/a";
  const std::u16string link = u"http://h/a/b.html?q=1";
  const struct {
    int code;
    bool ftp;
    std::u16string expected;
  } cases[] = {
      {0, false, u"http://h/a/b.html"},
      {1, false, u"/a/b.html?q=1"},
      {2, false, u"b.html"},
      {3, false, link},
      {4, false, u""},
      {0, true, u"/a/b.html?q=1"},
      {1, true, u"b.html"},
      {3, true, u"http://h/a/b.html"},
  };
  for (const auto& c : cases) {
    const auto extractor = CreateNameExtractor(c.code, c.ftp);
    ASSERT_TRUE(extractor);
    EXPECT_EQ(Narrow(extractor->Extract(link, base)), Narrow(c.expected)) << c.code << " ftp " << c.ftp;
  }
  EXPECT_EQ(Narrow(LastWordExtractor().Extract(u"ftp://h/pub/dir/", u"")), "dir");
  EXPECT_EQ(Narrow(FilePathExtractor().Extract(u"b.html", u"")), "");
  EXPECT_FALSE(CreateNameExtractor(5, false));
}

TEST(UrlRulesTest, FiltersAcceptByTheirRule) {
  const SimpleHtmlFiltr html;
  const FolderFiltr folder;
  const ProtocolFiltr followed({u"http"});
  const HostFiltr host({u"Site.example"});
  const OrFiltr either(std::make_unique<FolderFiltr>(), std::make_unique<ExtentionFiltr>(std::vector<std::u16string>{u"zip"}));
  const struct {
    std::u16string address;
    bool html, folder, followed, host, either;
  } cases[] = {
      {u"http://site.example/", true, true, true, true, true},
      {u"http://site.example/a.PHP", true, false, true, true, false},
      {u"http://site.example/a.png", false, false, true, true, false},
      {u"ftp://site.example/pub/", false, true, false, true, true},
      {u"ftp://site.example/a.htm", false, false, false, true, false},
      {u"mailto:x@site.example", false, false, false, false, false},
      {u"https://other/a.ZIP", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    const std::string at = Narrow(c.address);
    EXPECT_EQ(html.Accept(c.address), c.html) << at;
    EXPECT_EQ(folder.Accept(c.address), c.folder) << at;
    EXPECT_EQ(followed.Accept(c.address), c.followed) << at;
    EXPECT_EQ(host.Accept(c.address), c.host) << at;
    EXPECT_EQ(either.Accept(c.address), c.either) << at;
  }
  EXPECT_FALSE(NotFiltr(std::make_unique<TrueFiltr>()).Accept(u"x"));
}

TEST(UrlRulesTest, TypeSelectorsPickItemTypes) {
  const StdTagSelector web;
  const FTPTagSelector ftp;
  const struct {
    const TypeSelector& selector;
    std::u16string address;
    std::int32_t code;
  } cases[] = {
      {web, u"http://h/dir", 2},          {web, u"http://h/x.php", 11},     {web, u"mailto:a@b.org", 4},
      {web, u"http://h/x.unknown", 15},   {web, u"http://h/x.gif", 7},      {web, u"http://h/x.aspx", 37},
      {web, u"ftp://h/pub/a.zip", 3},     {web, u"news:comp.x", 19},        {web, u"http://h/x.js", 6},
      {ftp, u"ftp://h/pub/", 26},         {ftp, u"ftp://h/pub/a.zip", 9},   {ftp, u"ftp://h/pub/readme", 20},
      {ftp, u"ftp://h/pub/a.TXT", 20},
  };
  for (const auto& c : cases) EXPECT_EQ(c.selector.SelectType(c.address), c.code) << Narrow(c.address);
  EXPECT_EQ(CascadeTagSelector().SelectType(u"http://h/"), 15);
}

}  // namespace
}  // namespace mv::wizards::web
