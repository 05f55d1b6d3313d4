#include "view/input/eyedropper.h"

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_block_commands.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/tools/stroke_handlers.h"

namespace mv::eyedropper {

long PickPixel(CMavelView& view, int x, int y) {
  const HWND window = view.GetSafeHwnd();
  HDC dc = window ? ::GetDC(window) : nullptr;
  if (dc == nullptr) return -1;
  const COLORREF pixel = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return pixel == CLR_INVALID ? -1 : static_cast<long>(pixel & 0xFFFFFF);
}

long PickAndApply(CMavelView& view, int x, int y, int modifiers) {
  const long colour = PickPixel(view, x, y);
  CMVDocument* model = view.GetModel();
  if (colour < 0 || model == nullptr) return colour;
  CMVUndoManager* undo = model->GetRecordingUndo();
  const auto rgb = static_cast<COLORREF>(colour);
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    if (strokes::IsShift(modifiers)) {
      // The shape's text, all of it.
      if (CMVText* text = paint->GetTextBlockIfAny()) SetCharColor(*text, MV_COLOR(kColorRgb | rgb), undo, 0, 0);
    } else if (strokes::IsAlt(modifiers)) {
      paint->SetLineRGB(undo, rgb);
    } else if (strokes::IsCtrl(modifiers)) {
      paint->SetFillPatRGB(undo, rgb);
    } else {
      paint->SetFillRGB(undo, rgb);
    }
    view.RefreshObject(paint);
  }
  return colour;
}

}  // namespace mv::eyedropper
