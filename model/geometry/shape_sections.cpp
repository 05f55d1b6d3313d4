// Adding and removing whole geometry sections of a shape, with undo.
#include <climits>

#include "core/undo_manager.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_commands.h"

void CMVShape::InsertGeometrySection(std::unique_ptr<CMVGeometrySection> section, CMVUndoManager* undo, int index) {
  if (!section) return;
  const int at = index >= 0 && index < GetSectionCount() ? index : GetSectionCount();
  InsertGeometrySection(std::move(section), index);
  if (undo) {
    auto command = std::make_unique<CMVCommand>(mv::shape_cmd::kSectionInserted, static_cast<CMVPlaceObject*>(this),
                                                std::make_unique<MVSectionRecord>(index, nullptr, at));
    undo->Add(std::move(command));
  }
}

std::unique_ptr<CMVGeometrySection> CMVShape::TakeSectionOut(int index) {
  if (index < 0 || index >= GetSectionCount()) return nullptr;
  std::unique_ptr<CMVGeometrySection> section = std::move(m_sections[static_cast<std::size_t>(index)]);
  m_sections.erase(m_sections.begin() + index);
  return section;
}

std::unique_ptr<CMVGeometrySection> CMVShape::RemoveSectionAt(int index, CMVUndoManager* undo) {
  if (m_sections.empty()) return nullptr;
  if (index < 0 || index >= GetSectionCount()) index = GetSectionCount() - 1;
  GetSection(index)->RemoveFromGraph(*this, undo);
  std::unique_ptr<CMVGeometrySection> section = TakeSectionOut(index);
  if (!m_sections.empty()) FitToGeometry(undo);
  return section;
}

void CMVShape::RemoveGeometrySection(CMVUndoManager* undo, int index) {
  if (m_sections.empty()) return;
  const bool inside = index >= 0 && index < GetSectionCount();
  const int at = inside ? index : GetSectionCount() - 1;
  if (undo == nullptr) {
    GetSection(at)->RemoveFromGraph(*this, nullptr);
    (void)TakeSectionOut(at);
    return;
  }
  FitFrame(undo, true);
  std::unique_ptr<CMVGeometrySection> section = RemoveSectionAt(at, undo);
  undo->Add(std::make_unique<CMVCommand>(inside ? mv::shape_cmd::kSectionRemoved : mv::shape_cmd::kLastSectionRemoved,
                                         static_cast<CMVPlaceObject*>(this),
                                         std::make_unique<MVSectionRecord>(index, std::move(section), at)));
}

std::unique_ptr<CMVGeometrySection> CMVShape::AddGeometrySection(double x, double y) {
  auto section = std::make_unique<CMVGeometrySection>();
  auto start = std::make_unique<CMVStartSegment>(mv::IGeometryRow::kStart, nullptr, MVDPoint{x, y});
  start->ApplyDefaultFormulas(*this);
  section->AppendSegment(std::move(start));
  return section;
}
