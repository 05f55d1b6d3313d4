#include "uiframework/mvs_color_dialog.h"

#include "platform/afx/afx_dd.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_color_conversions.h"
#include "uiframework/mvs_color_resources.h"
#include "uiframework/mvs_ui_data.h"

namespace {

// Controls of the dialog and its pages.
constexpr UINT kPlaceholderId = 16970, kSampleId = 16662;
constexpr UINT kHexagonsId = 16974, kGreysId = 16972;
constexpr UINT kSpectrumId = 16662, kLightnessId = 16973;
constexpr UINT kRedId = 16964, kGreenId = 16965, kBlueId = 16966, kLightnessEditId = 16967, kSaturationId = 16968,
               kHueId = 16969;
constexpr UINT kFirstSpinId = 16976, kLastSpinId = 16981;
constexpr UINT kStandardPageId = 16962, kCustomPageId = 16963;

}  // namespace

IMPLEMENT_DYNAMIC(CPropertySheetCtrl, CPropertySheet)
IMPLEMENT_DYNAMIC(CColorPage1, CPropertyPage)
IMPLEMENT_DYNAMIC(CColorPage2, CPropertyPage)
IMPLEMENT_DYNAMIC(CMVSColorDialog, CDialog)

CPropertySheetCtrl::CPropertySheetCtrl(LPCTSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {}

BEGIN_MESSAGE_MAP(CPropertySheetCtrl, CPropertySheet)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnSelChange)
END_MESSAGE_MAP()

