// The dynamic help pane in its help bar: topics recorded by commands show at
// the next idle pass, only while the pane is visible and only when they
// changed; Back and Forward driven by the mouse; links followed only to
// pages inside the help folder; the help bar kept with the panel layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dialogs/app_message_box.h"
#include "panels/dock_dynamic_help.h"
#include "panels/dock_form_factory.h"
#include "fileformat/xml/help_page.h"
#include "panels/panel_layout.h"
#include "panels/tests/panel_fixture.h"
#include "platform/base/utf16.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"

namespace mv::paneltests {
namespace {

namespace fs = std::filesystem;

class HelpFolderServices final : public mv::DialogServices {
 public:
  std::u16string AppString(int) const override { return {}; }
  std::u16string HelpFolder() const override { return folder; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
  std::u16string folder;
};

std::string HelpPageHtml(const std::string& title, const std::string& body) {
  return "<html><head><title>" + title + "</title><script>document.write('x')</script></head><body><h1>" + title +
         "</h1>" + body + "</body></html>";
}

class DynamicHelp : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    mv::help::ResetTopic();
    m_help = m_dir / "Help";
    const fs::path topics = m_help / "ContextHelp";
    fs::create_directories(topics);
    fs::create_directories(m_help / "Guide");
    Write(topics / "TBDrawSelect.htm", HelpPageHtml("Select", "<p>Picks <b>shapes</b>.</p>"));
    Write(topics / "TBMainRectangle.htm", HelpPageHtml("Rectangle", "<p>Draws boxes.</p>"));
    Write(topics / "tbMainNew.htm",
          HelpPageHtml("New", "<p><a href='TBMainRectangle.htm'>rectangle</a> <a href='../Guide/intro.htm'>guide</a> "
                      "<a href='../../secret.htm'>secret</a> <a href='https://www.example.org/'>web</a></p>"));
    Write(topics / "sub page.htm", HelpPageHtml("Spaced", ""));
    Write(topics / "notes.txt", "not a page");
    Write(m_help / "Guide" / "intro.htm", HelpPageHtml("Guide", ""));
    Write(m_dir / "secret.htm", HelpPageHtml("Secret", ""));
    fs::create_symlink(m_dir / "secret.htm", topics / "escape.htm");
    m_services.folder = mv::Utf8ToUtf16(m_help.string());
    mv::SetDialogServices(&m_services);
  }
  void TearDown() override {
    mv::SetDialogServices(nullptr);
    mv::help::ResetTopic();
    PanelFixture::TearDown();
  }
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  CDockDynamicHelp& MakeHelpBar() {
    CreateHelpBar(m_frame);
    Settle();
    CDockDynamicHelp* pane = CDockDynamicHelp::Current();
    EXPECT_NE(pane, nullptr);
    return *pane;
  }
  static std::u16string ShownTitle(CDockDynamicHelp& pane) { return pane.Browser().CurrentPage().title; }
  // A click on the pane's button (through the window system's input).
  void Click(CDockDynamicHelp& pane, UINT button, POINT releaseOffset = {0, 0}) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(pane.GetSafeHwnd(), static_cast<int>(button)), &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Drag({centre, POINT{centre.x + releaseOffset.x, centre.y + releaseOffset.y}});
  }

  fs::path m_help;
  HelpFolderServices m_services;
};

TEST_F(DynamicHelp, ATopicChangedByACommandShowsOnceAtTheNextIdlePass) {
  CDockDynamicHelp& pane = MakeHelpBar();
  ASSERT_NE(mv::panels::HelpBar(), nullptr);
  EXPECT_TRUE(mv::panels::HelpBar()->IsWindowVisible());
  EXPECT_EQ(ShownTitle(pane), u"Select") << "topic 0 at the first initialisation";
  EXPECT_EQ(mv::help::TopicPage(33500), u"DlgMTmplGallery.htm");

  // Recording only marks the topic; the idle pass shows it.
  EXPECT_EQ(mv::help::SetDynamicHelpTopic(8), 8);
  EXPECT_EQ(ShownTitle(pane), u"Select");
  mv::help::ShowPendingTopic();
  EXPECT_EQ(ShownTitle(pane), u"Rectangle");
  // The same tool chosen again loads nothing more.
  (void)mv::help::SetDynamicHelpTopic(8);
  EXPECT_FALSE(mv::help::IsTopicPending());
  mv::help::ShowPendingTopic();
  // A topic without a page file, and one the map does not know, leave the
  // page shown.
  for (int topic : {57643, 99999}) {
    (void)mv::help::SetDynamicHelpTopic(topic);
    mv::help::ShowPendingTopic();
    EXPECT_EQ(ShownTitle(pane), u"Rectangle") << topic;
  }
  ASSERT_TRUE(pane.Browser().GoBack());
  EXPECT_EQ(ShownTitle(pane), u"Select");
  EXPECT_FALSE(pane.Browser().CanGoBack()) << "the rectangle's page was loaded once";
}

