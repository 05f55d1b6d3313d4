#include "fileformat/xml/xml_name_pool.h"

#include <algorithm>
#include <utility>

namespace {

std::uint32_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(hash >> 32) ^ static_cast<std::uint32_t>(hash);
}

}  // namespace

const char* CXmlNamePool::Intern(std::string_view name, std::size_t readable) {
  const std::size_t length = name.size();
  const std::uint64_t head = Head(name.data(), std::min(kWord, length), readable);
  std::uint32_t hash = Mix(length, head);
  for (std::size_t at = kWord; at < length; at += kWord)
    hash = Mix(hash, Head(name.data() + at, std::min(kWord, length - at), readable - at));
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (!slot.name) break;
    if (slot.head == head && slot.length == length && SameFrom(slot.name, name.data(), length, readable, kWord))
      return slot.name;
  }
  return Add(name, head, hash, i);
}

const char* CXmlNamePool::Add(std::string_view name, std::uint64_t head, std::uint32_t hash, std::size_t free) {
  if ((m_used + 1) * 2 > m_slots.size()) {
    Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (free = hash & mask; m_slots[free].name; free = (free + 1) & mask) {
    }
  }
  // Zeroed words: the note, then the name with room for the terminator.
  auto copy = std::make_unique<std::uint64_t[]>(name.size() / kWord + 2);
  char* text = reinterpret_cast<char*>(copy.get() + 1);
  std::memcpy(text, name.data(), name.size());
  m_slots[free] = {text, head, static_cast<std::uint32_t>(name.size()), hash};
  m_names.push_back(std::move(copy));
  ++m_used;
  return text;
}

void CXmlNamePool::Grow() {
  std::vector<Slot> old(m_slots.size() * 2);
  old.swap(m_slots);
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.name) continue;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].name) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}
