// The preferences sheet driven the way a user drives it: each page shows
// the record's values, a wrong entry is refused with its message and the
// sheet stays open, a good change reaches the record and survives a trip
// through the registry, and confirming the sheet reaches the program.
#include "app/prefs_sheet.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/mavelin_app.h"
#include "app/preferences.h"
#include "app/tests/display_settle.h"
#include "app/tests/reference_screen.h"
#include "core/util/units.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/template_gallery.h"
#include "model/document/mv_document.h"
#include "model/text/spell_checker.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/locale_info.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/controls/print_provider.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"
#include "view/tools/scroll_view.h"
#include "app/tests/one_paper_printer.h"
#include "app/tests/start_without_gallery.h"
#include "app/tests/test_shapes.h"
#include "fileformat/binary/document_file.h"
#include "app/app_script_host_editor.h"
#include "model/pictures/vf_draw.h"
#include "model/text/text_object.h"
#include "model/text/text_rtf_transfer.h"
#include "script/editor/basic_out_bar.h"

namespace {

namespace fs = std::filesystem;

class PrefsSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(640, 480);
    mv::ClearResources();
    InitCommonControls();
    ASSERT_TRUE(mv::RegisterDialogResources().ok());
    ASSERT_TRUE(mv::RegisterPrefsResources());
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    m_dir = fs::temp_directory_path() / ("mvprefs-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    if (m_sheet && m_sheet->GetSafeHwnd()) m_sheet->DestroyWindow();
    m_sheet.reset();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The sheet shown modeless on `tab`.
  CAppPrefsDlg& Open(int tab, PrefsHooks hooks = {}) {
    if (m_sheet && m_sheet->GetSafeHwnd()) m_sheet->DestroyWindow();
    m_sheet = std::make_unique<CAppPrefsDlg>(m_prefs, static_cast<UINT>(tab), nullptr, std::move(hooks));
    EXPECT_TRUE(m_sheet->Create());
    mv::PumpMessages();
    return *m_sheet;
  }
  HWND Page(int tab) {
    EXPECT_TRUE(m_sheet->SetActivePage(tab));
    return m_sheet->GetPage(tab)->GetSafeHwnd();
  }
  static std::u16string Text(HWND page, int id) {
    char16_t buffer[512] = {};
    ::GetWindowTextW(::GetDlgItem(page, id), buffer, 511);
    return buffer;
  }
  static void Type(HWND page, int id, std::u16string_view text) {
    const std::u16string value(text);
    ::SetWindowTextW(::GetDlgItem(page, id), value.c_str());
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
  }
  static void Click(HWND page, int id) { ::SendMessageW(::GetDlgItem(page, id), BM_CLICK, 0, 0); }
  static void Choose(HWND page, int id, int index, WORD code = CBN_SELENDOK) {
    ::SendMessageW(::GetDlgItem(page, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
  }
  static int Selected(HWND page, int id) {
    return static_cast<int>(::SendMessageW(::GetDlgItem(page, id), CB_GETCURSEL, 0, 0));
  }
  static LRESULT SelectedData(HWND page, int id) {
    return ::SendMessageW(::GetDlgItem(page, id), CB_GETITEMDATA, static_cast<WPARAM>(Selected(page, id)), 0);
  }
  static std::u16string SelectedText(HWND page, int id) {
    char16_t buffer[128] = {};
    ::SendMessageW(::GetDlgItem(page, id), CB_GETLBTEXT, static_cast<WPARAM>(Selected(page, id)),
                   reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static bool Checked(HWND page, int id) { return ::SendMessageW(::GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != FALSE; }
  // The spin's arrow pressed once: the page's answer decides whether the
  // spin moves itself.
  static LRESULT Spin(HWND page, int id, int delta) {
    NMUPDOWN step{};
    step.hdr.hwndFrom = ::GetDlgItem(page, id);
    step.hdr.idFrom = static_cast<UINT_PTR>(id);
    step.hdr.code = UDN_DELTAPOS;
    step.iDelta = delta;
    return ::SendMessageW(page, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&step));
  }
  static int ListCount(HWND page) {
    return static_cast<int>(::SendMessageW(::GetDlgItem(page, kLanguageListId), LVM_GETITEMCOUNT, 0, 0));
  }
  static bool ItemChecked(HWND page, int item) {
    return ::SendMessageW(::GetDlgItem(page, kLanguageListId), LVM_GETITEMSTATE, static_cast<WPARAM>(item),
                          LVIS_STATEIMAGEMASK) == LPARAM{INDEXTOSTATEIMAGEMASK(2)};
  }
  static void SetItemChecked(HWND page, int item, bool on) {
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    ::SendMessageW(::GetDlgItem(page, kLanguageListId), LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                   reinterpret_cast<LPARAM>(&state));
  }
  std::u16string Path(const fs::path& path) const { return mv::Utf8ToUtf16(path.string()); }

  CMVPreferences m_prefs;
  std::unique_ptr<CAppPrefsDlg> m_sheet;
  std::vector<std::u16string> m_boxes;
  fs::path m_dir;
};

TEST_F(PrefsSheet, SixTabsNoApplyButtonAndHelpOfTheActiveTab) {
  CAppPrefsDlg& sheet = Open(kPrefsTabDefaults);
  EXPECT_EQ(sheet.GetPageCount(), 6);
  HWND apply = ::GetDlgItem(sheet.GetSafeHwnd(), ID_APPLY_NOW);
  EXPECT_TRUE(apply == nullptr || !::IsWindowVisible(apply));
  const std::pair<int, int> help[] = {{kPrefsTabDefaults, 528}, {kPrefsTabPaths, 529}, {kPrefsTabView, 18906},
                                      {kPrefsTabSave, 18907},  {kPrefsTabScript, 18908}, {kPrefsTabSpelling, 530}};
  for (const auto& [tab, id] : help) {
    (void)Page(tab);
    EXPECT_EQ(sheet.GetHelpId(), id) << "tab " << tab;
  }
}

// Only visited pages store: a page whose window never existed leaves its
// fields alone, even values it would have corrected.
TEST_F(PrefsSheet, UnvisitedPagesStoreNothing) {
  m_prefs.MeasureUnitAngle = 7;  // the defaults page would store 13
  m_prefs.BackupDelay = 0;       // the save page would store 1
  m_prefs.BasicFontSize = 11;    // the script page stores 8
  CAppPrefsDlg& sheet = Open(kPrefsTabScript);
  ASSERT_TRUE(sheet.ApplyAllPages());
  EXPECT_EQ(m_prefs.MeasureUnitAngle, 7);
  EXPECT_EQ(m_prefs.BackupDelay, 0);
  EXPECT_EQ(m_prefs.BasicFontSize, 8);
}

TEST_F(PrefsSheet, DefaultsPageShowsTheRecordAndRefusesAnEmptyCustomSize) {
  mv::ScopedUserLocale metric(mv::LocaleInfoFor("de_DE"));
  m_prefs.UsingTempl = 0;
  m_prefs.UsingLocale = 1;
  m_prefs.MeasureUnit = 1;  // feet
  m_prefs.MeasureUnitAngle = 14;
  m_prefs.SnapSens = 12;
  m_prefs.PageSizeType = 3;
  m_prefs.PageCustSizeX = u"210 mm";
  m_prefs.PageCustSizeY = u"297 mm";
  Open(kPrefsTabDefaults);
  HWND page = Page(kPrefsTabDefaults);
  EXPECT_TRUE(Checked(page, kStartDefaultsId));
  EXPECT_FALSE(Enabled(page, kTemplateFileId));
  EXPECT_TRUE(Enabled(page, kMeasureUnitComboId));
  EXPECT_EQ(SelectedData(page, kMeasureUnitComboId), 1);
  EXPECT_EQ(SelectedData(page, kAngleUnitComboId), 14);
  EXPECT_EQ(Text(page, kSnapSensEditId), u"12");
  EXPECT_TRUE(Checked(page, kCustomSizeId));
  EXPECT_FALSE(Enabled(page, kPaperComboId));
  EXPECT_EQ(Text(page, kCustomWidthId), u"210 mm");

  // A height of nothing is refused on leaving the tab and on OK; the
  // custom texts keep their values, the sheet stays on the page.
  Type(page, kCustomHeightId, u"0 mm");
  Type(page, kSnapSensEditId, u"7");
  (void)m_sheet->SetActivePage(kPrefsTabView);
  EXPECT_EQ(m_sheet->GetActiveIndex(), kPrefsTabDefaults);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_FALSE(m_sheet->ApplyAllPages());
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back(), u"Document size is not valid!");
  EXPECT_EQ(m_prefs.PageCustSizeY, u"297 mm");

  Type(page, kCustomWidthId, u"1 mm");
  Type(page, kCustomHeightId, u"1 mm");
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.PageCustSizeX, u"1 mm");
  EXPECT_EQ(m_prefs.PageCustSizeY, u"1 mm");
  EXPECT_EQ(m_prefs.SnapSens, 7);
  EXPECT_EQ(m_prefs.PageSizeType, 3);
  EXPECT_EQ(m_prefs.MeasureUnitAngle, 14);
}

TEST_F(PrefsSheet, DefaultsPageFollowsTheStartModeAndTheLocale) {
  {
    // Template mode: only the template's controls (and the locale box) work.
    m_prefs.UsingTempl = 1;
    Open(kPrefsTabDefaults);
    HWND page = Page(kPrefsTabDefaults);
    EXPECT_TRUE(Enabled(page, kTemplateFileId));
    EXPECT_TRUE(Enabled(page, kBrowseTemplateId));
    EXPECT_TRUE(Enabled(page, kUseLocaleId));
    for (int id : {kMeasureUnitComboId, kAngleUnitComboId, kSnapSensEditId, kPredefinedSizeId, kCustomSizeId,
                   kPaperComboId, kCustomWidthId, kCustomHeightId})
      EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_EQ(Text(page, kTemplateFileId), u"Blank Drawing.mvt");
  }
  // Letter under a metric locale: the unit becomes inches, and the locale
  // box (kept on) moves the format to A4.
  mv::ScopedUserLocale metric(mv::LocaleInfoFor("de_DE"));
  m_prefs.UsingTempl = 0;
  m_prefs.PageSizeType = 0;
  m_prefs.PagePredefSizeIndx = 0;
  m_prefs.UsingLocale = 1;
  Open(kPrefsTabDefaults);
  HWND page = Page(kPrefsTabDefaults);
  EXPECT_EQ(SelectedData(page, kMeasureUnitComboId), 4);
  EXPECT_TRUE(Checked(page, kUseLocaleId));
  EXPECT_EQ(Selected(page, kPaperComboId), 5);
  // Choosing Legal now contradicts the locale: the box is cleared.
  Choose(page, kPaperComboId, 2, CBN_SELCHANGE);
  EXPECT_FALSE(Checked(page, kUseLocaleId));
  EXPECT_EQ(Selected(page, kPaperComboId), 2);
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.PagePredefSizeIndx, 2);
  EXPECT_EQ(m_prefs.MeasureUnit, 4);
  EXPECT_EQ(m_prefs.UsingLocale, 0);
}

TEST_F(PrefsSheet, PathsPageRefusesMissingFoldersAndTakesRelativeOnes) {
  fs::create_directories(m_dir / "program" / "Samples");
  fs::create_directories(m_dir / "templates");
  std::ofstream(m_dir / "browser") << "#!/bin/sh\n";
  m_prefs.PathDocs = u"Samples";  // below the program folder
  m_prefs.PathTempls = u"Libraries";
  m_prefs.PathLibs = Path(m_dir / "templates");
  m_prefs.PathHelp = u"";
  PrefsHooks hooks;
  hooks.programFolder = Path(m_dir / "program") + u"/";
  std::vector<std::u16string> asked;
  hooks.chooseFolder = [&](const std::u16string& start) -> std::optional<std::u16string> {
    asked.push_back(start);
    return Path(m_dir / "templates");
  };
  Open(kPrefsTabPaths, std::move(hooks));
  HWND page = Page(kPrefsTabPaths);
  EXPECT_EQ(Text(page, kPathDocsId), u"Samples");
  EXPECT_EQ(Text(page, kPathSearcherId), m_prefs.PathSearcher);
  EXPECT_FALSE(Enabled(page, kBrowseBrowserId)) << "no file chooser given";

  // "Libraries" is no folder below the program folder.
  Type(page, kPathSearcherId, u"https://search.example/?q=");
  EXPECT_FALSE(m_sheet->ApplyAllPages());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"Path not found"), std::u16string::npos);
  EXPECT_NE(m_boxes[0].find(u"Libraries"), std::u16string::npos);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(page, kPathTemplsId));
  EXPECT_NE(m_prefs.PathSearcher, u"https://search.example/?q=") << "nothing stored";

  // The templates button starts the chooser at its own edit's folder.
  Click(page, kBrowseTemplsId);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"Libraries");
  EXPECT_EQ(Text(page, kPathTemplsId), Path(m_dir / "templates"));

  // A browser that is no file is refused too; a real one is kept as text.
  Type(page, kPathBrowserId, Path(m_dir / "no-browser"));
  EXPECT_FALSE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_boxes.size(), 2u);
  Type(page, kPathBrowserId, Path(m_dir / "browser"));
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.PathTempls, Path(m_dir / "templates"));
  EXPECT_EQ(m_prefs.PathDocs, u"Samples");
  EXPECT_EQ(m_prefs.PathBrowser, Path(m_dir / "browser"));
  EXPECT_EQ(m_prefs.PathSearcher, u"https://search.example/?q=");
}

