// A page of a document as the thumbnail renderer draws it (the slide show's
// pictures, the zoom pane's thumbnail); the backed form draws the page over
// its background page (the automatic preview).
#pragma once

#include <memory>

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

class BackedPageSource final : public OffscreenPage {
 public:
  BackedPageSource(CMVDocument& model, CMVPage& page) : m_model(model), m_page(page) {}
  double GetWidth() const override { return m_model.GetPageWidth(); }
  double GetHeight() const override { return m_model.GetPageHeight(); }
  double GetDrawingScale() const override { return m_model.GetDrawingScale(); }
  OffscreenPage* GetBackgroundPage() override {
    CMVPage* background = m_model.FindPageById(m_page.GetBackgroundPageId());
    if (background == nullptr || background == &m_page) return nullptr;
    m_background = std::make_unique<BackedPageSource>(m_model, *background);
    return m_background.get();
  }
  void Draw(CMVTool& tool) override { m_page.Draw(tool, false); }

 private:
  CMVDocument& m_model;
  CMVPage& m_page;
  std::unique_ptr<BackedPageSource> m_background;
};

}  // namespace mv
