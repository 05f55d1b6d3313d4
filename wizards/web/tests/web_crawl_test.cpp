// Crawls of the fixture site served by a local HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "wizards/chart/garbage.h"
#include "wizards/web/crawl_settings.h"
#include "wizards/web/tag_collector.h"
#include "wizards/web/tests/web_fixture_server.h"
#include "wizards/web/url_rules.h"

namespace mv::wizards::web {
namespace {

std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Counts as the dialog would; cancels once `cancelAfter` items were found.
struct Counts {
  std::atomic<int> found{0};
  std::atomic<int> done{0};
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  int cancelAfter = -1;
};

class CountingProgress : public Progress {
 public:
  explicit CountingProgress(Counts& counts) : m_counts(counts) {}
  void Start() override { ++m_counts.started; }
  void SetCancelListener(CancelListener* listener) override { m_listener = listener; }
  void Found() override {
    if (++m_counts.found == m_counts.cancelAfter && m_listener) m_listener->Cancel();
  }
  void Done() override { ++m_counts.done; }
  void End() override { ++m_counts.ended; }

 private:
  Counts& m_counts;
  CancelListener* m_listener = nullptr;
};

struct Crawl {
  bool finished = false;
  // By address relative to the site: parent's relative address, type, caption.
  struct Item {
    std::string parent;
    std::int32_t type;
    std::string caption;
    std::int32_t depth;
    std::vector<std::string> crossLinks;
  };
  std::map<std::string, Item> items;
  std::int32_t count = 0;
};

class WebCrawlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.Port() == 0) GTEST_SKIP() << "no local HTTP server";
  }
  void TearDown() override { GarbageKiller::DestroyInstance(); }

  std::string Relative(const std::u16string& address) const {
    const std::string prefix = Ascii(server.Url(""));
    const std::string text = Ascii(address);
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
  }

  Crawl Run(CWebScannerSettings record, const std::u16string& start, AdaptorSettingsFactory& factory,
            std::int32_t rootType = 1) {
    WebSiteMapperAdapter block(start, &record);
    block.makeProgress = [this] { return std::make_unique<CountingProgress>(counts); };
    auto settings = factory.Create(block);
    TagCollector collector(*settings, rootType, settings->startAddress, block.depthLimit, block.userName,
                           block.password);
    Crawl crawl;
    crawl.finished = collector.Collect();
    ItemStore store;
    collector.Store().MoveTo(store);
    crawl.count = store.Count();
    auto it = store.CreateIterator();
    for (it->First(); it->IsValid(); it->Next()) {
      const auto& item = static_cast<const TagItem&>(*it->Current());
      Crawl::Item& entry = crawl.items[Relative(item.Name())];
      entry.parent = item.Parent() ? Relative(item.Parent()->Name()) : "-";
      entry.type = item.Type();
      entry.caption = Ascii(item.Caption());
      entry.depth = item.Depth();
      for (const TagItem* target : item.crossLinks) entry.crossLinks.push_back(Relative(target->Name()));
    }
    return crawl;
  }

  test::FixtureServer server;
  Counts counts;
  DialogSettingsFactory http;
};

TEST_F(WebCrawlTest, FindsTheSiteTreeOncePerPage) {
  CWebScannerSettings record;
  record.shapeText = 0;  // HTML titles
  const Crawl crawl = Run(record, server.Url("index.html"), http);
  ASSERT_TRUE(crawl.finished);

  const struct {
    std::string address, parent;
    std::int32_t type;
  } expected[] = {
      {"index.html", "-", 1},      {"style.css", "index.html", 20}, {"back.gif", "index.html", 7},
      {"a.html", "index.html", 2}, {"sub/", "index.html", 2},       {"img.png", "index.html", 7},
      {"missing.html", "index.html", 13}, {"mailto:someone@example.org", "index.html", 4},
      {"go.html", "index.html", 2},       {"target.html", "go.html", 2},
      {"b.html", "a.html", 2},            {"refreshed.html", "b.html", 2},
      {"sub/deep.html", "sub/", 2},       {"sub/deeper.html", "sub/deep.html", 2},
  };
  for (const auto& e : expected) {
    const auto found = crawl.items.find(e.address);
    ASSERT_NE(found, crawl.items.end()) << e.address;
    EXPECT_EQ(found->second.parent, e.parent) << e.address;
    EXPECT_EQ(found->second.type, e.type) << e.address;
  }
  // Every address once, whatever the case of the link; nothing else.
  const std::string local = "file://" + std::string(MV_TEST_DATA_DIR) + "/local.html";
  EXPECT_EQ(crawl.items.count(local), 1u);
  EXPECT_EQ(crawl.count, static_cast<std::int32_t>(std::size(expected)) + 1);

  // Fetched pages are named by their titles; the broken one keeps its address.
  EXPECT_EQ(crawl.items.at("index.html").caption, "Fixture Home");
  EXPECT_EQ(crawl.items.at("b.html").caption, "Page B");
  EXPECT_EQ(crawl.items.at("target.html").caption, "Target");
  // Beyond the depth limit (3) a page is recorded but not read.
  EXPECT_EQ(crawl.items.at("sub/deeper.html").depth, 4);
  EXPECT_EQ(crawl.items.count("sub/deepest.html"), 0u);
  // Links to pages found under another parent are cross-links.
  EXPECT_EQ(crawl.items.at("sub/").crossLinks, std::vector<std::string>{"a.html"});
  EXPECT_EQ(crawl.items.at("b.html").crossLinks, std::vector<std::string>{"a.html"});
  EXPECT_EQ(counts.found, crawl.count);
  EXPECT_EQ(counts.done, crawl.count);
  EXPECT_EQ(counts.ended, 1);
}

