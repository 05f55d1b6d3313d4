// Chunk framing and the colour stored form that picture resources and vector
// pictures write into the document archive.
//
// Chunk header (little-endian, at the chunk's start):
//   offset size field
//   0      1    tag
//   1      4    end position: absolute stream offset just past the chunk
//   5      4    only for tags below 100: first nested chunk below 100 (-1)
//   9      4    only for tags below 100: next sibling chunk below 100 (-1)
// Closing a chunk on reading skips what was not read; having read past the
// end position fails the stream.
//
// Colour: u8 kind (0 palette index, 1 RGB, 2 CMYK, 4 texture), i16 flag
// (0 for a switched-off colour, -1 otherwise), then i16 index | three i16
// R, G, B | four i16 C, M, Y, K | i32 texture code (identifier and scale bit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mv_color.h"
#include "core/object_stream.h"

namespace mv {

// Writing: opens a chunk and answers the offset of its header for EndChunk.
std::size_t BeginChunk(ObjectStream& ar, std::uint8_t tag);
void EndChunk(ObjectStream& ar, std::size_t headerOffset);

// Reading: true with the stream inside the chunk and `end` its end position;
// false, with the stream where it was, when the next chunk has another tag
// or no chunk follows. A header whose end position lies outside the stream
// fails the stream (and answers false).
bool OpenChunk(ObjectStream& ar, std::uint8_t tag, std::size_t& end);
// Moves to the chunk's end; fails the stream when reading went past it.
void CloseChunk(ObjectStream& ar, std::size_t end);

void WriteColor(ObjectStream& ar, const MV_COLOR& color);
// An unknown kind byte fails the stream and gives colour code 0.
MV_COLOR ReadColor(ObjectStream& ar);

}  // namespace mv
