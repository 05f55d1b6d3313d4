#include "core/util/hash_table.h"

#include <cassert>
#include <utility>

CHashItem::CHashItem(std::string_view key) : m_key(key) {}

CHashItem::~CHashItem() {
  // Unlink the chain one item at a time: recursive destruction of a long
  // chain would exhaust the stack.
  std::unique_ptr<CHashItem> next = std::move(m_next);
  while (next) next = std::move(next->m_next);
}

std::unique_ptr<CHashItem> CHashItem::SetNext(std::unique_ptr<CHashItem> next) {
  std::unique_ptr<CHashItem> old = std::move(m_next);
  m_next = std::move(next);
  return old;
}

CHashTable::CHashTable(std::uint16_t bucketCount) : m_buckets(bucketCount) {}

CHashTable::~CHashTable() { CHashTable::RemoveAll(); }

std::uint16_t CHashTable::RawHash(std::string_view key) {
  std::uint16_t h = 0;
  for (char ch : key) {
    // Characters are signed bytes sign-extended: stored tables depend on it.
    const auto c = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(ch)));
    h = static_cast<std::uint16_t>(static_cast<std::uint16_t>((h << 1) | (h >> 15)) ^ c);
  }
  return h;
}

std::uint32_t CHashTable::RawCheckValue(std::string_view key) {
  std::uint32_t v = 0;
  for (char ch : key) {
    const auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
    v = ((v >> 11) | (v << 3)) ^ c;
  }
  return v % 0xFFFFFFFFu;
}

std::size_t CHashTable::Hash(std::string_view key) const {
  if (m_buckets.empty()) return 0;
  return RawHash(key) % m_buckets.size();
}

std::uint32_t CHashTable::CheckValue(std::string_view key) const { return RawCheckValue(key); }

bool CHashTable::KeyMatches(const CHashItem& item, std::string_view key) const {
  return Matches(item, key, CheckValue(key));
}

bool CHashTable::Matches(const CHashItem& item, std::string_view key, std::uint32_t check) {
  // The integer comparison settles most misses without touching the text.
  return item.GetCheckValue() == check && item.GetKey() == key;
}

CHashItem* CHashTable::Find(std::string_view key) const {
  const std::size_t index = Hash(key);
  if (index >= m_buckets.size()) return nullptr;  // no buckets, or a derived Hash out of range
  const std::uint32_t check = CheckValue(key);
  for (CHashItem* item = m_buckets[index].get(); item; item = item->GetNext())
    if (Matches(*item, key, check)) return item;
  return nullptr;
}

CHashItem* CHashTable::FindTail(std::size_t index, std::string_view key) const {
  assert(index < m_buckets.size() && "bucket index must come from Hash");
  CHashItem* item = m_buckets[index].get();
  if (!item) return nullptr;
  const std::uint32_t check = CheckValue(key);
  for (;;) {
    if (Matches(*item, key, check)) return nullptr;
    CHashItem* next = item->GetNext();
    if (!next) return item;
    item = next;
  }
}

bool CHashTable::Add(std::unique_ptr<CHashItem> item) {
  if (!item) return false;
  const std::size_t index = Hash(item->GetKey());
  if (index >= m_buckets.size()) return false;  // no buckets: the item dies here
  std::unique_ptr<CHashItem>& head = m_buckets[index];
  if (!head) {
    item->SetCheckValue(CheckValue(item->GetKey()));
    head = std::move(item);
    return true;
  }
  CHashItem* tail = FindTail(index, item->GetKey());
  if (!tail || tail->GetNext()) return false;  // key present: the item dies here
  item->SetCheckValue(CheckValue(item->GetKey()));
  // The tail's next is null, so nothing is displaced.
  [[maybe_unused]] std::unique_ptr<CHashItem> none = tail->SetNext(std::move(item));
  assert(!none && "tail of a chain has no next item");
  return true;
}

bool CHashTable::AddKey(std::string_view key) { return Add(std::make_unique<CHashItem>(key)); }

bool CHashTable::Remove(std::string_view key) {
  const std::size_t index = Hash(key);
  if (index >= m_buckets.size()) return false;
  std::unique_ptr<CHashItem>& head = m_buckets[index];
  if (!head) return false;
  const std::uint32_t check = CheckValue(key);
  if (Matches(*head, key, check)) {
    std::unique_ptr<CHashItem> removed = std::move(head);
    head = removed->SetNext(nullptr);  // only the removed item dies
    return true;
  }
  for (CHashItem* prev = head.get(); CHashItem* item = prev->GetNext(); prev = item) {
    if (!Matches(*item, key, check)) continue;
    std::unique_ptr<CHashItem> removed = prev->SetNext(nullptr);
    [[maybe_unused]] std::unique_ptr<CHashItem> none = prev->SetNext(removed->SetNext(nullptr));
    assert(!none && "predecessor was just unlinked");
    return true;
  }
  return false;
}

void CHashTable::RemoveAll() {
  for (std::unique_ptr<CHashItem>& head : m_buckets) head.reset();
}

void CHashTable::ClearBuckets() {
  // The items belong to someone else: forget them, and unlink every chain so
  // that no item goes on owning the next one when its real owner frees it.
  for (std::unique_ptr<CHashItem>& head : m_buckets) {
    for (CHashItem* item = head.release(); item;) item = item->SetNext(nullptr).release();
  }
}

bool CHashTable::SelfTest() {
  const bool added = AddKey("000");
  const bool removedAbsent = Remove("012");
  const bool removed = Remove("000");
  return added && !removedAbsent && removed && Find("000") == nullptr;
}

CHashItem* CHashTable::GetBucketHead(std::size_t index) const {
  return index < m_buckets.size() ? m_buckets[index].get() : nullptr;
}

std::unique_ptr<CHashItem>& CHashTable::BucketSlot(std::size_t index) {
  assert(index < m_buckets.size() && "bucket index out of range");
  return m_buckets[index];
}
