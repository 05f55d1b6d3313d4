#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/preferences.h"
#include "app/start_mode.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> args;
  CCommandLineInfo::ShellCommand command;
  std::vector<std::u16string> files;
  bool orvanta, linkscope, terrace, splash, embedded;
};

TEST(CommandLine, SwitchesFilesAndShellCommand) {
  using C = CCommandLineInfo;
  const Case kCases[] = {
      {"nothing", {}, C::FileNew, {}, false, false, false, true, false},
      {"one file", {"a.mvd"}, C::FileOpen, {u"a.mvd"}, false, false, false, true, false},
      {"every file in order", {"a.mvd", "b.mvd", "c.mvd"}, C::FileOpen, {u"a.mvd", u"b.mvd", u"c.mvd"}, false,
       false, false, true, false},
      {"files around a switch", {"a.mvd", "/ls", "b.mvd"}, C::FileOpen, {u"a.mvd", u"b.mvd"}, false, false, true,
       true, false},
      {"print-to's printer is no file", {"/pt", "a.mvd", "Desk"}, C::FilePrintTo, {}, false, false, false, true,
       false},
      {"solution switches", {"/ww", "-nd", "/ls"}, C::FileNew, {}, true, true, true, true, false},
      {"bare switch is a file too", {"ww"}, C::FileOpen, {u"ww"}, true, false, false, true, false},
      {"solution switches keep case", {"-WW"}, C::FileNew, {}, false, false, false, true, false},
      {"print leaves the list empty", {"/p", "a.mvd"}, C::FilePrint, {}, false, false, false, true, false},
      {"embedding ignores case", {"-embedding"}, C::FileNew, {}, false, false, false, false, true},
      {"dde", {"/dde"}, C::FileDDE, {}, false, false, false, true, false},
      {"absolute path is no switch", {"/home/u/a.mvd"}, C::FileOpen, {u"/home/u/a.mvd"}, false, false, false, true,
       false},
      {"existing root file is no switch", {"/tmp"}, C::FileOpen, {u"/tmp"}, false, false, false, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVCommandLineInfo info;
    mv::ParseCommandLine(info, c.args);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    std::vector<std::u16string> files;
    for (const CString& f : info.m_fileList) files.push_back(f.Str());
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(!!info.WantsOrvanta(), c.orvanta);
    EXPECT_EQ(!!info.WantsLinkscope(), c.linkscope);
    EXPECT_EQ(!!info.WantsTerraceWorks(), c.terrace);
    EXPECT_EQ(!!info.m_bShowSplash, c.splash);
    EXPECT_EQ(!!info.m_bRunEmbedded, c.embedded);
  }
}

TEST(StartMode, FirstModeThatApplies) {
  struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    bool startupDialog;
    mv::StartMode want;
  };
  const ModeCase kCases[] = {
      {"ww wins over nd", {"/nd", "/ww"}, true, mv::StartMode::kOrvanta},
      {"nd", {"/nd"}, true, mv::StartMode::kLinkscope},
      {"gallery by preference", {}, true, mv::StartMode::kTemplateGallery},
      {"gallery by ls without the preference", {"/ls"}, false, mv::StartMode::kTemplateGallery},
      {"new document", {}, false, mv::StartMode::kFileNew},
  };
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVCommandLineInfo info;
    mv::ParseCommandLine(info, c.args);
    CMVPreferences prefs;
    prefs.UseStartupDlg = c.startupDialog ? 1 : 0;
    EXPECT_EQ(mv::ChooseStartMode(info, prefs), c.want);
  }
}

}  // namespace
