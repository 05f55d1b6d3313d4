// Where each shape stands in a view's selection, kept between repaints so
// that drawing the marks of a large selection can start from the shapes that
// can be seen instead of from every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "view/core/view_types.h"

class CMVCommonObj;
class CMVPaintOwner;

namespace mv {

class SelectionLookup {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Lines up with `selection` when its shapes are not those of the last
  // call; members of `page` are found through Find, the rest are listed by
  // Elsewhere.
  void Sync(const std::vector<SelectionEntry>& selection, const CMVPaintOwner* page);
  // The position of `shape` in the selection when it is a member of the
  // page, else npos.
  std::size_t Find(const CMVCommonObj* shape) const;
  // Positions of the entries that are no member of the page (guides,
  // shapes inside groups), ascending.
  const std::vector<std::uint32_t>& Elsewhere() const { return m_elsewhere; }

 private:
  const CMVPaintOwner* m_page = nullptr;
  std::vector<const CMVCommonObj*> m_shapes;  // the selection's shapes when lined up
  std::unordered_map<const CMVCommonObj*, std::uint32_t> m_positionOf;
  std::vector<std::uint32_t> m_elsewhere;
};

}  // namespace mv
