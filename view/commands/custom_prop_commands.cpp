#include "view/commands/custom_prop_commands.h"

#include <memory>

#include "dialogs/app_message_box.h"
#include "dialogs/custom_prop_dialog.h"
#include "dialogs/define_custom_prop_dialog.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "platform/controls/message_box.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CCustomPropCommands, CMVViewExtension)
  ON_COMMAND(mv::kCmdCustomProperties, OnCustomProperties)
  ON_UPDATE_COMMAND_UI(mv::kCmdCustomProperties, OnUpdateCustomProperties)
END_MESSAGE_MAP()

void CCustomPropCommands::OnCustomProperties() {
  CMVPaint* shape = nullptr;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (entry.shape != nullptr && (shape = entry.shape->AsPaint()) != nullptr) break;
  CMVDocument* model = m_view.GetModel();
  if (shape == nullptr || model == nullptr) return;
  m_view.BeginDocumentChange(true);
  bool ask = true;
  if (shape->GetCustomPropCount() == 0) {
    ask = AppMessageBoxById(296, MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (ask) {
      CMVDlgDefineCustomProp define(&m_view);
      define.SetProperties({});
      ask = define.DoModal() == IDOK;
      if (ask) define.ApplyTo(model->GetRecordingUndo(), *shape);
    }
  }
  if (ask) {
    CMVDlgCustomProp values(model->GetRecordingUndo(), shape, CMVDlgCustomProp::kModeNormal, &m_view);
    (void)values.DoModal();
  }
  (void)m_view.EndDocumentChange(true);
}

void CCustomPropCommands::OnUpdateCustomProperties(CCmdUI* ui) {
  bool placed = false;
  for (const SelectionEntry& entry : m_view.GetSelection())
    placed = placed || (entry.shape != nullptr && entry.shape->AsPlaceObject() != nullptr);
  ui->Enable(placed);
}

namespace {
std::unique_ptr<CMVViewExtension> MakeCustomPropCommands(CMavelView& view) {
  return std::make_unique<CCustomPropCommands>(view);
}
}  // namespace

void RegisterCustomPropCommands() { RegisterViewExtension(MakeCustomPropCommands); }
