// Replace (Ctrl+Space): every selected shape but the source gives way to a
// copy of the source, which keeps the replaced shape's identifier, name,
// place and placement and whatever was glued to it. The source is the
// master selected in the library panel, else the first selected shape.
#pragma once

#include <memory>

#include "view/core/view_extension.h"

class CCmdUI;

namespace mv::cmd {
constexpr UINT kReplace = 37499;
}  // namespace mv::cmd

class CReplaceCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // A painted shape is selected, and another one or a library master.
  static bool CanReplace(CMavelView& view);

  void OnReplace();
  void OnUpdateReplace(CCmdUI* ui);

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeReplaceCommands(CMavelView& view);
