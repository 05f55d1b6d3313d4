// String-keyed hash table with chained items, the base of the script engine's
// symbol tables and of the XML tag tables. Keys are narrow strings compared
// exactly (case-sensitive); the table owns its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One entry of a chain. Derived tables derive their own items from it. An item
// owns the rest of its chain: destroying a chain's head destroys the chain.
class CHashItem {
 public:
  explicit CHashItem(std::string_view key);
  CHashItem(const CHashItem&) = delete;
  CHashItem& operator=(const CHashItem&) = delete;
  virtual ~CHashItem();

  virtual CHashItem* GetNext() const { return m_next.get(); }
  // The whole key as given, however long.
  virtual const std::string& GetKey() const { return m_key; }

  // Links `next` after this item and hands back the item linked before, so
  // that a caller unlinking an item decides whether it lives on.
  std::unique_ptr<CHashItem> SetNext(std::unique_ptr<CHashItem> next);

  std::uint32_t GetCheckValue() const { return m_checkValue; }
  void SetCheckValue(std::uint32_t value) { m_checkValue = value; }

 private:
  std::string m_key;                  // copy of the key
  std::uint32_t m_checkValue = 0;     // second hash of the key, set on insertion
  std::unique_ptr<CHashItem> m_next;  // rest of the chain, owned
};

class CHashTable {
 public:
  // 0 buckets gives a table that finds nothing and accepts nothing.
  explicit CHashTable(std::uint16_t bucketCount);
  CHashTable(const CHashTable&) = delete;
  CHashTable& operator=(const CHashTable&) = delete;
  virtual ~CHashTable();

  // The item with that key, or null.
  virtual CHashItem* Find(std::string_view key) const;
  // Adds "000", removes the absent "012" and then "000"; true when each step
  // answered as it should and the table is left as it was.
  virtual bool SelfTest();
  virtual bool QueryFlag() const { return false; }
  // Null when bucket `index` is empty or already holds `key`; else the last
  // item of its chain.
  virtual CHashItem* FindTail(std::size_t index, std::string_view key) const;
  // Bucket index of a key; 0 for a table without buckets.
  virtual std::size_t Hash(std::string_view key) const;
  virtual std::uint32_t CheckValue(std::string_view key) const;
  // Forgets every item without destroying any, and unlinks the chains: for
  // tables whose items are owned elsewhere. An item owned by nobody leaks.
  virtual void ClearBuckets();
  // Whether `item` holds `key`. Lookups compute the key's check value once
  // per call and compare it with each item's (Matches), not through this.
  virtual bool KeyMatches(const CHashItem& item, std::string_view key) const;
  // Inserts a plain item for `key`; false when the key is present.
  virtual bool AddKey(std::string_view key);
  // Inserts a ready item at the end of its chain. The table always takes the
  // item: one whose key is present (or a table without buckets) destroys it
  // and answers false.
  virtual bool Add(std::unique_ptr<CHashItem> item);
  // Unlinks and destroys the item with that key; true when one was removed.
  virtual bool Remove(std::string_view key);
  // Destroys every item.
  virtual void RemoveAll();

  std::size_t GetBucketCount() const { return m_buckets.size(); }
  // Head of a chain, for walking every item; null when the bucket is empty.
  CHashItem* GetBucketHead(std::size_t index) const;

  // The hash functions themselves, for derived tables and tests.
  static std::uint16_t RawHash(std::string_view key);
  static std::uint32_t RawCheckValue(std::string_view key);

 protected:
  // Head slot of a bucket, for derived tables that relink chains themselves.
  std::unique_ptr<CHashItem>& BucketSlot(std::size_t index);
  // `check` is CheckValue(key), computed once by the caller for a whole chain.
  static bool Matches(const CHashItem& item, std::string_view key, std::uint32_t check);

 private:
  std::vector<std::unique_ptr<CHashItem>> m_buckets;  // one chain head per bucket
};
