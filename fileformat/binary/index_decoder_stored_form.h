// The native stored form of a document's index tables (the body of chunk
// 8), written after the objects:
//
//   palette     u8 sparse flag, then
//                 0: int32 count, count colour codes (uint32); codes past
//                    the 256th are read and dropped
//                 1: per entry int16 index and colour code, then int16 -1;
//                    an index outside 0..255 lands in entry 0
//               Reading starts from the default palette; the writer uses
//               the sparse form with the entries that differ from it.
//   patterns    int16 0 (the built-in pattern list is rebuilt on reading)
//   hyperlinks  the hyperlink book (hyperlink_stored_form.h)
//   fonts       per entry int32 font number and the face string, then
//               int32 -1; read faces are merged into the font table and
//               changed numbers recorded in its remap table
//   arrowheads  int32 count, an empty chunk 119 each (the document's own
//               heads are counted, their shapes are not kept)
//   textures    only from format version 1007 on:
//                 chunk 142: int32 count, per texture a chunk 143: int32
//                   identifier, u8 scale flag, int32 pixel byte count
//                   (row length x height), int32 width, int32 height, int32
//                   row length, the pixel rows top first (4 bytes a pixel:
//                   blue, green, red, alpha)
//                 chunk 144: int32 count, per texture a chunk 145: int32
//                   identifier, u8 scale flag, int32 encoded size, int32
//                   width, int32 height, int32 row length, the 4 bytes of
//                   the format code, the image file's bytes; the image is
//                   decoded from them on reading (an entry that does not
//                   decode is kept without image)
//               Textures read from a file keep their stored identifiers;
//               textures kept with their file's bytes go to chunk 144, the
//               others to chunk 142.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "core/dc/index_decoder.h"

class CIndexDecoder;
class CMVBinArch;
class CMVHyperlinkBook;
class CMVTextureEntry;

namespace mv {

inline constexpr std::uint8_t kIndexDecoderChunk = 8;

// Writes the palette, every font entry, every hyperlink of `book` (none
// when null) and `textures` (the ones the document's fills use).
void WriteIndexDecoder(CMVBinArch& ar, const CIndexDecoder& decoder, CMVHyperlinkBook* book,
                       std::span<const CMVTextureEntry* const> textures);
// Reads into the tables of a document being opened: the palette is
// replaced, fonts merged, the book's links replaced (read and dropped when
// `book` is null), arrowheads and textures appended. Throws
// mv::ArchiveError naming what is damaged.
void ReadIndexDecoder(CMVBinArch& ar, CIndexDecoder& decoder, CMVHyperlinkBook* book);
// The same for a fragment's tables, which are merged later: the links go to
// `book` as stored, the fonts to `fonts` by their stored numbers.
void ReadFragmentIndexDecoder(CMVBinArch& ar, CIndexDecoder& decoder, CMVHyperlinkBook& book,
                              std::map<std::int32_t, MV_FONTREF>& fonts);

}  // namespace mv
