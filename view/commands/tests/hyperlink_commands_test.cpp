// Opening, editing and removing hyperlinks; following them through the safe
// opener (a fake launcher here) and to pages of the document.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "view_commands_fixture.h"
#include "core/util/shell_open.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/controls/message_box.h"
#include "text_edit_stand_in.h"
#include "view/commands/hyperlink_commands.h"

namespace commandtests {
namespace {

mv::HyperlinkChoice g_choice;
int g_dialogRuns = 0;
bool ChooseLink(CMavelView&, const CMVHyperLink*, mv::HyperlinkChoice& choice) {
  ++g_dialogRuns;
  choice.link.CopyTargetFrom(g_choice.link);
  choice.followNow = g_choice.followNow;
  return true;
}

class HyperlinkCommands : public CommandsFixture {
 protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    g_dialogRuns = 0;
    g_choice = mv::HyperlinkChoice{};
    mv::SetHyperlinkEditor(ChooseLink);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      questions.push_back(request.text);
      return IDNO;
    });
  }
  void TearDown() override {
    mv::SetHyperlinkEditor(nullptr);
    mv::SetMessageBoxAnswerer(nullptr);
    CommandsFixture::TearDown();
  }
  std::int32_t AddUrl(std::u16string_view address) {
    CMVHyperLink link;
    link.SetUrlTarget(address);
    return Model().GetHyperlinkBook()->AddLink(link);
  }
  std::string TempFile(const char* name, const char* contents, bool executable) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << contents;
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
  }

  std::vector<std::string> launched;
  mv::ScopedShellLauncher launcher{[this](const std::string& target) {
    launched.push_back(target);
    return true;
  }};
  std::vector<std::u16string> questions;
};

TEST_F(HyperlinkCommands, OpenFollowsAnAddressThroughTheSafeOpener) {
  CMVShape& a = Box(0, 0, 400, 200);
  a.SetHyperlink(AddUrl(u"https://example.org/plan"), nullptr);
  Select({&a});
  EXPECT_EQ(Update(mv::kCmdOpenHyperlink).enabled, 1);
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(launched, std::vector<std::string>{"https://example.org/plan"});
  EXPECT_EQ(g_dialogRuns, 0);

  // A document's address that would run a program is never handed on.
  a.SetHyperlink(AddUrl(u"file:///usr/bin/xterm"), nullptr);
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(launched.size(), 1u);
}

TEST_F(HyperlinkCommands, OpenWithoutALinkRunsTheDialogAndEqualLinksShareARecord) {
  CMVShape& a = Box(0, 0, 400, 200);
  CMVShape& b = Box(600, 0, 1000, 200);
  Select({&a});
  EXPECT_EQ(Update(mv::kCmdOpenHyperlink).enabled, 0);
  EXPECT_EQ(Update(mv::kCmdRemoveHyperlink).enabled, 0);
  EXPECT_EQ(Update(mv::kCmdEditHyperlink).enabled, 1);
  g_choice.link.SetUrlTarget(u"mailto:team@example.org");
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(g_dialogRuns, 1);
  ASSERT_NE(a.GetHyperlink(), 0);
  EXPECT_TRUE(launched.empty()) << "not followed unless asked";

  Select({&b});
  g_choice.followNow = true;
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  EXPECT_EQ(b.GetHyperlink(), a.GetHyperlink()) << "one record for both";
  EXPECT_EQ(launched, std::vector<std::string>{"mailto:team@example.org"});

  ASSERT_TRUE(Run(mv::kCmdRemoveHyperlink));
  EXPECT_EQ(b.GetHyperlink(), 0);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(b.GetHyperlink(), a.GetHyperlink());
}

