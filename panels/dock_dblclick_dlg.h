// CDockDblClickDlg: the double-click form: what a double click on the
// first selected object does, and for the run-an-action choice which of its
// actions runs. Each choice is sent to the active view as a command, which
// sets it on every selected object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "panels/check_state_form.h"

// What the view answers for the action list: the names of the first
// selected object's actions and the one a double click runs.
struct DblClickActionChoice {
  const std::vector<std::u16string>* names;
  std::uint8_t index;
};

class CDockDblClickDlg : public CCheckStateForm {
 public:
  // Do nothing, edit the group, edit the text, open the table, follow the
  // hyperlink, OLE verb, run an action; the action list.
  static constexpr UINT kNoAction = 2666, kRunAction = 2672, kActionList = 2673;
  static constexpr std::uint8_t kNoneShown = 255;

  CDockDblClickDlg(UINT formId, CWnd* parent) : CCheckStateForm(formId, parent, kNoAction, kActionList) {}

  CDlgForm* CloneInto(CWnd* parent) override;
  void SetControlValue(int controlId, const void* value) override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void RefillActions();

  std::vector<std::u16string> m_actions;  // the names the list was filled from
  std::uint8_t m_shownIndex = kNoneShown;
  std::unique_ptr<CMVComboBoxControl> m_actionList;

  DECLARE_MESSAGE_MAP()
};
