// CMVGotoLineDlg: asks the script editor's user for a line number. The
// caller sets the line shown at start and reads the one typed after OK;
// anything below 1 (or no number at all) becomes line 1. There is no upper
// limit: the editor goes to its last line for a number past the end.
#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

inline constexpr UINT kGotoLineTemplateId = 500;
inline constexpr int kGotoLinePromptId = 1000;
inline constexpr int kGotoLineEditId = 1001;

class CMVGotoLineDlg : public CMVDialog {
 public:
  explicit CMVGotoLineDlg(CWnd* parent = nullptr);
  ~CMVGotoLineDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::int32_t m_line = 1;  // 1-based

 protected:
  void ShowLine();
  void OnDestroy();

  std::unique_ptr<CMVStaticTextControl> m_prompt;
  std::unique_ptr<CMVEditControl> m_edit;

  DECLARE_MESSAGE_MAP()
};