TEST_F(PrefsSheet, ViewPageStepsSizesByHandAndKeepsTheHiddenColours) {
  m_prefs.UseLibTips = 0;
  m_prefs.AutoZoomPoints = 500;
  m_prefs.ColorPageBack = 0x123456;
  int refreshed = 0;
  PrefsHooks hooks;
  hooks.refreshViews = [&] { ++refreshed; };
  Open(kPrefsTabView, std::move(hooks));
  HWND page = Page(kPrefsTabView);
  EXPECT_TRUE(Checked(page, kStartupDlgId));
  EXPECT_FALSE(Checked(page, kLibTipsId));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, kGreekEditId)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, kFirstColorButtonId)));
  EXPECT_EQ(Text(page, kAutoZoomEditId), u"500");

  // Up past the spin's range, and down stops at 0.
  EXPECT_EQ(Spin(page, kAutoZoomSpinId, 1), 1);
  EXPECT_EQ(Text(page, kAutoZoomEditId), u"501");
  Type(page, kAutoZoomEditId, u"0");
  EXPECT_EQ(Spin(page, kAutoZoomSpinId, -1), 1);
  EXPECT_EQ(Text(page, kAutoZoomEditId), u"0");
  Type(page, kAutoZoomEditId, u"12pt");

  Click(page, kAutoZoomId);
  EXPECT_FALSE(Enabled(page, kAutoZoomEditId));
  EXPECT_FALSE(Enabled(page, kAutoZoomSpinId));
  Click(page, kAutoScrollId);
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.UseAutoZoom, 0);
  EXPECT_EQ(m_prefs.AutoZoomPoints, 12);
  EXPECT_EQ(m_prefs.UseAutoScroll, 0);
  EXPECT_EQ(m_prefs.UseLibTips, 0);
  EXPECT_EQ(m_prefs.ColorPageBack, 0x123456);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(PrefsSheet, SavePageKeepsTheDelayAtLeastOneMinute) {
  m_prefs.UseLogFile = 0;
  m_prefs.LogFileName = u"/tmp/warnings.log";
  Open(kPrefsTabSave);
  HWND page = Page(kPrefsTabSave);
  EXPECT_EQ(Text(page, kBackupDelayId), u"5");
  EXPECT_EQ(Selected(page, kSaveFormatId), 1);
  EXPECT_FALSE(Enabled(page, kLogFileId));
  EXPECT_FALSE(Enabled(page, kBrowseLogId));

  Type(page, kBackupDelayId, u"0");
  EXPECT_EQ(Text(page, kBackupDelayId), u"1");
  const LRESULT range = ::SendMessageW(::GetDlgItem(page, kBackupSpinId), UDM_GETRANGE, 0, 0);
  EXPECT_EQ(range, MAKELONG(2, 1)) << "upper 2, lower 1";
  EXPECT_EQ(Spin(page, kBackupSpinId, -1), 1);
  EXPECT_EQ(Text(page, kBackupDelayId), u"1");

  Click(page, kAutoBackupId);
  EXPECT_FALSE(Enabled(page, kBackupDelayId));
  Click(page, kUseLogFileId);
  EXPECT_TRUE(Enabled(page, kLogFileId));
  Choose(page, kSaveFormatId, 2);
  Type(page, kBackupDelayId, u"100000");  // longer than a day
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.UseAutoBackup, 0);
  EXPECT_EQ(m_prefs.BackupDelay, mv::kMaxBackupDelay);
  EXPECT_EQ(m_prefs.SaveDefFormat, 2);
  EXPECT_EQ(m_prefs.UseLogFile, 1);
  EXPECT_EQ(m_prefs.LogFileName, u"/tmp/warnings.log");
}

