// Toolbar buttons that host a real control: a combo box and an edit box.
// The button keeps the control's content (items, selection, text) so that
// it outlives the control, is stored with the bar and copies to new buttons;
// all buttons of one command are kept in step.
#pragma once

#include <vector>

#include "uiframework/mvs_toolbar_button.h"

namespace mv {

// What the combo and edit box buttons share: the control window they own
// while on a bar, its width, and sizing, showing and enabling it.
class HostedControlButton : public CMVSToolbarButton {
  // The run-time class record carries the global spelling below.
  DECLARE_DYNAMIC(MVSHostedControlButton)

 public:
  ~HostedControlButton() override;

  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  BOOL HandleClick(CWnd* parent, BOOL delay) override;
  HWND GetControlWindow() const override { return control; }
  BOOL CanStretch() const override { return TRUE; }
  BOOL DrawsHotBorder() const override;
  void ApplyStyle(UINT style) override;
  void SyncWithCommandButtons() override;
  void OnWidthChanged(int width) override;
  // Takes the button's rectangle from where the control sits.
  virtual void UpdateRectFromControl() = 0;

  DWORD controlStyle = 0;
  HWND control = nullptr;  // owned control while on a bar
  int width = 150;
  BOOL horizontal = TRUE;

 protected:
  HostedControlButton() = default;
  HostedControlButton(UINT command, int image, DWORD style, int width);
  bool ControlVisible() const;
  void DestroyControl();
  // Creates the control as a child of `parent` with the command as its id.
  HWND CreateControl(const char16_t* className, HWND parent, const CRect& rect) const;
  // Draws the label under the control (text labels below images).
  void DrawLabel(CDC* dc, const CRect& box, BOOL highlighted) const;
  // The control's rectangle in its bar's client coordinates.
  CRect ControlRect() const;
  // Moves the control to x, y with its placed height and width cx, then lets
  // it show the end of its text.
  virtual void PlaceControl(int x, int y, int cx) = 0;
};

}  // namespace mv

// The spelling of the base that the class library's run-time macros need.
using MVSHostedControlButton = mv::HostedControlButton;
class CMVSToolbarComboBoxButton : public mv::HostedControlButton {
  DECLARE_SERIAL(CMVSToolbarComboBoxButton)

 public:
  CMVSToolbarComboBoxButton();
  CMVSToolbarComboBoxButton(UINT command, int image, DWORD style = 0x0403, int width = 0);
  ~CMVSToolbarComboBoxButton() override;

  void Serialize(CArchive& ar) override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  void AttachToParent(CWnd* parent) override;
  BOOL TransferToMenuButton(CMVSToolbarButton& target) const override;
  void OnRectChanged() override;
  BOOL HandleControlNotify(UINT code) override;
  void ShowControl(BOOL show) override;

  virtual HWND CreateComboControl(HWND parent, const CRect& rect);
  virtual void OnItemsReloaded() {}

  // Appends an item to the lists and to the control; its index.
  int AddItem(const char16_t* text, DWORD data = 0);
  DWORD GetItemData(int index) const;
  BOOL SelectItem(int index, BOOL notify = TRUE);
  BOOL SelectItemByData(DWORD data);
  void RemoveAllItems();
  void UpdateRectFromControl() override;

  static CMVSToolbarComboBoxButton* FindComboButton(UINT command);
  static BOOL SelectComboItemByData(UINT command, DWORD data);
  static int GetComboSelection(UINT command);
  static DWORD GetComboItemData(UINT command, int index);

  std::vector<CString> itemTexts;
  std::vector<DWORD> itemData;
  int selection = -1;
  CString currentText;
  CRect controlRect;
  int dropHeight = 180;

 private:
  void ReadItemsFromControl();
  void PlaceControl(int x, int y, int cx) override;
};

class CMVSToolbarEditBoxButton : public mv::HostedControlButton {
  DECLARE_SERIAL(CMVSToolbarEditBoxButton)

 public:
  CMVSToolbarEditBoxButton();
  CMVSToolbarEditBoxButton(UINT command, int image, DWORD style = 0x0080, int width = 0);
  ~CMVSToolbarEditBoxButton() override;

  void Serialize(CArchive& ar) override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  void AttachToParent(CWnd* parent) override;
  void OnRectChanged() override;
  BOOL HandleControlNotify(UINT code) override;
  void ShowControl(BOOL show) override;

  virtual HWND CreateEditControl(HWND parent, const CRect& rect);
  virtual void SetEditText(const CString& text);
  void UpdateRectFromControl() override;

  CString contents;
  BOOL settingText = FALSE;         // the button itself is putting text into the control

 private:
  void PutText(const CString& text);
  void PlaceControl(int x, int y, int cx) override;
};
