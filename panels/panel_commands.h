// The View menu's floating-dialogs commands: each shows its form (putting
// it back where it was hidden) or hides it, and its entry is checked while
// the bar holding the form shows; one more shows or hides all bars.
#pragma once

#include "platform/afx/afx_cmd_target.h"

class CPanelCommands : public CCmdTarget {
 public:
  static constexpr UINT kShowLayers = 33417, kShowProtection = 33418, kShowBehaviour = 33421,
                        kShowDoubleClick = 33422, kShowFill = 33423, kShowLine = 33424, kShowInformation = 33427,
                        kShowPageNavigator = 33428, kShowGeometry = 33429, kShowDynamicHelp = 33431;
  // The first and last show-form command (forms without an entry included).
  static constexpr UINT kFirstShowCommand = 33417, kLastShowCommand = 33431;
  static constexpr UINT kToggleAll = 37507;

  // The form a show command is for; 0 for none.
  static UINT FormOfCommand(UINT command);

  // Only the show commands that name a form are claimed.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void OnShowForm(UINT command);
  void OnUpdateShowForm(CCmdUI* ui);
  void OnToggleAll();
  void OnUpdateToggleAll(CCmdUI* ui);

  DECLARE_MESSAGE_MAP()
};
