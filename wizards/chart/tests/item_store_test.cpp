// The item tree's stores, filters, renumbering, cross-links, the type table
// and the per-run registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizards/chart/garbage.h"
#include "wizards/chart/item_store.h"
#include "wizards/chart/layout_nodes.h"
#include "wizards/chart/tests/chart_fixtures.h"
#include "wizards/chart/url_type.h"

namespace mv::wizards {
namespace {

using test::AddNetChild;
using test::AddTagItems;

std::vector<std::u16string> Names(const Store& store) {
  std::vector<std::u16string> names;
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) names.push_back(it->Current()->Name());
  return names;
}

TEST(UrlTypeTest, LibraryFolderGetsExactlyOneBackslash) {
  struct Case {
    const char16_t* folder;
    std::u16string web;
    std::u16string network;
  } cases[] = {
      {nullptr, u"Site Structure\\Web Site Map Shapes.mvl", u"Computers and Network\\Logical Network Diagram.mvl"},
      {u"", u"Site Structure\\Web Site Map Shapes.mvl", u"Computers and Network\\Logical Network Diagram.mvl"},
      {u"C:\\Lib", u"C:\\Lib\\Site Structure\\Web Site Map Shapes.mvl",
       u"C:\\Lib\\Computers and Network\\Logical Network Diagram.mvl"},
      {u"C:\\Lib\\", u"C:\\Lib\\Site Structure\\Web Site Map Shapes.mvl",
       u"C:\\Lib\\Computers and Network\\Logical Network Diagram.mvl"},
  };
  for (const Case& c : cases) {
    UrlType* table = CreateUrlTypeTable(c.folder);
    EXPECT_EQ(g_urlType, table);
    EXPECT_EQ(table->webLibrary, c.web);
    EXPECT_EQ(table->networkLibrary, c.network);
    GarbageKiller::DestroyInstance();
    EXPECT_EQ(g_urlType, nullptr) << "the run's end must not leave a dangling table";
  }
}

TEST(UrlTypeTest, EntriesPointAtTheirLibraryAndGapsHaveNone) {
  UrlType* table = CreateUrlTypeTable(u"/lib");
  const UrlTypeEntry* home = table->Entry(1);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(std::u16string(home->master), u"Home page");
  EXPECT_EQ(home->width, 127);
  EXPECT_EQ(home->height, 159);
  EXPECT_EQ(home->library, &table->webLibrary);
  const UrlTypeEntry* server = table->Entry(31);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->library, &table->networkLibrary);
  EXPECT_EQ(table->Entry(37)->library, &table->webLibrary);
  for (int code : {-1, 0, 21, 24, 28, 29, 38, 49, 50}) EXPECT_EQ(table->Entry(code), nullptr) << code;
  GarbageKiller::DestroyInstance();
}

TEST(GarbageKillerTest, DeletesEveryRegisteredObjectInRegistrationOrder) {
  static std::vector<int> deleted;
  struct Tracked : Garbage {
    explicit Tracked(int id) : id(id) {}
    ~Tracked() override { deleted.push_back(id); }
    int id;
  };
  deleted.clear();
  new Tracked(1);
  new Tracked(2);
  new Tracked(3);
  EXPECT_EQ(GarbageKiller::Instance().Count(), 3u);
  GarbageKiller::DestroyInstance();
  EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(GarbageKiller::Exists());
}

TEST(ShapePTreeTest, DepthFollowsParentsAndSelectorRefinesOnlyTheUnknownType) {
  struct ByExtension : TypeSelector {
    std::int32_t SelectType(const std::u16string& name) const override {
      return name.ends_with(u".php") ? 11 : 15;
    }
  } selector;
  ShapePTree root(1, nullptr, u"http://h/", u"h", &selector, 1);
  ShapePTree page(2, &root, u"http://h/x.php", u"x", &selector, 15);
  ShapePTree known(3, &page, u"http://h/y.php", u"y", &selector, 7);
  ShapePTree noSelector(4, &page, u"http://h/z.php", u"z", nullptr, 15);
  EXPECT_EQ(root.Depth(), 1);
  EXPECT_EQ(page.Depth(), 2);
  EXPECT_EQ(known.Depth(), 3);
  EXPECT_EQ(page.Type(), 11);
  EXPECT_EQ(known.Type(), 7);
  EXPECT_EQ(noSelector.Type(), 15);
}

TEST(VectorScaleTest, DepthsMapToValuesClampedAtBothEnds) {
  VectorScale scale({1.0, 0.8});
  const std::pair<int, double> cases[] = {{-3, 1.0}, {0, 1.0}, {1, 1.0}, {2, 0.8}, {5, 0.8}};
  for (auto [depth, expected] : cases) EXPECT_DOUBLE_EQ(scale.ScaleFor(depth), expected) << depth;
  EXPECT_DOUBLE_EQ(VectorScale({}).ScaleFor(3), 1.0);
}

