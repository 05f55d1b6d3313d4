#include "app/preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_texts.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"

namespace {

class Preferences : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8", &root), ERROR_SUCCESS);
  }
  void TearDown() override { RegCloseKey(root); }

  void SetDword(const char16_t* key, const char16_t* name, DWORD value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(root, key, &k), ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
  }
  void SetText(const char16_t* key, const char16_t* name, const std::u16string& text) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(root, key, &k), ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(k);
  }
  void SetBinary(const char16_t* key, const char16_t* name, const std::vector<BYTE>& data) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(root, key, &k), ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(k);
  }

  mv::RegistryStore store;
  mv::ScopedRegistry use{store};
  HKEY root = nullptr;
  CMVPreferences prefs;
  AppHistories histories;
};

TEST_F(Preferences, StoredValuesReplaceDefaultsOnlyWhenUsable) {
  SetText(u"AppPrefsDefault", u"TemplFileName", u"");
  SetDword(u"AppPrefsDefault", u"MeasureUnit", 6);
  SetDword(u"AppPrefsDefault", u"MeasureUnitAngle", 2);  // not an angle unit
  SetText(u"AppPrefsPath", u"PathDocs", std::u16string(200, u'x'));  // too long for a setting
  SetText(u"AppPrefsPath", u"PathLibs", std::u16string(127, u'y'));  // the longest one taken
  SetDword(u"AppPrefsSave", u"UseAutoBackup", 7);
  SetDword(u"AppPrefsSave", u"BackupDelay", 10);
  SetText(u"AppPrefsView", u"StartTemplatePage", u"Basic");

  mv::LoadPreferences(root, prefs, histories);
  EXPECT_EQ(prefs.TemplFileName, u"");
  EXPECT_EQ(prefs.MeasureUnit, 6);
  EXPECT_EQ(prefs.MeasureUnitAngle, 13);
  EXPECT_EQ(prefs.PathDocs, u"Samples");
  EXPECT_EQ(prefs.PathLibs, std::u16string(127, u'y'));
  EXPECT_EQ(prefs.UseAutoBackup, 1);
  EXPECT_EQ(prefs.BackupDelay, 10);
  EXPECT_EQ(prefs.UseStartupDlg, 1) << "missing values keep their defaults";
  EXPECT_EQ(mv::StartTemplatePage(), u"Basic");
  mv::StartTemplatePage().clear();
}

// The backup period is minutes times 60,000 in a 32-bit timer: a stored
// delay outside a day's minutes would wrap or never fire.
TEST_F(Preferences, BackupDelayIsKeptWithinADay) {
  struct Case {
    const char* name;
    DWORD stored;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"ordinary", 10, 10},
      {"wraps the timer period", 71583, 1440},
      {"largest positive", 0x7FFFFFFF, 1440},
      {"negative", static_cast<DWORD>(-5), 1},
      {"zero", 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetDword(u"AppPrefsSave", u"BackupDelay", c.stored);
    CMVPreferences read;
    mv::LoadPreferences(root, read, histories);
    EXPECT_EQ(read.BackupDelay, c.want);
    read.BackupDelay = static_cast<std::int32_t>(c.stored);  // as a dialog might leave it
    EXPECT_EQ(mv::BackupPeriodMs(read), static_cast<std::uint32_t>(c.want) * 60000u);
  }
}

TEST_F(Preferences, SaveThenLoadGivesTheSameRecord) {
  prefs.MeasureUnit = 3;
  prefs.PathBrowser = u"/usr/bin/firefox";
  prefs.ColorGrid = 0x123456;
  prefs.SmartToolSwitching = 1;
  prefs.MapOfState = {{1049, false}, {1031, false}, {1033, true}};
  histories.userDictionary = {u"Mavelin", u"", u"\u00e9t\u00e9"};
  mv::SavePreferences(root, prefs, histories);

  CMVPreferences read;
  AppHistories readHistories;
  mv::LoadPreferences(root, read, readHistories);
  EXPECT_EQ(read.MeasureUnit, 3);
  EXPECT_EQ(read.PathBrowser, u"/usr/bin/firefox");
  EXPECT_EQ(read.ColorGrid, 0x123456);
  EXPECT_EQ(read.SmartToolSwitching, 1);
  EXPECT_EQ(read.MapOfState, (std::map<std::int32_t, bool>{{1031, false}, {1049, false}}))
      << "only switched-off dictionaries are stored";
  EXPECT_EQ(readHistories.userDictionary, histories.userDictionary);
}

