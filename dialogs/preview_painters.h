// The small pictures of owner-drawn style lists and menus: lines in each
// pattern, bars of each weight, arrowheads, fill-pattern swatches, palette
// colours with their numbers and layers with their colour. Each painter
// draws one item into a drawing port from a context that the owner of the
// control builds from its draw-item record; the owner draws the selection
// frame itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/mv_color.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi_types.h"

class CIndexDecoder;
class CMVPortDC;

struct PreviewPaintContext {
  CMVPortDC* port = nullptr;   // its palette, when it has one, resolves palette colours
  RECT rect{0, 0, 0, 0};       // the item, in pixels
  std::int32_t item = -1;      // -1 for an empty combo box
  std::int32_t data = 0;       // the item data (a layer id in layer lists)
  std::int32_t extra = -1;     // the custom line weight beside the Custom... item; -1 none
  // Fill foreground and background, shadow foreground and background.
  MV_COLOR_WA colors[4];
};

namespace mv {

// Which end of the sample line carries the arrowhead.
enum class ArrowEnd { kBegin = 0, kEnd = 1, kBoth = 2 };

// Paints an item of an owner-drawn list: white ground, the painter with
// the item's context on a port over the tables (may be null; they are only
// read), and a frame in the highlight colour on the chosen entry.
void PaintOwnerDrawnItem(const DRAWITEMSTRUCT& item, const CIndexDecoder* tables,
                         const std::function<void(PreviewPaintContext&)>& painter);

// DrawText on the port's device context.
void DrawTextInRect(CMVPortDC& port, std::u16string_view text, RECT rect, UINT flags);

// Core painters; an empty text draws the sample.
void DrawLinePatternSample(const PreviewPaintContext& context, std::u16string_view text);
void DrawLineWeightSample(const PreviewPaintContext& context, std::u16string_view text);
void DrawArrowSample(const PreviewPaintContext& context, std::u16string_view text, ArrowEnd end, bool showNumber);
// Colours without a value draw in black and white.
void DrawFillPatternSample(const PreviewPaintContext& context, std::u16string_view text,
                           const MV_COLOR* foreground, const MV_COLOR* background);
void DrawColorItem(const PreviewPaintContext& context, std::u16string_view text, const MV_COLOR* foreground,
                   const MV_COLOR* background);
void DrawLayerListItem(const PreviewPaintContext& context);
void DrawArrowSizeComboItem(const PreviewPaintContext& context);

// Item painters of the combo boxes: they choose the text by item index.
void DrawLinePatternComboItem(const PreviewPaintContext& context);
void DrawLineWeightComboItem(const PreviewPaintContext& context);
void DrawBeginArrowComboItem(const PreviewPaintContext& context);
void DrawEndArrowComboItem(const PreviewPaintContext& context);
void DrawFillPatternComboItem(const PreviewPaintContext& context);
void DrawShadowPatternComboItem(const PreviewPaintContext& context);
void DrawColorComboItem(const PreviewPaintContext& context);

// Item painters of the owner-drawn toolbar menus.
void DrawLineWeightMenuItem(const PreviewPaintContext& context);
void DrawLinePatternMenuItem(const PreviewPaintContext& context);
void DrawArrowMenuItem(const PreviewPaintContext& context);
void DrawFillPatternMenuItem(const PreviewPaintContext& context);

}  // namespace mv
