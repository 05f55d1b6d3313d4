// CMVDblClickPage: the double-click page of the shape properties sheet:
// what a double click on the selected shapes does, and for the run-action
// choice which of the shape's actions runs. It sends its result to the view
// as commands (those of the docked double-click form) rather than a record.
#pragma once

#include <cstdint>

#include "platform/afx/afx_property_sheet.h"

class CMVCommonObj;
class CMVDocument;

inline constexpr UINT kDblClickPageTemplateId = 493;
inline constexpr int kDblClickNoActionId = 2666, kDblClickEditTextId = 2668, kDblClickOpenGroupId = 2667,
                     kDblClickTableId = 2669, kDblClickHyperlinkId = 2670, kDblClickOleId = 2671,
                     kDblClickActionId = 2672, kDblClickActionListId = 2673;
// The commands: 493 carries the chosen radio as notification code, 2672 and
// 2673 the action index.
inline constexpr UINT kCmdDblClickMode = 493;
inline constexpr UINT kCmdDblClickRunAction = 2672;
inline constexpr UINT kCmdDblClickAction = 2673;

namespace mv {
// Double-click mode of a radio (-1 for none), and the radio of a mode (0 for
// modes that have none: 6 to 8).
int DblClickModeOfRadio(int id);
int DblClickRadioOfMode(int mode);
}  // namespace mv

class CMVDblClickPage : public CPropertyPage {
 public:
  static constexpr int kRunAction = 9;

  CMVDblClickPage();

  void Fill(CMVDocument* document, CMVCommonObj* first) {
    m_document = document;
    m_first = first;
  }
  int GetMode() const { return m_mode; }
  int GetAction() const { return m_action; }
  // Tells `view` the mode and the action when they differ from what was
  // shown (or last applied); the page is no longer modified.
  void Apply(HWND view);

 protected:
  BOOL OnInitDialog() override;
  void OnRadioClicked(UINT id);
  void OnActionChosen();

  int m_mode = 0, m_initialMode = 0;
  int m_action = 0, m_initialAction = 0;
  CMVDocument* m_document = nullptr;
  CMVCommonObj* m_first = nullptr;

  DECLARE_MESSAGE_MAP()
};
