// The hyperlink dialog driven through its controls: each kind of target
// prefilled and chosen, the file section's page lists, the histories, the
// relative-path switch and Go to link, whose address goes to the safe
// opener (faked: nothing is launched).
#include "dialogs/hyperlink_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util/shell_open.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/controls/dialog_box.h"
#include "platform/user/headless.h"

namespace {

namespace ids = mv::hyperlink_ids;

class ListHistories : public mv::HyperlinkHistories {
 public:
  std::vector<std::u16string> Addresses() const override { return addresses; }
  std::vector<mv::HyperlinkFileEntry> Files() const override { return files; }
  void AddAddress(const std::u16string& address) override { addresses.push_back(address); }
  void AddFile(const mv::HyperlinkFileEntry& entry) override { files.push_back(entry); }
  std::vector<std::u16string> addresses;
  std::vector<mv::HyperlinkFileEntry> files;
};

// A document of two pages; the second holds two named shapes.
std::unique_ptr<CMVDocument> TwoPageDocument(std::int32_t* secondPage = nullptr, std::int32_t* shapeB = nullptr) {
  auto document = std::make_unique<CMVDocument>();
  (void)document->AddPage(u"Plan");
  CMVPage& second = document->AddPage(u"Detail");
  for (const char16_t* name : {u"Pump", u"Valve"}) {
    const auto id = static_cast<std::uint32_t>(document->NewObjectId());
    auto made = std::make_unique<CMVShape>(&second, id, MVDPoint{100, 100}, 80, 40);
    made->Init();
    CMVPaint& added = document->AddObject(std::move(made), second, -1, nullptr);
    (void)added.SetName(nullptr, name);
    if (shapeB && std::u16string_view(name) == u"Valve") (void)added.GetObjectId(*shapeB);
  }
  if (secondPage) *secondPage = second.GetId();
  return document;
}

class HyperlinkDialog : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_folder = std::filesystem::path(::testing::TempDir()) / "hyperlink_dialog";
    std::filesystem::create_directories(m_folder);
    m_edited = TwoPageDocument(&m_detailPage, &m_valve);
    m_dialog.m_document = m_edited.get();
    m_dialog.m_histories = &m_histories;
    m_dialog.m_loadDocument = [this](const std::u16string& path) {
      m_loaded.push_back(path);
      return TwoPageDocument();
    };
  }
  void TearDown() override {
    if (m_dialog.GetSafeHwnd()) m_dialog.DestroyWindow();
    mvtest::DialogTest::TearDown();
  }

  std::u16string Touch(const std::string& name) {
    const std::filesystem::path path = m_folder / name;
    std::ofstream(path) << "x";
    return path.u16string();
  }
  void Open() { ASSERT_TRUE(m_dialog.Create(kHyperlinkTemplateId)); }
  HWND Item(int id) const { return ::GetDlgItem(m_dialog.GetSafeHwnd(), id); }
  void Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
  bool Checked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  void Choose(int id, const std::u16string& text) {
    const LRESULT index = ::SendMessageW(Item(id), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << "no entry " << std::string(text.begin(), text.end());
    ::SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(m_dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  void Type(int id, const std::u16string& text) {
    ::SetWindowTextW(Item(id), text.c_str());
    ::SendMessageW(m_dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  std::u16string Selected(int id) const {
    const LRESULT index = ::SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
    if (index < 0) return u"<none>";
    char16_t buffer[256] = {};
    ::SendMessageW(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return std::u16string(buffer);
  }
  int Count(int id) const { return static_cast<int>(::SendMessageW(Item(id), CB_GETCOUNT, 0, 0)); }
  // A modeless dialog ends by hiding.
  bool Ended() const { return ::IsWindowVisible(m_dialog.GetSafeHwnd()) == FALSE; }

  std::filesystem::path m_folder;
  std::unique_ptr<CMVDocument> m_edited;
  std::int32_t m_detailPage = 0, m_valve = 0;
  ListHistories m_histories;
  std::vector<std::u16string> m_loaded;
  CMVHyperlinkDlg m_dialog;
};

TEST_F(HyperlinkDialog, EachKindIsShownWithOnlyItsSectionEnabled) {
  struct Case {
    std::int32_t kind;
    int radio;
    std::vector<int> enabled;
  };
  const Case cases[] = {
      {CMVHyperlinkDlg::kNoLink, ids::kNone, {}},
      {CMVHyperlinkDlg::kAddressLink, ids::kAddress, {ids::kAddressCombo, ids::kBrowseWeb}},
      {CMVHyperlinkDlg::kFileLink, ids::kFile, {ids::kFileCombo, ids::kBrowseFile, ids::kRelative}},
      {CMVHyperlinkDlg::kPageLink, ids::kCurrentDoc, {ids::kDocPages, ids::kDocObjects, ids::kDocPageLabel}},
  };
  const int sections[] = {ids::kAddressCombo, ids::kBrowseWeb, ids::kFileCombo, ids::kBrowseFile, ids::kRelative,
                          ids::kFilePageCheck, ids::kFilePages, ids::kDocPages, ids::kDocObjects, ids::kDocPageLabel};
  for (const Case& c : cases) {
    m_dialog.m_kind = c.kind;
    m_dialog.m_address = u"https://example.org/";
    m_dialog.m_filePath = u"notes.txt";  // no pages: the page check box stays off
    Open();
    EXPECT_TRUE(Checked(c.radio)) << c.kind;
    for (int id : sections)
      EXPECT_EQ(Enabled(id), std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end())
          << "kind " << c.kind << " control " << id;
    m_dialog.DestroyWindow();
  }
  EXPECT_TRUE(m_loaded.empty()) << "a file link without a page is not read";
}

TEST_F(HyperlinkDialog, AddressIsCollectedAndRememberedOnce) {
  m_histories.addresses = {u"https://example.org/"};
  Open();
  m_dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(Count(ids::kAddressCombo), 1);
  Click(ids::kAddress);
  EXPECT_TRUE(Enabled(ids::kAddressCombo));
  ::SetWindowTextW(Item(ids::kAddressCombo), u"https://example.org/");
  Click(IDOK);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(m_dialog.m_kind, CMVHyperlinkDlg::kAddressLink);
  EXPECT_EQ(m_dialog.m_address, u"https://example.org/");
  EXPECT_EQ(m_histories.addresses.size(), 1u) << "an address already listed is not added again";
  EXPECT_FALSE(m_dialog.m_goTo);
}

TEST_F(HyperlinkDialog, PageOfTheCurrentDocumentWithAndWithoutAnObject) {
  m_dialog.m_kind = CMVHyperlinkDlg::kPageLink;
  m_dialog.m_pageId = m_detailPage;
  m_dialog.m_objectId = m_valve;
  Open();
  EXPECT_EQ(Selected(ids::kDocPages), u"Detail");
  EXPECT_EQ(Selected(ids::kDocObjects), u"Valve");
  EXPECT_EQ(Count(ids::kDocObjects), 3);  // None, Pump, Valve

  Choose(ids::kDocPages, u"Plan");  // an empty page: only None
  EXPECT_EQ(Count(ids::kDocObjects), 1);
  EXPECT_EQ(Selected(ids::kDocObjects), u"None");
  Choose(ids::kDocPages, u"Detail");
  EXPECT_EQ(Selected(ids::kDocObjects), u"None") << "a new page preselects no object";
  Click(IDOK);
  EXPECT_EQ(m_dialog.m_kind, CMVHyperlinkDlg::kPageLink);
  EXPECT_EQ(m_dialog.m_pageId, m_detailPage);
  EXPECT_EQ(m_dialog.m_objectId, -1);
}

TEST_F(HyperlinkDialog, PageCheckBoxFollowsTheExtensionExactly) {
  EXPECT_FALSE(CMVHyperlinkDlg::HasPagedExtension(u"plan.MVD"));
  EXPECT_FALSE(CMVHyperlinkDlg::HasPagedExtension(u"plan"));
  EXPECT_FALSE(CMVHyperlinkDlg::HasPagedExtension(u""));
  EXPECT_TRUE(CMVHyperlinkDlg::HasPagedExtension(u"dir.v1/plan.mvx"));
  Open();
  Click(ids::kFile);
  Type(ids::kFileCombo, u"plan.MVD");
  EXPECT_FALSE(Enabled(ids::kFilePageCheck));
  Type(ids::kFileCombo, u"plan.mvd");
  EXPECT_TRUE(Enabled(ids::kFilePageCheck));
}

TEST_F(HyperlinkDialog, FileWithAPageIsReadOnceAndItsPageAndObjectCollected) {
  const std::u16string target = Touch("target.mvd");
  m_histories.files = {{u"old.mvd", true}};
  m_edited->SetPathName((m_folder / "main.mvd").u16string());
  Open();
  Click(ids::kFile);
  Choose(ids::kFileCombo, u"old.mvd");
  EXPECT_TRUE(Checked(ids::kRelative)) << "a listed file brings its relative flag";
  Type(ids::kFileCombo, target);
  Click(ids::kRelative);  // off again: an absolute path stays as it is
  EXPECT_FALSE(Checked(ids::kRelative));
  Click(ids::kFilePageCheck);
  ASSERT_TRUE(Checked(ids::kFilePageCheck));
  ASSERT_EQ(m_loaded.size(), 1u);
  EXPECT_EQ(m_loaded[0], target);
  EXPECT_TRUE(Enabled(ids::kFilePages));
  Choose(ids::kFilePages, u"Detail");
  Choose(ids::kFileObjects, u"Pump");
  Click(ids::kFilePageCheck);  // off and on: the document read stays
  Click(ids::kFilePageCheck);
  EXPECT_EQ(m_loaded.size(), 1u);
  Click(IDOK);
  EXPECT_EQ(m_dialog.m_kind, CMVHyperlinkDlg::kFileLink);
  EXPECT_EQ(m_dialog.m_filePath, target);
  EXPECT_EQ(m_dialog.m_relative, 0);
  EXPECT_NE(m_dialog.m_pageId, -1);
  EXPECT_NE(m_dialog.m_objectId, -1);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(m_histories.files.size(), 2u);
  EXPECT_EQ(m_histories.files[1], (mv::HyperlinkFileEntry{target, false}));
}

TEST_F(HyperlinkDialog, MissingFileIsReportedButTheLinkIsMade) {
  Open();
  m_dialog.ShowWindow(SW_SHOW);
  Click(ids::kFile);
  Type(ids::kFileCombo, (m_folder / "gone.mvd").u16string());
  Click(ids::kFilePageCheck);
  EXPECT_FALSE(Checked(ids::kFilePageCheck)) << "a file that cannot be read offers no pages";
  EXPECT_TRUE(m_loaded.empty());
  Click(IDOK);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"Link to the file is not valid!");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(m_dialog.m_kind, CMVHyperlinkDlg::kFileLink);
}

TEST_F(HyperlinkDialog, RelativePathNeedsASavedDocument) {
  Open();
  Click(ids::kFile);
  Type(ids::kFileCombo, u"/data/site/a.txt");
  m_boxAnswer = IDNO;
  Click(ids::kRelative);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].text.find(u"wasn't saved"), std::u16string::npos);
  EXPECT_FALSE(Checked(ids::kRelative)) << "declining to save leaves the path absolute";

  m_edited->SetPathName(u"/data/site/plans/main.mvd");
  Click(ids::kRelative);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_dialog.m_filePath, u"..\\a.txt");  // the program's stored form
  Click(ids::kRelative);
  EXPECT_EQ(m_dialog.m_filePath, u"\\data\\site\\a.txt");
}

TEST_F(HyperlinkDialog, GoToLinkOpensAnAddressAndStaysOrClosesForAPage) {
  std::vector<std::string> launched;
  mv::ScopedShellLauncher fake([&launched](const std::string& target) {
    launched.push_back(target);
    return true;
  });
  Open();
  m_dialog.ShowWindow(SW_SHOW);
  Click(ids::kAddress);
  ::SetWindowTextW(Item(ids::kAddressCombo), u"https://example.org/x");
  Click(ids::kGoToLink);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], "https://example.org/x");
  EXPECT_FALSE(Ended()) << "an address keeps the dialog open";

  Click(ids::kCurrentDoc);
  Click(ids::kGoToLink);
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(m_dialog.m_goTo);
  EXPECT_EQ(m_dialog.m_kind, CMVHyperlinkDlg::kPageLink);
  EXPECT_EQ(launched.size(), 1u);
}

}  // namespace