TEST_F(PrefsSheet, ScriptPageFallsBackToListedFontsAndSizes) {
  m_prefs.BasicFont = u"Not Installed";
  m_prefs.BasicFontSize = 11;
  PrefsHooks hooks;
  hooks.fontFaces = {u"DejaVu Sans Mono", u"Liberation Mono"};
  Open(kPrefsTabScript, std::move(hooks));
  HWND page = Page(kPrefsTabScript);
  EXPECT_EQ(SelectedText(page, kScriptFontId), u"DejaVu Sans Mono");
  EXPECT_EQ(SelectedText(page, kScriptSizeId), u"Point 8");
  EXPECT_FALSE(Text(page, kScriptSampleId).empty());

  // A choice shows on the sample at once; the record waits for OK.
  Choose(page, kScriptFontId, 1);
  Choose(page, kScriptSizeId, 4);
  CPageAdvanced& script = m_sheet->GetScriptPage();
  EXPECT_EQ(script.GetSampleFace(), u"Liberation Mono");
  EXPECT_EQ(script.GetSamplePoints(), 14);
  EXPECT_EQ(m_prefs.BasicFont, u"Not Installed");

  // Forbidding the editor greys its settings but keeps them.
  Click(page, kEnableEditorId);
  EXPECT_FALSE(Enabled(page, kScriptFontId));
  EXPECT_FALSE(Enabled(page, kScriptSizeId));
  EXPECT_FALSE(Enabled(page, kScriptSampleId));
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.EnableEditor, 0);
  EXPECT_EQ(m_prefs.BasicFont, u"Liberation Mono");
  EXPECT_EQ(m_prefs.BasicFontSize, 14);
}

