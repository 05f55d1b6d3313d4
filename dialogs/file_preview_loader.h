// LoadFilePreviewBitmap: the picture a dialog shows as a file's preview.
// Native documents and templates give the preview stored at the start of
// their body, native XML documents their preview element (nothing else of
// the file is read), metafiles are drawn at one
// pixel per 0.1 mm on the button face, pictures are read as they are, and
// the raster library, when the caller hands its entry points, reads the
// formats it knows.
#pragma once

#include <string_view>

#include "platform/gdi/gdi_types.h"

class RasterLibEntryPoints;

// A bitmap the caller owns, or null when the file has no preview that can
// be shown; failures are not reported.
HBITMAP LoadFilePreviewBitmap(std::u16string_view path, const RasterLibEntryPoints* raster = nullptr);
