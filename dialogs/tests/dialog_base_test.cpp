// The dialog base: F1 and the help button through the help-topic table,
// the manual paths, the application message boxes, context menus from the
// resources, and the property sheet base with its own help button.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/mv_dialog.h"
#include "dialogs/mv_property_sheet.h"
#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/win_errors.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"

namespace {

using mvtest::DialogTest;

using DialogHelp = DialogTest;

TEST_F(DialogHelp, F1AndTheHelpButtonOpenTheTopicOfTheTemplate) {
  {
    CMVDialog dialog(492);
    mv::input::Key(VK_F1);
    mv::input::Key(VK_ESCAPE);
    dialog.DoModal();
  }
  ASSERT_EQ(m_help.size(), 1u);
  EXPECT_EQ(m_help[0].manual, u"/opt/mavelin/manuals/Mavelin Help.chm");
  EXPECT_EQ(m_help[0].topicUrl, u"/opt/mavelin/manuals/Mavelin Help.chm::/DlgMSnapGlueSet.htm");

  // The help button (control 1399) does the same, through BN_CLICKED.
  CMVDialog dialog(492);
  ASSERT_TRUE(dialog.Create(492));
  ASSERT_NE(dialog.GetHelpButton(), nullptr);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kHelpButtonId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(dialog.GetDlgItem(kHelpButtonId)->GetSafeHwnd()));
  EXPECT_EQ(m_help.size(), 2u);
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.GetHelpButton(), nullptr);
}

TEST_F(DialogHelp, IdsWithoutARowOpenNothingAndAnEmptyTopicOpensTheManualStart) {
  {
    CMVDialog dialog(6001);
    mv::input::Key(VK_F1);
    mv::input::Key(VK_ESCAPE);
    dialog.DoModal();
  }
  EXPECT_TRUE(m_help.empty());

  CMVDialog start(6000);  // no help button in its template: F1 still works
  mv::input::Key(VK_F1);
  mv::input::Key(VK_ESCAPE);
  start.DoModal();
  ASSERT_EQ(m_help.size(), 1u);
  EXPECT_EQ(m_help[0].topicUrl, u"");
  EXPECT_EQ(m_help[0].manual, u"/opt/mavelin/manuals/Mavelin Help.chm");
}

