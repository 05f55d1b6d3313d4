// Edit group (Ctrl+E): the first selected group opens in an edit-group
// window of its own; any other shape is refused with a message. The
// double-click behaviour that edits a group reuses EditGroup.
#pragma once

#include "view/core/view_extension.h"

class CBaseView;
class CMVPaint;

namespace mv::cmd {
constexpr UINT kEditGroup = 35132;
}  // namespace mv::cmd

class CGroupWindowCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The group's window (the first selected shape's without one); null when
  // nothing is selected, the shape is no group (the user is told) or no
  // window could open.
  CBaseView* EditGroup(CMVPaint* object);

  void OnEditGroup() { (void)EditGroup(nullptr); }

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeGroupWindowCommands(CMavelView& view);
