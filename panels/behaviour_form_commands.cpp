#include "panels/behaviour_form_commands.h"

#include <memory>

#include "dialogs/behaviour_page.h"
#include "dialogs/dblclick_page.h"
#include "dialogs/object_prop_records.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "panels/dock_behavior_dlg.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_win_app.h"
#include "view/commands/command_context.h"
#include "view/commands/editing_internal.h"
#include "view/commands/object_prop_commands.h"
#include "view/core/mavel_view.h"

using Behaviour = CDockBehaviorDlg;
using DblClick = CDockDblClickDlg;

BEGIN_MESSAGE_MAP(CBehaviourFormCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI_RANGE(Behaviour::kObjHandles, Behaviour::kTwoDimensional, OnUpdateBehaviourForm)
  ON_UPDATE_COMMAND_UI_RANGE(DblClick::kNoAction, DblClick::kActionList, OnUpdateDoubleClickForm)
END_MESSAGE_MAP()

CMVPaint* CBehaviourFormCommands::FirstSelectedPaint() const {
  const auto& selection = m_view.GetSelection();
  return selection.empty() || selection.front().shape == nullptr ? nullptr : selection.front().shape->AsPaint();
}

bool CBehaviourFormCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const UINT id = LOWORD(wParam);
  if (message != WM_COMMAND || lParam != 0) return false;
  if (id >= Behaviour::kObjHandles && id <= Behaviour::kTwoDimensional)
    OnBehaviourCommand(id, HIWORD(wParam) != 0);
  else if (id >= DblClick::kNoAction && id <= DblClick::kActionList)
    OnDoubleClickCommand(id, HIWORD(wParam));
  else
    return false;
  *result = 0;
  return true;
}

void CBehaviourFormCommands::OnBehaviourCommand(UINT id, bool state) {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  auto* sheet = m_view.FindExtension<CObjectPropCommands>();
  if (m_view.GetSelection().empty() || sheet == nullptr) return;
  m_view.BeginDocumentChange(true);
  if (id >= Behaviour::kResizeScale && id <= Behaviour::kResizeGroup) {
    // Only the low two bits change; the refuse-scaling bit stays.
    const auto mode = static_cast<std::uint8_t>(id - Behaviour::kResizeScale);
    CMVUndoManager* undo = mv::CommandUndo(m_view);
    for (CMVPaint* paint : mv::editing::SelectedPaints(m_view)) {
      (void)paint->SetResizeBehaviour(undo, static_cast<std::uint8_t>((paint->GetResizeBehaviour() & 0x04) | mode), 0);
      mv::NotifyObjectChanged(m_view, *paint);
    }
  } else {
    // The sheet's behaviour page sets the same cells: one of them is a
    // record with only its bit in the mask.
    using Page = CMVBihaviorPage;
    BehaviourPageRecord record;
    const std::uint8_t on = state ? 1 : 0;
    switch (id) {
      case Behaviour::kObjHandles: record.mask = Page::kObjHandles, record.showObjHandles = on; break;
      case Behaviour::kCtrlHandles: record.mask = Page::kCtrlHandles, record.showCtrlHandles = on; break;
      case Behaviour::kAlignBox: record.mask = Page::kAlignBox, record.showAlignBox = on; break;
      default:
        record.mask = Page::kInteraction;
        record.oneDimensional = id == Behaviour::kOneDimensional ? 1 : 0;
        break;
    }
    sheet->ApplyBehaviourPage(record);
  }
  (void)m_view.EndDocumentChange(true);
}

void CBehaviourFormCommands::OnDoubleClickCommand(UINT id, int index) {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  auto* sheet = m_view.FindExtension<CObjectPropCommands>();
  if (m_view.GetSelection().empty() || sheet == nullptr) return;
  // The sheet's double-click page sends the same choices.
  if (id == DblClick::kRunAction || id == DblClick::kActionList)
    sheet->ApplyDoubleClick(id, index);
  else
    sheet->ApplyDoubleClick(kCmdDblClickMode, static_cast<int>(id));
}

void CBehaviourFormCommands::OnUpdateBehaviourForm(CCmdUI* ui) {
  CMVPaint* paint = FirstSelectedPaint();
  ui->Enable(paint != nullptr);
  if (paint == nullptr) return;
  const CMVMiscCells& cells = paint->Misc();
  const bool oneDimensional = paint->IsOneDimensional();
  switch (ui->m_nID) {
    case Behaviour::kObjHandles: m_value = cells.showObjHandles.GetBool(); break;
    case Behaviour::kCtrlHandles: m_value = cells.showCtrlHandles.GetBool(); break;
    case Behaviour::kAlignBox: m_value = cells.showAlignBox.GetBool(); break;
    case Behaviour::kOneDimensional: m_value = oneDimensional; break;
    case Behaviour::kTwoDimensional: m_value = !oneDimensional; break;
    default:
      m_value = static_cast<std::uint32_t>(paint->GetResizeBehaviour() & 0x03) == ui->m_nID - Behaviour::kResizeScale;
      break;
  }
  ui->SetText(reinterpret_cast<LPCTSTR>(&m_value));
}

void CBehaviourFormCommands::OnUpdateDoubleClickForm(CCmdUI* ui) {
  CMVPaint* paint = FirstSelectedPaint();
  if (paint == nullptr) {
    ui->Enable(FALSE);
    return;
  }
  const int actions = paint->GetActionCount();
  const bool runsAction = paint->GetDoubleClick() == CMVDblClickPage::kRunAction;
  switch (ui->m_nID) {
    case DblClick::kRunAction:
      ui->Enable(actions > 0);
      m_value = actions > 0 && runsAction;
      ui->SetText(reinterpret_cast<LPCTSTR>(&m_value));
      return;
    case DblClick::kActionList:
      ui->Enable(actions > 0 && runsAction);
      if (actions == 0 || !runsAction) {
        ui->SetText(nullptr);
        return;
      }
      m_actionNames.clear();
      for (int row = 0; row < actions; ++row) {
        const CMVActionRow* action = paint->GetActionAt(row);
        m_actionNames.push_back(action != nullptr ? action->menu.GetText() : std::u16string());
      }
      m_choice = {&m_actionNames, paint->GetActionDblClick()};
      ui->SetText(reinterpret_cast<LPCTSTR>(&m_choice));
      return;
    default: {
      const int mode = mv::DblClickModeOfRadio(static_cast<int>(ui->m_nID));
      ui->Enable(TRUE);
      m_value = mode >= 0 && paint->GetDoubleClick() == mode;
      ui->SetText(reinterpret_cast<LPCTSTR>(&m_value));
      return;
    }
  }
}

namespace {
std::unique_ptr<CMVViewExtension> MakeBehaviourFormCommands(CMavelView& view) {
  return std::make_unique<CBehaviourFormCommands>(view);
}
}  // namespace

void RegisterBehaviourFormCommands() { RegisterViewExtension(MakeBehaviourFormCommands); }
