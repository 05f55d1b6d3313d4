#include "core/util/file_find_ex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/util/tests/tool_runner.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

// A tree with names in mixed case, a hidden folder, an empty folder, a folder
// whose name matches the pattern and a match four levels down.
class FinderTree : public ::testing::Test {
 protected:
  FinderTree() : m_folder("finder") {
    for (const char* file : {"a.mvd", "B.MVD", "c.txt", "noext", "d.mvd.bak", "sub1/x.Mvd", "sub1/y.txt",
                             "sub1/deep/z.mvd", "sub3/e1/e2/e3/far.mvd", "dir.mvd/inner.mvd", ".hidden/h.mvd",
                             ".hidden/.dot.mvd", "abc", "sub1/ABCD"}) {
      const fs::path path = Root() / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << file;
    }
    fs::create_directories(Root() / "Sub2");
  }
  fs::path Root() const { return m_folder.Path() / "tree"; }
  std::u16string Pattern(std::string_view name) const { return mv::Utf8ToUtf16((Root() / name).string()); }

  // Every entry the finder reports, relative to the tree, in order.
  std::vector<std::string> Walk(std::u16string_view pattern, bool recursive, bool skipDirectories = false) const {
    CFileFindEx finder(recursive);
    std::vector<std::string> seen;
    if (!finder.FindFile(pattern)) return seen;
    const std::string root = Root().string() + "/";
    while (finder.FindNextFile()) {
      if (skipDirectories && finder.IsDirectory()) continue;
      seen.push_back(mv::Utf16ToUtf8(finder.GetFilePath()).substr(root.size()));
    }
    return seen;
  }

  mv::test::ScratchFolder m_folder;
};

using Paths = std::vector<std::string>;

TEST_F(FinderTree, WalksDepthFirstInListingOrder) {
  EXPECT_EQ(Walk(Pattern("*.mvd"), true),
            (Paths{"a.mvd", "B.MVD", "dir.mvd", ".hidden/.dot.mvd", ".hidden/h.mvd", "dir.mvd/inner.mvd",
                   "sub1/x.Mvd", "sub1/deep/z.mvd", "sub3/e1/e2/e3/far.mvd"}));
}

TEST_F(FinderTree, NonRecursiveStaysInItsFolder) {
  EXPECT_EQ(Walk(Pattern("*.mvd"), false), (Paths{"a.mvd", "B.MVD", "dir.mvd"}));
  // The one-folder finder answers false for its last file; this one reports
  // it with true and only then ends.
  CFileFindEx finder(false);
  ASSERT_TRUE(finder.FindFile(Pattern("a.mvd")));
  EXPECT_TRUE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), u"a.mvd");
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_FALSE(finder.FindNextFile()) << "stays ended";
}

TEST_F(FinderTree, SingleAndDeepMatches) {
  // Only match of the root: reported once, then the walk goes on below.
  EXPECT_EQ(Walk(Pattern("c.txt"), true), (Paths{"c.txt"}));
  EXPECT_EQ(Walk(Pattern("y.TXT"), true), (Paths{"sub1/y.txt"}));
  // No match in the root, one four levels down: FindFile already succeeds.
  CFileFindEx finder(true);
  ASSERT_TRUE(finder.FindFile(Pattern("far.mvd")));
  ASSERT_TRUE(finder.FindNextFile());
  EXPECT_EQ(mv::Utf16ToUtf8(finder.GetFilePath()), (Root() / "sub3/e1/e2/e3/far.mvd").string());
  EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(FinderTree, WindowsStyleMatching) {
  struct Case {
    const char* name;
    const char* pattern;
    Paths want;
  };
  const Case kCases[] = {
      {"*.* also matches names without a dot", "sub1/*.*", {"sub1/ABCD", "sub1/deep", "sub1/x.Mvd", "sub1/y.txt", "sub1/deep/z.mvd"}},
      {"? is exactly one character", "?.mvd", {"a.mvd", "B.MVD", ".hidden/h.mvd", "sub1/x.Mvd", "sub1/deep/z.mvd"}},
      {"case-insensitive prefix", "ABC*", {"abc", "sub1/ABCD"}},
      {"trailing dot: names without a dot", "*.", {"abc", "noext", "sub1", "Sub2", "sub3", "sub1/ABCD", "sub1/deep",
                                                    "sub3/e1", "sub3/e1/e2", "sub3/e1/e2/e3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Paths got = Walk(Pattern(c.pattern), true);
    std::erase_if(got, [](const std::string& p) { return p.ends_with("/.") || p.ends_with("/..") || p == "." || p == ".."; });
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(FinderTree, DotsAreListedButNeverEntered) {
  CFileFindEx finder(true);
  ASSERT_TRUE(finder.FindFile(Pattern("*")));
  int dots = 0;
  int entries = 0;
  while (finder.FindNextFile()) {
    ++entries;
    if (finder.IsDots()) ++dots;
    ASSERT_LT(entries, 1000) << "walk does not end";
  }
  // "." and ".." once in the root and once in each of its 9 folders.
  EXPECT_EQ(dots, 2 * 10);
}

TEST_F(FinderTree, EmptyMissingAndUnstarted) {
  fs::create_directories(Root() / "Sub2/empty");
  CFileFindEx finder(true);
  EXPECT_FALSE(finder.FindNextFile()) << "no search started";
  EXPECT_FALSE(finder.FindFile(Pattern("Sub2/*.mvd")));
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_FALSE(finder.FindFile(Pattern("missing/*")));
  EXPECT_FALSE(finder.FindFile(Pattern("nothing-matches-this")));
}

TEST_F(FinderTree, LinkCycleDoesNotLoop) {
  fs::create_directory_symlink(Root(), Root() / "sub1/loop");
  Paths got = Walk(Pattern("*.mvd"), true);
  EXPECT_EQ(got.size(), 9u);
  EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& p) { return p.find("loop") != std::string::npos; }));
}

TEST_F(FinderTree, FindersOnSeveralThreads) {
  const Paths want = Walk(Pattern("*.mvd"), true);
  std::vector<Paths> results(4);
  std::vector<std::thread> threads;
  for (Paths& result : results)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) result = Walk(Pattern("*.mvd"), true);
    });
  for (std::thread& t : threads) t.join();
  for (const Paths& result : results) EXPECT_EQ(result, want);
}

TEST_F(FinderTree, AgreesWithFindIname) {
  MV_REQUIRE_TOOL(tool, "find");
  for (const char* pattern : {"*.mvd", "*", "?.mvd", "*d", "X*", "abc*", "*.TXT"}) {
    for (const char* type : {"f", "d"}) {
      SCOPED_TRACE(std::string(pattern) + " -type " + type);
      const mv::test::ToolOutput result =
          mv::test::RunTool(*tool, {Root().string(), "-mindepth", "1", "-iname", pattern, "-type", type}, {"LC_ALL=C"});
      ASSERT_EQ(result.exitCode, 0);
      Paths want;
      std::istringstream lines(result.out);
      for (std::string line; std::getline(lines, line);) want.push_back(line.substr(Root().string().size() + 1));

      CFileFindEx finder(true);
      Paths got;
      if (finder.FindFile(Pattern(pattern))) {
        const std::string root = Root().string() + "/";
        while (finder.FindNextFile()) {
          if (finder.IsDots() || finder.IsDirectory() != (type[0] == 'd')) continue;
          got.push_back(mv::Utf16ToUtf8(finder.GetFilePath()).substr(root.size()));
        }
      }
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
