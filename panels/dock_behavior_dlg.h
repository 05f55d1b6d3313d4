// CDockBehaviorDlg: the behaviour form: interaction style (line or box),
// the handles a selection shows and how the object resizes with its group,
// for the first selected object; a click changes every selected object.
#pragma once

#include "panels/check_state_form.h"

class CDockBehaviorDlg : public CCheckStateForm {
 public:
  // Shape handles, control handles, alignment box; scale with the group,
  // reposition only, the group's setting; line (1-D), box (2-D).
  static constexpr UINT kObjHandles = 2582, kCtrlHandles = 2583, kAlignBox = 2584, kResizeScale = 2585,
                        kResizeReposition = 2586, kResizeGroup = 2587, kOneDimensional = 2588,
                        kTwoDimensional = 2589;

  CDockBehaviorDlg(UINT formId, CWnd* parent) : CCheckStateForm(formId, parent, kObjHandles, kTwoDimensional) {}

  CDlgForm* CloneInto(CWnd* parent) override;
};
