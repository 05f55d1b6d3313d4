// The legacy builder: the local layout of addresses, reading site map
// files (good and bad), and the page tree built from a fixture map,
// compared file by file with the expected tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/utf16.h"
#include "wizards/legacy/tests/legacy_test_files.h"
#include "wizards/legacy/site_builder.h"

namespace mv::wizards {
namespace {

namespace fs = std::filesystem;

// Every file under `root`, by relative path, with its text.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = testing::ReadWholeFile(entry.path());
  }
  return files;
}

class LegacyBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/mv-legacy-build-XXXXXX";
    m_root = ::mkdtemp(folder);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(m_root, error);
  }
  void WriteMap(const std::string& text) const { std::ofstream(m_root / "site.map", std::ios::binary) << text; }
  std::u16string MapPath() const { return Utf8ToUtf16((m_root / "site.map").string()); }
  std::u16string Out() const { return Utf8ToUtf16((m_root / "out").string()); }

  CBuilder MakeBuilder() {
    return CBuilder([this](const std::u16string& text, const std::u16string& caption) {
      m_messages.push_back(Utf16ToUtf8(caption) + ": " + Utf16ToUtf8(text));
    });
  }

  fs::path m_root;
  std::vector<std::string> m_messages;
};

TEST(LegacyLocalLayout, PlacesAddressesUnderTheirSite) {
  struct Case {
    const char16_t* address;
    const char16_t* site;
    const char16_t* directory;
    const char16_t* file;
  };
  const Case cases[] = {
      {u"http://www.sample.org/", u"sample", u"", u""},
      {u"http://WWW.Sample.org/docs/a.html?q=1", u"Sample", u"docs", u"a.html"},
      {u"http://sample.org/docs/", u"sample", u"docs", u""},
      {u"http://sample.org/a/b.c/", u"sample", u"a", u""},  // a dot in the last folder name
      {u" http:\\\\sample.org\\x\\y.gif ", u"sample", u"x", u"y.gif"},
      {u"http://intranet/docs/a.html", u"intranet/docs/a", u"docs", u"a.html"},  // the site runs into the path
      {u"http://intranet/docs/a", u"", u"docs/a", u""},
      {u"www.sample.org/x.gif", u"", u"", u""},  // no colon: nothing
  };
  for (const Case& c : cases) {
    const LocalPlace place = LocalPlaceOf(c.address);
    EXPECT_EQ(place.site, c.site) << Utf16ToUtf8(c.address);
    EXPECT_EQ(place.directory, c.directory) << Utf16ToUtf8(c.address);
    EXPECT_EQ(place.file, c.file) << Utf16ToUtf8(c.address);
  }
}

TEST(LegacyLocalLayout, LinksRelativeToTheParentPage) {
  const LocalPlace root{u"s", u"", u""}, docs{u"s", u"docs", u"a.html"}, docsIndex{u"s", u"docs", u""},
      deep{u"s", u"docs/x/y", u"z.html"}, img{u"s", u"img", u"p.gif"}, other{u"t", u"d", u"e.html"};
  const std::u16string index = u"index.htm";
  EXPECT_EQ(RelativeLink(root, docs, index), u"docs/a.html");
  EXPECT_EQ(RelativeLink(root, docsIndex, index), u"docs/index.htm");
  EXPECT_EQ(RelativeLink(docs, img, index), u"../img/p.gif");
  EXPECT_EQ(RelativeLink(docs, root, index), u"../index.htm");
  EXPECT_EQ(RelativeLink(docs, deep, index), u"x/y/z.html");
  EXPECT_EQ(RelativeLink(deep, docs, index), u"../../a.html");
  EXPECT_EQ(RelativeLink(docs, other, index), u"../../t/d/e.html");
  EXPECT_EQ(RelativeLink(root, LocalPlace{u"t", u"", u""}, u"default.shtml"), u"../t/default.shtml");
}

TEST_F(LegacyBuilder, BuildsThePageTreeOfAMap) {
  CBuilder builder = MakeBuilder();
  ReadProgress read;
  ASSERT_EQ(builder.Read(Utf8ToUtf16(std::string(MV_TEST_DATA_DIR) + "/sample.map"), &read), 0);
  EXPECT_EQ(read.Get().itemsRead, 19);  // ten entries, nine of them links
  EXPECT_FALSE(read.Get().visible);
  EXPECT_EQ(builder.ItemCount(), 6 + 3);  // page entries and parents
  BuildProgress build;
  ASSERT_EQ(builder.Build(Out() + u"/", u"index.htm", &build), 0);
  EXPECT_EQ(build.Get().filesCreated, 5);
  EXPECT_TRUE(build.Get().linkPhase);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(Tree(m_root / "out"), Tree(fs::path(MV_TEST_DATA_DIR) / "sample_site"));
}

