// The hyperlink dialog run by the view's Edit Hyperlink command with
// scripted keys: each kind of link set as one undo step, saved, read back
// and followed (files and addresses through a fake of the safe opener).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util/shell_open.h"
#include "dialogs/app_message_box.h"
#include "dialogs/dialog_resources.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "view/commands/hyperlink_dialog_runner.h"
#include "view_commands_fixture.h"

namespace commandtests {
namespace {

class LinkTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    switch (number) {
      case 320: return u"None";
      case 386: return u"Link to the file is not valid!";
      default: return {};
    }
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

class Remembered : public mv::HyperlinkHistories {
 public:
  std::vector<std::u16string> Addresses() const override { return addresses; }
  std::vector<mv::HyperlinkFileEntry> Files() const override { return files; }
  void AddAddress(const std::u16string& address) override { addresses.push_back(address); }
  void AddFile(const mv::HyperlinkFileEntry& entry) override { files.push_back(entry); }
  std::vector<std::u16string> addresses;
  std::vector<mv::HyperlinkFileEntry> files;
};

class HyperlinkDialogCommand : public CommandsFixture {
 protected:
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    // Another suite of this program may have registered them already.
    const mv::Status registered = mv::RegisterDialogResources();
    ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  }
  void SetUp() override {
    CommandsFixture::SetUp();
    mv::SetDialogServices(&m_texts);
    mv::SetHyperlinkEditor(mv::RunHyperlinkDialog);
    mv::SetHyperlinkHistories(&m_remembered);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_messages.push_back(request.text);
      return IDNO;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetHyperlinkHistories(nullptr);
    mv::SetHyperlinkEditor(nullptr);
    mv::SetDialogServices(nullptr);
    CommandsFixture::TearDown();
  }

  static void Alt(UINT key) {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key(key);
    mv::input::KeyUp(VK_MENU);
  }
  // The link of `shape` after the model went through a file and back.
  CMVHyperLink SavedAndReadBack(CMVShape& shape) {
    const std::string path = ::testing::TempDir() + "hyperlink_dialog_command.mvd";
    EXPECT_TRUE(mv::SaveDocumentFile(Model(), path).ok());
    auto read = mv::OpenDocumentFile(path);
    EXPECT_TRUE(read.ok());
    if (!read.ok()) return {};
    CMVDocument& copy = *read.value();
    CMVSIOwner* owner = copy.FindShapeById(static_cast<std::int32_t>(shape.GetId()));
    CMVPaint* paint = owner ? owner->AsPaint() : nullptr;
    EXPECT_NE(paint, nullptr);
    const CMVHyperLink* link = paint ? copy.GetHyperlinkBook()->FindLink(paint->GetHyperlink()) : nullptr;
    EXPECT_NE(link, nullptr);
    CMVHyperLink result;
    if (link) result.CopyTargetFrom(*link);
    return result;
  }

  LinkTexts m_texts;
  Remembered m_remembered;
  std::vector<std::u16string> m_messages;
  std::vector<std::string> m_launched;
  mv::ScopedShellLauncher m_launcher{[this](const std::string& target) {
    m_launched.push_back(target);
    return true;
  }};
};

TEST_F(HyperlinkDialogCommand, AddressIsSetAsOneUndoStepSavedAndFollowed) {
  CMVShape& a = Box(0, 0, 400, 200);
  Select({&a});
  Alt('I');  // Internet address
  mv::input::Key(VK_TAB);
  mv::input::Text(u"https://example.org/plan");
  mv::input::Key(VK_RETURN);
  const int before = Model().GetUndoManager().GetGroupCount();
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  ASSERT_NE(a.GetHyperlink(), 0);
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), before + 1);
  EXPECT_EQ(m_remembered.addresses, std::vector<std::u16string>{u"https://example.org/plan"});

  const CMVHyperLink back = SavedAndReadBack(a);
  EXPECT_EQ(back.GetKind(), CMVHyperLink::kUrl);
  ASSERT_NE(back.GetTargetString(), nullptr);
  EXPECT_EQ(*back.GetTargetString(), u"https://example.org/plan");

  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(m_launched, std::vector<std::string>{"https://example.org/plan"});

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(a.GetHyperlink(), 0);
}

