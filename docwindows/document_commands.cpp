// The commands a drawing document answers itself: pages (add, delete, go
// to, reorder, properties), the document properties, the crossing style
// and kind of connectors, the display switches, and the updates of the
// panels' document controls.
#include "core/hyperlink_book.h"
#include "dialogs/app_message_box.h"
#include "dialogs/mv_palette_dlg.h"
#include "dialogs/page_dialogs.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/slide_show.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "uiframework/mvs_menu_services.h"

namespace {

// The crossing style (36532..36536 give 1..5) or kind (36538 none, 36539
// horizontal, 36540 vertical) a command stands for; -1 for other ids.
int CrossingStyleOf(UINT id) {
  return id >= CMavelDoc::kCmdCrossingStyleFirst && id <= CMavelDoc::kCmdCrossingStyleLast
             ? static_cast<int>(id - CMavelDoc::kCmdCrossingStyleFirst) + 1
             : -1;
}

int CrossingKindOf(UINT id) {
  switch (id) {
    case CMavelDoc::kCmdCrossingKindNone: return 0;
    case CMavelDoc::kCmdCrossingKindHorizontal: return 2;
    case CMavelDoc::kCmdCrossingKindVertical: return 1;
    default: return -1;
  }
}

// Whether a page link of the document leads to the page.
bool IsLinkedPage(CMVDocument& model, const CMVPage& page) {
  CMVHyperlinkBook* book = model.GetHyperlinkBook();
  for (std::int32_t i = 0; book && i < book->GetLinkCount(); ++i)
    if (const CMVHyperLink* link = book->GetLinkAt(i); link && link->GetTargetPageId() == page.GetId()) return true;
  return false;
}

}  // namespace

CBaseView* CMavelDoc::GetActivePageWindowView() const {
  CBaseView* view = GetActiveView();
  return view && view->IsDrawingView() && !view->IsEditGroupView() ? view : nullptr;
}

// ---- pages ----

void CMavelDoc::OnAddPage() {
  CBaseView* view = GetActivePageWindowView();
  if (!view) return;
  // The identifier stays used even when the dialog is cancelled.
  const std::int32_t id = m_model->NewPageId();
  mv::PageSettings settings;
  settings.name = mv::DocText(174) + mv::Utf8ToUtf16(std::to_string(id));
  settings.model = m_model.get();
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (host && !host->EditPageSettings(settings, true)) return;
  auto page = std::make_unique<CMVPage>(id, m_model.get());
  page->SetName(settings.name);
  page->SetBackgroundPageId(settings.backgroundId);
  m_model->BeginChange(true);
  CMVPage& inserted = InsertPage(std::move(page), -1, true, true);
  ShowPageInView(*view, inserted);
  m_model->EndChange(true);
}

void CMavelDoc::OnPageProperties() {
  CBaseView* view = GetActivePageWindowView();
  CMVPage* page = GetViewPage(view);
  if (!view || !page) return;
  mv::PageSettings settings;
  settings.name = page->GetName();
  settings.model = m_model.get();
  settings.pageIndex = m_model->GetPageIndex(page);
  settings.isBackground = IsBackgroundPage(*m_model, page->GetId());
  settings.backgroundId = page->GetBackgroundPageId();
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host || !host->EditPageSettings(settings, false)) return;
  m_model->BeginChange(true);
  if (settings.name != page->GetName()) RenamePage(m_model->GetPageIndex(page), settings.name, true);
  // The model records no undo for the background choice.
  page->SetBackgroundPageId(settings.backgroundId);
  m_model->EndChange(true);
}

void CMavelDoc::OnReorderPages() {
  CBaseView* view = GetActivePageWindowView();
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!view || !host) return;
  if (!host->ReorderPages(*this, m_model->GetPageIndex(GetViewPage(view)))) return;
  if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
  RefreshPageTabs();
}

void CMavelDoc::OnDeletePage() {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host || m_model->GetPageCount() < 2) return;
  const std::optional<int> chosen = host->ChoosePage(*m_model, 347, m_model->GetPageIndex(GetViewPage(nullptr)));
  CMVPage* page = chosen ? m_model->GetPageAt(*chosen) : nullptr;
  if (!page) return;
  if (IsLinkedPage(*m_model, *page) && ::AppMessageBox(mv::DocText(515), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  m_model->BeginChange(true);
  DeletePage(*chosen, true);
  m_model->EndChange(true);
}

void CMavelDoc::OnGoToPage() {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host) return;
  CBaseView* active = GetActiveView();
  CMVPage* shown = GetViewPage(active);
  const std::optional<int> chosen = host->ChoosePage(*m_model, 348, m_model->GetPageIndex(shown));
  CMVPage* page = chosen ? m_model->GetPageAt(*chosen) : nullptr;
  if (!page) return;
  m_model->BeginChange(true);
  SetCurrentPageOf(active, shown, *page);
  m_model->EndChange(true);
}

