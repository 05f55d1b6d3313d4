// Graphics on device contexts and the bridges to the device-context layer:
// borrowing a device context on a graphics' surface, regions as region
// handles, fonts from a context's font.
#pragma once

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdiplus/gdiplus.h"

// A graphics drawing on the surface the context draws into (for memory
// contexts, the bitmap selected at the time of the call), at the context's
// resolution. A clip region of the context becomes the graphics' device
// clip through its bounding box. Printer contexts (between StartDoc and
// EndDoc) get vector output in printer dots, the display unit counting
// 1/100 inch as usual on printers. On a metafile recording context the
// drawing is recorded as device-context records only (as GdipRecordMetafileI
// describes for EmfTypeEmfOnly) in device pixels of its reference device.
// OutOfMemory for contexts without a surface to draw on (1-bit targets,
// printers outside a document).
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);

// Lends a device context drawing on the same surface, in device pixels and
// without the graphics' transform or clip; for a graphics made on a device
// context, that context. One at a time (ObjectBusy otherwise); hand it back
// with GdipReleaseDC before drawing through the graphics again.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc);
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc);

// The region in device coordinates of the graphics (its world and page
// transforms applied), as a new region handle the caller deletes; null for
// an infinite region.
GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn);

// A font from the context's selected font, or from a LOGFONT: the face,
// weight (600 and over is bold), italic, underline and strike-out; a
// negative height is the em height, a positive one the cell height. Sizes
// are taken as pixels.
GpStatus GdipCreateFontFromDC(HDC dc, GpFont** font);
GpStatus GdipCreateFontFromLogfontW(HDC dc, const LOGFONTW* logfont, GpFont** font);

// A copy of a bitmap handle's pixels: 32-bit sections as opaque 32bppRGB,
// 1-bit ones as 1bppIndexed with their palette.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, GpBitmap** out);

// Metafiles: a picture whose frame fills the destination of the drawing
// calls (with the world transform and clip of the graphics). Its EMF+
// records play through the graphics, and the device-context records they
// stand for are skipped (those after an EMF+ GetDC record play); a picture
// without EMF+ records plays through the device-context layer's player.
// Damaged records draw what they can: the call then returns GenericError.
// Drawn into a recording graphics, a picture without EMF+ records is
// recorded as an image of its pixels at the reference resolution.
// deleteEmf: the object deletes the handle. GdipGetHemfFromMetafile hands
// the handle back to the caller, after which the object draws nothing.
struct GpMetafile;
GpStatus GdipCreateMetafileFromEmf(HENHMETAFILE emf, BOOL deleteEmf, GpMetafile** metafile);

// Starts recording a metafile on the reference context, its frame in the
// given unit (pixels: of the reference device). GdipGetImageGraphicsContext
// on it gives the one graphics that records; deleting that graphics ends
// the recording. EmfTypeEmfPlusOnly and EmfTypeEmfPlusDual write the
// drawing as EMF+ records (in comments), world coordinates kept; Dual and
// EmfTypeEmfOnly also write it as device-context records: solid fills and
// pens as paths, other brushes and images as pictures clipped to their
// shape (their alpha dropped), strings as text records. Device-context
// calls on a context lent by GdipGetDC are recorded as such in every type.
GpStatus GdipRecordMetafileI(HDC reference, Gdiplus::EmfType type, const GpRect* frame,
                             Gdiplus::MetafileFrameUnit unit, const WCHAR* description, GpMetafile** metafile);
GpStatus GdipGetHemfFromMetafile(GpMetafile* metafile, HENHMETAFILE* emf);
