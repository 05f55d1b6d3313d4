#include "platform/base/file_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mv {
namespace {

TEST(FileMatchTest, WildcardTable) {
  struct Case {
    const char16_t* name;
    const char16_t* pattern;
    bool want;
  };
  const Case kCases[] = {
      {u"Drawing.MVD", u"*.mvd", true},
      {u"drawing.mvd", u"*.MVD", true},
      {u"drawing.mvdx", u"*.mvd", false},
      {u"a.b.mvd", u"*.mvd", true},
      {u"README", u"*.*", true},
      {u"a.txt", u"*.*", true},
      {u".hidden", u"*.*", true},
      {u"readme", u"readme.*", true},
      {u"readme.txt", u"readme.*", true},
      {u"readmex", u"readme.*", false},
      {u"Makefile", u"*.", true},
      {u"a.txt", u"*.", false},
      {u"file1.txt", u"file?.txt", true},
      {u"file.txt", u"file?.txt", false},
      {u"file12.txt", u"file?.txt", false},
      {u"", u"*", true},
      {u"", u"?", false},
      {u"abc", u"a*b*c", true},
      {u"abbbc", u"a*b*c", true},
      {u"acb", u"a*b*c", false},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*c", false},
      {u"\u00C9t\u00E9.MVT", u"\u00E9T\u00C9.mvt", true},
      {u"Preview.png", u"preview.PNG", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) + " vs " +
                 std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern)));
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.want);
  }
  EXPECT_TRUE(MatchesWildcard(std::string("\xC3\x89T\xC3\x89.TXT"), std::string("\xC3\xA9t\xC3\xA9.*")));
  EXPECT_TRUE(HasWildcards(u"a?"));
  EXPECT_FALSE(HasWildcards(u"plain.txt"));
}

class FileMatchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::path(MV_TEST_BINARY_DIR) / "file_match_folder";
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "Sub Folder");
    for (const char* name : {"Blank Drawing.MVT", "b.txt", "C.TXT", "notes"}) std::ofstream(m_dir / name) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::filesystem::path m_dir;
};

TEST_F(FileMatchFolderTest, ListsMatchesInCaseInsensitiveOrder) {
  auto entries = ListFolder(m_dir.string(), u"*.txt");
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].name, u"b.txt");
  EXPECT_EQ((*entries)[1].name, u"C.TXT");
  EXPECT_EQ((*entries)[0].size, 1u);

  auto all = ListFolder(m_dir.string(), u"*.*");
  ASSERT_TRUE(all.ok());
  std::vector<std::u16string> names;
  for (const FileEntry& e : *all) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"b.txt", u"Blank Drawing.MVT", u"C.TXT",
                                                 u"notes", u"Sub Folder"}));
  EXPECT_TRUE(all->back().isDirectory);

  EXPECT_FALSE(ListFolder((m_dir / "missing").string(), u"*").ok());
}

TEST_F(FileMatchFolderTest, FindsNamesWhateverTheirCase) {
  EXPECT_EQ(FindFileNoCase(m_dir.string(), "blank drawing.mvt"), (m_dir / "Blank Drawing.MVT").string());
  EXPECT_EQ(FindFileNoCase(m_dir.string(), "c.txt"), (m_dir / "C.TXT").string());
  EXPECT_EQ(FindFileNoCase(m_dir.string(), "b.txt"), (m_dir / "b.txt").string());
  EXPECT_EQ(FindFileNoCase(m_dir.string(), "nothing"), std::nullopt);
  EXPECT_EQ(ResolvePathNoCase((m_dir / "SUB FOLDER" / ".." / "NOTES").string()),
            (m_dir / "Sub Folder" / ".." / "notes").string());
  EXPECT_EQ(ResolvePathNoCase((m_dir / "sub folder" / "none").string()), std::nullopt);
}

}  // namespace
}  // namespace mv
