#include "panels/info_form_commands.h"

#include <memory>

#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_info_dlg.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CInfoFormCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI(mv::forms::kInformation, OnUpdateInformationForm)
  ON_UPDATE_COMMAND_UI(CDockInfoDlg::kIdField, OnUpdateObjectIds)
  ON_UPDATE_COMMAND_UI(CDockInfoDlg::kSubIdField, OnUpdateObjectIds)
  ON_UPDATE_COMMAND_UI(CDockInfoDlg::kNameField, OnUpdateObjectName)
  ON_UPDATE_COMMAND_UI(CDockInfoDlg::kLayerField, OnUpdateObjectLayer)
  ON_UPDATE_COMMAND_UI(CDockInfoDlg::kDescriptionField, OnUpdateObjectDescription)
END_MESSAGE_MAP()

namespace {

CMVUndoManager* RecordingUndoOf(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? model->GetRecordingUndo() : nullptr;
}

}  // namespace

CMVSubIdObj* CInfoFormCommands::FirstSelected() const {
  const auto& selection = m_view.GetSelection();
  if (selection.empty() || selection.front().shape == nullptr) return nullptr;
  return selection.front().shape->AsPaint();
}

bool CInfoFormCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Registered messages lie at 0xC000 and above; the name is looked up only for those.
  if (message < 0xC000) return false;
  const UINT code = LOWORD(wParam);
  if (message != ::RegisterWindowMessageW(u"Command With Data") ||
      (code != CDockInfoDlg::kNameField && code != CDockInfoDlg::kDescriptionField &&
       code != CDockInfoDlg::kLayerField))
    return false;
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  if (code == CDockInfoDlg::kNameField)
    SetFirstObjectName(reinterpret_cast<const CString*>(lParam));
  else if (code == CDockInfoDlg::kDescriptionField)
    SetFirstObjectDescription(reinterpret_cast<const CString*>(lParam));
  else if (lParam != 0)
    ApplyLayer(*reinterpret_cast<const std::int32_t*>(lParam));
  *result = 1;
  return true;
}

void CInfoFormCommands::SetFirstObjectName(const CString* text) {
  CMVSubIdObj* object = text ? FirstSelected() : nullptr;
  if (object == nullptr) return;
  m_view.BeginDocumentChange(true);
  object->SetName(RecordingUndoOf(m_view), text->GetString());
  (void)m_view.EndDocumentChange(true);
}

void CInfoFormCommands::SetFirstObjectDescription(const CString* text) {
  CMVSubIdObj* object = text ? FirstSelected() : nullptr;
  if (object == nullptr) return;
  m_view.BeginDocumentChange(true);
  object->SetDescription(RecordingUndoOf(m_view), text->GetString());
  (void)m_view.EndDocumentChange(true);
}

void CInfoFormCommands::ApplyLayer(std::int32_t layer) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  model->BeginChange(true);
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr)
      paint->SetLayer(model->GetRecordingUndo(), layer);
  (void)m_view.EndDocumentChange(true);
}

void CInfoFormCommands::OnUpdateInformationForm(CCmdUI* ui) {
  ui->Enable(!m_view.GetSelection().empty());
  ui->SetText(reinterpret_cast<LPCTSTR>(m_view.GetDrawing()));
}

void CInfoFormCommands::OnUpdateObjectIds(CCmdUI* ui) {
  // The identifiers are read-only: shown, never edited.
  ui->Enable(FALSE);
  CMVSubIdObj* object = FirstSelected();
  if (object == nullptr) return;
  m_value = static_cast<std::int32_t>(ui->m_nID == CDockInfoDlg::kIdField ? object->GetId() : object->GetSubIdValue());
  ui->SetText(reinterpret_cast<LPCTSTR>(&m_value));
}

void CInfoFormCommands::OnUpdateObjectName(CCmdUI* ui) {
  CMVSubIdObj* object = FirstSelected();
  ui->Enable(object != nullptr);
  if (object == nullptr) return;
  m_text = object->NameCell().GetText().c_str();
  ui->SetText(reinterpret_cast<LPCTSTR>(&m_text));
}

void CInfoFormCommands::OnUpdateObjectDescription(CCmdUI* ui) {
  CMVSubIdObj* object = FirstSelected();
  ui->Enable(object != nullptr);
  if (object == nullptr) return;
  m_text = object->DescriptionCell().GetText().c_str();
  ui->SetText(reinterpret_cast<LPCTSTR>(&m_text));
}

void CInfoFormCommands::OnUpdateObjectLayer(CCmdUI* ui) {
  CMVSubIdObj* object = FirstSelected();
  ui->Enable(object != nullptr);
  if (object == nullptr) return;
  m_value = object->GetLayer();
  ui->SetText(reinterpret_cast<LPCTSTR>(&m_value));
}

namespace {
std::unique_ptr<CMVViewExtension> MakeInfoFormCommands(CMavelView& view) {
  return std::make_unique<CInfoFormCommands>(view);
}
}  // namespace

void RegisterInfoFormCommands() { RegisterViewExtension(MakeInfoFormCommands); }
