#include "view/commands/display_commands.h"

#include "dialogs/grid_ruler_dialog.h"
#include "dialogs/snap_glue_dialog.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_msg.h"
#include "platform/afx/afx_win_app.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

BEGIN_MESSAGE_MAP(CDisplayCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kShowGrid, OnShowGrid)
  ON_COMMAND(mv::cmd::kShowGuides, OnShowGuides)
  ON_COMMAND(mv::cmd::kShowPageBreaks, OnShowPageBreaks)
  ON_UPDATE_COMMAND_UI(mv::cmd::kShowGrid, OnUpdateShowGrid)
  ON_UPDATE_COMMAND_UI(mv::cmd::kShowGuides, OnUpdateShowGuides)
  ON_UPDATE_COMMAND_UI(mv::cmd::kShowPageBreaks, OnUpdateShowPageBreaks)
  ON_COMMAND(mv::cmd::kSnapOnOff, OnSnapOnOff)
  ON_COMMAND(mv::cmd::kGlueToGuidesOnOff, OnGlueToGuidesOnOff)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSnapOnOff, OnUpdateSnapOnOff)
  ON_UPDATE_COMMAND_UI(mv::cmd::kGlueToGuidesOnOff, OnUpdateGlueToGuidesOnOff)
  ON_COMMAND(mv::cmd::kGridAndRuler, OnGridAndRuler)
  ON_COMMAND(mv::cmd::kSnapAndGlue, OnSnapAndGlue)
  ON_COMMAND(mv::cmd::kFirstPage, OnFirstPage)
  ON_COMMAND(mv::cmd::kPreviousPage, OnPreviousPage)
  ON_COMMAND(mv::cmd::kNextPage, OnNextPage)
  ON_COMMAND(mv::cmd::kLastPage, OnLastPage)
  ON_COMMAND(mv::cmd::kBackgroundPage, OnBackgroundPage)
  ON_UPDATE_COMMAND_UI(mv::cmd::kPreviousPage, OnUpdatePreviousPage)
  ON_UPDATE_COMMAND_UI(mv::cmd::kNextPage, OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(mv::cmd::kBackgroundPage, OnUpdateBackgroundPage)
  ON_COMMAND_RANGE(mv::cmd::kMeasureUnitFirst, mv::cmd::kMeasureUnitLast, OnMeasureUnit)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kMeasureUnitFirst, mv::cmd::kMeasureUnitLast, OnUpdateMeasureUnit)
END_MESSAGE_MAP()

bool CDisplayCommands::OnViewMessage(UINT message, WPARAM, LPARAM, LRESULT*) {
  if (message == WM_INITIALUPDATE)
    if (CMavelDoc* doc = m_view.GetDrawing()) {
      mv::ViewDisplayOptions& options = m_view.DisplayOptions();
      options.viewOptionFlags = doc->GetDisplayFlags();
      options.snapFlags = doc->GetModel().GetSnapFlags();
      const CMVDocument::GridSettings& grid = doc->GetModel().GetGridSettings();
      options.gridModeX = grid.kindX;
      options.gridModeY = grid.kindY;
      options.gridSpacing = grid.fixedSpacing;
      options.gridOrigin = grid.origin;
    }
  return false;
}

// ---- display switches: not recorded, the document stays unmodified ----

void CDisplayCommands::ToggleDisplayFlag(std::uint32_t bit, UINT command) {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  doc->SetDisplayFlags(doc->GetDisplayFlags() ^ bit);
  ShowDocumentOptions(*doc);
  ReportCommand(command);
}

void CDisplayCommands::OnShowGrid() { ToggleDisplayFlag(mv::kViewGrid, mv::cmd::kShowGrid); }
void CDisplayCommands::OnShowGuides() { ToggleDisplayFlag(mv::kViewGuides, mv::cmd::kShowGuides); }
void CDisplayCommands::OnShowPageBreaks() { ToggleDisplayFlag(mv::kViewPageBreaks, mv::cmd::kShowPageBreaks); }

namespace {

bool DisplayFlagSet(CMavelView& view, std::uint32_t bit) {
  CMavelDoc* doc = view.GetDrawing();
  return doc != nullptr && (doc->GetDisplayFlags() & bit) != 0;
}

}  // namespace

void CDisplayCommands::OnUpdateShowGrid(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(DisplayFlagSet(m_view, mv::kViewGrid) ? 1 : 0);
}

void CDisplayCommands::OnUpdateShowGuides(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(DisplayFlagSet(m_view, mv::kViewGuides) ? 1 : 0);
}

void CDisplayCommands::OnUpdateShowPageBreaks(CCmdUI* ui) {
  // Sheets exist only with printer settings to lay them out by.
  CWinApp* app = AfxGetApp();
  mv::PrinterSettings settings;
  ui->Enable(app != nullptr && app->GetPrinterDeviceDefaults(&settings));
  ui->SetCheck(DisplayFlagSet(m_view, mv::kViewPageBreaks) ? 1 : 0);
}

// ---- snapping: document settings written without undo ----