TEST_F(DialogHelp, ManualPaths) {
  struct Case {
    const char* name;
    std::u16string helpFolder;
    std::u16string topic;
    const char16_t* manual;
    const char16_t* prefix;
    std::u16string wantManual;
    std::u16string wantUrl;
  };
  const Case cases[] = {
      {"suite manual from the program's Help folder", u"/opt/mavelin/manuals/", u"", u"Mavelin Suite Manual", nullptr,
       u"/opt/mavelin/Help/Mavelin Suite Manual.chm", u""},
      {"folder without a trailing separator gets one", u"/srv/help", u"A.htm", nullptr, nullptr,
       u"/srv/help/Mavelin Help.chm", u"/srv/help/Mavelin Help.chm::/A.htm"},
      {"a given prefix replaces ::/", u"/srv/help/", u"A.htm", u"Basic", u"::/ref/",
       u"/srv/help/Basic.chm", u"/srv/help/Basic.chm::/ref/A.htm"},
      {"no prefix with an empty topic", u"/srv/help/", u"", nullptr, u"::/ref/", u"/srv/help/Mavelin Help.chm", u""},
      {"an empty manual name means the default", u"/srv/help/", u"B.htm", u"", nullptr,
       u"/srv/help/Mavelin Help.chm", u"/srv/help/Mavelin Help.chm::/B.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_help.clear();
    m_services.helpFolder = c.helpFolder;
    OpenHelpManual(c.topic, c.manual, c.prefix);
    ASSERT_EQ(m_help.size(), 1u);
    EXPECT_EQ(m_help[0].manual, c.wantManual);
    EXPECT_EQ(m_help[0].topicUrl, c.wantUrl);
  }
}

TEST(DialogHelpTable, FirstRowDecidesAndEveryDocumentPageHasATopic) {
  ASSERT_NE(FindDialogHelpTopic(504), nullptr);
  EXPECT_EQ(FindDialogHelpTopic(504)->topic, u"DlgMPalette.htm");
  for (int id : {112, 110, 114, 115, 18903, 523}) EXPECT_EQ(FindDialogHelpTopic(id)->topic, u"DlgMDocProp.htm") << id;
  EXPECT_EQ(FindDialogHelpTopic(256), nullptr);  // the progress window has no help
  EXPECT_EQ(DialogHelpTopicTable().size(), 55u);
}

using MessageBoxes = DialogTest;

TEST_F(MessageBoxes, CaptionFallsBackFromTheApplicationTitleToMavelin) {
  AppMessageBox(u"one", MB_OK);
  const std::string_view title = "strings\n  57344 \"Mavelin Prime\"\nend\n";
  const mv::ResourceBundle bundle{"title", {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()}, {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  AppMessageBox(u"two", MB_OK);
  AppMessageBox(u"three", MB_OK, 0, u"Own caption");
  ASSERT_EQ(m_boxes.size(), 3u);
  EXPECT_EQ(m_boxes[0].caption, u"Mavelin");
  EXPECT_EQ(m_boxes[1].caption, u"Mavelin Prime");
  EXPECT_EQ(m_boxes[2].caption, u"Own caption");
  EXPECT_FALSE(m_boxes[0].owned);  // no main window: an ownerless box
}

TEST_F(MessageBoxes, SystemErrorShowsTheSystemTextThenTheProgramText) {
  SetLastError(ERROR_ACCESS_DENIED);
  ShowSystemErrorMessage(287, true);
  ShowSystemErrorMessage(0, true);
  ShowSystemErrorMessage(287, false);
  ASSERT_EQ(m_boxes.size(), 4u);
  EXPECT_EQ(m_boxes[0].text, u"Access is denied.");
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(m_boxes[1].text, u"The file could not be written.");
  EXPECT_EQ(m_boxes[1].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_EQ(m_boxes[2].text, u"Access is denied.");
  EXPECT_EQ(m_boxes[3].text, u"The file could not be written.");
}

TEST_F(MessageBoxes, TextsComeFromTheApplicationThenTheStringResources) {
  const std::string_view strings = "strings\n  700 \"From the resources\"\nend\n";
  const mv::ResourceBundle bundle{"s", {reinterpret_cast<const std::uint8_t*>(strings.data()), strings.size()}, {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  AppMessageBoxById(897, MB_OK);
  AppMessageBoxById(700, MB_OK);
  AppMessageBoxById(701, MB_OK);
  ASSERT_EQ(m_boxes.size(), 3u);
  EXPECT_EQ(m_boxes[0].text, u"Invalid password or user name!");
  EXPECT_EQ(m_boxes[1].text, u"From the resources");
  EXPECT_EQ(m_boxes[2].text, u"");
}

// A sheet whose page asks for the standard Help button and whose help id
// is the active page's template number.
DLGTEMPLATEW PageTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 150;
  t.cy = 60;
  t.title = u"General";
  return t;
}

class ProbeSheet : public CMVPropertySheet {
 public:
  explicit ProbeSheet(bool withoutApply) : CMVPropertySheet(u"Document properties"), m_page(PageTemplate()) {
    m_page.m_psp.dwFlags |= PSP_HASHELP;
    AddPage(&m_page);
    if (withoutApply) RemoveApplyButton();
  }
  int GetHelpId() override { return GetActiveIndex() == 0 ? 112 : m_helpId; }
  BOOL OnInitDialog() override {
    const BOOL result = CMVPropertySheet::OnInitDialog();
    const auto rectOf = [this](int id) {
      RECT r{};
      if (HWND w = ::GetDlgItem(m_hWnd, id)) {
        ::GetWindowRect(w, &r);
        ScreenToClient(&r);
      }
      return r;
    };
    m_ok = rectOf(IDOK);
    m_help = rectOf(kHelpButtonId);
    m_hasApply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW) != nullptr;
    m_hasStandardHelp = ::GetDlgItem(m_hWnd, IDHELP) != nullptr;
    return result;
  }

  CPropertyPage m_page;
  RECT m_ok{}, m_help{};
  bool m_hasApply = false;
  bool m_hasStandardHelp = true;
};

using PropertySheetBase = DialogTest;

TEST_F(PropertySheetBase, HelpButtonIsASquareOnTheOkLineAndF1UsesTheActivePage) {
  ProbeSheet sheet(false);
  mv::input::Key(VK_F1);
  mv::input::Key(VK_ESCAPE);
  sheet.DoModal();
  const int side = sheet.m_ok.bottom - sheet.m_ok.top;
  EXPECT_GT(side, 0);
  EXPECT_EQ(sheet.m_help.left, 6);
  EXPECT_EQ(sheet.m_help.top, sheet.m_ok.top);
  EXPECT_EQ(sheet.m_help.right - sheet.m_help.left, side);
  EXPECT_EQ(sheet.m_help.bottom - sheet.m_help.top, side);
  EXPECT_TRUE(sheet.m_hasApply);
  EXPECT_FALSE(sheet.m_hasStandardHelp);
  ASSERT_EQ(m_help.size(), 1u);
  EXPECT_EQ(m_help[0].topicUrl, u"/opt/mavelin/manuals/Mavelin Help.chm::/DlgMDocProp.htm");
}

TEST_F(PropertySheetBase, RemoveApplyButtonDropsApply) {
  ProbeSheet sheet(true);
  mv::input::Key(VK_ESCAPE);
  sheet.DoModal();
  EXPECT_FALSE(sheet.m_hasApply);
  EXPECT_FALSE(sheet.m_hasStandardHelp);
}

}  // namespace

namespace {

// A window that notes the commands it receives.
class CommandSink : public CDialog {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  std::vector<int> commands;
};

using ContextMenus = mvtest::DialogTest;

TEST_F(ContextMenus, ChosenCommandGoesToTheFirstNonChildAncestor) {
  const std::string_view menu =
      "menu 2516\n  popup \"Library\"\n    item \"&Open\" 40001\n    item \"&Close\" 40002\n  end\nend\n";
  const mv::ResourceBundle bundle{"menu", {reinterpret_cast<const std::uint8_t*>(menu.data()), menu.size()}, {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  CommandSink owner;
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 100;
  t.cy = 60;
  DLGITEMTEMPLATEW item;
  item.windowClass = WC_STATICW;
  item.id = 10;
  item.style = WS_CHILD | WS_VISIBLE;
  item.cx = 50;
  item.cy = 10;
  t.items.push_back(item);
  ASSERT_TRUE(owner.CreateIndirect(t));
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  TrackContextMenuFromResource(2516, 20, 20, owner.GetDlgItem(10));
  mv::PumpMessages();
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0], 40002);
  TrackContextMenuFromResource(9999, 20, 20, &owner);  // no such menu: nothing happens
  owner.DestroyWindow();
}

}  // namespace
