// Wrappers of the planning dialogs' date pickers and combo boxes, attached
// to a dialog's controls; destroying a wrapper lets go of its control
// without destroying it.
#pragma once

#include <ctime>
#include <string>

#include "platform/afx/afx_wnd.h"

namespace mv::wizards {

class PlanningControl : public CWnd {
 public:
  ~PlanningControl() override;
  // Takes control `id` of `dialog`; false when there is none.
  bool AttachTo(CWnd& dialog, int id);
};

class CCalendarCtrl : public PlanningControl {
 public:
  // Shows that day (time of day zero) as a valid date.
  void SetDate(const std::tm& date);
  // Day of month, month (0-based) and years since 1900 of the shown date,
  // everything else zero; all zero when the picker holds no valid date.
  void GetDate(std::tm& date) const;
};

class CMComboBoxCtrl : public PlanningControl {
 public:
  void ResetContent();
  int AddString(const std::u16string& text);
  int SetCurSel(int index);
  int GetCurSel() const;
};

// Serial dates and the C library's broken-down dates.
std::tm TmOfSerial(double serial);
double SerialOfTm(const std::tm& date);

}  // namespace mv::wizards
