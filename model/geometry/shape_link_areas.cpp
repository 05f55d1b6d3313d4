// The clickable areas of a drawn shape for the exporters: the outlines of
// its sections, so that a link follows what is drawn, not the frame.
#include <vector>

#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/link_area.h"

std::int32_t CMVShape::CollectHyperlinkAreas(std::vector<CMVTextLinkArea>& areas, CMVHyperLink* target) {
  if (!IsDrawable()) return 0;
  CMVHyperLink* link = OwnLinkOr(target);
  const bool visible = IsFillVisible() || IsLineVisible();
  std::int32_t added = 0;
  if (link != nullptr && visible) {
    for (const auto& section : m_sections) {
      if (!section->IsVisible()) continue;
      CMVTextLinkArea area;
      if (section->AppendPagePoints(area.polygon, *this) == 0) continue;
      area.link = link;
      areas.push_back(std::move(area));
      ++added;
    }
  }
  if (GetTextBlockIfAny() != nullptr) added += CollectTextAreas(areas, link, !visible);
  return added;
}
