// The Visio shape IDs of the page being read and the object ids they became:
// a flat table probed in place. A node per ID missed the cache on nearly
// every connect of a large page, and freed as many nodes when the page ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::visio {

class IdMap {
 public:
  // The value of `key`, or null; valid until the next Set or Clear.
  const std::int32_t* Find(int key) const {
    if (m_slots.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      const Slot& slot = m_slots[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  bool Contains(int key) const { return Find(key) != nullptr; }

  // Adds `key` with `value`, or gives it `value`.
  void Set(int key, std::int32_t value) {
    if ((m_size + 1) * 4 > m_slots.size() * 3) Grow();
    std::size_t i = Home(key);
    while (m_slots[i].used && m_slots[i].key != key) i = (i + 1) & Mask();
    if (!m_slots[i].used) ++m_size;
    m_slots[i] = {key, value, true};
  }

  // Frees the table: the next page may be small.
  void Clear() {
    std::vector<Slot>().swap(m_slots);
    m_size = 0;
  }
  std::size_t Size() const { return m_size; }

 private:
  struct Slot {
    int key = 0;
    std::int32_t value = 0;
    bool used = false;
  };

  std::size_t Mask() const { return m_slots.size() - 1; }
  // Fibonacci hashing: IDs are mostly small consecutive numbers.
  std::size_t Home(int key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) *
                                     0x9E3779B97F4A7C15ull) >> m_shift);
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
    m_slots.assign(capacity, Slot{});
    m_shift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --m_shift;
    m_size = 0;
    for (const Slot& slot : old)
      if (slot.used) Set(slot.key, slot.value);
  }

  std::vector<Slot> m_slots;  // a power of two in size, or empty
  std::size_t m_size = 0;
  int m_shift = 64;  // 64 - log2(size)
};

}  // namespace mv::visio
