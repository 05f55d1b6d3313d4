#include "fileformat/binary/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "archive_fixture.h"
#include "platform/base/utf16.h"

namespace {

using mv::test::ScratchFolder;

TEST(FileHelpersTest, GdiPlusImagePaths) {
  const std::pair<std::u16string, bool> kCases[] = {
      {u"a.png", true},      {u"a.jpeg.bak", true},  // anywhere in the path
      {u"a.PNG", false},                             // case matters
      {u"a.tiff", true},     {u"a.emf", false},     {u"", false},
  };
  for (const auto& [path, want] : kCases) EXPECT_EQ(IsGdiPlusImagePath(path), want) << mv::Utf16ToUtf8(path);
}

TEST(FileHelpersTest, FoldersAndFiles) {
  ScratchFolder folder;
  const std::u16string sub = mv::Utf8ToUtf16(folder.File("sub"));
  EXPECT_EQ(MakeDirectory(u""), -1);
  EXPECT_EQ(MakeDirectory(sub), 0);
  EXPECT_EQ(MakeDirectory(sub), EEXIST);
  EXPECT_EQ(MakeDirectory(sub + u"/a/b"), ENOENT);
  EXPECT_EQ(CreateFolder(u"", 0), -1);
  EXPECT_EQ(CreateFolder(sub + u"/cxxxx", static_cast<std::int32_t>(sub.size()) + 2), 0);  // ".../c"
  EXPECT_EQ(GetFileStatSize(sub + u"/c"), 0);  // a folder

  const std::string file = folder.File("f.bin");
  mv::test::WriteAll(file, std::vector<std::uint8_t>(1234, 1));
  const std::u16string path = mv::Utf8ToUtf16(file);
  EXPECT_EQ(GetFileStatSize(path), 1234);
  EXPECT_EQ(GetFileStatSize(path + u".missing"), -1);

  EXPECT_FALSE(IsFileReadOnly(path));
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_TRUE(IsFileReadOnly(path));
  EXPECT_FALSE(IsFileReadOnly(sub));  // folders are not read-only files
  EXPECT_FALSE(IsFileReadOnly(path + u".missing"));

  EXPECT_TRUE(DeleteFileByPath(path));
  EXPECT_FALSE(DeleteFileByPath(path));
  EXPECT_FALSE(DeleteFileByPath(sub));
}

}  // namespace
