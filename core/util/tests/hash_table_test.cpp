#include "core/util/hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that counts its destructions, to see which items a table kills.
struct CountedItem : CHashItem {
  CountedItem(std::string_view key, int* deaths) : CHashItem(key), m_deaths(deaths) {}
  ~CountedItem() override { ++*m_deaths; }
  int* m_deaths;
};

std::vector<std::string> ChainKeys(const CHashItem* head) {
  std::vector<std::string> keys;
  for (; head; head = head->GetNext()) keys.push_back(head->GetKey());
  return keys;
}

TEST(HashTable, HashFunctions) {
  struct Case {
    const char* name;
    std::string key;
    std::uint16_t hash;
    std::uint32_t check;
  };
  const Case kCases[] = {
      {"empty", "", 0, 0},
      {"one letter", "A", 65, 65},
      {"rotate then xor", "AB", 192, (65u << 3) ^ 66u},
      // 0x80 as a signed byte is -128: every high bit of both hashes is set.
      {"high character sign-extends", "\x80", 0xFF80, 0xFFFFFF80u},
      // -1 gives 0xFFFFFFFF, which the modulo folds to 0.
      {"check value modulo", "\xFF", 0xFFFF, 0},
      {"hash rotates its top bit round", "\x80" "A", static_cast<std::uint16_t>(0xFF01 ^ 65),
       ((0xFFFFFF80u >> 11) | (0xFFFFFF80u << 3)) ^ 65u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CHashTable::RawHash(c.key), c.hash);
    EXPECT_EQ(CHashTable::RawCheckValue(c.key), c.check);
  }
  CHashTable table(100);
  EXPECT_EQ(table.Hash("AB"), 92u);
  EXPECT_EQ(table.CheckValue("AB"), CHashTable::RawCheckValue("AB"));
}

TEST(HashTable, AddFindRemove) {
  CHashTable table(97);
  EXPECT_TRUE(table.SelfTest());
  for (const char* key : {"alpha", "beta", "Gamma", "gamma"}) EXPECT_TRUE(table.AddKey(key)) << key;
  EXPECT_FALSE(table.AddKey("beta"));
  ASSERT_NE(table.Find("Gamma"), nullptr);
  EXPECT_EQ(table.Find("Gamma")->GetKey(), "Gamma");
  EXPECT_EQ(table.Find("GAMMA"), nullptr) << "keys are case-sensitive";
  EXPECT_EQ(table.Find("delta"), nullptr);
  EXPECT_FALSE(table.Remove("delta"));
  EXPECT_TRUE(table.Remove("beta"));
  EXPECT_FALSE(table.Remove("beta"));
  EXPECT_EQ(table.Find("beta"), nullptr);
  EXPECT_NE(table.Find("alpha"), nullptr);
  EXPECT_FALSE(table.QueryFlag());
}

TEST(HashTable, DuplicateIsDestroyedAndFirstKept) {
  int deaths = 0;
  CHashTable table(8);
  auto first = std::make_unique<CountedItem>("key", &deaths);
  CHashItem* firstPtr = first.get();
  EXPECT_TRUE(table.Add(std::move(first)));
  EXPECT_FALSE(table.Add(std::make_unique<CountedItem>("key", &deaths)));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(table.Find("key"), firstPtr);
}

TEST(HashTable, ChainKeepsOrderAndRemovesOnlyOneItem) {
  int deaths = 0;
  CHashTable table(1);  // one bucket: every key shares the chain
  for (const char* key : {"one", "two", "three"}) table.Add(std::make_unique<CountedItem>(key, &deaths));
  EXPECT_EQ(ChainKeys(table.GetBucketHead(0)), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(table.FindTail(0, "four")->GetKey(), "three");
  EXPECT_EQ(table.FindTail(0, "two"), nullptr) << "present key";

  EXPECT_TRUE(table.Remove("two"));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(ChainKeys(table.GetBucketHead(0)), (std::vector<std::string>{"one", "three"}));
  EXPECT_TRUE(table.Remove("one"));
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(ChainKeys(table.GetBucketHead(0)), (std::vector<std::string>{"three"}));
  table.RemoveAll();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(table.GetBucketHead(0), nullptr);
}

TEST(HashTable, LongKeysAreKeptWhole) {
  CHashTable table(31);
  const std::string prefix(63, 'k');
  const std::string a = prefix + "A";
  const std::string b = prefix + "B";
  const std::string huge(5000, 'z');
  EXPECT_TRUE(table.AddKey(a));
  EXPECT_TRUE(table.AddKey(b)) << "keys differing after 63 characters are distinct";
  EXPECT_TRUE(table.AddKey(huge));
  ASSERT_NE(table.Find(a), nullptr);
  EXPECT_EQ(table.Find(a)->GetKey(), a);
  EXPECT_EQ(table.Find(b)->GetKey(), b);
  EXPECT_EQ(table.Find(huge)->GetKey(), huge);
  EXPECT_EQ(table.Find(prefix), nullptr) << "a truncated key is not the long key";
  EXPECT_TRUE(table.Remove(a));
  EXPECT_NE(table.Find(b), nullptr);
}

TEST(HashTable, TableWithoutBuckets) {
  int deaths = 0;
  CHashTable table(0);
  EXPECT_FALSE(table.Add(std::make_unique<CountedItem>("x", &deaths)));
  EXPECT_EQ(deaths, 1) << "the refused item is the table's to destroy";
  EXPECT_EQ(table.Find("x"), nullptr);
  EXPECT_FALSE(table.Remove("x"));
  EXPECT_FALSE(table.SelfTest());
}

TEST(HashTable, ClearBucketsLeavesItemsAlive) {
  int deaths = 0;
  std::vector<std::unique_ptr<CountedItem>> owner;  // the items' real owner
  for (const char* key : {"a", "b", "c", "d", "e"}) owner.push_back(std::make_unique<CountedItem>(key, &deaths));
  {
    CHashTable table(2);  // chains of several items
    for (const auto& item : owner) table.Add(std::unique_ptr<CHashItem>(item.get()));
    ASSERT_NE(table.GetBucketHead(0)->GetNext(), nullptr);
    table.ClearBuckets();
    EXPECT_EQ(table.Find("a"), nullptr);
  }
  EXPECT_EQ(deaths, 0);
  for (const auto& item : owner) EXPECT_EQ(item->GetNext(), nullptr) << "chains are unlinked";
  owner.clear();  // each item dies once, chain or not
  EXPECT_EQ(deaths, 5);
}

TEST(HashTable, LongChainDestroysWithoutRecursion) {
  int deaths = 0;
  auto head = std::make_unique<CountedItem>("0", &deaths);
  CHashItem* tail = head.get();
  constexpr int kCount = 1'000'000;
  for (int i = 1; i < kCount; ++i) {
    auto next = std::make_unique<CountedItem>("n", &deaths);
    CHashItem* raw = next.get();
    static_cast<void>(tail->SetNext(std::move(next)));
    tail = raw;
  }
  head.reset();
  EXPECT_EQ(deaths, kCount);
}

}  // namespace
