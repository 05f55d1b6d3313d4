// Recording hooks (internal): the drawing functions call these with their
// logical arguments; they do nothing unless the context records a metafile.
// Record layouts follow MS-EMF; every record is a 32-bit type, a 32-bit size
// (a multiple of 4) and the fields below, little-endian.
#pragma once

#include <initializer_list>

#include "platform/gdi/gdi_internal.h"

namespace mv::gdi {

enum EmrType : DWORD {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPPERFLAGS = 16, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32, EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44,
  EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47, EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49,
  EMR_LINETO = 54, EMR_ARCTO = 55, EMR_SETARCDIRECTION = 57, EMR_SETMITERLIMIT = 58, EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64, EMR_FLATTENPATH = 65, EMR_WIDENPATH = 66, EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68, EMR_GDICOMMENT = 70, EMR_FILLRGN = 71, EMR_FRAMERGN = 72, EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_MASKBLT = 78,
  EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95, EMR_SETICMMODE = 98, EMR_SETLAYOUT = 115,
};

namespace rec {

inline bool On(const DC& dc) { return dc.rec != nullptr; }

// A record of 32-bit values after the type and size.
void Values(DC& dc, DWORD type, std::initializer_list<std::int32_t> values);
// A rectangle-based figure; the box (and the extra values) follow the type.
void Box(DC& dc, DWORD type, int l, int t, int r, int b, std::initializer_list<std::int32_t> extra = {});
// Point lists: bounds, count, points (16-bit form when every point fits).
void Points(DC& dc, DWORD type16, DWORD type32, const POINT* pts, size_t n);
void PolyPoints(DC& dc, DWORD type16, DWORD type32, const POINT* pts, const DWORD* counts, size_t polys);
void Touch(DC& dc, int x, int y);  // widens the recorded bounds
void Select(DC& dc, HGDIOBJ obj);
void Deleted(HGDIOBJ obj);  // for every recording context that used it
void Transform(DC& dc, const XFORM& x, DWORD mode);  // mode 0: SETWORLDTRANSFORM
void ClipRegion(DC& dc, const Region* rgn, int mode);  // device pixels
void RegionFill(DC& dc, DWORD type, const Region& rgn, HBRUSH brush, int w, int h);
void Text(DC& dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, size_t n,
          const std::vector<INT>& dx);
void Pattern(DC& dc, int x, int y, int w, int h, DWORD rop);
void Stretch(DC& dc, int x, int y, int w, int h, const Target& src, int sx, int sy, int sw, int sh, DWORD rop);
void Pixel(DC& dc, int x, int y, COLORREF c);

}  // namespace rec
}  // namespace mv::gdi
