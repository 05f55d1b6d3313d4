// The document's objects by id. Ids are handed out one after another, so
// most of them index a plain table: one read where a hash map took a hash,
// a bucket and a node, at every glue formula's look-up of its shape. Ids far
// past the number of objects (a file's own numbering) go to a map instead,
// so that a stray large id does not size the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CMVSIOwner;

namespace mv {

class ObjectIdTable {
 public:
  // The object entered for `id`, null when none is.
  CMVSIOwner* Find(std::int32_t id) const {
    if (id >= 0 && static_cast<std::size_t>(id) < m_dense.size()) return m_dense[static_cast<std::size_t>(id)];
    if (m_sparse.empty()) return nullptr;
    const auto it = m_sparse.find(id);
    return it == m_sparse.end() ? nullptr : it->second;
  }
  // Enters `object` for `id`, replacing what was entered.
  void Set(std::int32_t id, CMVSIOwner* object);
  void Erase(std::int32_t id);
  void Clear();

 private:
  // Grows the table to take in ids below `size`, moving the map's entries
  // that fall into it.
  void GrowDense(std::size_t size);

  std::vector<CMVSIOwner*> m_dense;                       // by id, null where none; not owned
  std::unordered_map<std::int32_t, CMVSIOwner*> m_sparse;  // ids past the table; not owned
  std::size_t m_denseCount = 0;                           // non-null entries of m_dense
};

}  // namespace mv