void CDisplayCommands::OnSnapOnOff() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  CMVDocument& model = doc->GetModel();
  model.SetSnapEnabled((model.GetSnapFlags() & CMVDocument::kSnapOn) == 0, nullptr);
  ShowDocumentOptions(*doc);
  ReportCommand(mv::cmd::kSnapOnOff);
}

void CDisplayCommands::OnGlueToGuidesOnOff() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  CMVDocument& model = doc->GetModel();
  model.SetGlueToGuides((model.GetSnapFlags() & CMVDocument::kGlueToGuides) == 0, nullptr);
  ShowDocumentOptions(*doc);
  ReportCommand(mv::cmd::kGlueToGuidesOnOff);
}

// ---- grid and ruler, snap and glue dialogs ----

void CDisplayCommands::OnGridAndRuler() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  ReportCommand(mv::cmd::kGridAndRuler);
  CMVRulerDlg dialog(&doc->GetModel(), AfxGetMainWnd());
  // Apply leaves the dialog open: the views take the grid at once.
  dialog.SetAppliedCallback([doc] { ShowDocumentOptions(*doc); });
  (void)dialog.DoModal();
}

void CDisplayCommands::OnSnapAndGlue() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  ReportCommand(mv::cmd::kSnapAndGlue);
  CMVDlgSnapAndGlue dialog(doc->GetModel(), AfxGetMainWnd());
  if (dialog.DoModal() == IDOK) ShowDocumentOptions(*doc);
}

void CDisplayCommands::OnUpdateSnapOnOff(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  ui->Enable(model != nullptr);
  ui->SetCheck(model != nullptr && (model->GetSnapFlags() & CMVDocument::kSnapOn) != 0 ? 1 : 0);
}

void CDisplayCommands::OnUpdateGlueToGuidesOnOff(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  ui->Enable(model != nullptr);
  ui->SetCheck(model != nullptr && (model->GetSnapFlags() & CMVDocument::kGlueToGuides) != 0 ? 1 : 0);
}

// ---- pages ----

int CDisplayCommands::CurrentPageIndex() const {
  CMVDocument* model = m_view.GetModel();
  return model != nullptr && m_view.GetActivePage() != nullptr ? model->GetPageIndex(m_view.GetActivePage()) : -1;
}

int CDisplayCommands::BackgroundPageIndex() const {
  CMVDocument* model = m_view.GetModel();
  CMVPage* page = m_view.GetActivePage();
  if (model == nullptr || page == nullptr || page->GetBackgroundPageId() == 0) return -1;
  CMVPage* background = model->FindPageById(page->GetBackgroundPageId());
  return background != nullptr ? model->GetPageIndex(background) : -1;
}

void CDisplayCommands::GoToPage(int index) {
  CMavelDoc* doc = m_view.GetDrawing();
  if (index < 0 || doc == nullptr) return;
  CMVDocument& model = doc->GetModel();
  if (index >= model.GetPageCount()) return;
  CMVPage* target = model.GetPageAt(index);
  model.BeginChange(true);
  doc->SetCurrentPageOf(&m_view, m_view.GetActivePage(), *target);
  (void)model.EndChange(true);
}

void CDisplayCommands::OnFirstPage() { GoToPage(0); }

void CDisplayCommands::OnPreviousPage() {
  if (const int current = CurrentPageIndex(); current >= 0) GoToPage(current - 1);
}

void CDisplayCommands::OnNextPage() {
  if (const int current = CurrentPageIndex(); current >= 0) GoToPage(current + 1);
}

void CDisplayCommands::OnLastPage() {
  if (CMVDocument* model = m_view.GetModel()) GoToPage(model->GetPageCount() - 1);
}

void CDisplayCommands::OnBackgroundPage() { GoToPage(BackgroundPageIndex()); }

void CDisplayCommands::OnUpdatePreviousPage(CCmdUI* ui) { ui->Enable(CurrentPageIndex() > 0); }

void CDisplayCommands::OnUpdateNextPage(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  const int current = CurrentPageIndex();
  ui->Enable(model != nullptr && current >= 0 && current < model->GetPageCount() - 1);
}

void CDisplayCommands::OnUpdateBackgroundPage(CCmdUI* ui) { ui->Enable(BackgroundPageIndex() >= 0); }

// ---- measurement unit: one undoable change ----

void CDisplayCommands::OnMeasureUnit(UINT command) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  const auto unit = static_cast<std::int32_t>(command - mv::cmd::kMeasureUnitFirst);
  DocumentChange change(m_view);
  change.Open();
  model->GetDocProps().SetMeasureUnit(unit);  // ignores units past 11
}

void CDisplayCommands::OnUpdateMeasureUnit(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  ui->SetCheck(model != nullptr &&
                       model->GetMeasurementUnit() == static_cast<std::int32_t>(ui->m_nID - mv::cmd::kMeasureUnitFirst)
                   ? 1
                   : 0);
}

std::unique_ptr<CMVViewExtension> MakeDisplayCommands(CMavelView& view) {
  return std::make_unique<CDisplayCommands>(view);
}
