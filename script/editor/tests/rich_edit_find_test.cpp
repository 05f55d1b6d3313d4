// Find and replace in the source view, driven as the find dialog drives it,
// and the go-to-line command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/find_replace_dlg.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "script/editor/rich_edit_view.h"

namespace {

class FindTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    switch (number) {
      case 344: return u"Go to line number:";
      case 383: return u"Text \"%s\" not found.";
      case 559: return u"No one matches found.";
      case 560: return u"Passed the end of the file.";
      default: return {};
    }
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

// The dialog as it is after a request: nothing changed since.
class SentDialog : public CMVFindReplaceDlg {
 public:
  void Sent() { m_changed = false; }
};

class RichEditFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::ClearResources();
    InitCommonControls();
    ASSERT_TRUE(mv::RegisterDialogResources().ok());
    mv::SetScreenSize(800, 600);
    mv::SetDialogServices(&m_texts);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &m_parent, 1));
    mv::PumpMessages();
  }
  void TearDown() override {
    m_view.DestroyWindow();
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetDialogServices(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
  }
  // One press of a button of the find dialog with these settings.
  void Request(std::int32_t action, const char16_t* find, const char16_t* replace = u"", bool backward = false) {
    FindReplaceState state;
    state.findText = find;
    state.replaceText = replace;
    state.backward = backward;
    state.action = action;
    // The dialog flags a new text or direction as a change.
    const FindReplaceState& last = m_dialog.GetState();
    const bool changed = last.findText != state.findText || last.backward != state.backward;
    m_dialog.LoadState(state);
    if (!changed) m_dialog.Sent();
    EXPECT_EQ(m_view.OnFindReplaceRequest(m_dialog), 1);
    m_dialog.Sent();
  }
  std::pair<int, int> Selection() {
    int start = 0, end = 0;
    m_view.GetSelection(start, end);
    return {start, end};
  }

  FindTexts m_texts;
  std::vector<std::u16string> m_boxes;
  CWnd m_parent;
  CMVRichEditView m_view;
  SentDialog m_dialog;
};

TEST_F(RichEditFindTest, FindRunsOffTheEndOnceThenStartsAgain) {
  m_view.SetText(u"Dim total\r\nPrint Total");
  Request(FindReplaceState::kFindNext, u"total");
  EXPECT_EQ(Selection(), std::make_pair(4, 9));
  Request(FindReplaceState::kFindNext, u"total");
  EXPECT_EQ(Selection(), std::make_pair(16, 21)) << "letter case ignored";
  EXPECT_TRUE(m_boxes.empty());
  Request(FindReplaceState::kFindNext, u"total");
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"Passed the end of the file.");
  EXPECT_EQ(Selection(), std::make_pair(16, 21)) << "the selection stays";
  Request(FindReplaceState::kFindNext, u"total");
  EXPECT_EQ(Selection(), std::make_pair(4, 9)) << "again from the top";
  // Searching backward from there goes round to the last one.
  Request(FindReplaceState::kFindNext, u"total", u"", true);
  Request(FindReplaceState::kFindNext, u"total", u"", true);
  EXPECT_EQ(Selection(), std::make_pair(16, 21));
}

TEST_F(RichEditFindTest, MissingTextIsReportedByName) {
  m_view.SetText(u"Sub Main\r\nEnd Sub");
  Request(FindReplaceState::kFindNext, u"Loop");
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"Text \"Loop\" not found.");
}

TEST_F(RichEditFindTest, ReplaceChangesOnlyASelectedMatch) {
  m_view.SetText(u"a = 1\r\nb = a + a");
  m_view.SetSelection(0, 0);
  Request(FindReplaceState::kReplace, u"a", u"x");
  EXPECT_EQ(m_view.GetText(), u"a = 1\r\nb = a + a") << "nothing selected: only moved to the match";
  EXPECT_EQ(Selection(), std::make_pair(0, 1));
  Request(FindReplaceState::kReplace, u"a", u"x");
  EXPECT_EQ(m_view.GetText(), u"x = 1\r\nb = a + a");
  EXPECT_EQ(Selection(), std::make_pair(10, 11)) << "on to the next match";
  EXPECT_TRUE(m_view.IsTextModified());
}

TEST_F(RichEditFindTest, ReplaceAllKeepsTheCaretOnItsLine) {
  m_view.SetText(u"x\r\naaa\r\na");
  m_view.SetSelection(5, 5);  // line 1, column 3
  Request(FindReplaceState::kReplaceAll, u"a", u"b");
  EXPECT_EQ(m_view.GetText(), u"x\r\nbbb\r\nb");
  EXPECT_EQ(Selection(), std::make_pair(5, 5));
  // A replacement holding the find text is not searched again; the
  // shorter line clamps the caret's column.
  Request(FindReplaceState::kReplaceAll, u"bbb", u"bbbb");
  EXPECT_EQ(m_view.GetText(), u"x\r\nbbbb\r\nb");
  m_view.SetSelection(5, 5);
  Request(FindReplaceState::kReplaceAll, u"bbbb", u"c");
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  EXPECT_TRUE(m_boxes.empty());
  Request(FindReplaceState::kReplaceAll, u"zzz", u"c");
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"No one matches found.");
}

TEST_F(RichEditFindTest, FindDialogStartsWithTheSelectedText) {
  m_view.SetText(u"Call Draw(x)\r\nNext");
  m_view.SetSelection(5, 16);  // "Draw(x)", the line end and "Ne"
  EXPECT_EQ(m_view.PrepareFindSettings().findText, u"Draw(x)");
}

TEST_F(RichEditFindTest, GoToLineCommandAsksFromTheCaretLine) {
  m_view.SetText(u"one\r\ntwo\r\nthree\r\nfour");
  m_view.SetSelection(5, 5);
  // The dialog shows line 2 selected: typing replaces it.
  mv::input::Text(u"4");
  mv::input::Key(VK_RETURN);
  m_view.SendMessage(WM_COMMAND, CMVRichEditView::kGoToLine);
  EXPECT_EQ(m_view.CaretLine(), 3);
  mv::input::Key(VK_ESCAPE);
  m_view.SendMessage(WM_COMMAND, CMVRichEditView::kGoToLine);
  EXPECT_EQ(m_view.CaretLine(), 3) << "cancelled: the caret stays";
}

}  // namespace
