// The native stored forms of hyperlinks and of the document's hyperlink
// book (the book is part of the index decoder's chunk).
//
// Hyperlink, chunk 107:
//   int32 kind, then by kind
//     0 none    nothing
//     1 file    u8 local-path flag, string path, int32 page id, int32 object
//               id, global block (int32 byte count, 0 for none, the bytes)
//     2 address string
//     3 page    int32 page id, int32 object id
// Book: int32 identifier counter, u8 used-only flag, int32 count, then per
// link int32 identifier and chunk 107.
#pragma once

#include <cstdint>

class CMVBinArch;
class CMVHyperLink;
class CMVHyperlinkBook;

namespace mv {

inline constexpr std::uint8_t kHyperlinkChunk = 107;

void WriteHyperlink(CMVBinArch& ar, const CMVHyperLink& link);
// Reads chunk 107 at the archive's position into the target of `link` (its
// identifier stays); false, with nothing read, when another chunk comes. A
// kind this program does not know reads as no target.
bool ReadHyperlink(CMVBinArch& ar, CMVHyperLink& link);

// With `usedOnly` only the links in use are written.
void WriteHyperlinkBook(CMVBinArch& ar, CMVHyperlinkBook& book, bool usedOnly);
// Replaces the book's links with those read, each under its stored
// identifier (a repeated identifier keeps the first link), and sets the
// identifier counter, raised to the highest identifier read.
void ReadHyperlinkBook(CMVBinArch& ar, CMVHyperlinkBook& book);

}  // namespace mv
