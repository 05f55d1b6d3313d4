#include "thumbnail/preview_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/preview_record.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"

namespace {

// The kind a name claims, from its last three characters; 0 for none.
int KindFromName(std::u16string_view path) {
  if (path.size() < 3) return kPreviewKindOther;
  const std::u16string tail = mv::ToLower(path.substr(path.size() - 3));
  if (tail == u"mvd") return kPreviewKindDocument;
  if (tail == u"mvt") return kPreviewKindTemplate;
  if (tail == u"mvl") return kPreviewKindLibrary;
  if (tail == u"mvw") return kPreviewKindWorkspace;
  return kPreviewKindOther;
}

// Only regular files are opened: a pipe or device named like a document
// would block or never end, and a file manager hands us whatever it lists.
bool OpenForReading(CMVBinArch& ar, const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ar.OpenFile(path, mv::kArchiveRead, nullptr, kBufStreamSmallBuffer);
}

HBITMAP ToDibSection(const mv::PreviewPicture& picture) {
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(picture.width, picture.height, &bits);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  // The record's rows are exactly 4 x width bytes, the DIB section's stride.
  std::memcpy(bits, picture.pixels.data(), picture.pixels.size());
  return bitmap;
}

}  // namespace

int GetPreviewFileKind(std::u16string_view path) {
  const int named = KindFromName(path);
  if (named == kPreviewKindOther) return named;
  CMVBinArch ar;
  if (!OpenForReading(ar, mv::Utf16ToUtf8(path))) return named;
  CMVFileHeader header;
  // A short or damaged header leaves the fields it did not reach zero, so
  // the checks below fail on it; the result itself is not needed.
  (void)header.Read(ar);
  const bool matches = named == kPreviewKindDocument ? header.IsCurrentGeneration(mv::kKindDocument)
                                                     : header.GetNativeKind() == named;
  // The older-generation kinds are the same bits shifted by four.
  return matches ? named : named << 4;
}

mv::Result<HBITMAP> ExtractPreviewBitmap(std::u16string_view path) {
  const int kind = GetPreviewFileKind(path);
  if (kind != kPreviewKindDocument && kind != kPreviewKindTemplate) return HBITMAP{nullptr};
  const std::string file = mv::Utf16ToUtf8(path);
  CMVBinArch ar;
  if (!OpenForReading(ar, file)) return HBITMAP{nullptr};
  try {
    CMVFileHeader header;
    // The magic was read before, so a failure here is a damaged version
    // stamp, after which the body's start is unknown.
    if (!header.Read(ar)) return mv::Error{"\"" + file + "\": damaged file header"};
    mv::PreviewRecord record;
    if (!mv::ReadPreviewRecord(ar, record) || !record.picture) return HBITMAP{nullptr};
    return ToDibSection(*record.picture);
  } catch (const mv::ArchiveError& e) {
    return mv::Error{"\"" + file + "\": damaged preview: " + e.what()};
  }
}
