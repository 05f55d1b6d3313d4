// PointerMap: a hash map from pointers to values held in one array of
// slots. Open addressing with linear probing; erasing shifts the rest of the
// run back instead of leaving tombstones, so lookups stay short however many
// entries come and go. Nothing is allocated per entry, which is what the
// dependency graph needs: it makes and drops several entries for every
// formula a drawing compiles.
//
// Values move when the table grows or an entry is erased: hold no pointer
// or iterator to an entry across an insertion or an erasure. Iteration
// order is unspecified.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace mv {

template <class Key, class Value>
class PointerMap {
  static_assert(std::is_pointer_v<Key>, "keys are pointers");

 public:
  struct Slot {
    Key first;
    [[no_unique_address]] Value second;  // a set's empty value takes no room
  };

  template <class SlotType>
  class Iterator {
   public:
    Iterator(SlotType* at, SlotType* end) : m_at(at), m_end(end) { Skip(); }
    SlotType& operator*() const { return *m_at; }
    SlotType* operator->() const { return m_at; }
    Iterator& operator++() {
      ++m_at;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& other) const { return m_at == other.m_at; }

   private:
    friend class PointerMap;
    void Skip() {
      while (m_at != m_end && m_at->first == Vacant()) ++m_at;
    }
    SlotType* m_at;
    SlotType* m_end;
  };
  using iterator = Iterator<Slot>;
  using const_iterator = Iterator<const Slot>;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  iterator begin() { return {m_slots.data(), m_slots.data() + m_slots.size()}; }
  iterator end() { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }
  const_iterator begin() const { return {m_slots.data(), m_slots.data() + m_slots.size()}; }
  const_iterator end() const { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }

  iterator find(Key key) {
    const std::size_t at = Locate(key);
    return at == kNone ? end() : At(at);
  }
  const_iterator find(Key key) const {
    const std::size_t at = Locate(key);
    if (at == kNone) return end();
    return {m_slots.data() + at, m_slots.data() + m_slots.size()};
  }
  bool contains(Key key) const { return Locate(key) != kNone; }

  // The entry of `key`, made with a default value when absent; true when made.
  std::pair<iterator, bool> try_emplace(Key key) {
    if ((m_size + 1) * 4 > m_slots.size() * 3) Grow();
    std::size_t i = Home(key);
    for (;; i = (i + 1) & Mask()) {
      Slot& slot = m_slots[i];
      if (slot.first == key) return {At(i), false};
      if (slot.first == Vacant()) {
        slot.first = key;
        ++m_size;
        return {At(i), true};
      }
    }
  }
  Value& operator[](Key key) { return try_emplace(key).first->second; }

  bool erase(Key key) {
    const std::size_t at = Locate(key);
    if (at == kNone) return false;
    EraseAt(at);
    return true;
  }
  void erase(iterator it) { EraseAt(static_cast<std::size_t>(it.m_at - m_slots.data())); }

  // Room for `count` entries without growing: a caller that knows how many
  // are coming spares the table its doublings.
  void reserve(std::size_t count) {
    std::size_t capacity = m_slots.empty() ? kFirstCapacity : m_slots.size();
    while (count * 4 > capacity * 3) capacity *= 2;
    if (capacity > m_slots.size()) Rehash(capacity);
  }

  // Frees the slots too: a graph emptied after a large drawing does not keep
  // a large table to sweep.
  void clear() {
    std::vector<Slot>().swap(m_slots);
    m_size = 0;
    m_shift = 64;
  }

  // Empties the map but keeps its room when it was well used, for a table
  // filled afresh over and over (one per edit) that would otherwise double
  // its way up from nothing each time; one filled far below its room is
  // freed as by clear().
  void Recycle() {
    if (m_size * 8 < m_slots.size()) {
      clear();
      return;
    }
    std::fill(m_slots.begin(), m_slots.end(), Slot{Vacant(), Value()});
    m_size = 0;
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  // Small: the graph keeps two tables for every object with formulas, and
  // most of them hold two or three cells.
  static constexpr std::size_t kFirstCapacity = 4;

  // No object lives at the last address: it marks a free slot.
  static Key Vacant() { return reinterpret_cast<Key>(~std::uintptr_t{0}); }

  std::size_t Mask() const { return m_slots.size() - 1; }
  // Fibonacci hashing: the top bits of the product spread aligned addresses.
  std::size_t Home(Key key) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
  }
  iterator At(std::size_t i) { return {m_slots.data() + i, m_slots.data() + m_slots.size()}; }

  std::size_t Locate(Key key) const {
    if (m_size == 0) return kNone;
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (m_slots[i].first == key) return i;
      if (m_slots[i].first == Vacant()) return kNone;
    }
  }

  void EraseAt(std::size_t hole) {
    // Entries after the hole that probed past it move back into it, so that
    // every entry stays reachable from its home slot without tombstones.
    for (std::size_t next = (hole + 1) & Mask(); m_slots[next].first != Vacant(); next = (next + 1) & Mask()) {
      const std::size_t home = Home(m_slots[next].first);
      const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (staysPut) continue;
      m_slots[hole] = std::move(m_slots[next]);
      hole = next;
    }
    m_slots[hole].first = Vacant();
    m_slots[hole].second = Value();
    --m_size;
  }

  void Grow() { Rehash(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2); }

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(capacity, Slot{Vacant(), Value()});
    m_shift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --m_shift;
    for (Slot& slot : old) {
      if (slot.first == Vacant()) continue;
      std::size_t i = Home(slot.first);
      while (m_slots[i].first != Vacant()) i = (i + 1) & Mask();
      m_slots[i] = std::move(slot);
    }
  }

  std::vector<Slot> m_slots;  // a power of two in size, or empty
  std::size_t m_size = 0;
  int m_shift = 64;  // 64 - log2(capacity)
};

// A set of pointers on the same table.
template <class Key>
class PointerSet {
 public:
  bool insert(Key key) { return m_map.try_emplace(key).second; }
  bool erase(Key key) { return m_map.erase(key); }
  bool contains(Key key) const { return m_map.contains(key); }
  std::size_t size() const { return m_map.size(); }
  bool empty() const { return m_map.empty(); }
  void clear() { m_map.clear(); }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const auto& slot : m_map) visit(slot.first);
  }

 private:
  struct Nothing {};
  PointerMap<Key, Nothing> m_map;
};

}  // namespace mv
