// The double-click behaviours that the view's commands carry out for the
// text editor, which owns the double click: a group opened in its window,
// a shape's table, a hyperlink followed, a shape's action run.
#pragma once

#include "view/core/view_extension.h"
#include "view/input/double_click_actions.h"

class CDoubleClickCommands : public CMVViewExtension, public IShapeDoubleClickActions {
 public:
  using CMVViewExtension::CMVViewExtension;

  void EditGroupOf(CMVPaint& shape) override;
  void ShowTableOf(CMVPaint& shape) override;
  bool FollowLinkById(std::int32_t id) override;
  void RunDoubleClickActionOf(CMVPaint& shape) override;
};

void RegisterDoubleClickCommands();
