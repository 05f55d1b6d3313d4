// Off-screen rendering helpers built on the coordinate mapper: the 32 x 32
// icon of a set of objects, the thumbnail of a page, the device bounds of an
// object, and the device size of a rectangle placed at the document origin. The objects and pages are the
// object model's; they draw themselves through the interfaces below.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/geometry.h"
#include "platform/gdi/gdi_types.h"

class CIndexDecoder;
class CMVTool;

namespace mv {

// An object the helpers can place and draw.
class OffscreenObject {
 public:
  virtual ~OffscreenObject() = default;
  virtual MVDRect GetDocBounds() const = 0;  // document units
  // Draws through the mapper's drawing context.
  virtual void Draw(CMVTool& tool) = 0;
  // An object holding a non-empty list of its own gets the other icon background.
  virtual bool HoldsOwnList() const { return false; }
};

// A page as the thumbnail renderer needs it.
class OffscreenPage {
 public:
  virtual ~OffscreenPage() = default;
  virtual double GetWidth() const = 0;   // document units
  virtual double GetHeight() const = 0;
  virtual double GetDrawingScale() const = 0;
  virtual OffscreenPage* GetBackgroundPage() { return nullptr; }
  virtual void Draw(CMVTool& tool) = 0;
};

// What the device-bounds accumulator needs of an object (page coordinates,
// document units).
class BoundsSource {
 public:
  struct Section {
    std::vector<MVDPoint> points;   // the visible geometry section, on the page
    bool open = false;              // open sections carry arrowheads
    std::vector<MVDRect> arrowBoxes;  // bounding boxes of its begin and end arrowheads
  };
  struct Shadow {
    MVDPoint offset;                // document units
    double scale = 1;               // the shadow's own scale, applied to the offset
    int type = 0;                   // 1: blurred
    double blurWidth = 0;           // device pixels
  };
  enum class Kind { kOther, kShape, kGroup };

  virtual ~BoundsSource() = default;
  virtual Kind GetKind() const = 0;
  // A shown object's visible text block; false when it has none.
  virtual bool GetTextBlockBox(MVDRect&) const { return false; }
  virtual std::vector<BoundsSource*> GetMembers() const { return {}; }        // groups
  virtual std::vector<Section> GetSections() const { return {}; }             // shapes
  virtual bool GetPenWidth(double&) const { return false; }  // line-width units; false without a pen
  virtual bool GetShadow(Shadow&) const { return false; }
  virtual MVDRect GetOwnBox() const { return {}; }                            // other objects
  virtual bool ShrinksByOnePixel() const { return false; }
};

// Loads a 32 x 32 bitmap resource of the program (null when it has none);
// the caller deletes the handle.
using BitmapResourceLoader = std::function<HBITMAP(int id)>;
void SetIconBackgroundLoader(BitmapResourceLoader loader);

// The most pixels a page is rendered with for an export (20 MB of 32-bit
// pixels): page sizes run to metres, and a render at their full resolution
// would take gigabytes.
inline constexpr std::int64_t kExportPixelCap = 5000000;

// `size` scaled down in proportion to at most `cap` pixels, each side at
// least 1; a size within the cap comes back unchanged.
SIZE CappedRenderSize(SIZE size, std::int64_t cap = kExportPixelCap);

}  // namespace mv

// A new 32 x 32 top-down DIB section with the objects drawn into it, or null
// for an empty list. `bits` (may be null) receives the pixel memory; the
// caller frees the handle with DeleteObject.
HBITMAP RenderObjectsToBitmap(const std::vector<mv::OffscreenObject*>& objects, void** bits, CIndexDecoder* tables,
                              double scale);
// A new DIB section of the target size (or of `rect`, or of the page) with
// the page drawn centred and scaled to fit; `rect` (may be null) is the part
// of the page in document units, `size` (may be null) the target size.
HBITMAP RenderPageThumbnail(mv::OffscreenPage& page, void** bits, const RECT* rect, const SIZE* size,
                            CIndexDecoder* tables);
// Widens `bounds` (document units) by the area the object paints: geometry,
// arrowheads, line width and shadow; with `exact` clear, points are snapped
// to device pixels and line widths to odd pixel counts as the screen draws them.
void AccumulateDeviceBounds(mv::BoundsSource* object, CMVTool* tool, MVDRect* bounds, bool exact);
// The device rectangle of a rectangle of the same size placed at the
// document origin; false without a mapper. Right and bottom edges within
// 1e-6 of a whole pixel round to it, the rest truncate.
bool MapRectSizeAtOrigin(const MVDRect& rect, RECT& out, CMVTool* tool);