TEST(NodeFactoryTest, SizeIsTheTruncatedScaledBaseAndCloneKeepsTextsButNoChildren) {
  ItemStore store;
  auto items = AddTagItems(store, {{-1, u"http://h/", u"Home", 1}, {0, u"http://h/a", u"A", 2}});
  items[1]->crossLink = 1;
  TagNodeFactory factory(368, 368);
  auto leaf = factory.CreateLeafScaled(7, *items[1], 0.8);
  EXPECT_EQ(leaf->width, 294);  // 294.4
  EXPECT_EQ(leaf->Number(), 7);
  EXPECT_TRUE(leaf->IsLeaf());
  auto branch = factory.CreateBranch(*items[0]);
  EXPECT_FALSE(branch->IsLeaf());
  EXPECT_EQ(branch->width, 368);
  branch->BranchList().push_back(leaf.get());
  branch->path = {{1, 2}};
  branch->x = 10;
  auto clone = branch->Clone();
  const auto& tag = dynamic_cast<const TagNode&>(*clone);
  EXPECT_EQ(tag.name, u"http://h/");
  EXPECT_EQ(tag.caption, u"Home");
  EXPECT_EQ(clone->x, 10);
  EXPECT_EQ(clone->path, branch->path);
  EXPECT_TRUE(clone->BranchList().empty());
  EXPECT_EQ(dynamic_cast<const TagNode&>(*leaf->Clone()).crossLink, 1);
}

TEST(NetStoreTest, IteratesInPreOrderAndRenumbersOnlyAcceptedItems) {
  NetStore store;
  NetItem& domain = AddNetChild(store.Root(), u"DOMAIN", 35);
  AddNetChild(domain, u"\\\\ALPHA", 31);
  NetItem& beta = AddNetChild(domain, u"\\\\BETA", 31);
  AddNetChild(beta, u"\\\\BETA\\share", 32);
  AddNetChild(store.Root(), u"OTHER", 35);
  store.SetCount(6);
  EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"root", u"DOMAIN", u"\\\\ALPHA", u"\\\\BETA",
                                                       u"\\\\BETA\\share", u"OTHER"}));

  struct NotAlpha : Filtr {
    bool Accept(const ShapePTree& item) const override { return item.Name() != u"\\\\ALPHA"; }
  } filter;
  NetItemRenumerator renumerator;
  FiltredStore filtered(store, filter, &renumerator);
  EXPECT_EQ(filtered.Count(), 5);
  std::vector<std::int32_t> numbers;
  auto it = filtered.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) numbers.push_back(it->Current()->Number());
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Names(filtered).size(), 5u);
  auto all = store.CreateIterator();
  all->First();
  all->Next();
  all->Next();
  EXPECT_EQ(all->Current()->Name(), u"\\\\ALPHA");
  EXPECT_EQ(all->Current()->Number(), 0) << "a rejected item keeps its number";
}

TEST(NetStoreTest, RootAloneIsOneItem) {
  NetStore store;
  EXPECT_EQ(Names(store), std::vector<std::u16string>{u"root"});
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.Root().Number(), 1);
  EXPECT_EQ(store.Root().Type(), 33);
  EXPECT_EQ(store.Root().Kind(), 0);
}

TEST(BufIteratorTest, ValidAndHasNextBounds) {
  ItemStore store;
  AddTagItems(store, {{-1, u"a", u"a", 1}, {0, u"b", u"b", 2}});
  auto it = store.CreateIterator();
  EXPECT_FALSE(it->IsValid()) << "not valid before First";
  it->First();
  EXPECT_TRUE(it->HasNext());
  it->Advance();
  EXPECT_TRUE(it->IsValid());
  EXPECT_FALSE(it->HasNext());
  it->Next();
  EXPECT_FALSE(it->IsValid());
  EXPECT_EQ(it->Current(), nullptr);
  ItemStore empty;
  auto none = empty.CreateIterator();
  none->First();
  EXPECT_FALSE(none->IsValid());
}

TEST(CrossLinkTest, EachCrossLinkBecomesAMarkedChildOfTheLinkingPage) {
  ItemStore store;
  auto items = test::SmallSite(store);
  items[3]->crossLinks = {items[1], items[0]};
  AddCrossLinkItems(store);
  ASSERT_EQ(store.Count(), 6);
  auto it = store.CreateIterator();
  std::vector<const TagItem*> all;
  for (it->First(); it->IsValid(); it->Next()) all.push_back(static_cast<const TagItem*>(it->Current()));
  for (int i : {4, 5}) {
    EXPECT_EQ(all[i]->Parent(), items[3]);
    EXPECT_EQ(all[i]->crossLink, 1);
    EXPECT_EQ(all[i]->Number(), i + 1);
    EXPECT_EQ(all[i]->Depth(), 4);
  }
  EXPECT_EQ(all[4]->Name(), u"http://site/a.html");
  EXPECT_EQ(all[4]->Type(), 2);
  EXPECT_EQ(all[5]->Caption(), u"Home");
}

}  // namespace
}  // namespace mv::wizards
