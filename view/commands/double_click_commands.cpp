#include "view/commands/double_click_commands.h"

#include <memory>

#include "view/commands/group_window_commands.h"
#include "view/commands/hyperlink_commands.h"
#include "view/commands/shape_actions.h"
#include "view/core/mavel_view.h"

void CDoubleClickCommands::EditGroupOf(CMVPaint& shape) {
  if (auto* windows = m_view.FindExtension<CGroupWindowCommands>()) (void)windows->EditGroup(&shape);
}

void CDoubleClickCommands::ShowTableOf(CMVPaint& shape) {
  if (auto* windows = m_view.FindExtension<CGroupWindowCommands>()) (void)windows->ShowTable(&shape);
}

bool CDoubleClickCommands::FollowLinkById(std::int32_t id) {
  auto* links = m_view.FindExtension<CHyperlinkCommands>();
  return links != nullptr && links->FollowHyperlinkById(id);
}

void CDoubleClickCommands::RunDoubleClickActionOf(CMVPaint& shape) {
  if (auto* actions = m_view.FindExtension<CShapeActions>()) (void)actions->RunDoubleClickAction(shape);
}

namespace {
std::unique_ptr<CMVViewExtension> MakeDoubleClickCommands(CMavelView& view) {
  return std::make_unique<CDoubleClickCommands>(view);
}
}  // namespace

void RegisterDoubleClickCommands() { RegisterViewExtension(MakeDoubleClickCommands); }
