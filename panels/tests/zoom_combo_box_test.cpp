// The zoom box of the standard toolbar: its entries, its text after the
// zoom commands, completion while typing and typed zooms applied.
#include "panels/zoom_combo_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/tests/page_window_fixture.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"
#include "view/commands/zoom_commands.h"

namespace mv::paneltests {
namespace {

std::u16string TextOf(HWND window) {
  char16_t text[64] = {};
  ::GetWindowTextW(window, text, 64);
  return text;
}

class ZoomComboBoxTest : public PageWindowFixture {
 protected:
  void SetUp() override {
    PageWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_bar.Create(m_frame));
    mv::AddZoomComboBox(m_bar);
    std::vector<CMVSToolbarButton*> buttons;
    CMVSToolBar::GetCommandButtons(mv::kCmdZoomCombo, buttons);
    ASSERT_EQ(buttons.size(), 1u);
    m_button = dynamic_cast<CZoomComboBoxButton*>(buttons[0]);
    ASSERT_NE(m_button, nullptr);
    m_button->AttachToParent(&m_bar);
    ASSERT_NE(m_button->control, nullptr);
  }
  void TearDown() override {
    if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
    PageWindowFixture::TearDown();
  }

  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> out;
    for (const CString& text : m_button->itemTexts) out.emplace_back(text.GetString());
    return out;
  }
  // What the toolbar's idle pass asks of the active view.
  void UpdateText() {
    CCmdUI ui;
    ui.m_nID = mv::kCmdZoomCombo;
    (void)View().OnCmdMsg(mv::kCmdZoomCombo, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  }
  void Type(const char16_t* text) {
    ::SetWindowTextW(m_button->control, text);
    (void)m_button->HandleControlNotify(CBN_EDITUPDATE);
  }
  void PressEnter() { ASSERT_TRUE(View().OnCmdMsg(mv::kCmdZoomCombo, CBN_SELENDOK, nullptr, nullptr)); }

  CMVSToolBar m_bar;
  CZoomComboBoxButton* m_button = nullptr;
};

TEST_F(ZoomComboBoxTest, ActivationFillsTheListForTheViewsKindAndDeactivationForgetsTheDocument) {
  auto* link = View().FindExtension<CZoomListLink>();
  ASSERT_NE(link, nullptr);
  mv::SetZoomListDocument(nullptr);
  link->OnViewActivation(TRUE, &View(), nullptr);
  EXPECT_EQ(mv::GetZoomListDocument(), m_doc);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"400%", u"200%", u"150%", u"125%", u"100%", u"75%", u"50%",
                                                     u"Last", u"Page", u"Width", u"All Objects"}));
  EXPECT_EQ(::SendMessageW(m_button->control, CB_GETCOUNT, 0, 0), CZoomComboBoxButton::kEntryCount);
  EXPECT_EQ(m_button->selection, CZoomComboBoxButton::kDefaultEntry);
  // A group's window names its fit entry after the group.
  mv::RefillZoomBoxes(true);
  EXPECT_EQ(Entries()[8], u"Group");
  EXPECT_EQ(Entries().size(), 11u) << "filled afresh, not added to";
  link->OnViewActivation(FALSE, nullptr, &View());
  EXPECT_EQ(mv::GetZoomListDocument(), nullptr);
}

TEST_F(ZoomComboBoxTest, TheBoxShowsTheZoomTheCommandsSet) {
  struct Case {
    UINT command;
    const char16_t* shown;
  };
  for (const Case& c : {Case{mv::kCmdZoom200, u"200%"}, Case{mv::kCmdZoom75, u"75%"}, Case{mv::kCmdZoom400, u"400%"}}) {
    ASSERT_TRUE(View().OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr));
    UpdateText();
    EXPECT_EQ(TextOf(m_button->control), c.shown);
  }
  ASSERT_TRUE(View().SetZoom(0.333));
  m_button->RefreshFromView(false);
  EXPECT_EQ(TextOf(m_button->control), u"33%");
}

TEST_F(ZoomComboBoxTest, TypingCompletesNamesAndATypedZoomIsApplied) {
  m_button->Fill(false);
  Type(u"W");
  EXPECT_EQ(TextOf(m_button->control), u"Width");
  const LRESULT selection = ::SendMessageW(m_button->control, CB_GETEDITSEL, 0, 0);
  EXPECT_EQ(LOWORD(selection), 1) << "the completed letters stay selected";
  EXPECT_EQ(HIWORD(selection), 5);
  PressEnter();
  const double width = View().GetZoom();
  const RECT page = View().GetPageClientRect();
  const RECT client = View().GetClientArea();
  EXPECT_NEAR(page.left + page.right, client.right, 4) << "the page's width fills the window";

  // A number is left as typed, and replaces the entry completed before.
  Type(u"1");
  EXPECT_EQ(TextOf(m_button->control), u"1");
  Type(u"150");
  PressEnter();
  EXPECT_DOUBLE_EQ(View().GetZoom(), 1.5);
  EXPECT_NE(width, 1.5);
}

}  // namespace
}  // namespace mv::paneltests