BOOL CPropertySheetCtrl::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  // Tabbing from the dialog enters the pages.
  ::SetWindowLongPtr(GetSafeHwnd(), GWL_EXSTYLE,
                     ::GetWindowLongPtr(GetSafeHwnd(), GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  ResizePages();
  return result;
}

void CPropertySheetCtrl::ResizePages() {
  CWnd* tab = GetTabControl();
  if (!tab || !tab->GetSafeHwnd()) return;
  CRect client;
  ::GetClientRect(GetSafeHwnd(), &client);
  ::SetWindowPos(tab->GetSafeHwnd(), nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // The pages fill the tab's display area (the tab's client less its
  // frame and the row of tabs).
  CRect body(0, 0, client.Width(), client.Height());
  ::SendMessageW(tab->GetSafeHwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&body));
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (!page->GetSafeHwnd()) continue;
    ::SetWindowPos(page->GetSafeHwnd(), nullptr, body.left, body.top, body.Width(), body.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CPropertySheetCtrl::OnSize(UINT type, int cx, int cy) {
  CPropertySheet::OnSize(type, cx, cy);
  ResizePages();
}

void CPropertySheetCtrl::OnSelChange(NMHDR* header, LRESULT* result) {
  CPropertySheet::OnTabChanged(header, result);
  ResizePages();
}

BOOL CPropertySheetCtrl::PreTranslateMessage(MSG* msg) {
  if (accelerators && ::TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CPropertySheet::PreTranslateMessage(msg);
}

namespace {

// A page shown for the first time takes the size of the sheet's body.
void FitPageToSheet(CPropertyPage& page) {
  if (auto* sheet = dynamic_cast<CPropertySheetCtrl*>(page.GetSheet())) sheet->ResizePages();
}

}  // namespace

// The standard page.

BEGIN_MESSAGE_MAP(CColorPage1, CPropertyPage)
  ON_BN_CLICKED(kHexagonsId, OnHexagonClicked)
  ON_BN_CLICKED(kGreysId, OnGreyClicked)
  ON_CONTROL(BN_DOUBLECLICKED, kHexagonsId, OnDoubleClicked)
  ON_CONTROL(BN_DOUBLECLICKED, kGreysId, OnDoubleClicked)
END_MESSAGE_MAP()

CColorPage1::CColorPage1() : CPropertyPage(kStandardPageId) {
  hexagons.SetMode(CMVSColorPickerCtrl::kHexagonPalette);
  greys.SetMode(CMVSColorPickerCtrl::kGreyStrip);
}

BOOL CColorPage1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  hexagons.SubclassDlgItem(kHexagonsId, this);
  greys.SubclassDlgItem(kGreysId, this);
  return TRUE;
}

BOOL CColorPage1::OnSetActive() {
  const BOOL shown = CPropertyPage::OnSetActive();
  FitPageToSheet(*this);
  return shown;
}

void CColorPage1::OnHexagonClicked() {
  const COLORREF picked = hexagons.color;
  owner->SetNewColor(picked);
  owner->UpdateCustomPage(GetRValue(picked), GetGValue(picked), GetBValue(picked));
  greys.SetSelectedColor(picked);
  if (greys.GetSafeHwnd()) ::InvalidateRect(greys.GetSafeHwnd(), nullptr, FALSE);
}

void CColorPage1::OnGreyClicked() {
  // The strip's HLS came from its cell's colour, so the grey reported is
  // that level after a round trip through both conversions.
  const COLORREF picked = HlsToRgbDegrees(greys.hue, greys.lightness, greys.saturation);
  owner->SetNewColor(picked);
  owner->UpdateCustomPage(GetRValue(picked), GetGValue(picked), GetBValue(picked));
  hexagons.SetSelectedColor(picked);
  if (hexagons.GetSafeHwnd()) ::InvalidateRect(hexagons.GetSafeHwnd(), nullptr, FALSE);
}

void CColorPage1::OnDoubleClicked() { owner->EndDialog(IDOK); }

// The custom page.

BEGIN_MESSAGE_MAP(CColorPage2, CPropertyPage)
  ON_CONTROL(EN_CHANGE, kRedId, OnRgbChanged)
  ON_CONTROL(EN_CHANGE, kGreenId, OnRgbChanged)
  ON_CONTROL(EN_CHANGE, kBlueId, OnRgbChanged)
  ON_CONTROL(EN_CHANGE, kHueId, OnHlsChanged)
  ON_CONTROL(EN_CHANGE, kLightnessEditId, OnHlsChanged)
  ON_CONTROL(EN_CHANGE, kSaturationId, OnHlsChanged)
  ON_BN_CLICKED(kSpectrumId, OnSpectrumClicked)
  ON_BN_CLICKED(kLightnessId, OnLightnessClicked)
  ON_CONTROL(BN_DOUBLECLICKED, kSpectrumId, OnSpectrumDoubleClicked)
END_MESSAGE_MAP()

CColorPage2::CColorPage2() : CPropertyPage(kCustomPageId) {
  spectrum.SetMode(CMVSColorPickerCtrl::kSpectrum);
  lightnessBar.SetMode(CMVSColorPickerCtrl::kLightnessBar);
}

void CColorPage2::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  const struct {
    UINT id;
    int* value;
  } fields[] = {{kRedId, &red},       {kGreenId, &green},           {kBlueId, &blue},
                {kHueId, &hue},       {kLightnessEditId, &lightness}, {kSaturationId, &saturation}};
  for (const auto& field : fields) {
    DDX_Text(dx, field.id, *field.value);
    DDV_MinMaxInt(dx, *field.value, 0, 255);
  }
}

BOOL CColorPage2::OnInitDialog() {
  updating = TRUE;  // the edits are filled below; their changes are ours
  CPropertyPage::OnInitDialog();
  spectrum.SubclassDlgItem(kSpectrumId, this);
  lightnessBar.SubclassDlgItem(kLightnessId, this);
  double h, l, s;
  spectrum.GetHls(h, l, s);
  lightnessBar.SetHls(h, l, s, TRUE);
  lightnessBar.SetBarWidth(14);
  for (UINT id = kFirstSpinId; id <= kLastSpinId; ++id) {
    spins[id - kFirstSpinId].SubclassDlgItem(id, this);
    SendDlgItemMessage(id, UDM_SETRANGE, 0, MAKELONG(255, 0));
  }
  updating = FALSE;
  initialised = TRUE;
  return TRUE;
}

BOOL CColorPage2::OnSetActive() {
  const BOOL shown = CPropertyPage::OnSetActive();
  FitPageToSheet(*this);
  return shown;
}

void CColorPage2::ShowFields() {
  if (!GetSafeHwnd()) return;
  const BOOL saved = updating;
  updating = TRUE;
  UpdateData(FALSE);
  updating = saved;
}

void CColorPage2::SetRgb(BYTE r, BYTE g, BYTE b) {
  double h, s, l;
  RgbToHls(RGB(r, g, b), h, s, l);
  spectrum.SetHls(h, l, s, TRUE);
  lightnessBar.SetHls(h, l, s, TRUE);
  red = r;
  green = g;
  blue = b;
  hue = UnitToByte(h);
  lightness = UnitToByte(l);
  saturation = UnitToByte(s);
  ShowFields();
}

void CColorPage2::OnRgbChanged() {
  if (updating || !initialised) return;
  updating = TRUE;
  if (!UpdateData(TRUE)) {
    updating = FALSE;
    return;
  }
  const COLORREF value = RGB(red, green, blue);
  owner->SetNewColor(value);
  owner->UpdateStandardPage(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
  double h, s, l;
  RgbToHls(value, h, s, l);
  hue = UnitToByte(h);
  lightness = UnitToByte(l);
  saturation = UnitToByte(s);
  UpdateData(FALSE);
  spectrum.SetHls(h, l, s, TRUE);
  lightnessBar.SetHls(h, l, s, TRUE);
  updating = FALSE;
}

void CColorPage2::OnHlsChanged() {
  if (updating || !initialised) return;
  updating = TRUE;
  if (!UpdateData(TRUE)) {
    updating = FALSE;
    return;
  }
  const double h = ByteToUnit(hue), l = ByteToUnit(lightness), s = ByteToUnit(saturation);
  const COLORREF value = HlsToRgb(h, l, s);
  red = GetRValue(value);
  green = GetGValue(value);
  blue = GetBValue(value);
  UpdateData(FALSE);
  owner->SetNewColor(value);
  owner->UpdateStandardPage(GetRValue(value), GetGValue(value), GetBValue(value));
  spectrum.SetHls(h, l, s, TRUE);
  lightnessBar.SetHls(h, l, s, TRUE);
  updating = FALSE;
}

void CColorPage2::TakeSpectrumHls() {
  double h, l, s;
  spectrum.GetHls(h, l, s);
  hue = UnitToByte(h);
  lightness = UnitToByte(l);
  saturation = UnitToByte(s);
}

void CColorPage2::OnSpectrumClicked() {
  lightnessBar.SetHls(spectrum.hue, -1, spectrum.saturation, TRUE);
  red = GetRValue(spectrum.color);
  green = GetGValue(spectrum.color);
  blue = GetBValue(spectrum.color);
  updating = TRUE;
  TakeSpectrumHls();
  const COLORREF value = HlsToRgb(spectrum.hue, spectrum.lightness, spectrum.saturation);
  owner->SetNewColor(value);
  owner->UpdateStandardPage(GetRValue(value), GetGValue(value), GetBValue(value));
  UpdateData(FALSE);
  updating = FALSE;
}

void CColorPage2::OnLightnessClicked() {
  spectrum.SetHls(-1, lightnessBar.lightness, -1, TRUE);
  updating = TRUE;
  TakeSpectrumHls();
  const COLORREF value = HlsToRgb(spectrum.hue, spectrum.lightness, spectrum.saturation);
  owner->SetNewColor(value);
  red = GetRValue(value);
  green = GetGValue(value);
  blue = GetBValue(value);
  owner->UpdateStandardPage(GetRValue(value), GetGValue(value), GetBValue(value));
  UpdateData(FALSE);
  updating = FALSE;
}

void CColorPage2::OnSpectrumDoubleClicked() { owner->EndDialog(IDOK); }

// The dialog.

BEGIN_MESSAGE_MAP(CMVSColorDialog, CDialog)
  ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

CMVSColorDialog::CMVSColorDialog(COLORREF initial, DWORD, CWnd* parent, HANDLE)
    : CDialog(kTemplateId, parent), currentColor(initial), newColor(initial) {
  (void)mv::EnsureColorDialogResources();
  sample.SetMode(CMVSColorPickerCtrl::kSample);
}

CMVSColorDialog::~CMVSColorDialog() = default;

bool CMVSColorDialog::ScreenTooPoor() {
  HDC screen = ::GetDC(nullptr);
  const int bits = ::GetDeviceCaps(screen, BITSPIXEL);
  ::ReleaseDC(nullptr, screen);
  return bits < 8;
}

INT_PTR CMVSColorDialog::RunSystemDialog() {
  static COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  choose.rgbResult = currentColor;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (!ChooseColorW(&choose)) return IDCANCEL;
  newColor = choose.rgbResult;
  return IDOK;
}

INT_PTR CMVSColorDialog::DoModal() {
  if (ScreenTooPoor()) return RunSystemDialog();
  return CDialog::DoModal();
}

BOOL CMVSColorDialog::Create(UINT idTemplate, CWnd* parent) { return CDialog::Create(idTemplate, parent); }

BOOL CMVSColorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  sample.SubclassDlgItem(kSampleId, this);
  sample.SetSecondColor(currentColor);
  sample.SetColor(newColor);

  standardPage = std::make_unique<CColorPage1>();
  customPage = std::make_unique<CColorPage2>();
  standardPage->owner = this;
  customPage->owner = this;
  sheet = std::make_unique<CPropertySheetCtrl>(u"", this);
  sheet->AddPage(standardPage.get());
  sheet->AddPage(customPage.get());
  CWnd* placeholder = GetDlgItem(kPlaceholderId);
  CRect place(0, 0, 0, 0);
  if (placeholder) {
    placeholder->ShowWindow(SW_HIDE);
    ::GetWindowRect(placeholder->GetSafeHwnd(), &place);
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&place.left));
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&place.right));
  }
  if (sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)) {
    ::SetWindowPos(sheet->GetSafeHwnd(), nullptr, place.left, place.top, place.Width(), place.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateStandardPage(GetRValue(currentColor), GetGValue(currentColor), GetBValue(currentColor));
  customPage->SetRgb(GetRValue(currentColor), GetGValue(currentColor), GetBValue(currentColor));
  ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
  return TRUE;
}

void CMVSColorDialog::SetNewColor(COLORREF color) {
  newColor = color;
  sample.SetColor(color);
  if (sample.GetSafeHwnd()) ::UpdateWindow(sample.GetSafeHwnd());
}

void CMVSColorDialog::UpdateStandardPage(BYTE r, BYTE g, BYTE b) {
  if (!standardPage) return;
  standardPage->hexagons.SetSelectedColor(RGB(r, g, b));
  standardPage->greys.SetSelectedColor(RGB(r, g, b));
  for (CWnd* picker : {static_cast<CWnd*>(&standardPage->hexagons), static_cast<CWnd*>(&standardPage->greys)}) {
    if (picker->GetSafeHwnd()) ::InvalidateRect(picker->GetSafeHwnd(), nullptr, FALSE);
  }
}

void CMVSColorDialog::UpdateCustomPage(BYTE r, BYTE g, BYTE b) {
  if (customPage) customPage->SetRgb(r, g, b);
}

LRESULT CMVSColorDialog::OnSysColorChange(WPARAM, LPARAM) {
  MVSUiData::Instance().RefreshSystemColors();
  if (ScreenTooPoor()) {
    ShowWindow(SW_HIDE);
    EndDialog(static_cast<int>(RunSystemDialog()));
  }
  return 0;
}
