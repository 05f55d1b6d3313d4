#include "fileformat/binary/library_list.h"

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/index_decoder_stored_form.h"

namespace mv {
namespace {

// The body's last top-level chunks: the tables, absent from files of the
// first versions, where the pages end the body.
constexpr std::uint8_t kBodyPagesChunk = 7;
constexpr std::int64_t kLeastLibraryPathBytes = 4;  // an empty string

}  // namespace

void WriteLibraryList(CMVBinArch& ar, const LibraryListRecord& record) {
  ar.WriteString(record.savedFolder);
  ar.OpenChunk(kLibraryListChunk);
  ar.WriteInt32(static_cast<std::int32_t>(record.libraries.size()));
  for (const std::u16string& path : record.libraries) ar.WriteString(path);
  ar.CloseChunk();
}

LibraryListRecord ReadLibraryList(CMVBinArch& ar) {
  LibraryListRecord record;
  record.savedFolder = ar.ReadString();
  if (ar.GetRoomLeft() <= 0 || !ar.OpenChunk(kLibraryListChunk)) return record;
  const std::int64_t at = ar.GetPosition();
  const std::int32_t count = ar.ReadInt32();
  if (count < 0 || std::int64_t{count} * kLeastLibraryPathBytes > ar.GetRoomLeft())
    ar.Fail("library count " + std::to_string(count) + " at offset " + std::to_string(at) + " does not fit its chunk");
  record.libraries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) record.libraries.push_back(ar.ReadString());
  ar.CloseChunk();
  return record;
}

LibraryListRecord ReadLibraryListBehindBody(CMVBinArch& ar) {
  std::uint8_t last = kIndexDecoderChunk;
  if (ar.LocateChunk(last, false) < 0) {
    last = kBodyPagesChunk;
    if (ar.LocateChunk(last, false) < 0) ar.Fail("no body to pass over before the library list");
  }
  (void)ar.OpenChunk(last);
  ar.CloseChunk();
  return ReadLibraryList(ar);
}

bool ReadFileLibraryList(std::u16string_view path, LibraryListRecord& record) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead)) return false;
  try {
    CMVFileHeader header;
    if (!header.Read(ar) || !header.HasNativeMagic() || header.GetVersion() >= kFormatVersionNewer) {
      ar.Abort();
      return false;
    }
    if (header.GetVersion() == kFormatVersionEarlier && header.GetNativeKind() == kKindDocument) {
      record = ReadEarlierTemplateLibraries(ar);
    } else if (header.GetVersion() >= kFormatVersionStamped) {
      record = ReadLibraryListBehindBody(ar);
    } else {
      ar.Abort();
      return false;
    }
  } catch (const ArchiveError&) {
    ar.Abort();
    return false;
  }
  ar.Abort();
  return true;
}

}  // namespace mv
