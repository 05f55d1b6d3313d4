// The drawing tools and the connection modes of the drawing view, chosen
// from the Insert and Tools menus, the Ctrl+digit keys and the drawing
// toolbars.
#pragma once

#include <memory>

#include "view/core/view_extension.h"

class CCmdUI;

class CToolCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The tool mode a tool command chooses; -1 for other numbers.
  static int ToolModeOf(UINT command);

  BOOL OnToolCommand(UINT command);
  void OnUpdateToolCommand(CCmdUI* ui);
  void OnUpdateStamp(CCmdUI* ui);
  void OnUpdateInsertVertex(CCmdUI* ui);
  void OnSmartConnectionMode();
  void OnDirectConnectionMode();
  void OnUpdateConnectionMode(CCmdUI* ui);

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeToolCommands(CMavelView& view);
