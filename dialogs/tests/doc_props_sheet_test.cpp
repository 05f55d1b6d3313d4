// The document properties sheet, driven the way a user drives it: its
// pages show the document's values, a wrong entry is refused with its
// message and nothing is written, a good change is one undo step, and the
// access list keeps only salted hashes of the passwords typed.
#include "dialogs/doc_props_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/object_stream.h"
#include "dialogs/doc_props_pages.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/print_provider.h"
#include "platform/user/headless.h"

namespace {

class OnePrinter : public mv::PrintProvider {
 public:
  std::vector<mv::PrinterInfo> Printers() override {
    mv::PrinterInfo printer;
    printer.name = u"Office";
    printer.isDefault = true;
    printer.papers = {{DMPAPER_A4, u"A4", 2100, 2970}, {DMPAPER_A3, u"A3", 2970, 4200},
                      {DMPAPER_LETTER, u"Letter", 2159, 2794}};
    return {printer};
  }
  mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
    return mv::Status::Ok();
  }
};

class DocProps : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::SetPrintProvider(std::make_unique<OnePrinter>());
    (void)m_document.AddPage(u"Page-1");
    // Few hashing rounds keep the tests quick; the scheme is the same.
    m_document.GetAccessList() = CMVAccessList(16);
    m_document.SetMeasurementUnit(8);  // millimetres
  }
  void TearDown() override {
    m_sheet.reset();
    mv::SetPrintProvider(nullptr);
    mvtest::DialogTest::TearDown();
  }

  // The sheet shown modeless on `tab`.
  CDocPropDlg& Open(int tab, DocPropsHooks hooks = {}) {
    m_sheet = std::make_unique<CDocPropDlg>(m_document, static_cast<UINT>(tab), nullptr, std::move(hooks));
    m_sheet->m_title = m_document.GetTitle();
    m_sheet->m_description = m_document.GetDescription();
    EXPECT_TRUE(m_sheet->Create());
    mv::PumpMessages();
    return *m_sheet;
  }
  HWND Page(int tab) {
    EXPECT_TRUE(m_sheet->SetActivePage(tab));
    return m_sheet->GetPage(tab)->GetSafeHwnd();
  }
  static std::u16string Text(HWND page, int id) {
    char16_t buffer[256] = {};
    ::GetWindowTextW(::GetDlgItem(page, id), buffer, 255);
    return buffer;
  }
  // Types a text into an edit and leaves it.
  static void Type(HWND page, int id, std::u16string_view text) {
    const std::u16string value(text);
    ::SetWindowTextW(::GetDlgItem(page, id), value.c_str());
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
  }
  static void Click(HWND page, int id) { ::SendMessageW(::GetDlgItem(page, id), BM_CLICK, 0, 0); }
  static void Choose(HWND page, int id, int index) {
    ::SendMessageW(::GetDlgItem(page, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
  }
  static int Selected(HWND page, int id) {
    return static_cast<int>(::SendMessageW(::GetDlgItem(page, id), CB_GETCURSEL, 0, 0));
  }
  static std::u16string ItemText(HWND page, int id, int index) {
    char16_t buffer[128] = {};
    ::SendMessageW(::GetDlgItem(page, id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static bool Checked(HWND page, int id) { return ::SendMessageW(::GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static bool Pushed(HWND page, int id) {
    return (::SendMessageW(::GetDlgItem(page, id), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  }
  static bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != FALSE; }
  std::vector<std::u16string> Users(HWND page) {
    std::vector<std::u16string> names;
    HWND list = ::GetDlgItem(page, kUserListId);
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char16_t buffer[64] = {};
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = buffer;
      item.cchTextMax = 63;
      ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      names.emplace_back(buffer);
    }
    return names;
  }
  int Groups() { return m_document.GetUndoManager().GetGroupCount(); }

  CMVDocument m_document;
  std::unique_ptr<CDocPropDlg> m_sheet;
};

TEST_F(DocProps, EveryPageShowsTheDocumentsValues) {
  m_document.SetTitle(u"Plant");
  ASSERT_TRUE(m_document.SetStandardPageSize(6, nullptr));  // A3
  ASSERT_TRUE(m_document.SetPageOrientation(0, nullptr));
  // The printer already has the page's paper: leaving the tab asks nothing.
  m_document.SetPrinterPaperSize(2970, 4200);
  m_document.GetDocProps().PaperOrientation = 0;
  m_document.SetUndoLevels(50);
  m_document.SetSnapSensitivity(7);
  ASSERT_TRUE(m_document.SetShadowOffset(MVDPoint{30, 20}, nullptr));
  CMVDocProps& props = m_document.GetDocProps();
  props.Type = 2;
  props.Zoom = 150;
  props.FitToPages = 4;
  props.Justification = 3;
  m_document.SetMaxNumOfLegs(0);
  m_document.SetMinDistToShapes(30);
  ASSERT_EQ(AddUser(m_document.GetAccessList(), u"A", u"pa"), kAccessOk);
  ASSERT_EQ(AddUser(m_document.GetAccessList(), u"B", u"pb"), kAccessOk);
  m_document.GetAccessList().SetProtection(1);

  Open(kTabPrint);
  HWND print = Page(kTabPrint);
  EXPECT_EQ(Selected(print, kPrinterPaperListId), 1);  // A3, the document's printer paper
  EXPECT_TRUE(Checked(print, kPrinterLandscapeId));
  EXPECT_TRUE(Checked(print, kPagesPerSheetRadioId));
  EXPECT_FALSE(Enabled(print, kScalePercentListId));
  EXPECT_EQ(ItemText(print, kPagesPerSheetListId, Selected(print, kPagesPerSheetListId)), u"4");
  // A percentage of its own takes its place in the descending list.
  EXPECT_EQ(ItemText(print, kScalePercentListId, 2), u"150 %");
  EXPECT_EQ(Selected(print, kScalePercentListId), 2);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Pushed(print, kSheetOrderFirstId + i), i == 3) << i;

  HWND size = Page(kTabPageSize);
  EXPECT_EQ(ItemText(size, kPageSizeListId, Selected(size, kPageSizeListId)), u"A3: 297 mm x 420 mm");
  EXPECT_TRUE(Checked(size, kPageLandscapeId));

  HWND general = Page(kTabGeneral);
  EXPECT_EQ(Text(general, kTitleEditId), u"Plant");
  EXPECT_TRUE(Checked(general, kPreviewAutoId));
  EXPECT_FALSE(Enabled(general, kPreviewBrowseId));

  HWND settings = Page(kTabSettings);
  EXPECT_EQ(Selected(settings, kMeasureUnitListId), 8);
  EXPECT_EQ(Text(settings, kUndoDepthId), u"50");
  EXPECT_EQ(Text(settings, kSnapSensitivityId), u"7");
  EXPECT_EQ(Text(settings, kShadowRightId), u"3.0 mm");
  EXPECT_TRUE(Checked(settings, kScalePredefinedId));
  EXPECT_EQ(ItemText(settings, kScaleFamilyListId, Selected(settings, kScaleFamilyListId)), u"Metric");

  HWND advanced = Page(kTabAdvanced);
  EXPECT_EQ(Text(advanced, kMaxLegsEditId), u"Unlim");
  EXPECT_EQ(Text(advanced, kMinDistanceEditId), u"3.0 mm");
  EXPECT_TRUE(Checked(advanced, kProtectId));
  // Stored order reversed: the last added first.
  EXPECT_EQ(Users(advanced), (std::vector<std::u16string>{u"B", u"A"}));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DocProps, AWrongEntryIsRefusedWithItsMessageAndNothingIsWritten) {
  struct Case {
    int tab, id;
    const char16_t* typed;
    const char16_t* message;
  };
  const Case cases[] = {
      {kTabSettings, kUndoDepthId, u"0", u"Undo Depth must be between 1 and 1000 "},
      {kTabSettings, kUndoDepthId, u"1001", u"Undo Depth must be between 1 and 1000 "},
      {kTabSettings, kUndoDepthId, u"abc", u"Undo Depth must be between 1 and 1000 "},
      {kTabPageSize, kPageWidthId, u"0", u"The width value is wrong!!!"},
      {kTabPageSize, kPageHeightId, u"abc", u"The height value is wrong!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    m_boxes.clear();
    Open(c.tab);
    HWND page = Page(c.tab);
    if (c.tab == kTabPageSize) Choose(page, kPageSizeListId, 11);  // Custom Size...
    Type(page, c.id, c.typed);
    EXPECT_FALSE(m_sheet->CheckAndCommit());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, c.message);
    if (c.tab == kTabSettings) {
      EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), kUndoDepthId);
    }
    EXPECT_EQ(Groups(), 0);
    EXPECT_FALSE(m_document.IsModified());
    m_sheet->DestroyWindow();
  }
  // The top of the range is taken.
  Open(kTabSettings);
  Type(Page(kTabSettings), kUndoDepthId, u"1000");
  EXPECT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(m_document.GetUndoLevels(), 1000);
}

TEST_F(DocProps, ChangesOnEveryPageAreOneUndoStep) {
  Open(kTabPrint);
  HWND print = Page(kTabPrint);
  Click(print, kPagesPerSheetRadioId);
  Choose(print, kPagesPerSheetListId, 3);  // 8
  Click(print, kSheetOrderFirstId + 5);
  Choose(print, kPrinterPaperListId, 2);   // Letter

  HWND size = Page(kTabPageSize);
  Choose(size, kPageSizeListId, 11);  // Custom Size...
  Type(size, kPageWidthId, u"300 mm");
  Type(size, kPageHeightId, u"200 mm");

  HWND general = Page(kTabGeneral);
  Type(general, kTitleEditId, u"Plant");
  Type(general, kAuthorEditId, u"Ann");
  Click(general, kPreviewNoneId);

  HWND settings = Page(kTabSettings);
  Click(settings, kScaleNoneId);
  Type(settings, kUndoDepthId, u"40");
  Type(settings, kShadowRightId, u"2 mm");
  Choose(settings, kAngleUnitListId, 0);

  HWND advanced = Page(kTabAdvanced);
  Type(advanced, kMaxLegsEditId, u"2");  // below 3: unlimited
  Type(advanced, kJumpSizeEditId, u"150");
  EXPECT_EQ(Text(advanced, kMaxLegsEditId), u"Unlim");
  Click(advanced, kGoAroundId);
  m_document.SetMaxNumOfLegs(5);  // so that "unlimited" is a change

  ASSERT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(Groups(), 1);
  const CMVDocProps& props = m_document.GetDocProps();
  EXPECT_EQ(props.Type, 2);
  EXPECT_EQ(props.FitToPages, 8);
  EXPECT_EQ(props.Justification, 5);
  EXPECT_EQ(props.PaperWidth, 2159);
  EXPECT_EQ(props.GetPaperKind(), CMVDocProps::kPaperCustom);
  EXPECT_DOUBLE_EQ(m_document.GetPageWidth(), 3000);
  EXPECT_EQ(m_document.GetTitle(), u"Plant");
  EXPECT_EQ(m_document.GetAuthor(), u"Ann");
  EXPECT_EQ(props.GetPreviewMode(), CMVDocProps::kPreviewNone);
  // None (1:1) is stored as a custom scale of one unit to one.
  EXPECT_EQ(props.GetScaleKind(), CMVDocProps::kScaleCustom);
  EXPECT_EQ(props.GetPageScaleText(), u"1 mm");
  EXPECT_EQ(props.GetAngleUnit(), CMVDocProps::kUnitRadians);
  EXPECT_EQ(m_document.GetUndoLevels(), 40);
  EXPECT_DOUBLE_EQ(m_document.GetShadowOffset().x, 20);
  EXPECT_EQ(m_document.GetMaxNumOfLegs(), 0);
  EXPECT_DOUBLE_EQ(m_document.GetLineJumpSize(), 99);  // capped
  EXPECT_TRUE(m_document.GetRouteAroundDefault());

  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(props.Type, 0);
  EXPECT_EQ(props.GetPaperKind(), CMVDocProps::kPaperStandard);
  EXPECT_DOUBLE_EQ(m_document.GetPageWidth(), 2100);
  EXPECT_EQ(m_document.GetTitle(), u"");
  EXPECT_EQ(props.GetPreviewMode(), CMVDocProps::kPreviewAutomatic);
  EXPECT_EQ(props.GetScaleKind(), CMVDocProps::kScalePredefined);
  EXPECT_EQ(props.GetAngleUnit(), CMVDocProps::kUnitDegrees);
  EXPECT_EQ(m_document.GetMaxNumOfLegs(), 5);
  EXPECT_FALSE(m_document.GetRouteAroundDefault());
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DocProps, RunModallyOkWritesAndCancelLeavesTheDocumentAlone) {
  // Opened on the General tab, the title edit has the focus.
  mv::input::Text(u"Plant");
  mv::input::Key(VK_ESCAPE);
  EXPECT_FALSE(mv::RunDocumentProperties(m_document, kTabGeneral, nullptr, {}));
  EXPECT_EQ(m_document.GetTitle(), u"");
  EXPECT_EQ(Groups(), 0);

  mv::input::Text(u"Plant");
  mv::input::Key(VK_RETURN);
  EXPECT_TRUE(mv::RunDocumentProperties(m_document, kTabGeneral, nullptr, {}));
  EXPECT_EQ(m_document.GetTitle(), u"Plant");
  EXPECT_EQ(Groups(), 1);
  EXPECT_TRUE(m_document.IsModified());
}

TEST_F(DocProps, NothingChangedOutsideTheSettingsTabRecordsNothing) {
  Open(kTabGeneral);
  ASSERT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(Groups(), 0);
  // The angle unit is written with undo every time the Settings tab was open.
  Page(kTabSettings);
  ASSERT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(Groups(), 1);
}

TEST_F(DocProps, DescriptionLinesBrokenByOtherProgramsShowAsLines) {
  m_document.SetDescription(u"one\ntwo\rthree\r\nfour");
  Open(kTabGeneral);
  HWND general = Page(kTabGeneral);
  EXPECT_EQ(Text(general, kDescriptionEditId), u"one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(::SendDlgItemMessageW(general, kDescriptionEditId, EM_GETLINECOUNT, 0, 0), 4);
  // Untouched, it keeps its own breaks and records nothing.
  ASSERT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(m_document.GetDescription(), u"one\ntwo\rthree\r\nfour");
  EXPECT_EQ(Groups(), 0);
  Type(general, kDescriptionEditId, u"one\r\nfive");
  ASSERT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(m_document.GetDescription(), u"one\r\nfive");
}

TEST_F(DocProps, ACustomPictureIsFittedAndSwitchingToAutomaticRemovesIt) {
  // 256 x 64 red pixels become 128 x 32, centred on the background.
  RawImage wide;
  wide.width = 256;
  wide.height = 64;
  wide.stride = 4 * 256;
  for (int i = 0; i < 256 * 64; ++i) wide.pixels.insert(wide.pixels.end(), {0, 0, 255, 255});
  const MVPreviewBitmap fitted = mv::FitPreviewPicture(wide, RGB(1, 2, 3));
  ASSERT_EQ(fitted.width, 128);
  ASSERT_EQ(fitted.height, 128);
  auto red = [&](int x, int y) { return fitted.pixels[4 * (y * 128 + x) + 2] == 255; };
  EXPECT_FALSE(red(64, 47));
  EXPECT_TRUE(red(0, 48));
  EXPECT_TRUE(red(127, 79));
  EXPECT_FALSE(red(64, 80));
  EXPECT_EQ(fitted.pixels[4 * (10 * 128 + 10) + 0], 3);  // blue byte of the background

  DocPropsHooks hooks;
  hooks.choosePicture = [&] { return std::optional<RawImage>(wide); };
  Open(kTabGeneral, hooks);
  HWND general = Page(kTabGeneral);
  Click(general, kPreviewCustomId);
  EXPECT_TRUE(Enabled(general, kPreviewBrowseId));
  Click(general, kPreviewBrowseId);
  ASSERT_TRUE(m_sheet->CheckAndCommit());
  ASSERT_NE(m_document.GetDocProps().GetPreviewPicture(), nullptr);
  EXPECT_EQ(m_document.GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewCustom);
  m_sheet->DestroyWindow();

  Open(kTabGeneral, hooks);
  general = Page(kTabGeneral);
  EXPECT_TRUE(Checked(general, kPreviewCustomId));
  Click(general, kPreviewAutoId);
  ASSERT_TRUE(m_sheet->CheckAndCommit());
  EXPECT_EQ(m_document.GetDocProps().GetPreviewPicture(), nullptr);
  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(m_document.GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewCustom);
  ASSERT_NE(m_document.GetDocProps().GetPreviewPicture(), nullptr);
  EXPECT_EQ(m_document.GetDocProps().GetPreviewPicture()->pixels,
            mv::FitPreviewPicture(wide, ::GetSysColor(COLOR_BTNFACE)).pixels);
}

TEST_F(DocProps, LeavingThePageSizeTabOffersAMatchingPrinterPaperOnce) {
  m_document.SetPrinterPaperSize(2159, 2794);  // Letter
  Open(kTabPageSize);
  HWND size = Page(kTabPageSize);
  Choose(size, kPageSizeListId, 6);  // A4
  m_boxAnswer = IDYES;
  Page(kTabGeneral);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"Do you want to apply these page settings to printer paper settings?");
  EXPECT_EQ(m_sheet->GetProps().PaperWidth, 2100);
  EXPECT_EQ(m_sheet->GetProps().PaperHeight, 2970);
  // The same size again: not asked twice.
  Page(kTabPageSize);
  Page(kTabGeneral);
  EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DocProps, AddedUsersKeepOnlyASaltedHashAndActAtOnce) {
  Open(kTabAdvanced);
  HWND advanced = Page(kTabAdvanced);
  EXPECT_FALSE(Enabled(advanced, kAddUserId));
  Click(advanced, kProtectId);
  EXPECT_TRUE(Enabled(advanced, kAddUserId));

  // The edit-user dialog: name, password, confirmation, OK.
  mv::input::Text(u"ann");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"s3cret-pw");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"s3cret-pw");
  mv::input::Key(VK_RETURN);
  Click(advanced, kAddUserId);
  EXPECT_EQ(Users(advanced), std::vector<std::u16string>{u"ann"});
  const CMVAccessList& list = m_document.GetAccessList();
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetEntry(0).user, u"ann");
  EXPECT_NE(list.GetEntry(0).salt, (std::array<std::uint8_t, 16>{}));
  EXPECT_EQ(CheckUser(list, u"ann", u"s3cret-pw"), kAccessOk);
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(m_document.GetAccessList().Serialize(writer).ok());
  const std::vector<std::uint8_t> stored = out.Take();
  for (std::string_view plain : {std::string_view("s3cret-pw"), std::string_view("s\0003\000c\000r", 7)})
    EXPECT_EQ(std::search(stored.begin(), stored.end(), plain.begin(), plain.end()), stored.end());

  // The same name again: refused with its message, the list as it was.
  mv::input::Text(u"ann");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"x");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"x");
  mv::input::Key(VK_RETURN);
  Click(advanced, kAddUserId);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"User with same name already exist!");
  EXPECT_EQ(list.GetCount(), 1u);

  // A confirmation that differs keeps the dialog open.
  mv::input::Text(u"bob");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"one");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"two");
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  Click(advanced, kAddUserId);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[1].text, u"Typed and confirmed passwords are not the same!");
  EXPECT_EQ(list.GetCount(), 1u);

  // Cancelling the sheet keeps the access list as changed.
  m_sheet->DestroyWindow();
  EXPECT_TRUE(m_document.IsAccessProtected());
  EXPECT_EQ(Groups(), 0);
}

}  // namespace
