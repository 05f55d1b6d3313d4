// Toolbar buttons that host a real control: a combo box and an edit box.
// The button keeps the control's content (items, selection, text) so that
// it outlives the control, is stored with the bar and copies to new buttons;
// all buttons of one command are kept in step.
#pragma once

#include <vector>

#include "uiframework/mvs_toolbar_button.h"

class CMVSToolbarComboBoxButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CMVSToolbarComboBoxButton)

 public:
  CMVSToolbarComboBoxButton();
  CMVSToolbarComboBoxButton(UINT command, int image, DWORD style = 0x0403, int width = 0);
  ~CMVSToolbarComboBoxButton() override;

  void Serialize(CArchive& ar) override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  BOOL HandleClick(CWnd* parent, BOOL delay) override;
  void AttachToParent(CWnd* parent) override;
  BOOL TransferToMenuButton(CMVSToolbarButton& target) const override;
  void OnRectChanged() override;
  void OnWidthChanged(int width) override;
  HWND GetControlWindow() const override { return combo; }
  BOOL CanStretch() const override { return TRUE; }
  BOOL HandleControlNotify(UINT code) override;
  void SyncWithCommandButtons() override;
  BOOL DrawsHotBorder() const override;
  void ShowControl(BOOL show) override;
  void ApplyStyle(UINT style) override;

  virtual HWND CreateComboControl(HWND parent, const CRect& rect);
  virtual void OnItemsReloaded() {}

  // Appends an item to the lists and to the control; its index.
  int AddItem(const char16_t* text, DWORD data = 0);
  DWORD GetItemData(int index) const;
  BOOL SelectItem(int index, BOOL notify = TRUE);
  BOOL SelectItemByData(DWORD data);
  void RemoveAllItems();
  void UpdateRectFromControl();

  static CMVSToolbarComboBoxButton* FindComboButton(UINT command);
  static BOOL SelectComboItemByData(UINT command, DWORD data);
  static int GetComboSelection(UINT command);
  static DWORD GetComboItemData(UINT command, int index);

  DWORD controlStyle = 0x50200403;  // WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT
  HWND combo = nullptr;             // owned control while on a bar
  std::vector<CString> itemTexts;
  std::vector<DWORD> itemData;
  int width = 150;
  int selection = -1;
  BOOL horizontal = TRUE;
  CString currentText;
  CRect controlRect;
  int dropHeight = 180;

 private:
  bool ControlVisible() const;
  void ReadItemsFromControl();
  void DestroyControl();
};

class CMVSToolbarEditBoxButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CMVSToolbarEditBoxButton)

 public:
  CMVSToolbarEditBoxButton();
  CMVSToolbarEditBoxButton(UINT command, int image, DWORD style = 0x0080, int width = 0);
  ~CMVSToolbarEditBoxButton() override;

  void Serialize(CArchive& ar) override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  BOOL HandleClick(CWnd* parent, BOOL delay) override;
  void AttachToParent(CWnd* parent) override;
  void OnRectChanged() override;
  void OnWidthChanged(int width) override;
  HWND GetControlWindow() const override { return edit; }
  BOOL CanStretch() const override { return TRUE; }
  BOOL HandleControlNotify(UINT code) override;
  void SyncWithCommandButtons() override;
  BOOL DrawsHotBorder() const override;
  void ShowControl(BOOL show) override;
  void ApplyStyle(UINT style) override;

  virtual HWND CreateEditControl(HWND parent, const CRect& rect);
  virtual void SetEditText(const CString& text);
  void UpdateRectFromControl();

  DWORD controlStyle = 0x50000080;  // WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL
  HWND edit = nullptr;              // owned control while on a bar
  CString contents;
  BOOL settingText = FALSE;         // the button itself is putting text into the control
  int width = 150;
  BOOL horizontal = TRUE;

 private:
  bool ControlVisible() const;
  void PutText(const CString& text);
  void DestroyControl();
};
