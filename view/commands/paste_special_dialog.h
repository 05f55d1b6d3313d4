// CMVPSDlg: the Paste Special dialog. It lists the clipboard's formats that
// the drawing can take, under names a user knows, and answers the chosen
// one.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_dialog.h"

class CMVPSDlg : public CDialog {
 public:
  static constexpr int kFormatList = 1000;

  struct Choice {
    UINT format = 0;
    std::u16string name;
  };

  // The choices in the order shown; the first starts selected.
  CMVPSDlg(std::vector<Choice> choices, CWnd* parent);
  INT_PTR DoModal() override;
  // The format chosen with OK; 0 when none was.
  UINT GetSelectedFormat() const { return m_chosen; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<Choice> m_choices;
  CWnd* m_parent;
  UINT m_chosen = 0;
};
