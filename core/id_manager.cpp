#include "core/id_manager.h"

#include <algorithm>
#include <limits>

std::uint32_t CMVIDManager::NewId() {
  if (m_highest < std::numeric_limits<std::uint32_t>::max()) return ++m_highest;
  // Every number up to the top may be held by an object a file brought in:
  // only numbers given back are known to be free.
  if (m_released.empty()) return 0;
  const std::uint32_t id = m_released.back();
  m_released.pop_back();
  return id;
}

void CMVIDManager::SetHighestId(std::uint32_t highest) {
  m_highest = highest;
  m_released.clear();
}

void CMVIDManager::ClaimId(std::uint32_t id) {
  if (id == 0) return;
  if (const auto it = std::find(m_released.rbegin(), m_released.rend(), id); it != m_released.rend()) {
    m_released.erase(std::next(it).base());
  }
  if (id > m_highest) m_highest = id;
}

void CMVIDManager::ReleaseId(std::uint32_t id) {
  if (id != 0 && !IsReleased(id)) m_released.push_back(id);
}

bool CMVIDManager::IsReleased(std::uint32_t id) const {
  return std::find(m_released.begin(), m_released.end(), id) != m_released.end();
}
