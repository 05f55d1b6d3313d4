// The "Calendar Properties" dialog: a start date, a finish date and a time
// scale, handed in and out as one text of three numbers.
#pragma once

#include <memory>

#include "platform/afx/afx_dialog.h"
#include "wizards/planning/calendar_controls.h"

namespace mv::wizards {

inline constexpr int kCalendarStartPicker = 1221, kCalendarFinishPicker = 1222, kCalendarScaleBox = 1223;

class CPPCalendarPropDlg : public CDialog {
 public:
  CPPCalendarPropDlg(double start, double finish, int scale);
  ~CPPCalendarPropDlg() override;

  BOOL OnInitDialog() override;
  // Stores the values and closes when the period is not reversed; else
  // says "Invalid period of date" and stays open.
  void OnOK() override;
  // Dates typed into the pickers (F2) are read here.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  double Start() const { return m_start; }
  double Finish() const { return m_finish; }
  int Scale() const { return m_scale; }

 private:
  std::unique_ptr<CMComboBoxCtrl> m_scaleBox;
  std::unique_ptr<CCalendarCtrl> m_startPicker, m_finishPicker;
  double m_start;
  double m_finish;
  int m_scale;
};

// The library's entry point: reads "start finish scale" from `text`, runs
// the dialog and, unless it was cancelled, writes the values back there.
// 0, or -1 when cancelled (the text is then left as it was).
int RunCalendarPropDlg(char16_t* text);

}  // namespace mv::wizards
