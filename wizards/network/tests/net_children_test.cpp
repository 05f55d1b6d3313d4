// Collecting a fixed network into items: numbers, captions, types, server
// details; counting; stopping; enumerations larger than one buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "wizards/network/net_children.h"
#include "wizards/network/net_extractors.h"
#include "wizards/network/tests/net_fixture.h"

namespace mv::wizards::network {
namespace {

using test::OfficeNetwork;
using test::Resource;
using test::ScopedNetwork;

struct CountingProgress : NetProgress {
  CancelListener* listener = nullptr;
  std::vector<std::int32_t> counted;
  std::size_t stopAfter = 0;  // 0: never
  void SetCancelListener(CancelListener* l) override { listener = l; }
  void Count(std::int32_t type) override {
    counted.push_back(type);
    if (counted.size() == stopAfter && listener) listener->Cancel();
  }
  void RunModal() override {}
  void EndWork() override {}
};

std::string Describe(const ShapePTree& item) {
  std::string text = std::to_string(item.Number()) + " " + std::to_string(item.Type()) + " ";
  for (char16_t c : item.Caption()) text += static_cast<char>(c);
  if (const auto* net = dynamic_cast<const NetItem*>(&item)) {
    const auto add = [&](const char* label, const std::optional<std::u16string>& value) {
      if (!value) return;
      text += std::string(" ") + label + "=";
      for (char16_t c : *value) text += static_cast<char>(c);
    };
    add("ip", net->ipList);
    add("types", net->serverType);
    add("version", net->serverVersion);
    add("comment", net->comment);
  }
  return text;
}

std::vector<std::string> Walk(const NetStore& store) {
  std::vector<std::string> seen;
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) seen.push_back(Describe(*it->Current()));
  return seen;
}

TEST(WinNetChildrenTest, CollectsTheNetworkIntoTypedItemsWithServerDetails) {
  ScopedNetwork installed(OfficeNetwork());
  WinNetFactory items;
  StdWinNetSelector selector;
  WinNetChildrenFactory children;
  CountingProgress progress;
  NetworkCollector collector(children, items, &selector, &progress, NetworkCollector::kMaxDepth);
  EXPECT_EQ(Walk(collector.Store()),
            (std::vector<std::string>{
                "1 33 root",
                "2 30 Fixture Network",
                "3 35 OFFICE",
                "4 31 ALPHA ip=10.0.0.1,192.168.1.20 types= Workstation; Server ; version=6.1 comment=Main & backup",
                "6 32 docs comment=Bob's files",
                "7 34 laser",
                "5 31 BETA ip= types=",
                "8 32 public",
            }));
  EXPECT_EQ(collector.Store().Count(), 8);
  EXPECT_EQ(progress.counted, (std::vector<std::int32_t>{30, 35, 31, 31, 32, 34, 32}));
  EXPECT_FALSE(collector.Stopped());
}

TEST(WinNetChildrenTest, StopEndsTheEnumerationAfterTheCurrentRecord) {
  auto network = OfficeNetwork();
  for (int i = 0; i < 50; ++i)
    network->children[u"\\\\BETA"].push_back(Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_DISK,
                                                      RESOURCEUSAGE_CONNECTABLE,
                                                      u"\\\\BETA\\s" + std::u16string(1, char16_t(u'A' + i % 26))));
  ScopedNetwork installed(network);
  WinNetFactory items;
  WinNetChildrenFactory children;
  CountingProgress progress;
  progress.stopAfter = 10;  // BETA's fourth share, the third added here
  NetworkCollector collector(children, items, nullptr, &progress, NetworkCollector::kMaxDepth);
  EXPECT_TRUE(collector.Stopped());
  EXPECT_EQ(progress.counted.size(), 10u) << "no record after the stop";
  const std::vector<std::string> seen = Walk(collector.Store());
  ASSERT_EQ(seen.size(), 11u) << "the root and the ten items counted";
  EXPECT_EQ(seen.back(), "11 32 sC");
}

TEST(WinNetChildrenTest, RecordsBeyondOneBufferKeepTheirTexts) {
  auto network = std::make_shared<test::FixedNetwork>();
  std::vector<std::u16string> names;
  for (int i = 0; i < 300; ++i) {
    char name[80];
    std::snprintf(name, sizeof name, "\\\\SERVER-%03d-with-a-rather-long-name", i);
    names.emplace_back(name, name + std::char_traits<char>::length(name));
    network->children[u""].push_back(Resource(RESOURCEDISPLAYTYPE_SERVER, 0, RESOURCEUSAGE_CONTAINER, names.back(),
                                              u"comment " + names.back()));
  }
  ScopedNetwork installed(network);
  WinNetFactory items;
  WinNetChildrenFactory children;
  RootNetItem root;
  StopFlag stop{0};
  auto store = children.CreateChildren(nullptr, 2, root, items, nullptr, nullptr, stop);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->Count(), 300);
  auto it = store->CreateIterator();
  std::size_t i = 0;
  for (it->First(); it->IsValid(); it->Next(), ++i) {
    auto* item = static_cast<NetItem*>(it->Current());
    ASSERT_EQ(item->Name(), names[i]);
    ASSERT_EQ(item->comment, u"comment " + names[i]);
    ASSERT_EQ(item->Number(), static_cast<std::int32_t>(i) + 2);
  }
  // A parent that is no network resource is not expanded.
  NetItem other(9, &root, u"x", u"x", nullptr, 31);
  EXPECT_EQ(children.CreateChildren(&other, 2, root, items, nullptr, nullptr, stop), nullptr);
}

}  // namespace
}  // namespace mv::wizards::network