// Languages switch at once; the record's map follows on OK only, and the
// next opening restores what the map knows.
TEST_F(PrefsSheet, SpellingPageListsLanguagesWithDictionaries) {
  const fs::path dicts = m_dir / "dicts";
  fs::create_directories(dicts);
  for (const char* name : {"en_US.aff", "en_US.dic", "de_DE.aff", "de_DE.dic", "fr_FR.aff"})
    std::ofstream(dicts / name) << "x";
  std::vector<CMVSpellLanguage> languages{CMVSpellLanguage(1033), CMVSpellLanguage(1031), CMVSpellLanguage(1036)};
  ASSERT_TRUE(languages[0].IsValid() && languages[1].IsValid() && languages[2].IsValid());
  m_prefs.MapOfState = {{1031, false}};
  const auto hooks = [&] {
    PrefsHooks result;
    result.dictionaries = &languages;
    result.dictionaryFolder = Path(dicts) + u"/";
    return result;
  };

  Open(kPrefsTabSpelling, hooks());
  HWND page = Page(kPrefsTabSpelling);
  ASSERT_EQ(ListCount(page), 2) << "French has no .dic file";
  EXPECT_TRUE(ItemChecked(page, 0));
  EXPECT_FALSE(ItemChecked(page, 1));
  SetItemChecked(page, 1, true);
  EXPECT_TRUE(languages[1].IsEnabled()) << "switched at once";
  m_sheet->DestroyWindow();  // Cancel
  EXPECT_EQ(m_prefs.MapOfState, (std::map<std::int32_t, bool>{{1031, false}}));

  Open(kPrefsTabSpelling, hooks());
  page = Page(kPrefsTabSpelling);
  EXPECT_FALSE(ItemChecked(page, 1)) << "the map's value again";
  SetItemChecked(page, 0, false);
  (void)languages[2].SetEnabled(false);
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  EXPECT_EQ(m_prefs.MapOfState, (std::map<std::int32_t, bool>{{1031, false}, {1033, false}, {1036, false}}))
      << "unlisted languages are written too";
}

