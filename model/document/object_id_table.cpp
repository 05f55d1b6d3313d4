#include "model/document/object_id_table.h"

#include <algorithm>

namespace {

// Room for ids up to this many times the objects entered, and a floor so
// that a new document does not start in the map.
constexpr std::size_t kDenseFactor = 4;
constexpr std::size_t kDenseFloor = 4096;

}  // namespace

void mv::ObjectIdTable::Set(std::int32_t id, CMVSIOwner* object) {
  if (id >= 0) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= m_dense.size() && index < kDenseFactor * (m_denseCount + m_sparse.size()) + kDenseFloor)
      GrowDense(std::max(index + 1, m_dense.size() * 2));
    if (index < m_dense.size()) {
      CMVSIOwner*& slot = m_dense[index];
      m_denseCount += (object != nullptr) - (slot != nullptr);
      slot = object;
      return;
    }
  }
  m_sparse[id] = object;
}

void mv::ObjectIdTable::Erase(std::int32_t id) {
  if (id >= 0 && static_cast<std::size_t>(id) < m_dense.size()) {
    CMVSIOwner*& slot = m_dense[static_cast<std::size_t>(id)];
    m_denseCount -= slot != nullptr;
    slot = nullptr;
    return;
  }
  m_sparse.erase(id);
}

void mv::ObjectIdTable::Clear() {
  m_dense.clear();
  m_dense.shrink_to_fit();
  m_sparse.clear();
  m_denseCount = 0;
}

void mv::ObjectIdTable::GrowDense(std::size_t size) {
  m_dense.resize(size, nullptr);
  for (auto it = m_sparse.begin(); it != m_sparse.end();) {
    if (it->first >= 0 && static_cast<std::size_t>(it->first) < size) {
      m_dense[static_cast<std::size_t>(it->first)] = it->second;
      m_denseCount += it->second != nullptr;
      it = m_sparse.erase(it);
    } else {
      ++it;
    }
  }
}