TEST_F(HyperlinkDialogCommand, FileLinkIsSavedAndOpenedThroughTheSafeOpenerOnly) {
  const std::string plain = ::testing::TempDir() + "linked_notes.txt";
  std::ofstream(plain) << "notes";
  const std::string program = ::testing::TempDir() + "linked_tool.sh";
  std::ofstream(program) << "#!/bin/sh\necho hi\n";
  ::chmod(program.c_str(), 0755);

  CMVShape& a = Box(0, 0, 400, 200);
  Select({&a});
  Alt('F');  // File or application
  mv::input::Key(VK_TAB);
  mv::input::Text(std::u16string(plain.begin(), plain.end()));
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  EXPECT_TRUE(m_messages.empty());
  const CMVHyperLink back = SavedAndReadBack(a);
  EXPECT_EQ(back.GetKind(), CMVHyperLink::kFile);
  EXPECT_FALSE(back.IsLocalFile());
  EXPECT_EQ(back.GetPageIdField(), -1);
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  ASSERT_EQ(m_launched.size(), 1u);
  EXPECT_EQ(m_launched[0], std::filesystem::canonical(plain).string());

  // A program named by the link is never started: the opener refuses it
  // and the user is asked whether to fix the link (No here).
  Alt('F');
  mv::input::Key(VK_TAB);
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key('A');
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Text(std::u16string(program.begin(), program.end()));
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(m_launched.size(), 1u);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_NE(m_messages[0].find(u"Can't open linked file"), std::u16string::npos);
}

TEST_F(HyperlinkDialogCommand, PageLinkGoesToThePageAndIsKeptInTheFile) {
  CMVPage& second = Model().AddPage(u"Page-2");
  CMVShape& a = Box(0, 0, 400, 200);
  Select({&a});
  Alt('C');  // Current document
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_DOWN);  // the second page
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  const CMVHyperLink back = SavedAndReadBack(a);
  EXPECT_EQ(back.GetKind(), CMVHyperLink::kPage);
  EXPECT_EQ(back.GetTargetPageId(), second.GetId());
  EXPECT_EQ(back.GetTargetObjectId(), -1);
  ASSERT_TRUE(Run(mv::kCmdOpenHyperlink));
  EXPECT_EQ(m_view->GetShownPageId(), second.GetId());
  EXPECT_TRUE(m_launched.empty());
}

TEST_F(HyperlinkDialogCommand, ExistingLinkIsShownAndNoHyperlinkRemovesIt) {
  CMVShape& a = Box(0, 0, 400, 200);
  CMVHyperLink link;
  link.SetUrlTarget(u"https://example.org/old");
  a.SetHyperlink(Model().GetHyperlinkBook()->AddLink(link), nullptr);
  Select({&a});
  // Cancel keeps it; the dialog showed the address (Enter keeps it too).
  mv::input::Key(VK_ESCAPE);
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  const std::int32_t kept = a.GetHyperlink();
  EXPECT_NE(kept, 0);
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  EXPECT_EQ(a.GetHyperlink(), kept) << "an equal link reuses its record";
  Alt('N');  // No hyperlink
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdEditHyperlink));
  EXPECT_EQ(a.GetHyperlink(), 0);
}

TEST(HyperlinkDialogMapping, RecordsAndDialogKindsRoundTrip) {
  CMVHyperLink file, url, page;
  file.SetFileTarget(u"..\\plans\\a.mvd", true, 7, 12);
  url.SetUrlTarget(u"mailto:ann@example.org");
  page.SetPageTarget(3, -1);
  const std::pair<const CMVHyperLink*, std::int32_t> cases[] = {{&file, CMVHyperlinkDlg::kFileLink},
                                                                {&url, CMVHyperlinkDlg::kAddressLink},
                                                                {&page, CMVHyperlinkDlg::kPageLink},
                                                                {nullptr, CMVHyperlinkDlg::kNoLink}};
  for (const auto& [link, kind] : cases) {
    CMVHyperlinkDlg dialog;
    mv::FillHyperlinkDialog(dialog, link);
    EXPECT_EQ(dialog.m_kind, kind);
    const CMVHyperLink made = mv::LinkFromHyperlinkDialog(dialog);
    if (link == nullptr)
      EXPECT_EQ(made.GetKind(), CMVHyperLink::kNone);
    else
      EXPECT_TRUE(made.IsEqual(*link)) << "kind " << kind;
  }
}

}  // namespace
}  // namespace commandtests
