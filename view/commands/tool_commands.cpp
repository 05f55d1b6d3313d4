#include "view/commands/tool_commands.h"

#include <utility>

#include "docwindows/mavel_doc.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

namespace {

constexpr std::pair<UINT, int> kToolModes[] = {
    {mv::cmd::kToolSelect, kToolSelect},
    {mv::cmd::kToolRotate, kToolRotate},
    {mv::cmd::kToolText, kToolText},
    {mv::cmd::kToolTextBox, kToolTextBox},
    {mv::cmd::kToolCircularArc, kToolCircularArc},
    {mv::cmd::kToolLine, kToolLine},
    {mv::cmd::kToolEllipticArc, kToolEllipticArc},
    {mv::cmd::kToolRectangle, kToolRectangle},
    {mv::cmd::kToolCurve, kToolCurve},
    {mv::cmd::kToolEllipse, kToolEllipse},
    {mv::cmd::kToolZoomBox, kToolZoomBox},
    {mv::cmd::kToolSmartConnector, kToolSmartConnector},
    {mv::cmd::kToolConnectionPoint, kToolConnectionPoint},
    {mv::cmd::kToolInsertVertex, kToolVertex},
    {mv::cmd::kToolScrollHand, kToolScrollHand},
    {mv::cmd::kToolDirectConnector, kToolDirectConnector},
    {mv::cmd::kToolStamp, kToolStamp},
    {mv::cmd::kToolStampOnce, kToolStamp},
    {mv::cmd::kToolEyedropper, kToolEyedropper},
};

}  // namespace

BEGIN_MESSAGE_MAP(CToolCommands, CMVViewExtension)
  ON_COMMAND_EX(mv::cmd::kToolSelect, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolRotate, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolText, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolTextBox, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolCircularArc, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolLine, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolEllipticArc, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolRectangle, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolCurve, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolEllipse, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolZoomBox, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolSmartConnector, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolConnectionPoint, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolInsertVertex, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolScrollHand, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolDirectConnector, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolStamp, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolStampOnce, OnToolCommand)
  ON_COMMAND_EX(mv::cmd::kToolEyedropper, OnToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolStamp, OnUpdateStamp)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolStampOnce, OnUpdateStamp)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolInsertVertex, OnUpdateInsertVertex)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolSelect, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolRotate, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolText, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolTextBox, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolCircularArc, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolLine, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolEllipticArc, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolRectangle, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolCurve, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolEllipse, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolZoomBox, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolSmartConnector, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolConnectionPoint, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolScrollHand, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolDirectConnector, OnUpdateToolCommand)
  ON_UPDATE_COMMAND_UI(mv::cmd::kToolEyedropper, OnUpdateToolCommand)
  ON_COMMAND(mv::cmd::kSmartConnectionMode, OnSmartConnectionMode)
  ON_COMMAND(mv::cmd::kDirectConnectionMode, OnDirectConnectionMode)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSmartConnectionMode, OnUpdateConnectionMode)
  ON_UPDATE_COMMAND_UI(mv::cmd::kDirectConnectionMode, OnUpdateConnectionMode)
END_MESSAGE_MAP()

int CToolCommands::ToolModeOf(UINT command) {
  for (const auto& [id, mode] : kToolModes)
    if (id == command) return mode;
  return -1;
}

BOOL CToolCommands::OnToolCommand(UINT command) {
  const int mode = ToolModeOf(command);
  if (mode < 0) return FALSE;
  m_view.SetToolMode(mode);
  if (command == mv::cmd::kToolStamp) m_view.m_stampOnce = false;
  if (command == mv::cmd::kToolStampOnce) m_view.m_stampOnce = true;
  // Connection points are shown while they are edited; the View menu hides them again.
  if (command == mv::cmd::kToolConnectionPoint)
    if (CMavelDoc* doc = m_view.GetDrawing()) {
      doc->SetDisplayFlags(doc->GetDisplayFlags() | CMavelDoc::kShowConnectionPoints);
      ShowDocumentOptions(*doc);
    }
  return TRUE;
}

void CToolCommands::OnUpdateToolCommand(CCmdUI* ui) {
  const int mode = ToolModeOf(ui->m_nID);
  ui->SetCheck(m_view.GetToolMode() == mode ? 1 : 0);
}

void CToolCommands::OnUpdateStamp(CCmdUI* ui) { ui->SetCheck(m_view.GetToolMode() == kToolStamp ? 1 : 0); }

void CToolCommands::OnUpdateInsertVertex(CCmdUI* ui) {
  ui->Enable(AnySelectedOfKind(m_view, kTypeDrawnShape));
  ui->SetCheck(m_view.GetToolMode() == kToolVertex ? 1 : 0);
}

void CToolCommands::OnSmartConnectionMode() {
  m_view.m_connectionMode = m_view.m_connectionMode == 2 ? 0 : 2;
  ReportCommand(mv::cmd::kSmartConnectionMode);
}

void CToolCommands::OnDirectConnectionMode() {
  m_view.m_connectionMode = m_view.m_connectionMode == 1 ? 0 : 1;
  ReportCommand(mv::cmd::kDirectConnectionMode);
}

void CToolCommands::OnUpdateConnectionMode(CCmdUI* ui) {
  const int wanted = ui->m_nID == mv::cmd::kSmartConnectionMode ? 2 : 1;
  ui->Enable(TRUE);
  ui->SetCheck(m_view.m_connectionMode == wanted ? 1 : 0);
}

std::unique_ptr<CMVViewExtension> MakeToolCommands(CMavelView& view) { return std::make_unique<CToolCommands>(view); }
