// The drawing document's windows of one object: edit-group windows (a
// group shown alone in a window of its own, template 403), numbered and
// titled among the windows of the same group, closed when the group leaves
// the document or the last page window closes; and shape table windows
// (template 401), closed when their object leaves the document.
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

// A new frame of the template's with its view; null (and no frame) when
// there is no template or its view is not of the kind `accepts` wants.
CBaseView* NewObjectWindow(CMavelDoc& doc, CDocTemplate*& found, UINT resourceId, bool (*accepts)(const CBaseView&)) {
  found = FindTemplate(resourceId);
  if (!found) return nullptr;
  CFrameWnd* frame = found->CreateNewFrame(&doc, nullptr);
  if (!frame) return nullptr;
  CBaseView* view = nullptr;
  for (CView* candidate : doc.Views())
    if (candidate->GetParentFrame() == frame) view = DYNAMIC_DOWNCAST(CBaseView, candidate);
  if (!view || !accepts(*view)) {
    frame->DestroyWindow();
    return nullptr;
  }
  return view;
}

CString ObjectWindowTitle(const CMavelDoc& doc, const CBaseView* view, const CMVPaint* object, const char16_t* kind) {
  if (!object) return CString(u"");
  CMVPage* page = doc.GetModel().FindPageById(view->GetShownPageId());
  const std::u16string pageName = page ? page->GetName() : std::u16string();
  return CString(doc.GetTitleBeforeLastDot().Str() + u" - " + pageName + u" - " + kind + u" (ObjID " +
                 mv::Utf8ToUtf16(std::to_string(object->GetId())) + u")");
}

}  // namespace

CBaseView* CMavelDoc::OpenEditGroupWindow(CMVPaint& group) {
  CDocTemplate* found = nullptr;
  CBaseView* view = NewObjectWindow(*this, found, kEditGroupTemplate,
                                    [](const CBaseView& v) { return v.IsEditGroupView(); });
  if (!view) return nullptr;
  view->AttachGroup(&group);
  found->InitialUpdateFrame(view->GetParentFrame(), this, TRUE);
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
  return ObjectWindowTitle(*this, view, view ? view->GetShownGroup() : nullptr, u"Edit Group");
}

CBaseView* CMavelDoc::OpenTableWindow(CMVPaint& object) {
  CDocTemplate* found = nullptr;
  CBaseView* view = NewObjectWindow(*this, found, kTableTemplate, [](const CBaseView& v) { return v.IsTableView(); });
  if (!view) return nullptr;
  view->BindObject(&object);
  found->InitialUpdateFrame(view->GetParentFrame(), this, TRUE);
  return view;
}

std::vector<CBaseView*> CMavelDoc::GetTableViews(const CMVPaint* object) const {
  std::vector<CBaseView*> views;
  for (CView* view : Views())
    if (auto* base = DYNAMIC_DOWNCAST(CBaseView, view); base && base->IsTableView())
      if (!object || base->GetTableObject() == object) views.push_back(base);
  return views;
}

void CMavelDoc::CloseOrphanedTableWindows() {
  for (CBaseView* view : GetTableViews(nullptr))
    if (!view->GetTableObject()) {
      // Its cells go with the object: nothing may paint them until it closes.
      view->BindObject(nullptr);
      if (CFrameWnd* frame = view->GetParentFrame()) frame->PostMessage(WM_CLOSE);
    }
}

CString CMavelDoc::GetTableTitle(const CBaseView* view) const {
  return ObjectWindowTitle(*this, view, view ? view->GetTableObject() : nullptr, u"Shape Table");
}
