// The clickable areas of a paint object for the exporters: its frame when
// it carries a hyperlink, its text block's frame and its hyperlinked runs.
#include <vector>

#include "core/hyperlink_book.h"
#include "core/mv_property.h"
#include "model/shapes/link_area.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"

namespace {

// The local frame of `object` on the page as a closed five-point outline.
void AddFrameArea(std::vector<CMVTextLinkArea>& areas, const CMVPlaceObject& object, CMVHyperLink* link) {
  const MVQuad quad = object.RectToWorldQuad(MVDRect{0, 0, object.GetWidth(), object.GetHeight()});
  CMVTextLinkArea area;
  for (int i = 0; i < 4; ++i) area.polygon.push_back(quad[i]);
  area.polygon.push_back(quad[0]);
  area.link = link;
  areas.push_back(std::move(area));
}

}  // namespace

std::int32_t CMVPaint::CollectTextAreas(std::vector<CMVTextLinkArea>& areas, CMVHyperLink* link, bool force) {
  CMVPlaceObject* text = m_text.get();
  CMVProperty* theText = text ? text->GetCell(42, 0, 0) : nullptr;
  if (theText == nullptr || !Misc().showText.GetBool() || theText->GetText().empty()) return 0;
  std::int32_t added = 0;
  if (link != nullptr && (force || !text->FillsOwnerFrame())) {
    AddFrameArea(areas, *text, link);
    ++added;
  }
  return added + text->CollectHyperlinkAreas(areas);
}

CMVHyperLink* CMVPaint::OwnLinkOr(CMVHyperLink* target) {
  if (GetHyperlink() == 0) return target;
  mv::IPaintDocument* document = GetPaintDocument();
  CMVHyperlinkBook* book = document ? document->GetHyperlinkBook() : nullptr;
  CMVHyperLink* own = book ? book->FindLink(GetHyperlink()) : nullptr;
  return own ? own : target;
}

std::int32_t CMVPaint::CollectHyperlinkAreas(std::vector<CMVTextLinkArea>& areas, CMVHyperLink* target) {
  if (!IsDrawable()) return 0;
  CMVHyperLink* link = OwnLinkOr(target);
  if (link == nullptr) return m_text ? CollectTextAreas(areas, nullptr, false) : 0;
  AddFrameArea(areas, *this, link);
  return 1 + (m_text ? CollectTextAreas(areas, link, false) : 0);
}
