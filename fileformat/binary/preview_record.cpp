#include "fileformat/binary/preview_record.h"

#include "fileformat/binary/bin_arch.h"

namespace mv {

namespace {

bool ModeHasPicture(std::int32_t mode) { return static_cast<std::uint32_t>(mode) - 1 < 2; }

bool IsWhole(const PreviewPicture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         std::int64_t{picture.width} * picture.height <= kMaxPreviewPixels &&
         picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height * 4;
}

// The picture of a present record, or none when its numbers break the limits.
std::optional<PreviewPicture> ReadPicture(CMVBinArch& ar) {
  const std::int32_t width = ar.ReadInt32();
  const std::int32_t height = ar.ReadInt32();
  const std::int32_t size = ar.ReadInt32();
  if (width < 1 || height < 1 || size < 1 || std::int64_t{width} * height > kMaxPreviewPixels) return std::nullopt;
  const std::int32_t rowLength = size / height;
  if (std::int64_t{rowLength} * height != size || std::int64_t{rowLength} > std::int64_t{width} * 4) {
    return std::nullopt;
  }
  ar.CheckChunkRoom(size);
  PreviewPicture picture;
  picture.width = width;
  picture.height = height;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  picture.pixels.assign(stride * static_cast<std::size_t>(height), 0);
  for (std::int32_t row = 0; row < height; ++row) {
    ar.ReadBlock(picture.pixels.data() + stride * static_cast<std::size_t>(row), rowLength);
  }
  return picture;
}

}  // namespace

void WritePreviewRecord(CMVBinArch& ar, const PreviewRecord& record) {
  ar.OpenChunk(kPreviewChunk);
  ar.WriteInt32(record.mode);
  if (ModeHasPicture(record.mode)) {
    const bool present = record.picture && IsWhole(*record.picture);
    ar.WriteByte(present ? 1 : 0);
    if (present) {
      const PreviewPicture& picture = *record.picture;
      ar.WriteInt32(picture.width).WriteInt32(picture.height);
      ar.WriteInt32(static_cast<std::int32_t>(picture.pixels.size()));
      ar.WriteBlock(picture.pixels);
    }
  }
  ar.CloseChunk();
}

bool ReadPreviewRecord(CMVBinArch& ar, PreviewRecord& record) {
  if (!ar.OpenChunk(kPreviewChunk)) return false;
  record.mode = ar.ReadInt32();
  record.picture.reset();
  if (ModeHasPicture(record.mode) && ar.ReadByte() != 0) record.picture = ReadPicture(ar);
  ar.CloseChunk();
  return true;
}

}  // namespace mv