TEST_F(WebCrawlTest, DepthOneReadsOnlyTheStartPage) {
  CWebScannerSettings record;
  record.depth = 1;
  const Crawl crawl = Run(record, server.Url(""), http);
  ASSERT_TRUE(crawl.finished);
  EXPECT_EQ(crawl.items.count(""), 1u);
  EXPECT_EQ(crawl.items.count("a.html"), 1u);
  for (const auto& [address, item] : crawl.items) EXPECT_LE(item.depth, 2) << address;
  EXPECT_EQ(crawl.items.count("b.html"), 0u);
  EXPECT_EQ(crawl.items.count("target.html"), 0u);
}

TEST_F(WebCrawlTest, FollowsOnlyTheChosenProtocolsAndTypes) {
  CWebScannerSettings record;
  // Only HTML pages over HTTP: no mail, no images, no local files.
  record.flags = 0x1u | (1u << 5) | (1u << 12);
  const Crawl crawl = Run(record, server.Url("index.html"), http);
  ASSERT_TRUE(crawl.finished);
  for (const char* gone : {"img.png", "mailto:someone@example.org", "style.css", "back.gif"})
    EXPECT_EQ(crawl.items.count(gone), 0u) << gone;
  EXPECT_EQ(crawl.items.count("b.html"), 1u);
  EXPECT_EQ(crawl.items.count("sub/"), 1u);
}

TEST_F(WebCrawlTest, StartRejectedByTheParseFilterEndsAtOnce) {
  const Crawl crawl = Run(CWebScannerSettings{}, server.Url("img.png"), http);
  EXPECT_TRUE(crawl.finished);
  EXPECT_EQ(crawl.count, 1);
}

TEST_F(WebCrawlTest, CancelStopsTheCrawl) {
  counts.cancelAfter = 3;
  const Crawl crawl = Run(CWebScannerSettings{}, server.Url("index.html"), http);
  EXPECT_FALSE(crawl.finished);
  EXPECT_EQ(crawl.count, 3);
}

TEST_F(WebCrawlTest, RedirectToALocalFileIsRefused) {
  const Crawl crawl = Run(CWebScannerSettings{}, server.Url("to-file.html"), http);
  EXPECT_TRUE(crawl.finished);
  ASSERT_EQ(crawl.count, 1);
  EXPECT_EQ(crawl.items.begin()->second.type, 13);
}

TEST_F(WebCrawlTest, UnreachableServerMarksTheStartBroken) {
  // A port nobody listens on: the fixture server's port after it has gone.
  std::u16string address;
  {
    test::FixtureServer other;
    address = other.Url("index.html");
  }
  const Crawl crawl = Run(CWebScannerSettings{}, address, http);
  EXPECT_TRUE(crawl.finished);
  ASSERT_EQ(crawl.count, 1);
  EXPECT_EQ(crawl.items.begin()->second.type, 13);
}

TEST_F(WebCrawlTest, FtpSiteIsListedFolderByFolder) {
  test::FixtureServer ftpServer(test::FixtureServer::kFtp);
  if (ftpServer.Port() == 0) GTEST_SKIP() << "no local FTP server (python3-pyftpdlib)";
  FTPSettingsFactory ftp;
  CWebScannerSettings record;
  const Crawl crawl = Run(record, ftpServer.Url(""), ftp, 27);
  ASSERT_TRUE(crawl.finished);
  std::map<std::string, std::pair<std::string, std::int32_t>> found;
  const std::string root = Ascii(ftpServer.Url(""));
  const auto relative = [&](const std::string& address) {
    return address.rfind(root, 0) == 0 ? address.substr(root.size()) : address;
  };
  for (const auto& [address, item] : crawl.items) found[relative(address)] = {relative(item.parent), item.type};
  const std::map<std::string, std::pair<std::string, std::int32_t>> expected = {
      {"", {"-", 27}},
      {"welcome.txt", {"", 20}},
      {"pub/", {"", 26}},
      {"pub/readme", {"pub/", 20}},
      {"pub/tool.zip", {"pub/", 9}},
      {"pub/docs/", {"pub/", 26}},
      {"pub/docs/guide.txt", {"pub/docs/", 20}},
  };
  EXPECT_EQ(found, expected);
}

TEST(CrawlStartTest, BareHostsAndFoldersGetAFinalSlash) {
  const struct {
    std::u16string start, expected;
  } cases[] = {
      {u"http://host", u"http://host/"},
      {u"http://www.example.org", u"http://www.example.org/"},
      {u"http://h/dir", u"http://h/dir/"},
      {u"http://h/dir/page.html", u"http://h/dir/page.html"},
      {u"http://h/dir/", u"http://h/dir/"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ascii(CrawlStart(c.start)), Ascii(c.expected)) << Ascii(c.start);
}

}  // namespace
}  // namespace mv::wizards::web