// What the sheet stored is what the next start reads.
TEST_F(PrefsSheet, StoredValuesSurviveTheRegistry) {
  mv::RegistryStore store;
  mv::ScopedRegistry use(store);
  m_prefs.UsingTempl = 0;
  Open(kPrefsTabDefaults);
  HWND page = Page(kPrefsTabDefaults);
  Choose(page, kPaperComboId, 7, CBN_SELCHANGE);  // A2
  Click(page, kCustomSizeId);
  Type(page, kCustomWidthId, u"30 cm");
  Type(page, kCustomHeightId, u"40 cm");
  page = Page(kPrefsTabSave);
  Type(page, kBackupDelayId, u"12");
  Choose(page, kSaveFormatId, 0);
  page = Page(kPrefsTabScript);
  Click(page, kEnableAutorunId);
  ASSERT_TRUE(m_sheet->ApplyAllPages());

  HKEY root = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8", &root), ERROR_SUCCESS);
  AppHistories histories;
  mv::SavePreferences(root, m_prefs, histories);
  CMVPreferences read;
  mv::LoadPreferences(root, read, histories);
  RegCloseKey(root);
  EXPECT_EQ(read.UsingTempl, 0);
  EXPECT_EQ(read.PageSizeType, 3);
  EXPECT_EQ(read.PagePredefSizeIndx, 7);
  EXPECT_EQ(read.PageCustSizeX, u"30 cm");
  EXPECT_EQ(read.PageCustSizeY, u"40 cm");
  EXPECT_EQ(read.MeasureUnit, 8);
  EXPECT_EQ(read.BackupDelay, 12);
  EXPECT_EQ(read.SaveDefFormat, 0);
  EXPECT_EQ(read.EnableAutorun, 0);
}

