// The planning dialogs' date pickers and combo boxes. Attached to a dialog's
// control a wrapper lets go of it when destroyed; one that created its
// window destroys it.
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
  // Makes a hidden child of `parent` of that class at (0, 0, 1, 1), id 0.
  bool CreateHidden(CWnd& parent, const char16_t* windowClass, DWORD style);
  // Key-down messages aimed at the control (or inside it), with Shift 1 and
  // Ctrl 2 in `flags`; true swallows the key.
  virtual bool OnKeyDown(int reserved, UINT key, UINT flags);
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  bool m_created = false;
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

// A date typed into a picker: a month by name (or its abbreviation) with
// a day and a year in any order, or three numbers in the order of the
// user's short date; weekday names are passed over, two-digit years fall
// in 1950-2049. False, with `date` untouched, when the text is no date.
bool ParseTypedDate(const std::u16string& text, std::tm& date);

// Serial dates and the C library's broken-down dates.
std::tm TmOfSerial(double serial);
double SerialOfTm(const std::tm& date);

}  // namespace mv::wizards
