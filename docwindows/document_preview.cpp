#include "docwindows/document_preview.h"

#include <cstring>
#include <memory>

#include "core/dc/offscreen.h"
#include "docwindows/page_thumbnail.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

void mv::RefreshAutomaticPreview(CMVDocument& document) {
  if (document.GetDocProps().GetPreviewMode() != CMVDocProps::kPreviewAutomatic) return;
  CMVPage* first = document.GetPageAt(0);
  if (first == nullptr) return;
  mv::BackedPageSource source(document, *first);
  const SIZE size{kPreviewPictureSide, kPreviewPictureSide};
  void* bits = nullptr;
  HBITMAP bitmap = RenderPageThumbnail(source, &bits, nullptr, &size, &document.GetIndexDecoder());
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    return;
  }
  // The thumbnail is a top-down 32-bit section: its rows are the picture's.
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = kPreviewPictureSide;
  picture->height = kPreviewPictureSide;
  picture->pixels.resize(std::size_t{4} * kPreviewPictureSide * kPreviewPictureSide);
  std::memcpy(picture->pixels.data(), bits, picture->pixels.size());
  ::DeleteObject(bitmap);
  // Not an edit of the user's: no undo step, and the modified flag is the save's business.
  document.GetDocProps().SetPreviewPicture(std::move(picture));
}
