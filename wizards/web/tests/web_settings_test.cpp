// The web wizards' settings records, their stored form and history, and
// what a crawl makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "wizards/web/crawl_settings.h"
#include "wizards/web/web_settings.h"

namespace mv::wizards::web {
namespace {

std::string Text(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::vector<std::uint8_t> Stored(const CWebSettings& settings) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(settings.Write(nullptr, 0)));
  settings.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return bytes;
}

TEST(WebSettingsTest, ScannerRecordRoundTripsInItsPackedForm) {
  CWebScannerSettings record;
  record.depth = 7;
  record.userName = u"ann";
  record.password = u"pw";
  record.rememberPassword = true;
  record.openHtmlResult = false;
  record.shapeText = 3;
  record.sizeVaries = false;
  record.sizeScales = {4.0, 2.0, 0.5, 0.25};
  record.layout = 2;
  record.flags = 0x1234567;
  const auto bytes = Stored(record);
  ASSERT_EQ(bytes.size(), 52u + 2 * 3 + 2 * 2);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[4], 3);
  EXPECT_EQ(bytes[8], 'a');
  EXPECT_EQ(bytes[9], 0);

  CWebScannerSettings loaded;
  EXPECT_EQ(loaded.Transfer(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()), true),
            static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(loaded.depth, 7);
  EXPECT_EQ(Text(loaded.userName), "ann");
  EXPECT_EQ(Text(loaded.password), "pw");
  EXPECT_TRUE(loaded.rememberPassword);
  EXPECT_FALSE(loaded.openHtmlResult);
  EXPECT_EQ(loaded.shapeText, 3);
  EXPECT_FALSE(loaded.sizeVaries);
  EXPECT_EQ(loaded.sizeScales[1], 2.0);
  EXPECT_EQ(loaded.layout, 2);
  EXPECT_EQ(loaded.flags, 0x1234567u);
}

TEST(WebSettingsTest, LoginIsStoredOnlyWhenRemembered) {
  CWebScannerSettings record;
  record.userName = u"ann";
  record.password = u"secret";
  const auto bytes = Stored(record);
  EXPECT_EQ(bytes.size(), 52u);
  CWebScannerSettings loaded;
  loaded.Transfer(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()), true);
  EXPECT_TRUE(loaded.userName.empty());
  EXPECT_TRUE(loaded.password.empty());
  EXPECT_NE(loaded.Summary().find(u"Anonymous logon"), std::u16string::npos);
  // The record itself keeps its texts.
  EXPECT_EQ(Text(record.password), "secret");
}

TEST(WebSettingsTest, ShortValuesAreNotLoaded) {
  CWebScannerSettings record;
  record.userName = u"ann";
  record.rememberPassword = true;
  record.depth = 9;
  auto bytes = Stored(record);
  for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{20}, bytes.size() - 1}) {
    CWebScannerSettings loaded;
    EXPECT_EQ(loaded.Transfer(bytes.data(), static_cast<std::int32_t>(size), true), 0) << size;
    EXPECT_EQ(loaded.depth, 3) << size;
  }
  // A length that claims more than the value holds.
  bytes[4] = 0xFF;
  bytes[7] = 0x7F;
  CWebScannerSettings loaded;
  EXPECT_EQ(loaded.Transfer(bytes.data(), static_cast<std::int32_t>(bytes.size()), true), 0);
}

TEST(WebSettingsTest, Summaries) {
  CWebScannerSettings record;
  EXPECT_EQ(Text(record.Summary()), "Settings:\n\tDepth level: 3\n\tAnonymous logon\n\tDefault filter\n\tLayout: Flowchart");
  record.userName = u"ann";
  record.flags = 1;
  record.layout = 1;
  EXPECT_EQ(Text(record.Summary()), "Settings:\n\tDepth level: 3\n\tCustom filter\n\tLayout: Tree");
  CWebBuilderSettings builder;
  EXPECT_EQ(Text(builder.Summary()), "Settings:\n\tDefault template settings");
  builder.templateFlags = 5;
  EXPECT_EQ(Text(builder.Summary()), "Settings:\n\tCustom template settings");
}

class WebHistoryTest : public ::testing::Test {
 protected:
  std::vector<std::u16string> Values(int mode) {
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WebWizardKey(mode), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
      char16_t name[64];
      DWORD length = 64;
      if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
  }
  RegistryStore store;
  ScopedRegistry scoped{store};
};

