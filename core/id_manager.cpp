#include "core/id_manager.h"

#include <algorithm>

std::int32_t CMVIDManager::NewId() { return ++m_highest; }

void CMVIDManager::SetHighestId(std::int32_t highest) {
  m_highest = highest;
  m_released.clear();
}

void CMVIDManager::ClaimId(std::int32_t id) {
  std::erase(m_released, id);
  if (id > m_highest) m_highest = id;
}

void CMVIDManager::ReleaseId(std::int32_t id) {
  if (id != 0 && !IsReleased(id)) m_released.push_back(id);
}

bool CMVIDManager::IsReleased(std::int32_t id) const {
  return std::find(m_released.begin(), m_released.end(), id) != m_released.end();
}