// Each page as the headless back end draws it, against our reference
// pictures, so that a change of layout or of the values shown is seen.
// With MV_WRITE_REFERENCE_IMAGES set the pictures are written instead.
TEST_F(PrefsSheet, PagesLookAsBefore) {
  mv::ScopedUserLocale metric(mv::LocaleInfoFor("de_DE"));
  const fs::path dicts = m_dir / "dicts";
  fs::create_directories(dicts);
  for (const char* name : {"en_US.aff", "en_US.dic", "de_DE.aff", "de_DE.dic"}) std::ofstream(dicts / name) << "x";
  std::vector<CMVSpellLanguage> languages{CMVSpellLanguage(1031), CMVSpellLanguage(1033)};
  m_prefs.MapOfState = {{1031, false}};
  m_prefs.UsingTempl = 0;
  PrefsHooks hooks;
  hooks.dictionaries = &languages;
  hooks.dictionaryFolder = Path(dicts) + u"/";
  hooks.fontFaces = {u"DejaVu Sans Mono", u"Liberation Mono"};
  m_prefs.BasicFont = u"DejaVu Sans Mono";
  CAppPrefsDlg& sheet = Open(kPrefsTabDefaults, std::move(hooks));
  sheet.ShowWindow(SW_SHOW);
  const char* names[] = {"prefs_defaults.png", "prefs_paths.png", "prefs_view.png",
                         "prefs_save.png",     "prefs_script.png", "prefs_spelling.png"};
  for (int tab = kPrefsTabDefaults; tab <= kPrefsTabSpelling; ++tab) {
    SCOPED_TRACE(names[tab]);
    ASSERT_TRUE(sheet.SetActivePage(tab));
    mv::PumpMessages();
    mv::apptest::ExpectScreenAsBefore(names[tab]);
  }
}

// The sheet on a real X server (display_shot.sh): each tab leaves a
// screenshot for a look. Skipped without one.
class PrefsOnDisplay : public PrefsSheet {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    PrefsSheet::SetUp();
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    if (m_sheet && m_sheet->GetSafeHwnd()) m_sheet->DestroyWindow();
    mv::StopDisplay();
    PrefsSheet::TearDown();
  }
  static void Settle() {
    mv::apptest::SettleOnDisplay(20);
  }
};

TEST_F(PrefsOnDisplay, EveryTab) {
  m_prefs.UsingTempl = 0;
  PrefsHooks hooks;
  hooks.fontFaces = {u"DejaVu Sans Mono", u"Liberation Mono"};
  m_prefs.BasicFont = u"DejaVu Sans Mono";
  CAppPrefsDlg& sheet = Open(kPrefsTabDefaults, std::move(hooks));
  sheet.ShowWindow(SW_SHOW);
  const char* names[] = {"defaults", "paths", "view", "save", "script", "spelling"};
  for (int tab = kPrefsTabDefaults; tab <= kPrefsTabSpelling; ++tab) {
    ASSERT_TRUE(sheet.SetActivePage(tab));
    Settle();
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/prefs_" + names[tab] + ".png";
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  }
}

