#include "view/commands/group_window_commands.h"

#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

namespace {
constexpr int kTextNotAGroup = 255;
}  // namespace

BEGIN_MESSAGE_MAP(CGroupWindowCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kEditGroup, OnEditGroup)
  ON_COMMAND(mv::cmd::kShowTable, OnShowTable)
  ON_UPDATE_COMMAND_UI(mv::cmd::kShowTable, OnUpdateShowTable)
END_MESSAGE_MAP()

namespace {
// The painted object of the first selection entry; null without one.
CMVPaint* FirstSelectedPaint(CMavelView& view) {
  const auto& selection = view.GetSelection();
  if (selection.empty() || selection.front().shape == nullptr) return nullptr;
  return selection.front().shape->AsPaint();
}
}  // namespace

CBaseView* CGroupWindowCommands::EditGroup(CMVPaint* object) {
  if (object == nullptr) object = FirstSelectedPaint(m_view);
  if (object == nullptr) return nullptr;
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return nullptr;
  if (!mv::editing::IsKind(object, mv::editing::kTypeGroup)) {
    (void)AppMessageBoxById(kTextNotAGroup, MB_OK);
    return nullptr;
  }
  return doc->OpenEditGroupWindow(*object);
}

CBaseView* CGroupWindowCommands::ShowTable(CMVPaint* object) {
  if (object == nullptr) object = FirstSelectedPaint(m_view);
  CMavelDoc* doc = m_view.GetDrawing();
  if (object == nullptr || doc == nullptr) return nullptr;
  return doc->OpenTableWindow(*object);
}

void CGroupWindowCommands::OnUpdateShowTable(CCmdUI* ui) { ui->Enable(FirstSelectedPaint(m_view) != nullptr); }

std::unique_ptr<CMVViewExtension> MakeGroupWindowCommands(CMavelView& view) {
  return std::make_unique<CGroupWindowCommands>(view);
}
