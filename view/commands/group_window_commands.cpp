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
END_MESSAGE_MAP()

CBaseView* CGroupWindowCommands::EditGroup(CMVPaint* object) {
  if (object == nullptr) {
    const auto& selection = m_view.GetSelection();
    if (selection.empty() || selection.front().shape == nullptr) return nullptr;
    object = selection.front().shape->AsPaint();
    if (object == nullptr) return nullptr;
  }
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return nullptr;
  if (!mv::editing::IsKind(object, mv::editing::kTypeGroup)) {
    (void)AppMessageBoxById(kTextNotAGroup, MB_OK);
    return nullptr;
  }
  return doc->OpenEditGroupWindow(*object);
}

std::unique_ptr<CMVViewExtension> MakeGroupWindowCommands(CMavelView& view) {
  return std::make_unique<CGroupWindowCommands>(view);
}
