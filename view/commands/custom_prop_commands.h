// The view's Custom Properties command: the values dialog for the first
// selected shape, offering to define properties first when it has none;
// everything it changes is one undo step.
#pragma once

#include "view/core/view_extension.h"

namespace mv {
constexpr UINT kCmdCustomProperties = 35278;
}  // namespace mv

class CCustomPropCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnCustomProperties();
  // Enabled when a selection entry has a placed-object part.
  void OnUpdateCustomProperties(CCmdUI* ui);

 private:
  DECLARE_MESSAGE_MAP()
};

void RegisterCustomPropCommands();
