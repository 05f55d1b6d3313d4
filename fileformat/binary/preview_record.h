// The preview record: the first chunk (tag 1) of a document body, holding
// the picture file managers and the template gallery show.
//
//   order size  field
//   1     4     mode: 0 none, 1 automatic, 2 custom picture
//   2     1     modes 1 and 2 only: picture present (0 = no)
//   3     4     present only: width in pixels
//   4     4     height in pixels
//   5     4     byte size = row length x height
//   6     size  rows, top row first, 4 bytes a pixel (blue, green, red,
//               fourth byte), row length = 4 x width, no padding
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class CMVBinArch;

namespace mv {

inline constexpr std::uint8_t kPreviewChunk = 1;
// Larger pictures are refused on reading rather than allocated.
inline constexpr std::int64_t kMaxPreviewPixels = 16 * 1024 * 1024;

struct PreviewPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // height rows of 4 x width bytes, top row first
};

struct PreviewRecord {
  std::int32_t mode = 1;  // automatic
  std::optional<PreviewPicture> picture;
};

// Writes chunk 1. A picture is stored for modes 1 and 2 only; one whose
// pixel count does not match its size is stored as absent.
void WritePreviewRecord(CMVBinArch& ar, const PreviewRecord& record);

// Reads chunk 1 at the archive's position into `record`; false, with
// nothing read, when the next chunk is another one. The picture stays
// absent for mode 0 or above 2, a present byte of 0, and a record that
// breaks the limits (height or width below 1, a size that is not a whole
// number of rows, rows longer than 4 x width, too many pixels). Rows
// shorter than 4 x width leave the rest of their pixels zero. Bytes past
// the chunk's end throw mv::ArchiveError; the chunk is closed either way on
// success, and what was not read is skipped.
bool ReadPreviewRecord(CMVBinArch& ar, PreviewRecord& record);

}  // namespace mv
