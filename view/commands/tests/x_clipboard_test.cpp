// The clipboard between this program and another X client (run by
// x_clipboard.sh on a virtual X server with xclip): copied shapes reach the
// other client as a PNG picture and as plain text, and text the other
// client puts on the clipboard pastes as a text shape.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/paste_special.h"
#include "view/input/text_clipboard.h"

extern char** environ;

namespace cmdtests {
namespace {

class XClipboard : public CommandsFixture {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_X_CLIPBOARD")) GTEST_SKIP() << "runs on a virtual X server (x_clipboard.sh)";
    mv::ResetWindowSystem();
    // The server may still be closing the last test's connection.
    bool started = false;
    for (int attempt = 0; attempt < 20 && !(started = mv::StartX11Display(display)); ++attempt) ::usleep(100000);
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    CommandsFixture::TearDown();
    mv::StopDisplay();
  }

  // Handles the X events (the other client's requests) for a while.
  static void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      ::usleep(20000);
    }
  }

  // Runs xclip with the arguments (no shell) while serving the clipboard;
  // its standard output, or nothing when it failed.
  std::optional<std::string> Xclip(std::vector<std::string> args) {
    const std::string out = std::string(::testing::TempDir()) + "xclip_out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    args.insert(args.begin(), "xclip");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      if (waitpid(child, &status, WNOHANG) == child) break;
      Pump(1);
      if (i == 499) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return std::nullopt;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(XClipboard, CopiedShapesReachAnotherClientAsPictureAndText) {
  CMVShape& box = Box(100, 100, 900, 500, u"Hello X");
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  Pump(5);
  const auto targets = Xclip({"-o", "-selection", "clipboard", "-t", "TARGETS"});
  ASSERT_TRUE(targets.has_value());
  EXPECT_NE(targets->find("image/png"), std::string::npos) << *targets;
  EXPECT_NE(targets->find("Mavelin2 Object"), std::string::npos) << *targets;

  const auto png = Xclip({"-o", "-selection", "clipboard", "-t", "image/png"});
  ASSERT_TRUE(png.has_value());
  ASSERT_GT(png->size(), 8u);
  EXPECT_EQ(png->substr(1, 3), "PNG");
  if (const char* keep = std::getenv("MV_X_CLIPBOARD_PNG")) std::ofstream(keep, std::ios::binary) << *png;

  const auto text = Xclip({"-o", "-selection", "clipboard", "-t", "text/plain"});
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "Hello X");
}

TEST_F(XClipboard, TextFromAnotherClientPastesAsATextShape) {
  const std::string file = std::string(::testing::TempDir()) + "xclip_in";
  std::ofstream(file) << "from elsewhere";
  // xclip keeps serving the selection in the background until it loses it.
  ASSERT_TRUE(Xclip({"-i", "-selection", "clipboard", file}).has_value());
  Pump(15);
  // The menus learn of it without anything opening the clipboard first.
  EXPECT_TRUE(Update(mv::cmd::kPaste).enabled);
  EXPECT_TRUE(Update(mv::cmd::kPasteSpecial).enabled);
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  const std::vector<CMVPaint*> all = Members(Page());
  ASSERT_EQ(all.size(), 1u);
  ASSERT_NE(all[0]->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(all[0]->GetTextBlockIfAny()->GetString(), u"from elsewhere");
}

TEST_F(XClipboard, APictureFromAnotherClientPastesAsARasterPicture) {
  CMVShape& box = Box(100, 100, 900, 500);
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  const auto png = Xclip({"-o", "-selection", "clipboard", "-t", "image/png"});
  ASSERT_TRUE(png.has_value());
  const std::string file = std::string(::testing::TempDir()) + "xclip_picture.png";
  std::ofstream(file, std::ios::binary) << *png;
  // The other client takes the clipboard with the picture alone.
  ASSERT_TRUE(Xclip({"-i", "-selection", "clipboard", "-t", "image/png", file}).has_value());
  Pump(5);
  (void)m_view->DeselectAll();
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  const std::vector<CMVPaint*> all = Members(Page());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_NEAR(all[1]->GetWidth(), box.GetWidth(), 30) << "the picture keeps the shape's size on screen";
}

TEST_F(XClipboard, RichTextFromAnotherClientIsOfferedAndPastesAsText) {
  const std::string file = std::string(::testing::TempDir()) + "xclip_in.rtf";
  std::ofstream(file) << R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 rich {\b words}\par})";
  ASSERT_TRUE(Xclip({"-i", "-selection", "clipboard", "-t", "text/rtf", file}).has_value());
  Pump(5);
  std::vector<UINT> offered;
  ASSERT_TRUE(::OpenClipboard(nullptr));  // learns the other client's formats
  for (const CMVPSDlg::Choice& choice : CPasteSpecialCommands::PasteableFormats()) offered.push_back(choice.format);
  ::CloseClipboard();
  ASSERT_EQ(offered, std::vector<UINT>{mv::RtfClipboardFormat()});
  auto* pasteSpecial = m_view->FindExtension<CPasteSpecialCommands>();
  ASSERT_NE(pasteSpecial, nullptr);
  pasteSpecial->PasteFormat(mv::RtfClipboardFormat(), true);
  const std::vector<CMVPaint*> all = Members(Page());
  ASSERT_EQ(all.size(), 1u);
  ASSERT_NE(all[0]->GetTextBlockIfAny(), nullptr);
  EXPECT_NE(all[0]->GetTextBlockIfAny()->GetString().find(u"rich words"), std::u16string::npos);
}

}  // namespace
}  // namespace cmdtests
