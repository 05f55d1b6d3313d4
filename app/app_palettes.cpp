#include "app/app_palettes.h"

#include <memory>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "uiframework/mvs_drop_down_toolbar.h"

namespace mv {
namespace {

struct PaletteRow {
  unsigned controlId;
  unsigned resource;
  unsigned disabledImages;
  const char16_t* name;   // the drop-down button's name
  unsigned placeholder;   // the toolbar command the button takes the place of
};

// In creation order.
constexpr PaletteRow kPalettes[] = {
    {59966, 2516, 293, u"Align", 35000},      {59967, 2517, 294, u"Distribute", 35010},
    {59968, 2518, 295, u"Make Same", 35020},  {59970, 474, 296, u"Cross Type", 36537},
    {59969, 476, 297, u"Cross Style", 36531}, {59972, 2522, 325, u"Export", 33290},
};

// Child, top, bottom and 3-D borders, fly-by, tool tips, hidden in place,
// dynamic size; never visible on its own.
constexpr DWORD kPaletteStyle = 0x400028BC;

}  // namespace

bool CreatePalettes(CFrameWnd* frame) {
  if (!frame) return false;
  for (const PaletteRow& row : kPalettes) {
    if (frame->GetControlBar(row.controlId)) continue;  // made already
    auto palette = std::make_unique<CMVSDropDownToolBar>();
    if (!palette->Create(frame, kPaletteStyle, row.controlId)) return false;
    palette->m_bAutoDelete = TRUE;
    CMVSDropDownToolBar* bar = palette.release();  // its window owns it now
    const UINT disabled =
        FindImageResource(ImageResource::Kind::kBitmap, row.disabledImages) ? row.disabledImages : 0;
    if (!bar->LoadToolBar(row.resource, 0, 0, TRUE, disabled, 0)) {
      bar->DestroyWindow();
      return false;
    }
  }
  return true;
}

int AddPaletteButtons(CMVSToolBar& bar, CFrameWnd* frame) {
  if (!frame) return 0;
  int replaced = 0;
  for (const PaletteRow& row : kPalettes) {
    if (bar.CommandToIndex(row.placeholder) < 0) continue;
    auto* palette = dynamic_cast<CMVSDropDownToolBar*>(frame->GetControlBar(row.controlId));
    if (!palette) continue;
    const CMVSDropDownToolbarButton button(row.name, palette);
    replaced += bar.ReplaceButton(row.placeholder, button, TRUE);
  }
  return replaced;
}

}  // namespace mv
