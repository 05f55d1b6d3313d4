// What the legacy dialogs remember: the ten-place histories, the text an
// older version kept beside them, and the round trip through the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "wizards/legacy/legacy_settings.h"

namespace mv::wizards {
namespace {

std::vector<std::u16string> Numbered(int from, int to) {
  std::vector<std::u16string> list;
  for (int i = from; i <= to; ++i) list.push_back(u"site" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
  return list;
}

TEST(LegacyHistory, KeepsTenMostRecentFirst) {
  std::vector<std::u16string> history = Numbered(0, 9);  // full: a (newest) .. j (oldest)
  PushHistory(history, u"new");
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history.front(), u"new");
  EXPECT_EQ(history.back(), u"sitei");  // j, the oldest, is gone
  PushHistory(history, u"sitee");
  EXPECT_EQ(history[0], u"sitee");
  EXPECT_EQ(history[1], u"new");
  EXPECT_EQ(history.size(), 10u);
  PushHistory(history, u"");
  EXPECT_EQ(history[0], u"sitee");
}

TEST(LegacyHistory, MapperDataKeepsTextAfterTheTenLines) {
  MapperSettings mapper;
  mapper.ParseData(u"http://b.com\n\nhttp://a.com\n\n\n\n\n\n\n\nolder line 1\nolder line 2");
  EXPECT_EQ(mapper.history, (std::vector<std::u16string>{u"http://b.com", u"http://a.com"}));
  EXPECT_EQ(mapper.preserved, u"older line 1\nolder line 2");
  PushHistory(mapper.history, u"http://c.com");
  EXPECT_EQ(mapper.DataText(), u"http://c.com\nhttp://b.com\nhttp://a.com\n\n\n\n\n\n\n\nolder line 1\nolder line 2");
}

TEST(LegacyHistory, BuilderDataKeepsTheTenLinesBeforeTheHistory) {
  BuilderSettings builder;
  builder.ParseData(u"p1\np2\n");  // fewer than ten lines, no history
  EXPECT_TRUE(builder.history.empty());
  PushHistory(builder.history, u"/tmp/out");
  EXPECT_EQ(builder.DataText(), u"p1\np2\n\n\n\n\n\n\n\n\n/tmp/out\n\n\n\n\n\n\n\n\n\n");
  BuilderSettings again;
  again.ParseData(builder.DataText());
  EXPECT_EQ(again.history, std::vector<std::u16string>{u"/tmp/out"});
  EXPECT_EQ(again.preserved, u"p1\np2\n\n\n\n\n\n\n\n\n");
}

TEST(LegacyHistory, SettingsRoundTripThroughTheRegistry) {
  RegistryStore store;
  ScopedRegistry scoped(store);
  MapperSettings missing;
  missing.Load();
  EXPECT_TRUE(missing.history.empty());
  EXPECT_EQ(missing.depth, 0);

  MapperSettings mapper;
  mapper.history = {u"http://a.com"};
  mapper.depth = 7;
  mapper.disableDepthCheck = 1;
  mapper.log = 1;
  mapper.Save();
  MapperSettings loaded;
  loaded.Load();
  EXPECT_EQ(loaded.history, mapper.history);
  EXPECT_EQ(loaded.depth, 7);
  EXPECT_EQ(loaded.disableDepthCheck, 1);
  EXPECT_EQ(loaded.startHostOnly, 0);
  EXPECT_EQ(loaded.log, 1);

  BuilderSettings builder;
  builder.Load();
  EXPECT_EQ(builder.indexName, u"index.htm");
  builder.indexName = u"default.shtml";
  builder.history = {u"/srv/site"};
  builder.Save();
  BuilderSettings reloaded;
  reloaded.Load();
  EXPECT_EQ(reloaded.indexName, u"default.shtml");
  EXPECT_EQ(reloaded.history, builder.history);

  EXPECT_EQ(LoadMapperBrowser(), u"");
  SaveMapperBrowser(u"/usr/bin/browser");
  EXPECT_EQ(LoadMapperBrowser(), u"/usr/bin/browser");
}

}  // namespace
}  // namespace mv::wizards
