// A file handed to the thumbnailer: its kind from name and header, then
// the stored preview picture, or the fallback picture when it has none.
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"
#include "thumbnail/preview_extractor.h"
#include "thumbnail/preview_reader.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(preview_file) {
  static const mv::fuzz::ScratchFile file("input.mvd");
  static const std::u16string path = mv::Utf8ToUtf16(file.Path());
  if (!file.Write(data, size)) return;
  (void)GetPreviewFileKind(path);
  mv::Result<HBITMAP> picture = LoadThumbnailBitmap(path);
  if (picture.ok() && *picture != nullptr) DeleteObject(*picture);
}
