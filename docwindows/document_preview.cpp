#include "docwindows/document_preview.h"

#include <cstring>
#include <memory>

#include "core/dc/offscreen.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace {

class PageSource final : public mv::OffscreenPage {
 public:
  PageSource(CMVDocument& model, CMVPage& page) : m_model(model), m_page(page) {}
  double GetWidth() const override { return m_model.GetPageWidth(); }
  double GetHeight() const override { return m_model.GetPageHeight(); }
  double GetDrawingScale() const override { return m_model.GetDrawingScale(); }
  mv::OffscreenPage* GetBackgroundPage() override {
    CMVPage* background = m_model.FindPageById(m_page.GetBackgroundPageId());
    if (background == nullptr || background == &m_page) return nullptr;
    m_background = std::make_unique<PageSource>(m_model, *background);
    return m_background.get();
  }
  void Draw(CMVTool& tool) override { m_page.Draw(tool, false); }

 private:
  CMVDocument& m_model;
  CMVPage& m_page;
  std::unique_ptr<PageSource> m_background;
};

}  // namespace

void mv::RefreshAutomaticPreview(CMVDocument& document) {
  if (document.GetDocProps().GetPreviewMode() != CMVDocProps::kPreviewAutomatic) return;
  CMVPage* first = document.GetPageAt(0);
  if (first == nullptr) return;
  PageSource source(document, *first);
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
