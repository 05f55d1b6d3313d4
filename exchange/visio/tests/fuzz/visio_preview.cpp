// The preview picture of an XML drawing read alone, as the file dialogs
// read it: the metafile inside comes from the file too.
#include "exchange/visio/visio_preview.h"
#include "platform/gdi/gdi.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(visio_preview) {
  if (HBITMAP bitmap = mv::visio::ReadVisioPreviewMemory(data, size)) ::DeleteObject(bitmap);
}
