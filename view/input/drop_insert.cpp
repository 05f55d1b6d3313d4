#include "view/input/drop_insert.h"

#include <memory>

#include "core/dependency_graph.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "view/core/mavel_view.h"

namespace mv::drops {

std::vector<CMVPlaceObject*> InsertDropped(CMavelView& view, const std::vector<std::u16string>& files,
                                           const std::u16string& text, const MVDPoint& point) {
  std::vector<CMVPlaceObject*> made;
  CMVDocument* model = view.GetModel();
  CMVPage* page = view.GetActivePage();
  if (model == nullptr || page == nullptr || (files.empty() && text.empty())) return made;
  view.BeginDocumentChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  const auto add = [&](std::unique_ptr<CMVPaint> object) -> CMVPaint& {
    CMVPaint& added = model->AddObject(std::move(object), *page, -1, undo);
    made.push_back(&added);
    return added;
  };
  for (const std::u16string& path : files) {
    const auto id = static_cast<std::uint32_t>(model->NewObjectId());
    std::unique_ptr<CMVPaint> picture = CMVRasterPicture::CreateFromFile(path, page, id, model->GetResourceTable(), point);
    if (!picture) picture = CMVMFPicture::CreateFromFile(path, page, id, model->GetResourceTable(), point);
    if (picture) add(std::move(picture)).RecalcBounds();
  }
  if (files.empty()) {
    // A text box without line or fill, as the text tool makes, fitted to
    // its text.
    auto shape = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(model->NewObjectId()), point.x, point.y, 1, 1);
    auto block = CMVText::CreateForPaint(*shape);
    if (block->SetText(text, nullptr)) {
      block->NormaliseFormatCounts(nullptr);
      shape->SetTextBlock(std::move(block));
      shape->SetLinePattern(nullptr, 0);
      shape->SetFillPattern(nullptr, 0);
      CMVPaint& added = add(std::move(shape));
      added.FitToText(nullptr);
      // Once the pin's formulas followed the fitted size, the box is
      // centred on the drop point, as pictures are.
      model->GetDependencyGraph()->RecalcNow(true, true);
      added.RecalcBounds();
      MVDRect frame = added.GetBoundsIn(nullptr);
      frame.Normalize();
      added.MoveBy(MVDPoint{point.x - (frame.left + frame.right) / 2, point.y - (frame.top + frame.bottom) / 2},
                   nullptr);
      added.RecalcBounds();
    }
  }
  (void)view.DeselectAll();
  for (CMVPlaceObject* object : made) view.AddEntry(object);
  (void)view.EndDocumentChange(true);
  view.FlushInvalidRegions();
  return made;
}

}  // namespace mv::drops
