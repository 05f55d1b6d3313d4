// CMVSColorDialog: the framework's own colour dialog. A tab control with
// a standard page (hexagon palette and grey strip) and a custom page
// (spectrum, lightness bar and six number fields), and a sample showing
// the new colour over the current one. The result is newColor after IDOK.
#pragma once

#include <memory>

#include "platform/afx/afx_dialog.h"
#include "platform/afx/afx_property_sheet.h"
#include "uiframework/mvs_color_picker_ctrl.h"
#include "uiframework/mvs_spin_button_ctrl.h"

class CMVSColorDialog;

// A property sheet living as a child window of another dialog.
class CPropertySheetCtrl : public CPropertySheet {
  DECLARE_DYNAMIC(CPropertySheetCtrl)

 public:
  CPropertySheetCtrl(LPCTSTR caption, CWnd* parent, UINT firstPage = 0);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The tab control fills the sheet; every page made fills the tab's body.
  void ResizePages();

  HACCEL accelerators = nullptr;  // tried first when set

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnSelChange(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

class CColorPage1 : public CPropertyPage {
  DECLARE_DYNAMIC(CColorPage1)

 public:
  CColorPage1();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

  CMVSColorDialog* owner = nullptr;
  CMVSColorPickerCtrl hexagons;
  CMVSColorPickerCtrl greys;

 protected:
  void OnHexagonClicked();
  void OnGreyClicked();
  void OnDoubleClicked();
  DECLARE_MESSAGE_MAP()
};

class CColorPage2 : public CPropertyPage {
  DECLARE_DYNAMIC(CColorPage2)

 public:
  CColorPage2();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetRgb(BYTE r, BYTE g, BYTE b);

  CMVSColorDialog* owner = nullptr;
  CMVSColorPickerCtrl spectrum;
  CMVSColorPickerCtrl lightnessBar;
  CMVSPSpinButtonCtrl spins[6];  // red, green, blue, hue, saturation, lightness
  int red = 0, green = 0, blue = 0;
  int lightness = 0, hue = 0, saturation = 0;
  BOOL initialised = FALSE;
  BOOL updating = FALSE;

 protected:
  void OnRgbChanged();
  void OnHlsChanged();
  void OnSpectrumClicked();
  void OnLightnessClicked();
  void OnSpectrumDoubleClicked();
  DECLARE_MESSAGE_MAP()

 private:
  // The HLS of the spectrum as the page's 0..255 fields.
  void TakeSpectrumHls();
  // Writes the fields into the edits without reacting to the changes.
  void ShowFields();
};

class CMVSColorDialog : public CDialog {
  DECLARE_DYNAMIC(CMVSColorDialog)

 public:
  static constexpr UINT kTemplateId = 16961;

  // Flags and palette handle are accepted for callers of the system dialog's
  // form; the pickers always paint true colour.
  explicit CMVSColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr, HANDLE palette = nullptr);
  ~CMVSColorDialog() override;

  BOOL OnInitDialog() override;
  INT_PTR DoModal() override;
  BOOL Create(UINT idTemplate = kTemplateId, CWnd* parent = nullptr) override;

  void SetNewColor(COLORREF color);
  void UpdateStandardPage(BYTE r, BYTE g, BYTE b);
  void UpdateCustomPage(BYTE r, BYTE g, BYTE b);
  COLORREF GetColor() const { return newColor; }

  CMVSColorPickerCtrl sample;
  std::unique_ptr<CPropertySheetCtrl> sheet;
  std::unique_ptr<CColorPage1> standardPage;
  std::unique_ptr<CColorPage2> customPage;
  COLORREF currentColor;
  COLORREF newColor;

 protected:
  LRESULT OnSysColorChange(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Screens of fewer than 8 bits per pixel get the system colour dialog.
  static bool ScreenTooPoor();
  INT_PTR RunSystemDialog();
};
