// CMVDlgSnapAndGlue: the document's snap and glue switches as check boxes.
// OK writes the boxes whose state differs from the live switch word, one
// undo command a switch, all in one undo group.
#pragma once

#include <array>
#include <memory>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVDocument;

inline constexpr UINT kSnapGlueTemplateId = 492;
inline constexpr int kSnapMasterId = 2593;
inline constexpr int kGlueToGuidesId = 2594;
inline constexpr int kSmartGuidesId = 2602;

class CMVDlgSnapAndGlue : public CMVDialog {
 public:
  // One check box: its control, the bit of the switch word (a mask) and the
  // undo command type its change records.
  struct Switch {
    int control;
    std::uint32_t bit;
    int commandType;
  };
  static constexpr std::size_t kSwitchCount = 17;
  // In the order OK writes them.
  static const std::array<Switch, kSwitchCount>& Switches();

  CMVDlgSnapAndGlue(CMVDocument& document, CWnd* parent = nullptr);
  ~CMVDlgSnapAndGlue() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnDestroy();
  void OnSnapMaster();
  void OnSmartGuides();
  // The target boxes follow the master switch (and the smart-guide boxes
  // the smart-guide switch too); disabling keeps their check state.
  void UpdateEnabling();
  void ApplyFlags();
  CMVButtonControl* Box(int control) const;

  CMVDocument& m_document;
  std::array<std::unique_ptr<CMVButtonControl>, kSwitchCount> m_boxes;

  DECLARE_MESSAGE_MAP()
};
