// The shape libraries a template was saved with, stored behind its body so
// that opening the template opens them again:
//
//   string     the folder the file was saved in
//   chunk 34   int32 count n, then n strings: the paths of the libraries
//              open at the save, in the order of the open libraries (an
//              empty string for a library that had no file)
//
// Reading treats the bytes as hostile: the count is checked against the
// chunk's room before anything is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMVBinArch;

namespace mv {

inline constexpr std::uint8_t kLibraryListChunk = 34;

struct LibraryListRecord {
  std::u16string savedFolder;
  std::vector<std::u16string> libraries;
};

// At the end of the body.
void WriteLibraryList(CMVBinArch& ar, const LibraryListRecord& record);
// Right behind the body: the folder and, when the chunk follows, the list
// (empty without it). Throws mv::ArchiveError on damage.
LibraryListRecord ReadLibraryList(CMVBinArch& ar);
// From the start of a body: passes over the body without reading it (its
// last top-level chunk found through the chunk links) and reads the record
// behind it. Throws mv::ArchiveError when there is none or it is damaged.
LibraryListRecord ReadLibraryListBehindBody(CMVBinArch& ar);
// Opens a native file of version 200 to 1999 (or a template of the earlier
// generation), passes over its body without reading it and reads the
// record behind it. False when the file cannot be
// opened, is not ours, or holds no such record (`record` is then untouched).
bool ReadFileLibraryList(std::u16string_view path, LibraryListRecord& record);

}  // namespace mv
