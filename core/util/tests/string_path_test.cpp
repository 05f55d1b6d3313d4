#include "core/util/string_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"

namespace {

TEST(StringPath, FileNamesAndFolders) {
  struct Case {
    const char* name;
    std::u16string path;
    std::u16string title;  // GetPathFileName without extension
    std::u16string folder;
    std::u16string extension;
  } cases[] = {
      {"short extension", u"C:\\d\\a.txt", u"a", u"C:\\d", u"txt"},
      {"long extension kept", u"C:\\d\\a.jpeg", u"a.jpeg", u"C:\\d", u"jpeg"},
      {"dot in a folder", u"a.b/c", u"c", u"a.b", u""},
      {"no separator", u"file.c", u"file", u"", u"c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetPathFileName(c.path, false), c.title);
    EXPECT_EQ(GetPathFolder(c.path), c.folder);
    EXPECT_EQ(GetPathExtension(c.path), c.extension);
  }
  std::u16string folder, title, ext;
  ASSERT_TRUE(SplitPath(u"C:\\d\\x.tar.gz", &folder, &title, &ext));
  EXPECT_EQ(folder, u"C:\\d\\");
  EXPECT_EQ(title, u"x.tar");
  EXPECT_EQ(ext, u"gz");
  EXPECT_FALSE(SplitPath(u"", &folder, nullptr, nullptr));
  EXPECT_FALSE(SplitPath(u"a", nullptr, nullptr, &ext));

  std::u16string mixed = u"C:\\a/b:c";
  UnifySeparators(mixed);
  EXPECT_EQ(mixed, u"C:\\a\\b\\c");
  EXPECT_EQ(FindLastSeparator(u"a/b\\c"), 3);
  char16_t found = 0;
  EXPECT_EQ(FindNextSeparator(u"ab:c/d", 0, &found), 2);
  EXPECT_EQ(found, u':');
}

TEST(StringPath, RelativePaths) {
  struct Case {
    const char* name;
    std::u16string path, base, want;
  } cases[] = {
      {"one folder down", u"C:\\x\\y\\a.txt", u"C:\\x", u"y\\a.txt"},
      {"same folder", u"C:\\x\\y\\a.txt", u"C:\\x\\y", u"a.txt"},
      {"other drive keeps the absolute path", u"C:\\x\\y\\a.txt", u"D:\\q", u"C:\\x\\y\\a.txt"},
      {"two steps up", u"C:\\x\\y\\a.txt", u"C:\\x\\z\\w", u"..\\..\\y\\a.txt"},
      {"folder names compared whole", u"C:\\x\\yy\\a.txt", u"C:\\x\\y", u"..\\yy\\a.txt"},
      {"slashes", u"/home/u/doc/a.mvd", u"/home/u", u"doc\\a.mvd"},
      {"empty base", u"C:\\x\\a.txt", u"", u"C:\\x\\a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeRelativePath(c.path, c.base), c.want);
  }
  EXPECT_EQ(ResolveRelativePath(u"..\\z.txt", u"C:\\x\\y\\"), u"C:\\x\\z.txt");
  EXPECT_EQ(ResolveRelativePath(u"y\\a.txt", u"C:\\x"), u"C:\\x\\y\\a.txt");
  EXPECT_TRUE(IsFullPath(u"/usr/bin"));
  EXPECT_TRUE(IsFullPath(u"\\\\server\\share"));
  EXPECT_TRUE(IsFullPath(u"C:\\x"));
  EXPECT_FALSE(IsFullPath(u"x\\y"));
}

TEST(StringPath, FilesOnDisk) {
  const std::filesystem::path dir = std::filesystem::path(MV_TEST_BINARY_DIR) / "string_path_files";
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "f.txt") << "abc";
  const std::string base = dir.string();
  const std::u16string base16(base.begin(), base.end());

  std::u16string out;
  const std::u16string folders[] = {base16 + u"/none", base16 + u"/sub"};
  EXPECT_TRUE(FindFileInFolders(u"f.txt", out, folders, 2, false));
  EXPECT_EQ(out, ResolveRelativePath(u"f.txt", base16 + u"/sub"));
  EXPECT_FALSE(FindFileInFolders(u"sub", out, &base16, 1, false));
  EXPECT_TRUE(FindFileInFolders(u"sub", out, &base16, 1, true));

  // A moved link is found beside the base.
  EXPECT_TRUE(LocateFile(u"elsewhere/f.txt", base16 + u"/sub/doc.mvd", false, out));
  mv::StoredFileRecord record{u"sub\\f.txt", true};
  out.clear();
  EXPECT_TRUE(ResolveStoredFilePath(record, base16, out));
  mv::StoredFileRecord missing{u"nowhere.txt", false};
  out.clear();
  EXPECT_FALSE(ResolveStoredFilePath(missing, base16, out));
  EXPECT_EQ(out, u"nowhere.txt");

  mv::FileInfoRecord info;
  ASSERT_TRUE(ReadFileStatus(info, base16 + u"/sub/f.txt"));
  EXPECT_EQ(info.size, 3u);
  EXPECT_FALSE(ReadFileStatus(info, base16 + u"/sub/none"));
  EXPECT_FALSE(GetModulePath().empty());
  EXPECT_EQ(StripFolder(u"a/b\\c.txt"), u"c.txt");
}

TEST(StringPath, HexAndHtmlColours) {
  EXPECT_EQ(ByteToHex(0xA5), u"A5");
  EXPECT_EQ(HexPairToByte(u'1', u'F'), 0x1F);
  EXPECT_EQ(FormatHtmlColor(0x10563412), u"#123456");
  struct Case {
    const char* name;
    std::u16string text;
    bool ok;
    std::uint32_t code;
  } cases[] = {
      {"padded", u"#12", true, 0x10000012},
      {"lower case accepted", u"#ff0000", true, 0x100000FF},
      {"bad digit", u"#GG0000", false, 7},
      {"too long", u"#1234567", false, 7},
      {"no hash", u"123456", false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t code = 7;
    EXPECT_EQ(ParseHtmlColor(c.text, code), c.ok);
    EXPECT_EQ(code, c.code);
  }
  std::u16string s = u"a-b-c";
  EXPECT_TRUE(RemoveChar(s, u'-'));
  EXPECT_FALSE(RemoveChar(s, u'-'));
  EXPECT_EQ(s, u"abc");
  EXPECT_EQ(AppendChar(s, u'!'), u"abc!");
  MakeUpperCase(s);
  EXPECT_EQ(s, u"ABC");
}

TEST(StringPath, Encodings) {
  int length = 0;
  char16_t* empty = Utf8ToWideAlloc("", 0, &length);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(empty[0], 0);
  std::free(empty);

  char* utf8 = WideToUtf8Alloc(u"\u00e9t\u00e9", -1, &length);
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(utf8, "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(length, 6);
  std::free(utf8);

  char small[3];
  EXPECT_EQ(WideToUtf8Buf(small, u"abcd", -1, 3), nullptr);  // does not fit
  char16_t wide[8];
  ASSERT_NE(Utf8ToWideBuf(wide, "hi", -1, 8), nullptr);
  EXPECT_EQ(std::u16string(wide), u"hi");

  char bytes[4];
  EXPECT_EQ(WideCharToBytes(u'\u20ac', bytes, 4, 1252), 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x80);
  EXPECT_EQ(WideCharToBytes(u'\u3042', bytes, 4, 932), 2);
  EXPECT_EQ(WideCharToBytes(u'a', bytes, 1, 1252), 0);
  EXPECT_EQ(MultiByteToCString("\x80", -1, 1252), u"\u20ac");
  EXPECT_EQ(MultiByteToCString(nullptr, -1, 1252), u"");
  EXPECT_EQ(MultiByteToCString("a\xB7", 2, 42), u"\uF061\uF0B7");

  char* ansi = WideToAnsiAlloc(u"\u00e9", -1, &length);
  ASSERT_NE(ansi, nullptr);
  EXPECT_EQ(static_cast<unsigned char>(ansi[0]), 0xE9);
  std::free(ansi);
  char16_t* back = AnsiToWideAlloc("\xe9", -1, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], u'\u00e9');
  std::free(back);

  EXPECT_EQ(CharsetToCodePage(128), 932);
  EXPECT_EQ(CharsetToCodePage(2), -1);
  EXPECT_EQ(CodePageToCharset(1251), 204);
}

TEST(StringPath, RegQueryString) {
  mv::RegistryStore store;
  mv::ScopedRegistry scoped(store);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Test", &key), ERROR_SUCCESS);
  auto set = [&](const char16_t* name, DWORD type, const std::vector<std::uint8_t>& data) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  };
  set(u"Folder", REG_SZ, mv::RegStringData(u"C:\\Templates"));
  set(u"Expand", REG_EXPAND_SZ, mv::RegStringData(u"%HOME%"));
  set(u"Empty", REG_SZ, {});
  set(u"Count", REG_DWORD, mv::RegDwordData(7));

  std::u16string out = u"old";
  EXPECT_EQ(RegQueryString(key, u"Folder", out), ERROR_SUCCESS);
  EXPECT_EQ(out, u"C:\\Templates");
  EXPECT_EQ(RegQueryString(key, u"Expand", out), ERROR_SUCCESS);
  EXPECT_EQ(out, u"%HOME%");
  EXPECT_EQ(RegQueryString(key, u"Empty", out), ERROR_SUCCESS);
  EXPECT_EQ(out, u"");

  out = u"kept";
  EXPECT_EQ(RegQueryString(key, u"Missing", out), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(out, u"kept");
  EXPECT_EQ(RegQueryString(key, u"Count", out), mv::kRegErrorNotAString);
  EXPECT_EQ(out, u"kept");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

}  // namespace
