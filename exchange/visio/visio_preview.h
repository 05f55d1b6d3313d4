// The preview picture of a drawing: DocumentProperties may hold a
// PreviewPicture element, an enhanced metafile in base64. File dialogs show
// it without opening the drawing (a short parse with CVisioPreviewTags that
// stops at the end of DocumentProperties); a full import makes it the new
// document's preview picture. Both render it into a 128 x 128 thumbnail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fileformat/xml/common_tags.h"
#include "platform/gdi/gdi.h"

// The element table of a preview read: DocumentProperties at root position
// (every other element is transparent, so the one inside VisioDocument is
// met there) and PreviewPicture under it. The parse stops at the end of
// DocumentProperties, whether or not a picture was met.
class CVisioPreviewTags : public CCommonTags {
 public:
  CVisioPreviewTags();
  ~CVisioPreviewTags() override;

  bool RegisterTags() override;
  int GetDialect() const override { return 24; }

 private:
  void OnPreviewDocumentPropertiesEnd(const char* element);
  void OnPreviewPictureDone(const char* element);
};

namespace mv::visio {

// Side of the square thumbnail.
inline constexpr int kPreviewSide = 128;

// Where a metafile of `width` x `height` lies in the thumbnail: centred, its
// aspect kept, its longer side filling it. Empty for a size that is not
// positive.
RECT PreviewTargetRect(double width, double height);

// The thumbnail of enhanced metafile bytes: a 32-bit top-down DIB of
// kPreviewSide pixels a side on the button-face colour; null when the bytes
// are not an enhanced metafile.
HBITMAP RenderPreviewThumbnail(std::span<const std::uint8_t> metafile);

// The thumbnail a drawing file (or its bytes) carries, read without building
// anything of the drawing; null when it has none. The caller owns it.
HBITMAP ReadVisioPreviewBitmap(const std::string& path);
HBITMAP ReadVisioPreviewMemory(const void* data, std::size_t size);

}  // namespace mv::visio
