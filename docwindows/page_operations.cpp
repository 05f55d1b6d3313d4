// The drawing document's page operations: the model changes its page list,
// then the windows follow (a window whose page goes shows a neighbour, the
// page tabs and titles are renewed), and the page a window shows is put
// back by undo through command 9.
#include <algorithm>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"

namespace {

// Command 9's record: the window and the page it showed.
struct PageShownRecord final : MVCommandRecord {
  PageShownRecord(HWND w, std::int32_t id) : window(w), pageId(id) {}
  HWND window;
  std::int32_t pageId;
};

CBaseView* AsBaseView(CView* view) { return DYNAMIC_DOWNCAST(CBaseView, view); }

}  // namespace

const std::vector<CBaseView*>& CMavelDoc::DrawingViews() const {
  if (m_drawingViewsKnown) return m_drawingViews;
  m_drawingViews.clear();
  for (CView* view : Views())
    if (CBaseView* base = AsBaseView(view); base && base->IsDrawingView()) m_drawingViews.push_back(base);
  m_drawingViewsKnown = true;
  return m_drawingViews;
}

void CMavelDoc::OnChangedViewList() {
  m_drawingViewsKnown = false;
  CDocument::OnChangedViewList();
}

bool CMavelDoc::IsDocumentView(const CBaseView* view) const {
  if (!view) return false;
  const std::vector<CBaseView*>& views = DrawingViews();
  return std::find(views.begin(), views.end(), view) != views.end();
}

CBaseView* CMavelDoc::GetActiveView() const {
  auto* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
  if (!child) return nullptr;
  CView* active = child->GetActiveView();
  if (!active)
    for (CView* view : Views())
      if (view->GetParentFrame() == child) active = view;
  if (!active || active->GetDocument() != this) return nullptr;
  return AsBaseView(active);
}

CMVPage* CMavelDoc::GetViewPage(const CBaseView* view) const {
  if (!view) {
    CBaseView* active = GetActiveView();
    if (active && active->IsDrawingView()) view = active;
  }
  if (view && view->GetShownPageId() != 0)
    if (CMVPage* page = m_model->FindPageById(view->GetShownPageId())) return page;
  if (CMVPage* current = m_model->FindPageById(m_currentPageId)) return current;
  return m_model->GetPageCount() > 0 ? m_model->GetPageAt(0) : nullptr;
}

CBaseView* CMavelDoc::FindViewForPage(const CMVPage& page, CBaseView* preferred) const {
  const std::vector<CBaseView*> views = GetDrawingViews();
  const bool ours = std::find(views.begin(), views.end(), preferred) != views.end();
  if (ours && preferred->GetShownPageId() == page.GetId()) return preferred;
  for (CBaseView* view : views)
    if (view->GetShownPageId() == page.GetId()) return view;
  if (ours) return preferred;
  return views.empty() ? nullptr : views.front();
}

CBaseView* CMavelDoc::GetCurrentPageWindow() const {
  const std::vector<CBaseView*> views = GetDrawingViews();
  if (views.empty()) return nullptr;
  if (const CMVPage* active = GetViewPage(nullptr))
    for (CBaseView* view : views)
      if (view->GetShownPageId() == active->GetId()) return view;
  return views.front();
}

void CMavelDoc::RefreshPageTabs() {
  for (CBaseView* view : GetDrawingViews())
    if (view->GetSafeHwnd() && view->IsWindowVisible()) {
      view->RefreshPageTabs();
      if (auto* frame = DYNAMIC_DOWNCAST(CPageFrame, view->GetParentFrame())) frame->RefreshPageCombo(*view);
    }
}

CMVPage& CMavelDoc::InsertPage(std::unique_ptr<CMVPage> page, int index, bool undo, bool refreshTabs) {
  if (index < 0) index = m_model->GetPageCount();
  if (!page) page = std::make_unique<CMVPage>(m_model->NewPageId(), m_model.get());
  CMVUndoManager* recording = undo ? m_model->GetRecordingUndo() : nullptr;
  CMVPage& inserted = m_model->InsertPageUndoable(std::move(page), index, recording);
  // Undone, the page goes: every window then shows again the page it shows
  // now, rather than keeping the page it may be switched to next.
  if (recording)
    for (CBaseView* view : GetDrawingViews())
      if (view->GetShownPageId() != 0)
        recording->Add(std::make_unique<CMVCommand>(CMVCommand::kPageShown, m_model.get(),
                                                    std::make_unique<PageShownRecord>(view->GetSafeHwnd(),
                                                                                      view->GetShownPageId())));
  if (refreshTabs) RefreshPageTabs();
  return inserted;
}

