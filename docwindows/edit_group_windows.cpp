// The drawing document's edit-group windows: a group shown alone in a
// window of its own (template 403), numbered and titled among the windows
// of the same group, closed when the group leaves the document or the last
// page window closes.
#include "docwindows/doc_manager.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_win_app.h"

namespace {

CDocTemplate* FindTemplate(UINT resourceId) {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pDocManager) return nullptr;
  for (POSITION at = app->m_pDocManager->GetFirstDocTemplatePosition(); at;)
    if (CDocTemplate* candidate = app->m_pDocManager->GetNextDocTemplate(at);
        candidate && candidate->GetResourceId() == resourceId)
      return candidate;
  return nullptr;
}

}  // namespace

CBaseView* CMavelDoc::OpenEditGroupWindow(CMVPaint& group) {
  CDocTemplate* found = FindTemplate(kEditGroupTemplate);
  if (!found) return nullptr;
  CFrameWnd* frame = found->CreateNewFrame(this, nullptr);
  if (!frame) return nullptr;
  CBaseView* view = nullptr;
  for (CView* candidate : Views())
    if (candidate->GetParentFrame() == frame) view = DYNAMIC_DOWNCAST(CBaseView, candidate);
  if (!view || !view->IsEditGroupView()) {
    frame->DestroyWindow();
    return nullptr;
  }
  view->AttachGroup(&group);
  found->InitialUpdateFrame(frame, this, TRUE);
  return view;
}

std::vector<CBaseView*> CMavelDoc::GetEditGroupViews(const CMVPaint* group) const {
  std::vector<CBaseView*> views;
  for (CView* view : Views())
    if (auto* base = DYNAMIC_DOWNCAST(CBaseView, view); base && base->IsEditGroupView())
      if (!group || base->GetShownGroup() == group) views.push_back(base);
  return views;
}

void CMavelDoc::CloseEditGroupWindows(const CMVPaint* group) {
  for (CBaseView* view : GetEditGroupViews(group))
    if (CFrameWnd* frame = view->GetParentFrame()) frame->PostMessage(WM_CLOSE);
}

void CMavelDoc::CloseOrphanedEditGroupWindows() {
  for (CBaseView* view : GetEditGroupViews(nullptr))
    if (!view->GetShownGroup())
      if (CFrameWnd* frame = view->GetParentFrame()) frame->PostMessage(WM_CLOSE);
}

CString CMavelDoc::GetEditGroupTitle(const CBaseView* view) const {
  CMVPaint* group = view ? view->GetShownGroup() : nullptr;
  if (!group) return CString(u"");
  CMVPage* page = m_model->FindPageById(view->GetShownPageId());
  const std::u16string pageName = page ? page->GetName() : std::u16string();
  return CString(GetTitleBeforeLastDot().Str() + u" - " + pageName + u" - Edit Group (ObjID " +
                 mv::Utf8ToUtf16(std::to_string(group->GetId())) + u")");
}
