#include "panels/dock_page_nav_dlg.h"

#include <algorithm>
#include <string>

#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "panels/dock_form_factory.h"
#include "panels/list_row_paint.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"

namespace {
constexpr int kPageRowHeight = 16;
constexpr int kPageNameText = 174;
}  // namespace

CDlgForm* CDockPageNavDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockPageNavDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

BOOL CDockPageNavDlg::OnInitDialog() {
  const BOOL result = CDlgForm::OnInitDialog();
  (void)m_list.Attach(kList, this);
  return result;
}

void CDockPageNavDlg::UpdateControls() {
  if (!m_hWnd) return;
  RunUpdates({mv::forms::kPageNavigator, kDelete});
  CMavelView* view = mv::ActiveDrawingView();
  m_list.SetDocument(view ? view->GetDrawing() : nullptr);
  m_list.Synchronize();
}

void CDockPageNavDlg::OnDocumentGoing(CMavelDoc& document) {
  if (m_list.GetDocument() != &document) return;
  m_list.SetDocument(nullptr);
  m_list.Synchronize();
}

void CDockPageNavDlg::OnAdd() {
  CMavelDoc* document = m_list.GetDocument();
  CBaseView* view = document ? document->GetCurrentPageWindow() : nullptr;
  if (view == nullptr) return;
  CMVDocument& model = document->GetModel();
  model.BeginChange(true);
  auto page = std::make_unique<CMVPage>(model.NewPageId(), &model);
  page->SetName(mv::DocText(kPageNameText) + mv::Utf8ToUtf16(std::to_string(page->GetId())));
  CMVPage& added = document->InsertPage(std::move(page), -1, true, true);
  document->ShowPageInView(*view, added);
  (void)model.EndChange(true);
  m_list.Synchronize();
  m_list.StartRename(model.GetPageIndex(&added));
}

void CDockPageNavDlg::OnDelete() {
  CMavelDoc* document = m_list.GetDocument();
  const int row = m_list.SelectedRow();
  if (document == nullptr || m_list.PageOfRow(row) == nullptr) return;
  CMVDocument& model = document->GetModel();
  model.BeginChange(true);
  const bool deleted = document->DeletePage(row, true);
  (void)model.EndChange(true);
  m_list.Synchronize();
  // The neighbour that took its place (the previous page for the last one).
  if (deleted) m_list.SelectRow(std::min(row, model.GetPageCount() - 1));
}

void CDockPageNavDlg::MoveSelected(int step) {
  const int row = m_list.SelectedRow();
  CMavelDoc* document = m_list.GetDocument();
  if (row < 0 || document == nullptr) return;
  const int to = row + (step < 0 ? -1 : 1);
  if (to < 0 || to >= document->GetModel().GetPageCount()) return;
  m_list.MovePage(row, to);
}

void CDockPageNavDlg::OnEnterKey(int controlId) {
  if (controlId == static_cast<int>(kList)) m_list.StartRename(m_list.SelectedRow());
}

BOOL CDockPageNavDlg::PreTranslateMessage(MSG* msg) {
  if (mv::rows::IsForLabelEdit(m_list.GetSafeHwnd(), *msg)) return FALSE;
  // Enter and Escape belong to the in-place background box, not the form.
  if (const HWND box = m_list.BackgroundBox(); box != nullptr && (msg->hwnd == box || ::IsChild(box, msg->hwnd)))
    return FALSE;
  return CDlgForm::PreTranslateMessage(msg);
}

BOOL CDockPageNavDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kAdd) {
      OnAdd();
      return TRUE;
    }
    if (LOWORD(wParam) == kDelete) {
      OnDelete();
      return TRUE;
    }
  }
  return CDlgForm::OnCommand(wParam, lParam);
}

BOOL CDockPageNavDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->idFrom == kReorder && header->code == UDN_DELTAPOS) {
    MoveSelected(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
    // The control keeps its position: it only gives the direction.
    *result = TRUE;
    return TRUE;
  }
  return CDlgForm::OnNotify(wParam, lParam, result);
}

LRESULT CDockPageNavDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      if (wParam != kList) break;
      m_list.DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      if (wParam != kList) break;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kPageRowHeight;
      return TRUE;
    case kViewMessage:
      if (CMavelView* view = mv::ActiveDrawingView()) return view->SendMessage(message, wParam, lParam);
      return 0;
    default: break;
  }
  return CDlgForm::WindowProc(message, wParam, lParam);
}
