// Edit group (Ctrl+E): the first selected group opens in an edit-group
// window of its own; any other shape is refused with a message. Show table
// (F3): the first selected shape's property table opens in a window of its
// own. The double-click behaviours that edit a group or show the table
// reuse EditGroup and ShowTable.
#pragma once

#include "view/core/view_extension.h"

class CBaseView;
class CCmdUI;
class CMVPaint;

namespace mv::cmd {
constexpr UINT kEditGroup = 35132;
constexpr UINT kShowTable = 35129;
}  // namespace mv::cmd

class CGroupWindowCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The group's window (the first selected shape's without one); null when
  // nothing is selected, the shape is no group (the user is told) or no
  // window could open.
  CBaseView* EditGroup(CMVPaint* object);

  void OnEditGroup() { (void)EditGroup(nullptr); }

  // The object's table window (the first selected shape's without one);
  // null when nothing painted is selected or no window could open.
  CBaseView* ShowTable(CMVPaint* object);
  void OnShowTable() { (void)ShowTable(nullptr); }
  void OnUpdateShowTable(CCmdUI* ui);

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeGroupWindowCommands(CMavelView& view);
