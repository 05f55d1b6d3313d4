#include "core/util/shell_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/util/tests/tool_runner.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view content, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, perms);
}

std::u16string U16(const fs::path& path) { return mv::Utf8ToUtf16(path.string()); }

TEST(ShellOpen, TargetsAndRefusals) {
  mv::test::ScratchFolder folder("shell-open");
  const fs::path dir = fs::canonical(folder.Path());
  WriteFile(dir / "report.txt", "text");
  WriteFile(dir / "-rf; rm $HOME 'x'.txt", "text");
  WriteFile(dir / "tool", "plain text", fs::perms::owner_all);
  WriteFile(dir / "notes.txt", "#!/bin/sh\necho hi\n");
  WriteFile(dir / "image.png", "\x7f" "ELF\x02\x01");
  WriteFile(dir / "app.desktop", "[Desktop Entry]\nExec=true\n");
  WriteFile(dir / "SETUP.EXE", "MZ");
  WriteFile(dir / "run.sh", "echo hi\n");
  fs::create_symlink(dir / "run.sh", dir / "innocent.txt");
  fs::create_directory(dir / "folder");

  struct Case {
    const char* name;
    std::u16string path;
    std::optional<std::string> want;  // nothing: refused
  };
  const Case kCases[] = {
      {"document", U16(dir / "report.txt"), (dir / "report.txt").string()},
      {"odd name stays one argument", U16(dir / "-rf; rm $HOME 'x'.txt"), (dir / "-rf; rm $HOME 'x'.txt").string()},
      {"relative path made absolute", U16(fs::relative(dir / "report.txt")), (dir / "report.txt").string()},
      {"folder", U16(dir / "folder"), (dir / "folder").string()},
      {"web address", u"https://example.org/a b?x=1;y", "https://example.org/a b?x=1;y"},
      {"mail address", u"mailto:someone@example.org", "mailto:someone@example.org"},
      {"file address", U16("file://" + (dir / "report.txt").string()), (dir / "report.txt").string()},
      {"file address with escapes", u"file://localhost" + U16(dir) + u"/-rf%3B%20rm%20$HOME%20'x'.txt",
       (dir / "-rf; rm $HOME 'x'.txt").string()},
      {"empty", u"", std::nullopt},
      {"missing file", U16(dir / "missing.txt"), std::nullopt},
      {"execute permission", U16(dir / "tool"), std::nullopt},
      {"script header", U16(dir / "notes.txt"), std::nullopt},
      {"binary header", U16(dir / "image.png"), std::nullopt},
      {"launcher file", U16(dir / "app.desktop"), std::nullopt},
      {"program type in capitals", U16(dir / "SETUP.EXE"), std::nullopt},
      {"link to a script", U16(dir / "innocent.txt"), std::nullopt},
      {"other scheme", u"javascript:alert(1)", std::nullopt},
      {"network share scheme", u"smb://server/share/file.txt", std::nullopt},
      {"file address on another host", u"file://server/share/report.txt", std::nullopt},
      {"bad escape", u"file:///tmp/a%2", std::nullopt},
  };
  std::vector<std::string> launched;
  const mv::ScopedShellLauncher fake([&](const std::string& target) {
    launched.push_back(target);
    return true;
  });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    launched.clear();
    EXPECT_EQ(mv::ShellOpenTarget(c.path), c.want);
    EXPECT_EQ(ShellOpenFile(c.path), c.want.has_value());
    EXPECT_EQ(launched, c.want ? std::vector<std::string>{*c.want} : std::vector<std::string>{});
  }
}

// Restores PATH when the test ends.
struct PathGuard {
  PathGuard() : old(std::getenv("PATH") ? std::getenv("PATH") : "") {}
  ~PathGuard() { ::setenv("PATH", old.c_str(), 1); }
  std::string old;
};

TEST(ShellOpen, RunsTheOpenerWithOneArgumentAndNoShell) {
  mv::test::ScratchFolder folder("shell-open-real");
  const fs::path dir = fs::canonical(folder.Path());
  const fs::path out = dir / "opener-args";
  // A stand-in opener that records how many arguments it got, and the first.
  WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out.string() + ".tmp'\nmv '" +
                                  out.string() + ".tmp' '" + out.string() + "'\n",
            fs::perms::owner_all);
  const fs::path document = dir / "my report; $(touch pwned) `x`.txt";
  WriteFile(document, "text");
  PathGuard guard;
  ::setenv("PATH", (dir.string() + ":/usr/bin:/bin").c_str(), 1);

  ASSERT_TRUE(ShellOpenFile(U16(document)));
  for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, document.string());
  EXPECT_FALSE(fs::exists(dir / "pwned"));

  ::setenv("PATH", dir.string().c_str(), 1);
  fs::remove(dir / "xdg-open");
  EXPECT_FALSE(ShellOpenFile(U16(document))) << "no opener installed";
}

}  // namespace
