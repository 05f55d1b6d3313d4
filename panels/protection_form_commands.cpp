#include "panels/protection_form_commands.h"

#include <memory>

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "panels/dock_protect_dlg.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CProtectionFormCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI_RANGE(CDockProtectDlg::kFirstLock, CDockProtectDlg::kLastLock, OnUpdateProtectionForm)
END_MESSAGE_MAP()

namespace {

// A lock of the form's control: its cell, cell number and undo command.
struct FormLock {
  const CMVBoolProp* cell;  // for reading; writes go by number
  int number;
  int undoCommand;
};

FormLock FormLockOf(CMVPaint& paint, UINT id) {
  const CMVProtectionCells& p = paint.Protection();
  switch (id) {
    case 2564: return {&p.lockWidth, 55, 97};
    case 2565: return {&p.lockHeight, 56, 98};
    case 2566: return {&p.lockAspect, 59, 99};
    case 2567: return {&p.lockMoveX, 57, 100};
    case 2568: return {&p.lockMoveY, 58, 101};
    case 2569: return {&p.lockRotate, 61, 0};  // through its own setter
    case 2570: return {&p.lockBegin, 63, 103};
    case 2571: return {&p.lockEnd, 64, 104};
    default: return {&p.lockDelete, 62, 105};
  }
}

CMVPaint* FirstSelectedPaint(CMavelView& view) {
  const auto& selection = view.GetSelection();
  return selection.empty() || selection.front().shape == nullptr ? nullptr : selection.front().shape->AsPaint();
}

}  // namespace

bool CProtectionFormCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const UINT id = LOWORD(wParam);
  if (message != WM_COMMAND || lParam != 0 || id < CDockProtectDlg::kFirstLock || id > CDockProtectDlg::kLastLock)
    return false;
  OnProtectionCommand(id, HIWORD(wParam) != 0);
  *result = 0;
  return true;
}

void CProtectionFormCommands::OnProtectionCommand(UINT id, bool state) {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  CMVDocument* model = m_view.GetModel();
  if (m_view.GetSelection().empty() || model == nullptr) return;
  model->BeginChange(true);
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    CMVUndoManager* undo = model->GetRecordingUndo();
    const FormLock lock = FormLockOf(*paint, id);
    if (id == 2569)
      (void)paint->SetLockRotate(undo, state);
    else
      (void)paint->SetSettingBool(undo, lock.number, state, lock.undoCommand);
  }
  (void)m_view.EndDocumentChange(true);
}

void CProtectionFormCommands::OnUpdateProtectionForm(CCmdUI* ui) {
  CMVPaint* paint = FirstSelectedPaint(m_view);
  ui->Enable(paint != nullptr);
  if (paint == nullptr) return;
  m_value = FormLockOf(*paint, ui->m_nID).cell->GetBool() ? 1 : 0;
  ui->SetText(reinterpret_cast<LPCTSTR>(&m_value));
}

namespace {
std::unique_ptr<CMVViewExtension> MakeProtectionFormCommands(CMavelView& view) {
  return std::make_unique<CProtectionFormCommands>(view);
}
}  // namespace

void RegisterProtectionFormCommands() { RegisterViewExtension(MakeProtectionFormCommands); }