// Confirming the sheet in the running program: the registry holds the
// new values and the views' copies of the settings change.
class PrefsInProgram : public PrefsSheet {
 protected:
  void SetUp() override {
    PrefsSheet::SetUp();
    CMVSToolBar::ReleaseSharedImages();
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::ClearResources();
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({"-Embedding"});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
  }
  void TearDown() override {
    if (m_sheet && m_sheet->GetSafeHwnd()) m_sheet->DestroyWindow();
    m_sheet.reset();
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    CMVSToolBar::ReleaseSharedImages();
    PrefsSheet::TearDown();
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  std::unique_ptr<CMavelinApp> m_app;
};

// Preferences that reach other parts of the program when the sheet is
// confirmed: each switched both ways, its effect seen where it acts.
TEST_F(PrefsInProgram, ConfirmedPreferencesTakeEffect) {
  CMVPreferences& prefs = m_app->Preferences();
  struct Case {
    const char* name;
    std::function<void(bool on)> set;
    std::function<bool()> seen;  // the effect of the preference when on
  };
  const Case cases[] = {
      {"GreekPoints", [&](bool on) { prefs.GreekPoints = on ? 7 : 0; }, [] { return mv::GetGreekPoints() == 7; }},
      {"BasicOutWnd", [&](bool on) { prefs.BasicOutWnd = on ? 1 : 0; },
       [&] {
         // The frame itself stays hidden in this start: the bar's own state.
         CBasicOutBar* bar = m_app->ScriptEditor() ? m_app->ScriptEditor()->OutputBar() : nullptr;
         return bar && bar->GetSafeHwnd() && (::GetWindowLong(bar->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool on : {true, false, true}) {
      c.set(on);
      m_app->PreferencesConfirmed();
      mv::PumpMessages();
      EXPECT_EQ(c.seen(), on) << (on ? "switched on" : "switched off");
    }
    c.set(false);
    m_app->PreferencesConfirmed();
  }
  // Showing the output window from its command is remembered for the next start.
  m_app->m_pMainWnd->SendMessage(WM_COMMAND, CBasicOutBar::kToggleCommand);
  EXPECT_EQ(prefs.BasicOutWnd, 1);
}

TEST_F(PrefsInProgram, ConfirmingWritesTheRegistryAndReachesTheViews) {
  ASSERT_TRUE(mv::GetUseAutoScroll());
  m_sheet = std::make_unique<CAppPrefsDlg>(m_app->Preferences(), kPrefsTabView, nullptr, m_app->MakePrefsHooks());
  ASSERT_TRUE(m_sheet->Create());
  HWND page = Page(kPrefsTabView);
  Click(page, kAutoScrollId);
  page = Page(kPrefsTabSave);
  Type(page, kBackupDelayId, u"9");
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  m_sheet->DestroyWindow();
  m_app->PreferencesConfirmed();

  EXPECT_FALSE(mv::GetUseAutoScroll());
  HKEY root = m_app->GetAppRegistryKey();
  ASSERT_NE(root, nullptr);
  CMVPreferences read;
  AppHistories histories;
  mv::LoadPreferences(root, read, histories);
  RegCloseKey(root);
  EXPECT_EQ(read.UseAutoScroll, 0);
  EXPECT_EQ(read.BackupDelay, 9);
  mv::SetUseAutoScroll(true);
}

// The gallery's measurement list entry the next timer tick chooses before
// it presses Blank document.
int g_galleryUnitsEntry = -1;

void ChooseUnitsThenBlank(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND gallery = ::GetActiveWindow();
  HWND units = gallery ? ::GetDlgItem(gallery, kGalleryUnitsId) : nullptr;
  if (units == nullptr) return;
  ::KillTimer(nullptr, timer);
  ::SendMessageW(units, CB_SETCURSEL, static_cast<WPARAM>(g_galleryUnitsEntry), 0);
  ::SendMessageW(gallery, WM_COMMAND, MAKEWPARAM(kGalleryBlankId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(gallery, kGalleryBlankId)));
}

// The measurement system chosen in the template gallery goes to the next
// drawing made without a file (before the locale's), once: A4 becomes
// Letter, centimetres inches, angles radians, and the default printer's
// Letter paper becomes the page; the drawing after it follows the metric
// locale again, whose A4 the printer lacks.
TEST_F(PrefsInProgram, TheGallerysUnitSystemShapesTheNextNewDrawing) {
  mv::LocaleInfo metric;
  metric.paperSize = 9;
  metric.metric = true;
  mv::ScopedUserLocale locale(metric);
  // A default printer that has Letter paper only.
  mv::SetPrintProvider(std::make_unique<mv::apptest::OnePaperPrinter>(
      u"Letters", mv::PaperInfo{DMPAPER_LETTER, u"Letter", 2159, 2794}));
  struct Case {
    const char* name;
    int galleryEntry;  // -1: File New without the gallery
    std::int32_t unit, angleUnit, paperKind, pageWidth, printerWidth;
  };
  const Case kCases[] = {
      {"US units chosen", 0, 4, 13, CMVDocProps::kPaperPrinter, 2159, 2159},
      {"then the locale again", -1, 7, 14, CMVDocProps::kPaperStandard, 2100, 2100},
      {"metric chosen", 1, 7, 14, CMVDocProps::kPaperStandard, 2100, 2100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = m_app->Documents().size();
    if (c.galleryEntry >= 0) {
      g_galleryUnitsEntry = c.galleryEntry;
      ::SetTimer(nullptr, 0, 10, &ChooseUnitsThenBlank);
      m_app->OnTemplateGallery();
    } else {
      (void)m_app->OnFileNew();
    }
    ASSERT_EQ(m_app->Documents().size(), before + 1);
    const CMVDocument& model = m_app->Documents().back()->GetModel();
    const CMVDocProps& props = model.GetDocProps();
    EXPECT_EQ(model.GetMeasurementUnit(), c.unit);
    EXPECT_EQ(props.GetAngleUnit(), c.angleUnit);
    EXPECT_EQ(props.GetPaperKind(), c.paperKind);
    double width = 0, height = 0;
    props.GetPageSize(width, height, true, nullptr);
    EXPECT_EQ(std::lround(width), c.pageWidth);
    EXPECT_EQ(props.PaperWidth, c.printerWidth);
    EXPECT_EQ(m_app->GetPendingUnitSystem(), 0) << "used once";
  }
  mv::SetPrintProvider(nullptr);
}

// New documents start with the defaults page's settings unless they start
// from a template.
TEST_F(PrefsInProgram, NewDocumentsTakeTheDefaults) {
  // A metric locale: the drawing adapted to it keeps its centimetres.
  mv::LocaleInfo metric;
  mv::ScopedUserLocale locale(metric);
  CMVPreferences& prefs = m_app->Preferences();
  prefs.UsingTempl = 1;
  prefs.MeasureUnit = 4;
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc->GetModel().GetMeasurementUnit(), 4) << "template mode keeps the document's own";

  m_sheet = std::make_unique<CAppPrefsDlg>(prefs, kPrefsTabDefaults, nullptr, m_app->MakePrefsHooks());
  ASSERT_TRUE(m_sheet->Create());
  HWND page = Page(kPrefsTabDefaults);
  Click(page, kStartDefaultsId);
  Click(page, kCustomSizeId);
  Type(page, kCustomWidthId, u"5 in");
  Type(page, kCustomHeightId, u"3 in");
  Choose(page, kAngleUnitComboId, 1);
  Type(page, kSnapSensEditId, u"6");
  // A4 chose millimetres; the unit list is sorted by name.
  HWND units = ::GetDlgItem(page, kMeasureUnitComboId);
  const LRESULT inches = ::SendMessageW(units, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(mv::GetUnitInfo(4)->longName));
  ASSERT_GE(inches, 0);
  Choose(page, kMeasureUnitComboId, static_cast<int>(inches));
  ASSERT_TRUE(m_sheet->ApplyAllPages());
  m_sheet->DestroyWindow();
  EXPECT_EQ(prefs.MeasureUnit, 4);

  doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  EXPECT_EQ(model.GetMeasurementUnit(), 4);
  EXPECT_EQ(model.GetDocProps().GetAngleUnit(), 14);
  EXPECT_EQ(model.GetSnapSensitivity(), 6);
  EXPECT_EQ(model.GetDocProps().GetCustomWidthText(), u"5 in");
  EXPECT_FALSE(model.IsModified());
}

}  // namespace
