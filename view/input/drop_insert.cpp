#include "view/input/drop_insert.h"

#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/dependency_graph.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/raster_lib_calls.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "model/text/text_rtf_transfer.h"
#include "view/core/mavel_view.h"

namespace mv::drops {

std::vector<std::unique_ptr<CMVPaint>> MakeDropped(CMavelView& view, const std::vector<std::u16string>& files,
                                                   const std::u16string& text, const MVDPoint& point) {
  std::vector<std::unique_ptr<CMVPaint>> made;
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr || (files.empty() && text.empty())) return made;
  for (const std::u16string& path : files) {
    const auto id = static_cast<std::uint32_t>(model->NewObjectId());
    std::unique_ptr<CMVPaint> picture =
        CMVRasterPicture::CreateFromFile(path, container, id, model->GetResourceTable(), point);
    if (!picture) picture = CMVMFPicture::CreateFromFile(path, container, id, model->GetResourceTable(), point);
    if (!picture) continue;
    picture->RecalcBounds();
    made.push_back(std::move(picture));
  }
  if (!files.empty()) return made;
  if (auto box = MakeTextBox(view, point, [&](CMVText& block) { return block.SetText(text, nullptr); }))
    made.push_back(std::move(box));
  return made;
}

std::unique_ptr<CMVPaint> MakeTextBox(CMavelView& view, const MVDPoint& point,
                                      const std::function<bool(CMVText&)>& fill) {
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr) return nullptr;
  // A text box without line or fill, as the text tool makes, fitted to its
  // text.
  const MVDPoint at = view.PageToContainer(point);
  auto shape = CMVShape::CreateInRect(container, static_cast<std::uint32_t>(model->NewObjectId()), at.x, at.y, 1, 1);
  auto block = CMVText::CreateForPaint(*shape);
  if (!fill(*block) || block->GetLength() == 0) return nullptr;
  block->NormaliseFormatCounts(nullptr);
  shape->SetTextBlock(std::move(block));
  shape->SetLinePattern(nullptr, 0);
  shape->SetFillPattern(nullptr, 0);
  // The pin's formulas follow the fitted size within one transaction.
  model->BeginChange(false);
  shape->FitToText(nullptr);
  model->GetDependencyGraph()->RecalcNow(false, true);
  (void)model->EndChange(false);
  shape->RecalcBounds();
  // Centred on the point, as pictures are.
  MVDRect frame = shape->GetBoundsIn(nullptr);
  frame.Normalize();
  shape->MoveBy(MVDPoint{point.x - (frame.left + frame.right) / 2, point.y - (frame.top + frame.bottom) / 2}, nullptr);
  shape->RecalcBounds();
  // The box is in no page yet, so its text block's formulas wait for the
  // insertion: the block takes the fitted frame's values now, so that the
  // preview wraps and measures the text as the inserted box will.
  if (CMVText* laidOut = shape->GetTextBlockIfAny()) {
    const double width = shape->GetWidth(), height = shape->GetHeight();
    laidOut->WidthCell().SetDouble(width);
    laidOut->HeightCell().SetDouble(height);
    laidOut->PinXCell().SetDouble(width / 2);
    laidOut->PinYCell().SetDouble(height / 2);
    laidOut->LocPinXCell().SetDouble(width / 2);
    laidOut->LocPinYCell().SetDouble(height / 2);
    laidOut->RecalcBounds();
    laidOut->UpdateLayout();
  }
  return shape;
}

std::unique_ptr<CMVPaint> MakeDroppedRichText(CMavelView& view, std::span<const std::uint8_t> rtf,
                                              const MVDPoint& point) {
  if (rtf.empty()) return nullptr;
  return MakeTextBox(view, point, [&](CMVText& block) {
    return ImportRtfIntoText(rtf.data(), rtf.size(), block, nullptr, 0, -1) > 0;
  });
}

std::unique_ptr<CMVPaint> MakeDroppedImage(CMavelView& view, std::span<const std::uint8_t> bytes,
                                           const std::string& format, const MVDPoint& point) {
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr || bytes.empty()) return nullptr;
  std::unique_ptr<mv::BitmapRecord> image;
  if (RasterLibReadImageFromMemory(bytes, image, format) == 0 || image == nullptr) return nullptr;
  // A pixel of the picture is a pixel of the screen at the view's zoom.
  const MVDPoint size = view.GetTool().DeviceToDocSize(
      MVDPoint{static_cast<double>(image->Width()), static_cast<double>(image->Height())});
  auto picture = std::make_unique<CMVRasterPicture>(container, static_cast<std::uint32_t>(model->NewObjectId()),
                                                    model->GetResourceTable());
  const std::span<const std::uint8_t> pixels(image->Pixels(), image->PixelBytes());
  if (!picture->InitFromPixels(pixels, point, MVDPoint{std::fabs(size.x), std::fabs(size.y)}, image->Width(),
                               image->Height(), image->Stride(), 0))
    return nullptr;
  picture->RecalcBounds();
  return picture;
}

std::vector<CMVPlaceObject*> InsertMade(CMavelView& view, std::vector<std::unique_ptr<CMVPaint>> objects,
                                        const MVDPoint& offset) {
  std::vector<CMVPlaceObject*> added;
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr || objects.empty()) return added;
  view.BeginDocumentChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  for (std::unique_ptr<CMVPaint>& object : objects) {
    CMVPaint& paint = model->AddObject(std::move(object), *container, -1, undo);
    if (offset.x != 0 || offset.y != 0) paint.MoveBy(offset, undo);
    paint.RecalcBounds();
    added.push_back(&paint);
  }
  (void)view.DeselectAll();
  for (CMVPlaceObject* object : added) view.AddEntry(object);
  (void)view.EndDocumentChange(true);
  view.FlushInvalidRegions();
  return added;
}

std::vector<CMVPlaceObject*> InsertDropped(CMavelView& view, const std::vector<std::u16string>& files,
                                           const std::u16string& text, const MVDPoint& point) {
  return InsertMade(view, MakeDropped(view, files, text, point), MVDPoint{});
}

}  // namespace mv::drops
