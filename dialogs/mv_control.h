// The CMVControl family: small wrappers that dialogs, property pages and
// docked forms keep for the controls they drive, each bound to one control
// of the dialog by its id. A wrapper never owns the control's window:
// deleting it leaves the window alone, and a wrapper whose control is
// missing from the template turns every operation into a no-op.
#pragma once

#include <string>

#include "platform/afx/afx_string.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/common_controls.h"

class CMVPortDC;

class CMVControl {
 public:
  CMVControl(CWnd* dialog, int id);
  virtual ~CMVControl() = default;
  CMVControl(const CMVControl&) = delete;
  CMVControl& operator=(const CMVControl&) = delete;

  virtual HWND GetParentWindow() const { return m_dialog; }
  // Leaves `text` unchanged without a control.
  virtual void GetText(CString& text) const;
  virtual void SetText(LPCTSTR text);
  // Change the disabled style bit directly (the control gets no enable
  // notification) and repaint; false without a control.
  virtual bool Enable();
  virtual bool Disable();
  virtual void Show();
  virtual void Hide();
  virtual void SetFocus();
  virtual void Invalidate();
  virtual void Redraw();

  // Binds to the dialog's control `id`; true when it exists.
  bool AttachToDialog(CWnd* dialog);
  bool IsEnabled() const;
  bool IsVisible() const;
  bool HasFocus() const;
  // Check boxes and radio buttons report their check state, push buttons
  // their pushed state.
  LRESULT GetCheck() const;
  LRESULT SetCheck(int state);

  int GetId() const { return m_id; }
  HWND GetControlWindow() const { return m_control; }
  bool Exists() const { return m_control != nullptr; }

 protected:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool IsCheckStyle() const;

  int m_id;                  // the dialog item number
  HWND m_control = nullptr;  // null when the dialog has no such item
  HWND m_dialog = nullptr;   // the dialog, page or form attached to
};

class CMVStaticTextControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
};
class CMVStaticControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
};

class CMVEditControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
  // Whether the control took the change.
  bool SetReadOnly(bool readOnly);
  void SetSel(int start, int end);
  void LimitText(int limit);
};

class CMVButtonControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
};
class CMVColorButtonControl : public CMVButtonControl {
 public:
  using CMVButtonControl::CMVButtonControl;
};

class CMVSliderControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
  void SetRange(int minimum, int maximum);
  void SetPos(int position);
  int GetPos() const;
};

class CMVSpinButtonControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
  int SetPos(int position);  // taken as 16 bits
  int GetPos() const;
  // `lower` shows at the bottom, `upper` at the top.
  void SetRange(int lower, int upper);
  HWND SetBuddy(HWND buddy);
};

class CMVProgressControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
  int GetLowLimit() const;
  int GetHighLimit() const;
  // The previous range as MAKELONG(low, high), 0 without a control.
  LRESULT SetRange(int low, int high);
  int SetPos(int position);
  int GetPos() const;
  int SetStep(int step);
  int StepIt();
};

class CMVComboBoxControl : public CMVControl {
 public:
  CMVComboBoxControl(CWnd* dialog, int id);
  // Lets go of the combo box window first, so it survives the wrapper.
  ~CMVComboBoxControl() override;

  void ResetContent();
  int AddString(LPCTSTR text);
  int DeleteString(int index);
  int InsertString(int index, LPCTSTR text);
  int GetCount() const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int SetCurSel(int index);
  int GetCurSel() const;
  // The system's search: whole text, case ignored; starts after `start`.
  int FindStringExact(int start, LPCTSTR text) const;
  void GetLBText(int index, CString& text) const;
  std::u16string GetLBText(int index) const;
  void GetWindowText(CString& text) const;
  void SetWindowText(LPCTSTR text);
  // Whole text, case kept; begins after `start` (at 0 when start < 0).
  int FindExactText(int start, LPCTSTR text) const;

  CWnd& GetComboBox() { return m_combo; }

 protected:
  CWnd m_combo;  // attached to the control window, not subclassed
};

class CMVEditComboBoxControl : public CMVComboBoxControl {
 public:
  using CMVComboBoxControl::CMVComboBoxControl;
};

// A report or icon list view.
class CMVListControl : public CMVControl {
 public:
  using CMVControl::CMVControl;
  // The list view window, looked up on first use among the dialog's items.
  HWND GetListCtrl() const;
  int GetItemCount() const;
  LPARAM GetItemData(int index) const;
  UINT GetItemState(int index, UINT mask) const;
  BOOL GetItem(LVITEMW* item) const;
  int InsertColumn(int index, const LVCOLUMNW& column);
  int InsertItem(const LVITEMW& item);
  BOOL DeleteItem(int index);
  // Last item first; nothing is sent for an empty list.
  void DeleteAllItems();
  int GetFirstSelected() const;
  BOOL SetItem(const LVITEMW& item);

 private:
  LRESULT SendList(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  mutable HWND m_list = nullptr;  // cached on first use
};

// Frames an owner-drawn combo or list item: highlight colour when the item
// is selected (and not the combo's edit field), else the window colour.
void DrawComboItemSelectionFrame(CMVPortDC& dc, UINT itemState, int left, int top, int right, int bottom);
