#include "view/input/hyperlink_hotspot.h"

#include "core/hyperlink_book.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_owner.h"
#include "model/text/text_object.h"
#include "view/core/mavel_view.h"

namespace mv::hotspot {

const CMVHyperLink* FindLink(CMavelView& view, std::int32_t id) {
  CMVDocument* model = view.GetModel();
  CMVHyperlinkBook* book = model != nullptr && id != 0 ? model->GetHyperlinkBook() : nullptr;
  const CMVHyperLink* link = book != nullptr ? book->FindLink(id) : nullptr;
  return link != nullptr && link->GetKind() != CMVHyperLink::kNone ? link : nullptr;
}

std::int32_t HyperlinkAt(CMavelView& view, CMVPaint& shape, const MVDPoint& point) {
  if (CMVText* text = shape.GetTextBlockIfAny())
    if (const std::int32_t run = text->GetHyperlinkAtPoint(point, &view.GetTool()); FindLink(view, run) != nullptr)
      return run;
  CMVPaint* linked = shape.FindHyperlinkedAncestor(nullptr);
  return linked != nullptr && FindLink(view, linked->GetHyperlink()) != nullptr ? linked->GetHyperlink() : 0;
}

std::u16string LinkAddress(CMavelView& view, std::int32_t id, CMVPaint* shape) {
  const CMVHyperLink* link = FindLink(view, id);
  return link != nullptr ? link->GetTargetText(shape) : std::u16string{};
}

CMVPaint* TopLevelOf(CMavelView& view, CMVPaint& shape) {
  CMVPaint* stop = view.GetEditedGroup();
  CMVPaint* top = &shape;
  for (;;) {
    CMVPaintOwner* owner = top->GetOwner();
    CMVPaint* parent = owner != nullptr ? owner->AsPaint() : nullptr;
    if (parent == nullptr || parent == stop) return top;
    top = parent;
  }
}

}  // namespace mv::hotspot
