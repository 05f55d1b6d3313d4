// KeyedIdIndex: a hash index from pointers to the numbers of records that
// hold those pointers themselves, as the dependency graph's nodes hold their
// cells. A slot is the record's number and 32 bits of its key's hash: eight
// bytes where a map of (pointer, number) pairs takes sixteen, and at a large
// drawing's millions of cells the index was the graph's largest table.
// Probes compare the hashes in the table and read a record only where one
// matches; growing and erasing rehash from the stored bits alone.
//
// Open addressing with linear probing; erasing shifts the rest of the run
// back instead of leaving tombstones. The table is filled to 7/8 before it
// grows, and its size is any number, not a power of two: room reserved or
// fitted is the room asked for, where rounding up to a power of two left
// up to half the table empty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace mv {

// `kFillEighths` is how full the table gets before it grows: an index
// mostly asked for keys it holds can fill to 7/8; one asked as often for
// keys it lacks, whose probes run to the end of a cluster, grows sooner.
template <class Key, unsigned kFillEighths = 7>
class KeyedIdIndex {
  static_assert(kFillEighths > 0 && kFillEighths < 8, "a slot stays free");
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
    for (std::size_t i = Home(hash);; i = Next(i)) {
      const Slot& slot = m_slots[i];
      if (slot.id == kNone) return kNone;
      if (slot.hash == hash && keyOf(slot.id) == key) return slot.id;
    }
  }

  // Enters `id` for `key`, which must not be entered yet.
  void Insert(Key key, Id id) {
    GrowForOneMore();
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    while (m_slots[i].id != kNone) i = Next(i);
    m_slots[i] = Slot{hash, id};
    ++m_size;
  }

  // The number entered for `key`; when there is none, make() gives the
  // number to enter (it must not use the index). One probe where Find and
  // then Insert take two.
  template <class KeyOf, class Make>
  Id FindOrInsert(Key key, KeyOf keyOf, Make make) {
    GrowForOneMore();
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    for (; m_slots[i].id != kNone; i = Next(i))
      if (m_slots[i].hash == hash && keyOf(m_slots[i].id) == key) return m_slots[i].id;
    const Id id = make();
    m_slots[i] = Slot{hash, id};
    ++m_size;
    return id;
  }

  // Enters `id` for `key` in place of the number entered for it, and
  // answers that number (kNone when there was none): for a key that moves
  // to newer records, such as an owner to its latest queue position. The
  // record `id` must hold the key already. One probe.
  template <class KeyOf>
  Id Exchange(Key key, KeyOf keyOf, Id id) {
    GrowForOneMore();
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    for (; m_slots[i].id != kNone; i = Next(i))
      if (m_slots[i].hash == hash && keyOf(m_slots[i].id) == key) return std::exchange(m_slots[i].id, id);
    m_slots[i] = Slot{hash, id};
    ++m_size;
    return kNone;
  }

  // Removes the entry of `key`; false when there was none.
  template <class KeyOf>
  bool Erase(Key key, KeyOf keyOf) {
    if (m_size == 0) return false;
    const std::uint32_t hash = Hash(key);
    std::size_t hole = Home(hash);
    for (;; hole = Next(hole)) {
      const Slot& slot = m_slots[hole];
      if (slot.id == kNone) return false;
      if (slot.hash == hash && keyOf(slot.id) == key) break;
    }
    // Entries after the hole that probed past it move back into it, so that
    // every entry stays reachable from its home slot.
    for (std::size_t next = Next(hole); m_slots[next].id != kNone; next = Next(next)) {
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
    if (const std::size_t capacity = CapacityFor(count); capacity > m_capacity) Rehash(capacity);
  }

  // Gives back the room beyond what the entries take (room reserved for a
  // batch that turned out smaller), filled to 7/8 whatever the index's
  // growth limit: a table fitted once its batch is done is mostly only
  // looked in, and the next insertion doubles it anyway.
  void shrink_to_fit() {
    if (const std::size_t capacity = CapacityFor(m_size, 7); capacity < m_capacity) Rehash(capacity);
  }

  // Frees the slots too.
  void clear() {
    m_slots.reset();
    m_capacity = 0;
    m_size = 0;
  }

  // Empties the index but keeps its room when it was well used, for an
  // index filled afresh over and over (one per edit); one filled far below
  // its room is freed as by clear().
  void Recycle() {
    if (m_size * 8 < m_capacity) {
      clear();
      return;
    }
    for (std::size_t i = 0; i < m_capacity; ++i) m_slots[i].id = kNone;
    m_size = 0;
  }

  // Bytes the table takes.
  std::size_t GetBytes() const { return m_capacity * sizeof(Slot); }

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

  // Keys that lie close in memory get homes close in the table: the graph
  // looks up a formula's cell and then the cells it reads, mostly cells of
  // the same object and so of the same few hundred bytes, and with homes
  // spread over a table of tens of megabytes (100,000 objects) each lookup
  // was a cache miss. The hash is the key's block of memory spread by
  // Fibonacci hashing (the upper bits) and its offset in the block kept as
  // it is (the lower bits); blocks are 4 KB, offsets count 8-byte steps.
  static constexpr unsigned kOffsetBits = 9;
  static constexpr unsigned kStepShift = 3;
  static constexpr unsigned kBlockShift = kOffsetBits + kStepShift;
  static constexpr std::uint32_t kOffsetMask = (std::uint32_t{1} << kOffsetBits) - 1;
  static std::uint32_t Hash(Key key) {
    const auto address = reinterpret_cast<std::uintptr_t>(key);
    const auto block =
        static_cast<std::uint32_t>(((address >> kBlockShift) * 0x9E3779B97F4A7C15ull) >> (32 + kOffsetBits));
    return block << kOffsetBits | (static_cast<std::uint32_t>(address >> kStepShift) & kOffsetMask);
  }
  // The block's part scaled to the table, then the offset added: the hash
  // alone places an entry whatever the table's size, and a block's keys
  // have their homes in one stretch of at most 512 slots.
  std::size_t Home(std::uint32_t hash) const {
    const std::uint64_t scaled = std::uint64_t{hash >> kOffsetBits} * m_capacity;
    const std::size_t home = static_cast<std::size_t>(scaled >> (32 - kOffsetBits)) + (hash & kOffsetMask);
    return home < m_capacity ? home : home % m_capacity;
  }
  std::size_t Next(std::size_t i) const { return i + 1 == m_capacity ? 0 : i + 1; }
  // At most fillEighths/8 full, and always one slot free so that probes end.
  static std::size_t CapacityFor(std::size_t count, unsigned fillEighths = kFillEighths) {
    return std::max(kFirstCapacity, count + count * (8 - fillEighths) / fillEighths + 1);
  }
  void GrowForOneMore() {
    if ((m_size + 1) * 8 > m_capacity * kFillEighths) Rehash(std::max(kFirstCapacity, m_capacity * 2));
  }

  void Rehash(std::size_t capacity) {
    std::unique_ptr<Slot[]> old = std::move(m_slots);
    const std::size_t oldCapacity = m_capacity;
    m_slots = std::make_unique_for_overwrite<Slot[]>(capacity);
    for (std::size_t i = 0; i < capacity; ++i) m_slots[i].id = kNone;
    m_capacity = capacity;
    for (std::size_t j = 0; j < oldCapacity; ++j) {
      if (old[j].id == kNone) continue;
      std::size_t i = Home(old[j].hash);
      while (m_slots[i].id != kNone) i = Next(i);
      m_slots[i] = old[j];
    }
  }

  std::unique_ptr<Slot[]> m_slots;  // m_capacity slots, or none
  std::size_t m_capacity = 0;
  std::size_t m_size = 0;
};

}  // namespace mv