TEST_F(WebHistoryTest, NewTextFirstThenTwentyEarlierEntries) {
  std::vector<std::u16string> history;
  for (int i = 0; i < 25; ++i) history.push_back(u"http://site" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
  CWebScannerSettings record;
  SaveWebWizardState(kMapperMode, u"http://new", history, record);
  std::vector<std::u16string> loaded;
  CWebScannerSettings back;
  LoadWebWizardState(kMapperMode, loaded, back);
  ASSERT_EQ(loaded.size(), 21u);
  EXPECT_EQ(Text(loaded[0]), "http://new");
  EXPECT_EQ(Text(loaded[20]), "http://sitet");
  EXPECT_EQ(Values(kMapperMode).back(), u"Settings");

  // The new text among the first twenty: written once.
  SaveWebWizardState(kMapperMode, history[4], history, record);
  loaded.clear();
  LoadWebWizardState(kMapperMode, loaded, back);
  ASSERT_EQ(loaded.size(), 20u);
  EXPECT_EQ(loaded[0], history[4]);
  EXPECT_EQ(loaded[4], history[3]);
  EXPECT_EQ(loaded[5], history[5]);
}

TEST_F(WebHistoryTest, BuilderKeepsPathsAndTemplateFlags) {
  CWebBuilderSettings record;
  record.templateFlags = 0x15;
  SaveWebWizardState(kBuilderMode, u"/srv/site", {u"/old"}, record);
  std::vector<std::u16string> loaded;
  CWebBuilderSettings back;
  LoadWebWizardState(kBuilderMode, loaded, back);
  EXPECT_EQ(loaded, (std::vector<std::u16string>{u"/srv/site", u"/old"}));
  EXPECT_EQ(back.templateFlags, 0x15);
  EXPECT_EQ(Values(kBuilderMode), (std::vector<std::u16string>{u"PATH 1", u"PATH 2", u"Settings"}));
  // The scanner's key is another.
  EXPECT_TRUE(Values(kMapperMode).empty());
}

TEST(CrawlSettingsTest, RecordBecomesTheCrawlsSettingsBlock) {
  CWebScannerSettings record;
  record.shapeText = 0;
  record.layout = 0;
  record.flags = 0x1u | 0x4u | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 12) | (1u << 20);
  const WebSiteMapperAdapter block(u"h", &record);
  EXPECT_EQ(block.nameCode, 3);
  EXPECT_EQ(block.layoutCode, 1);
  EXPECT_EQ(block.followedProtocols, (std::vector<std::u16string>{u"HTTP"}));
  EXPECT_EQ(block.recordedProtocols, (std::vector<std::u16string>{u"MAIL", u"NEWS", u"NNTP"}));
  EXPECT_EQ(block.types, (std::vector<std::u16string>{u".", u"HTM", u"HTML", u"SHTML", u"SHTM", u"PHTML", u"",
                                                      u"JPG", u"JPEG", u"GIF", u"PNG", u"BMP"}));
  // Link tags follow bits 0 to 6, which the protocol bits 5 and 6 share.
  EXPECT_EQ(block.tags.linkTags, (std::vector<std::string>{"A/HREF", "AREA/HREF", "IMG/SRC", "FORM/ACTION"}));
  EXPECT_EQ(block.tags.textTags, (std::vector<std::string>{"TITLE"}));
  EXPECT_EQ(block.depthScales, (std::vector<double>{1.5, 1.0, 0.75, 0.5}));

  record.flags |= 1u << CWebScannerSettings::kGenericBit;
  record.sizeVaries = false;
  record.layout = 2;
  record.shapeText = 4;
  const WebSiteMapperAdapter generic(u"h", &record);
  EXPECT_TRUE(generic.types.empty());
  EXPECT_EQ(generic.depthScales, std::vector<double>{1.0});
  EXPECT_EQ(generic.layoutCode, 2);
  EXPECT_EQ(generic.nameCode, 4);
  EXPECT_TRUE(generic.tags.textTags.empty());

  // A start address without a scheme gets the crawl's.
  DialogSettingsFactory http;
  FTPSettingsFactory ftp;
  WebSiteMapperAdapter bare(u"www.example.org", &record);
  bare.makeProgress = [] { return std::unique_ptr<Progress>(); };
  EXPECT_EQ(Text(http.Create(bare)->startAddress), "http://www.example.org");
  EXPECT_EQ(Text(ftp.Create(bare)->startAddress), "ftp://www.example.org");
}

}  // namespace
}  // namespace mv::wizards::web