void CMavelDoc::OnUpdateNeedsPageWindow(CCmdUI* ui) { ui->Enable(GetActivePageWindowView() != nullptr); }

void CMavelDoc::OnUpdateDeletePage(CCmdUI* ui) {
  ui->Enable(m_model->GetPageCount() >= 2 && GetActivePageWindowView() != nullptr);
}

// ---- document properties ----

bool CMavelDoc::ShowDocumentProperties(int firstPage) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host) return false;
  if (!host->EditDocumentProperties(*m_model, firstPage)) return false;
  // The page setup now decides the paper; the print layout is made again
  // from the new settings when next needed.
  m_printerSetupChanged = false;
  m_printSetup.reset();
  RefreshAllViews();
  return true;
}

void CMavelDoc::OnDocumentProperties() { ShowDocumentProperties(0); }
void CMavelDoc::OnDocumentPropertiesPage2() { ShowDocumentProperties(2); }

// ---- connector crossings ----

void CMavelDoc::OnCrossing(UINT id) {
  const int style = CrossingStyleOf(id);
  const int kind = CrossingKindOf(id);
  if (style < 0 && kind < 0) return;
  mv::NoteCommandForDynamicHelp(id);
  CMVDocument& model = *m_model;
  if (style >= 0 ? style == model.GetLineJumpStyle() : kind == model.GetLineJumpDirection()) return;
  model.BeginChange(true);
  if (style >= 0) model.SetLineJumpStyle(style, model.GetRecordingUndo());
  else model.SetLineJumpDirection(kind, model.GetRecordingUndo());
  model.EndChange(true);
  UpdateViewsAfterChange();
}

void CMavelDoc::OnUpdateCrossing(CCmdUI* ui) {
  if (!GetActiveView()) {
    ui->Enable(FALSE);
    return;
  }
  ui->Enable(TRUE);
  const int style = CrossingStyleOf(ui->m_nID);
  const int kind = CrossingKindOf(ui->m_nID);
  if (style >= 0) ui->SetCheck(style == m_model->GetLineJumpStyle() ? 1 : 0);
  else if (kind >= 0) ui->SetCheck(kind == m_model->GetLineJumpDirection() ? 1 : 0);
}

// ---- display switches ----

void CMavelDoc::OnShowConnectionPoints() {
  m_displayFlags ^= kShowConnectionPoints;
  if (CBaseView* view = GetActiveView(); view && view->IsDrawingView()) view->SetToolMode(0);
  RefreshAllViews();
  mv::NoteCommandForDynamicHelp(kCmdShowConnectionPoints);
}

void CMavelDoc::OnShowGroupConnectionPoints() {
  m_displayFlags ^= kShowGroupConnectionPoints;
  RefreshAllViews();
}

void CMavelDoc::OnShowRulers() {
  ShowRulers((m_displayFlags & kShowRulers) == 0);
  mv::NoteCommandForDynamicHelp(kCmdShowRulers);
}

void CMavelDoc::OnUpdateShowConnectionPoints(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck((m_displayFlags & kShowConnectionPoints) != 0 ? 1 : 0);
}

void CMavelDoc::OnUpdateShowGroupConnectionPoints(CCmdUI* ui) {
  if ((m_displayFlags & kShowConnectionPoints) == 0) {
    ui->Enable(FALSE);
    return;
  }
  ui->Enable(TRUE);
  ui->SetCheck((m_displayFlags & kShowGroupConnectionPoints) != 0 ? 1 : 0);
}

void CMavelDoc::OnUpdateShowRulers(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck((m_displayFlags & kShowRulers) != 0 ? 1 : 0);
}

// ---- panels and the rest ----

void CMavelDoc::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
void CMavelDoc::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
void CMavelDoc::OnUpdateDeleteLayer(CCmdUI* ui) { ui->Enable(m_model->GetLayerCount() > 1); }

void CMavelDoc::OnUpdatePagesPanel(CCmdUI* ui) {
  CBaseView* view = GetActiveView();
  ui->Enable(view && view->IsDrawingView());
}

void CMavelDoc::OnUpdateSave(CCmdUI* ui) { ui->Enable(IsModified()); }

void CMavelDoc::OnSendMail() { SendByMail(); }

void CMavelDoc::OnColorPalette() {
  CMVPaletteDlg dialog(&GetModel());
  if (dialog.DoModal() != IDOK) return;
  MVPalette& palette = GetModel().GetIndexDecoder().Palette();
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i].SetCode(dialog.palette[i]);
  // Not recorded for undo, and not a modification of its own.
  RefreshAllViews();
}

// ---- slide show ----

void CMavelDoc::OnSlideShow() { (void)CMVFullScrWnd::Start(*this); }
