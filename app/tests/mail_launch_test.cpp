#include "app/mail_launch.h"

#include <gtest/gtest.h>

namespace {

using Argv = std::vector<std::string>;

class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::SetProgramStarter([this](const Argv& argv) {
      started.push_back(argv);
      return startWorks;
    });
  }
  void TearDown() override { mv::SetProgramStarter(nullptr); }

  std::vector<Argv> started;
  bool startWorks = true;
};

TEST_F(Launch, AddressesGoToTheMailProgramOrTheDesktopOpener) {
  struct Case {
    const char* name;
    std::u16string text;
    Argv want;
  };
  const Case kCases[] = {
      {"mail prefix in capitals", u"MAILTO:ann@example.org", {"xdg-email", "--utf8", "ann@example.org"}},
      {"www kept", u"www.example.org", {"xdg-open", "www.example.org"}},
      {"bare host gets the web prefix", u"example.org/a b", {"xdg-open", "http://example.org/a b"}},
      {"the prefix compares with case", u"HTTP://example.org", {"xdg-open", "http://HTTP://example.org"}},
      {"known scheme kept", u"file:///tmp/x.mvd", {"xdg-open", "file:///tmp/x.mvd"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    started.clear();
    EXPECT_TRUE(mv::OpenAddress(c.text));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], c.want);
  }
}

TEST_F(Launch, MailArgumentsAreOneEachAndOptionsAreRefused) {
  EXPECT_TRUE(mv::SendMail(u"me@example.org", {u"a@example.org", u"b@example.org"}, u"Re: \"x\"; rm -rf",
                           u"line 1\nline 2", {u"/tmp/a drawing.mvd"}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (Argv{"xdg-email", "--utf8", "--subject", "Re: \"x\"; rm -rf", "--body", "line 1\nline 2",
                              "--attach", "/tmp/a drawing.mvd", "a@example.org", "b@example.org"}));
  started.clear();
  EXPECT_FALSE(mv::SendMail(u"", {u"--help"}, u"", u"", {}));
  EXPECT_FALSE(mv::SendMail(u"", {u"a@example.org"}, u"", u"", {u"-x"}));
  EXPECT_FALSE(mv::SendMail(u"", {}, u"subject", u"", {})) << "no recipient";
  EXPECT_FALSE(mv::OpenAddress(u"mailto:-oProxyCommand=x"));
  EXPECT_TRUE(started.empty());
}

TEST_F(Launch, AttachmentsAloneOpenANewMessage) {
  EXPECT_TRUE(mv::ComposeMailWithAttachments({u"/tmp/x/a plan.mvd", u"/tmp/x/preview_page1.png"}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (Argv{"xdg-email", "--utf8", "--attach", "/tmp/x/a plan.mvd", "--attach",
                              "/tmp/x/preview_page1.png"}));
  started.clear();
  EXPECT_FALSE(mv::ComposeMailWithAttachments({u"/tmp/a.mvd", u"--help"})) << "read as an option";
  EXPECT_FALSE(mv::ComposeMailWithAttachments({}));
  EXPECT_TRUE(started.empty());
  startWorks = false;
  EXPECT_FALSE(mv::ComposeMailWithAttachments({u"/tmp/a.mvd"}));
}

TEST_F(Launch, ProgramLauncherResults) {
  EXPECT_EQ(ProgramLauncher(u"/usr/bin/browser").Run(u"http://example.org"), 0);
  EXPECT_EQ(started.back(), (Argv{"/usr/bin/browser", "http://example.org"}));
  EXPECT_EQ(ProgramLauncher(u"/usr/bin/browser").Run(u"--remote-debugging"), 1) << "an option is not passed";
  EXPECT_EQ(ProgramLauncher(u"").Run(u"mailto:ann@example.org"), 0);
  EXPECT_EQ(started.back()[0], "xdg-email");
  startWorks = false;
  EXPECT_EQ(ProgramLauncher(u"/usr/bin/browser").Run(u"x"), 2);
  EXPECT_EQ(ProgramLauncher(u"").Run(u"example.org"), 1);
}

}  // namespace
