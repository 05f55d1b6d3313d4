// KeyedIdIndex: a hash index from pointers to the numbers of records that
// hold those pointers themselves, as the dependency graph's nodes hold their
// cells. A slot is the record's number and 32 bits of its key's hash: eight
// bytes where a map of (pointer, number) pairs takes sixteen, and at a large
// drawing's millions of cells the index was the graph's largest table.
// Probes compare the hashes in the table and read a record only where one
// matches; growing and erasing rehash from the stored bits alone.
//
// An index of numbers below 2^(32 - kTagBits) can keep only kTagBits of the
// hash beside the number, in four bytes a slot: probes then read the record
// of every slot whose bits match (one in 2^kTagBits of the others), and
// growing and erasing read the key of each entry they move, so that those
// calls take the reader of keys too.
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
// `kTagBits` is how many bits of the hash a slot keeps: 32, or fewer for
// four-byte slots.
template <class Key, unsigned kFillEighths = 7, unsigned kTagBits = 32>
class KeyedIdIndex {
  static_assert(kFillEighths > 0 && kFillEighths < 8, "a slot stays free");
  static_assert(std::is_pointer_v<Key>, "keys are pointers");
  static_assert(kTagBits > 0 && kTagBits <= 32, "a slot keeps some of the hash");
  static constexpr bool kWide = kTagBits == 32;

 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = ~Id{0};
  // Numbers the index can hold are below this.
  static constexpr Id kIdLimit = kWide ? kNone : (Id{1} << (32 - kTagBits)) - 1;

  std::size_t size() const { return m_size; }

  // The number entered for `key`, kNone when absent; keyOf(id) is the key
  // the record `id` holds.
  template <class KeyOf>
  Id Find(Key key, KeyOf keyOf) const {
    if (m_size == 0) return kNone;
    const std::uint32_t hash = Hash(key);
    for (std::size_t i = Home(hash);; i = Next(i)) {
      const Slot& slot = m_slots[i];
      if (IsFree(slot)) return kNone;
      if (Matches(slot, hash, key, keyOf)) return IdOf(slot);
    }
  }

  // Enters `id` for `key`, which must not be entered yet.
  void Insert(Key key, Id id)
    requires kWide
  {
    Insert(key, id, [](Id) { return Key{}; });
  }
  template <class KeyOf>
  void Insert(Key key, Id id, KeyOf keyOf) {
    GrowForOneMore(keyOf);
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    while (!IsFree(m_slots[i])) i = Next(i);
    m_slots[i] = MakeSlot(hash, id);
    ++m_size;
  }

  // The number entered for `key`; when there is none, make() gives the
  // number to enter (it must not use the index). One probe where Find and
  // then Insert take two.
  template <class KeyOf, class Make>
  Id FindOrInsert(Key key, KeyOf keyOf, Make make) {
    GrowForOneMore(keyOf);
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    for (; !IsFree(m_slots[i]); i = Next(i))
      if (Matches(m_slots[i], hash, key, keyOf)) return IdOf(m_slots[i]);
    const Id id = make();
    m_slots[i] = MakeSlot(hash, id);
    ++m_size;
    return id;
  }