TEST_F(DynamicHelp, ATopicRecordedWhileHiddenShowsWhenThePaneIsShown) {
  CDockDynamicHelp& pane = MakeHelpBar();
  ToggleForm(mv::forms::kDynamicHelp, false);
  Settle();
  EXPECT_FALSE(mv::panels::HelpBar()->IsWindowVisible());
  (void)mv::help::SetDynamicHelpTopic(57600);
  mv::help::ShowPendingTopic();
  EXPECT_EQ(ShownTitle(pane), u"Select") << "nothing loads while hidden";
  EXPECT_EQ(pane.GetCurrentTopic(), 57600);
  ToggleForm(mv::forms::kDynamicHelp, true);
  Settle();
  EXPECT_TRUE(mv::panels::HelpBar()->IsWindowVisible());
  EXPECT_EQ(ShownTitle(pane), u"New");
}

TEST_F(DynamicHelp, BackAndForwardFollowTheMouseAndTheHistory) {
  CDockDynamicHelp& pane = MakeHelpBar();
  using B = CDockDynamicHelp;
  EXPECT_EQ(pane.GetButtonState(B::kBackId), B::kDisabled) << "one page: nothing to go back to";
  EXPECT_EQ(pane.GetButtonState(B::kForwardId), B::kDisabled);
  (void)mv::help::SetDynamicHelpTopic(8);
  mv::help::ShowPendingTopic();
  EXPECT_EQ(pane.GetButtonState(B::kBackId), B::kEnabled);

  // Pressed and released outside the button: nothing happens.
  Click(pane, B::kBackId, POINT{0, -60});
  EXPECT_EQ(pane.GetButtonState(B::kBackId), B::kEnabled);
  EXPECT_EQ(ShownTitle(pane), u"Rectangle");

  Click(pane, B::kBackId);
  EXPECT_EQ(ShownTitle(pane), u"Select");
  EXPECT_EQ(pane.GetButtonState(B::kBackId), B::kDisabled);
  EXPECT_EQ(pane.GetButtonState(B::kForwardId), B::kEnabled);
  Click(pane, B::kBackId);  // disabled: no effect
  EXPECT_EQ(ShownTitle(pane), u"Select");
  Click(pane, B::kForwardId);
  EXPECT_EQ(ShownTitle(pane), u"Rectangle");
  EXPECT_EQ(pane.GetButtonState(B::kForwardId), B::kDisabled);
}