TEST_F(Preferences, SpellingValuesAreLittleEndianAndChecked) {
  SetBinary(u"AppPrefsSpell", u"MapOfState", {0x19, 0x04, 0, 0, 0x07, 0x04, 0, 0, 0, 0, 0, 0, 0x09, 0x04, 0, 0});
  // Two words announced; the second runs past the end of the data.
  SetBinary(u"AppPrefsSpell", u"UserDictionary", {2, 0, 0, 0, 2, 0, 0, 0, 'o', 0, 'k', 0, 9, 0, 0, 0, 'x', 0});
  mv::LoadPreferences(root, prefs, histories);
  EXPECT_EQ(prefs.MapOfState, (std::map<std::int32_t, bool>{{1031, false}, {1049, false}}))
      << "ids after the terminating 0 are not read";
  EXPECT_EQ(histories.userDictionary, std::vector<std::u16string>{u"ok"});
}

TEST_F(Preferences, PluginNamesAreReadUntilTheFirstGap) {
  SetText(u"Plugins", u"Plugin 1", u"Orvanta");
  SetText(u"Plugins", u"Plugin 2", u"Linkscope");
  SetText(u"Plugins", u"Plugin 4", u"Lost");
  mv::LoadPreferences(root, prefs, histories);
  EXPECT_EQ(histories.knownPlugins, (std::vector<std::u16string>{u"Orvanta", u"Linkscope"}));
}

TEST_F(Preferences, UrlHistory) {
  mv::LoadUrlHistory(root, histories);
  EXPECT_TRUE(histories.urls.empty()) << "no key: no addresses";

  SetDword(u"Modal Dialogs\\Hyperlink Dlg\\UrlHistory", u"UrlCount", 0);
  mv::LoadUrlHistory(root, histories);
  EXPECT_EQ(histories.urls,
            (std::vector<std::u16string>{GetAppString(968), GetAppString(966), GetAppString(12)}));

  AppHistories many;
  for (int i = 0; i < 120; ++i) many.AddUrl(u"u" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
  ASSERT_EQ(many.urls.size(), 100u);
  EXPECT_EQ(many.urls.front(), u"uU") << "the 21st address is the oldest kept";
  mv::SaveUrlHistory(root, many);
  AppHistories read;
  mv::LoadUrlHistory(root, read);
  EXPECT_EQ(read.urls, many.urls);
}

TEST_F(Preferences, FilesHistoryAndPasteFormatsRoundTrip) {
  histories.AddFile({u"/home/a.mvd", true});
  histories.AddFile({u"http://x/b.mvd", false});
  histories.pasteObjFormat = 0xC010;
  histories.pasteTextFormat = 13;
  mv::SaveFilesHistory(root, histories);
  mv::SavePasteFormats(root, histories);
  AppHistories read;
  mv::LoadFilesHistory(root, read);
  mv::LoadPasteFormats(root, read);
  EXPECT_EQ(read.files, histories.files);
  EXPECT_EQ(read.pasteObjFormat, 0xC010);
  EXPECT_EQ(read.pasteTextFormat, 13);

  AppHistories bounded;
  for (int i = 0; i < 51; ++i) bounded.AddFile({std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), false});
  EXPECT_EQ(bounded.files.size(), 50u);
  EXPECT_EQ(bounded.files.front().path, u"b");
}

}  // namespace