  // Enters `id` for `key` in place of the number entered for it, and
  // answers that number (kNone when there was none): for a key that moves
  // to newer records, such as an owner to its latest queue position. The
  // record `id` must hold the key already. One probe.
  template <class KeyOf>
  Id Exchange(Key key, KeyOf keyOf, Id id) {
    GrowForOneMore(keyOf);
    const std::uint32_t hash = Hash(key);
    std::size_t i = Home(hash);
    for (; !IsFree(m_slots[i]); i = Next(i)) {
      if (!Matches(m_slots[i], hash, key, keyOf)) continue;
      const Id old = IdOf(m_slots[i]);
      m_slots[i] = MakeSlot(hash, id);
      return old;
    }
    m_slots[i] = MakeSlot(hash, id);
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
      if (IsFree(slot)) return false;
      if (Matches(slot, hash, key, keyOf)) break;
    }
    // Entries after the hole that probed past it move back into it, so that
    // every entry stays reachable from its home slot.
    for (std::size_t next = Next(hole); !IsFree(m_slots[next]); next = Next(next)) {
      const std::size_t home = Home(StoredHash(m_slots[next], keyOf));
      const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (staysPut) continue;
      m_slots[hole] = m_slots[next];
      hole = next;
    }
    m_slots[hole] = FreeSlot();
    --m_size;
    return true;
  }

  // Room for `count` entries without growing.
  void reserve(std::size_t count)
    requires kWide
  {
    reserve(count, [](Id) { return Key{}; });
  }
  template <class KeyOf>
  void reserve(std::size_t count, KeyOf keyOf) {
    if (const std::size_t capacity = CapacityFor(count); capacity > m_capacity) Rehash(capacity, keyOf);
  }

  // Gives back the room beyond what the entries take (room reserved for a
  // batch that turned out smaller), filled to 7/8 whatever the index's
  // growth limit: a table fitted once its batch is done is mostly only
  // looked in, and the next insertion doubles it anyway.
  void shrink_to_fit()
    requires kWide
  {
    shrink_to_fit([](Id) { return Key{}; });
  }
  template <class KeyOf>
  void shrink_to_fit(KeyOf keyOf) {
    if (const std::size_t capacity = CapacityFor(m_size, 7); capacity < m_capacity) Rehash<true>(capacity, keyOf);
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
    for (std::size_t i = 0; i < m_capacity; ++i) m_slots[i] = FreeSlot();
    m_size = 0;
  }

  // Bytes the table takes.
  std::size_t GetBytes() const { return m_capacity * sizeof(Slot); }

  // Visits the number of every entry, in no particular order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::size_t i = 0; i < m_capacity; ++i)
      if (!IsFree(m_slots[i])) visit(IdOf(m_slots[i]));
  }

 private:
  struct WideSlot {
    std::uint32_t hash;
    Id id;  // kNone for a free slot
  };
  // Narrow: the tag above the number, all ones for a free slot.
  using Slot = std::conditional_t<kWide, WideSlot, std::uint32_t>;
  static constexpr unsigned kIdBits = kWide ? 32 : 32 - kTagBits;
  static constexpr std::size_t kFirstCapacity = 16;

  static Slot FreeSlot() {
    if constexpr (kWide) {
      return WideSlot{0, kNone};
    } else {
      return kNone;
    }
  }
  static bool IsFree(const Slot& slot) {
    if constexpr (kWide) {
      return slot.id == kNone;
    } else {
      return slot == kNone;
    }
  }
  static Id IdOf(const Slot& slot) {
    if constexpr (kWide) {
      return slot.id;
    } else {
      return slot & kIdLimit;
    }
  }
  // The hash's lowest bits tell apart keys of one stretch of memory, whose
  // entries lie side by side in the table.
  static std::uint32_t TagOf(std::uint32_t hash) {
    if constexpr (kWide) {
      return hash;
    } else {
      return hash & ((std::uint32_t{1} << kTagBits) - 1);
    }
  }
  static Slot MakeSlot(std::uint32_t hash, Id id) {
    if constexpr (kWide) {
      return WideSlot{hash, id};
    } else {
      return TagOf(hash) << kIdBits | id;
    }
  }
  template <class KeyOf>
  static bool Matches(const Slot& slot, std::uint32_t hash, Key key, KeyOf& keyOf) {
    if constexpr (kWide) {
      return slot.hash == hash && keyOf(slot.id) == key;
    } else {
      return slot >> kIdBits == TagOf(hash) && keyOf(IdOf(slot)) == key;
    }
  }
  template <class KeyOf>
  static std::uint32_t StoredHash(const Slot& slot, KeyOf& keyOf) {
    if constexpr (kWide) {
      return slot.hash;
    } else {
      return Hash(keyOf(IdOf(slot)));
    }
  }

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
  template <class KeyOf>
  void GrowForOneMore(KeyOf& keyOf) {
    if ((m_size + 1) * 8 > m_capacity * kFillEighths) Grow(keyOf);
  }
  // Out of line: in line, the rehash's loops took registers that every
  // probe of the callers (a queued cell, a new node) saved and restored.
  template <class KeyOf>
  [[gnu::noinline]] void Grow(KeyOf& keyOf) {
    Rehash(std::max(kFirstCapacity, m_capacity * 2), keyOf);
  }

  // `kDense` for a table that ends up nearly full (fitted to its entries):
  // entries come in nearly the order of their new homes, and each probe
  // would walk to the end of the long run it lands in. [runStart, runEnd)
  // is the run placed last, all taken, so a home inside it probes on from
  // its end instead; the slot found is the same. A doubled table's runs are
  // short, and the check would cost more than it spares.
  template <bool kDense = false, class KeyOf>
  void Rehash(std::size_t capacity, KeyOf& keyOf) {
    std::unique_ptr<Slot[]> old = std::move(m_slots);
    const std::size_t oldCapacity = m_capacity;
    m_slots = std::make_unique_for_overwrite<Slot[]>(capacity);
    for (std::size_t i = 0; i < capacity; ++i) m_slots[i] = FreeSlot();
    m_capacity = capacity;
    std::size_t runStart = 0, runEnd = 0;
    for (std::size_t j = 0; j < oldCapacity; ++j) {
      if (IsFree(old[j])) continue;
      const std::size_t home = Home(StoredHash(old[j], keyOf));
      const bool inRun = home - runStart < runEnd - runStart;
      std::size_t i = kDense && inRun ? runEnd : home;
      while (!IsFree(m_slots[i])) i = Next(i);
      m_slots[i] = old[j];
      if constexpr (kDense) {
        // [home, i] is taken now; a probe that wrapped past the end starts no run.
        if (i >= home && i + 1 < capacity) {
          if (!inRun) runStart = home;
          runEnd = i + 1;
        } else {
          runStart = runEnd = 0;
        }
      }
    }
  }

  std::unique_ptr<Slot[]> m_slots;  // m_capacity slots, or none
  std::size_t m_capacity = 0;
  std::size_t m_size = 0;
};

}  // namespace mv