TEST_F(DynamicHelp, LinksLeadOnlyToPagesInsideTheHelpFolder) {
  CDockDynamicHelp& pane = MakeHelpBar();
  (void)mv::help::SetDynamicHelpTopic(57600);
  mv::help::ShowPendingTopic();
  ASSERT_EQ(ShownTitle(pane), u"New");
  CHelpBrowser& browser = pane.Browser();
  struct Case {
    const char* href;
    const char* target;  // below the help folder; null: refused
  };
  const Case kCases[] = {
      {"TBMainRectangle.htm", "ContextHelp/TBMainRectangle.htm"},
      {"TBMainRectangle.htm#usage", "ContextHelp/TBMainRectangle.htm"},
      {"sub%20page.htm", "ContextHelp/sub page.htm"},
      {"../Guide/intro.htm", "Guide/intro.htm"},
      {"../../secret.htm", nullptr},
      {"%2e%2e/%2e%2e/secret.htm", nullptr},
      {"escape.htm", nullptr},  // a link inside pointing outside
      {"https://www.example.org/TBMainRectangle.htm", nullptr},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\Windows\\win.ini", nullptr},
      {"notes.txt", nullptr},
      {"missing.htm", nullptr},
      {"#top", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.href);
    const std::optional<std::u16string> target = browser.ResolveLink(mv::Utf8ToUtf16(c.href));
    if (c.target == nullptr) {
      EXPECT_FALSE(target.has_value()) << mv::Utf16ToUtf8(target.value_or(u""));
    } else {
      ASSERT_TRUE(target.has_value());
      EXPECT_EQ(*target, mv::Utf8ToUtf16((fs::canonical(m_help) / c.target).string()));
    }
  }

  // Clicking: the web link does nothing, the guide's link navigates.
  const auto clickLink = [&](int link) {
    const std::optional<RECT> r = browser.LinkRect(link);
    ASSERT_TRUE(r.has_value()) << link;
    POINT centre{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
    ::ClientToScreen(browser.GetSafeHwnd(), &centre);
    Drag({centre});
  };
  clickLink(3);
  EXPECT_EQ(ShownTitle(pane), u"New");
  clickLink(2);
  EXPECT_EQ(ShownTitle(pane), u"New");
  clickLink(1);
  EXPECT_EQ(ShownTitle(pane), u"Guide");
}

TEST_F(DynamicHelp, WithoutAHelpFolderNothingLoads) {
  m_services.folder.clear();
  CDockDynamicHelp& pane = MakeHelpBar();
  EXPECT_TRUE(pane.TopicFolder().empty());
  (void)mv::help::SetDynamicHelpTopic(8);
  mv::help::ShowPendingTopic();
  EXPECT_TRUE(pane.Browser().CurrentPath().empty());
  EXPECT_FALSE(pane.Browser().Navigate(mv::Utf8ToUtf16((m_help / "ContextHelp" / "TBMainRectangle.htm").string())));
}

TEST_F(DynamicHelp, TheHelpBarIsKeptWithThePanelLayout) {
  MakeHelpBar();
  ASSERT_EQ(mv::panels::DialogBars().size(), 1u);
  SavePanelLayout();
  HKEY panel = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          u"Software\\Halvard\\Test\\Floating Dialogs Settings\\Floating Dialog 0\\Panel 0", 0,
                          KEY_READ, &panel),
            ERROR_SUCCESS);
  for (const auto& [name, want] : {std::pair{u"Tab Count", 0u}, {u"Active Tab", 0u}, {u"Form 0", 166u}}) {
    DWORD value = 99, size = 4, type = 0;
    EXPECT_EQ(RegQueryValueExW(panel, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, want) << mv::Utf16ToUtf8(name);
  }
  RegCloseKey(panel);

  mv::panels::DeleteAllDialogBars();
  EXPECT_EQ(CDockDynamicHelp::Current(), nullptr) << "the pane goes with its bar";
  ASSERT_TRUE(LoadPanelLayout(m_frame));
  Settle();
  ASSERT_EQ(mv::panels::DialogBars().size(), 1u);
  EXPECT_EQ(mv::panels::HelpBar(), mv::panels::DialogBars()[0]);
  ASSERT_NE(CDockDynamicHelp::Current(), nullptr);
  EXPECT_FALSE(mv::panels::HelpBar()->IsEmpty());
  EXPECT_EQ(FindEmptyDialogBar(false, nullptr, nullptr), nullptr) << "the help bar takes no forms";
  EXPECT_EQ(ShownTitle(*CDockDynamicHelp::Current()), u"Select");
}

TEST(HelpPage, BlocksRunsAndLinksOfAPage) {
  const std::string html =
      "<html><head><title>T &amp; C</title><style>p{color:red}</style></head><body>"
      "<h2>Head</h2><p>one   <b>two</b>\n <i>three</i> <a href='x.htm'>four</a></p>"
      "<script>alert('no')</script><ul><li>item<br>next</li></ul><pre>a  b\n c</pre>"
      "<form><input value='v'><button>press</button></form><p>unclosed <b>bold";
  const HelpPage page = ParseHelpPage(html);
  EXPECT_EQ(page.title, u"T & C");
  ASSERT_EQ(page.links, std::vector<std::u16string>{u"x.htm"});
  ASSERT_EQ(page.blocks.size(), 5u);
  EXPECT_EQ(page.blocks[0].kind, HelpBlock::Kind::kHeading2);
  const std::vector<HelpRun>& runs = page.blocks[1].runs;
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, u"one ");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[1].text, u"two");
  EXPECT_EQ(runs[2].text, u" ");
  EXPECT_TRUE(runs[3].italic);
  EXPECT_EQ(runs[5].text, u"four");
  EXPECT_EQ(runs[5].link, 0);
  EXPECT_EQ(page.blocks[2].kind, HelpBlock::Kind::kListItem);
  ASSERT_EQ(page.blocks[2].runs.size(), 3u);
  EXPECT_EQ(page.blocks[2].runs[1].text, u"\n");
  EXPECT_EQ(page.blocks[3].kind, HelpBlock::Kind::kPreformatted);
  EXPECT_EQ(page.blocks[3].runs[0].text, u"a  b");
  EXPECT_EQ(page.blocks[4].runs[1].text, u"bold") << "a broken page shows what could be read";
  for (const HelpBlock& block : page.blocks)
    for (const HelpRun& run : block.runs)
      EXPECT_EQ(run.text.find(u"alert"), std::u16string::npos) << "scripts, styles and forms are not shown";
}

}  // namespace
}  // namespace mv::paneltests
