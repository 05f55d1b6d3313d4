// The drawing view's side of the behaviour and double-click forms: update
// handlers that report the first selected object's interaction style,
// handles, resize behaviour and double-click action, and the commands (the
// control number, its state or the chosen action in the high word) that
// set them on every selected object in one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/dock_dblclick_dlg.h"
#include "view/core/view_extension.h"

class CCmdUI;
class CMVPaint;

class CBehaviourFormCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnUpdateBehaviourForm(CCmdUI* ui);
  void OnUpdateDoubleClickForm(CCmdUI* ui);
  // Control `id` of the behaviour form with its check state.
  void OnBehaviourCommand(UINT id, bool state);
  // Control `id` of the double-click form; `index` the action chosen.
  void OnDoubleClickCommand(UINT id, int index);

 private:
  CMVPaint* FirstSelectedPaint() const;

  // The values handed to the forms live here while they read them.
  std::int32_t m_value = 0;
  std::vector<std::u16string> m_actionNames;
  DblClickActionChoice m_choice{};

  DECLARE_MESSAGE_MAP()
};

// The program installs it once; every drawing view made later gets it.
void RegisterBehaviourFormCommands();
