// Windows metafile pictures (CF_METAFILEPICT) as bytes, the form they take
// in drag data and wherever the handle of the original cannot travel:
//
//   offset  width  field
//   0       int32  mapping mode (MM_TEXT 1 ... MM_ANISOTROPIC 8)
//   4       int32  x extent, 0.01 mm for MM_ISOTROPIC and MM_ANISOTROPIC
//   8       int32  y extent
//   12      ...    the Windows metafile, from its 18-byte header to the end
//
// All little-endian. The bytes come from other programs: the reader checks
// the record and the metafile's header, never trusts more.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"

namespace mv {

struct MetafilePictBits {
  LONG mm = MM_ANISOTROPIC;
  LONG xExt = 0;
  LONG yExt = 0;
  std::vector<std::uint8_t> bits;  // the Windows metafile

  // The record with a metafile handle of the bits (the caller deletes it);
  // hMF is null when the bits are no metafile.
  METAFILEPICT ToHandle() const;
};

std::vector<std::uint8_t> WriteMetafilePictBytes(const MetafilePictBits& picture);
// Nullopt when the record is cut short, names no mapping mode, or its bits
// do not start with a Windows metafile header.
std::optional<MetafilePictBits> ReadMetafilePictBytes(std::span<const std::uint8_t> bytes);

// A .wmf file as other programs hand it over. A placeable file (its 22-byte
// header keyed 0x9AC6CDD7) loses the header, takes its bounds, in units
// per inch, as anisotropic extents and, as its players do, as the window of
// the metafile (records put before the metafile's own); a plain metafile
// states no size and is given 10 x 10 mm, as a plain file opened by the
// program is. Nullopt for
// anything else, or a placeable header of no size or no units.
std::optional<MetafilePictBits> MetafilePictFromWmfFile(std::span<const std::uint8_t> file);

}  // namespace mv
