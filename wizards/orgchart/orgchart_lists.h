// Wrappers of the wizard's drop-down lists and list boxes, known by their
// control id inside a page. Every operation looks the control up again and
// sends it one message; without the control, counts and item data give 0
// and every other operation -1.
#pragma once

#include <string>

#include "platform/afx/afx_wnd.h"

namespace mv::wizards {

class OrgChartListControl {
 public:
  OrgChartListControl(CWnd* dialog, int id) : m_dialog(dialog), m_id(id) {}
  virtual ~OrgChartListControl() = default;

  HWND GetParentWindow() const { return m_dialog != nullptr ? m_dialog->GetSafeHwnd() : nullptr; }
  HWND Control() const;
  int GetId() const { return m_id; }
  void SetFocus() const;

 protected:
  // -1 without the control.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // 0 without the control.
  LRESULT SendOr0(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  std::u16string ItemText(UINT lengthMessage, UINT textMessage, int index) const;

 private:
  CWnd* m_dialog;
  int m_id;
};

class CMVDropDownList : public OrgChartListControl {
 public:
  using OrgChartListControl::OrgChartListControl;
  // The combo box's window text.
  std::u16string GetText() const;
  // Selects the first item that begins with `text`.
  LRESULT SetText(const std::u16string& text) const;

  virtual int GetCount() const;
  virtual LRESULT ResetContent() const;
  virtual std::u16string GetItemText(int index) const;
  virtual LRESULT GetItemTextLength(int index) const;
  virtual LRESULT AddString(const std::u16string& text) const;
  virtual LRESULT InsertString(int index, const std::u16string& text) const;
  virtual LRESULT DeleteString(int index) const;
  virtual LRESULT FindString(int after, const std::u16string& text) const;
  virtual LRESULT FindStringExact(int after, const std::u16string& text) const;
  virtual LRESULT SelectString(int after, const std::u16string& text) const;
  virtual LRESULT GetCurSel() const;
  virtual LRESULT SetCurSel(int index) const;
  virtual LRESULT GetItemData(int index) const;
  virtual LRESULT SetItemData(int index, LPARAM data) const;
};

class CMVListBox : public OrgChartListControl {
 public:
  using OrgChartListControl::OrgChartListControl;
  // True when the control was disabled before.
  bool Enable() const;
  bool Disable() const;

  virtual int GetCount() const;
  virtual LRESULT ResetContent() const;
  virtual std::u16string GetItemText(int index) const;
  virtual LRESULT GetItemTextLength(int index) const;
  virtual LRESULT AddString(const std::u16string& text) const;
  virtual LRESULT InsertString(int index, const std::u16string& text) const;
  virtual LRESULT DeleteString(int index) const;
  virtual LRESULT FindString(int after, const std::u16string& text) const;
  virtual LRESULT FindStringExact(int after, const std::u16string& text) const;
  virtual LRESULT SelectString(int after, const std::u16string& text) const;
  virtual LRESULT GetSelCount() const;
  virtual LRESULT GetSel(int index) const;
  virtual LRESULT SetSel(int index, bool select) const;
  virtual LRESULT GetCurSel() const;
  virtual LRESULT SetCurSel(int index) const;
  // Redrawing is never switched off for these short lists.
  virtual void SetRedraw(bool) const {}
};

}  // namespace mv::wizards
