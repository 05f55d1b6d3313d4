// Enhanced metafiles: a recording context that writes the drawing calls as
// MS-EMF records, and a player that draws them into a rectangle of any
// context. Reading never trusts sizes or object indices in the data: a
// damaged metafile plays what it can and reports the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

struct HENHMETAFILE__;
typedef HENHMETAFILE__* HENHMETAFILE;

struct SIZEL {
  LONG cx;
  LONG cy;
};

struct ENHMETAHEADER {
  DWORD iType;           // 1
  DWORD nSize;           // header record size in bytes
  RECT rclBounds;        // inclusive-inclusive bounds, reference device pixels
  RECT rclFrame;         // inclusive-inclusive frame, 0.01 mm
  DWORD dSignature;      // " EMF" = 0x464D4520
  DWORD nVersion;        // 0x10000
  DWORD nBytes;          // size of the whole metafile
  DWORD nRecords;
  WORD nHandles;         // object table size, index 0 reserved
  WORD sReserved;
  DWORD nDescription;    // characters of the description
  DWORD offDescription;
  DWORD nPalEntries;
  SIZEL szlDevice;       // reference device size, pixels
  SIZEL szlMillimeters;  // reference device size, millimetres
};

constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// A context recording into a metafile, in memory when file is null. frame is
// the picture's frame in 0.01 mm (null: computed from what is drawn); the
// reference device is `ref` or, when null, the 96-dpi screen.
HDC CreateEnhMetaFileW(HDC ref, LPCWSTR file, const RECT* frame, LPCWSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);  // null when dc is not recording
// Private data in the picture (EMR_GDICOMMENT). TRUE and nothing written on
// contexts that do not record; FALSE for a bad context, null data with a
// size, or more than kMaxCommentBytes. Players of the GDI records skip it.
constexpr UINT kMaxCommentBytes = 1u << 28;
BOOL GdiComment(HDC dc, UINT size, const BYTE* data);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE emf, LPCWSTR file);  // file null: in memory
HENHMETAFILE GetEnhMetaFileW(LPCWSTR file);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);  // null for a non-metafile
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data);  // data null: size needed
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header);
// Plays the picture so that its frame fills `rect` (logical units of dc,
// under dc's current transforms). FALSE when some records could not be
// played; what could be drawn is drawn.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect);

// Windows metafiles (the 16-bit format) are read and turned into enhanced
// metafiles; a placeable file's 22-byte header is the caller's to strip.
struct HMETAFILE__;
typedef HMETAFILE__* HMETAFILE;

struct METAFILEPICT {
  LONG mm;    // mapping mode; MM_ANISOTROPIC/MM_ISOTROPIC scale the picture to the extents
  LONG xExt;  // picture size in 0.01 mm for those modes
  LONG yExt;
  HMETAFILE hMF;
};

HMETAFILE GetMetaFileW(LPCWSTR file);
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
UINT GetMetaFileBitsEx(HMETAFILE wmf, UINT size, void* data);  // data null: size needed
HMETAFILE CopyMetaFileW(HMETAFILE wmf, LPCWSTR file);
BOOL DeleteMetaFile(HMETAFILE wmf);
// The Windows metafile bytes as an enhanced metafile; null when the bytes are
// no metafile. Damaged records after a good start are dropped.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict);

namespace mv {

struct EmfPlayReport {
  int recordsPlayed = 0;
  int recordsSkipped = 0;        // unknown or unsupported types
  std::vector<std::string> problems;  // damaged records, bad object indices...
};

// PlayEnhMetaFile with the details of what was skipped and why.
bool PlayEnhMetaFileReport(HDC dc, HENHMETAFILE emf, const RECT* rect, EmfPlayReport* report);

// Sees each record (its type, and its bytes from the type on, sizes already
// checked against the file) before it plays; false skips it. Players of
// records embedded in comments use it to take over parts of a picture.
using EmfRecordFilter = std::function<bool(std::uint32_t type, std::span<const std::uint8_t> record)>;
bool PlayEnhMetaFileFiltered(HDC dc, HENHMETAFILE emf, const RECT* rect, const EmfRecordFilter& filter,
                             EmfPlayReport* report);

// The picture's frame in reference-device pixels (x, y, width, height), as
// the player maps it onto its rectangle; false when the picture has neither
// a frame nor bounds.
bool GetEnhMetaFileFramePixels(HENHMETAFILE emf, double frame[4]);

// Widens the bounds a recording context writes into its header by a
// rectangle in reference-device pixels, for drawing kept in comments only.
// FALSE for a context that does not record.
BOOL ExtendEnhMetaFileBounds(HDC dc, const RECT& devicePixels);

}  // namespace mv
