// An in-place editor over the fixture's view for the commands that act on
// the editor's selection: the editor's view interface answered by the real
// drawing view, installed as the view's active editor.
#pragma once

#include <memory>

#include "core/dc/gdiplus_dc.h"
#include "view/core/mavel_view.h"
#include "view/input/text_edit_tracker.h"
#include "view/input/text_edit_view.h"

namespace commandtests {

class TextEditStandIn : public ITextEditView {
 public:
  explicit TextEditStandIn(CMavelView& view);
  ~TextEditStandIn() override;

  TextEditTracker& Editor() { return m_tracker; }

  HWND GetEditWindow() override { return m_view.GetSafeHwnd(); }
  CMVTool& GetCoordinateMapper() override { return m_view.GetTool(); }
  CMVPortDC& GetBackBufferDC() override { return *m_view.SceneContext(); }
  CMVDocument& GetEditDocument() override { return *m_view.GetModel(); }
  void DrawPage(CMVTool&) override { m_view.RenderPage(*m_view.SceneContext()); }
  void CopyBackBufferToWindow(const RECT&) override {}
  void EndDocumentChange(bool refresh) override { (void)m_view.EndDocumentChange(refresh); }
  void RefreshObject(CMVText&) override {}
  void ScrollRectIntoView(const RECT&, int) override {}
  void TrackAutoScroll(POINT) override {}
  void SetEditCursor(int, double) override {}
  void FollowHyperlink(std::int32_t id) override { followed = id; }
  void GlueFittedShapeToGuides(CMVPlaceObject&, int, int, int, int, double, double) override {}
  TextEditTracker& GetTextEditTracker() override { return m_tracker; }
  CMVText* GetFirstSelectedText() override { return nullptr; }
  bool BeginTextEdit(CMVText* text, bool selectAll, bool draw, bool) override {
    return m_tracker.Begin(text, selectAll, draw);
  }

  std::int32_t followed = 0;

 private:
  CMavelView& m_view;
  TextEditTracker m_tracker;
};

}  // namespace commandtests
