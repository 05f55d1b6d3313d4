// Bridges between the drawing layer and the surfaces it draws on: device
// contexts over existing Cairo surfaces or pixel buffers, printer contexts on
// Cairo PDF/PostScript surfaces, and direct access to DIB section pixels.
// The GDI+ layer uses these to lend out a device context of its own surface.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace mv {

// Pixel layouts a raster context can draw into.
enum class PixelFormat {
  kBgra32,  // 32 bits: blue, green, red, unused/alpha (Cairo RGB24 and ARGB32)
  kMono1,   // 1 bit, most significant bit first, with a two-entry palette
};

// Where the pixels of a DIB section (or any bitmap) live. rowStride is
// signed: a bottom-up section has its first visible row at the end of the
// buffer, so `bits` points at the buffer start and `topRow` at row 0 as seen
// on screen. Valid while the bitmap exists.
struct DibPixels {
  void* bits = nullptr;        // start of the buffer, as CreateDIBSection returned it
  std::uint8_t* topRow = nullptr;  // first row from the top
  int width = 0;
  int height = 0;
  int rowStride = 0;           // bytes from one row to the one below; negative when bottom-up
  PixelFormat format = PixelFormat::kBgra32;
  RGBQUAD palette[2] = {};     // kMono1 only
};

// Fills `out` and returns true for a bitmap handle; false for anything else.
bool GetDibSectionPixels(HBITMAP bitmap, DibPixels* out);

// A context drawing into `surface`. Image surfaces (RGB24/ARGB32) get the
// raster back end with exact raster operations; any other surface (PDF, PS,
// recording) gets the vector back end. The context keeps a reference on the
// surface and flushes/marks it dirty around its own drawing. dpi sets
// LOGPIXELSX/Y (96 for screen-like use). Returns null for a null or failed
// surface. Delete with DeleteDC.
HDC CreateDCForCairoSurface(cairo_surface_t* surface, int dpi = 96);

// A context over caller-owned 32-bit BGRA pixels (stride may be negative for
// bottom-up rows; `topRow` is the first row on screen). The buffer must
// outlive the context. With top-down rows GetDCSurface answers an RGB24
// surface over the same pixels.
HDC CreateDCForPixels(std::uint8_t* topRow, int width, int height, int rowStride, int dpi = 96);

// The same over a buffer of `width` x `height` pixels whose context has its
// (0,0) at pixel `origin` of the buffer: the context covers the buffer from
// there to its right and bottom edges, and nothing outside it. Null when the
// origin lies outside the buffer (negative or past an edge).
HDC CreateDCForPixels(std::uint8_t* topRow, int width, int height, int rowStride, POINT origin,
                      int dpi = 96);

// Limits everything the context draws to `rgn` (device pixels) for its
// whole life, whatever clip region is selected, combined, removed or
// restored later: the part of a window that is its own on the screen. A
// null region lifts the limit. False for a bad handle.
bool SetSystemClipRegion(HDC dc, HRGN rgn);

// The rectangles of a region, banded top to bottom and left to right, in
// the region's own coordinates; false for a bad handle or null `out`.
bool GetRegionRects(HRGN rgn, std::vector<RECT>* out);

// The Cairo surface a raster context currently draws into (the selected
// bitmap's surface for memory contexts), without an added reference; null
// when there is none or for 1-bit targets. Call cairo_surface_flush before
// touching it with Cairo and cairo_surface_mark_dirty after.
cairo_surface_t* GetDCSurface(HDC dc);

enum class PrinterFormat { kPdf, kPostScript };

struct PrinterSettings {
  std::string outputPath;        // the file the document is written to
  PrinterFormat format = PrinterFormat::kPdf;
  int dpi = 600;                 // device units per inch (LOGPIXELSX/Y)
  double pageWidthMm = 210.0;    // physical page size
  double pageHeightMm = 297.0;
  double marginMm = 0.0;         // unprintable margin on each side (PHYSICALOFFSETX/Y)
};

// A printer context: device units are printer dots; StartDoc/StartPage/
// EndPage/EndDoc bracket the pages. Returns null for impossible settings.
HDC CreatePrinterDC(const PrinterSettings& settings);

}  // namespace mv
