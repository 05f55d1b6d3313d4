// The drawing view's side of the protection form: the update handlers that
// report the first selected object's locks, and the commands (state in the
// high word) that set a lock on every selected object in one undo step.
#pragma once

#include <cstdint>

#include "view/core/view_extension.h"

class CCmdUI;

class CProtectionFormCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnUpdateProtectionForm(CCmdUI* ui);
  // Sets the lock of control `id` to `state` on every selected object.
  void OnProtectionCommand(UINT id, bool state);

 private:
  std::int32_t m_value = 0;  // handed to the form while it reads it

  DECLARE_MESSAGE_MAP()
};

// The program installs it once; every drawing view made later gets it.
void RegisterProtectionFormCommands();
