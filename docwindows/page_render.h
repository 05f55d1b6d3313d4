// Pages drawn for the picture exports: a whole page, the drawing on it or a
// list of selected objects, rendered into a 32-bit ARGB bitmap, written as a
// raster file (PNG, JPEG, BMP, GIF, TIFF) or recorded as an enhanced
// metafile. The export bounds decide which rectangle of the document is
// drawn and at which zoom; the mapper draws it with its export flag set so
// that no view's visible area can leave anything out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/base/result.h"
#include "platform/gdi/gdi_types.h"

class CMVDocument;
class CMVPage;
class CMVPaint;
class CMVTool;
struct GpBitmap;

namespace mv {

struct MVExportOptions;

// Disposes of a rendered bitmap.
struct RenderedBitmapDeleter {
  void operator()(GpBitmap* bitmap) const;
};
using RenderedBitmap = std::unique_ptr<GpBitmap, RenderedBitmapDeleter>;

// Objects of a view's selection, in selection order (content kind 2).
using ExportSelection = std::vector<CMVPaint*>;

// The page extents of the objects joined; objects on hidden layers and empty
// extents add nothing. False when none added anything.
bool GetObjectListBounds(const std::vector<CMVPaint*>& objects, MVDRect& bounds);

// The page in document coordinates: (0, 0) to the page size times the
// drawing scale; false when the width or the height is not positive.
bool GetPageRect(const CMVDocument& document, MVDRect& rect);

// The rectangle a picture export covers (document units). With `applyZoom`
// the mapper's scale is set from the options (1.0 when fitting, 8.0 under
// the pixel cap, else the options' zoom), the content is fitted to the pixel
// size in scaling mode 2 and the zoom lowered to keep within 5,000,000
// pixels in mode 3. False when there is nothing to export.
bool ComputeExportBounds(CMVDocument& document, CMVTool& mapper, MVDRect& bounds, MVExportOptions& options,
                         const ExportSelection* selection, bool applyZoom);

// Scaling mode 2: rescales the mapper per axis so that the bounds span the
// requested pixel size less one, then widens them by one device pixel to
// the right and the bottom.
void FitToPixelSize(CMVDocument& document, CMVTool& mapper, MVDRect& bounds, MVExportOptions& options,
                    const ExportSelection* selection);

// The page over its background page (this model has none: the page alone).
void DrawPageWithBackground(CMVTool& mapper, CMVPage& page);

// Draws the content with the bounds' top-left corner at the device origin.
void DrawExportContent(CMVTool& mapper, const MVDRect& bounds, const MVExportOptions& options,
                       const ExportSelection* selection);

// The content rendered into a new bitmap; null when there is no content or
// the bitmap cannot be made. `preview` (the options dialog's preview box)
// gets the content fitted into it and receives the full output size.
// `mapper`, when given, is used and left with its device origin on the
// bitmap's corner. The page colour fills the bitmap unless
// `keepTransparent`.
RenderedBitmap RenderBitmap(CMVDocument& document, MVExportOptions& options, RECT* preview, CMVTool* mapper,
                            const ExportSelection* selection, bool keepTransparent);

// Writes the bitmap in the format named by `extension` (else the path's own
// extension): png, jpg/jpeg (at `quality`), bmp, gif, tif/tiff. The file is
// replaced only by a complete one.
[[nodiscard]] Status WriteRasterFile(GpBitmap& bitmap, const std::string& path, int quality,
                                     const std::u16string& extension);

// Renders and writes a raster file. The background stays transparent only
// for format code 4, content other than the whole page, the options asking
// for it and a path containing "png".
[[nodiscard]] Status ExportRaster(CMVDocument& document, MVExportOptions& options, const std::string& path,
                                  int quality, const std::u16string& extension, CMVTool* mapper = nullptr,
                                  const ExportSelection* selection = nullptr);

// Records the content as an enhanced metafile at 600 dpi.
[[nodiscard]] Status ExportMetafile(CMVDocument& document, MVExportOptions& options, const std::string& path,
                                    const ExportSelection* selection = nullptr);

}  // namespace mv