bool CMavelDoc::DeletePage(int index, bool undo) {
  const int count = m_model->GetPageCount();
  if (count < 2 || index < 0 || index >= count) return false;
  CMVPage* page = m_model->GetPageAt(index);
  CMVPage* neighbour = m_model->GetPageAt(index == count - 1 ? index - 1 : index + 1);
  CMVUndoManager* recording = undo ? m_model->GetRecordingUndo() : nullptr;
  const bool current = page->GetId() == GetViewPage(nullptr)->GetId();
  for (CBaseView* view : GetDrawingViews()) {
    if (view->GetShownPageId() != page->GetId()) continue;
    if (recording && current)
      recording->Add(std::make_unique<CMVCommand>(CMVCommand::kPageShown, m_model.get(),
                                                  std::make_unique<PageShownRecord>(view->GetSafeHwnd(), page->GetId())));
    ShowPageInView(*view, *neighbour);
  }
  if (m_currentPageId == page->GetId()) m_currentPageId = neighbour->GetId();
  if (!m_model->DeletePage(index, recording)) return false;
  UpdateFrameCounts();
  RefreshPageTabs();
  return true;
}

bool CMavelDoc::RenamePage(int index, std::u16string_view name, bool undo) {
  if (!m_model->RenamePage(index, name, undo ? m_model->GetRecordingUndo() : nullptr)) return false;
  UpdateFrameCounts();
  RefreshPageTabs();
  return true;
}

bool CMavelDoc::MovePage(int from, int to, bool undo) {
  if (!m_model->MovePage(from, to, undo ? m_model->GetRecordingUndo() : nullptr)) return false;
  if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
  RefreshPageTabs();
  return true;
}

bool CMavelDoc::SetPageIsBackground(int index, bool on, bool undo) {
  if (!m_model->SetPageIsBackground(index, on, undo ? m_model->GetRecordingUndo() : nullptr)) return false;
  RefreshPageTabs();
  return true;
}

bool CMavelDoc::SetBackgroundPage(int index, std::int32_t pageId, bool undo) {
  if (!m_model->SetBackgroundPage(index, pageId, undo ? m_model->GetRecordingUndo() : nullptr)) return false;
  RefreshPageTabs();
  return true;
}

void CMavelDoc::SetCurrentPageOf(CBaseView* view, CMVPage* from, CMVPage& to) {
  if (!from) from = m_model->FindPageById(m_currentPageId);
  if (from == &to) return;
  if ((!view || !view->IsDrawingView()) && from) view = FindViewForPage(*from, nullptr);
  CBaseView* target = FindViewForPage(to, view);
  if (!target) return;
  target->EndTextEditing();
  m_currentPageId = to.GetId();
  target->ShowPage(to);
  if (auto* frame = DYNAMIC_DOWNCAST(CMDIChildWnd, target->GetParentFrame())) frame->MDIActivate();
  target->FlushInvalidRegions();
  UpdateFrameCounts();
  RefreshPageTabs();
}

void CMavelDoc::ShowPageInView(CBaseView& view, CMVPage& page) {
  view.EndTextEditing();
  if (&view == GetActiveView()) m_currentPageId = page.GetId();
  view.ShowPage(page);
  view.FlushInvalidRegions();
  UpdateFrameCounts();
  RefreshPageTabs();
}

bool CMavelModel::ApplyWindowCommand(CMVCommand& command, CMVUndoManager* undo) {
  const auto* record = dynamic_cast<const PageShownRecord*>(command.GetSaved());
  if (command.GetType() != CMVCommand::kPageShown || !record) return false;
  CMVPage* page = FindPageById(record->pageId);
  CBaseView* view = AsBaseView(DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(record->window)));
  if (!page || !m_owner.IsDocumentView(view)) return false;
  const std::int32_t shown = view->GetShownPageId();
  m_owner.ShowPageInView(*view, *page);
  if (undo)
    undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageShown, this,
                                           std::make_unique<PageShownRecord>(record->window, shown)));
  return true;
}
