// The defaults tab: how a new document starts, from a template file or
// from default units, snap sensitivity and page size.
#include <cstdint>

#include "app/app_texts.h"
#include "app/preferences.h"
#include "app/prefs_sheet.h"
#include "core/number_text.h"
#include "core/util/units.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"

namespace {

constexpr int kLastPageUnit = 11;  // yards through pixels
constexpr int kUnitRadians = 13, kUnitDegrees = 14;
constexpr int kUnitInchesDecimal = 4, kUnitMillimetres = 8;
constexpr int kPaperCount = 10, kFirstMetricPaper = 4, kA4Paper = 5;
constexpr int kInchLocale = 1, kMetricLocale = 2;
constexpr int kBadSizeText = 526;

std::u16string PrefsControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

bool PrefsIsChecked(const CMVControl& control) { return control.GetCheck() == BST_CHECKED; }

void PrefsSetChecked(CMVControl& control, bool on) { (void)control.SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace

BEGIN_MESSAGE_MAP(CPageDefault, CPrefsPage)
  ON_BN_CLICKED(kStartTemplateId, OnStartWithTemplate)
  ON_BN_CLICKED(kStartDefaultsId, OnStartWithDefaults)
  ON_BN_CLICKED(kBrowseTemplateId, OnBrowseTemplate)
  ON_BN_CLICKED(kPredefinedSizeId, OnPredefinedSize)
  ON_CONTROL(CBN_SELCHANGE, kPaperComboId, OnPredefinedSize)
  ON_BN_CLICKED(kCustomSizeId, OnCustomSize)
  ON_BN_CLICKED(kUseLocaleId, OnUseLocalUnits)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageDefault::~CPageDefault() = default;

BOOL CPageDefault::OnInitDialog() {
  const BOOL result = CPrefsPage::OnInitDialog();
  m_withTemplate = std::make_unique<CMVButtonControl>(this, kStartTemplateId);
  m_template = std::make_unique<CMVEditControl>(this, kTemplateFileId);
  m_browse = std::make_unique<CMVButtonControl>(this, kBrowseTemplateId);
  m_withDefaults = std::make_unique<CMVButtonControl>(this, kStartDefaultsId);
  m_useLocale = std::make_unique<CMVButtonControl>(this, kUseLocaleId);
  m_unit = std::make_unique<CMVComboBoxControl>(this, kMeasureUnitComboId);
  m_angle = std::make_unique<CMVComboBoxControl>(this, kAngleUnitComboId);
  m_snap = std::make_unique<CMVEditControl>(this, kSnapSensEditId);
  m_predefined = std::make_unique<CMVButtonControl>(this, kPredefinedSizeId);
  m_paper = std::make_unique<CMVComboBoxControl>(this, kPaperComboId);
  m_custom = std::make_unique<CMVButtonControl>(this, kCustomSizeId);
  m_width = std::make_unique<CMVEditControl>(this, kCustomWidthId);
  m_height = std::make_unique<CMVEditControl>(this, kCustomHeightId);

  const CMVPreferences& prefs = Prefs();
  PrefsSetChecked(*m_withTemplate, prefs.UsingTempl != 0);
  PrefsSetChecked(*m_withDefaults, prefs.UsingTempl == 0);
  if (prefs.UsingTempl) OnStartWithTemplate();
  else OnStartWithDefaults();
  m_template->SetText(prefs.TemplFileName.c_str());

  // The unit list is sorted: items are found by their data, never by position.
  for (int unit = 0; unit <= kLastPageUnit; ++unit) {
    const int at = m_unit->AddString(mv::GetUnitInfo(unit)->longName);
    (void)m_unit->SetItemData(at, static_cast<DWORD_PTR>(unit));
  }
  SelectUnit(prefs.MeasureUnit);
  for (int unit : {kUnitRadians, kUnitDegrees}) {
    const int at = m_angle->AddString(mv::GetUnitInfo(unit)->longName);
    (void)m_angle->SetItemData(at, static_cast<DWORD_PTR>(unit));
  }
  (void)m_angle->SetCurSel(prefs.MeasureUnitAngle == kUnitRadians ? 0 : 1);
  m_snap->SetText(mv::Utf8ToUtf16(std::to_string(prefs.SnapSens)).c_str());
  FillPaperList(prefs.PagePredefSizeIndx);

  if (prefs.PageSizeType == 0) {
    ShowPaperSize();
    PrefsSetChecked(*m_predefined, true);
    if (PrefsIsChecked(*m_withDefaults)) OnPredefinedSize();
  } else if (prefs.PageSizeType == 3) {
    m_width->SetText(prefs.PageCustSizeX.c_str());
    m_height->SetText(prefs.PageCustSizeY.c_str());
    PrefsSetChecked(*m_custom, true);
    if (PrefsIsChecked(*m_withDefaults)) {
      (void)m_paper->Disable();
      (void)m_width->Enable();
      (void)m_height->Enable();
      PrefsSetChecked(*m_useLocale, false);
    }
  }
  PrefsSetChecked(*m_useLocale, prefs.UsingLocale != 0);
  OnUseLocalUnits();
  m_initialised = true;
  return result;
}

void CPageDefault::SelectUnit(int unit) {
  for (int i = 0; i < m_unit->GetCount(); ++i)
    if (static_cast<int>(m_unit->GetItemData(i)) == unit) (void)m_unit->SetCurSel(i);
}

int CPageDefault::SelectedPaper() const {
  const int at = m_paper->GetCurSel();
  return at < 0 ? -1 : static_cast<int>(m_paper->GetItemData(at));
}

void CPageDefault::FillPaperList(int selection) {
  m_paper->ResetContent();
  for (int paper = 0; paper < kPaperCount; ++paper) {
    const std::u16string text =
        GetPaperNameText(paper) + u" " + GetPaperWidthText(paper) + u" x " + GetPaperHeightText(paper);
    const int at = m_paper->AddString(text.c_str());
    (void)m_paper->SetItemData(at, static_cast<DWORD_PTR>(paper));
  }
  (void)m_paper->SetCurSel(selection);
}

void CPageDefault::ShowPaperSize() {
  const int unitAt = m_unit->GetCurSel();
  const int paper = SelectedPaper();
  if (unitAt < 0 || paper < 0) return;
  const int unit = static_cast<int>(m_unit->GetItemData(unitAt));
  m_width->SetText(FormatMeasure(ParseMeasure(GetPaperWidthText(paper), -1), unit, true).c_str());
  m_height->SetText(FormatMeasure(ParseMeasure(GetPaperHeightText(paper), -1), unit, true).c_str());
}

void CPageDefault::OnStartWithTemplate() {
  (void)m_template->Enable();
  (void)m_browse->Enable();
  for (CMVControl* control : std::initializer_list<CMVControl*>{m_unit.get(), m_angle.get(), m_snap.get(),
                                                                m_predefined.get(), m_custom.get(), m_paper.get(),
                                                                m_width.get(), m_height.get()})
    (void)control->Disable();
}

void CPageDefault::OnStartWithDefaults() {
  (void)m_template->Disable();
  (void)m_browse->Disable();
  for (CMVControl* control :
       std::initializer_list<CMVControl*>{m_unit.get(), m_angle.get(), m_snap.get(), m_predefined.get(), m_custom.get()})
    (void)control->Enable();
  if (PrefsIsChecked(*m_predefined)) {
    (void)m_paper->Enable();
    OnPredefinedSize();
  } else {
    (void)m_width->Enable();
    (void)m_height->Enable();
  }
}

void CPageDefault::OnPredefinedSize() {
  (void)m_paper->Enable();
  (void)m_width->Disable();
  (void)m_height->Disable();
  const int paper = SelectedPaper();
  int family = 0;
  if (paper >= 0 && paper < kFirstMetricPaper) {
    SelectUnit(kUnitInchesDecimal);
    family = kInchLocale;
  } else if (paper >= kFirstMetricPaper && paper < kPaperCount) {
    SelectUnit(kUnitMillimetres);
    family = kMetricLocale;
  }
  // A format of the other measurement system than the locale's switches
  // the locale's choice off.
  if (family != 0 && GetLocaleUnitSystem() != family) PrefsSetChecked(*m_useLocale, false);
  OnUseLocalUnits();
}

void CPageDefault::OnCustomSize() {
  (void)m_paper->Disable();
  (void)m_width->Enable();
  (void)m_height->Enable();
  PrefsSetChecked(*m_useLocale, false);
}

void CPageDefault::OnUseLocalUnits() {
  if (!PrefsIsChecked(*m_useLocale) || PrefsIsChecked(*m_withTemplate)) return;
  const int paper = SelectedPaper();
  if (paper < 0 || paper >= kPaperCount) return;
  const int system = GetLocaleUnitSystem();
  if (paper < kFirstMetricPaper && system == kMetricLocale) (void)m_paper->SetCurSel(kA4Paper);
  else if (paper >= kFirstMetricPaper && system == kInchLocale) (void)m_paper->SetCurSel(0);
}

void CPageDefault::OnBrowseTemplate() {
  if (!Hooks().chooseFile) return;
  if (std::optional<std::u16string> path = Hooks().chooseFile(PrefsHooks::FileKind::kTemplate)) {
    m_template->SetText(path->c_str());
    SetModified();
  }
}

bool CPageDefault::CheckCustomSize() {
  if (!m_initialised || !PrefsIsChecked(*m_custom)) return true;
  if (mv::LeadingInteger(PrefsControlText(*m_width)) > 0 && mv::LeadingInteger(PrefsControlText(*m_height)) > 0)
    return true;
  ::MessageBoxW(m_hWnd, GetAppString(kBadSizeText), u"Mavelin", MB_OK | MB_ICONERROR);
  m_width->SetFocus();
  return false;
}

bool CPageDefault::StoreValues() {
  if (!m_initialised) return true;
  CMVPreferences& prefs = Prefs();
  prefs.UsingTempl = PrefsIsChecked(*m_withTemplate) ? 1 : 0;
  prefs.UsingLocale = PrefsIsChecked(*m_useLocale) ? 1 : 0;
  prefs.TemplFileName = PrefsControlText(*m_template);
  if (const int at = m_unit->GetCurSel(); at >= 0) prefs.MeasureUnit = static_cast<std::int32_t>(m_unit->GetItemData(at));
  const int angleAt = m_angle->GetCurSel();
  const int angle = angleAt < 0 ? kUnitRadians : static_cast<int>(m_angle->GetItemData(angleAt));
  prefs.MeasureUnitAngle = angle == kUnitDegrees ? kUnitDegrees : kUnitRadians;
  prefs.SnapSens = static_cast<std::int32_t>(mv::LeadingInteger(PrefsControlText(*m_snap)));
  prefs.PageSizeType = PrefsIsChecked(*m_predefined) ? 0 : 3;
  prefs.PagePredefSizeIndx = m_paper->GetCurSel();
  if (!CheckCustomSize()) return false;
  prefs.PageCustSizeX = PrefsControlText(*m_width);
  prefs.PageCustSizeY = PrefsControlText(*m_height);
  return true;
}

void CPageDefault::OnDestroy() {
  m_withTemplate.reset();
  m_template.reset();
  m_browse.reset();
  m_withDefaults.reset();
  m_useLocale.reset();
  m_unit.reset();
  m_angle.reset();
  m_snap.reset();
  m_predefined.reset();
  m_paper.reset();
  m_custom.reset();
  m_width.reset();
  m_height.reset();
  m_initialised = false;
  CPrefsPage::OnDestroy();
}
