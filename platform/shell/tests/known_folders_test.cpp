#include "platform/shell/known_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/utf16.h"
#include "platform/shell/tests/shell_test_support.h"

namespace {

using mv::test::ScopedEnv;

TEST(KnownFolders, BaseDirectories) {
  mv::test::ScratchFolder scratch;
  const ScopedEnv home("HOME", scratch.Path());
  struct Case {
    const char* name;
    const char* variable;
    std::optional<std::string> value;
    std::string (*query)();
    std::string want;
  };
  const Case kCases[] = {
      {"data from the variable", "XDG_DATA_HOME", "/srv/data/", mv::XdgDataHome, "/srv/data"},
      {"data default", "XDG_DATA_HOME", std::nullopt, mv::XdgDataHome, scratch / ".local/share"},
      {"relative value ignored", "XDG_DATA_HOME", "relative/data", mv::XdgDataHome, scratch / ".local/share"},
      {"empty value ignored", "XDG_CONFIG_HOME", "", mv::XdgConfigHome, scratch / ".config"},
      {"config from the variable", "XDG_CONFIG_HOME", "/etc/u", mv::XdgConfigHome, "/etc/u"},
      {"cache default", "XDG_CACHE_HOME", std::nullopt, mv::XdgCacheHome, scratch / ".cache"},
      {"state default", "XDG_STATE_HOME", std::nullopt, mv::XdgStateHome, scratch / ".local/state"},
      {"temp from TMPDIR", "TMPDIR", "/var/tmp", mv::TempFolder, "/var/tmp"},
      {"temp default", "TMPDIR", std::nullopt, mv::TempFolder, "/tmp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv variable(c.variable, c.value);
    EXPECT_EQ(c.query(), c.want);
  }
  const ScopedEnv dirs("XDG_DATA_DIRS", "/opt/share::relative:/usr/share");
  EXPECT_EQ(mv::XdgDataDirs(), (std::vector<std::string>{"/opt/share", "/usr/share"}));
  const ScopedEnv noDirs("XDG_DATA_DIRS", std::nullopt);
  EXPECT_EQ(mv::XdgDataDirs(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
  const ScopedEnv runtime("XDG_RUNTIME_DIR", scratch / "missing");
  EXPECT_FALSE(mv::XdgRuntimeDir()) << "a runtime folder that does not exist is not used";
}

TEST(KnownFolders, UserDirectories) {
  mv::test::ScratchFolder scratch;
  const ScopedEnv home("HOME", scratch.Path());
  const ScopedEnv config("XDG_CONFIG_HOME", scratch / "config");
  ASSERT_TRUE(mv::CreateFolders(scratch / "config"));
  EXPECT_EQ(mv::DocumentsFolder(), scratch.Path()) << "no configuration and no ~/Documents: the home folder";
  ASSERT_TRUE(mv::CreateFolders(scratch / "Documents"));
  EXPECT_EQ(mv::DocumentsFolder(), scratch / "Documents");

  mv::test::WriteAll(scratch / "config/user-dirs.dirs",
                     "# written by xdg-user-dirs-update\n"
                     "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                     "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\"/\"\n"
                     "XDG_PICTURES_DIR=\"/data/pictures\"\n"
                     "XDG_MUSIC_DIR=\"relative\"\n"
                     "XDG_VIDEOS_DIR=\"$HOMEWORK\"\n");
  EXPECT_EQ(mv::XdgUserDir("DESKTOP"), scratch / "Bureau");
  EXPECT_EQ(mv::DocumentsFolder(), scratch / "My \"Files\"");
  EXPECT_EQ(mv::XdgUserDir("PICTURES"), "/data/pictures");
  EXPECT_FALSE(mv::XdgUserDir("MUSIC")) << "relative paths are not allowed";
  EXPECT_FALSE(mv::XdgUserDir("VIDEOS")) << "only $HOME itself is expanded";
  EXPECT_FALSE(mv::XdgUserDir("TEMPLATES"));
}

TEST(KnownFolders, FolderQuery) {
  mv::test::ScratchFolder scratch;
  const ScopedEnv data("XDG_DATA_HOME", scratch / "data/home");
  char16_t path[260];
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), 0);
  EXPECT_EQ(std::u16string(path), mv::Utf8ToUtf16(scratch / "data/home"));
  struct stat info {};
  EXPECT_NE(::stat((scratch / "data/home").c_str(), &info), 0) << "made only when asked for";
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), 0);
  ASSERT_EQ(::stat((scratch / "data/home").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7777, nullptr, SHGFP_TYPE_CURRENT, path), static_cast<HRESULT>(0x80070057u));
  const ScopedEnv longData("XDG_DATA_HOME", "/" + std::string(300, 'x'));
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path),
            static_cast<HRESULT>(0x8007007Au));
  EXPECT_EQ(path[0], 0);
}

}  // namespace
