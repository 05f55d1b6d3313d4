#include "panels/panel_commands.h"

#include "dialogs/app_message_box.h"
#include "panels/dock_dynamic_help.h"
#include "panels/dock_form_factory.h"
#include "panels/panel_framework.h"

BEGIN_MESSAGE_MAP(CPanelCommands, CCmdTarget)
  ON_COMMAND_RANGE(CPanelCommands::kFirstShowCommand, CPanelCommands::kLastShowCommand, OnShowForm)
  ON_UPDATE_COMMAND_UI_RANGE(CPanelCommands::kFirstShowCommand, CPanelCommands::kLastShowCommand, OnUpdateShowForm)
  ON_COMMAND(CPanelCommands::kToggleAll, OnToggleAll)
  ON_UPDATE_COMMAND_UI(CPanelCommands::kToggleAll, OnUpdateToggleAll)
END_MESSAGE_MAP()

namespace {
constexpr int kTextShow = 464, kTextHide = 465;
}  // namespace

UINT CPanelCommands::FormOfCommand(UINT command) {
  using namespace mv::forms;
  switch (command) {
    case kShowLine: return kLine;
    case kShowFill: return kFill;
    case kShowProtection: return kProtection;
    case kShowBehaviour: return kBehaviour;
    case kShowDoubleClick: return kDoubleClick;
    case kShowInformation: return kInformation;
    case kShowLayers: return kLayers;
    case kShowPageNavigator: return kPageNavigator;
    case kShowGeometry: return kGeometry;
    case kShowDynamicHelp: return kDynamicHelp;
    // Forms of commands without a menu entry; no form class makes them.
    case 33419: return 2590;
    case 33420: return 2609;
    case 33425: return 2643;
    case 33426: return 2650;
    default: return 0;
  }
}

BOOL CPanelCommands::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID >= kFirstShowCommand && nID <= kLastShowCommand && FormOfCommand(nID) == 0) return FALSE;
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CPanelCommands::OnShowForm(UINT command) {
  const UINT form = FormOfCommand(command);
  if (form == 0) return;
  if (command == kShowLayers) (void)mv::help::SetDynamicHelpTopic(static_cast<int>(command));
  const CDragDlg* bar = FindDialogBarHoldingForm(form);
  ToggleForm(form, bar == nullptr || !bar->IsWindowVisible());
}

void CPanelCommands::OnUpdateShowForm(CCmdUI* ui) {
  const UINT form = FormOfCommand(ui->m_nID);
  const CDragDlg* bar = form ? FindDialogBarHoldingForm(form) : nullptr;
  ui->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
}

void CPanelCommands::OnToggleAll() { ToggleAllDialogBars(); }

void CPanelCommands::OnUpdateToggleAll(CCmdUI* ui) {
  ui->SetText(mv::LoadAppText(AnyDialogBarHidden() ? kTextShow : kTextHide).c_str());
}