TEST_F(HyperlinkCommands, FileLinksOpenPlainFilesAndNeverPrograms) {
  const std::string notes = TempFile("notes.txt", "plain text\n", false);
  const std::string script = TempFile("run-me.sh", "#!/bin/sh\necho hi\n", true);
  CMVShape& a = Box(0, 0, 400, 200);
  Select({&a});
  CMVHyperLink file;
  file.SetFileTarget(std::u16string(notes.begin(), notes.end()), false, -1, -1);
  a.SetHyperlink(Model().GetHyperlinkBook()->AddLink(file), nullptr);
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(launched, std::vector<std::string>{notes});
  EXPECT_TRUE(questions.empty());

  CMVHyperLink program;
  program.SetFileTarget(std::u16string(script.begin(), script.end()), false, -1, -1);
  a.SetHyperlink(Model().GetHyperlinkBook()->AddLink(program), nullptr);
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(launched.size(), 1u) << "an executable named by a document is not started";
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], mv::CantOpenLinkedFileText(std::u16string(script.begin(), script.end())));
  EXPECT_EQ(g_dialogRuns, 0) << "No leaves the link as it was";
}

TEST_F(HyperlinkCommands, PageLinksFindTheShapeOnItsCurrentPage) {
  CMVPage& second = Model().AddPage(u"Page-2");
  auto made = CMVShape::CreateAtPoint(&second, static_cast<std::uint32_t>(Model().NewObjectId()), 5000, 6000);
  made->AddRectangleGeometry(5000, 6000, 5400, 6300);
  auto& moved = static_cast<CMVShape&>(Model().AddObject(std::move(made), second, -1, nullptr));
  CMVShape& a = Box(0, 0, 400, 200);
  CMVHyperLink link;
  // The link still names the first page, where the shape once was.
  link.SetPageTarget(Page().GetId(), static_cast<std::int32_t>(moved.GetId()));
  a.SetHyperlink(Model().GetHyperlinkBook()->AddLink(link), nullptr);
  Select({&a});
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(m_view->GetShownPageId(), second.GetId());
  const POINT centre = m_view->GetTool().DocToDevice(MVDPoint{5200, 6150}, true);
  EXPECT_NEAR(centre.x, kClientWidth / 2, 2) << "the shape is brought to the centre";
  EXPECT_NEAR(centre.y, kClientHeight / 2, 2);

  // A shape that is gone: the page is still shown.
  CMVHyperLink gone;
  gone.SetPageTarget(Page().GetId(), 987654);
  auto* commands = m_view->FindExtension<CHyperlinkCommands>();
  EXPECT_TRUE(commands->FollowHyperlink(&gone));
  EXPECT_EQ(m_view->GetShownPageId(), Page().GetId());
  EXPECT_FALSE(commands->FollowHyperlinkById(0));
}

TEST_F(HyperlinkCommands, InTheEditorRemoveTakesTheWholeLinkedRun) {
  CMVShape& a = Box(0, 0, 800, 300, u"see the plan here");
  Select({&a});
  const std::int32_t id = AddUrl(u"https://example.org/plan");
  TextEditStandIn standIn(*m_view);
  CMVText& text = *a.GetTextBlockIfAny();
  ASSERT_TRUE(standIn.Editor().Begin(&text, false, false));
  standIn.Editor().SetSelection(4, 12, false);
  auto* commands = m_view->FindExtension<CHyperlinkCommands>();
  commands->SetHyperlink(id);
  standIn.Editor().SetSelection(6, 6, false);  // the caret inside "the plan"
  EXPECT_EQ(commands->GetCurrentHyperlinkId(), id);
  EXPECT_EQ(Update(mv::kCmdRemoveHyperlink).enabled, 1);
  ASSERT_TRUE(Run(mv::kCmdRemoveHyperlink));
  for (std::int32_t i = 0; text.GetCharacter(i) != nullptr; ++i) EXPECT_EQ(text.GetCharacter(i)->GetHyperlink(), 0);
  EXPECT_EQ(a.GetHyperlink(), 0) << "the shape's own link is not the target while editing";
}

}  // namespace
}  // namespace commandtests
