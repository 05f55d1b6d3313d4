// KeyedIdIndex: a hash index from pointers to the numbers of records that
// hold those pointers themselves, as the dependency graph's nodes hold their
// cells. A slot is the record's number and 32 bits of its key's hash: eight
// bytes where a map of (pointer, number) pairs takes sixteen, and at a large
// drawing's millions of cells the index was the graph's largest table.
// Probes compare the hashes in the table and read a record only where one
// matches; growing and erasing rehash from the stored bits alone.
//
// Open addressing with linear probing; erasing shifts the rest of the run
// back instead of leaving tombstones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace mv {

template <class Key>
class KeyedIdIndex {
  static_assert(std::is_pointer_v<Key>, "keys are pointers");

 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = ~Id{0};

  std::size_t size() const { return m_size; }

  // The number entered for `key`, kNone when absent; keyOf(id) is the key
  // the record `id` holds.
  template <class KeyOf>
  Id Find(Key key, KeyOf keyOf) const {
    if (m_size == 0) return kNone;
    const std::uint32_t hash = Hash(key);
    for (std::size_t i = Home(hash);; i = (i + 1) & Mask()) {
      const Slot& slot = m_slots[i];
      if (slot.id == kNone) return kNone;
      if (slot.hash == hash && keyOf(slot.id) == key) return slot.id;
    }
  }

  // Enters `id` for `key`, which must not be entered yet.
  void Insert(Key key, Id id) {
    if ((m_size + 1) * 4 > m_capacity * 3) Rehash(m_capacity == 0 ? kFirstCapacity : m_capacity * 2);
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    while (m_slots[i].id != kNone) i = (i + 1) & Mask();
    m_slots[i] = Slot{hash, id};
    ++m_size;
  }

  // Removes the entry of `key`; false when there was none.
  template <class KeyOf>
  bool Erase(Key key, KeyOf keyOf) {
    if (m_size == 0) return false;
    const std::uint32_t hash = Hash(key);
    std::size_t hole = Home(hash);
    for (;; hole = (hole + 1) & Mask()) {
      const Slot& slot = m_slots[hole];
      if (slot.id == kNone) return false;
      if (slot.hash == hash && keyOf(slot.id) == key) break;
    }
    // Entries after the hole that probed past it move back into it, so that
    // every entry stays reachable from its home slot.
    for (std::size_t next = (hole + 1) & Mask(); m_slots[next].id != kNone; next = (next + 1) & Mask()) {
      const std::size_t home = Home(m_slots[next].hash);
      const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (staysPut) continue;
      m_slots[hole] = m_slots[next];
      hole = next;
    }
    m_slots[hole].id = kNone;
    --m_size;
    return true;
  }

  // Room for `count` entries without growing.
  void reserve(std::size_t count) {
    std::size_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity;
    while (count * 4 > capacity * 3) capacity *= 2;
    if (capacity > m_capacity) Rehash(capacity);
  }

  // Visits the number of every entry, in no particular order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::size_t i = 0; i < m_capacity; ++i)
      if (m_slots[i].id != kNone) visit(m_slots[i].id);
  }

 private:
  struct Slot {
    std::uint32_t hash;
    Id id;  // kNone for a free slot
  };
  static constexpr std::size_t kFirstCapacity = 16;

  // Fibonacci hashing: the top bits of the product spread aligned addresses;
  // the slot is the hash's top bits, so that the hash alone places an entry.
  static std::uint32_t Hash(Key key) {
    return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 32);
  }
  std::size_t Home(std::uint32_t hash) const { return hash >> m_shift; }
  std::size_t Mask() const { return m_capacity - 1; }

  void Rehash(std::size_t capacity) {
    std::unique_ptr<Slot[]> old = std::move(m_slots);
    const std::size_t oldCapacity = m_capacity;
    m_slots = std::make_unique_for_overwrite<Slot[]>(capacity);
    for (std::size_t i = 0; i < capacity; ++i) m_slots[i].id = kNone;
    m_capacity = capacity;
    m_shift = 32;
    for (std::size_t c = capacity; c > 1; c >>= 1) --m_shift;
    for (std::size_t j = 0; j < oldCapacity; ++j) {
      if (old[j].id == kNone) continue;
      std::size_t i = Home(old[j].hash);
      while (m_slots[i].id != kNone) i = (i + 1) & Mask();
      m_slots[i] = old[j];
    }
  }

  std::unique_ptr<Slot[]> m_slots;  // m_capacity slots, a power of two, or none
  std::size_t m_capacity = 0;
  std::size_t m_size = 0;
  int m_shift = 32;  // 32 - log2(m_capacity)
};

}  // namespace mv