TEST_F(LegacyBuilder, HostileNamesStayInTheOutputFolder) {
  WriteMap("1\t0\thttp://www.s.com/\tHome page\n"
           "2\t1\thttp://www.s.com/../../../../escaped.html\tWeb page\n"
           "3\t1\thttp://www.s.com/ok/..\\..\\..\\escaped2.gif\tGraphic\n"
           "4\t1\thttp://a/../../escaped3.x/y.html\tWeb page\n"
           "5\t1\thttp://www.s.com/fine.html\tWeb page\n"
           "6\t1\thttp://x.org/\"><script>alert(1)</script>\tOutHost\n"
           "7\t0\thttp://www.t.com/../../../escaped4/\tHome page\n"
           "8\t7\thttp://www.t.com/x.html\tWeb page\n");
  CBuilder builder = MakeBuilder();
  ASSERT_EQ(builder.Read(MapPath(), nullptr), 0);
  ASSERT_EQ(builder.Build(Out(), u"index.htm", nullptr), 0);
  // Only the map and the output folder are in the test's folder.
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(m_root)) top.push_back(entry.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"out", "site.map"}));
  const std::map<std::string, std::string> tree = Tree(m_root / "out");
  for (const auto& [name, text] : tree) EXPECT_EQ(name.find("escaped"), std::string::npos) << name;
  ASSERT_EQ(tree.count("s/index.htm"), 1u);
  EXPECT_EQ(tree.at("s/index.htm"),
            "<html>\n<body>\n"
            "http://www.s.com/../../../../escaped.html<br>\n"
            "http://www.s.com/ok/..\\..\\..\\escaped2.gif<br>\n"
            "http://a/../../escaped3.x/y.html<br>\n"
            "<a href=\"fine.html\">http://www.s.com/fine.html</a><br>\n"
            "<a href=\"http://x.org/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
            "http://x.org/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a><br>\n"
            "</body>\n</html>\n");
  EXPECT_EQ(m_messages, std::vector<std::string>{"Warning!: There are errors with opening some files!"});
}

TEST_F(LegacyBuilder, BadSiteMapsAreRefusedWithAClearMessage) {
  CBuilder missing = MakeBuilder();
  EXPECT_EQ(missing.Read(Utf8ToUtf16((m_root / "none.map").string()), nullptr), -1);
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"1\t0\thttp://www.s.com/\tHome page\nnot a site map line\n",
       "Warning!: Error: line 2 of the site map is no entry of a site map (position, parent, address and type "
       "separated by tabs)."},
      {"x\t0\thttp://www.s.com/\tHome page\n",
       "Warning!: Error: line 1 of the site map is no entry of a site map (position, parent, address and type "
       "separated by tabs)."},
      {"1\t0\thttp://www.s.com/" + std::string(70000, 'a') + "\tHome page\n",
       "Warning!: Error: line 1 of the site map is too long."},
  };
  for (const Case& c : cases) {
    m_messages.clear();
    WriteMap(c.text);
    CBuilder builder = MakeBuilder();
    EXPECT_EQ(builder.Read(MapPath(), nullptr), -1);
    EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
  }
  m_messages.clear();
  WriteMap("");
  CBuilder empty = MakeBuilder();
  EXPECT_EQ(empty.Read(MapPath(), nullptr), 0);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(LegacyBuilder, ReadingTakesCarriageReturnsAndBlankLines) {
  WriteMap("\r\n1\t0\tsample.org/\tHome page\r\n\r\n2\t1\tsample.org/p.gif\tGraphic\r3\t1\tsample.org/d.zip\tDownload");
  CBuilder builder = MakeBuilder();
  ASSERT_EQ(builder.Read(MapPath(), nullptr), 0);
  ASSERT_EQ(builder.Links().size(), 2u);
  EXPECT_EQ(builder.Links()[1].child, u"3");
  ASSERT_EQ(builder.Build(Out(), u"default.shtml", nullptr), 0);
  // Only pages get "http://"; the picture and the download stay without a
  // scheme and so without a site: their place is the output folder's index.
  const std::map<std::string, std::string> tree = Tree(m_root / "out");
  ASSERT_EQ(tree.count("sample/default.shtml"), 1u);
  EXPECT_EQ(tree.at("sample/default.shtml"),
            "<html>\n<body>\n<a href=\"..//default.shtml\">sample.org/p.gif</a><br>\n"
            "<a href=\"..//default.shtml\">sample.org/d.zip</a><br>\n</body>\n</html>\n");
  EXPECT_EQ(tree.at("default.shtml"), "");
}

TEST_F(LegacyBuilder, StopEndsReadingAndBuilding) {
  WriteMap("1\t0\thttp://www.s.com/\tHome page\n2\t1\thttp://www.s.com/a.html\tWeb page\n");
  CBuilder builder = MakeBuilder();
  ReadProgress read;
  read.Stop();
  EXPECT_EQ(builder.Read(MapPath(), &read), 1);
  CBuilder second = MakeBuilder();
  ASSERT_EQ(second.Read(MapPath(), nullptr), 0);
  BuildProgress build;
  build.Stop();
  EXPECT_EQ(second.Build(Out(), u"index.htm", &build), 1);
  EXPECT_TRUE(Tree(m_root / "out").empty());
}

}  // namespace
}  // namespace mv::wizards
