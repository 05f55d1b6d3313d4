// A page of a document as the thumbnail renderer draws it (the slide show's
// pictures, the zoom pane's thumbnail).
#pragma once

#include "core/dc/offscreen.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace mv {

class PageThumbnailSource final : public OffscreenPage {
 public:
  PageThumbnailSource(CMVDocument& model, CMVPage& page) : m_model(model), m_page(page) {}
  double GetWidth() const override { return m_model.GetPageWidth(); }
  double GetHeight() const override { return m_model.GetPageHeight(); }
  double GetDrawingScale() const override { return m_model.GetDrawingScale(); }
  void Draw(CMVTool& tool) override { m_page.Draw(tool, false); }

 private:
  CMVDocument& m_model;
  CMVPage& m_page;
};

}  // namespace mv
