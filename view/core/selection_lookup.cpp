#include "view/core/selection_lookup.h"

#include "model/shapes/paint.h"

void mv::SelectionLookup::Sync(const std::vector<SelectionEntry>& selection, const CMVPaintOwner* page) {
  // The selection is edited in many places; comparing its shapes is far
  // cheaper than measuring them, and tells any change that matters here.
  bool same = page == m_page && selection.size() == m_shapes.size();
  for (std::size_t i = 0; same && i < selection.size(); ++i) same = selection[i].shape == m_shapes[i];
  if (same) return;
  m_page = page;
  m_shapes.clear();
  m_positionOf.clear();
  m_elsewhere.clear();
  m_shapes.reserve(selection.size());
  m_positionOf.reserve(selection.size());
  for (std::size_t i = 0; i < selection.size(); ++i) {
    CMVCommonObj* shape = selection[i].shape;
    m_shapes.push_back(shape);
    const auto position = static_cast<std::uint32_t>(i);
    const bool member = page != nullptr && shape->AsPaint() != nullptr && shape->GetOwner() == page;
    if (!member || !m_positionOf.emplace(shape, position).second) m_elsewhere.push_back(position);
  }
}

std::size_t mv::SelectionLookup::Find(const CMVCommonObj* shape) const {
  const auto it = m_positionOf.find(shape);
  return it == m_positionOf.end() ? npos : it->second;
}
