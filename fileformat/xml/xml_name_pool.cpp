#include "fileformat/xml/xml_name_pool.h"

#include <cstring>
#include <utility>

namespace {

std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

const char* CXmlNamePool::Intern(std::string_view name) {
  const std::uint32_t hash = NameHash(name);
  std::size_t mask = m_slots.size() - 1;
  std::size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (!slot.name) break;
    if (slot.hash == hash && slot.length == name.size() && std::memcmp(slot.name, name.data(), name.size()) == 0)
      return slot.name;
  }
  if ((m_used + 1) * 2 > m_slots.size()) {
    Grow();
    mask = m_slots.size() - 1;
    for (i = hash & mask; m_slots[i].name; i = (i + 1) & mask) {
    }
  }
  auto copy = std::make_unique<char[]>(name.size() + 1);
  std::memcpy(copy.get(), name.data(), name.size());
  copy[name.size()] = '\0';
  m_slots[i] = {copy.get(), static_cast<std::uint32_t>(name.size()), hash};
  m_names.push_back(std::move(copy));
  ++m_used;
  return m_slots[i].name;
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
